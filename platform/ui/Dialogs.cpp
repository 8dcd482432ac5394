// Dialogs from templates and the default dialog procedure.
#include "platform/ui/Dialogs.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/ControlStates.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

using plat::CDialogTemplate;
using plat::SDialogItem;

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// Per-dialog state held in States(); defaultId 0 means no default button, and lastFocus is the
// child that WM_SETFOCUS gives the focus back to.
struct CDialogState {
    DLGPROC proc = nullptr;
    int defaultId = 0;
    HFONT font = nullptr;
    // The font the dialog made from its template, deleted with it.
    HFONT ownFont = nullptr;
    HWND lastFocus = nullptr;
};

plat::CControlStates<CDialogState>& States()
{
    // Allocated once and never destroyed, so it stays usable from other statics' destructors.
    static auto* states = new plat::CControlStates<CDialogState>();
    return *states;
}

// The dialog procedure of the dialog being made: its window's first messages come before the handle is known.
thread_local DLGPROC t_pendingProc = nullptr;

int ToPixelsX(LONG units)
{
    // Example: 50 units across give 50 × 6 / 4 = 75 px; 16 units down give 16 × 13 / 8 = 26 px.
    return MulDiv(units, kBaseUnitX, 4);
}

int ToPixelsY(LONG units)
{
    return MulDiv(units, kBaseUnitY, 8);
}

// Every edge on its own, as MapDialogRect maps.
RECT DialogUnitsToPixels(RECT rect)
{
    return RECT{ToPixelsX(rect.left), ToPixelsY(rect.top), ToPixelsX(rect.right), ToPixelsY(rect.bottom)};
}

// The place and the size on their own, as a template's x, y, width and height are mapped.
RECT TemplatePlaceToPixels(RECT place)
{
    const int x = ToPixelsX(place.left);
    const int y = ToPixelsY(place.top);
    // Mapping the width and height on their own keeps items of the same size in units the same
    // size in pixels wherever they sit.
    return RECT{x, y, x + ToPixelsX(place.right - place.left), y + ToPixelsY(place.bottom - place.top)};
}

HFONT MakeTemplateFont(const CDialogTemplate& dialogTemplate)
{
    if (dialogTemplate.fontFace.empty())
        return nullptr;
    LOGFONTW font;
    // A negative height asks for the character height in pixels at 96 dpi: 9 points give −12.
    font.lfHeight = -MulDiv(dialogTemplate.fontPoints, 96, 72);
    font.lfWeight = FW_NORMAL;
    // Longer face names are cut to fit LF_FACESIZE with room left for the terminator.
    const std::size_t length = std::min<std::size_t>(dialogTemplate.fontFace.size(), LF_FACESIZE - 1);
    std::copy_n(dialogTemplate.fontFace.begin(), length, font.lfFaceName);
    return CreateFontIndirectW(&font);
}

DWORD WindowStyleOf(const CDialogTemplate& dialogTemplate)
{
    // WS_VISIBLE is stripped so the dialog is shown only after its controls exist and
    // WM_INITDIALOG has run; the DS_ bits belong to the template, and two of them return as
    // extended styles in ExStyleOf.
    return dialogTemplate.style & ~(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_CONTROL | DS_CENTER);
}

DWORD ExStyleOf(const CDialogTemplate& dialogTemplate)
{
    DWORD exStyle = dialogTemplate.exStyle;
    if (dialogTemplate.style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (dialogTemplate.style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    return exStyle;
}

// The dialog's window rectangle: the template's client area grown by the frame, placed on the owner or screen.
RECT OuterRect(const CDialogTemplate& dialogTemplate, HWND parent)
{
    const RECT client = TemplatePlaceToPixels(dialogTemplate.place);
    // The client size is grown by the frame and moved back to 0,0, so right and bottom then hold
    // the outer width and height.
    RECT outer{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&outer, WindowStyleOf(dialogTemplate), FALSE, ExStyleOf(dialogTemplate));
    OffsetRect(&outer, -outer.left, -outer.top);
    POINT at{client.left, client.top};
    if (parent && !(dialogTemplate.style & WS_CHILD))
        ClientToScreen(parent, &at);
    if (dialogTemplate.style & DS_CENTER) {
        RECT area{};
        GetWindowRect(parent && (dialogTemplate.style & WS_CHILD) ? parent : GetDesktopWindow(), &area);
        // DS_CENTER overrides the template's place. Example: a 300 × 200 window on a 1024 × 768
        // desktop goes to (362, 284).
        at = POINT{(area.right - area.left - outer.right) / 2, (area.bottom - area.top - outer.bottom) / 2};
    }
    OffsetRect(&outer, at.x, at.y);
    return outer;
}

bool IsDefaultPushButton(HWND control)
{
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
}

bool CreateItems(HWND dialog, HINSTANCE instance, const CDialogTemplate& dialogTemplate, HFONT font)
{
    for (const SDialogItem& item : dialogTemplate.items) {
        const RECT place = TemplatePlaceToPixels(item.place);
        HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), WS_CHILD | item.style,
                                       place.left, place.top, place.right - place.left, place.bottom - place.top,
                                       dialog, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance,
                                       nullptr);
        // Stops at the first failure; the controls already made stay children of the dialog, which
        // the caller destroys.
        if (!control)
            return false;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        CDialogState& state = States().Of(dialog);
        // The first control that reports itself a default push button becomes the default; later
        // ones do not replace it.
        if (!state.defaultId && IsDefaultPushButton(control))
            state.defaultId = item.id;
    }
    return true;
}

// Makes `id` the default button: the old one loses BS_DEFPUSHBUTTON, the new one gains it.
void SetDefaultId(HWND dialog, int id)
{
    CDialogState& state = States().Of(dialog);
    const int previous = state.defaultId;
    state.defaultId = id;
    HWND oldButton = previous ? GetDlgItem(dialog, previous) : nullptr;
    // Both buttons are tested by their dialog code, so only push buttons change style, and TRUE
    // redraws them.
    if (oldButton && IsDefaultPushButton(oldButton))
        SendMessageW(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    HWND newButton = GetDlgItem(dialog, id);
    if (newButton && (SendMessageW(newButton, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT EraseBackground(HWND dialog, HDC hdc)
{
    // The dialog asks itself for its brush, so its dialog procedure can answer WM_CTLCOLORDLG; a
    // null answer paints in the button face colour.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(dialog)));
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(hdc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    return 1;
}

void FocusLastControl(HWND dialog)
{
    HWND last = States().Of(dialog).lastFocus;
    // A remembered child that is gone, belongs elsewhere or is disabled gives way to the first tab
    // stop.
    if (!IsWindow(last) || !IsChild(dialog, last) || !IsWindowEnabled(last))
        last = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (last)
        SetFocus(last);
}

void Forget(HWND dialog)
{
    // The font is read before the state is erased, then deleted.
    const HFONT ownFont = States().Of(dialog).ownFont;
    States().Forget(dialog);
    if (ownFont)
        DeleteObject(ownFont);
}

LRESULT DefaultDialogWork(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case DM_GETDEFID: {
        const int id = States().Of(hwnd).defaultId;
        // Low word the id, high word DC_HASDEFID; 0 when no default was ever found or set.
        return id ? MAKELRESULT(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        SetDefaultId(hwnd, static_cast<int>(wParam));
        return TRUE;
    case WM_SETFONT:
        States().Of(hwnd).font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(States().Of(hwnd).font);
    case WM_SETFOCUS:
        FocusLastControl(hwnd);
        return 0;
    case WM_CLOSE:
        // Closing the window acts as a click on IDCANCEL, sent to the dialog itself so its
        // procedure decides what happens.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first WM_NCCREATE on this thread after CreateDialogIndirectParamW set the pending
    // procedure claims it, and clearing it keeps later windows from taking it; messages before
    // WM_NCCREATE see no procedure.
    if (message == WM_NCCREATE && t_pendingProc) {
        States().Of(hwnd).proc = t_pendingProc;
        t_pendingProc = nullptr;
    }
    if (message == WM_KILLFOCUS || message == WM_ACTIVATE) {
        // Remembers the focused child as the focus leaves or the activation changes, for
        // FocusLastControl.
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus))
            States().Of(hwnd).lastFocus = focus;
    }
    const DLGPROC proc = States().Of(hwnd).proc;
    // A nonzero answer from the dialog procedure counts as handled and skips the default work.
    const LRESULT handled = proc ? proc(hwnd, message, wParam, lParam) : 0;
    // WM_NCDESTROY always drops the state after the procedure has seen it, whatever it answered.
    if (message == WM_NCDESTROY) {
        Forget(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (handled)
        return handled;
    return DefaultDialogWork(hwnd, message, wParam, lParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const CDialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam)
{
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const RECT outer = OuterRect(*dialogTemplate, parent);
    // Thread-local, so dialogs made at the same time on different threads each get their own
    // procedure; it is reset after creation whether or not that succeeded.
    t_pendingProc = dialogProc;
    HWND dialog = CreateWindowExW(ExStyleOf(*dialogTemplate), kDialogClassName, dialogTemplate->caption.c_str(),
                                  WindowStyleOf(*dialogTemplate), outer.left, outer.top, outer.right - outer.left,
                                  outer.bottom - outer.top, parent, nullptr, instance, nullptr);
    t_pendingProc = nullptr;
    if (!dialog)
        return nullptr;
    const HFONT ownFont = MakeTemplateFont(*dialogTemplate);
    // Stored before WM_SETFONT so that even a dialog whose controls fail deletes the font it made.
    States().Of(dialog).ownFont = ownFont;
    const HFONT font = ownFont ? ownFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!CreateItems(dialog, instance, *dialogTemplate, font)) {
        // The error from the failing control is kept across DestroyWindow, which may change it.
        const DWORD error = GetLastError();
        DestroyWindow(dialog);
        SetLastError(error);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // WM_INITDIALOG gets the first tab stop; a nonzero answer asks for that control to get the
    // focus.
    const bool focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) != 0;
    // The dialog procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog))
        return nullptr;
    // Recorded even while hidden, so the first WM_SETFOCUS after showing lands on it; the focus is
    // set now only if the dialog is visible.
    if (focusFirst && first)
        States().Of(dialog).lastFocus = first;
    if (dialogTemplate->style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    if (focusFirst && first && IsWindowVisible(dialog))
        SetFocus(first);
    return dialog;
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    *rect = DialogUnitsToPixels(*rect);
    return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control leaves an empty string in any buffer of at least one character.
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, size));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    // TRUE for any control with that id, whatever it does with BM_SETCHECK.
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Also 0, as for an unchecked button, when no control has that id.
    return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

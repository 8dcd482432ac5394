/*
 * Implements the label window class. Each window's font and bitmap live in a per-window
 * CStaticState kept by a shared CControlStates, which gets the first chance at every message.
 * Painting fills the client area with the brush the parent answers to WM_CTLCOLORSTATIC, then
 * draws either the stored text on one line or the bitmap. STM_SETIMAGE stores the bitmap handle
 * and resizes the window to fit it. Changing the text or the image invalidates the window so that
 * the next WM_PAINT shows the change.
 */
#include "platform/ui/StaticControl.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <string>

namespace plat {

namespace {

struct CStaticState {
    HFONT font = nullptr;
    HBITMAP image = nullptr;
};

CControlStates<CStaticState>& States()
{
    // The table is allocated once and never deleted, so it stays usable for the rest of the
    // process.
    static auto* states = new CControlStates<CStaticState>();
    return *states;
}

UINT TextFormat(DWORD style)
{
    // The text is always drawn on one line, so a CR LF in it does not start a new line here.
    // SS_LEFT falls to the default, which is left alignment.
    UINT format = DT_SINGLELINE;
    switch (style & 0x3) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}

bool ShowsBitmap(HWND hwnd)
{
    return (StyleOf(hwnd) & SS_TYPEMASK) == SS_BITMAP;
}

// The text the control keeps. As a Windows static, it paints its own text,
// not what WM_GETTEXT answers: a subclass that answers it (a state icon
// naming its image) changes what a reader gets, not what the static shows.
std::u16string StoredText(HWND hwnd)
{
    // DefWindowProcW reads the stored text directly, bypassing any subclass. The buffer holds
    // length + 1 so that the terminator fits, and it is then cut to the count actually copied.
    const auto length = static_cast<std::size_t>(DefWindowProcW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(length + 1, u'\0');
    const LRESULT copied = DefWindowProcW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void PaintText(HWND hwnd, HDC hdc, const RECT& client)
{
    const std::u16string text = StoredText(hwnd);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(States().Of(hwnd).font));
    SetBkMode(hdc, TRANSPARENT);
    // Enabled text keeps whatever colour the WM_CTLCOLORSTATIC answer set on the DC.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    RECT area = client;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area, TextFormat(StyleOf(hwnd)));
    SelectObject(hdc, previous);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    HBRUSH brush = CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    if (!ShowsBitmap(hwnd))
        PaintText(hwnd, hdc, client);
    else if (auto picture = BitmapPicture(States().Of(hwnd).image))
        DrawPicture(hdc, 0, 0, 0, 0, std::move(picture));
    EndPaint(hwnd, &paint);
}

// A bitmap static takes the bitmap's size (its frame around it).
HBITMAP SetImage(HWND hwnd, WPARAM type, LPARAM image)
{
    // Any other image type is refused: nullptr is answered and the stored bitmap is left as it
    // was.
    if (type != IMAGE_BITMAP)
        return nullptr;
    CStaticState& state = States().Of(hwnd);
    HBITMAP previous = state.image;
    state.image = reinterpret_cast<HBITMAP>(image);
    BITMAP size;
    // The window is resized only for an SS_BITMAP static whose bitmap size can be read; otherwise
    // the handle is just stored.
    if (ShowsBitmap(hwnd) && state.image && GetObjectW(state.image, sizeof(size), &size)) {
        RECT outer{0, 0, size.bmWidth, size.bmHeight};
        // The bitmap size becomes the client size, and AdjustWindowRectEx adds the frame around
        // it, such as the static edge that SS_SUNKEN gives.
        AdjustWindowRectEx(&outer, StyleOf(hwnd), FALSE, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

} // namespace

LRESULT CStaticControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCCREATE:
        // The sunken look is the static edge of the frame.
        if (StyleOf(hwnd) & SS_SUNKEN)
            SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_STATICEDGE));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETIMAGE:
        return reinterpret_cast<LRESULT>(SetImage(hwnd, wParam, lParam));
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(States().Of(hwnd).image) : 0;
    case WM_SETTEXT: {
        // Painting reads the stored text, so the whole control is invalidated after the text
        // changes.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_NCHITTEST:
        // HTTRANSPARENT passes mouse input on to the window beneath, so only statics with
        // SS_NOTIFY receive clicks.
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

/*
 * Draws and drives the classic button window in each kind chosen by the BS_TYPEMASK bits of its
 * style: push, default push, check box, radio button and group box. Each window's font, check
 * value and press flags live in a CButtonState in the shared States() table, and input changes
 * them only through SetPushed and SetCheck, which repaint only on a real change. A press by mouse,
 * with capture, or by Space makes the button sunken, and its matching release calls Click. Click
 * updates auto check boxes and auto radio groups, then sends BN_CLICKED. Paint reads the same
 * state to choose the look for the type.
 */
#include "platform/ui/ButtonControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <string>

namespace plat {

namespace {

// Side in pixels of the square that holds the check mark or radio disc; with kTextGap after it,
// the text starts at x = 17.
constexpr int kBoxSize = 13;
constexpr int kTextGap = 4;

// Per-window state: check holds whatever value BM_SETCHECK last gave, pushed is the sunken look,
// and mouseDown and spaceDown record which input began the current press, so only the matching
// release can click.
struct CButtonState {
    HFONT font = nullptr;
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool mouseDown = false;
    bool spaceDown = false;
};

CControlStates<CButtonState>& States()
{
    // Allocated on first use and never deleted.
    static auto* states = new CControlStates<CButtonState>();
    return *states;
}

DWORD TypeOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsPush(DWORD type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void NotifyFocus(HWND hwnd, WORD code)
{
    if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY)
        CControlSupport::NotifyParent(hwnd, code);
}

void SetPushed(HWND hwnd, bool pushed)
{
    CButtonState& state = States().Of(hwnd);
    // A repaint happens only on a real change, so the stream of WM_MOUSEMOVE while dragging does
    // not repaint on every move.
    if (state.pushed == pushed)
        return;
    state.pushed = pushed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetCheck(HWND hwnd, WPARAM check)
{
    CButtonState& state = States().Of(hwnd);
    if (state.check == check)
        return;
    state.check = check;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The other radio buttons of the group lose their check.
void UncheckGroup(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // GetNextDlgGroupItem walks forward through the WS_GROUP group and wraps round, so the loop
    // ends back at this button or on null; only siblings answering DLGC_RADIOBUTTON are unchecked,
    // each through its own BM_SETCHECK.
    for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
         other = GetNextDlgGroupItem(parent, other, FALSE))
        if ((SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
}

void Click(HWND hwnd)
{
    // Only the auto kinds change their own check; push buttons and plain check boxes and radio
    // buttons just report the click.
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        // Toggle: checked becomes unchecked, and anything else, BST_INDETERMINATE included,
        // becomes checked.
        SetCheck(hwnd, States().Of(hwnd).check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hwnd, BST_CHECKED);
        UncheckGroup(hwnd);
        break;
    default:
        break;
    }
    // Sent for every kind, after any check change, so the state is already updated when the parent
    // is told.
    CControlSupport::NotifyParent(hwnd, BN_CLICKED);
}

bool ContainsPoint(HWND hwnd, LPARAM lParam)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

void ReleaseMouse(HWND hwnd, LPARAM lParam)
{
    CButtonState& state = States().Of(hwnd);
    // A button-up with no press begun here does nothing.
    if (!state.mouseDown)
        return;
    state.mouseDown = false;
    ReleaseCapture();
    // The button rises whether or not the release is inside; only a release inside clicks, so
    // dragging off before letting go cancels.
    SetPushed(hwnd, false);
    if (ContainsPoint(hwnd, lParam))
        Click(hwnd);
}

// Push kinds tell the dialog manager which is the default, DLGC_RADIOBUTTON is also what
// UncheckGroup looks for in siblings, and a group box answers as a static, not a button.
LRESULT DialogCode(DWORD type)
{
    switch (type) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void SetStyle(HWND hwnd, DWORD type, bool redraw)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // Only the type bits are replaced: a WS_TABSTOP | BS_PUSHBUTTON style given BS_DEFPUSHBUTTON
    // keeps WS_TABSTOP.
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (type & BS_TYPEMASK)));
    if (redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void DrawText(HDC hdc, HWND hwnd, RECT area, UINT format)
{
    const std::u16string text = GetWindowTextString(hwnd);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    // DT_SINGLELINE is always added because DT_VCENTER has no effect without it.
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_SINGLELINE);
}

void PaintPush(HDC hdc, HWND hwnd, const CButtonState& state, RECT client, bool isDefault)
{
    RECT face = client;
    // The default button's extra one-pixel dark frame shrinks the face by one pixel on each side
    // before the rest is drawn.
    if (isDefault) {
        FrameRect(hdc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    // Pushed draws a flat shadow frame and moves the text one pixel right and down; raised uses
    // DrawEdge with BF_ADJUST, which shrinks face to inside the edge.
    if (state.pushed) {
        FrameRect(hdc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&face, -1, -1);
    } else {
        DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    RECT text = face;
    if (state.pushed)
        OffsetRect(&text, 1, 1);
    DrawText(hdc, hwnd, text, DT_CENTER | DT_VCENTER);
    if (GetFocus() == hwnd) {
        RECT focus = face;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(hdc, &focus);
    }
}

void DrawCheckMark(HDC hdc, const RECT& box)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ previous = SelectObject(hdc, pen);
    // Three one-pixel polylines, each a row lower, make a stroke three pixels thick from (3,5)
    // down to (5,7) and up to (10,2), relative to the box.
    for (int row = 0; row < 3; ++row) {
        const POINT mark[3] = {{box.left + 3, box.top + 5 + row}, {box.left + 5, box.top + 7 + row},
                               {box.left + 10, box.top + 2 + row}};
        Polyline(hdc, mark, 3);
    }
    SelectObject(hdc, previous);
    DeleteObject(pen);
}

// A round shape as rows of the given widths, centred on the column `centreX` (between pixels).
template <std::size_t Rows>
void FillDisc(HDC hdc, int centreX, int top, const int (&widths)[Rows], int color)
{
    for (std::size_t row = 0; row < Rows; ++row) {
        const int y = top + static_cast<int>(row);
        // Each row is a one-pixel strip split evenly about centreX: with centreX = left + 6, width
        // 12 spans left to left + 12, width 4 spans left + 4 to left + 8, and width 0 draws
        // nothing.
        const RECT line{centreX - widths[row] / 2, y, centreX + widths[row] / 2, y + 1};
        FillRect(hdc, &line, GetSysColorBrush(color));
    }
}

// The classic round radio button: a shadowed ring, the white inside, a dot when checked.
void DrawRadio(HDC hdc, const RECT& box, bool checked, int inside)
{
    // Twelve rows: the ring is filled in shadow, then kLitHalf, whose first six widths are 0,
    // repaints only its lower six rows in highlight.
    static constexpr int kRing[] = {4, 8, 10, 10, 12, 12, 12, 12, 10, 10, 8, 4};
    static constexpr int kLitHalf[] = {0, 0, 0, 0, 0, 0, 12, 12, 10, 10, 8, 4};
    static constexpr int kInside[] = {4, 6, 8, 8, 8, 8, 6, 4};
    static constexpr int kDot[] = {2, 4, 4, 2};
    const int centreX = box.left + 6;
    FillDisc(hdc, centreX, box.top, kRing, COLOR_BTNSHADOW);
    FillDisc(hdc, centreX, box.top, kLitHalf, COLOR_BTNHIGHLIGHT);
    // The inside covers rows 2 to 9 and the dot rows 4 to 7, centred on the ring's column.
    FillDisc(hdc, centreX, box.top + 2, kInside, inside);
    if (checked)
        FillDisc(hdc, centreX, box.top + 4, kDot, COLOR_WINDOWTEXT);
}

void PaintCheckOrRadio(HDC hdc, HWND hwnd, const CButtonState& state, RECT client, bool radio)
{
    // The box is centred vertically at x = 0: a 20-pixel client gives top = (20 - 13) / 2 = 3, box
    // rows 3 to 16.
    const int top = (client.bottom - kBoxSize) / 2;
    RECT box{0, top, kBoxSize, top + kBoxSize};
    const int inside = state.pushed || !IsWindowEnabled(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW;
    if (radio) {
        DrawRadio(hdc, box, state.check == BST_CHECKED, inside);
    } else {
        DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT);
        RECT well = box;
        InflateRect(&well, -2, -2);
        FillRect(hdc, &well, GetSysColorBrush(inside));
        // Any non-zero check, BST_INDETERMINATE included, draws the mark, while the radio disc
        // gets its dot only for BST_CHECKED.
        if (state.check != BST_UNCHECKED)
            DrawCheckMark(hdc, box);
    }
    RECT text{kBoxSize + kTextGap, client.top, client.right, client.bottom};
    DrawText(hdc, hwnd, text, DT_LEFT | DT_VCENTER);
    if (GetFocus() == hwnd) {
        RECT focus = text;
        // DT_CALCRECT only measures, shrinking focus to the text's size without drawing.
        DrawTextW(hdc, GetWindowTextString(hwnd).c_str(), -1, &focus, DT_SINGLELINE | DT_CALCRECT);
        // The focus rectangle is re-centred on the client with a pixel spare: text 13 high in a
        // 20-pixel client gives top = (20 - 13) / 2 - 1 = 2 and bottom = 20 - 2 = 18.
        focus.top = (client.bottom - (focus.bottom - focus.top)) / 2 - 1;
        focus.bottom = client.bottom - focus.top;
        InflateRect(&focus, 1, 0);
        DrawFocusRect(hdc, &focus);
    }
}

void PaintGroupBox(HDC hdc, HWND hwnd, HBRUSH brush, RECT client)
{
    // The etched frame starts half a text line down, so its top line runs through the middle of
    // the title.
    const int half = CControlSupport::LineHeight(States().Of(hwnd).font) / 2;
    RECT frame{client.left, client.top + half, client.right, client.bottom};
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    const std::u16string title = GetWindowTextString(hwnd);
    if (title.empty())
        return;
    // The title is measured from x = 8, and its rectangle, widened two pixels each side, is filled
    // with the parent's brush to cut the frame line behind the text.
    RECT text{8, 0, client.right - 8, client.bottom};
    DrawTextW(hdc, title.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
    InflateRect(&text, 2, 0);
    FillRect(hdc, &text, brush);
    InflateRect(&text, -2, 0);
    DrawText(hdc, hwnd, text, DT_LEFT);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CButtonState state = States().Of(hwnd);
    const DWORD type = TypeOf(hwnd);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(state.font));
    // Push buttons ask their parent for brush and colours with WM_CTLCOLORBTN, all other kinds
    // with WM_CTLCOLORSTATIC.
    HBRUSH brush = CControlSupport::AskColors(hwnd, hdc, IsPush(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    RECT client;
    GetClientRect(hwnd, &client);
    // A group box leaves its client unfilled, so only its frame and title background cover what
    // lies under it.
    if (type != BS_GROUPBOX)
        FillRect(hdc, &client, brush);
    SetBkMode(hdc, TRANSPARENT);
    if (IsPush(type))
        PaintPush(hdc, hwnd, state, client, type == BS_DEFPUSHBUTTON);
    else if (type == BS_GROUPBOX)
        PaintGroupBox(hdc, hwnd, brush, client);
    else
        PaintCheckOrRadio(hdc, hwnd, state, client, IsRadio(type));
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT State(HWND hwnd)
{
    const CButtonState& state = States().Of(hwnd);
    // BM_GETSTATE combines the check value with BST_PUSHED while sunken and BST_FOCUS while
    // focused.
    return static_cast<LRESULT>(state.check) | (state.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
}

} // namespace

LRESULT CButtonControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Messages the shared state table answers go no further.
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SETTEXT: {
        // The default handler stores the text, and the repaint follows because painting reads the
        // window text.
        const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_NCHITTEST:
        // HTTRANSPARENT sends the mouse over a group box on to the windows under it.
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCode(TypeOf(hwnd));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press, or a double click counted as one, takes the focus and captures the mouse so the
        // release arrives even outside the button.
        SetFocus(hwnd);
        SetCapture(hwnd);
        States().Of(hwnd).mouseDown = true;
        SetPushed(hwnd, true);
        return 0;
    case WM_MOUSEMOVE:
        if (States().Of(hwnd).mouseDown)
            SetPushed(hwnd, ContainsPoint(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        ReleaseMouse(hwnd, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is dropped without a click.
        States().Of(hwnd).mouseDown = false;
        SetPushed(hwnd, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            States().Of(hwnd).spaceDown = true;
            SetPushed(hwnd, true);
        }
        return 0;
    case WM_KEYUP:
        // Space clicks only if it went down while this button had the focus.
        if (wParam == VK_SPACE && States().Of(hwnd).spaceDown) {
            States().Of(hwnd).spaceDown = false;
            SetPushed(hwnd, false);
            Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyFocus(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus cancels a Space press, so its later key-up cannot click.
        States().Of(hwnd).spaceDown = false;
        SetPushed(hwnd, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyFocus(hwnd, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return static_cast<LRESULT>(States().Of(hwnd).check);
    case BM_SETCHECK:
        SetCheck(hwnd, wParam);
        return 0;
    case BM_GETSTATE:
        return State(hwnd);
    case BM_SETSTATE:
        // BM_SETSTATE changes only the sunken look and sends no click.
        SetPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetStyle(hwnd, static_cast<DWORD>(wParam), lParam != 0);
        return 0;
    case BM_CLICK:
        Click(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

/*
 * Window procedure of a scroll bar control that paints itself and turns mouse input into
 * WM_HSCROLL or WM_VSCROLL requests to its parent. Geometry is recomputed from the client size and
 * the SB_CTL scroll info each time it is needed, and per-window state in States() records the
 * press and where a thumb drag took hold. A press sends a line or page request or starts a drag,
 * moves send SB_THUMBTRACK, and release sends SB_THUMBPOSITION then SB_ENDSCROLL; nothing here
 * sets the scroll position, only the track position.
 */
#include "platform/ui/ScrollBarControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBarGeometry.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

namespace plat {

namespace {

struct CScrollBarControlState {
    HFONT font = nullptr;
    bool pressed = false;
    bool draggingThumb = false;
    // Where in the thumb the mouse took it.
    int grip = 0;
};

CControlStates<CScrollBarControlState>& States()
{
    static auto* states = new CControlStates<CScrollBarControlState>();
    return *states;
}

bool IsVertical(HWND hwnd)
{
    return (GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

CScrollBarGeometry GeometryOf(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(hwnd, SB_CTL, &info);
    const bool vertical = IsVertical(hwnd);
    // The first size is the length along the bar, the second its thickness.
    return CScrollBarGeometry(vertical ? client.bottom : client.right, vertical ? client.right : client.bottom, info);
}

int OffsetAlong(HWND hwnd, LPARAM lParam)
{
    return IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

void SendRequest(HWND hwnd, WORD code, int position = 0)
{
    // The position travels in the high word of wParam, so only its low 16 bits reach the parent;
    // lParam carries the bar's own handle.
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(hwnd));
}

void SetTrackPosition(HWND hwnd, int position)
{
    // Stored as the bar's track position, which Release reads back with SIF_TRACKPOS.
    if (auto window = CWindowManager::Instance().Find(hwnd))
        window->Scroll(SB_CTL).trackPos = position;
}

void Press(HWND hwnd, LPARAM lParam)
{
    const CScrollBarGeometry geometry = GeometryOf(hwnd);
    const int offset = OffsetAlong(hwnd, lParam);
    CScrollBarControlState& state = States().Of(hwnd);
    // Capturing keeps moves and the release coming to the bar even once the mouse leaves it.
    SetCapture(hwnd);
    state.pressed = true;
    switch (geometry.PartAt(offset)) {
    case EScrollBarPart::LineUp:
        SendRequest(hwnd, SB_LINEUP);
        break;
    case EScrollBarPart::PageUp:
        SendRequest(hwnd, SB_PAGEUP);
        break;
    case EScrollBarPart::PageDown:
        SendRequest(hwnd, SB_PAGEDOWN);
        break;
    case EScrollBarPart::LineDown:
        SendRequest(hwnd, SB_LINEDOWN);
        break;
    case EScrollBarPart::Thumb:
        state.draggingThumb = true;
        // The grip keeps the thumb under the same point of the mouse: a thumb starting at 40
        // pressed at 45 gives grip 5, and a move to 60 then asks for the position at 55.
        state.grip = offset - geometry.ThumbStart();
        SetTrackPosition(hwnd, GetScrollPos(hwnd, SB_CTL));
        break;
    case EScrollBarPart::None:
        break;
    }
}

void Drag(HWND hwnd, LPARAM lParam)
{
    const CScrollBarControlState& state = States().Of(hwnd);
    if (!state.draggingThumb)
        return;
    const int position = GeometryOf(hwnd).PositionAt(OffsetAlong(hwnd, lParam) - state.grip);
    SetTrackPosition(hwnd, position);
    SendRequest(hwnd, SB_THUMBTRACK, position);
}

void Release(HWND hwnd, LPARAM lParam)
{
    CScrollBarControlState& state = States().Of(hwnd);
    if (!state.pressed)
        return;
    if (state.draggingThumb) {
        // A final drag moves the track position to the release point before it is read back and
        // sent.
        Drag(hwnd, lParam);
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_CTL, &info);
        state.draggingThumb = false;
        SendRequest(hwnd, SB_THUMBPOSITION, info.nTrackPos);
    }
    state.pressed = false;
    ReleaseCapture();
    SendRequest(hwnd, SB_ENDSCROLL);
}

// A small filled triangle pointing along the bar, away from its middle.
void DrawArrowGlyph(HDC hdc, const RECT& button, bool vertical, bool towardsEnd)
{
    const int centreX = (button.left + button.right) / 2;
    const int centreY = (button.top + button.bottom) / 2;
    for (int step = 0; step < 4; ++step) {
        // Rows run from along −2 to +1, each 2 × reach + 1 pixels wide: towards the end the widths
        // are 7, 5, 3, 1, so the tip faces the end of the bar.
        const int reach = towardsEnd ? 3 - step : step;
        const int along = step - 2;
        const RECT line = vertical ? RECT{centreX - reach, centreY + along, centreX + reach + 1, centreY + along + 1}
                                   : RECT{centreX + along, centreY - reach, centreX + along + 1, centreY + reach + 1};
        FillRect(hdc, &line, GetSysColorBrush(IsWindowEnabled(WindowFromDC(hdc)) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
}

RECT Along(bool vertical, const RECT& client, int start, int end)
{
    return vertical ? RECT{0, start, client.right, end} : RECT{start, 0, end, client.bottom};
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const bool vertical = IsVertical(hwnd);
    const int length = vertical ? client.bottom : client.right;
    const CScrollBarGeometry geometry = GeometryOf(hwnd);
    HBRUSH track = CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLORSCROLLBAR);
    const RECT trackRect = Along(vertical, client, geometry.Arrow(), length - geometry.Arrow());
    // The brush from the WM_CTLCOLORSCROLLBAR answer paints the track when there is one, otherwise
    // the system scroll bar colour does.
    FillRect(hdc, &trackRect, track ? track : GetSysColorBrush(COLOR_SCROLLBAR));
    RECT first = Along(vertical, client, 0, geometry.Arrow());
    RECT last = Along(vertical, client, length - geometry.Arrow(), length);
    DrawEdge(hdc, &first, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawEdge(hdc, &last, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawArrowGlyph(hdc, first, vertical, false);
    DrawArrowGlyph(hdc, last, vertical, true);
    // A zero-length thumb or a disabled bar shows the track without a thumb.
    if (geometry.ThumbLength() > 0 && IsWindowEnabled(hwnd)) {
        RECT thumb = Along(vertical, client, geometry.ThumbStart(), geometry.ThumbStart() + geometry.ThumbLength());
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT CScrollBarControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        // The thickness across the bar is always CNonClientMetrics::kScrollBar, whatever size is
        // asked for.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        (IsVertical(hwnd) ? pos->cx : pos->cy) = CNonClientMetrics::kScrollBar;
        return 0;
    }
    case WM_CREATE:
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press.
    case WM_LBUTTONDBLCLK:
        Press(hwnd, lParam);
        return 0;
    case WM_MOUSEMOVE:
        Drag(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP:
        Release(hwnd, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture resets the state except the font, ending a press or drag without sending
        // the release requests.
        States().Of(hwnd) = CScrollBarControlState{States().Of(hwnd).font};
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

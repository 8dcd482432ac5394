/*
 * Keeps a position, range and step for each progress bar window, changes them through the PBM_
 * messages and paints the filled share. Every position change goes through MoveTo, which clamps
 * into the range and repaints only on a real change. SetRange reclamps the stored position through
 * MoveTo, and Paint derives the filled width from the same state.
 */
#include "platform/ui/commctrl/ProgressBarControl.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/ControlStates.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <algorithm>

namespace plat {

namespace {

struct CProgressState {
    HFONT font = nullptr;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int step = 10;
};

CControlStates<CProgressState>& States()
{
    static auto* states = new CControlStates<CProgressState>();
    return *states;
}

// Sets the position (kept in the range) and answers the previous one.
LRESULT MoveTo(HWND hwnd, int position)
{
    CProgressState& state = States().Of(hwnd);
    const int previous = state.position;
    // The upper bound is at least the minimum, so std::clamp always gets a valid range even after
    // a reversed SetRange. With minimum 50 and maximum 10, every position becomes 50.
    state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
    if (state.position != previous)
        InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

LRESULT SetRange(HWND hwnd, int minimum, int maximum)
{
    CProgressState& state = States().Of(hwnd);
    // The old range is packed as two 16-bit halves, minimum in the low word and maximum in the
    // high word, which is the form PBM_SETRANGE takes.
    const LRESULT previous = MAKELRESULT(static_cast<WORD>(state.minimum), static_cast<WORD>(state.maximum));
    state.minimum = minimum;
    state.maximum = maximum;
    MoveTo(hwnd, state.position);
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

LRESULT StepIt(HWND hwnd)
{
    const CProgressState& state = States().Of(hwnd);
    const int next = state.position + state.step;
    // Wraps instead of stopping. With range 0 to 100, step 10 and position 95, next is 105, so the
    // position restarts at 0 and 95 is answered.
    return MoveTo(hwnd, next > state.maximum ? state.minimum : next);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CProgressState& state = States().Of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const int span = state.maximum - state.minimum;
    // Example: client width 200, range 0 to 100 and position 25 give MulDiv(200, 25, 100) = 50
    // filled pixels. An empty or reversed range fills nothing.
    const int filled = span <= 0 ? 0 : MulDiv(client.right, state.position - state.minimum, span);
    const RECT done{0, 0, filled, client.bottom};
    const RECT rest{filled, 0, client.right, client.bottom};
    FillRect(hdc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
    FillRect(hdc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT CProgressBarControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    CProgressState& state = States().Of(hwnd);
    switch (message) {
    case PBM_SETRANGE:
        return SetRange(hwnd, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        return wParam ? state.minimum : state.maximum;
    case PBM_SETPOS:
        return MoveTo(hwnd, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return MoveTo(hwnd, state.position + static_cast<int>(wParam));
    case PBM_GETPOS:
        return state.position;
    case PBM_SETSTEP: {
        const int previous = state.step;
        state.step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT:
        return StepIt(hwnd);
    // Paint covers the whole client area itself, so erasing is skipped to avoid flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

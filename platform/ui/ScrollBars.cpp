// The scroll bars a window has through WS_HSCROLL and WS_VSCROLL, and the
// one a scroll-bar control is (SB_CTL).
#include "platform/ui/Windowing.h"

#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>

using plat::CScrollBarState;
using plat::CWindowManager;

namespace {

bool IsScrollBarControl(const plat::CWindow& window)
{
    return window.windowClass->name == plat::CScrollBarControl::kClassName;
}

CScrollBarState* BarOf(HWND hwnd, int bar)
{
    // Only SB_HORZ, SB_VERT and SB_CTL name a single bar. SB_BOTH and any other value give
    // nullptr, so the setters and getters fail for them.
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_CTL)
        return nullptr;
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    // Only windows the manager owns are found, and SB_CTL is refused for a window whose class is
    // not the scroll-bar control's.
    if (!window || (bar == SB_CTL && !IsScrollBarControl(*window)))
        return nullptr;
    return &window->Scroll(bar);
}

// A scroll-bar control shows its new state; a window's own bars are drawn with its frame.
void Redraw(HWND hwnd, int bar, BOOL redraw)
{
    if (bar == SB_CTL && redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// The position stays within min … max − page + 1 (max when there is no page).
void ClampPosition(CScrollBarState& state)
{
    // Example: min 0, max 99 and page 10 keep pos within 0…90, so 95 becomes 90. With page 200 the
    // last position is −100, which is raised to min, so pos becomes 0. The sum is done in long
    // long so that it cannot overflow.
    const long long last = state.page > 0 ? static_cast<long long>(state.max) - state.page + 1 : state.max;
    state.pos = static_cast<int>(std::clamp<long long>(state.pos, state.min, std::max<long long>(state.min, last)));
}

void ShowBar(HWND hwnd, DWORD styleBit, bool show)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD wanted = show ? (style | styleBit) : (style & ~styleBit);
    // When the bit already has the wanted value nothing is written and no frame change is sent.
    if (wanted == style)
        return;
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    // SWP_FRAMECHANGED makes the window recompute its frame, so the bar's space appears or goes
    // without the window moving or resizing.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    CScrollBarState* state = BarOf(hwnd, bar);
    if (!state || !info)
        return 0;
    // Fields are applied only where fMask asks, in the order range, page, position. The position
    // is clamped afterwards against the new values, and an nMax below nMin is stored as nMin.
    if (info->fMask & SIF_RANGE) {
        state->min = info->nMin;
        state->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        state->page = info->nPage;
    if (info->fMask & SIF_POS)
        state->pos = info->nPos;
    ClampPosition(*state);
    Redraw(hwnd, bar, redraw);
    // This answers the position after clamping, which may differ from the one asked for.
    return state->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    const CScrollBarState* state = BarOf(hwnd, bar);
    if (!state || !info)
        return FALSE;
    // Only the fields named in fMask are written; the rest of `info` stays as the caller filled
    // it.
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->min;
        info->nMax = state->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = state->page;
    if (info->fMask & SIF_POS)
        info->nPos = state->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = state->trackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    CScrollBarState* state = BarOf(hwnd, bar);
    if (!state)
        return 0;
    // This answers the position before the change; the new position is clamped as in
    // SetScrollInfo.
    const int previous = state->pos;
    state->pos = pos;
    ClampPosition(*state);
    Redraw(hwnd, bar, redraw);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar)
{
    const CScrollBarState* state = BarOf(hwnd, bar);
    return state ? state->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    CScrollBarState* state = BarOf(hwnd, bar);
    if (!state)
        return FALSE;
    state->min = minPos;
    state->max = std::max(minPos, maxPos);
    ClampPosition(*state);
    Redraw(hwnd, bar, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    const CScrollBarState* state = BarOf(hwnd, bar);
    if (!state || !minPos || !maxPos)
        return FALSE;
    *minPos = state->min;
    *maxPos = state->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!CWindowManager::Instance().FindOwned(hwnd))
        return FALSE;
    // SB_CTL shows or hides the control window itself, without activating it, and fails for a
    // window of another class.
    if (bar == SB_CTL)
        return BarOf(hwnd, SB_CTL) && ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE) >= 0 ? TRUE : FALSE;
    // SB_BOTH toggles both style bits. Any other bar value changes nothing, yet the call still
    // answers TRUE.
    if (bar == SB_HORZ || bar == SB_BOTH)
        ShowBar(hwnd, WS_HSCROLL, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH)
        ShowBar(hwnd, WS_VSCROLL, show != FALSE);
    return TRUE;
}

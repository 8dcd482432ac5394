// Visibility, enabling, rectangles, positions, z-order and hit testing.
#include "platform/ui/Windowing.h"

#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>

using plat::CNonClientMetrics;
using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowList;
using plat::CWindowManager;

namespace {

// Only these four commands make ShowWindow activate a top-level window. Any other non-hide command
// shows the window without changing activation.
bool ActivatesWhenShown(int command)
{
    return command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWMAXIMIZED;
}

// Hands activation to the first visible top-level window of the thread in list order, skipping the
// window being hidden. When no other window is visible, activation is cleared.
void ActivateAnotherWindow(const CWindow& leaving)
{
    for (CWindow* candidate : CThreadUiState::Current().topLevel)
        if (candidate != &leaving && candidate->OwnVisible()) {
            // Returns at once, so the loop never continues over a list that SetActiveWindow may
            // have reordered.
            SetActiveWindow(candidate->handle);
            return;
        }
    SetActiveWindow(nullptr);
}

bool IsTopmost(const CWindow* window)
{
    return (window->exStyle & WS_EX_TOPMOST) != 0;
}

// HWND_TOPMOST and HWND_NOTOPMOST move a top-level window into or out of the
// topmost band; HWND_BOTTOM leaves it too. Other places stay within the band.
void ChangeBand(CWindow& window, HWND insertAfter)
{
    // Child windows have no topmost band, so their extended style is left as it is.
    if (window.IsChild())
        return;
    if (insertAfter == HWND_TOPMOST)
        window.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)
        window.exStyle &= ~WS_EX_TOPMOST;
}

// Takes the window out of its sibling list, adjusts its band, then reinserts it; lists run from
// top to bottom. Example: with siblings [T1, T2, N1, N2], where the T windows are topmost, moving
// N2 to HWND_TOP works like this. After erasing, the first non-topmost window is N1 at index 2, so
// the band is [2, end) and N2 lands at index 2, giving [T1, T2, N2, N1].
void MoveInZOrder(CWindow& window, HWND insertAfter)
{
    CWindowList& siblings = plat::detail::Siblings(window);
    auto it = std::find(siblings.begin(), siblings.end(), &window);
    // A window missing from its list is left untouched, band flag included, because this return
    // comes before ChangeBand.
    if (it == siblings.end())
        return;
    // Erased first so the searches below cannot match the window itself and the band iterators are
    // taken on the final list.
    siblings.erase(it);
    ChangeBand(window, insertAfter);
    // Children have one band; top-level windows stay within theirs.
    auto bandBegin = siblings.begin();
    auto bandEnd = siblings.end();
    if (!window.IsChild()) {
        // Computed after ChangeBand. A window that is now topmost gets the band [begin,
        // firstOther); any other top-level window gets [firstOther, end).
        auto firstOther = std::find_if(siblings.begin(), siblings.end(), [](CWindow* w) { return !IsTopmost(w); });
        (IsTopmost(&window) ? bandEnd : bandBegin) = firstOther;
    }
    if (insertAfter == HWND_BOTTOM) {
        // The bottom of the band. For a top-level window, ChangeBand has already cleared
        // WS_EX_TOPMOST, so this is the end of the list.
        siblings.insert(bandEnd, &window);
        return;
    }
    auto after = std::find_if(siblings.begin(), siblings.end(), [&](CWindow* w) { return w->handle == insertAfter; });
    // The special places, and an insert-after handle that is not among the siblings, all put the
    // window on top of its band.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
        after == siblings.end())
        siblings.insert(bandBegin, &window);
    else
        siblings.insert(std::clamp(after + 1, bandBegin, bandEnd), &window);
}

// Adds SWP_NOMOVE, SWP_NOSIZE, SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE for whatever the change left
// equal, so WM_WINDOWPOSCHANGED shows what really changed. Caller flags are only ever added to,
// except in the frame case below. Moving 10 pixels right at the same size adds SWP_NOSIZE but not
// SWP_NOMOVE.
UINT ChangeFlags(const CWindow& window, const RECT& oldRect, const RECT& oldClient, POINT oldOrigin, UINT flags)
{
    const RECT rect = window.Rect();
    const RECT client = window.ClientRect();
    const POINT origin = window.ClientOrigin();
    if (rect.left == oldRect.left && rect.top == oldRect.top)
        flags |= SWP_NOMOVE;
    if (rect.right - rect.left == oldRect.right - oldRect.left && rect.bottom - rect.top == oldRect.bottom - oldRect.top)
        flags |= SWP_NOSIZE;
    if (client == oldClient)
        flags |= SWP_NOCLIENTSIZE;
    if (origin == oldOrigin)
        flags |= SWP_NOCLIENTMOVE;
    if (flags & SWP_FRAMECHANGED)
        flags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    return flags;
}

void ShowOrHide(CWindow& window, bool show)
{
    // Order matters. On show, the style is set before remarking and invalidating, so both steps
    // see a visible window. On hide, the parent's covered area is invalidated while the window
    // still counts as visible.
    if (show) {
        window.style |= WS_VISIBLE;
        plat::detail::RemarkPaintPath(window);
        plat::detail::Invalidate(window, nullptr, true, true);
    } else {
        plat::detail::InvalidateCoveredArea(window);
        window.style &= ~WS_VISIBLE;
    }
}

// The deepest visible window of the thread at a screen point; children are
// searched from the top of the z-order, transparent ones and those outside
// their parent's client area are passed over, and a disabled one is not
// entered.
HWND DescendAt(const std::shared_ptr<CWindow>& window, POINT screen, LRESULT* hitCode)
{
    // Children are searched only when the point lies in this window's client area. A point on the
    // frame is answered by the window itself.
    const POINT origin = window->ClientOriginOnScreen();
    const RECT client = window->ClientRect();
    const POINT inClient{screen.x - origin.x, screen.y - origin.y};
    if (PtInRect(&client, inClient)) {
        // A copy, because WM_NCHITTEST handlers run during the loop and may change the children
        // list.
        const CWindowList children = window->children;
        for (CWindow* child : children) {
            // Looked up again so the child is held alive by a shared pointer while its procedure
            // runs, and so a destroyed child is skipped.
            auto alive = CWindowManager::Instance().Find(child->handle);
            if (!alive || !alive->OwnVisible() || !alive->OwnEnabled())
                continue;
            const RECT outer = alive->ScreenRect();
            if (!PtInRect(&outer, screen))
                continue;
            // A child answering HTTRANSPARENT is passed over, and the next sibling below it is
            // tried.
            if (plat::detail::Deliver(alive, WM_NCHITTEST, 0, MAKEPOINTLPARAM(screen.x, screen.y)) == HTTRANSPARENT)
                continue;
            // The first child that takes the point ends the search; siblings below it are not
            // examined.
            return DescendAt(alive, screen, hitCode);
        }
    }
    *hitCode = plat::detail::Deliver(window, WM_NCHITTEST, 0, MAKEPOINTLPARAM(screen.x, screen.y));
    return window->handle;
}

} // namespace

namespace plat::detail {

// Topmost windows go to the very front. Other windows go to the first non-topmost position; for
// [T1, N1], that is N1's place.
CWindowList::iterator TopOfBand(CWindowList& topLevel, const CWindow& window)
{
    if (IsTopmost(&window))
        return topLevel.begin();
    return std::find_if(topLevel.begin(), topLevel.end(), [](CWindow* w) { return !IsTopmost(w); });
}

HWND HitTest(POINT screen, LRESULT* hitCode)
{
    LRESULT ignored = HTNOWHERE;
    // A null hitCode is allowed; the code is then written to a local and dropped.
    LRESULT* code = hitCode ? hitCode : &ignored;
    // Copied so that procedures run during the hit test cannot disturb the iteration.
    const CWindowList topLevel = CThreadUiState::Current().topLevel;
    for (CWindow* window : topLevel) {
        auto alive = CWindowManager::Instance().Find(window->handle);
        // Only visibility is checked here, so a disabled top-level window is still hit, while
        // DescendAt skips disabled children.
        if (!alive || !alive->OwnVisible())
            continue;
        const RECT outer = alive->ScreenRect();
        // The first top-level window in list order whose whole window rectangle, frame included,
        // holds the point wins.
        if (PtInRect(&outer, screen))
            return DescendAt(alive, screen, code);
    }
    *code = HTNOWHERE;
    return nullptr;
}

} // namespace plat::detail

BOOL ShowWindow(HWND hwnd, int command)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    const bool wasVisible = window->OwnVisible();
    // Every command except SW_HIDE counts as showing.
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        // Sent before the visibility changes, and only when it does change.
        plat::detail::Deliver(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The procedure may have destroyed the window; nothing more is done then.
        if (window->destroyed)
            return wasVisible ? TRUE : FALSE;
        ShowOrHide(*window, show);
        // Hiding the active window passes activation on rather than leaving it on a hidden window.
        if (!show && CThreadUiState::Current().active == hwnd)
            ActivateAnotherWindow(*window);
    }
    // Runs even when the window was already visible, so showing it again with an activating
    // command still activates it. Children are never activated here.
    if (show && !window->IsChild() && ActivatesWhenShown(command) && !(window->exStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(hwnd);
    // The result is the previous visibility, not success.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    // Works on any thread's window and uses EffectivelyVisible, unlike ShowWindow, which tests
    // OwnVisible.
    return window && window->EffectivelyVisible() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    const bool wasDisabled = !window->OwnEnabled();
    // When nothing changes, the function returns at once without WM_ENABLE. Any nonzero enable
    // counts as TRUE. The result is whether the window was disabled before the call.
    if (static_cast<bool>(enable) == !wasDisabled)
        return wasDisabled ? TRUE : FALSE;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        // Disabling takes focus and capture away when the window holding them IsDescendantOf this
        // one.
        CThreadUiState& thread = CThreadUiState::Current();
        auto focus = CWindowManager::Instance().Find(thread.focus);
        if (focus && focus->IsDescendantOf(window.get()))
            SetFocus(nullptr);
        auto capture = CWindowManager::Instance().Find(thread.capture);
        if (capture && capture->IsDescendantOf(window.get()))
            ReleaseCapture();
    }
    // Sent after the style, focus and capture changes, so the handler sees the new state.
    plat::detail::Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    return window && window->EffectivelyEnabled() ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!rect)
        return FALSE;
    // The desktop has no window object; its rectangle is the screen size from the metrics, at
    // origin 0,0.
    if (hwnd == GetDesktopWindow()) {
        *rect = RECT{0, 0, CNonClientMetrics::ScreenWidth(), CNonClientMetrics::ScreenHeight()};
        return TRUE;
    }
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return FALSE;
    *rect = window->ScreenRect();
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!rect)
        return FALSE;
    if (hwnd == GetDesktopWindow())
        return GetWindowRect(hwnd, rect);
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return FALSE;
    *rect = window->ClientRect();
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    // The old geometry is captured before anything changes; ChangeFlags compares against it at the
    // end.
    const RECT oldRect = window->Rect();
    const RECT oldClient = window->ClientRect();
    const POINT oldOrigin = window->ClientOrigin();
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // Unused coordinates are filled in from the current rectangle, so WM_WINDOWPOSCHANGING
    // handlers see a complete position and size.
    if (flags & SWP_NOMOVE) {
        pos.x = oldRect.left;
        pos.y = oldRect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = oldRect.right - oldRect.left;
        pos.cy = oldRect.bottom - oldRect.top;
    }
    // The handler may edit pos. Everything below uses the edited values, insert-after window and
    // flags included.
    plat::detail::Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (window->destroyed)
        return FALSE;

    const bool moved = pos.x != oldRect.left || pos.y != oldRect.top || pos.cx != oldRect.right - oldRect.left ||
                       pos.cy != oldRect.bottom - oldRect.top;
    // The area under the old rectangle is invalidated before SetRect, while the window still
    // stands there.
    if (moved && window->OwnVisible() && !(pos.flags & SWP_NOREDRAW))
        plat::detail::InvalidateCoveredArea(*window);
    // Negative sizes become zero: x = 10 with cx = -5 gives left 10 and right 10.
    window->SetRect(RECT{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)});
    if (!(pos.flags & SWP_NOZORDER))
        MoveInZOrder(*window, pos.hwndInsertAfter);
    // With both flags set, showing runs first and hiding second, so the window ends up hidden.
    if (pos.flags & SWP_SHOWWINDOW)
        ShowOrHide(*window, true);
    if (pos.flags & SWP_HIDEWINDOW)
        ShowOrHide(*window, false);

    // The flags are recomputed from the real change before WM_WINDOWPOSCHANGED is sent.
    pos.flags = ChangeFlags(*window, oldRect, oldClient, oldOrigin, pos.flags);
    const bool resized = !(pos.flags & SWP_NOSIZE) || (pos.flags & SWP_FRAMECHANGED);
    if (resized && window->OwnVisible() && !(pos.flags & SWP_NOREDRAW))
        plat::detail::Invalidate(*window, nullptr, true, true);
    plat::detail::Deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));

    // Top-level windows are activated by default. Only SWP_NOACTIVATE, a hidden window, or
    // destruction during the messages prevents it.
    if (!window->IsChild() && !(pos.flags & SWP_NOACTIVATE) && window->OwnVisible() && !window->destroyed)
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // Keeps the z-order and activation unchanged; repaint FALSE becomes SWP_NOREDRAW.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    // No SWP_NOACTIVATE is passed, so a visible top-level window is also activated.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = window->ClientOriginOnScreen();
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = window->ClientOriginOnScreen();
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT fromOrigin{};
    POINT toOrigin{};
    if (from && from != GetDesktopWindow())
        ClientToScreen(from, &fromOrigin);
    if (to && to != GetDesktopWindow())
        ClientToScreen(to, &toOrigin);
    // A null or desktop handle keeps origin 0,0, as does a failed ClientToScreen. Example: a
    // from-origin of (100, 50) and a to-origin of (30, 20) give dx 70 and dy 30, which are added
    // to each point.
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    // A null points array is allowed and simply skips the loop.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The offsets are packed with dx in the low word and dy in the high word; negative values keep
    // only their low 16 bits.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT screen)
{
    return plat::detail::HitTest(screen, nullptr);
}

HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    auto window = CWindowManager::Instance().Find(parent);
    if (!window)
        return nullptr;
    const RECT clientRect = window->ClientRect();
    // A point outside the client area gives null, not the parent.
    if (!PtInRect(&clientRect, client))
        return nullptr;
    // Every child is considered, hidden or disabled ones included. Each child Rect is compared
    // with the client-area point, and the first match in list order wins.
    for (CWindow* child : window->children) {
        const RECT rect = child->Rect();
        if (PtInRect(&rect, client))
            return child->handle;
    }
    // A point inside the client area but on no child gives the parent itself.
    return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // A menu bar is counted only for non-child styles. The rectangle grows outward by the frame
    // insets on each side.
    const RECT insets = CNonClientMetrics::Insets(style, exStyle, menu && !(style & WS_CHILD));
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

int GetSystemMetrics(int index)
{
    return CNonClientMetrics::SystemMetric(index);
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null rectangle counts as empty, as does one with zero or negative width or height.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // Right and bottom edges are exclusive: for {0, 0, 10, 10}, (9, 9) is inside and (10, 5) is
    // not.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    // {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}; disjoint rectangles give an empty r.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        // With no overlap, the result is zeroed and FALSE is returned.
        SetRectEmpty(result);
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    // An empty input is ignored. If both inputs are empty, the result is a copy of b and FALSE is
    // returned.
    if (IsRectEmpty(a)) {
        *result = *b;
    } else if (IsRectEmpty(b)) {
        *result = *a;
    } else {
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(result) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && *a == *b ? TRUE : FALSE;
}

namespace plat {

RECT Intersected(const RECT& a, const RECT& b)
{
    RECT result{};
    IntersectRect(&result, &a, &b);
    return result;
}

RECT Offset(RECT rect, POINT by)
{
    OffsetRect(&rect, by.x, by.y);
    return rect;
}

POINT Offset(POINT point, POINT by)
{
    return POINT{point.x + by.x, point.y + by.y};
}

} // namespace plat

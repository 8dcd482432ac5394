// Update regions and the paint cycle.
#include "platform/ui/Windowing.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <optional>
#include <utility>

using plat::CDeviceContext;
using plat::CPaintRecord;
using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowList;
using plat::CWindowManager;

namespace {

// Tracks each window's pending update rectangle and paints only the branches that need it, through
// a "paint path". MarkPaintPath sets paintPath on a window and its ancestors and lists each child
// in its parent's paintPathChildren, so the pass walks marked branches instead of the whole tree.
// Invalidate grows the update rectangle and marks the window; BeginPaint takes the rectangle and
// clears it. PaintMarked delivers WM_PAINT, visits marked children in z-order and unmarks branches
// left with nothing to do. Windows that are hidden, destroyed or have redraw off are unmarked
// until RemarkPaintPath puts them back.
bool NeedsPaint(const CWindow& window)
{
    return window.updatePending || window.internalPaint;
}

void Validate(CWindow& window, const RECT* rect, bool allChildren)
{
    // Only a null rect, or one covering the whole update rectangle, clears it. With update
    // {0,0,100,100} and rect {0,0,50,100} nothing changes. The paint path and internalPaint are
    // left for PaintMarked and BeginPaint.
    const bool covered = !rect || (rect->left <= window.update.left && rect->top <= window.update.top &&
                                   rect->right >= window.update.right && rect->bottom >= window.update.bottom);
    if (covered) {
        window.updatePending = false;
        window.erasePending = false;
        window.update = RECT{};
    }
    if (allChildren)
        for (CWindow* child : window.children)
            Validate(*child, nullptr, true);
}

// Calls `visit` with the window, or with every top-level window of the
// thread for none or the desktop; false when there was none. A single window
// is the common case (a control invalidating itself) and takes no list.
template <typename Visit>
bool VisitTargets(HWND hwnd, Visit&& visit)
{
    // The desktop handle is treated like a null handle.
    if (hwnd && hwnd != GetDesktopWindow()) {
        const auto window = CWindowManager::Instance().FindOwned(hwnd);
        if (!window)
            return false;
        visit(window);
        return true;
    }
    std::vector<std::shared_ptr<CWindow>> targets;
    // Live references are collected first, so a visit may destroy windows or change topLevel
    // without disturbing this loop.
    for (CWindow* window : CThreadUiState::Current().topLevel)
        if (auto alive = CWindowManager::Instance().Find(window->handle))
            targets.push_back(std::move(alive));
    for (const auto& window : targets)
        visit(window);
    return !targets.empty();
}

// More marked children than this and the pass walks all children, in their
// order, for the marked ones; fewer are each looked up in it.
constexpr std::size_t kFewMarked = 8;

// Declared ahead because painting children recurses back into it.
void PaintMarked(const std::shared_ptr<CWindow>& window);

// A child's place in its parent's z-order; none when it left it.
std::optional<std::size_t> PlaceOf(const CWindow& parent, const CWindow* child)
{
    const auto found = std::find(parent.children.begin(), parent.children.end(), child);
    if (found == parent.children.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - parent.children.begin());
}

void PaintIfAlive(CWindow& window)
{
    if (auto alive = CWindowManager::Instance().Find(window.handle))
        PaintMarked(alive);
}

// The marked children from the bottom of the z-order up, as the pass went
// when it visited every window: a child marked by the paint of one below
// it is painted in the same pass, one marked by its own paint or the paint
// of one above it at the next.
void PaintManyMarkedChildren(const CWindow& window)
{
    // The children are copied, so paints that reorder or remove children do not disturb the loop.
    const CWindowList children = window.children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->paintPath)
            PaintIfAlive(**it);
}

void PaintFewMarkedChildren(CWindow& window)
{
    std::optional<std::size_t> below;
    // A single marked child skips the search.
    CWindow* next = window.paintPathChildren.size() == 1 ? window.paintPathChildren.front() : nullptr;
    std::size_t nextPlace = 0;
    for (;;) {
        if (!next) {
            for (CWindow* marked : window.paintPathChildren) {
                const std::optional<std::size_t> place = PlaceOf(window, marked);
                // The search picks the lowest child still above the one painted last. With marked
                // places 7, 2 and 5 it paints 7, then 5, then 2, then returns.
                if (place && (!below || *place < *below) && (!next || *place > nextPlace)) {
                    next = marked;
                    nextPlace = *place;
                }
            }
            if (!next)
                return;
            below = nextPlace;
        }
        const CWindow* const painted = next;
        PaintIfAlive(*next);
        next = nullptr;
        if (window.paintPathChildren.empty())
            return;
        // After the single-child shortcut, the place is taken once that child has painted. If the
        // child left the parent, the pass stops.
        if (!below) {
            below = PlaceOf(window, painted);
            if (!below)
                return;
        }
    }
}

// Paints the window when it waits for it, then the marked windows below it.
void PaintMarked(const std::shared_ptr<CWindow>& window)
{
    // Painting a window before its children leaves the children drawn over it.
    if (window->destroyed || window->redrawOff || !window->EffectivelyVisible()) {
        // Out of the pass until it shows or draws again (RemarkPaintPath).
        plat::detail::UnmarkPaintPath(*window);
        return;
    }
    if (NeedsPaint(*window))
        plat::detail::Deliver(window, WM_PAINT, 0, 0);
    if (window->paintPathChildren.size() > kFewMarked)
        PaintManyMarkedChildren(*window);
    else if (!window->paintPathChildren.empty())
        PaintFewMarkedChildren(*window);
    // The mark stays while anything below is still marked, so a child re-marked during its own
    // paint is reached at the next pass.
    if (!NeedsPaint(*window) && window->paintPathChildren.empty())
        plat::detail::UnmarkPaintPath(*window);
}

} // namespace

namespace plat::detail {

void Invalidate(CWindow& window, const RECT* rect, bool erase, bool allChildren)
{
    // rect is in client coordinates and is clipped to the client area. No overlap, or an empty
    // result, changes nothing.
    const RECT client = window.ClientRect();
    RECT area = client;
    if (rect && !IntersectRect(&area, rect, &client))
        return;
    if (IsRectEmpty(&area))
        return;
    // Update areas merge into their bounding box: {0,0,10,10} and {20,0,30,10} give {0,0,30,10}.
    if (window.updatePending)
        UnionRect(&window.update, &window.update, &area);
    else
        window.update = area;
    window.updatePending = true;
    MarkPaintPath(window);
    // The erase request stays set until BeginPaint or a successful GetUpdateRect erase.
    window.erasePending = window.erasePending || erase;
    // WS_CLIPCHILDREN stops the area reaching children unless allChildren forces it.
    if (!allChildren && (window.style & WS_CLIPCHILDREN))
        return;
    for (CWindow* child : window.children) {
        if (!child->OwnVisible())
            continue;
        RECT inChild;
        const RECT childRect = child->Rect();
        if (!IntersectRect(&inChild, &area, &childRect))
            continue;
        const POINT origin = child->ClientOrigin();
        // Shifts the area from parent client coordinates to the child's. With the child's origin
        // at (10,20), area {0,0,50,50} meeting the child at {10,20,110,120} gives {10,20,50,50},
        // which becomes {0,0,40,30}.
        OffsetRect(&inChild, -origin.x, -origin.y);
        Invalidate(*child, &inChild, erase, allChildren);
    }
}

void InvalidateCoveredArea(CWindow& window)
{
    // Only children have a parent area to repaint. The parent is asked to erase the region the
    // window occupies.
    if (!window.IsChild() || !window.parent)
        return;
    const RECT covered = window.Rect();
    Invalidate(*window.parent, &covered, true, false);
}

void MarkPaintPath(CWindow& window)
{
    // Stops at the first window already marked, since the chain above it is marked too. A
    // top-level window is marked but listed nowhere.
    for (CWindow* at = &window; !at->paintPath; at = at->parent) {
        at->paintPath = true;
        if (!at->IsChild() || !at->parent)
            return;
        at->paintPathParent = at->parent;
        // The recorded place lets UnmarkPaintPath remove the entry without searching.
        at->paintPathPlace = at->parent->paintPathChildren.size();
        at->parent->paintPathChildren.push_back(at);
    }
}

void UnmarkPaintPath(CWindow& window)
{
    if (!window.paintPath)
        return;
    window.paintPath = false;
    CWindow* parent = std::exchange(window.paintPathParent, nullptr);
    if (!parent)
        return;
    std::vector<CWindow*>& marked = parent->paintPathChildren;
    // Swap-removal moves the last entry into the freed slot: removing A (place 0) from [A,B,C]
    // gives [C,B], with C's place now 0. Neither the parent nor the children are unmarked.
    CWindow* last = marked.back();
    marked[window.paintPathPlace] = last;
    last->paintPathPlace = window.paintPathPlace;
    marked.pop_back();
}

void RemarkPaintPath(CWindow& window)
{
    // Only a window that still waits for paint, or has marked children, rejoins the path.
    if (NeedsPaint(window) || !window.paintPathChildren.empty())
        MarkPaintPath(window);
}

void PaintTree(const std::shared_ptr<CWindow>& window, bool descendants)
{
    if (window->destroyed || window->redrawOff || !window->EffectivelyVisible())
        return;
    // Without descendants only this window's own WM_PAINT is sent, and the path is left alone.
    if (descendants)
        PaintMarked(window);
    else if (NeedsPaint(*window))
        Deliver(window, WM_PAINT, 0, 0);
}

void PaintPendingWindows()
{
    // The list is copied and walked from its end, so top-level windows paint in the same order as
    // children do.
    const CWindowList topLevel = CThreadUiState::Current().topLevel;
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
        if ((*it)->paintPath)
            if (auto alive = CWindowManager::Instance().Find((*it)->handle))
                PaintMarked(alive);
}

} // namespace plat::detail

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    const bool any = VisitTargets(hwnd, [&](const std::shared_ptr<CWindow>& window) {
        plat::detail::Invalidate(*window, rect, erase != FALSE, false);
    });
    return any ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    // Validates this window only, not its children.
    Validate(*window, rect, false);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    // An empty rectangle means nothing is pending.
    if (rect)
        *rect = window->updatePending ? window->update : RECT{};
    // Erasing happens only on request with an erase pending. The flag clears only when the handler
    // reports success.
    if (erase && window->updatePending && window->erasePending) {
        HDC hdc = GetDC(hwnd);
        if (plat::detail::Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0))
            window->erasePending = false;
        ReleaseDC(hwnd, hdc);
    }
    return window->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    // Paints only this window, not its children.
    plat::detail::PaintTree(window, false);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags)
{
    const bool allChildren = (flags & RDW_ALLCHILDREN) != 0;
    const bool any = VisitTargets(hwnd, [&](const std::shared_ptr<CWindow>& window) {
        if (flags & RDW_INVALIDATE)
            plat::detail::Invalidate(*window, rect, (flags & RDW_ERASE) != 0, allChildren);
        if (flags & RDW_INTERNALPAINT) {
            window->internalPaint = true;
            plat::detail::MarkPaintPath(*window);
        }
        if (flags & RDW_VALIDATE)
            Validate(*window, rect, allChildren);
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
            plat::detail::PaintTree(window, !(flags & RDW_NOCHILDREN));
    });
    return any ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window || !paint)
        return nullptr;
    // With nothing pending, for example after RDW_INTERNALPAINT, the whole client area is painted.
    const RECT area = window->updatePending ? window->update : window->ClientRect();
    const bool erase = window->erasePending;
    // State is cleared before any message is sent, so a handler that invalidates again starts a
    // fresh update for a later pass.
    window->updatePending = false;
    window->internalPaint = false;
    window->erasePending = false;
    window->update = RECT{};
    // Each paint starts a new record, and GetDC draws into that same record until the next
    // BeginPaint.
    window->record = std::make_shared<CPaintRecord>(area, false);

    HDC hdc = CDeviceContext::Open(hwnd, window->record);
    paint->hdc = hdc;
    paint->rcPaint = area;
    paint->fErase = FALSE;
    if (erase) {
        const bool erased = plat::detail::Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
        window->record->SetErased(erased);
        // fErase TRUE tells the painter the background still needs erasing.
        paint->fErase = erased ? FALSE : TRUE;
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    // The record is trimmed before its context closes.
    if (const CDeviceContext* context = CDeviceContext::Find(paint->hdc); context && context->record)
        context->record->Trim();
    return CDeviceContext::Close(paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd)
{
    // A null window gets a context with its own record, tied to no window.
    if (!hwnd)
        return CDeviceContext::Open(nullptr, std::make_shared<CPaintRecord>());
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return nullptr;
    return CDeviceContext::Open(hwnd, window->record);
}

int ReleaseDC(HWND, HDC hdc)
{
    return CDeviceContext::Close(hdc) ? 1 : 0;
}

HWND WindowFromDC(HDC hdc)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    return context ? context->window : nullptr;
}

namespace plat {

std::shared_ptr<const CPaintRecord> GetPaintRecord(HWND hwnd)
{
    // Uses Find rather than FindOwned, and answers null for an unknown handle.
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return nullptr;
    return window->record;
}

} // namespace plat

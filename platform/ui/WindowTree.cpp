// The window tree: parents, owners, z-order, searching and enumerating.
#include "platform/ui/Windowing.h"

#include "platform/base/CaseFold.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <unistd.h>

using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowList;
using plat::CWindowManager;

namespace {

// A handle that names no window in the manager: GetDesktopWindow returns it, SetParent and
// FindWindowExW take it as they take null, and GA_PARENT and SetParent report it for a top-level
// window.
const HWND kDesktop = reinterpret_cast<HWND>(0x10000);

bool EqualsIgnoringCase(const std::u16string& a, LPCWSTR b)
{
    return plat::EqualNoCase(a, b);
}

// A class name at or below 0xFFFF is an atom and is compared with the class's atom; above that it
// is a string compared without case. A null class or window name matches any window.
bool Matches(const CWindow& window, LPCWSTR className, LPCWSTR windowName)
{
    if (className) {
        const auto value = reinterpret_cast<std::uintptr_t>(className);
        const bool classMatches =
            value <= 0xFFFF ? window.windowClass->atom == value : EqualsIgnoringCase(window.windowClass->name, className);
        if (!classMatches)
            return false;
    }
    return !windowName || EqualsIgnoringCase(window.text, windowName);
}

// The thread's own top-level windows in z-order, then those of other threads by handle.
std::vector<std::shared_ptr<CWindow>> AllTopLevel()
{
    // Each pointer in the thread's list is looked up again by handle, so a window the manager no
    // longer knows is dropped instead of handed out.
    CWindowManager& manager = CWindowManager::Instance();
    std::vector<std::shared_ptr<CWindow>> result;
    for (CWindow* window : CThreadUiState::Current().topLevel)
        if (auto alive = manager.Find(window->handle))
            result.push_back(alive);
    std::vector<std::shared_ptr<CWindow>> others;
    const auto thread = CThreadUiState::Current().ThreadId();
    for (const auto& window : manager.All())
        if (window->threadId != thread && !window->IsChild())
            others.push_back(window);
    // Sorting by handle gives other threads' windows a fixed order, so FindWindowExW's childAfter
    // resumes at the same place between calls.
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a->handle < b->handle; });
    result.insert(result.end(), others.begin(), others.end());
    return result;
}

bool EnumDescendants(const CWindow& parent, WNDENUMPROC callback, LPARAM lParam)
{
    // A copy, so a callback that creates, destroys or reparents windows does not change the list
    // being walked; each child is looked up again and skipped once gone.
    const CWindowList children = parent.children;
    for (CWindow* child : children) {
        auto alive = CWindowManager::Instance().Find(child->handle);
        if (!alive)
            continue;
        // Depth-first, a parent before its children; a FALSE from the callback ends the whole
        // walk, not only this level.
        if (!callback(alive->handle, lParam))
            return false;
        if (!EnumDescendants(*alive, callback, lParam))
            return false;
    }
    return true;
}

} // namespace

HWND GetDesktopWindow()
{
    return kDesktop;
}

HWND GetParent(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return nullptr;
    // A child answers with its parent, a top-level popup with its owner, and any other top-level
    // window, even an owned one, with null.
    if (window->IsChild())
        return window->parent ? window->parent->handle : nullptr;
    if ((window->style & WS_POPUP) && window->owner)
        return window->owner->handle;
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    CWindowManager& manager = CWindowManager::Instance();
    auto window = manager.FindOwned(child);
    if (!window)
        return nullptr;
    std::shared_ptr<CWindow> parentWindow;
    if (newParent && newParent != kDesktop) {
        parentWindow = manager.FindOwned(newParent);
        // Refuses a new parent inside the window's own subtree, which would make the tree a cycle.
        if (!parentWindow || parentWindow->IsDescendantOf(window.get()))
            return nullptr;
    }
    // Read before the window is unlinked and relinked.
    const HWND previous = window->IsChild() && window->parent ? window->parent->handle : kDesktop;
    // The area the window covers is invalidated while it is still in its old place, so what it
    // uncovers gets repainted.
    plat::detail::InvalidateCoveredArea(*window);
    plat::detail::Unlink(*window);
    if (parentWindow) {
        // Becoming a child sets WS_CHILD and drops WS_POPUP; becoming top-level only drops
        // WS_CHILD. Either way the window goes to the front of its new list, the top of the
        // z-order.
        window->style |= WS_CHILD;
        window->style &= ~WS_POPUP;
        window->parent = parentWindow.get();
        parentWindow->children.push_front(window.get());
    } else {
        window->style &= ~WS_CHILD;
        window->parent = nullptr;
        // A window made top-level joins the calling thread's list.
        CThreadUiState::Current().topLevel.push_front(window.get());
    }
    plat::detail::RemarkPaintPath(*window);
    if (window->OwnVisible())
        plat::detail::Invalidate(*window, nullptr, true, true);
    return previous;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return window->IsChild() && window->parent ? window->parent->handle : kDesktop;
    case GA_ROOT:
        return window->Root()->handle;
    // Walks GetParent up from the root, so it follows the owners of popups: for a child of popup P
    // owned by window O, the root is P and the root owner is O.
    case GA_ROOTOWNER: {
        HWND current = window->Root()->handle;
        for (HWND up = GetParent(current); up; up = GetParent(up))
            current = up;
        return current;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return nullptr;
    if (command == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front()->handle;
    if (command == GW_OWNER)
        return window->owner ? window->owner->handle : nullptr;
    // Sibling commands answer only for windows of the calling thread; another thread's window
    // gives null for them.
    if (window->threadId != CThreadUiState::Current().ThreadId())
        return nullptr;
    const CWindowList& siblings = plat::detail::Siblings(*window);
    auto it = std::find(siblings.begin(), siblings.end(), window.get());
    if (it == siblings.end())
        return nullptr;
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    auto ancestor = CWindowManager::Instance().Find(parent);
    auto window = CWindowManager::Instance().Find(hwnd);
    // A window is not its own child.
    if (!ancestor || !window || ancestor == window)
        return FALSE;
    return window->IsDescendantOf(ancestor.get()) ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    return FindWindowExW(nullptr, nullptr, className, windowName);
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName)
{
    std::vector<std::shared_ptr<CWindow>> candidates;
    if (!parent || parent == kDesktop) {
        candidates = AllTopLevel();
    } else {
        auto parentWindow = CWindowManager::Instance().Find(parent);
        if (!parentWindow)
            return nullptr;
        for (CWindow* child : parentWindow->children)
            if (auto alive = CWindowManager::Instance().Find(child->handle))
                candidates.push_back(alive);
    }
    // Matching starts after childAfter; if childAfter is not among the candidates, nothing matches
    // and the result is null.
    bool afterSeen = childAfter == nullptr;
    for (const auto& candidate : candidates) {
        if (!afterSeen) {
            afterSeen = candidate->handle == childAfter;
            continue;
        }
        if (Matches(*candidate, className, windowName))
            return candidate->handle;
    }
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    auto parentWindow = CWindowManager::Instance().Find(parent);
    if (!parentWindow || !callback)
        return FALSE;
    // TRUE even when the callback stopped the walk early.
    EnumDescendants(*parentWindow, callback, lParam);
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return 0;
    if (processId)
        *processId = window->foreignProcessId ? window->foreignProcessId : GetCurrentProcessId();
    return window->threadId;
}

namespace plat {

BOOL SetWindowProcessIdForTesting(HWND hwnd, DWORD processId)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return FALSE;
    window->foreignProcessId = processId;
    return TRUE;
}

} // namespace plat

DWORD GetCurrentThreadId()
{
    return plat::CEventLoop::Current().ThreadId();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

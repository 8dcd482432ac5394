// Window classes, and the creation and destruction of windows.
#include "platform/ui/Windowing.h"

#include "platform/base/EraseNearEnds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <mutex>
#include <utility>

using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowClass;
using plat::CWindowList;
using plat::CWindowManager;

namespace {

// One value per thread, so one thread's failure does not overwrite another's error.
thread_local DWORD t_lastError = ERROR_SUCCESS;

constexpr int kDefaultLeft = 100;
constexpr int kDefaultTop = 100;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

int DefaultOr(int value, int fallback)
{
    return value == CW_USEDEFAULT ? fallback : value;
}

// CW_USEDEFAULT gives 0 for a child and 100,100 and 640 by 480 for a top-level window, so an
// all-default top-level window gets {100,100,740,580}; negative sizes become 0.
RECT InitialRect(DWORD style, int x, int y, int width, int height)
{
    const bool child = (style & WS_CHILD) != 0;
    const int left = DefaultOr(x, child ? 0 : kDefaultLeft);
    const int top = DefaultOr(y, child ? 0 : kDefaultTop);
    const int cx = std::max(0, DefaultOr(width, child ? 0 : kDefaultWidth));
    const int cy = std::max(0, DefaultOr(height, child ? 0 : kDefaultHeight));
    return RECT{left, top, left + cx, top + cy};
}

void LinkIntoTree(CWindow& window, CWindow* parent, CThreadUiState& thread)
{
    // A child always arrives with a parent, which CreateWindowExW checks; for a top-level window
    // the given parent becomes its owner, moved up to that window's root.
    if (window.IsChild()) {
        window.parent = parent;
        parent->children.push_back(&window); // a new child starts at the bottom of the z-order
    } else {
        window.owner = parent ? parent->Root() : nullptr;
        // A new top-level window starts on top of its band (topmost windows, or the others).
        thread.topLevel.insert(plat::detail::TopOfBand(thread.topLevel, window), &window);
    }
}

// Removes a window that never finished its creation: only WM_NCDESTROY reaches it.
void AbandonCreation(const std::shared_ptr<CWindow>& window)
{
    // Unlike FreeTree, no WM_DESTROY is sent and no children are visited.
    CWindowManager::Instance().DropTarget(*window);
    plat::detail::Deliver(window, WM_NCDESTROY, 0, 0);
    plat::detail::Unlink(*window);
    window->destroyed = true;
    CWindowManager::Instance().Remove(window->handle);
}

void SendInitialSizeAndPosition(const std::shared_ptr<CWindow>& window)
{
    const RECT client = window->ClientRect();
    // The client width and height go into the low and high words, each cut to 16 bits.
    plat::detail::Deliver(window, WM_SIZE, SIZE_RESTORED,
                          MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    const POINT origin = window->ClientOrigin();
    // The client origin is in the parent's client coordinates, screen for a top-level window.
    plat::detail::Deliver(window, WM_MOVE, 0, MAKEPOINTLPARAM(origin.x, origin.y));
}

void NotifyParent(CWindow& window, WORD event)
{
    // Only a child with a parent notifies, unless it has WS_EX_NOPARENTNOTIFY; wParam holds the
    // event in its low word and the low word of the child's id in its high word.
    if (!window.IsChild() || !window.parent || (window.exStyle & WS_EX_NOPARENTNOTIFY))
        return;
    plat::detail::Deliver(*window.parent, WM_PARENTNOTIFY, MAKEWPARAM(event, LOWORD(static_cast<DWORD_PTR>(window.id))),
                          reinterpret_cast<LPARAM>(window.handle));
}

void SendDestroy(const std::shared_ptr<CWindow>& window)
{
    // A parent gets WM_DESTROY before its children, the opposite order from FreeTree.
    plat::detail::Deliver(window, WM_DESTROY, 0, 0);
    // Walks a copy because handlers may change the list, and looks each child up again by handle
    // so one already removed is skipped.
    const CWindowList children = window->children;
    for (CWindow* child : children)
        if (auto alive = CWindowManager::Instance().Find(child->handle))
            SendDestroy(alive);
}

// Children go before their parent: each gets WM_NCDESTROY and leaves the tables.
void FreeTree(const std::shared_ptr<CWindow>& window)
{
    const CWindowList children = window->children;
    for (CWindow* child : children)
        if (auto alive = CWindowManager::Instance().Find(child->handle))
            FreeTree(alive);
    CWindowManager::Instance().DropTarget(*window);
    plat::detail::Deliver(window, WM_NCDESTROY, 0, 0);
    plat::detail::Unlink(*window);
    window->destroyed = true;
    // Properties are cleared only after WM_NCDESTROY, so the procedure can still read them during
    // that message.
    window->ClearProperties();
    // The window owns its menu bar's menu.
    if (window->HasMenuBar())
        DestroyMenu(std::exchange(window->menu, nullptr));
    CWindowManager::Instance().Remove(window->handle);
}

void MarkDestroying(CWindow& window)
{
    // The whole subtree is marked before any message goes out, so a second DestroyWindow, or a
    // CreateWindowExW with one of these as parent, is refused meanwhile.
    window.destroying = true;
    for (CWindow* child : window.children)
        MarkDestroying(*child);
}

void DestroyOwnedWindows(CWindow& owner)
{
    // A copy, since each DestroyWindow changes the list; windows already being destroyed are
    // skipped.
    const CWindowList topLevel = CThreadUiState::Current().topLevel;
    for (CWindow* window : topLevel)
        if (window->owner == &owner && !window->destroying)
            DestroyWindow(window->handle);
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc || !wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CWindowClass windowClass;
    windowClass.name = wc->lpszClassName;
    windowClass.style = wc->style;
    windowClass.proc = wc->lpfnWndProc;
    windowClass.cursor = wc->hCursor;
    windowClass.icon = wc->hIcon;
    windowClass.background = wc->hbrBackground;
    return CWindowManager::Instance().RegisterClass(windowClass);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    auto windowClass = CWindowManager::Instance().FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Unregistered by the stored name of the class found.
    return CWindowManager::Instance().UnregisterClass(windowClass->name) ? TRUE : FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc)
{
    // Built-in classes are registered first so their information is available before any window of
    // theirs is made.
    plat::detail::RegisterBuiltinClasses();
    auto windowClass = CWindowManager::Instance().FindClass(className);
    if (!windowClass || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = windowClass->style;
    wc->lpfnWndProc = windowClass->proc;
    wc->hCursor = windowClass->cursor;
    wc->hIcon = windowClass->icon;
    wc->hbrBackground = windowClass->background;
    // The caller's own name pointer is handed back.
    wc->lpszClassName = className;
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window || !buffer || size <= 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::u16string& name = window->windowClass->name;
    // Cut to leave room for the terminator: a class named Button with size 4 gives But and returns
    // 3.
    const int length = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.begin(), length, buffer);
    buffer[length] = 0;
    return length;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param)
{
    plat::detail::RegisterBuiltinClasses();
    CWindowManager& manager = CWindowManager::Instance();
    auto windowClass = manager.FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::shared_ptr<CWindow> parentWindow;
    if (parent) {
        parentWindow = manager.FindOwned(parent);
        // A parent that is being destroyed refuses new children.
        if (!parentWindow || parentWindow->destroying)
            return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }

    CThreadUiState& thread = CThreadUiState::Current();
    auto window = manager.Create(windowClass, thread.ThreadId());
    window->ownerLoop = plat::CEventLoop::CurrentShared();
    window->proc = windowClass->proc;
    // WS_VISIBLE is held back and applied by ShowWindow at the end, after WM_CREATE, WM_SIZE and
    // WM_MOVE.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    // For a child the menu argument is its id; for a top-level window it is kept only if it is a
    // menu.
    if (style & WS_CHILD)
        window->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else if (IsMenu(menuOrId))
        window->menu = menuOrId;
    window->SetRect(InitialRect(style, x, y, width, height));
    if (window->HasMenuBar())
        DrawMenuBar(window->handle);
    const HWND handle = window->handle;
    // The target captures the handle rather than the record, and hands queued messages to
    // DeliverQueued by it.
    window->target = std::make_unique<plat::CMessageTarget>(
        [handle](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
            return plat::detail::DeliverQueued(handle, message, wParam, lParam);
        });
    // Linked before WM_NCCREATE so the procedure already sees its parent and siblings.
    LinkIntoTree(*window, parentWindow.get(), thread);

    const RECT rect = window->Rect();
    // cy, cx, y, x come from the computed rectangle, so CW_USEDEFAULT is already resolved; style
    // is the caller's, WS_VISIBLE included.
    CREATESTRUCTW create{param, instance, menuOrId, parent, rect.bottom - rect.top, rect.right - rect.left,
                         rect.top, rect.left, static_cast<LONG>(style), windowName, className, exStyle};
    // A zero from WM_NCCREATE drops the window with only WM_NCDESTROY.
    if (!plat::detail::Deliver(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        AbandonCreation(window);
        return nullptr;
    }
    // A -1 from WM_CREATE destroys it fully, WM_DESTROY included.
    if (plat::detail::Deliver(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may destroy its own window during any message here, so each later step checks
    // again.
    if (window->destroying)
        return nullptr;
    SendInitialSizeAndPosition(window);
    NotifyParent(*window, static_cast<WORD>(WM_CREATE));
    if ((style & WS_VISIBLE) && !window->destroying)
        ShowWindow(handle, SW_SHOW);
    return window->destroying ? nullptr : handle;
}

BOOL DestroyWindow(HWND hwnd)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window || window->destroying)
        return FALSE;
    DestroyOwnedWindows(*window);
    // Taken before the tree is freed, to pick the next active window afterwards.
    const bool wasActive = CThreadUiState::Current().active == hwnd;
    CWindow* owner = window->owner;
    MarkDestroying(*window);
    // The parent hears of the destruction before any WM_DESTROY is sent.
    NotifyParent(*window, static_cast<WORD>(WM_DESTROY));
    plat::detail::ReleaseThreadState(*window);
    if (window->OwnVisible()) {
        // The area it covered is invalidated while the window still counts as visible, then it is
        // hidden.
        plat::detail::InvalidateCoveredArea(*window);
        window->style &= ~WS_VISIBLE;
    }
    SendDestroy(window);
    FreeTree(window);

    if (wasActive) {
        // Activation goes to the owner if it is visible, else to the first visible top-level
        // window, top of the z-order first.
        HWND next = nullptr;
        if (owner && owner->OwnVisible())
            next = owner->handle;
        for (CWindow* candidate : CThreadUiState::Current().topLevel)
            if (!next && candidate->OwnVisible())
                next = candidate->handle;
        if (next)
            SetActiveWindow(next);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    // The desktop handle counts as a window though the manager does not hold it.
    if (hwnd == GetDesktopWindow())
        return TRUE;
    return CWindowManager::Instance().Find(hwnd) ? TRUE : FALSE;
}

namespace plat::detail {

CWindowList& Siblings(CWindow& window)
{
    // A top-level window's siblings are the calling thread's list.
    if (window.IsChild() && window.parent)
        return window.parent->children;
    return CThreadUiState::Current().topLevel;
}

void Unlink(CWindow& window)
{
    UnmarkPaintPath(window);
    plat::EraseNearEnds(Siblings(window), [&](const CWindow* sibling) { return sibling == &window; });
    // Windows it owned are not destroyed here: they only lose their owner.
    for (CWindow* other : CThreadUiState::Current().topLevel)
        if (other->owner == &window)
            other->owner = nullptr;
}

} // namespace plat::detail

// The focus, activation of top-level windows and of the application, mouse
// capture, key state, cursor.
#include "platform/ui/Windowing.h"

#include "platform/ui/InputState.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

using plat::CInputState;
using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowList;
using plat::CWindowManager;

namespace {

// Resolves a handle to its live window, so stale handles kept in the thread state read as absent.
std::shared_ptr<CWindow> Live(HWND hwnd)
{
    return CWindowManager::Instance().Find(hwnd);
}

// The focus leaves its window without going anywhere else.
void DropFocus(CThreadUiState& thread, HWND next)
{
    // A handle that no longer resolves is cleared silently. After WM_KILLFOCUS the focus is
    // cleared only if the handler left it on the old window.
    auto old = Live(thread.focus);
    if (!old) {
        thread.focus = nullptr;
        return;
    }
    plat::detail::Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    if (thread.focus == old->handle)
        thread.focus = nullptr;
}

void RememberFocus(CThreadUiState& thread, CWindow& topLevel)
{
    auto focus = Live(thread.focus);
    if (focus && focus->IsDescendantOf(&topLevel))
        topLevel.lastFocus = focus->handle;
}

// The focus is remembered before the messages and dropped after them, and only if it still lies
// inside the window, since the handlers may move it.
void Deactivate(CThreadUiState& thread, CWindow& window, HWND next)
{
    RememberFocus(thread, window);
    plat::detail::Deliver(window, WM_NCACTIVATE, FALSE, 0);
    plat::detail::Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
    auto focus = Live(thread.focus);
    if (focus && focus->IsDescendantOf(&window))
        DropFocus(thread, nullptr);
}

void SendActivateApp(CThreadUiState& thread, bool active)
{
    // Works on a copy of the list and rechecks each window, since handlers may create or destroy
    // top-level windows.
    const CWindowList topLevel = thread.topLevel;
    for (CWindow* window : topLevel)
        if (auto alive = Live(window->handle))
            plat::detail::Deliver(alive, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

} // namespace

namespace plat::detail {

void SetApplicationActive(bool active)
{
    CThreadUiState& thread = CThreadUiState::Current();
    if (thread.appActive == active)
        return;
    thread.appActive = active;
    if (!active) {
        // Remembered so that reactivating the application returns to the same window;
        // WM_ACTIVATE's lParam is 0 because no window takes over.
        thread.activeBeforeDeactivation = thread.active;
        if (auto window = Live(thread.active)) {
            RememberFocus(thread, *window);
            plat::detail::Deliver(window, WM_NCACTIVATE, FALSE, 0);
            plat::detail::Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
        thread.active = nullptr;
        SendActivateApp(thread, false);
        DropFocus(thread, nullptr);
        return;
    }
    SendActivateApp(thread, true);
    // Reactivation prefers the remembered window while it is alive, else the first top-level
    // window in list order for which OwnVisible holds.
    HWND target = Live(thread.activeBeforeDeactivation) ? thread.activeBeforeDeactivation : nullptr;
    for (CWindow* window : thread.topLevel)
        if (!target && window->OwnVisible())
            target = window->handle;
    if (target)
        SetActiveWindow(target);
}

// Frees the thread's capture and focus from the window and its descendants, and its activation:
// capture is cleared without WM_CAPTURECHANGED, focus goes with WM_KILLFOCUS, and an active window
// is deactivated with none activated in its place.
void ReleaseThreadState(CWindow& window)
{
    CThreadUiState& thread = CThreadUiState::Current();
    auto capture = Live(thread.capture);
    if (capture && capture->IsDescendantOf(&window))
        thread.capture = nullptr;
    auto focus = Live(thread.focus);
    if (focus && focus->IsDescendantOf(&window))
        DropFocus(thread, nullptr);
    if (thread.active == window.handle) {
        plat::detail::Deliver(window, WM_NCACTIVATE, FALSE, 0);
        plat::detail::Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        thread.active = nullptr;
    }
}

} // namespace plat::detail

HWND SetFocus(HWND hwnd)
{
    CThreadUiState& thread = CThreadUiState::Current();
    const HWND previous = thread.focus;
    // A null handle drops the focus and answers what held it.
    if (!hwnd) {
        DropFocus(thread, nullptr);
        return previous;
    }
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window || window->destroying || !window->EffectivelyEnabled())
        return nullptr;
    if (hwnd == thread.focus)
        return previous;
    CWindow* root = window->Root();
    if (thread.active != root->handle) {
        SetActiveWindow(root->handle);
        // Activation handlers may already have focused this window or destroyed it; either way
        // nothing more is done.
        if (thread.focus == hwnd || window->destroyed)
            return previous;
    }
    const HWND old = thread.focus;
    if (auto oldWindow = Live(old)) {
        plat::detail::Deliver(oldWindow, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        if (thread.focus != old)
            return previous; // the window losing the focus moved it elsewhere
    }
    // Rechecked after WM_KILLFOCUS: if that handler destroyed or disabled the target, the focus
    // ends nowhere.
    if (window->destroyed || !window->EffectivelyEnabled()) {
        thread.focus = nullptr;
        return previous;
    }
    thread.focus = hwnd;
    // wParam names the old focus only while it is still alive.
    plat::detail::Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(Live(old) ? old : nullptr), 0);
    return previous;
}

HWND GetFocus()
{
    CThreadUiState& thread = CThreadUiState::Current();
    return Live(thread.focus) ? thread.focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    CThreadUiState& thread = CThreadUiState::Current();
    const HWND previous = Live(thread.active) ? thread.active : nullptr;
    std::shared_ptr<CWindow> target;
    if (hwnd) {
        auto window = CWindowManager::Instance().FindOwned(hwnd);
        if (!window)
            return nullptr;
        // Activation always goes to the root of the given window.
        target = Live(window->Root()->handle);
    }
    const HWND next = target ? target->handle : nullptr;
    // No change means no messages are sent.
    if (next == previous)
        return previous;
    if (auto old = Live(previous))
        Deactivate(thread, *old, next);
    // The new window is recorded before WM_NCACTIVATE and WM_ACTIVATE reach it, so their handlers
    // already see it as active; a null target also drops the focus.
    thread.active = next;
    if (!target) {
        DropFocus(thread, nullptr);
        return previous;
    }
    plat::detail::Deliver(target, WM_NCACTIVATE, TRUE, 0);
    plat::detail::Deliver(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    return previous;
}

HWND GetActiveWindow()
{
    CThreadUiState& thread = CThreadUiState::Current();
    return Live(thread.active) ? thread.active : nullptr;
}

HWND GetForegroundWindow()
{
    CThreadUiState& thread = CThreadUiState::Current();
    // No foreground window while the application is inactive.
    return thread.appActive ? GetActiveWindow() : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!CWindowManager::Instance().FindOwned(hwnd))
        return FALSE;
    // Activating the application may first activate the remembered window; the given window's root
    // is activated after that.
    plat::detail::SetApplicationActive(true);
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND SetCapture(HWND hwnd)
{
    CThreadUiState& thread = CThreadUiState::Current();
    const HWND previous = Live(thread.capture) ? thread.capture : nullptr;
    // A handle not owned here leaves the capture as it is and returns the current one.
    if (!CWindowManager::Instance().FindOwned(hwnd))
        return previous;
    if (previous == hwnd)
        return previous;
    // Capture moves before WM_CAPTURECHANGED reaches the old window, whose lParam names the new
    // one.
    thread.capture = hwnd;
    if (auto old = Live(previous))
        plat::detail::Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    CThreadUiState& thread = CThreadUiState::Current();
    const HWND previous = thread.capture;
    thread.capture = nullptr;
    if (auto old = Live(previous))
        plat::detail::Deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    CThreadUiState& thread = CThreadUiState::Current();
    return Live(thread.capture) ? thread.capture : nullptr;
}

SHORT GetKeyState(int virtualKey)
{
    // Bit 15 means down, bit 0 toggled: a key held and toggled on gives 0x8001, negative as a
    // SHORT.
    const int down = CInputState::IsDown(virtualKey) ? 0x8000 : 0;
    const int toggled = CInputState::IsToggled(virtualKey) ? 1 : 0;
    return static_cast<SHORT>(down | toggled);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    return static_cast<SHORT>(CInputState::IsDown(virtualKey) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = CInputState::CursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    CInputState::SetCursorPos(POINT{x, y});
    return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    // Only numeric names other than 0 load; with an instance, the cursor comes from LoadImageW at
    // default size as a shared image.
    const auto number = plat::ResourceNumber(name);
    if (!number || *number == 0)
        return nullptr;
    // Standard cursors are named by number; the handle is that number.
    if (!instance)
        return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(*number));
    return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // Stores the handle for this thread only and returns the previous one.
    CThreadUiState& thread = CThreadUiState::Current();
    HCURSOR previous = thread.cursor;
    thread.cursor = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    return CThreadUiState::Current().cursor;
}

UINT GetDoubleClickTime()
{
    // Fixed at 500 milliseconds.
    return 500;
}

#pragma once
// clsSubClass: a watch on the activation of the whole application. Its
// owner (a parameter row, a tooltip) gives it a window handle; it listens
// to that window's top-level ancestor, whose messages it receives through
// the shared hook of module MHookMe, and raises AppGotFocus when the
// application is activated and AppLostFocus when it is deactivated or the
// top-level window is being closed.
//
//   m_appWatch = clsSubClass::Create();
//   m_appWatch->OnAppLostFocus([this] { HideDropDown(); });
//   m_appWatch->SethWnd(hWnd());
//   ...
//   m_appWatch->SethWnd(nullptr);   // before letting it go
//
// While it listens, its window's subscriber list holds a reference to it,
// so that it stays alive: the owner ends the watch with a handle of 0
// before it lets the object go, and its handlers must not outlive it.
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <memory>

class clsSubClass : public std::enable_shared_from_this<clsSubClass> {
public:
    using Event = std::function<void()>;

    static std::shared_ptr<clsSubClass> Create();
    ~clsSubClass();
    clsSubClass(const clsSubClass&) = delete;
    clsSubClass& operator=(const clsSubClass&) = delete;

    // The top-level window it listens to; 0 for none.
    HWND hWnd() const { return m_hWnd; }
    // Stops listening to the window it listens to, then, for a window other
    // than 0, listens to that window's top-level ancestor (the last window
    // GetParent answers before it answers 0).
    void SethWnd(HWND window);

    // Every message of the top-level window, before the window's own procedure.
    void WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void OnAppGotFocus(Event handler) { m_appGotFocus = std::move(handler); }
    void OnAppLostFocus(Event handler) { m_appLostFocus = std::move(handler); }

private:
    clsSubClass() = default;
    static void Raise(const Event& event);

    HWND m_hWnd = nullptr;
    Event m_appGotFocus;
    Event m_appLostFocus;
};

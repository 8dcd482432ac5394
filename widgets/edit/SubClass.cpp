/*
 * Watches the top-level window of an owner's window and reports application activation. Create
 * makes the object under a shared_ptr so that SethWnd can subscribe a shared reference to it with
 * MHookMe. The hook passes messages to WindowProc, which turns WM_ACTIVATEAPP and WM_CLOSE into
 * the two handlers. SethWnd and the destructor unsubscribe the earlier window.
 */
#include "widgets/edit/SubClass.h"

#include "platform/ui/Windowing.h"
#include "widgets/edit/HookMe.h"

namespace {

HWND TopLevelAncestor(HWND window)
{
    // Climbs GetParent until it answers 0; a window without a parent is its own answer.
    for (HWND parent = GetParent(window); parent; parent = GetParent(window))
        window = parent;
    return window;
}

} // namespace

std::shared_ptr<clsSubClass> clsSubClass::Create()
{
    return std::shared_ptr<clsSubClass>(new clsSubClass);
}

clsSubClass::~clsSubClass()
{
    if (m_hWnd)
        MHookMe_Unsubscribe(m_hWnd, this);
}

void clsSubClass::SethWnd(HWND window)
{
    // Unsubscribes the old window first, so the object is never subscribed twice.
    if (m_hWnd)
        MHookMe_Unsubscribe(m_hWnd, this);
    m_hWnd = window;
    if (window) {
        m_hWnd = TopLevelAncestor(window);
        MHookMe_Subscribe(m_hWnd, shared_from_this());
    }
}

void clsSubClass::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_ACTIVATEAPP)
        Raise(wParam ? m_appGotFocus : m_appLostFocus);
    else if (message == WM_CLOSE)
        Raise(m_appLostFocus);
}

void clsSubClass::Raise(const Event& event)
{
    // The handler may replace itself.
    if (const Event handler = event)
        handler();
}

#include "widgets/edit/WndSubClass.h"

#include "platform/ui/Windowing.h"
#include "widgets/edit/HookMe.h"
#include "widgets/edit/SubClass.h"

#include <algorithm>

clsWndSubClass::~clsWndSubClass()
{
    if (m_window)
        MHookMe_RemoveHook(m_window);
}

void clsWndSubClass::AddSubscriber(std::shared_ptr<clsSubClass> subscriber, HWND window)
{
    if (m_subscribers.empty()) {
        MHookMe_InstallHook(window, *this);
        m_window = window;
    }
    m_subscribers.push_back(std::move(subscriber));
}

void clsWndSubClass::RemoveSubscriber(const clsSubClass* subscriber)
{
    // The entries go only once the list is whole again: the last reference
    // to a subscriber may be one of them.
    std::vector<std::shared_ptr<clsSubClass>> leaving;
    for (auto entry = m_subscribers.end(); entry != m_subscribers.begin();) {
        --entry;
        if (entry->get() == subscriber) {
            leaving.push_back(std::move(*entry));
            entry = m_subscribers.erase(entry);
        }
    }
    if (m_subscribers.empty() && m_window) {
        MHookMe_RemoveHook(m_window);
        m_window = nullptr;
    }
}

bool clsWndSubClass::IsSubscribed(const clsSubClass* subscriber) const
{
    return std::any_of(m_subscribers.begin(), m_subscribers.end(),
                       [subscriber](const auto& entry) { return entry.get() == subscriber; });
}

LRESULT clsWndSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read first: a subscriber that leaves may unhook the window, which takes the property away.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kHookOldWindowProc));
    if (!PassToSubscribers(window, message, wParam, lParam))
        MHookMe_RemoveHook(window);
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

bool clsWndSubClass::PassToSubscribers(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::vector<std::shared_ptr<clsSubClass>> round = m_subscribers;
    try {
        for (const auto& subscriber : round)
            if (IsSubscribed(subscriber.get()))
                subscriber->WindowProc(window, message, wParam, lParam);
    } catch (...) {
        // No failure may cross the window procedure: the window goes on on its own.
        return false;
    }
    return true;
}

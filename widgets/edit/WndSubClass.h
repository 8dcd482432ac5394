#pragma once
// clsWndSubClass: the subscribers of one hooked top-level window, in the
// order they subscribed (one subscriber may stand in the list more than
// once). The first subscriber hooks the window (MHookMe_InstallHook), the
// last one to leave unhooks it. Every message of the window goes to each
// subscriber and then to the window's own procedure, whose answer is the
// message's result: subscribers see the messages first and change nothing.
#include "platform/ui/WindowTypes.h"

#include <memory>
#include <vector>

class clsSubClass;

class clsWndSubClass : public std::enable_shared_from_this<clsWndSubClass> {
public:
    clsWndSubClass() = default;
    // Still remembering a window, it unhooks it.
    ~clsWndSubClass();
    clsWndSubClass(const clsWndSubClass&) = delete;
    clsWndSubClass& operator=(const clsWndSubClass&) = delete;

    // The first subscriber hooks `window` and the list remembers it.
    void AddSubscriber(std::shared_ptr<clsSubClass> subscriber, HWND window);
    // Removes every entry of the subscriber; the list left empty unhooks its window and forgets it.
    void RemoveSubscriber(const clsSubClass* subscriber);
    // Subscriber entries.
    long Count() const { return static_cast<long>(m_subscribers.size()); }
    // The hooked window; 0 while none.
    HWND hWnd() const { return m_window; }

    // The message to every subscriber still in the list when its turn comes,
    // then the window's own procedure (its "OldWindowProc"), whose answer it
    // returns. A subscriber that fails ends the round and unhooks the
    // window; the window's own procedure still handles the message.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool IsSubscribed(const clsSubClass* subscriber) const;
    // False when a subscriber failed.
    bool PassToSubscribers(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<std::shared_ptr<clsSubClass>> m_subscribers;
    HWND m_window = nullptr;
};

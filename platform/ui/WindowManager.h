#pragma once
// The process's table of windows by handle and of window classes by name.
// Handles are numbers that are never used twice, so a stale handle stays
// invalid.
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class CWindowManager {
public:
    static CWindowManager& Instance();

    // Null for an unknown or destroyed window.
    std::shared_ptr<CWindow> Find(HWND hwnd) const;
    // A live window of the calling thread, else null with the last error set.
    std::shared_ptr<CWindow> FindOwned(HWND hwnd) const;
    std::shared_ptr<CWindow> Create(std::shared_ptr<CWindowClass> windowClass, std::uint32_t threadId);
    void Remove(HWND hwnd);
    // Takes the window's message target away, with its queued messages and
    // timers, safely against posts from other threads. Owning thread only.
    void DropTarget(CWindow& window);
    // Every live window, in no particular order.
    std::vector<std::shared_ptr<CWindow>> All() const;
    // Posts to a window of any thread.
    bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;

    // Registers a class; 0 (last error set) when the name is taken or missing.
    ATOM RegisterClass(const CWindowClass& windowClass);
    bool UnregisterClass(const std::u16string& name);
    // Finds a class by name, or by atom for a name given as MAKEINTATOM.
    std::shared_ptr<CWindowClass> FindClass(LPCWSTR nameOrAtom) const;

private:
    CWindowManager() = default;
    static std::u16string FoldName(const std::u16string& name);

    mutable std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CWindow>> m_windows;
    std::uintptr_t m_nextHandle = 0x10010;
    std::map<std::u16string, std::shared_ptr<CWindowClass>> m_classes;
    ATOM m_nextAtom = 0xC000;
};

} // namespace plat

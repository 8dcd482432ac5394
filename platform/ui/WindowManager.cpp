/*
 * Implements the process-wide tables of windows and classes. One lazily created manager maps
 * handle numbers to shared window objects and folded class names to shared class records, all
 * behind one mutex. Create hands out a fresh handle and counts the window against its class. Find
 * and FindOwned treat a destroyed window as gone even before Remove takes it out of the table.
 * Class names are keyed by an ASCII lowercase fold, so lookups ignore ASCII case, and a class
 * cannot be unregistered while its windowCount is above zero. Remove and DropTarget release their
 * last references only after unlocking.
 */
#include "platform/ui/WindowManager.h"

#include "platform/loop/EventLoop.h"
#include "platform/ui/Windowing.h"

namespace plat {

CWindowManager& CWindowManager::Instance()
{
    // The manager is allocated once and never deleted, so it stays usable from other static
    // destructors at exit. The function-local static makes the first call's initialization
    // thread-safe.
    static CWindowManager* manager = new CWindowManager();
    return *manager;
}

std::shared_ptr<CWindow> CWindowManager::Find(HWND hwnd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    // A window marked destroyed stays in the map until Remove, but every lookup here already
    // answers null for it.
    if (it == m_windows.end() || it->second->destroyed)
        return nullptr;
    return it->second;
}

std::shared_ptr<CWindow> CWindowManager::FindOwned(HWND hwnd) const
{
    auto window = Find(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window that exists but belongs to another thread's loop is rejected with its own error
    // code, so callers can tell it apart from an invalid handle.
    if (window->threadId != CEventLoop::Current().ThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return window;
}

std::shared_ptr<CWindow> CWindowManager::Create(std::shared_ptr<CWindowClass> windowClass, std::uint32_t threadId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uintptr_t value = m_nextHandle;
    // Handles advance by 4 and are never handed out again, so a stale handle fails Find instead of
    // reaching a newer window.
    m_nextHandle += 4;
    auto window = std::make_shared<CWindow>(reinterpret_cast<HWND>(value), std::move(windowClass), threadId);
    // Counted under the lock. UnregisterClass refuses while this count is above zero, and Remove
    // decrements it.
    ++window->windowClass->windowCount;
    m_windows.emplace(value, window);
    return window;
}

void CWindowManager::Remove(HWND hwnd)
{
    // Held outside the locked block so that, when this was the last reference, the window is
    // destroyed only after the mutex is released.
    std::shared_ptr<CWindow> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == m_windows.end())
            return;
        removed = it->second;
        --removed->windowClass->windowCount;
        m_windows.erase(it);
    }
}

void CWindowManager::DropTarget(CWindow& window)
{
    // Same pattern as Remove: the target, with its queued messages and timers, is destroyed after
    // unlocking.
    std::unique_ptr<CMessageTarget> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped = std::move(window.target);
    }
}

std::vector<std::shared_ptr<CWindow>> CWindowManager::All() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<CWindow>> all;
    for (const auto& entry : m_windows)
        if (!entry.second->destroyed)
            all.push_back(entry.second);
    return all;
}

bool CWindowManager::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    // The target is checked and used under the lock, so DropTarget on the owning thread cannot
    // free it in the middle of a post.
    if (it == m_windows.end() || it->second->destroyed || !it->second->target)
        return false;
    return it->second->target->Post(message, wParam, lParam);
}

std::u16string CWindowManager::FoldName(const std::u16string& name)
{
    std::u16string folded = name;
    // Only A to Z are folded. Names that differ only in the case of other letters are distinct
    // classes.
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return folded;
}

ATOM CWindowManager::RegisterClass(const CWindowClass& windowClass)
{
    if (windowClass.name.empty() || !windowClass.proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::u16string key = FoldName(windowClass.name);
    if (m_classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto registered = std::make_shared<CWindowClass>(windowClass);
    // Atoms count up from 0xC000, one per registration, and are not reused after UnregisterClass.
    registered->atom = m_nextAtom++;
    registered->windowCount = 0;
    m_classes.emplace(key, registered);
    return registered->atom;
}

bool CWindowManager::UnregisterClass(const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_classes.find(FoldName(name));
    if (it == m_classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (it->second->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    m_classes.erase(it);
    return true;
}

std::shared_ptr<CWindowClass> CWindowManager::FindClass(LPCWSTR nameOrAtom) const
{
    if (!nameOrAtom)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(nameOrAtom);
    // Values up to 0xFFFF are read as an atom rather than a string pointer, and the class is found
    // by a linear scan over all classes.
    if (value <= 0xFFFF) {
        for (const auto& entry : m_classes)
            if (entry.second->atom == value)
                return entry.second;
        return nullptr;
    }
    auto it = m_classes.find(FoldName(nameOrAtom));
    return it == m_classes.end() ? nullptr : it->second;
}

} // namespace plat

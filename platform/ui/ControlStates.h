#pragma once
// The per-window state of a built-in control, kept beside the window so that
// its user data and properties stay free for the control's users.
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/Windowing.h"

#include <map>
#include <mutex>

namespace plat {

template <typename State>
class CControlStates {
public:
    // The state of a window, made on first use.
    State& Of(HWND hwnd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states[hwnd];
    }
    void Forget(HWND hwnd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.erase(hwnd);
    }

    // What every built-in control answers alike, for a state with a `font`
    // member: WM_SETFONT, WM_GETFONT, WM_ENABLE (a repaint) and WM_NCDESTROY
    // (the state goes); false for other messages.
    bool HandleCommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        if (message == WM_NCDESTROY) {
            Forget(hwnd);
            result = 0;
            return true;
        }
        if (message == WM_ENABLE) {
            InvalidateRect(hwnd, nullptr, TRUE);
            result = 0;
            return true;
        }
        return HandleFontMessage(hwnd, message, wParam, lParam, result);
    }

private:
    // WM_SETFONT and WM_GETFONT for a state with a `font` member; false for other messages.
    bool HandleFontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        if (message == WM_SETFONT) {
            Of(hwnd).font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(static_cast<DWORD_PTR>(lParam)))
                InvalidateRect(hwnd, nullptr, TRUE);
            result = 0;
            return true;
        }
        if (message == WM_GETFONT) {
            result = reinterpret_cast<LRESULT>(Of(hwnd).font);
            return true;
        }
        return false;
    }
    std::mutex m_mutex;
    std::map<HWND, State> m_states;
};

} // namespace plat

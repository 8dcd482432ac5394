#pragma once
// The simulated keyboard and mouse: which keys and buttons are down, the
// toggle keys, and the cursor position on the screen. GetKeyState,
// GetCursorPos and the key flags of mouse messages read it; tests and the
// input simulator set it.
#include "platform/ui/WindowTypes.h"

#include <array>
#include <mutex>

namespace plat {

class CInputState {
public:
    static bool IsDown(int virtualKey);
    static bool IsToggled(int virtualKey);
    static void SetDown(int virtualKey, bool down);
    static void SetToggled(int virtualKey, bool toggled);
    // Releases every key and button.
    static void Reset();

    static POINT CursorPos();
    static void SetCursorPos(POINT screen);

    // MK_ flags for a mouse message: buttons held, Shift and Ctrl.
    static WPARAM MouseKeyFlags();
    // The Shift argument of control key events: 1 Shift, 2 Ctrl, 4 Alt.
    static int ShiftMask();

private:
    static CInputState& Instance();

    std::mutex m_mutex;
    std::array<bool, 256> m_down{};
    std::array<bool, 256> m_toggled{};
    POINT m_cursor{};
};

} // namespace plat

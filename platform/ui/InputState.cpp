/*
 * Keeps the simulated keyboard and mouse state in one process-wide instance, and each accessor
 * locks its mutex. Key codes outside 0 to 255 read as up and untoggled, and setting them does
 * nothing. MouseKeyFlags and ShiftMask combine several IsDown calls, each of which locks on its
 * own.
 */
#include "platform/ui/InputState.h"

#include "platform/ui/WindowMessages.h"

namespace plat {

namespace {
bool ValidKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < 256;
}
} // namespace

CInputState& CInputState::Instance()
{
    static CInputState state;
    return state;
}

bool CInputState::IsDown(int virtualKey)
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    // The range check comes first, so the short-circuit keeps out-of-range keys away from the
    // array.
    return ValidKey(virtualKey) && self.m_down[static_cast<std::size_t>(virtualKey)];
}

bool CInputState::IsToggled(int virtualKey)
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    return ValidKey(virtualKey) && self.m_toggled[static_cast<std::size_t>(virtualKey)];
}

void CInputState::SetDown(int virtualKey, bool down)
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (ValidKey(virtualKey))
        self.m_down[static_cast<std::size_t>(virtualKey)] = down;
}

void CInputState::SetToggled(int virtualKey, bool toggled)
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (ValidKey(virtualKey))
        self.m_toggled[static_cast<std::size_t>(virtualKey)] = toggled;
}

void CInputState::Reset()
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    // Only the pressed state is cleared; toggle states such as Caps Lock and the cursor position
    // are kept.
    self.m_down.fill(false);
}

POINT CInputState::CursorPos()
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    return self.m_cursor;
}

void CInputState::SetCursorPos(POINT screen)
{
    CInputState& self = Instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    self.m_cursor = screen;
}

WPARAM CInputState::MouseKeyFlags()
{
    // Example: left button and Shift down gives MK_LBUTTON | MK_SHIFT.
    WPARAM flags = 0;
    if (IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

int CInputState::ShiftMask()
{
    // Example: Shift and Alt down gives 1 | 4 = 5.
    return (IsDown(VK_SHIFT) ? 1 : 0) | (IsDown(VK_CONTROL) ? 2 : 0) | (IsDown(VK_MENU) ? 4 : 0);
}

} // namespace plat

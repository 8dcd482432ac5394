/*
 * Simulates a user by delivering mouse and key messages synchronously, after updating CInputState
 * for each one. Mouse actions set the button state first. SendMouse then picks the capture window
 * or the hit-tested window, asks WM_MOUSEACTIVATE when a press lands in an inactive top-level
 * window, sends WM_SETCURSOR, and delivers the client or nonclient form of the message. Key
 * actions update the down and toggle state and Route their messages to the focus window or else
 * the active window, through IsDialogMessageW when a dialog is set. PressKey and TypeText add
 * WM_CHAR messages derived for a US layout.
 */
#include "platform/ui/InputSimulator.h"

#include "platform/ui/InputState.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

namespace plat {

namespace {

UINT DownMessage(int button)
{
    // Any button other than right or middle is treated as the left one.
    return button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

UINT UpMessage(int button)
{
    return button == VK_RBUTTON ? WM_RBUTTONUP : button == VK_MBUTTON ? WM_MBUTTONUP : WM_LBUTTONUP;
}

bool IsButtonDown(UINT message)
{
    // A double-click counts as a press, so it also goes through activation.
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK;
}

// The character a key makes with the current Shift, Ctrl and Caps Lock; 0 for none.
char16_t CharacterOf(int key)
{
    const bool shift = CInputState::IsDown(VK_SHIFT);
    if (key >= 'A' && key <= 'Z') {
        // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (CInputState::IsDown(VK_CONTROL))
            return static_cast<char16_t>(key - 'A' + 1);
        // Shift and Caps Lock cancel each other, so Shift with Caps Lock on gives lowercase.
        const bool upper = shift != CInputState::IsToggled(VK_CAPITAL);
        return static_cast<char16_t>(upper ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9')
        return shift ? u")!@#$%^&*("[key - '0'] : static_cast<char16_t>(key);
    switch (key) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_ESCAPE:
        return 27;
    case VK_TAB:
        return u'\t';
    case VK_BACK:
        return u'\b';
    // 0xBC, 0xBE and 0xBD are the comma, period and minus keys (VK_OEM_COMMA, VK_OEM_PERIOD,
    // VK_OEM_MINUS).
    case 0xBC:
        return shift ? u'<' : u',';
    case 0xBE:
        return shift ? u'>' : u'.';
    case 0xBD:
        return shift ? u'_' : u'-';
    default:
        return 0;
    }
}

struct CKeyStroke {
    int key = 0;
    bool shift = false;
};

// The key (and Shift) that types a character on a US keyboard; key 0 when none does.
CKeyStroke KeyFor(char16_t ch)
{
    if (ch >= u'a' && ch <= u'z')
        return {ch - u'a' + 'A', false};
    if (ch >= u'A' && ch <= u'Z')
        return {static_cast<int>(ch), true};
    if (ch >= u'0' && ch <= u'9')
        return {static_cast<int>(ch), false};
    const std::u16string_view shifted = u")!@#$%^&*(";
    // A shifted digit symbol finds its key by position: '@' sits at 2, so it gives key '2' with
    // Shift.
    if (auto at = shifted.find(ch); at != std::u16string_view::npos)
        return {static_cast<int>('0' + at), true};
    switch (ch) {
    case u' ':
        return {VK_SPACE, false};
    case u',':
        return {0xBC, false};
    case u'.':
        return {0xBE, false};
    case u'-':
        return {0xBD, false};
    default:
        // Any other character has no key, and TypeText then sends WM_CHAR alone.
        return {0, false};
    }
}

LPARAM KeyFlags(bool up, bool wasDown)
{
    // The low word is a repeat count of 1. Bit 29 marks Alt, bit 30 a key already down, and bit 31
    // a release. A release sets both 30 and 31, while a repeated down sets only 30.
    LPARAM flags = 1;
    if (CInputState::IsDown(VK_MENU))
        flags |= LPARAM{1} << 29;
    if (wasDown || up)
        flags |= LPARAM{1} << 30;
    if (up)
        flags |= LPARAM{1} << 31;
    return flags;
}

} // namespace

POINT CInputSimulator::OnScreen(HWND hwnd, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(hwnd, &point);
    return point;
}

void CInputSimulator::SendMouse(UINT clientMessage, POINT screen, WPARAM extra)
{
    CInputState::SetCursorPos(screen);
    LRESULT hit = HTCLIENT;
    // Capture overrides hit testing, and with capture the hit code stays HTCLIENT, so delivery is
    // in client form.
    HWND target = GetCapture();
    if (!target)
        target = detail::HitTest(screen, &hit);
    auto window = CWindowManager::Instance().Find(target);
    // Input to an unknown or disabled window is dropped, though the cursor position has already
    // moved.
    if (!window || !window->EffectivelyEnabled())
        return;
    if (IsButtonDown(clientMessage)) {
        CWindow* root = window->Root();
        // Activation is asked only when the target's top-level root is not the active window.
        if (CThreadUiState::Current().active != root->handle) {
            const LRESULT answer = detail::Deliver(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                                                   MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
                SetActiveWindow(root->handle);
            // The "and eat" answers drop the press itself, whether or not the window was
            // activated.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    // WM_SETCURSOR is skipped while any window has capture.
    if (!GetCapture())
        detail::Deliver(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                        MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
    // A handler of the earlier messages may destroy the window, so delivery stops if it did.
    if (window->destroyed)
        return;
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        // Wheel messages carry screen coordinates, and the others carry the target's client
        // coordinates.
        const LPARAM where = clientMessage == WM_MOUSEWHEEL ? MAKEPOINTLPARAM(screen.x, screen.y)
                                                            : MAKEPOINTLPARAM(client.x, client.y);
        detail::Deliver(window, clientMessage, CInputState::MouseKeyFlags() | extra, where);
    } else if (clientMessage != WM_MOUSEWHEEL) {
        // The nonclient message is found by offset, e.g. WM_LBUTTONDOWN - WM_MOUSEMOVE +
        // WM_NCMOUSEMOVE is WM_NCLBUTTONDOWN. The wheel has no such form, so it is dropped outside
        // the client area.
        detail::Deliver(window, clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                        MAKEPOINTLPARAM(screen.x, screen.y));
    }
}

void CInputSimulator::MoveMouse(POINT screen)
{
    SendMouse(WM_MOUSEMOVE, screen);
}

void CInputSimulator::ButtonDown(POINT screen, int button)
{
    CInputState::SetDown(button, true);
    SendMouse(DownMessage(button), screen);
}

void CInputSimulator::ButtonUp(POINT screen, int button)
{
    CInputState::SetDown(button, false);
    SendMouse(UpMessage(button), screen);
}

void CInputSimulator::Click(POINT screen, int button)
{
    ButtonDown(screen, button);
    ButtonUp(screen, button);
}

void CInputSimulator::DoubleClick(POINT screen)
{
    Click(screen);
    auto window = CWindowManager::Instance().Find(WindowFromPoint(screen));
    // The second press becomes a double-click only if the class of the window under the point has
    // CS_DBLCLKS.
    const bool wantsDoubleClicks = window && (window->windowClass->style & CS_DBLCLKS);
    // The button state is set directly instead of through ButtonDown, so the message can be the
    // double-click one.
    CInputState::SetDown(VK_LBUTTON, true);
    SendMouse(wantsDoubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, screen);
    ButtonUp(screen);
}

void CInputSimulator::Wheel(POINT screen, int delta)
{
    // The delta goes into the high word as a signed 16-bit value; SendMouse adds the key flags.
    SendMouse(WM_MOUSEWHEEL, screen, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))));
}

HWND CInputSimulator::KeyTarget()
{
    if (HWND focus = GetFocus())
        return focus;
    return GetActiveWindow();
}

void CInputSimulator::Route(MSG msg)
{
    if (!msg.hwnd)
        return;
    // Each routed message carries the simulated cursor position.
    msg.pt = CInputState::CursorPos();
    if (m_dialog && IsDialogMessageW(m_dialog, &msg))
        return;
    DispatchMessageW(&msg);
}

void CInputSimulator::KeyDown(int virtualKey)
{
    const bool wasDown = CInputState::IsDown(virtualKey);
    CInputState::SetDown(virtualKey, true);
    // Caps Lock toggles only on a fresh press, not on a repeated down.
    if (virtualKey == VK_CAPITAL && !wasDown)
        CInputState::SetToggled(VK_CAPITAL, !CInputState::IsToggled(VK_CAPITAL));
    // Holding Alt, or pressing F10, makes the system form of the message.
    const bool system = CInputState::IsDown(VK_MENU) || virtualKey == VK_F10;
    Route(MSG{KeyTarget(), system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey),
              KeyFlags(false, wasDown), GetTickCount(), {}});
}

void CInputSimulator::KeyUp(int virtualKey)
{
    CInputState::SetDown(virtualKey, false);
    // Releasing Alt itself gives WM_SYSKEYUP, even though its down state has just been cleared.
    const bool system = CInputState::IsDown(VK_MENU) || virtualKey == VK_MENU || virtualKey == VK_F10;
    Route(MSG{KeyTarget(), system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), KeyFlags(true, true),
              GetTickCount(), {}});
}

void CInputSimulator::PressKey(int virtualKey)
{
    KeyDown(virtualKey);
    // The character is sent between the down and the up, and becomes WM_SYSCHAR while Alt is held.
    if (const char16_t ch = CharacterOf(virtualKey))
        Route(MSG{KeyTarget(), CInputState::IsDown(VK_MENU) ? WM_SYSCHAR : WM_CHAR, ch, KeyFlags(false, false),
                  GetTickCount(), {}});
    KeyUp(virtualKey);
}

void CInputSimulator::TypeText(const std::u16string& text)
{
    for (char16_t ch : text) {
        const CKeyStroke stroke = KeyFor(ch);
        // Shift is pressed, and later released, only when it is not already held.
        const bool pressShift = stroke.shift && !CInputState::IsDown(VK_SHIFT);
        if (pressShift)
            KeyDown(VK_SHIFT);
        if (stroke.key) {
            KeyDown(stroke.key);
            // WM_CHAR carries the text's own character rather than CharacterOf's reading of the
            // key, so Caps Lock does not change it.
            Route(MSG{KeyTarget(), WM_CHAR, ch, 1, GetTickCount(), {}});
            KeyUp(stroke.key);
        } else {
            Route(MSG{KeyTarget(), WM_CHAR, ch, 1, GetTickCount(), {}});
        }
        if (pressShift)
            KeyUp(VK_SHIFT);
    }
}

void CInputSimulator::ActivateApplication(bool active)
{
    detail::SetApplicationActive(active);
}

} // namespace plat

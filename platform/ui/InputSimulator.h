#pragma once
// The user in tests: mouse and keyboard input delivered the way the window
// system delivers it, synchronously. Mouse input goes to the capture window
// or to the window under the point (WM_NCHITTEST decides client or frame),
// activates an inactive top-level window on a button press (WM_MOUSEACTIVATE)
// and carries the MK_ key flags. Key input goes to the focus window (else to
// the active window); with a dialog set, key messages pass through
// IsDialogMessageW for it first. Characters follow their key-down as
// TranslateMessage would make them (US layout). Also the application's
// activation by the user switching to another program and back.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

class CInputSimulator {
public:
    // The window whose dialog keys (Tab, Enter, Escape) are handled; null for none.
    void SetDialog(HWND dialog) { m_dialog = dialog; }

    void MoveMouse(POINT screen);
    // `button` is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
    void ButtonDown(POINT screen, int button = 0x01);
    void ButtonUp(POINT screen, int button = 0x01);
    void Click(POINT screen, int button = 0x01);
    // Down, up, then the double-click message (for CS_DBLCLKS classes; else a second down) and up.
    void DoubleClick(POINT screen);
    void Wheel(POINT screen, int delta);

    // A point given in a window's client coordinates, on the screen.
    static POINT OnScreen(HWND hwnd, int x, int y);

    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    // Key down, its character (if it makes one), key up.
    void PressKey(int virtualKey);
    // Each character with its key (and Shift where the character needs it).
    void TypeText(const std::u16string& text);

    static void ActivateApplication(bool active);

private:
    void SendMouse(UINT clientMessage, POINT screen, WPARAM extra = 0);
    void Route(MSG msg);
    static HWND KeyTarget();

    HWND m_dialog = nullptr;
};

} // namespace plat

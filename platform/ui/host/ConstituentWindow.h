#pragma once
// The one window an intrinsic control wraps (its "EDIT", "COMBOBOX",
// "SCROLLBAR" or "BUTTON"), filling the control's client area in the
// default GUI font.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CConstituentWindow {
public:
    static HWND Create(HWND control, const char16_t* className, DWORD style, DWORD exStyle = 0);
    // Makes `child` fill the control's client area again (after a resize).
    static void Fill(HWND control, HWND child);
};

} // namespace plat

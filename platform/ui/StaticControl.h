#pragma once
// The built-in label, window class "STATIC": it draws its text (SS_LEFT,
// SS_CENTER, SS_RIGHT; "&" marks a mnemonic unless SS_NOPREFIX) in its font
// on the button-face colour, grey while disabled. Like the Windows label it
// is transparent to the mouse unless it has SS_NOTIFY.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CStaticControl {
public:
    static constexpr const char16_t* kClassName = u"STATIC";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

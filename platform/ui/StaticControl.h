#pragma once
// The built-in label, window class "STATIC": it draws its text (SS_LEFT,
// SS_CENTER, SS_RIGHT; "&" marks a mnemonic unless SS_NOPREFIX) in its font,
// grey while disabled, in the brush and colours its parent answers to
// WM_CTLCOLORSTATIC. With SS_BITMAP it shows the bitmap STM_SETIMAGE gave
// it (IMAGE_BITMAP; the control takes the bitmap's size; the caller keeps
// the bitmap). SS_SUNKEN gives it a sunken frame (WS_EX_STATICEDGE). Like
// the Windows label it is transparent to the mouse unless it has SS_NOTIFY.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CStaticControl {
public:
    static constexpr const char16_t* kClassName = u"STATIC";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

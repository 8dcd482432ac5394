#pragma once
// The built-in button, window class "BUTTON": push button, default push
// button, check box (BS_AUTOCHECKBOX checks itself), radio button
// (BS_AUTORADIOBUTTON checks itself and unchecks the other radio buttons
// of its WS_GROUP group) and group box (a frame with a title, transparent
// to the mouse). A press with the mouse captures it; the release inside, or
// Space released after it was pressed on the focused button, clicks:
// BN_CLICKED (code 0) to the parent. With BS_NOTIFY the parent also hears
// BN_SETFOCUS (6) and BN_KILLFOCUS (7). BM_GETCHECK, BM_SETCHECK,
// BM_GETSTATE, BM_SETSTATE, BM_SETSTYLE, BM_CLICK, WM_SETFONT and
// WM_GETFONT work as usual. It paints in the classic look, in the brush and
// colours its parent answers to WM_CTLCOLORBTN (push buttons) or
// WM_CTLCOLORSTATIC (the others); a default push button has a dark outer
// frame.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CButtonControl {
public:
    static constexpr const char16_t* kClassName = u"BUTTON";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

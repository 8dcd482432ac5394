#pragma once
// The window class "AtlAxWin": a window whose name is a ProgID creates that
// control when it is made and sites it over its client area (a window with
// an empty name holds no control; one whose control cannot be made is not
// made at all). A host made 0 × 0 takes the control's natural size. It
// serves the button-face and window-text colours, the dialog font (its
// parent's, else the default GUI font) and UserMode True as ambient
// properties, hands out the control's IUnknown (AtlAxGetControl) and
// closes and releases it when it is destroyed. The host has no extender
// and takes no events: its users advise the control itself.
#include "platform/com/Unknown.h"
#include "platform/ui/WindowTypes.h"

namespace plat {

class CAxHostWindow {
public:
    static constexpr const char16_t* kClassName = u"AtlAxWin";
    // Registers the class once per process.
    static void RegisterClass();
};

} // namespace plat

// Registers "AtlAxWin"; TRUE when it is registered.
BOOL AtlAxWinInit();
// The hosted control's IUnknown (one reference); E_FAIL for a window without one.
HRESULT AtlAxGetControl(HWND host, IUnknown** control);

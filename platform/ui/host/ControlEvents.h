#pragma once
// Raising an intrinsic control's event: the control stays alive while its
// handlers run, since a handler may unload the form that holds it.
#include "platform/ui/host/UserControl.h"


namespace plat {

class CControlEvents {
public:
    static void Raise(CUserControlCore& control, const char16_t* name, DISPID id);
    // The event with one parameter (ItemCheck's Item, Click's Index).
    static void Raise(CUserControlCore& control, const char16_t* name, DISPID id, const char16_t* parameterName,
                      LONG value);
};

} // namespace plat

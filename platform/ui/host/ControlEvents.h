#pragma once
// Raising an intrinsic control's event: the control stays alive while its
// handlers run, since a handler may unload the form that holds it.
#include "platform/ui/host/UserControl.h"

#include <optional>

namespace plat {

class CControlEvents {
public:
    // The event with no parameter, or with one (Index, Item) when `parameter` is given.
    static void Raise(CUserControlCore& control, const char16_t* name, DISPID id,
                      std::optional<LONG> parameter = std::nullopt);
};

} // namespace plat

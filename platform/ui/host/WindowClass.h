#pragma once
// The window classes of the hosting layer are registered on first use.
#include "platform/ui/WindowTypes.h"

namespace plat {

// Registers `name` with `procedure` (and the class `style`, CS_…) unless a class of that name exists.
void EnsureWindowClass(const char16_t* name, WNDPROC procedure, HBRUSH background = nullptr, UINT style = 0);

} // namespace plat

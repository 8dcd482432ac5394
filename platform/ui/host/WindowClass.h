#pragma once
// The window classes of the hosting layer are registered on first use.
#include "platform/ui/WindowTypes.h"

namespace plat {

// Registers `name` with `procedure` unless a class of that name exists.
void EnsureWindowClass(const char16_t* name, WNDPROC procedure, HBRUSH background = nullptr);

} // namespace plat

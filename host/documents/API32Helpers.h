#pragma once
// The panel libraries' calls on the shell, the GUID generator and the
// window system (API32Helpers); the host's own GUID texts are in
// API32Helper.h. None of them raises.
#include "platform/com/Guid.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Opens the file with the program the desktop has for it (the shell's
// "open"); true when a process was started for it.
bool API32Helpers_ShellOpen(std::u16string_view path);

// A new GUID as the panels write their invoke ids: the text of
// API32Helpers_GuidText; "" when no GUID could be made.
std::u16string API32Helpers_NewGuidText();
// The GUID's 16 bytes read as four little-endian 32-bit words, each in
// upper-case hexadecimal without leading zeros, joined by "-"
// ("12345678-0-FFFFFFFF-A"): no standard GUID text.
std::u16string API32Helpers_GuidText(const GUID& guid);

// Puts the window into the topmost band of the z-order, or takes it out,
// without moving or sizing it. The window system's answer when making it
// topmost, 0 when taking it out.
std::int32_t API32Helpers_SetTopmost(HWND window, bool topmost);

#pragma once
// MSubclass: several handlers (ISubclass) for single messages of windows of
// this process, over one window procedure. The bookkeeping lives in the
// window's properties, named after the window handle h and the message m
// in decimal: h holds the procedure the window had before, "C"h the number
// of registrations on the window, h#mC the number of handlers of message m
// and h#m#i its i-th handler (from 1). A window keeps the shared procedure
// until its last registration goes; messages without a handler reach the
// previous procedure unchanged, a message with handlers goes to them alone.
//
// Failures are raised as plat::EAutomationError with the object-error
// numbers below and the source kSubclassSource.
#include "panels/host/Subclass.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

inline constexpr char16_t kSubclassSource[] = u"Hostpanels.WindowProc";
inline constexpr std::uint32_t kSubclassCannotSubclass = 13081;
inline constexpr std::uint32_t kSubclassAlreadyHandled = 13082;
inline constexpr std::uint32_t kSubclassInvalidWindow = 13083;
inline constexpr std::uint32_t kSubclassExternalWindow = 13084;

// Registers `handler` for `message` of `window`. 13083 for no window, 13084
// for a window of another process, 13081 when its procedure cannot be
// replaced, 13082 when the handler already has that message.
void MSubclass_AttachMessage(ISubclass* handler, HWND window, UINT message);
// Removes that registration; the last one of the window gives it its
// previous procedure back. A handler not registered there changes nothing.
void MSubclass_DetachMessage(ISubclass* handler, HWND window, UINT message);
// The procedure that AttachMessage installs.
LRESULT MSubclass_SubclassWindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

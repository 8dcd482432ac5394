// A module built like a device library that answers with the event loop
// and the clock it sees.
#include "platform/base/Clock.h"
#include "platform/loop/EventLoop.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT const void* ModuleEventLoop()
{
    return &plat::CEventLoop::Current();
}

MODULE_EXPORT const void* ModuleClock()
{
    return &plat::CClock::Current();
}

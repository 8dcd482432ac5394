/*
 * Moves the virtual clock through each due timer of the calling thread's loop, running a pass at
 * each, then on to the target.
 */
#include "platform/loop/LoopVirtualClock.h"

#include "platform/loop/EventLoop.h"

namespace plat {

void CLoopVirtualClock::Advance(std::uint64_t ms)
{
    CEventLoop& loop = CEventLoop::Current();
    const std::uint64_t target = NowMs() + ms;
    for (auto next = loop.NextTimerDue(); next && *next <= target; next = loop.NextTimerDue()) {
        // Overdue timers never move time backwards.
        if (*next > NowMs())
            Set(*next);
        loop.RunPending();
    }
    Set(target);
    loop.RunPending();
}

void CLoopVirtualClock::SleepMs(std::uint32_t ms)
{
    Set(NowMs() + ms);
}

} // namespace plat

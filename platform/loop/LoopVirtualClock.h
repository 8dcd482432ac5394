#pragma once
// The virtual clock for tests of code that runs on a loop: advancing it
// moves time from one due timer of the calling thread's loop to the next and
// runs the loop at each of them, so the timers fire in the order of their due
// times and each tick sees the time it was due at. Sleeping only moves time;
// the loop sees the new time at its next pass.
#include "platform/base/Clock.h"

#include <cstdint>

namespace plat {

class CLoopVirtualClock : public CVirtualClock {
public:
    using CVirtualClock::CVirtualClock;

    // Call from the test body (the thread's main loop), not from a handler.
    void Advance(std::uint64_t ms) override;
    void SleepMs(std::uint32_t ms) override;
};

} // namespace plat

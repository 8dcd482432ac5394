/*
 * Wall time comes from whichever clock CClock::Current() returns, so a scoped virtual clock fixes
 * it; local time is that UTC reading shifted by the same clock's offset.
 */
#include "platform/base/WallClock.h"

#include "platform/base/Clock.h"

namespace plat {

std::int64_t CWallClock::NowMs()
{
    return CClock::Current().WallTimeMs();
}

SWallTime CWallClock::NowUtc()
{
    return BreakDown(NowMs());
}

SWallTime CWallClock::NowLocal()
{
    const IClock& clock = CClock::Current();
    const std::int64_t now = clock.WallTimeMs();
    return BreakDown(now + std::int64_t{clock.UtcOffsetSeconds(now)} * 1000);
}

SWallTime CWallClock::BreakDown(std::int64_t wallTimeMs)
{
    // Floor division keeps the millisecond in 0..999 before 1970: -1 ms gives second -1 and
    // millisecond 999.
    const std::int64_t seconds = FloorDiv(wallTimeMs, 1000);
    return {BreakDownUtc(seconds), static_cast<int>(wallTimeMs - seconds * 1000)};
}

} // namespace plat

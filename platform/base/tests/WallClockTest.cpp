/*
 * Tests CWallClock against the clock installed by CScopedClock: a virtual clock starts at
 * kDefaultWallTimeMs whatever its tick start, moves with Advance and Sleep, can be set to a date
 * and a UTC offset, and local time adds that offset. Without a scoped clock, NowMs follows the
 * system clock.
 */
#include "platform/base/WallClock.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

using plat::CScopedClock;
using plat::CVirtualClock;
using plat::CWallClock;

namespace {

// 2003-06-15 12:31:00.250 UTC.
constexpr std::int64_t kJune2003 = 1055680260250;

} // namespace

TEST(WallClock, VirtualClockStartsOnAFixedDateAndMovesWithTheTicks)
{
    CVirtualClock clock(5000);
    CScopedClock scope(clock);
    // The 5000 given to the constructor sets the ticks, not the wall time.
    EXPECT_EQ(CWallClock::NowMs(), CVirtualClock::kDefaultWallTimeMs) << "fixed start";
    clock.Advance(1500);
    EXPECT_EQ(CWallClock::NowMs(), CVirtualClock::kDefaultWallTimeMs + 1500) << "advanced";
    plat::CClock::Sleep(500);
    // 1500 + 500 ms past the default start reads second 2, so the default start lies within second
    // 0 of its minute.
    EXPECT_EQ(CWallClock::NowUtc().fields.second, 2) << "slept";
}

TEST(WallClock, SetWallTimeGivesTheCalendarFieldsAndKeepsMoving)
{
    CVirtualClock clock;
    CScopedClock scope(clock);
    clock.SetWallTime(kJune2003);
    plat::SWallTime now = CWallClock::NowUtc();
    EXPECT_EQ(now.fields.year, 2003);
    EXPECT_EQ(now.fields.month, 6);
    EXPECT_EQ(now.fields.day, 15);
    EXPECT_EQ(now.fields.hour, 12);
    EXPECT_EQ(now.fields.minute, 31);
    EXPECT_EQ(now.millisecond, 250);
    // One hour after 12:31 reads hour 13.
    clock.Advance(60 * 60 * 1000);
    EXPECT_EQ(CWallClock::NowUtc().fields.hour, 13) << "an hour later";
}

TEST(WallClock, LocalTimeAddsTheClocksOffset)
{
    CVirtualClock clock;
    CScopedClock scope(clock);
    clock.SetWallTime(kJune2003);
    EXPECT_EQ(CWallClock::NowLocal().fields.hour, 12) << "UTC unless set";
    clock.SetUtcOffset(2 * 3600);
    EXPECT_EQ(CWallClock::NowLocal().fields.hour, 14) << "two hours ahead";
    // Thirteen hours before 12:31 on the 15th crosses midnight to 23:31 on the 14th.
    clock.SetUtcOffset(-13 * 3600);
    const plat::SWallTime local = CWallClock::NowLocal();
    EXPECT_EQ(local.fields.day, 14) << "the day before";
    EXPECT_EQ(local.fields.hour, 23);
}

TEST(WallClock, MillisecondsBeforeTheEpochBreakDownToTheSecondBefore)
{
    // -1 ms floors to second -1, 1969-12-31 23:59:59, with 999 ms left.
    const plat::SWallTime moment = CWallClock::BreakDown(-1);
    EXPECT_EQ(moment.fields.year, 1969);
    EXPECT_EQ(moment.fields.second, 59);
    EXPECT_EQ(moment.millisecond, 999);
}

TEST(WallClock, SystemClockReadsTheRealDate)
{
    using namespace std::chrono;
    // No virtual clock is in scope, so NowMs must fall between these two system readings.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t now = CWallClock::NowMs();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

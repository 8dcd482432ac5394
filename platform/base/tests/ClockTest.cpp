/*
 * Tests the replaceable process clock: a CVirtualClock installed by CScopedClock moves only on
 * Sleep or Advance, its tick count wraps at 32 bits, and nested scopes restore the clock current
 * before them.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

using plat::CClock;
using plat::CScopedClock;
using plat::CVirtualClock;

TEST(Clock, VirtualClockMovesOnlyWhenMovedOrSlept)
{
    CVirtualClock clock(1000);
    CScopedClock scope(clock);
    EXPECT_EQ(CClock::NowMs(), 1000u);
    CClock::Sleep(10);
    EXPECT_EQ(CClock::NowMs(), 1010u);
    clock.Advance(90);
    EXPECT_EQ(CClock::TickCount(), 1100u);
}

TEST(Clock, TickCountWrapsAt32Bits)
{
    // From 2^32-1, two milliseconds later the 32-bit tick count reads 1.
    CVirtualClock clock(0xFFFFFFFFull);
    CScopedClock scope(clock);
    EXPECT_EQ(CClock::TickCount(), 0xFFFFFFFFu);
    clock.Advance(2);
    EXPECT_EQ(CClock::TickCount(), 1u);
}

TEST(Clock, ScopesRestoreThePreviousClock)
{
    CVirtualClock outer(5);
    CVirtualClock inner(7);
    {
        CScopedClock a(outer);
        {
            CScopedClock b(inner);
            EXPECT_EQ(CClock::NowMs(), 7u);
        }
        EXPECT_EQ(CClock::NowMs(), 5u);
    }
    // Once the outer scope ends too, Current() is no longer the outer virtual clock.
    EXPECT_NE(&CClock::Current(), &outer);
}

/*
 * Checks the timers of the current thread's loop under a virtual clock. Advancing that clock fires
 * the timers that fall due, while Sleep only moves time until the loop is run. The TimerTest
 * fixture gives each test the clock, the loop and Record. Record builds work that logs a name with
 * the time it ran. Tests kill their timers because the loop is shared by the thread.
 */
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using plat::CEventLoop;

namespace {

class TimerTest : public ::testing::Test {
protected:
    CTestClock<plat::CLoopVirtualClock> m_clock;
    CEventLoop& m_loop = CEventLoop::Current();
    std::vector<std::pair<std::string, std::uint64_t>> m_ticks;

    CEventLoop::Work Record(const std::string& name)
    {
        // The name is captured by value, so the work stays valid after the argument is gone.
        return [this, name] { m_ticks.emplace_back(name, plat::CClock::NowMs()); };
    }
};

} // namespace

TEST_F(TimerTest, AdvancingFiresDueTimersInTimeOrder)
{
    const auto a = m_loop.SetTimer(70, Record("a"));
    const auto b = m_loop.SetTimer(100, Record("b"));
    m_clock.Advance(300);
    const std::vector<std::pair<std::string, std::uint64_t>> expected{
        {"a", 70}, {"b", 100}, {"a", 140}, {"b", 200}, {"a", 210}, {"a", 280}, {"b", 300}};
    EXPECT_EQ(m_ticks, expected);
    m_loop.KillTimer(a);
    m_loop.KillTimer(b);
    m_clock.Advance(1000);
    EXPECT_EQ(m_ticks.size(), expected.size());
}

TEST_F(TimerTest, TheCountHoldsTheTimersSetAndNotKilled)
{
    // The thread loop may already hold timers, so counts are taken relative to before.
    const std::size_t before = m_loop.TimerCount();
    const auto a = m_loop.SetTimer(70, Record("a"));
    const auto b = m_loop.SetTimer(100, Record("b"));
    EXPECT_EQ(m_loop.TimerCount(), before + 2) << "two set";
    m_loop.KillTimer(a);
    m_clock.Advance(300);
    EXPECT_EQ(m_loop.TimerCount(), before + 1) << "one killed; ticking keeps the other";
    m_loop.KillTimer(b);
    EXPECT_EQ(m_loop.TimerCount(), before) << "none left";
}

TEST_F(TimerTest, EqualDueTimesFireInTheOrderTheTimersWereSet)
{
    const auto first = m_loop.SetTimer(50, Record("first"));
    const auto second = m_loop.SetTimer(50, Record("second"));
    m_clock.Advance(50);
    EXPECT_EQ(m_ticks, (decltype(m_ticks){{"first", 50}, {"second", 50}}));
    m_loop.KillTimer(first);
    m_loop.KillTimer(second);
}

TEST_F(TimerTest, ATickMayStopItsOwnOrAnotherTimer)
{
    CEventLoop::TimerId self = 0;
    CEventLoop::TimerId other = m_loop.SetTimer(40, Record("other"));
    self = m_loop.SetTimer(40, [&] {
        Record("self")();
        m_loop.KillTimer(self);
        m_loop.KillTimer(other);
    });
    m_clock.Advance(40);
    m_clock.Advance(200);
    // Both timers are due at 40, and other fires first because it was set first. Self then kills
    // both, so 200 more ms bring nothing.
    EXPECT_EQ(m_ticks, (decltype(m_ticks){{"other", 40}, {"self", 40}}));
}

TEST_F(TimerTest, MissedTicksAreNotMadeUpAndShortIntervalsAreRaised)
{
    const auto slow = m_loop.SetTimer(70, Record("slow"));
    const auto fast = m_loop.SetTimer(0, Record("fast"));
    m_clock.Set(1000); // time jumps without the loop running
    m_loop.RunPending();
    // The clock jumps from 0 to 1000, and each timer fires just once at 1000 rather than making up
    // missed ticks. Fast was set first and fires first.
    EXPECT_EQ(m_ticks, (decltype(m_ticks){{"fast", 1000}, {"slow", 1000}}));
    // Fast's interval of 0 was raised to kMinTimerIntervalMs, so its next tick is 1000 plus that
    // minimum.
    EXPECT_EQ(m_loop.NextTimerDue(), 1000u + CEventLoop::kMinTimerIntervalMs);
    m_loop.KillTimer(slow);
    m_loop.KillTimer(fast);
}

TEST_F(TimerTest, SleepingMovesTimeWithoutRunningTheLoop)
{
    const auto timer = m_loop.SetTimer(10, Record("t"));
    plat::CClock::Sleep(10);
    EXPECT_TRUE(m_ticks.empty());
    m_loop.RunPending();
    // The tick runs only at RunPending, but it carries the time 10 that Sleep set.
    EXPECT_EQ(m_ticks, (decltype(m_ticks){{"t", 10}}));
    m_loop.KillTimer(timer);
}

/*
 * Checks the event loop of the test thread itself. The tests cover the order of posted work, the
 * depth of nested passes, and pass handlers that run after posted work and before timers. They
 * also cover exceptions escaping a pass, PumpUntil waits on virtual time, and refusal from other
 * threads. Every test uses the same per-thread loop, so each one removes its handlers and kills
 * its timers, or starts from DrainedLoop.
 */
#include "platform/loop/EventLoop.h"

#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::CEventLoop;

namespace {
// Earlier tests on this thread may have left wake-ups of finished calls behind.
CEventLoop& DrainedLoop()
{
    CEventLoop& loop = CEventLoop::Current();
    // RunPending returns how many items it ran, so repeat until a pass runs none.
    while (loop.RunPending() > 0) {
    }
    return loop;
}
} // namespace

// A pass runs only the work queued when it began. The first RunPending runs a and b and answers 2.
// The c that a posted runs in the second pass, which answers 1, and the third pass answers 0.
TEST(EventLoop, PostedWorkRunsInOrderAndNeverInsideThePost)
{
    CEventLoop& loop = DrainedLoop();
    std::vector<std::string> log;
    loop.Post([&] {
        log.push_back("a");
        loop.Post([&] { log.push_back("c"); });
        log.push_back("a posted c");
    });
    loop.Post([&] { log.push_back("b"); });
    EXPECT_TRUE(log.empty()) << "nothing runs before the thread pumps";

    EXPECT_EQ(loop.RunPending(), 2u) << "work posted during a pass waits for the next pass";
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a posted c", "b"}));
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_EQ(log.back(), "c");
    EXPECT_EQ(loop.RunPending(), 0u);
}

// A RunPending pass reports depth 0. A PumpOnce inside posted work reports 1, and a PumpOnce
// inside that reports 2. After the inner pumps return the depth is 0 again, which gives {0, 1, 2,
// 0}.
TEST(EventLoop, NestedPassesShowTheirDepth)
{
    CEventLoop& loop = CEventLoop::Current();
    std::vector<int> depths;
    loop.Post([&] {
        depths.push_back(loop.Depth());
        loop.Post([&] {
            depths.push_back(loop.Depth());
            loop.Post([&] { depths.push_back(loop.Depth()); });
            loop.PumpOnce();
        });
        loop.PumpOnce();
        depths.push_back(loop.Depth());
    });
    loop.RunPending();
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(loop.Depth(), 0);
}

// Setting the clock to 20 makes the timer due, so one pass runs the work, then the handler, then
// the timer. After the handler is removed and the timer killed, the second pass adds nothing.
TEST(EventLoop, PassHandlersRunBetweenPostedWorkAndTimers)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    CEventLoop& loop = CEventLoop::Current();
    std::vector<std::string> log;
    const auto handler = loop.AddPassHandler([&] { log.push_back("handler"); });
    const auto timer = loop.SetTimer(20, [&] { log.push_back("timer"); });
    loop.Post([&] { log.push_back("work"); });
    clock.Set(20);
    loop.RunPending();
    loop.RemovePassHandler(handler);
    loop.KillTimer(timer);
    loop.RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"work", "handler", "timer"}));
}

// A pass runs the handlers registered when it began, in their order; one
// removed before its turn does not run, one added during the pass waits for
// the next.
TEST(EventLoop, PassHandlersChangedDuringAPass)
{
    CEventLoop& loop = DrainedLoop();
    std::vector<std::string> log;
    CEventLoop::HandlerId second = 0;
    CEventLoop::HandlerId added = 0;
    const auto first = loop.AddPassHandler([&] {
        log.push_back("first");
        // Only the first pass finds second set, so the removal and the new handler happen once.
        if (second != 0) {
            loop.RemovePassHandler(second);
            second = 0;
            added = loop.AddPassHandler([&] { log.push_back("added"); });
        }
    });
    second = loop.AddPassHandler([&] { log.push_back("second"); });
    const auto third = loop.AddPassHandler([&] { log.push_back("third"); });
    loop.RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"})) << "first pass: second removed, added waits";
    log.clear();
    loop.RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "added"})) << "second pass: in the order added";
    // Removes the handlers left on this thread's shared loop, so later tests are not affected.
    for (const auto id : {first, third, added})
        loop.RemovePassHandler(id);
}

// A throwing item leaves PumpOnce by exception, yet the depth drops back to 0. The item queued
// behind it stays queued.
TEST(EventLoop, AnExceptionLeavesThePassAndTheDepthIsRestored)
{
    CEventLoop& loop = CEventLoop::Current();
    bool later = false;
    loop.Post([] { throw std::runtime_error("handler failed"); });
    loop.Post([&] { later = true; });
    EXPECT_THROW(loop.PumpOnce(), std::runtime_error);
    EXPECT_EQ(loop.Depth(), 0);
    loop.RunPending();
    EXPECT_TRUE(later) << "the rest of the queue stays and runs at the next pass";
}

TEST(EventLoop, WaitLoopSleepsOnVirtualTimeUntilItsTimeOut)
{
    CTestClock<plat::CLoopVirtualClock> clock(1000);
    CEventLoop& loop = CEventLoop::Current();
    std::vector<std::uint64_t> ticks;
    const auto timer = loop.SetTimer(25, [&] { ticks.push_back(plat::CClock::NowMs()); });

    // The clock starts at 1000 and the predicate never holds, so PumpUntil answers false at 1060.
    // On the way the 25 ms timer fires at 1025 and 1050; its next tick, 1075, lies past the end.
    EXPECT_FALSE(loop.PumpUntil([] { return false; }, 60));
    EXPECT_EQ(plat::CClock::NowMs(), 1060u) << "the wait ends at its time-out";
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1025, 1050})) << "timers fire at their due times while the wait pumps";

    int answered = 0;
    loop.Post([&] { answered = loop.Depth(); });
    // The test relies on Depth being 1 inside PumpUntil's pass, because answered must end
    // non-zero. The work was already queued, so the wait ends without moving the clock.
    EXPECT_TRUE(loop.PumpUntil([&] { return answered != 0; }, 1000));
    EXPECT_EQ(answered, 1) << "the wait's passes are nested passes";
    EXPECT_EQ(plat::CClock::NowMs(), 1060u);
    loop.KillTimer(timer);
}

// A wait of minutes on virtual time takes a pass per due timer, not one per
// slice of real waiting.
TEST(EventLoop, AnIdleWaitOnVirtualTimeMovesFromOneDueTimerToTheNext)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    CEventLoop& loop = CEventLoop::Current();
    int ticks = 0;
    const auto timer = loop.SetTimer(2000, [&] { ++ticks; });
    int passes = 0;
    const auto handler = loop.AddPassHandler([&] { ++passes; });

    // A 2000 ms timer over 60000 ms gives 60000 / 2000 = 30 ticks. The pass count is held to 2 ×
    // 30 + 2 = 62.
    EXPECT_FALSE(loop.PumpUntil([] { return false; }, 60000));
    EXPECT_EQ(plat::CClock::NowMs(), 60000u) << "the time-out on the clock";
    EXPECT_EQ(ticks, 30) << "every tick of the minute";
    EXPECT_LE(passes, 2 * ticks + 2) << "a pass per tick, not per slice";
    loop.RemovePassHandler(handler);
    loop.KillTimer(timer);
}

TEST(EventLoop, OwnerOnlyOperationsRefuseOtherThreads)
{
    CEventLoop& loop = CEventLoop::Current();
    bool refused = false;
    std::thread other([&] {
        try {
            // PumpOnce on a loop from a thread that does not own it throws std::logic_error.
            loop.PumpOnce();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    // The thread is joined before refused is read, so the write is seen.
    other.join();
    EXPECT_TRUE(refused);
}

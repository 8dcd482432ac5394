/*
 * Checks CSignalSource<T>. Signal queues data for the handler through the current thread's loop,
 * from any thread. Delivery happens one at a time in Signal order, and never inside the Signal
 * call or inside another handler, even one that pumps the loop. The second callback is a timer
 * tick; ticks that fall due while a handler runs are dropped.
 */
#include "platform/loop/SignalSource.h"

#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using plat::CEventLoop;
using plat::CSignalSource;

// Handler 1 signals 3 and pumps twice, but neither 2 nor 3 arrives inside it. They follow in order
// after it ends, which the running counter checks.
TEST(SignalSource, SignalsArriveInOrderLaterAndNeverNested)
{
    CEventLoop& loop = CEventLoop::Current();
    std::vector<std::string> log;
    int running = 0;
    std::unique_ptr<CSignalSource<int>> source;
    source = std::make_unique<CSignalSource<int>>(
        [&](const int& data) {
            EXPECT_EQ(running, 0) << "signal " << data << " arrived inside another";
            ++running;
            log.push_back("begin " + std::to_string(data));
            if (data == 1) {
                source->Signal(3);
                log.push_back("signalled 3");
                loop.PumpOnce(); // a wait that pumps: signal 2 must not come in here
                loop.PumpOnce();
            }
            log.push_back("end " + std::to_string(data));
            --running;
        },
        [] {});
    source->Signal(1);
    source->Signal(2);
    EXPECT_TRUE(log.empty()) << "never inside the call that signalled";
    // Keeps pumping until a pass delivers nothing, since signals can arrive across several passes.
    while (loop.RunPending() > 0) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin 1", "signalled 3", "end 1", "begin 2", "end 2", "begin 3", "end 3"}));
}

TEST(SignalSource, TimerTicksThatFallInsideAHandlerAreDropped)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    CEventLoop& loop = CEventLoop::Current();
    std::vector<std::uint64_t> ticks;
    std::vector<std::uint64_t> signals;
    CSignalSource<std::string> source(
        [&](const std::string&) {
            signals.push_back(plat::CClock::NowMs());
            plat::CClock::Sleep(250); // a handler that waits, pumping, past two ticks
            loop.PumpOnce();
        },
        [&] { ticks.push_back(plat::CClock::NowMs()); });
    source.StartTimer(100);
    clock.Advance(100);
    source.Signal("x");
    loop.RunPending();
    EXPECT_EQ(signals, std::vector<std::uint64_t>{100});
    // The handler started at 100 and slept 250, so the clock reads 350.
    EXPECT_EQ(plat::CClock::NowMs(), 350u);
    clock.Advance(100);
    // The tick due at 200 fell inside the handler (at 350) and was dropped;
    // the timer then counts its interval from there.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 450}));
    source.StopTimer();
    // After StopTimer, a further 1000 ms brings no new tick.
    clock.Advance(1000);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST(SignalSource, SignalsFromAnotherThreadKeepTheirOrder)
{
    CEventLoop& loop = CEventLoop::Current();
    std::vector<int> received;
    CSignalSource<int> source([&](const int& v) { received.push_back(v); }, [] {});
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            source.Signal(i);
    });
    other.join();
    // All 100 signals were queued by the other thread before it joined. One RunPending on this
    // thread delivers them in Signal order.
    loop.RunPending();
    ASSERT_EQ(received.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(received[i], i);
}

TEST(SignalSource, AHandlerMayEndItsSource)
{
    CEventLoop& loop = CEventLoop::Current();
    int delivered = 0;
    std::unique_ptr<CSignalSource<int>> source;
    source = std::make_unique<CSignalSource<int>>(
        [&](const int&) {
            ++delivered;
            source.reset();
        },
        [] {});
    source->Signal(1);
    source->Signal(2);
    loop.RunPending();
    // The handler destroys its source on signal 1, so signal 2 never arrives, even with a second
    // pass.
    loop.RunPending();
    EXPECT_EQ(delivered, 1);
}

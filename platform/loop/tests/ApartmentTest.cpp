/*
 * Checks CApartment, a worker thread with its own event loop, as seen from the test thread. The
 * tests cover the answers of Start, Stop, Call and Post before, during and after a run, and calls
 * that block the caller until the worker has run them. They also cover exceptions carried back to
 * the caller, time-outs measured on a virtual clock, and a worker that is abandoned when it does
 * not end in time.
 */
#include "platform/loop/Apartment.h"

#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

using plat::CApartment;
using plat::CEventLoop;
using plat::ECallResult;
using plat::EStartResult;
using plat::EStopResult;

// While the test thread waits in Call, the worker calls back into the test thread's loop. The
// expected log shows that call back running on the caller's thread at depth 1, so the waiting Call
// serves its own loop in a nested pass instead of blocking it.
TEST(Apartment, CallIsAnsweredWhileTheCallerServesACallBack)
{
    CApartment apartment;
    ASSERT_EQ(apartment.Start(), EStartResult::Started);
    // A shared handle to the test thread's loop, so the worker lambda can call into it.
    auto callerLoop = CEventLoop::CurrentShared();
    const auto callerThread = callerLoop->ThreadId();
    std::vector<std::string> log;

    const ECallResult result = apartment.Call([&] {
        // "worker 1" means the lambda ran on a thread other than the caller's.
        log.push_back("worker " + std::to_string(CEventLoop::Current().ThreadId() != callerThread));
        const ECallResult back = callerLoop->Call([&] {
            log.push_back("caller " + std::to_string(CEventLoop::Current().ThreadId() == callerThread));
            log.push_back("caller depth " + std::to_string(CEventLoop::Current().Depth()));
        });
        log.push_back(back == ECallResult::Done ? "back done" : "back failed");
    });
    EXPECT_EQ(result, ECallResult::Done);
    EXPECT_EQ(log, (std::vector<std::string>{"worker 1", "caller 1", "caller depth 1", "back done"}));
    EXPECT_EQ(apartment.Stop(plat::kInfinite), EStopResult::Stopped);
}

TEST(Apartment, ExceptionsTravelBackToTheCaller)
{
    CApartment apartment;
    ASSERT_EQ(apartment.Start(), EStartResult::Started);
    // Call rethrows the worker's exception in the caller. The next call, which sets value to 5,
    // shows the apartment still works afterwards.
    EXPECT_THROW(apartment.Call([] { throw std::runtime_error("failed in the apartment"); }), std::runtime_error);
    int value = 0;
    EXPECT_EQ(apartment.Call([&] { value = 5; }), ECallResult::Done);
    EXPECT_EQ(value, 5);
}

// A posted item holds the worker until release is set, so a Call with a 100 ms limit has to time
// out. The call is then dropped, and ran stays false even after the worker is freed and stopped.
TEST(Apartment, ACallTimesOutOnVirtualTimeAndNeverStartsLater)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    CApartment apartment;
    ASSERT_EQ(apartment.Start(), EStartResult::Started);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> busy;
    ASSERT_TRUE(apartment.Post([released, &busy] {
        busy.set_value();
        released.wait();
    }));
    // Once the worker is busy it cannot move the shared virtual clock; before
    // that its idle waiting may have.
    busy.get_future().wait();
    const std::uint64_t start = plat::CClock::NowMs();

    bool ran = false;
    // The caller's wait moves the virtual clock. With start 0 it ends at exactly 100, the limit,
    // and no later.
    EXPECT_EQ(apartment.Call([&] { ran = true; }, 100), ECallResult::TimedOut);
    EXPECT_EQ(plat::CClock::NowMs(), start + 100u);
    release.set_value();
    // Stop with kInfinite waits for the posted item to return. The timed-out call must not run
    // during that drain.
    EXPECT_EQ(apartment.Stop(plat::kInfinite), EStopResult::Stopped);
    EXPECT_FALSE(ran);
}

TEST(Apartment, StartAndStopAnswers)
{
    CApartment apartment;
    // Before any Start, all three entry points refuse: Stop gives NotRunning, Call gives LoopGone
    // and Post gives false.
    EXPECT_EQ(apartment.Stop(1000), EStopResult::NotRunning);
    EXPECT_EQ(apartment.Call([] {}), ECallResult::LoopGone);
    EXPECT_FALSE(apartment.Post([] {}));

    ASSERT_EQ(apartment.Start(), EStartResult::Started);
    EXPECT_EQ(apartment.Start(), EStartResult::AlreadyRunning);
    auto loop = apartment.Loop();
    ASSERT_TRUE(loop);
    EXPECT_EQ(apartment.Stop(plat::kInfinite), EStopResult::Stopped);
    EXPECT_FALSE(apartment.IsRunning());
    // The loop handle outlives its thread, but it answers LoopGone once that thread has ended.
    EXPECT_EQ(loop->Call([] {}), ECallResult::LoopGone) << "the ended thread's loop refuses work";

    bool cleaned = false;
    // When the start callback returns false, Start gives Failed, the apartment is not running and
    // the cleanup callback is never run.
    EXPECT_EQ(apartment.Start([] { return false; }, [&] { cleaned = true; }), EStartResult::Failed);
    EXPECT_FALSE(apartment.IsRunning());
    EXPECT_FALSE(cleaned) << "cleanup belongs to a worker that started";

    // When the start callback returns true, the cleanup callback runs by the time Stop returns
    // Stopped.
    ASSERT_EQ(apartment.Start([] { return true; }, [&] { cleaned = true; }), EStartResult::Started);
    EXPECT_EQ(apartment.Stop(plat::kInfinite), EStopResult::Stopped);
    EXPECT_TRUE(cleaned);
}

TEST(Apartment, AWorkerThatDoesNotEndInTimeIsAbandoned)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> ended;
    auto endedFuture = ended.get_future();

    CApartment apartment;
    // An empty start callback, and a cleanup that signals ended, so the test can see when the
    // worker thread finishes.
    ASSERT_EQ(apartment.Start({}, [&ended] { ended.set_value(); }), EStartResult::Started);
    apartment.Post([released] { released.wait(); });
    // The worker is stuck in the posted wait, so Stop gives up after 50 ms and answers Abandoned.
    // IsRunning is already false even though the thread is still alive.
    EXPECT_EQ(apartment.Stop(50), EStopResult::Abandoned);
    EXPECT_FALSE(apartment.IsRunning());
    release.set_value();
    endedFuture.wait(); // the abandoned worker still ends once its work returns
}

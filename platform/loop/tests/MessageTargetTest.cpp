/*
 * Checks CMessageTarget, which hands (message, w, l) triples to its handler through the current
 * thread's loop. Send calls the handler at once and returns its result, while Post queues until
 * the loop runs. SetTimer delivers kTimerMessage with the timer id as w and the optional third
 * argument as l. Each received message is recorded with the virtual time of its arrival as the
 * fourth field.
 */
#include "platform/loop/MessageTarget.h"

#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using plat::CEventLoop;
using plat::CMessageTarget;

namespace {
using Message = std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t, std::uint64_t>;
}

TEST(MessageTarget, PostedMessagesArriveInOrderWhenTheLoopRuns)
{
    std::vector<Message> got;
    CMessageTarget target([&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        got.emplace_back(m, w, l, 0);
        return 0;
    });
    EXPECT_TRUE(target.Post(1046, 0, 0));
    EXPECT_TRUE(target.Post(1045, 7, -1));
    // Send returns the handler's 0 and arrives before both earlier posts.
    EXPECT_EQ(target.Send(1124, 1, 2), 0);
    ASSERT_EQ(got.size(), 1u) << "Send runs at once, posts wait";
    CEventLoop::Current().RunPending();
    EXPECT_EQ(got, (std::vector<Message>{{1124, 1, 2, 0}, {1046, 0, 0, 0}, {1045, 7, -1, 0}}));
}

TEST(MessageTarget, TimersByIdAndTheEndOfTheTarget)
{
    CTestClock<plat::CLoopVirtualClock> clock;
    std::vector<Message> got;
    auto target = std::make_unique<CMessageTarget>([&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        got.emplace_back(m, w, l, plat::CClock::NowMs());
        return 0;
    });
    target->SetTimer(275, 100);
    target->SetTimer(4000, 250, 9);
    clock.Advance(200);
    target->SetTimer(275, 300); // same id: restarted with the new interval
    clock.Advance(300);
    // Timer 275 ticks at 100 and 200, where it is restarted with 300, so its next tick is 500.
    // Timer 4000 ticks at 250 and 500. At 500 timer 4000 goes first, because 275 was restarted
    // after it.
    EXPECT_EQ(got, (std::vector<Message>{{CMessageTarget::kTimerMessage, 275, 0, 100},
                                         {CMessageTarget::kTimerMessage, 275, 0, 200},
                                         {CMessageTarget::kTimerMessage, 4000, 9, 250},
                                         {CMessageTarget::kTimerMessage, 4000, 9, 500},
                                         {CMessageTarget::kTimerMessage, 275, 0, 500}}))
        << "timers due together fire in the order they were (re)started";
    EXPECT_TRUE(target->KillTimer(4000));
    // KillTimer answers true for a running id and false once it is gone.
    EXPECT_FALSE(target->KillTimer(4000));

    got.clear();
    target->Post(1, 0, 0);
    // Destroying the target takes its queued post and its running timer 275 with it, so advancing
    // 1000 delivers nothing.
    target.reset();
    clock.Advance(1000);
    EXPECT_TRUE(got.empty()) << "queued messages and timers go with the target";
}

// The processing lock: a nested try on the holder's thread fails without
// entering twice, a try from another thread waits for the holder, and the
// guard leaves on every way out of its scope.
#include "sdk/ProcessingLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

TEST(ProcessingLockTest, ANestedTryOnTheHoldersThreadFailsAndKeepsTheFlag)
{
    CProcessingLock lock;
    // A new lock starts free, so any busy state seen later comes from the guards in this test.
    EXPECT_FALSE(lock.IsBusy()) << "free at start";
    {
        const CProcessingLockGuard outer(lock);
        ASSERT_TRUE(outer.Entered()) << "outer";
        EXPECT_TRUE(lock.IsBusy()) << "held";
        {
            // The inner guard stands for a callback on the holder's thread. It must fail without
            // entering twice, and its end must not clear the outer guard's flag.
            const CProcessingLockGuard callback(lock);
            EXPECT_FALSE(callback.Entered()) << "a call back into the lock";
        }
        EXPECT_TRUE(lock.IsBusy()) << "the failed try leaves the holder's flag";
        EXPECT_FALSE(lock.TryEnter()) << "a second nested try";
    }
    EXPECT_FALSE(lock.IsBusy()) << "left with the outer scope";
    // This TryEnter has no guard, so it needs its own Leave to leave the lock free.
    ASSERT_TRUE(lock.TryEnter()) << "free again";
    lock.Leave();
}

TEST(ProcessingLockTest, TheGuardLeavesOnAnException)
{
    CProcessingLock lock;
    // The guard is destroyed while the exception unwinds the braces. That destructor alone has to
    // free the lock for the checks that follow.
    EXPECT_THROW(
        {
            const CProcessingLockGuard guard(lock);
            ASSERT_TRUE(guard.Entered()) << "entered";
            throw std::runtime_error("observer failed");
        },
        std::runtime_error);
    EXPECT_FALSE(lock.IsBusy()) << "left by the unwinding";
    const CProcessingLockGuard again(lock);
    EXPECT_TRUE(again.Entered()) << "the section was left too";
}

TEST(ProcessingLockTest, ATryFromAnotherThreadWaitsForTheHolder)
{
    CProcessingLock lock;
    ASSERT_TRUE(lock.TryEnter()) << "holder";
    // aboutToTry shows that the other thread has started. returned shows whether its TryEnter has
    // come back yet.
    std::atomic<bool> aboutToTry{false};
    std::atomic<bool> returned{false};
    bool entered = false;
    std::thread other([&] {
        aboutToTry = true;
        entered = lock.TryEnter();
        returned = true;
        if (entered)
            lock.Leave();
    });
    while (!aboutToTry)
        std::this_thread::yield();
    // The yields give the other thread time to reach TryEnter. The check below can only show that
    // it had not returned within that time.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(returned) << "the other thread waits while the lock is held";
    lock.Leave();
    other.join();
    // entered is a plain bool. It is read only after join, which orders the other thread's write
    // before this read.
    EXPECT_TRUE(entered) << "and enters once the holder left, instead of failing on the flag";
    EXPECT_FALSE(lock.IsBusy()) << "left by the other thread";
}

} // namespace

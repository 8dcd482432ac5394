#pragma once
// RunLoop: runs the thread's event loop until nothing is left to do now
// (what the signals delivered post in turn included); a loop that keeps
// finding work fails the test. Timers wait for the test's clock.
#include "platform/loop/EventLoop.h"

#include <gtest/gtest.h>

inline void RunLoop()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    for (int pass = 0; pass < 10000; ++pass)
        if (loop.PumpOnce() == 0)
            return;
    FAIL() << "the loop never settles";
}

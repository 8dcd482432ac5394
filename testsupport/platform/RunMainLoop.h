#pragma once
// RunMainLoop: runs the thread's event loop as its main loop does until
// nothing is left to do now; a loop that keeps finding work fails the
// test. Unlike RunLoop, whose passes count as nested passes
// (CEventLoop::Depth), as a wait inside a handler pumps, these do not:
// for work that holds back while the loop runs nested.
#include "platform/loop/EventLoop.h"

#include <gtest/gtest.h>

inline void RunMainLoop()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    for (int pass = 0; pass < 10000; ++pass)
        if (loop.RunPending() == 0)
            return;
    FAIL() << "the loop never settles";
}

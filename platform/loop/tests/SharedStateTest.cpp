// The thread's event loop and the process clock exist once in the process:
// a module loaded like a device library sees the same ones as the program.
#include "platform/base/Clock.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/loop/EventLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using StateFn = const void* (*)();

TEST(SharedStateTest, ALoadedModuleSeesTheThreadsLoopAndTheInstalledClock)
{
    plat::CVirtualClock clock;
    plat::CScopedClock scope(clock);
    std::string error;
    const auto module = plat::CDynamicLibrary::Open(LOOP_STATE_MODULE, error);
    ASSERT_TRUE(module) << error;
    const auto moduleLoop = module->Function<StateFn>("ModuleEventLoop");
    const auto moduleClock = module->Function<StateFn>("ModuleClock");
    ASSERT_TRUE(moduleLoop && moduleClock);

    EXPECT_EQ(moduleLoop(), &plat::CEventLoop::Current()) << "event loop of this thread";
    EXPECT_EQ(moduleClock(), &clock) << "clock installed by the program";
}

} // namespace

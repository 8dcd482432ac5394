// The host and the core pump the one event loop of their thread: a wait in
// the core (a method's delay) and a pump of the host nested inside it run
// the work posted to that loop, one inside the other.
#include "host/documents/EventDispatcher.h"

#include "core/builtins/BuiltinLibrary.h"
#include "core/model/DDObject.h"
#include "core/processing/LibraryContext.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

TEST(SharedLoop, HostlinkAndDevloreSeeTheThreadsOneEventLoop)
{
    CTestClock<> clock;
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    clsEventDispatcher hostPump;
    hostPump.UseMsgLoop = false;
    int depthOfInnerWork = -1;
    int depthOfOuterWork = -1;
    loop.Post([&] {
        depthOfOuterWork = loop.Depth();
        loop.Post([&] { depthOfInnerWork = loop.Depth(); });
        hostPump.DoDispatch();
    });

    CLibraryContext context;
    CBuiltinLibrary coreMethod;
    coreMethod.Initialize(i_ddmaTOffline, &context, CDDDefinition(900, "method", ddoKMethodDef), nullptr);
    coreMethod.DelayTime(1);

    EXPECT_EQ(depthOfOuterWork, 1) << "the core's wait pumps the loop this program posted to";
    EXPECT_EQ(depthOfInnerWork, 2) << "the host's pump, nested in the core's wait, pumps that same loop";
}

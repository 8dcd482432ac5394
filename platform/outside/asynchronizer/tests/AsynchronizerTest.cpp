/*
 * Tests the asynchronizer objects end to end, through module registration and the client wrapper,
 * on a virtual clock so that ticks happen only when the test moves time. Each test registers the
 * module and creates a client whose signal handler records the signal text and whose tick handler
 * records "tick@" plus the virtual time. It then drives the test thread's loop with RunPending or
 * PumpOnce and compares the recorded sequence. TearDown releases the client before freeing unused
 * libraries so that the module can unload.
 */
#include "platform/outside/asynchronizer/AsynchronizerClient.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"

#include "platform/com/VbConvert.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string Text(const VARIANT& value)
{
    std::u16string text;
    // A value that cannot become a string is recorded as "?", which makes a mismatch visible in
    // the comparison.
    if (FAILED(plat::VbCStr(value, text)))
        return "?";
    // Each UTF-16 unit is narrowed to one char, which reproduces only ASCII test data faithfully.
    return std::string(text.begin(), text.end());
}

class AsynchronizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
    }
    void TearDown() override
    {
        // The client is released first; otherwise the module would still be in use when unused
        // libraries are freed.
        m_async.Release();
        CoFreeUnusedLibraries();
    }

    // Connects the recording handlers; `onSignal` runs after the signal is recorded.
    void Create(std::function<void(const std::string&)> onSignal = {})
    {
        ASSERT_EQ(m_async.Create(
                      [this, onSignal](const VARIANT& data) {
                          m_events.push_back(Text(data));
                          // The extra handler runs after the event is recorded, so anything it
                          // records follows that signal in m_events.
                          if (onSignal)
                              onSignal(Text(data));
                      },
                      [this] { m_events.push_back("tick@" + std::to_string(plat::CClock::NowMs())); }),
                  S_OK);
    }
    void Signal(const char16_t* data) { ASSERT_EQ(m_async->Signal(plat::CVariant(data)), S_OK); }

    CTestRegistry m_store;
    // Advancing this clock fires due loop timers directly: the timer test sees ticks without
    // running pending work.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    // The test thread's loop, which is the loop the object binds to when Create builds it.
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    plat::CAsynchronizerClient m_async;
    std::vector<std::string> m_events;
};

} // namespace

TEST_F(AsynchronizerTest, EverySignalArrivesOnceInOrderAndNeverInsideTheCall)
{
    Create();
    Signal(u"a");
    Signal(u"b");
    Signal(u"c");
    EXPECT_TRUE(m_events.empty()) << "nothing inside Signal";
    // One pass delivers all three posted signals in the order they were raised.
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"a", "b", "c"}));
    m_loop.RunPending();
    EXPECT_EQ(m_events.size(), 3u) << "one event per signal";
}

TEST_F(AsynchronizerTest, ASignalRaisedInsideAPumpingHandlerArrivesInThatPump)
{
    Create([this](const std::string& data) {
        if (data != "request")
            return;
        Signal(u"reply");
        m_events.push_back("waiting");
        // The reply was posted while the handler ran; the nested PumpOnce delivers it before the
        // handler records "waited".
        m_loop.PumpOnce();
        m_events.push_back("waited");
    });
    Signal(u"request");
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"request", "waiting", "reply", "waited"}));
}

TEST_F(AsynchronizerTest, AHandlerThatSignalsAgainWithoutPumpingGetsTheEventAfterItReturned)
{
    Create([this](const std::string& data) {
        if (data == "first") {
            Signal(u"second");
            m_events.push_back("returning");
        }
    });
    Signal(u"first");
    // A pass does not deliver work posted during that same pass, so "second" waits for the next
    // RunPending.
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"first", "returning"})) << "not in the same pass";
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"first", "returning", "second"}));
}

TEST_F(AsynchronizerTest, TimerTicksEveryIntervalUntilStoppedAndRestartsOnStart)
{
    Create();
    ASSERT_EQ(m_async->StartTimer(1000), S_OK);
    m_clock.Advance(2500);
    // With 1000 ms and 2500 ms elapsed, ticks fire at 1000 and 2000 only.
    EXPECT_EQ(m_events, (std::vector<std::string>{"tick@1000", "tick@2000"}));
    ASSERT_EQ(m_async->StartTimer(1000), S_OK);
    m_clock.Advance(1000);
    EXPECT_EQ(m_events.back(), "tick@3500") << "restarted at 2500";
    ASSERT_EQ(m_async->StopTimer(), S_OK);
    m_clock.Advance(5000);
    EXPECT_EQ(m_events.size(), 3u) << "stopped";
    EXPECT_EQ(m_async->StartTimer(0), E_INVALIDARG) << "no interval";
}

TEST_F(AsynchronizerTest, TicksAndSignalsReachAWaitThatPumps)
{
    Create([this](const std::string& data) {
        if (data != "wait")
            return;
        // A synchronous wait as the host writes it: pump once, sleep 10 ms.
        while (m_events.size() < 3) {
            m_loop.PumpOnce();
            plat::CClock::Sleep(10);
        }
    });
    ASSERT_EQ(m_async->StartTimer(100), S_OK);
    Signal(u"wait");
    Signal(u"queued");
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"wait", "queued", "tick@100"}));
}

TEST_F(AsynchronizerTest, NoEventReachesAnOwnerThatDisconnectedOrReleasedTheObject)
{
    Create();
    ASSERT_EQ(m_async->StartTimer(100), S_OK);
    Signal(u"lost");
    // Released with a signal queued and a timer running; neither may reach the handler afterwards.
    m_async.Release();
    m_clock.Advance(1000);
    EXPECT_TRUE(m_events.empty()) << "released";

    plat::CComPtr<IKVXAsynchronizer> object;
    ASSERT_EQ(CoCreateInstance(CLSID_KVXAsynchronizer, nullptr, CLSCTX_INPROC_SERVER, IKVXAsynchronizer::kIid,
                               object.OutVoid()),
              S_OK);
    // This object was never advised, so its posted signal finds no sink when the loop runs it.
    object->Signal(plat::CVariant(u"unheard"));
    object.Reset();
    m_loop.RunPending();
    EXPECT_TRUE(m_events.empty()) << "no sink";
}

TEST_F(AsynchronizerTest, ASignalFromAnotherThreadArrivesOnTheOwningThread)
{
    std::thread::id handlerThread;
    Create([&](const std::string&) { handlerThread = std::this_thread::get_id(); });
    IKVXAsynchronizer* object = m_async.Get();
    // join makes sure the signal is posted before the owning thread runs its loop.
    std::thread([object] { object->Signal(plat::CVariant(u"far")); }).join();
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"far"}));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(AsynchronizerTest, MembersAreReachedByNameThroughDispatch)
{
    Create();
    OLECHAR name[] = u"signal";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    // The lowercase name still resolves, so lookup by name ignores case.
    ASSERT_EQ(m_async->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    plat::CVariant argument(u"by name");
    DISPPARAMS params{&argument, nullptr, 1, 0};
    ASSERT_EQ(m_async->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    m_loop.RunPending();
    EXPECT_EQ(m_events, (std::vector<std::string>{"by name"}));
}

TEST_F(AsynchronizerTest, MessageLoopPumpsOncePerDispatchAndTellsItsDepth)
{
    plat::CComPtr<IMessageLoopMT> messageLoop;
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kMessageLoopMTProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_MessageLoopMT);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IMessageLoopMT::kIid, messageLoop.OutVoid()),
              S_OK);
    VARIANT_BOOL canPump = VARIANT_FALSE;
    ASSERT_EQ(messageLoop->Initialize(1, 0, &canPump), S_OK);
    EXPECT_EQ(canPump, VARIANT_TRUE);

    LONG depthInside = -1;
    // Posted so that it runs inside DispatchMessages and reads the depth during the pass.
    m_loop.Post([&] { messageLoop->get_DispatchDepth(&depthInside); });
    // Starts as a non-empty value to show that DispatchMessages clears it.
    plat::CVariant result(1);
    ASSERT_EQ(messageLoop->DispatchMessages(&result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY) << "an empty result";
    EXPECT_EQ(depthInside, 1) << "inside the dispatch";
    LONG depth = -1;
    ASSERT_EQ(messageLoop->get_DispatchDepth(&depth), S_OK);
    EXPECT_EQ(depth, 0) << "after it";
}

/*
 * Exercises clsEventDispatcher, which runs the current thread's pending event-loop work either
 * through a message-loop COM object served by the asynchronizer module or, once UseMsgLoop is
 * false, without it. The same file covers clsEntranceObj re-entrance guards and the dispatch
 * nesting count. SetUp registers the asynchronizer module, and TearDown releases the asynchronizer
 * client before unloading unused libraries, so AsynchronizerLoaded tells whether the current test
 * created the object. Work posted to m_loop is recorded in m_events only when a dispatch pumps it.
 */
#include "host/documents/EventDispatcher.h"

#include "host/documents/EntranceObj.h"
#include "host/documents/HostError.h"
#include "platform/com/ClassFactory.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Looks for the asynchronizer's name among the paths of the loaded in-process servers.
bool AsynchronizerLoaded()
{
    const auto loaded = plat::CClassTable::LoadedServers();
    return std::any_of(loaded.begin(), loaded.end(), [](const std::string& path) {
        return path.find("KVXAsynchronizer") != std::string::npos;
    });
}

// A message-loop object that cannot pump.
class CRefusingMessageLoop final
    : public plat::CDispatchObject<CRefusingMessageLoop, plat::CPlainRefCount, IMessageLoopMT> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(IMessageLoopMT::kIid, u"IMessageLoopMT", {});
        return table;
    }
    HRESULT DispatchMessages(VARIANT*) override
    {
        ++s_dispatches;
        return S_OK;
    }
    HRESULT get_DispatchDepth(LONG* depth) override
    {
        *depth = 0;
        return S_OK;
    }
    // Reports that it cannot pump and counts each creation, so a test can see how often the
    // dispatcher initialised it.
    HRESULT Initialize(LONG, LONG_PTR, VARIANT_BOOL* canPump) override
    {
        ++s_created;
        *canPump = VARIANT_FALSE;
        return S_OK;
    }

    // Static because the dispatcher creates the instance itself; a test resets them before use.
    static inline int s_created = 0;
    static inline int s_dispatches = 0;
};

class EventDispatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        CoFreeUnusedLibraries();
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
    }
    void TearDown() override
    {
        // The client is released before unloading, since a live reference would keep the
        // asynchronizer module loaded.
        m_async.Release();
        CoFreeUnusedLibraries();
    }
    // Posts work that records `what` when the thread pumps.
    void Post(std::string what)
    {
        // `what` is captured by copy because the work runs later, when a dispatch pumps the loop.
        m_loop.Post([this, what] { m_events.push_back(what); });
    }

    CTestRegistry m_store;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    plat::CAsynchronizerClient m_async;
    std::vector<std::string> m_events;
};

// An object guarded against re-entrance, as the host's communication objects are.
class CGuardedObject : public IEntranceClient {
public:
    std::int32_t EntranceCounter() const override { return m_counter; }
    void SetEntranceCounter(std::int32_t counter) override { m_counter = counter; }
    void DoBufferedActions() override { ++m_bufferedRuns; }

    // The counter holds the guard nesting depth; m_bufferedRuns counts how often the buffered
    // actions ran.
    std::int32_t m_counter = 0;
    int m_bufferedRuns = 0;
};

} // namespace

// A default dispatcher pumps posted work through the message-loop object, which loads the
// asynchronizer module, and returns an empty variant.
TEST_F(EventDispatcherTest, ANewDispatcherPumpsOnceThroughTheMessageLoopObject)
{
    clsEventDispatcher dispatcher;
    Post("posted");
    const plat::CVariant result = dispatcher.DoDispatch();
    EXPECT_EQ(result.vt, VT_EMPTY) << "an empty result";
    EXPECT_EQ(m_events, std::vector<std::string>{"posted"});
    EXPECT_TRUE(dispatcher.UseMsgLoop) << "the object can pump";
    EXPECT_TRUE(AsynchronizerLoaded()) << "through the message-loop object";
}

TEST_F(EventDispatcherTest, WithoutTheMessageLoopTheDispatcherNeverCreatesIt)
{
    // Holds only because the earlier tests' TearDown released and unloaded the module.
    ASSERT_FALSE(AsynchronizerLoaded());
    clsEventDispatcher dispatcher;
    dispatcher.UseMsgLoop = false;
    Post("posted");
    dispatcher.DoDispatch();
    EXPECT_EQ(m_events, std::vector<std::string>{"posted"}) << "pumped all the same";
    EXPECT_FALSE(AsynchronizerLoaded());
}

TEST_F(EventDispatcherTest, AMessageLoopObjectThatCannotPumpIsNeverAskedAgain)
{
    CRefusingMessageLoop::s_created = 0;
    CRefusingMessageLoop::s_dispatches = 0;
    // Registering the refusing class under CLSID_MessageLoopMT makes the dispatcher create it
    // instead of the asynchronizer's object.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(
        {.clsid = CLSID_MessageLoopMT, .create = &plat::CreateInstanceOf<CRefusingMessageLoop>});
    {
        clsEventDispatcher dispatcher;
        Post("first");
        dispatcher.DoDispatch();
        Post("second");
        // After the first refusal clears UseMsgLoop, the second dispatch neither creates the
        // object again nor calls it.
        dispatcher.DoDispatch();
        EXPECT_FALSE(dispatcher.UseMsgLoop);
        EXPECT_EQ(m_events, (std::vector<std::string>{"first", "second"})) << "the runtime pumped";
    }
    // Revoked only after the dispatcher has been destroyed.
    plat::CClassTable::RevokeInProcess(cookie);
    EXPECT_EQ(CRefusingMessageLoop::s_created, 1) << "initialised once";
    EXPECT_EQ(CRefusingMessageLoop::s_dispatches, 0) << "never dispatched through";
}

TEST_F(EventDispatcherTest, AMissingMessageLoopObjectFailsTheDispatch)
{
    // While this registry without classes exists, the message-loop class cannot be found, and
    // DoDispatch raises the creation's REGDB_E_CLASSNOTREG as an EHostError.
    CTestRegistry empty;
    clsEventDispatcher dispatcher;
    try {
        dispatcher.DoDispatch();
        ADD_FAILURE() << "no failure";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), REGDB_E_CLASSNOTREG);
    }
}

TEST_F(EventDispatcherTest, AWaitThatDispatchesSeesTheRepliesAndTicksItWaitsFor)
{
    clsEventDispatcher dispatcher;
    bool replied = false;
    int ticks = 0;
    // The handler answers request 1 by signalling reply 2, then dispatches in a wait loop that
    // ends only once that nested dispatching has delivered both the reply and a timer tick.
    ASSERT_EQ(m_async.Create(
                  [&](const VARIANT& data) {
                      if (data.vt != VT_I4)
                          return;
                      if (data.lVal == 2) {
                          replied = true;
                          return;
                      }
                      // A synchronous request: its reply is signalled, then waited for.
                      m_async->Signal(plat::CVariant(INT{2}));
                      while (!replied || ticks == 0) {
                          dispatcher.DoDispatch();
                          // Sleeps between dispatches so time passes for the 100 ms timer.
                          plat::CClock::Sleep(10);
                      }
                      m_events.push_back("request done");
                  },
                  [&] { ++ticks; }),
              S_OK);
    ASSERT_EQ(m_async->StartTimer(100), S_OK);
    ASSERT_EQ(m_async->Signal(plat::CVariant(INT{1})), S_OK);
    // RunPending delivers signal 1; everything else happens inside its handler.
    m_loop.RunPending();
    EXPECT_EQ(m_events, std::vector<std::string>{"request done"});
    EXPECT_TRUE(replied);
    EXPECT_EQ(ticks, 1) << "the timer ticked inside the wait";
}

TEST_F(EventDispatcherTest, NestedGuardsRunTheBufferedActionsOnceWhenTheOuterOneEnds)
{
    // Each guard raises the counter on entry; the buffered actions run once, when the outermost
    // guard leaves and the counter is back at 0.
    CGuardedObject object;
    {
        clsEntranceObj outer(object);
        {
            clsEntranceObj inner(object);
            EXPECT_EQ(object.m_counter, 2);
        }
        EXPECT_EQ(object.m_bufferedRuns, 0) << "inner guard ended";
    }
    EXPECT_EQ(object.m_bufferedRuns, 1) << "outer guard ended";
    EXPECT_EQ(object.m_counter, 0);
}

TEST_F(EventDispatcherTest, AGuardEnteredAgainThroughPumpingRunsTheBufferedActionsOnce)
{
    CGuardedObject object;
    clsEventDispatcher dispatcher;
    std::vector<int> counters;
    ASSERT_EQ(m_async.Create(
                  [&](const VARIANT& data) {
                      // Handling 1 takes the guard at depth 1, and the pumped signal 2 re-enters
                      // the handler at depth 2; only the outer exit runs the buffered actions.
                      clsEntranceObj guard(object);
                      counters.push_back(object.m_counter);
                      if (data.lVal == 1) {
                          m_async->Signal(plat::CVariant(INT{2}));
                          dispatcher.DoDispatch();
                      }
                  },
                  {}),
              S_OK);
    m_async->Signal(plat::CVariant(INT{1}));
    m_loop.RunPending();
    EXPECT_EQ(counters, (std::vector<int>{1, 2})) << "entered again inside the pump";
    EXPECT_EQ(object.m_bufferedRuns, 1);
    EXPECT_EQ(object.m_counter, 0);
}

TEST_F(EventDispatcherTest, DispatchCountIsTheNestingOfDispatchesRunningNow)
{
    std::vector<std::int32_t> counts;
    const auto count = [&] { counts.push_back(modEventDispatcher_DispatchCount()); };
    m_loop.Post(count);
    // RunPending is the loop's own pass and counts 0; PumpOnce counts as a dispatch, 1, and a
    // PumpOnce inside work that itself runs under PumpOnce counts 2.
    m_loop.RunPending();
    m_loop.Post(count);
    m_loop.PumpOnce();
    m_loop.Post([&] {
        m_loop.Post(count);
        m_loop.PumpOnce();
    });
    m_loop.PumpOnce();
    EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 1, 2}))
        << "the loop's own pass, inside a dispatch, inside a nested dispatch";
    EXPECT_EQ(modEventDispatcher_DispatchCount(), 0) << "no dispatch running";
}

TEST_F(EventDispatcherTest, DispatchCountRaisesWhenTheMessageLoopObjectCannotBeCreated)
{
    // The count also needs the message-loop object, so without the class registered it raises the
    // creation's failure.
    CTestRegistry empty;
    try {
        modEventDispatcher_DispatchCount();
        ADD_FAILURE() << "no failure";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), REGDB_E_CLASSNOTREG) << "the creation's failure";
    }
}

// The description processing queue over a scripted context whose
// processing model starts edit displays: requests queued, run one per
// message of the hidden window on the thread's loop (virtual time), the
// pauses that hold the queue, the offline refusal, the session table and
// the reports on the callers' status objects.
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/loop/LoopVirtualClock.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/CommServerDoubles.h"
#include "sdk/tests/DDProcessingDoubles.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using Texts = std::vector<std::string>;

// The container's definition ID, which the model records as the second argument of
// StartEditDisplay.
constexpr LONG kDisplay = 10;
// The second of the model's default itemIds {21, 22}, so the processing finds it at index 1; ID
// 23, used below, is not among them.
constexpr LONG kItem = 22;
// Access values passed to CreateSDKDDObjectID; the model records them as "0" and "1".
constexpr LONG kOnline = 0;
constexpr LONG kOffline = 1;

class DDProcessingQueueTest : public CComTest {
protected:
    // Every test starts from an initialized object with its hidden window, its manager and the
    // online state, set in this order. Online is needed so that kOnline objects are not refused.
    void SetUp() override
    {
        CComTest::SetUp();
        m_processing->Initialize(m_context.Get());
        m_processing->CreateTarget();
        m_processing->SetManager(m_manager.Get());
        m_processing->SetConnectionState(CSDKDDProcessing::kOnline);
    }
    // The window goes before the object is released. The loop then runs once more so that messages
    // still posted are handled before the base teardown.
    void TearDown() override
    {
        m_processing->DestroyTarget();
        m_processing.Reset();
        RunLoop();
        CComTest::TearDown();
    }

    static plat::CComPtr<ISDKDDObjectID> Id(LONG access, LONG id) { return CreateSDKDDObjectID(access, id); }
    static plat::CComPtr<CRecordingAsyncStatus> NewStatus() { return plat::CreateComObject<CRecordingAsyncStatus>(); }
    // "result/status" as reported, "" when nothing was.
    static std::string Reported(const CRecordingAsyncStatus& status)
    {
        // Slot 15 holds putResult and Statuses holds the putStatus values. A result of
        // VARIANT_TRUE (-1) followed by status 5 reads "-1/5", and a status with no result reads
        // "?/5".
        const joinery::SStatusPut* result = status.LastPutAtSlot(15);
        const std::vector<LONG> statuses = status.Statuses();
        if (!result)
            return statuses.empty() ? "" : "?/" + std::to_string(statuses.back());
        return std::to_string(result->value.iVal) + "/" + std::to_string(statuses.back());
    }
    Texts ModelCalls() const { return m_context->model->calls.CallTexts(); }

    CTestRegistry m_registry;
    // Virtual time: the cycle timer fires when a test calls Advance, so a tick happens exactly
    // where a test puts one.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CComPtr<sdktest::CDDProcessingContext> m_context = plat::CreateComObject<sdktest::CDDProcessingContext>();
    plat::CComPtr<CSDKManager> m_manager = plat::CreateComObject<CSDKManager>();
    // Built apart from the manager and bound to it only in SetUp.
    plat::CComPtr<CSDKDDProcessing> m_processing = CreateSDKDDProcessing();
};

// An object that was never initialized refuses at once. An initialized one queues calls whose
// arguments are null and judges them only when they run. StartMenu with no container is the
// exception: it is refused within the call.
TEST_F(DDProcessingQueueTest, CallsAreRefusedBeforeInitializeAndOtherwiseQueued)
{
    const plat::CComPtr<CSDKDDProcessing> fresh = CreateSDKDDProcessing();
    const auto display = Id(kOnline, kDisplay);
    EXPECT_EQ(fresh->StartEditDisplay(display.Get(), nullptr), E_FAIL) << "before Initialize";
    EXPECT_EQ(fresh->ExitRecord(display.Get(), nullptr), E_FAIL) << "before Initialize";
    EXPECT_EQ(fresh->QueueLength(), 0u) << "nothing queued";
    EXPECT_EQ(m_processing->Reserved7(1, 2, 3), E_NOTIMPL) << "slot 7";
    EXPECT_EQ(m_processing->Reserved8(1, 2, 3), E_NOTIMPL) << "slot 8";
    EXPECT_EQ(m_processing->StartMenu(nullptr, nullptr), E_FAIL) << "StartMenu without a container";
    EXPECT_EQ(m_processing->StartMenu(display.Get(), nullptr), S_OK) << "StartMenu";
    EXPECT_EQ(m_processing->EnterEditDisplayObject(nullptr, nullptr, nullptr), S_OK) << "queued, judged later";
    // StartMenu with a container and EnterEditDisplayObject; the refused StartMenu added nothing.
    EXPECT_EQ(m_processing->QueueLength(), 2u) << "two queued";
    EXPECT_TRUE(m_processing->IsTimerRunning()) << "the cycle timer runs from SetManager";
    EXPECT_FALSE(m_processing->IsAuditTrailEnabled()) << "AuditTrailEnabled defaults to 0";
}

TEST_F(DDProcessingQueueTest, RequestsRunInOrderOneAtATimeAndReportResultThenStatus)
{
    const auto display = Id(kOnline, kDisplay);
    const auto item = Id(kOnline, kItem);
    const auto start = NewStatus();
    const auto enter = NewStatus();
    const auto execute = NewStatus();
    const auto exitItem = NewStatus();
    const auto exit = NewStatus();
    // Five requests, each with its own status object; each call only queues.
    ASSERT_EQ(m_processing->StartEditDisplay(display.Get(), start.Get()), S_OK);
    ASSERT_EQ(m_processing->EnterEditDisplayObject(display.Get(), item.Get(), enter.Get()), S_OK);
    // The 2.5 value travels with the request, but the model's record keeps only the access type
    // and the index.
    ASSERT_EQ(m_processing->ExecuteEditDisplayObject(display.Get(), item.Get(), plat::CVariant(2.5), execute.Get()),
              S_OK);
    ASSERT_EQ(m_processing->ExitEditDisplayObject(display.Get(), item.Get(), exitItem.Get()), S_OK);
    ASSERT_EQ(m_processing->ExitEditDisplay(display.Get(), exit.Get()), S_OK);
    EXPECT_TRUE(ModelCalls().empty()) << "nothing runs inside the calls";

    // Handling the queue directly runs just the head request and reports to its status at once;
    // the rest follow on loop messages.
    m_processing->HandleQueue();
    EXPECT_EQ(ModelCalls(), Texts{"StartEditDisplay(0, 10)"}) << "one request per handling";
    EXPECT_EQ(Reported(*start), "-1/5") << "Start";
    EXPECT_EQ(Reported(*enter), "") << "not yet";
    RunLoop();
    EXPECT_EQ(ModelCalls(), (Texts{"StartEditDisplay(0, 10)", "EnterEditDisplayObject(0, 1)",
                                   "ExecuteEditDisplayObject(0, 1)", "ExitEditDisplayObject(0, 1)",
                                   "ExitEditDisplay(0, 10, keep)"}))
        << "in order, the item found at index 1, the changes kept";
    // Every status sees putResult before putStatus, and each success is VARIANT_TRUE as VT_I2
    // followed by status 5.
    for (const auto* status : {start.Get(), enter.Get(), execute.Get(), exitItem.Get(), exit.Get()}) {
        EXPECT_EQ(status->PutSlots(), (std::vector<int>{15, 9})) << "putResult, then putStatus";
        EXPECT_EQ(Reported(*status), "-1/5") << "success";
        EXPECT_EQ(status->LastPutAtSlot(15)->value.vt, VT_I2) << "a VT_I2 result";
    }
    // Start opened the session for ID 10 and ExitEditDisplay closed it.
    EXPECT_TRUE(m_processing->Sessions().empty()) << "the session ended";
}

// Sessions are keyed by the container's definition ID alone, so an online Start and an offline
// Start of ID 10 share one entry with a use count of 2.
TEST_F(DDProcessingQueueTest, SessionsCountStartsAndAreSharedByAccessTypes)
{
    const auto online = Id(kOnline, kDisplay);
    const auto offline = Id(kOffline, kDisplay);
    const auto first = NewStatus();
    const auto second = NewStatus();
    m_processing->StartEditDisplay(online.Get(), first.Get());
    m_processing->StartEditDisplay(offline.Get(), second.Get());
    RunLoop();
    EXPECT_EQ(Reported(*second), "-1/5") << "the second Start succeeds";
    ASSERT_EQ(m_processing->Sessions().size(), 1u) << "one entry for the ID";
    EXPECT_EQ(m_processing->Sessions().at(kDisplay).useCount, 2) << "two uses";

    // A null sink still runs the Exit, which drops the count from 2 to 1.
    m_processing->ExitEditDisplay(online.Get(), nullptr);
    RunLoop();
    ASSERT_EQ(m_processing->Sessions().size(), 1u) << "kept after the first Exit, which had no sink";
    EXPECT_EQ(m_processing->Sessions().at(kDisplay).useCount, 1) << "one use left";
    const auto last = NewStatus();
    m_processing->ExitEditDisplay(offline.Get(), last.Get());
    RunLoop();
    EXPECT_TRUE(m_processing->Sessions().empty()) << "removed by the second";
    // Each Exit reaches the model, not only the one that removes the session.
    EXPECT_EQ(m_context->model->calls.Count("ExitEditDisplay"), 2u) << "both called the model";
}

TEST_F(DDProcessingQueueTest, MissingSessionsItemsAndObjectsAnswerZeroWithoutACall)
{
    struct SCase {
        const char* name;
        std::function<void(ISDKAsyncStatus*)> request;
        bool modelAnswer;
        std::string reported;
        std::size_t calls;
    };
    const auto display = Id(kOnline, kDisplay);
    const auto unknownItem = Id(kOnline, 23);
    const auto item = Id(kOnline, kItem);
    // Each case starts with no session and an emptied record. Every case reports result 0 with
    // status 5, and only the refused Start reaches the model.
    const SCase cases[] = {
        {"Enter without a session", [&](ISDKAsyncStatus* s) { m_processing->EnterEditDisplayObject(display.Get(), item.Get(), s); },
         true, "0/5", 0},
        {"Exit without a session", [&](ISDKAsyncStatus* s) { m_processing->ExitEditDisplay(display.Get(), s); }, true,
         "0/5", 0},
        {"a Start the model refuses", [&](ISDKAsyncStatus* s) { m_processing->StartEditDisplay(display.Get(), s); },
         false, "0/5", 1},
        {"a menu whose validity the model cannot tell", [&](ISDKAsyncStatus* s) { m_processing->StartMenu(display.Get(), s); }, true, "0/5", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->model->calls.ClearCalls();
        // Only the Start case sets false, so the model hands out no display and no session opens.
        m_context->model->answer = c.modelAnswer;
        const auto status = NewStatus();
        c.request(status.Get());
        RunLoop();
        EXPECT_EQ(Reported(*status), c.reported) << "reported";
        EXPECT_EQ(m_context->model->calls.Calls().size(), c.calls) << "model calls";
        EXPECT_TRUE(m_processing->Sessions().empty()) << "no session";
    }

    // A session for ID 10 now exists with edit items 21 and 22, so item 23 is looked up and not
    // found.
    m_context->model->answer = true;
    m_processing->StartEditDisplay(display.Get(), nullptr);
    RunLoop();
    m_context->model->calls.ClearCalls();
    const auto status = NewStatus();
    m_processing->EnterEditDisplayObject(display.Get(), unknownItem.Get(), status.Get());
    RunLoop();
    EXPECT_EQ(Reported(*status), "0/5") << "an item that is not among the edit items";
    EXPECT_TRUE(m_context->model->calls.Calls().empty()) << "nothing called for it";

    // A failing call's out value is not looked at.
    m_context->model->hresult = E_FAIL;
    // `answer` is still true, so the model's failing HRESULT alone turns the report into 0.
    const auto failed = NewStatus();
    m_processing->EnterEditDisplayObject(display.Get(), item.Get(), failed.Get());
    RunLoop();
    EXPECT_EQ(Reported(*failed), "0/5") << "a call that fails answers 0";
    EXPECT_EQ(m_context->model->calls.Count("EnterEditDisplayObject"), 1u) << "called";
}

// While offline, a request is refused when its container or its item has online access. Only the
// request that is offline throughout reaches the model, recorded with access 1.
TEST_F(DDProcessingQueueTest, WhileOfflineOnlineObjectsAreRefusedWithoutAModelCall)
{
    m_processing->SetConnectionState(CSDKDDProcessing::kOffline);
    const auto online = NewStatus();
    const auto offline = NewStatus();
    const auto onlineItem = NewStatus();
    m_processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), online.Get());
    m_processing->StartEditDisplay(Id(kOffline, kDisplay).Get(), offline.Get());
    // The container is offline but the item is online, and that alone is enough to refuse the
    // request.
    m_processing->ExitEditDisplayObject(Id(kOffline, kDisplay).Get(), Id(kOnline, kItem).Get(), onlineItem.Get());
    RunLoop();
    EXPECT_EQ(Reported(*online), "0/5") << "an online container";
    EXPECT_EQ(Reported(*offline), "-1/5") << "an offline container runs";
    EXPECT_EQ(Reported(*onlineItem), "0/5") << "an online item";
    EXPECT_EQ(ModelCalls(), Texts{"StartEditDisplay(1, 10)"}) << "only the offline request reached the model";
}

// Both kinds of pause hold the whole queue, timer ticks included. Once a pause ends, nothing runs
// until the next tick, which runs the first request and posts the message that runs the second.
TEST_F(DDProcessingQueueTest, PausesHoldTheQueueUntilTheNextTick)
{
    struct SCase {
        const char* name;
        std::function<void(bool)> pause;
    };
    bool busy = false;
    // `busy` is captured by reference, so the second case can switch it on and off between ticks.
    m_processing->SetMessageLoopBusyQuery([&busy] { return busy; });
    const SCase cases[] = {
        {"locked updates", [&](bool on) { m_processing->SetLockUpdate(on ? VARIANT_TRUE : VARIANT_FALSE); }},
        {"a busy message loop", [&](bool on) { busy = on; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->model->calls.ClearCalls();
        c.pause(true);
        // Start and Exit use null sinks; once both run, the session closes and the next case
        // starts without one.
        m_processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
        m_processing->ExitEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
        RunLoop();
        // One full cycle period, so a tick falls inside the pause.
        m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
        EXPECT_TRUE(ModelCalls().empty()) << "held, timer ticks included";
        EXPECT_EQ(m_processing->QueueLength(), 2u) << "untouched";
        c.pause(false);
        RunLoop();
        EXPECT_TRUE(ModelCalls().empty()) << "nothing before the next tick";
        m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
        EXPECT_EQ(ModelCalls().size(), 2u) << "the tick runs the first, its message the second";
    }
}

// A HandleQueue called from within the running Start returns without taking the queued Exit. The
// queue therefore still holds 1 at that point, and the Exit runs later on the loop.
TEST_F(DDProcessingQueueTest, AMessageFromInsideARunningRequestLeavesAtOnce)
{
    std::size_t nestedQueue = 0;
    // Runs inside the model's StartEditDisplay, after the Start has already left the queue.
    m_context->model->calls.OnCall("StartEditDisplay", [&](const SRecordedCall&) {
        m_processing->HandleQueue();
        nestedQueue = m_processing->QueueLength();
    });
    m_processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
    m_processing->ExitEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
    m_processing->HandleQueue();
    EXPECT_EQ(nestedQueue, 1u) << "the nested handling took nothing";
    EXPECT_EQ(ModelCalls(), Texts{"StartEditDisplay(0, 10)"}) << "no nested run";
    RunLoop();
    EXPECT_EQ(ModelCalls().size(), 2u) << "the Exit ran afterwards";
}

// While the manager grants a module exclusive communication, queued requests wait through ticks
// and run at the first tick after the release.
TEST_F(DDProcessingQueueTest, RequestsWaitWhileAModuleHoldsExclusiveCommunication)
{
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK);
    ASSERT_TRUE(m_manager->DynActivate()) << "activated: an observer manager arbitrates";
    const auto host = plat::CreateComObject<sdktest::CRecordingHostCommServer>();
    // The host double records the request; no status object is passed.
    ASSERT_TRUE(m_manager->RequestExclusive(host.Get(), nullptr)) << "granted";
    ASSERT_TRUE(m_manager->IsExclusiveActive()) << "held";
    m_processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
    RunLoop();
    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    EXPECT_TRUE(ModelCalls().empty()) << "waits";
    ASSERT_TRUE(m_manager->ReleaseExclusive(host.Get())) << "released";
    // The release alone runs nothing; the request waits for this tick.
    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    EXPECT_EQ(ModelCalls().size(), 1u) << "runs at the next tick";
}

// Before activation the manager answers S_OK with no processing object. Activation makes one with
// its own window and timer, starting offline. Later connection and lock changes reach that object.
TEST_F(DDProcessingQueueTest, TheManagerMakesItAtActivationPassesConnectionAndLockAndUnbindsItAtItsEnd)
{
    plat::CComPtr<ISDKDDProcessing> none;
    EXPECT_EQ(m_manager->get_DDProcessing(none.Out()), S_OK) << "before activation";
    EXPECT_FALSE(none) << "null before activation";
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK);
    ASSERT_TRUE(m_manager->DynActivate()) << "activated";
    plat::CComPtr<ISDKDDProcessing> processing;
    ASSERT_EQ(m_manager->get_DDProcessing(processing.Out()), S_OK) << "get_DDProcessing";
    ASSERT_EQ(processing.Get(), static_cast<ISDKDDProcessing*>(m_manager->DDProcessing())) << "the manager's";
    CSDKDDProcessing& own = *m_manager->DDProcessing();
    EXPECT_TRUE(own.HasTarget()) << "its window";
    EXPECT_TRUE(own.IsTimerRunning()) << "its timer";
    EXPECT_EQ(own.ConnectionState(), CSDKDDProcessing::kOffline) << "offline at activation";
    // A second Initialize succeeds as a call but reports done as VARIANT_FALSE.
    EXPECT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK) << "Initialize again";
    EXPECT_EQ(done, VARIANT_FALSE) << "refused once the companions exist";

    // kConnected switches the manager's processing object to online.
    m_manager->OnConnectionStatusChange(u"<empty>", CSDKManager::kConnected);
    EXPECT_EQ(own.ConnectionState(), CSDKDDProcessing::kOnline) << "online";
    m_manager->ObserverManager()->put_LockUpdate(VARIANT_TRUE);
    EXPECT_TRUE(own.IsUpdateLocked()) << "the observer manager's update lock reaches it";
    m_manager->ObserverManager()->put_LockUpdate(VARIANT_FALSE);
    EXPECT_FALSE(own.IsUpdateLocked()) << "and its release";

    // The test's reference keeps the processing object alive, but once the manager is gone that
    // object refuses calls with E_FAIL.
    m_manager.Reset();
    EXPECT_EQ(processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), nullptr), E_FAIL)
        << "a module's object after the manager's end";
}

// Destroying the window and releasing the object before the loop runs drops the queued Exit: its
// status gets no put and the model gets no call.
TEST_F(DDProcessingQueueTest, TheEndReportsNothingToQueuedRequests)
{
    const auto status = NewStatus();
    // A Start with a null sink opens the session, so the Exit would otherwise reach the model.
    m_processing->StartEditDisplay(Id(kOnline, kDisplay).Get(), nullptr);
    RunLoop();
    m_processing->ExitEditDisplay(Id(kOnline, kDisplay).Get(), status.Get());
    m_processing->DestroyTarget();
    // Releases the old object; the fixture's TearDown then acts on the new one.
    m_processing = CreateSDKDDProcessing();
    RunLoop();
    EXPECT_TRUE(status->Puts().empty()) << "nothing reported";
    EXPECT_EQ(m_context->model->calls.Count("ExitEditDisplay"), 0u) << "no Exit called";
}

} // namespace

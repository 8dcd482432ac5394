// The observer manager's batches over a scripted context: a processing
// model and stores that record their calls, a GUI object that takes the
// direct sink, and the virtual clock; the timer and the wake message
// through the thread's running loop.
#include "sdk/tests/ObserverManagerFixture.h"

#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdktest::CRecordingObserverUpdate;

// The shared fixture is used unchanged: its scripted context, manager, virtual clock, faces and
// Observe and StartCycle helpers.
class ObserverManagerBatchTest : public CObserverManagerFixture {};

// The fixture's Initialize already advised the GUI double once. Disconnect must unadvise with the
// id 41 that AdviseDirect issued. After that, OnTimer answers 1, not 0.
TEST_F(ObserverManagerBatchTest, InitializeAdvisesTheSinkAndDisconnectUnadvisesIt)
{
    EXPECT_EQ(m_context->gui->calls.CallTexts(), std::vector<std::string>{"AdviseDirect(sink)"}) << "advised";
    EXPECT_TRUE(m_manager->IsOffline()) << "no communication object: offline";
    VARIANT_BOOL answer = VARIANT_FALSE;
    m_manager->Disconnect(&answer);
    EXPECT_EQ(m_context->gui->calls.Count("UnAdviseDirect"), 1u) << "unadvised";
    EXPECT_EQ(m_context->gui->calls.Last("UnAdviseDirect")->arguments.at(0), "41") << "with the advise id";
    EXPECT_EQ(m_manager->OnTimer(), 1) << "no context after Disconnect";
}

// There are ten offline slots, but each ReadVariable moves the virtual clock 10 ms, so the batch
// stops after four reads. The other six slots wait for later batches.
TEST_F(ObserverManagerBatchTest, OfflineVariablesAreReadUntilTheBudgetIsSpent)
{
    for (LONG id = 1; id <= 10; ++id)
        Observe(id, 1);
    m_context->model->clock = &m_clock;
    m_context->model->msPerRead = 10;
    StartCycle();

    EXPECT_EQ(m_manager->OnTimer(), 0) << "a batch";
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 4u) << "four slots of 10 ms fill 32 ms";
    for (const auto& face : m_faces)
        EXPECT_LE(face->calls.Count("Update"), 1u) << "each handed over at most once";
}

// The slots are queued offline 1, online 2, offline 3. While offline, only slot 1 is read, and
// online slot 2 is moved behind slot 3.
TEST_F(ObserverManagerBatchTest, OfflineDeviceMovesTheFirstOnlineSlotBackAndServesNothingOnline)
{
    Observe(1, 1);
    Observe(2, 0);
    Observe(3, 1);
    StartCycle();
    m_manager->OnTimer();
    EXPECT_EQ(m_context->model->calls.Count("AsyncReadVariable"), 0u) << "no online read while offline";
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 1u) << "the offline slot in front was served";
    EXPECT_EQ(m_manager->Queue().FrontPair().id, 3) << "the online slot went to the back";
}

// Online reads are asynchronous and one at a time. Slot 5 starts a read and ends the batch. The
// next tick starts no second read but still serves offline slot 7.
TEST_F(ObserverManagerBatchTest, AnOnlineReadEndsTheBatchAndHoldsTheSlotUntilAnswered)
{
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    Observe(5, 0);
    Observe(6, 0);
    Observe(7, 1);
    StartCycle();
    m_manager->OnTimer();
    EXPECT_EQ(m_context->model->calls.Count("AsyncReadVariable"), 1u) << "one read started";
    EXPECT_FALSE(m_manager->IsReadSlotFree()) << "pending";
    EXPECT_EQ(m_manager->PendingReadId(), 5) << "pending read of 5";

    // The calls are cleared so the second tick's counts stand on their own.
    m_context->model->calls.ClearCalls();
    m_manager->OnTimer();
    EXPECT_EQ(m_context->model->calls.Count("AsyncReadVariable"), 0u) << "no second read while one is pending";
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 1u) << "offline slots are still served";

    m_manager->NotifyConnectionStatusChange(VARIANT_FALSE);
    EXPECT_TRUE(m_manager->IsReadSlotFree()) << "going offline frees the slot";
}

TEST_F(ObserverManagerBatchTest, AFailedAsyncReadHandsTheVariableOverAtOnce)
{
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    // With this scripted answer no read stays pending: the slot remains free and the variable is
    // handed over in the same tick.
    m_context->model->asyncAnswer = static_cast<i_enumDDBuiltinResponses>(1);
    Observe(5, 0);
    Observe(8, 1);
    StartCycle();
    m_manager->OnTimer();
    EXPECT_TRUE(m_manager->IsReadSlotFree()) << "slot stays free";
    EXPECT_EQ(m_faces.at(0)->calls.Count("Update"), 1u) << "handed over";
}

// Each case builds a new manager on the same context, with one array slot (8) and one offline slot
// (9). AsyncReadARRAY is always asked for. Whether the stored array is fetched and handed over
// depends on the access and the scripted answer.
TEST_F(ObserverManagerBatchTest, AnArrayWithoutAStartedReadGetsTheStoredArrayAtOnce)
{
    struct SCase {
        const char* name;
        std::int32_t access;
        LONG readAnswer;
        bool handedOver;
    };
    const SCase cases[] = {
        {"an offline array: no read starts", 1, 1, true},
        {"an online array available already: no read starts", 0, 1, true},
        {"an online array read from the device", 0, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT_BOOL answer = VARIANT_FALSE;
        // The previous manager is disconnected so it unadvises before it is replaced. Clearing
        // m_faces makes at(0) this case's array face.
        m_manager->Disconnect(&answer);
        m_faces.clear();
        m_manager = plat::CreateComObject<CKVXObserverManager>();
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), nullptr), S_OK);
        m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
        m_context->model->asyncAnswer = static_cast<i_enumDDBuiltinResponses>(c.readAnswer);
        Observe(8, c.access, i_ddoKArrayDef);
        // The array slot is forced to need an update so that the batch acts on it.
        m_manager->Queue().Find(8)->Slot(c.access).updateNeeded = true;
        Observe(9, 1);
        StartCycle();
        m_manager->OnTimer();
        EXPECT_EQ(m_context->model->calls.Count("AsyncReadARRAY"), 1u) << "the read asked for";
        EXPECT_EQ(m_context->model->calls.Count("Array"), c.handedOver ? 1u : 0u) << "the stored array";
        EXPECT_EQ(m_faces.at(0)->calls.Count("Update"), c.handedOver ? 1u : 0u)
            << "handed over only when no ShowObject is to come";
        EXPECT_EQ(m_manager->IsReadSlotFree(), c.handedOver) << "a started read holds the slot";
    }
}

TEST_F(ObserverManagerBatchTest, ABusyMessageLoopServesOnlyOfflineSlots)
{
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    // Because the busy query always answers true, online slot 5 gets no device read and only
    // offline slot 6 is served.
    m_manager->SetMessageLoopBusyQuery([] { return true; });
    Observe(5, 0);
    Observe(6, 1);
    StartCycle();
    m_manager->OnTimer();
    EXPECT_EQ(m_context->model->calls.Count("AsyncReadVariable"), 0u) << "no device read while busy";
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 1u) << "the offline slot";
}

TEST_F(ObserverManagerBatchTest, GetObjectObserverMakesAnObserverPerSlotOnDemand)
{
    std::vector<plat::CComPtr<CRecordingObserverUpdate>> made;
    // The factory keeps every update object it makes in `made`, so the test can count them and
    // read their recorded Initialize.
    m_manager->SetObserverFactory([&made](CSDKObjectObserver*&) {
        made.push_back(plat::CreateComObject<CRecordingObserverUpdate>());
        return plat::CComPtr<ISDKObjectObserverUpdate>(made.back().Get());
    });
    const plat::CComPtr<sdktest::CTestObjectID> id = plat::CreateComObject<sdktest::CTestObjectID>();
    id->id = 7;
    id->accessType = 3;
    ISDKObjectObserver* observer = nullptr;
    EXPECT_EQ(m_manager->GetObjectObserver(nullptr, &observer), E_POINTER) << "null id";
    EXPECT_EQ(m_manager->GetObjectObserver(id.Get(), nullptr), E_POINTER) << "null output";

    ASSERT_EQ(m_manager->GetObjectObserver(id.Get(), &observer), S_OK) << "made";
    ASSERT_EQ(made.size(), 1u) << "one observer made";
    EXPECT_EQ(made.at(0)->calls.CallTexts(), std::vector<std::string>{"Initialize(object, 7, object, object)"})
        << "initialised with the definition ID as its handle";
    const ObserverEntry* entry = m_manager->Queue().Find(7);
    ASSERT_NE(entry, nullptr) << "a new entry";
    EXPECT_TRUE(entry->Slot(1).updateNeeded) << "any non-zero access type is offline";
    EXPECT_FALSE(entry->Slot(0).updateFace) << "the online slot stays empty";

    // An obsolete slot makes the next GetObjectObserver build a new observer and clear the mark.
    m_manager->Queue().Find(7)->Slot(1).obsolete = true;
    ASSERT_EQ(m_manager->GetObjectObserver(id.Get(), &observer), S_OK) << "made anew";
    EXPECT_EQ(made.size(), 2u) << "an obsolete slot gets a new observer";
    EXPECT_FALSE(m_manager->Queue().Find(7)->Slot(1).obsolete) << "no longer obsolete";

    // 500 is not below 100, so get_DefinitionById finds no definition and the manager answers
    // S_FALSE.
    id->id = 500;
    observer = nullptr;
    EXPECT_EQ(m_manager->GetObjectObserver(id.Get(), &observer), S_FALSE) << "unknown definition";
    made.clear();
}

// RefreshView does nothing while offline. Online, it calls get_Variable for each enabled slot.
// Online slot 1 is recorded as "Variable(0, 1)", ahead of offline slot 2.
TEST_F(ObserverManagerBatchTest, RefreshViewHandsEveryEnabledVariableOverOnlyWhileOnline)
{
    Observe(2, 1);
    Observe(1, 0);
    VARIANT_BOOL answer = VARIANT_FALSE;
    m_manager->RefreshView(&answer);
    EXPECT_TRUE(m_context->model->calls.Calls().empty()) << "offline: nothing";

    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    m_manager->RefreshView(&answer);
    EXPECT_EQ(m_context->model->calls.CallTexts(), (std::vector<std::string>{"Variable(0, 1)", "Variable(1, 2)"}))
        << "online slots first, ascending IDs";
    for (const auto& face : m_faces)
        EXPECT_EQ(face->calls.Count("Update"), 1u) << "handed over";
    EXPECT_EQ(answer, VARIANT_FALSE) << "the answer is not written";
}

TEST_F(ObserverManagerBatchTest, InvalidateAllVariablesMarksTheReadableOnlineVariablesWhileOnline)
{
    struct SSlot {
        LONG id;
        std::int32_t access;
        bool readable;
        bool local;
        bool enabled;
    };
    const SSlot slots[] = {
        {1, 0, true, false, true},  // marked
        {2, 0, false, false, true}, // cannot be read
        {3, 0, true, true, true},   // of the local class
        {4, 1, true, false, true},  // an offline slot
        {5, 0, true, false, false}, // disabled
    };
    for (const SSlot& slot : slots) {
        Observe(slot.id, slot.access);
        m_manager->Queue().Find(slot.id)->Slot(slot.access).enabled = slot.enabled;
        const auto variable = plat::CreateComObject<sdktest::CStoredVariable>(slot.readable, slot.local);
        // The online store answers these from ReadObject, so the manager can check each variable's
        // handling and class. Marks go through SetVariableAvailable and show up in `marked`.
        m_context->online->objects[slot.id] = static_cast<ICDDObject*>(variable.Get());
    }
    m_manager->InvalidateAllVariables();
    EXPECT_TRUE(m_context->online->marked.empty()) << "offline: nothing";
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    m_manager->InvalidateAllVariables();
    EXPECT_EQ(m_context->online->marked, std::vector<std::string>{"-1"}) << "only the readable, not local, enabled one";
    EXPECT_TRUE(m_context->model->calls.Calls().empty()) << "nothing read now: the batches read them";
}

// Slot 3 starts disabled, and the first face's Update enables it again. The expected order has
// slot 3 read right after slot 1, not in queue order. calls.at(0) is left unchecked.
TEST_F(ObserverManagerBatchTest, EnableFromInsideUpdateIsServedRightAfterTheCurrentSlot)
{
    for (LONG id = 1; id <= 4; ++id)
        Observe(id, 1);
    StartCycle();
    m_manager->Queue().Find(3)->Slot(1).enabled = false;
    m_faces.at(0)->calls.OnCall("Update", [this](const SRecordedCall&) {
        EXPECT_EQ(m_manager->Enable(3, i_ddmaTOffline), S_OK) << "Enable inside Update";
    });
    m_manager->OnTimer();
    const std::vector<std::string> calls = m_context->model->calls.CallTexts();
    ASSERT_GE(calls.size(), 4u) << "served";
    EXPECT_EQ(calls.at(1), "ReadVariable(1, 1)") << "the current slot, read and handed over";
    EXPECT_EQ(calls.at(2), "Variable(1, 3)") << "the enabled slot next";
    EXPECT_EQ(calls.at(3), "ReadVariable(1, 3)") << "the enabled slot next";
}

class ObserverManagerLoopTest : public CObserverManagerFixture {
protected:
    // Set in the constructor, before the fixture's SetUp, so the manager gets a target and its
    // batches run from the loop and from clock advances.
    ObserverManagerLoopTest() { m_withTarget = true; }

    std::size_t Reads() const { return m_context->model->calls.Count("ReadVariable"); }
    // The IDs read, in order.
    std::vector<std::string> ReadIds() const
    {
        std::vector<std::string> ids;
        for (const SRecordedCall& call : m_context->model->calls.Calls())
            if (call.name == "ReadVariable")
                ids.push_back(call.arguments.at(1));
        return ids;
    }
};

// The first tick, kCyclePeriodMs in, only moves the marker so that slot 1 is in front; the second
// tick reads both slots. Enable posts a wake that runs a whole cycle at once with slot 2 first,
// giving the reads 1, 2, 2, 1 and no clock movement. After Disconnect the timer is stopped, and
// neither Enable nor time adds reads beyond four.
TEST_F(ObserverManagerLoopTest, TheTimerAndTheWakeMessageRunBatchesUntilTheDisconnect)
{
    Observe(1, 1);
    Observe(2, 1);
    ASSERT_TRUE(m_manager->IsTimerRunning()) << "Initialize started the timer";
    RunLoop();
    m_clock.Advance(CKVXObserverManager::kCyclePeriodMs - 1);
    EXPECT_EQ(m_manager->Queue().FrontPair().id, ServiceRing::kMarkerId) << "no batch before the period";
    m_clock.Advance(1);
    EXPECT_EQ(m_manager->Queue().FrontPair().id, 1) << "the first tick moved the marker back";
    EXPECT_EQ(Reads(), 0u) << "nothing served yet";
    m_clock.Advance(CKVXObserverManager::kCyclePeriodMs);
    EXPECT_EQ(Reads(), 2u) << "the second tick served both slots";

    const std::uint64_t now = m_clock.NowMs();
    ASSERT_EQ(m_manager->Enable(2, i_ddmaTOffline), S_OK) << "Enable wakes the cycle";
    RunLoop();
    EXPECT_EQ(ReadIds(), (std::vector<std::string>{"1", "2", "2", "1"})) << "a cycle, the enabled slot first";
    EXPECT_EQ(m_clock.NowMs(), now) << "without waiting for the timer";

    VARIANT_BOOL answer = VARIANT_FALSE;
    m_manager->Disconnect(&answer);
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "stopped";
    m_manager->Enable(1, i_ddmaTOffline);
    RunLoop();
    m_clock.Advance(10 * CKVXObserverManager::kCyclePeriodMs);
    EXPECT_EQ(Reads(), 4u) << "after Disconnect neither wakes nor time serve anything";
}

} // namespace

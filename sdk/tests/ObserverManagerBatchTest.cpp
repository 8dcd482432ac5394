// The observer manager's batches over a scripted context: a processing
// model and stores that record their calls, a GUI object that takes the
// direct sink, and the virtual clock.
#include "core/com/ObjectShells.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/tests/ObserverTestDoubles.h"
#include "testsupport/platform/ComTest.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using sdktest::CRecordingObserverUpdate;

class CBatchGUI final : public plat::CDispatchObject<CBatchGUI, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>>,
                        public IDDGUIManage {
    using CObject = plat::CDispatchObject<CBatchGUI, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>>;

public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CBatchGUI, IDDGUI>(); }
    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    HRESULT AdviseMarshal(IDDGUIMarshal*, LONG*) override { return E_NOTIMPL; }
    HRESULT AdviseDirect(IDDGUI* sink, LONG* adviseId) override
    {
        calls.Record("AdviseDirect", {sink ? "sink" : "null"});
        *adviseId = 41;
        return S_OK;
    }
    HRESULT UnAdviseMarshal(LONG) override { return E_NOTIMPL; }
    HRESULT UnAdviseDirect(LONG adviseId) override
    {
        calls.Record("UnAdviseDirect", {std::to_string(adviseId)});
        return S_OK;
    }
    HRESULT put_MessageControl(IDDGUI*) override { return E_NOTIMPL; }
    HRESULT GetLockObject(IUnknown**) override { return E_NOTIMPL; }
    HRESULT IsLocked(VARIANT_BOOL*) override { return E_NOTIMPL; }

    CCallRecorder calls;

private:
    void* FindInterface(REFIID iid) override
    {
        if (iid == IDDGUIManage::kIid)
            return static_cast<IDDGUIManage*>(this);
        return CObject::FindInterface(iid);
    }
};

// Variables whose IDs are in `available` count as available; the clock
// moves `msPerVariable` on every Variable call.
class CBatchStatus final
    : public plat::CDispatchObject<CBatchStatus, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CBatchStatus, IDDStatus>(); }

    HRESULT get_Definition(BSTR, ICDDDefinition** result) override
    {
        *result = nullptr;
        return S_OK;
    }
    // IDs below 100 are known.
    HRESULT get_DefinitionById(LONG ident, ICDDDefinition** result) override
    {
        *result = ident < 100 ? sdktest::MakeDefinition(ident).Detach() : nullptr;
        return S_OK;
    }
    HRESULT GetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        LONG id = 0;
        definition->get_ID(&id);
        *result = available.count(id) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    std::set<LONG> available;
};

class CBatchModel final
    : public plat::CDispatchObject<CBatchModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CBatchModel, IDDProcessingModel>();
    }

    HRESULT get_VariableValidity(i_enumDDAccessType, ICDDDefinition*, VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT get_Variable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override
    {
        *result = nullptr;
        return Record("Variable", access, definition);
    }
    HRESULT ReadVariable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override
    {
        *result = nullptr;
        if (clock)
            clock->Advance(msPerRead);
        return Record("ReadVariable", access, definition);
    }
    HRESULT AsyncReadVariable(i_enumDDAccessType access, ICDDDefinition* definition,
                              i_enumDDBuiltinResponses* result) override
    {
        *result = asyncAnswer;
        return Record("AsyncReadVariable", access, definition);
    }

    CCallRecorder calls;
    i_enumDDBuiltinResponses asyncAnswer = i_BI_SUCCESS;
    plat::CVirtualClock* clock = nullptr;
    std::uint32_t msPerRead = 0;

private:
    HRESULT Record(std::string name, i_enumDDAccessType access, ICDDDefinition* definition)
    {
        LONG id = 0;
        definition->get_ID(&id);
        calls.Record(std::move(name), {std::to_string(access), std::to_string(id)});
        return S_OK;
    }
};

class CBatchContext final
    : public plat::CDispatchObject<CBatchContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CBatchContext, IDDContext>();
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    HRESULT get_DDDTMGUI(IDDGUI** result) override { return gui.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return (mode == i_ddmaTOnline ? online : offline).CopyTo(result);
    }

    plat::CComPtr<CBatchModel> model = plat::CreateComObject<CBatchModel>();
    plat::CComPtr<CBatchGUI> gui = plat::CreateComObject<CBatchGUI>();
    plat::CComPtr<CBatchStatus> online = plat::CreateComObject<CBatchStatus>();
    plat::CComPtr<CBatchStatus> offline = plat::CreateComObject<CBatchStatus>();
};

class ObserverManagerBatchTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_previous = plat::CClock::Install(&m_clock);
        m_manager = plat::CreateComObject<CKVXObserverManager>();
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), nullptr), S_OK) << "Initialize";
    }
    void TearDown() override
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        m_manager->Disconnect(&answer);
        m_manager.Reset();
        m_faces.clear();
        m_context.Reset();
        plat::CClock::Install(m_previous);
        EXPECT_EQ(CRecordingObserverUpdate::Live(), 0) << "every update face given back";
        CComTest::TearDown();
    }

    void Observe(LONG id, std::int32_t access)
    {
        plat::CComPtr<CRecordingObserverUpdate> face = plat::CreateComObject<CRecordingObserverUpdate>();
        ObserverEntry entry;
        entry.definition = sdktest::MakeDefinition(id).Get();
        m_manager->Queue().Insert(id, entry, access);
        SObserverSlot& slot = m_manager->Queue().Find(id)->Slot(access);
        slot.updateFace = face.Get();
        slot.attachCount = 1;
        slot.enabled = true;
        m_faces.push_back(std::move(face));
    }

    // New pairs join behind the cycle marker: the first batch only moves
    // the marker to the back.
    void StartCycle()
    {
        ASSERT_TRUE(m_manager->Queue().MarkerAtFront()) << "marker first";
        m_manager->OnTimer();
        ASSERT_FALSE(m_manager->Queue().MarkerAtFront()) << "the marker went to the back";
        m_context->model->calls.ClearCalls();
    }

    plat::CVirtualClock m_clock;
    plat::IClock* m_previous = nullptr;
    plat::CComPtr<CBatchContext> m_context = plat::CreateComObject<CBatchContext>();
    plat::CComPtr<CKVXObserverManager> m_manager;
    std::vector<plat::CComPtr<CRecordingObserverUpdate>> m_faces;
};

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
    m_context->model->asyncAnswer = static_cast<i_enumDDBuiltinResponses>(1);
    Observe(5, 0);
    Observe(8, 1);
    StartCycle();
    m_manager->OnTimer();
    EXPECT_TRUE(m_manager->IsReadSlotFree()) << "slot stays free";
    EXPECT_EQ(m_faces.at(0)->calls.Count("Update"), 1u) << "handed over";
}

TEST_F(ObserverManagerBatchTest, ABusyMessageLoopServesOnlyOfflineSlots)
{
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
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

    m_manager->Queue().Find(7)->Slot(1).obsolete = true;
    ASSERT_EQ(m_manager->GetObjectObserver(id.Get(), &observer), S_OK) << "made anew";
    EXPECT_EQ(made.size(), 2u) << "an obsolete slot gets a new observer";
    EXPECT_FALSE(m_manager->Queue().Find(7)->Slot(1).obsolete) << "no longer obsolete";

    id->id = 500;
    observer = nullptr;
    EXPECT_EQ(m_manager->GetObjectObserver(id.Get(), &observer), S_FALSE) << "unknown definition";
    made.clear();
}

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

} // namespace

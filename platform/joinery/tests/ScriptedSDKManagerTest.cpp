// The scripted SDK manager behaves as the display controls rely on: shared
// observers and handles, the last value pushed on Enable, delivery only of
// changes, delivery again after the last Disable, and recorded menu-object
// processing answered on the status sink.
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"

#include <gtest/gtest.h>

namespace {

using joinery::CRecordingObserverCallback;
using joinery::CScriptedSDKManager;

// Fixture whose manager knows one variable, TEMP, with two recording sinks to attach to its
// observers.
class ScriptedSDKManagerTest : public ::testing::Test {
protected:
    // TEMP is registered with id 7, which the identity check later reads back.
    void SetUp() override { m_manager->AddVariable(u"TEMP", 7); }

    // Resolves TEMP to an identity for the given access, fetches its object observer and creates
    // an observer of the requested kind. The HRESULTs of the first two steps are not checked. The
    // optional result receives CreateObserver's HRESULT, because a refused kind comes back as a
    // null observer.
    plat::CComPtr<ISDKObserver> Observer(LONG offline, LONG kind, HRESULT* result = nullptr)
    {
        plat::CComPtr<ISDKDDObjectID> id;
        m_manager->GetObjectID(offline, plat::CBstr(u"TEMP").Get(), id.Out());
        plat::CComPtr<ISDKObjectObserver> objectObserver;
        m_manager->GetObjectObserver(id.Get(), objectObserver.Out());
        plat::CComPtr<ISDKObserver> observer;
        const HRESULT hr = objectObserver->CreateObserver(kind, observer.Out());
        if (result)
            *result = hr;
        return observer;
    }

    // The callbackId given here is what the sink later receives with each update (see
    // CallbackIds). The returned handle is what Enable, Disable and Detach take.
    LONG Attach(ISDKObserver* observer, CRecordingObserverCallback* sink, LONG callbackId)
    {
        LONG handle = 0;
        EXPECT_EQ(observer->Attach(callbackId, sink, &handle), S_OK);
        return handle;
    }

    // Simulates the SDK reporting a new value for TEMP on the offline observer of the given kind.
    void Deliver(const plat::CVariant& value, LONG kind = joinery::kObserveValue)
    {
        m_manager->Deliver(u"TEMP", joinery::kOfflineAccess, kind, value);
    }

    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CRecordingObserverCallback> m_first = plat::CreateComObject<CRecordingObserverCallback>();
    plat::CComPtr<CRecordingObserverCallback> m_second = plat::CreateComObject<CRecordingObserverCallback>();
};

TEST_F(ScriptedSDKManagerTest, ObserversAreSharedAndHandlesCountAcrossThem)
{
    plat::CComPtr<ISDKDDObjectID> id;
    ASSERT_EQ(m_manager->GetObjectID(TRUE, plat::CBstr(u"TEMP").Get(), id.Out()), S_OK);
    LONG access = -1, number = -1;
    id->get_AccessType(&access);
    id->get_ID(&number);
    // Packs both fields into one check: access 1 times 10 plus id 7 gives 17.
    EXPECT_EQ(access * 10 + number, 17) << "offline access 1, id 7";
    ASSERT_EQ(m_manager->GetObjectID(FALSE, plat::CBstr(u"TEMP").Get(), id.Out()), S_OK);
    id->get_AccessType(&access);
    EXPECT_EQ(access, 0) << "online access";
    // An unknown name still returns S_OK but leaves the identity null, so a caller has to test the
    // pointer, not the HRESULT.
    EXPECT_EQ(m_manager->GetObjectID(TRUE, plat::CBstr(u"NONE").Get(), id.Out()), S_OK) << "unknown variable";
    EXPECT_EQ(id.Get(), nullptr) << "an unknown variable has no identity";

    const plat::CComPtr<ISDKObserver> value = Observer(TRUE, joinery::kObserveValue);
    // Asking again for the same variable, access and kind gives the same observer object; a
    // different access gives a different one.
    EXPECT_EQ(Observer(TRUE, joinery::kObserveValue).Get(), value.Get()) << "one value observer per variable";
    EXPECT_NE(Observer(FALSE, joinery::kObserveValue).Get(), value.Get()) << "another one online";
    const plat::CComPtr<ISDKObserver> status = Observer(TRUE, joinery::kObserveStatus);
    // Handles come from one counter for the whole manager, so attaching to the value and status
    // observers in turn yields 1, 2 and 3.
    EXPECT_EQ(Attach(value.Get(), m_first.Get(), 0), 1) << "first handle";
    EXPECT_EQ(Attach(status.Get(), m_first.Get(), 0), 2) << "handles count across observers";
    EXPECT_EQ(Attach(value.Get(), m_second.Get(), 0), 3) << "third handle";
    EXPECT_EQ(m_manager->AttachedSinks(u"TEMP", joinery::kOfflineAccess, joinery::kObserveValue), 2u) << "two sinks";
    // Attaching alone does not enable a sink; deliveries wait for Enable.
    EXPECT_EQ(m_manager->EnabledSinks(u"TEMP", joinery::kOfflineAccess, joinery::kObserveValue), 0u)
        << "attached disabled";

    // A variable refuses these kinds with E_FAIL and a null observer.
    for (const LONG refused : {LONG{2}, LONG{12}, LONG{30}, LONG{0}}) {
        HRESULT result = S_OK;
        EXPECT_EQ(Observer(TRUE, refused, &result).Get(), nullptr) << "kind " << refused;
        EXPECT_EQ(result, E_FAIL) << "kind " << refused;
    }
}

// A menu object accepts only kinds 2 and 12, exactly the kinds a variable refuses.
TEST_F(ScriptedSDKManagerTest, AMenuObjectAcceptsOnlyTheMenuItemsKinds)
{
    m_manager->AddMenuObject(u"MENU", 900);
    // MakeObjectID builds an identity from access and id directly, with no name lookup.
    const auto menu = joinery::CScriptedSDKManager::MakeObjectID(joinery::kOnlineAccess, 900);
    plat::CComPtr<ISDKObjectObserver> objectObserver;
    ASSERT_EQ(m_manager->GetObjectObserver(menu.Get(), objectObserver.Out()), S_OK) << "object observer";
    for (const LONG kind : {LONG{2}, LONG{12}, LONG{1}, LONG{5}}) {
        plat::CComPtr<ISDKObserver> observer;
        const bool accepted = kind == 2 || kind == 12;
        EXPECT_EQ(objectObserver->CreateObserver(kind, observer.Out()), accepted ? S_OK : E_FAIL) << "kind " << kind;
    }
}

TEST_F(ScriptedSDKManagerTest, EnablingPushesTheLastValueAndOnlyChangesAreDelivered)
{
    const plat::CComPtr<ISDKObserver> value = Observer(TRUE, joinery::kObserveValue);
    const LONG first = Attach(value.Get(), m_first.Get(), 11);
    const LONG second = Attach(value.Get(), m_second.Get(), 22);

    // With no sink enabled, this 1.5 is not kept. Enable then has nothing to push, and the same
    // 1.5 delivered later counts as new.
    Deliver(plat::CVariant(1.5));
    EXPECT_TRUE(m_first->Updates().empty()) << "nothing reaches a disabled sink";
    value->Enable(first);
    EXPECT_TRUE(m_first->Updates().empty()) << "nothing delivered yet to push";
    Deliver(plat::CVariant(1.5));
    ASSERT_EQ(m_first->Updates().size(), 1u) << "the first value since enabling";
    EXPECT_EQ(m_first->CallbackIds(), std::vector<LONG>{11}) << "the attach mode comes back";

    // Enabling the second handle pushes the last value, 1.5, to that sink alone; the first sink
    // still has one update.
    value->Enable(second);
    ASSERT_EQ(m_second->Updates().size(), 1u) << "the last value pushed at once";
    EXPECT_EQ(m_second->Updates()[0].value.dblVal, 1.5) << "pushed value";
    value->Enable(second);
    EXPECT_EQ(m_second->Updates().size(), 1u) << "enabling again is ignored";

    Deliver(plat::CVariant(1.5));
    // Repeating 1.5 reaches neither sink, so the total stays at 1 + 1 = 2.
    EXPECT_EQ(m_first->Updates().size() + m_second->Updates().size(), 2u) << "an equal value is skipped";
    std::vector<std::string> order;
    m_first->OnUpdate([&](const joinery::SObserverUpdate&) { order.push_back("first"); });
    m_second->OnUpdate([&](const joinery::SObserverUpdate&) { order.push_back("second"); });
    // A changed value reaches every enabled sink, in the order of their handles: 1 before 2.
    Deliver(plat::CVariant(2.5));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"})) << "handle order";
}

TEST_F(ScriptedSDKManagerTest, TheLastDisableForgetsTheValueSoThatItIsDeliveredAgain)
{
    const plat::CComPtr<ISDKObserver> value = Observer(TRUE, joinery::kObserveValue);
    const LONG first = Attach(value.Get(), m_first.Get(), 0);
    value->Enable(first);
    Deliver(plat::CVariant(u"a"));
    // Disabling the only enabled handle drops the remembered "a". The re-Enable therefore pushes
    // nothing, and the next "a" is delivered as new.
    value->Disable(first);
    value->Enable(first);
    EXPECT_EQ(m_first->Updates().size(), 1u) << "nothing to push after the last Disable";
    Deliver(plat::CVariant(u"a"));
    EXPECT_EQ(m_first->Updates().size(), 2u) << "the same value is delivered again";

    // An empty value is delivered, but Enable does not push an empty value to a sink of the value
    // kind.
    Deliver(plat::CVariant());
    const LONG second = Attach(value.Get(), m_second.Get(), 0);
    value->Enable(second);
    EXPECT_TRUE(m_second->Updates().empty()) << "an empty value is not pushed for the value kind";

    const plat::CComPtr<ISDKObserver> status = Observer(TRUE, joinery::kObserveStatus);
    const LONG statusHandle = Attach(status.Get(), m_first.Get(), 4);
    status->Enable(statusHandle);
    // For the status kind, an empty last value is still pushed to a sink enabled later.
    Deliver(plat::CVariant(), joinery::kObserveStatus);
    const LONG late = Attach(status.Get(), m_second.Get(), 4);
    status->Enable(late);
    EXPECT_EQ(m_second->Updates().size(), 1u) << "other kinds push an empty value too";

    // Detach removes that sink, leaving only the second attached.
    value->Detach(first);
    EXPECT_EQ(m_manager->AttachedSinks(u"TEMP", joinery::kOfflineAccess, joinery::kObserveValue), 1u) << "detached";
}

TEST_F(ScriptedSDKManagerTest, ASinkMayDetachItselfWhileItIsCalled)
{
    const plat::CComPtr<ISDKObserver> value = Observer(TRUE, joinery::kObserveValue);
    const LONG first = Attach(value.Get(), m_first.Get(), 0);
    const LONG second = Attach(value.Get(), m_second.Get(), 0);
    value->Enable(first);
    value->Enable(second);
    // The first sink's callback detaches both handles mid-delivery. The second sink is then
    // skipped, so delivery sees the detach before the second sink's turn.
    m_first->OnUpdate([&](const joinery::SObserverUpdate&) {
        value->Detach(first);
        value->Detach(second);
    });
    Deliver(plat::CVariant(1));
    EXPECT_EQ(m_first->Updates().size(), 1u) << "the first was called";
    EXPECT_TRUE(m_second->Updates().empty()) << "the second was detached before its turn";
}

TEST_F(ScriptedSDKManagerTest, MenuObjectProcessingIsRecordedAndAnsweredOnTheStatusSink)
{
    const plat::CComPtr<ISDKDDObjectID> menu = CScriptedSDKManager::MakeObjectID(1, 900);
    const plat::CComPtr<ISDKDDObjectID> item = CScriptedSDKManager::MakeObjectID(1, 7);
    const plat::CComPtr<joinery::CRecordingAsyncStatus> status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // The manager itself serves as the processing interface the controls call.
    ISDKDDProcessing* processing = m_manager.Get();

    // CompleteExecute reports false while no ExecuteMenuObject is waiting for an answer.
    EXPECT_FALSE(m_manager->CompleteExecute(true)) << "no Execute yet";
    processing->EnterMenuObject(menu.Get(), item.Get(), nullptr);
    processing->ExecuteMenuObject(menu.Get(), item.Get(), plat::CVariant(3), status.Get());
    processing->ExitMenuObject(menu.Get(), item.Get(), nullptr);
    EXPECT_EQ(m_manager->CallNames(),
              (std::vector<std::string>{"EnterMenuObject", "ExecuteMenuObject", "ExitMenuObject"}))
        << "in order";
    const joinery::SProcessingCall& execute = m_manager->Calls()[1];
    // Menu 900 times 10 plus item 7 gives 9007, checking both ids in one comparison.
    EXPECT_EQ(execute.menuId * 10 + execute.itemId, 9007) << "menu object and item";
    EXPECT_EQ(execute.value.lVal, 3) << "the value";

    // Completing answers on the status object passed to ExecuteMenuObject: putResult first, with a
    // VT_I2 of -1 for success, then putStatus 5.
    EXPECT_TRUE(m_manager->CompleteExecute(true)) << "completed";
    EXPECT_EQ(status->PutSlots(), (std::vector<int>{15, 9})) << "putResult, then putStatus";
    EXPECT_EQ(status->Puts()[0].value.vt, VT_I2) << "a VT_I2 result";
    EXPECT_EQ(status->Puts()[0].value.iVal, -1) << "success";
    EXPECT_EQ(status->Statuses(), std::vector<LONG>{5}) << "status 5";

    // Starts false so that the default answer of true is visibly written.
    // AnswerPrivateDialogEnabled scripts the answers that follow.
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(m_manager->PrivateDialogEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE) << "enabled by default";
    m_manager->AnswerPrivateDialogEnabled(false);
    m_manager->PrivateDialogEnabled(&enabled);
    EXPECT_EQ(enabled, VARIANT_FALSE) << "as scripted";
}

} // namespace

// The observer manager without a context: its callback table, the direct
// sink's deliveries and the judging of a pending read, its timer and its
// end. The object observers are recording update faces.
#include "sdk/KVXObserverManager.h"
#include "sdk/tests/ObserverTestDoubles.h"
#include "sdk/tests/TransactionChainDoubles.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdktest::CCountedDefinition;
using sdktest::CRecordingObserverUpdate;

// A variable as the core shows it: its definition, and the four answers
// that judge a pending read.
class CShownVariable final
    : public plat::CDispatchObject<CShownVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>> {
    using CObject = plat::CDispatchObject<CShownVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>>;

public:
    // The dispatch table that joinery builds for this class with ICDDVariable as its face, so the
    // shown variable can also be reached late-bound.
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CShownVariable, ICDDVariable>();
    }

    HRESULT get_Definition(ICDDDefinition** result) override { return definition.CopyTo(result); }
    // Hands out this object as ICDDVariable and adds one reference, so the caller owns what it
    // receives and its Release balances the AddRef.
    HRESULT get_CastToVariable(ICDDVariable** result) override
    {
        *result = static_cast<ICDDVariable*>(this);
        AddRef();
        return S_OK;
    }
    // Validity, error code, availability, to-be-written and read handling are the five answers
    // that judge a pending read; the judging-table test changes one of them at a time.
    HRESULT get_Validity(VARIANT_BOOL* result) override { return Flag(valid, result); }
    HRESULT get_ErrorCode(LONG* result) override
    {
        *result = errorCode;
        return S_OK;
    }
    HRESULT get_Available(VARIANT_BOOL* result) override { return Flag(available, result); }
    HRESULT get_ToBeWritten(VARIANT_BOOL* result) override { return Flag(toBeWritten, result); }
    // Only the read handling kind depends on `readable`, and any other kind answers true. So
    // `readable = false` is the only way to make a handling query answer false.
    HRESULT get_Handling(i_enumDDVariableHandlingType kind, VARIANT_BOOL* result) override
    {
        return Flag(kind != i_ddvhTRead || readable, result);
    }

    // The defaults describe a valid, error-free, readable variable that is neither available nor
    // to be written: the "none of these" case, which leaves a pending read open.
    plat::CComPtr<CCountedDefinition> definition;
    bool valid = true;
    LONG errorCode = 0;
    bool available = false;
    bool toBeWritten = false;
    bool readable = true;

private:
    // ICDDObject is added here, so the variable can be passed to ShowObject as an object; every
    // other IID goes to the base's lookup.
    void* FindInterface(REFIID iid) override
    {
        if (iid == ICDDObject::kIid)
            return static_cast<ICDDObject*>(this);
        return CObject::FindInterface(iid);
    }
    // Turns a bool into VARIANT_TRUE or VARIANT_FALSE and always succeeds, so every flag getter
    // answers S_OK.
    static HRESULT Flag(bool value, VARIANT_BOOL* result)
    {
        *result = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

// Unlike the context fixture, this fixture never initialises the manager. There is no context, no
// clock and no target unless a test creates one, so only the callbacks, the direct sink and the
// read slot are exercised.
class ObserverManagerTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_manager = plat::CreateComObject<CKVXObserverManager>();
    }
    // The manager is released first so that its queue lets go of every face and definition before
    // the live counts are read. An entry leaked by any test shows up as a nonzero count here.
    void TearDown() override
    {
        m_manager.Reset();
        EXPECT_EQ(CRecordingObserverUpdate::Live(), 0) << "every update face given back";
        EXPECT_EQ(CCountedDefinition::Live(), 0) << "every definition given back";
        CComTest::TearDown();
    }

    // An entry for `id` whose slot `access` holds a new recording face.
    plat::CComPtr<CRecordingObserverUpdate> Observe(LONG id, std::int32_t access)
    {
        // The returned pointer and the slot each hold a reference to the face, so a caller may
        // drop its own and the queue still keeps the face alive.
        plat::CComPtr<CRecordingObserverUpdate> face = plat::CreateComObject<CRecordingObserverUpdate>();
        ObserverEntry entry;
        // The entry takes its own reference before the temporary from MakeDefinition is released
        // at the end of the statement.
        entry.definition = sdktest::MakeDefinition(id).Get();
        // Insert stores a copy of the entry, so the slot is edited through Find afterwards. It is
        // made to look attached once and enabled without going through Attach.
        m_manager->Queue().Insert(id, entry, access);
        SObserverSlot& slot = m_manager->Queue().Find(id)->Slot(access);
        slot.updateFace = face.Get();
        slot.attachCount = 1;
        slot.enabled = true;
        return face;
    }

    // The definition carries `id`, which is how ShowObject matches the variable to an entry and to
    // the pending read.
    plat::CComPtr<CShownVariable> Shown(LONG id)
    {
        plat::CComPtr<CShownVariable> shown = plat::CreateComObject<CShownVariable>();
        shown->definition = sdktest::MakeDefinition(id);
        return shown;
    }

    plat::CComPtr<CKVXObserverManager> m_manager;
};

// Handle 99 has no entry, so each of the four callbacks must answer S_FALSE and leave entry 7 and
// its attach count of 1 unchanged.
TEST_F(ObserverManagerTest, TheCallbacksAnswerUnknownHandlesWithSFalse)
{
    Observe(7, 0);
    for (const std::string name : {"Attach", "Enable", "Disable", "Detach"}) {
        SCOPED_TRACE(name);
        HRESULT result = E_FAIL;
        if (name == "Attach")
            result = m_manager->Attach(99, i_ddmaTOnline);
        else if (name == "Enable")
            result = m_manager->Enable(99, i_ddmaTOnline);
        else if (name == "Disable")
            result = m_manager->Disable(99, i_ddmaTOnline);
        else
            result = m_manager->Detach(99, i_ddmaTOnline);
        EXPECT_EQ(result, S_FALSE) << "unknown handle";
        EXPECT_EQ(m_manager->Queue().EntryCount(), 1u) << "nothing changed";
        EXPECT_EQ(m_manager->Queue().Find(7)->Slot(0).attachCount, 1) << "nothing changed";
    }
}

TEST_F(ObserverManagerTest, AttachEnableDisableAndTheLastDetachReleaseTheSlot)
{
    Observe(3, 1);
    Observe(5, 1);
    // Attaching a slot that is already attached raises its count from 1 to 2 and asks for an
    // update.
    ASSERT_EQ(m_manager->Attach(5, i_ddmaTOffline), S_OK) << "Attach";
    SObserverSlot* slot = &m_manager->Queue().Find(5)->Slot(1);
    EXPECT_EQ(slot->attachCount, 2) << "Attach counts";
    EXPECT_TRUE(slot->updateNeeded) << "Attach asks for an update";

    // The flag is cleared by hand so that the next check proves Enable sets it again.
    slot->updateNeeded = false;
    ASSERT_EQ(m_manager->Disable(5, i_ddmaTOffline), S_OK) << "Disable";
    EXPECT_FALSE(slot->enabled) << "Disable";
    ASSERT_EQ(m_manager->Enable(5, i_ddmaTOffline), S_OK) << "Enable";
    EXPECT_TRUE(slot->enabled) << "Enable";
    EXPECT_TRUE(slot->updateNeeded) << "Enable asks for an update";
    // Entry 3 was inserted first and so stood in front; finding 5 at the front shows that Enable
    // moved its pair there.
    EXPECT_EQ(m_manager->Queue().FrontPair().id, 5) << "Enable moves the pair to the front";

    // The count is 2, so the first Detach only lowers it to 1. Only the second Detach, which
    // brings it to 0, erases the entry.
    ASSERT_EQ(m_manager->Detach(5, i_ddmaTOffline), S_OK) << "first Detach";
    ASSERT_NE(m_manager->Queue().Find(5), nullptr) << "one attach is left";
    EXPECT_TRUE(slot->updateFace) << "one attach is left";
    ASSERT_EQ(m_manager->Detach(5, i_ddmaTOffline), S_OK) << "last Detach";
    EXPECT_EQ(m_manager->Queue().Find(5), nullptr) << "the entry goes with its last slot";
    EXPECT_FALSE(m_manager->IsCleanupPending()) << "released at once";
}

TEST_F(ObserverManagerTest, TheLastDetachFromInsideUpdateWaitsForTheEndOfTheBatch)
{
    plat::CComPtr<CRecordingObserverUpdate> face = Observe(4, 0);
    // The face's Update handler runs the last Detach from inside ShowObject's delivery.
    face->calls.OnCall("Update", [this](const SRecordedCall&) { m_manager->Detach(4, i_ddmaTOnline); });
    // Dropping the test's reference leaves the slot holding the only one, so erasing the entry at
    // once would release the face while its Update is still running.
    face.Reset();
    const plat::CComPtr<CShownVariable> shown = Shown(4);

    ASSERT_EQ(m_manager->ShowObject(i_ddmaTOnline, shown.Get()), S_OK) << "ShowObject";
    const ObserverEntry* entry = m_manager->Queue().Find(4);
    ASSERT_NE(entry, nullptr) << "not erased while the update runs";
    EXPECT_TRUE(entry->Slot(0).obsolete) << "marked obsolete";
    EXPECT_FALSE(entry->Slot(0).enabled) << "disabled";
    EXPECT_TRUE(m_manager->IsCleanupPending()) << "cleanup pending";

    // The sweep erases the obsolete entry; TearDown's live count then confirms that the face went
    // with it.
    m_manager->RemoveObsoleteObservers();
    EXPECT_EQ(m_manager->Queue().Find(4), nullptr) << "released at the end of the batch";
}

TEST_F(ObserverManagerTest, ShowObjectDeliversToEnabledSlotsWhileUpdatesAreNotLocked)
{
    const plat::CComPtr<CRecordingObserverUpdate> face = Observe(9, 1);
    const plat::CComPtr<CShownVariable> shown = Shown(9);

    m_manager->ShowObject(i_ddmaTOffline, shown.Get());
    EXPECT_EQ(face->calls.Count("Update"), 1u) << "enabled slot";
    // Only the offline slot (access 1) was observed, so an online show finds no slot to deliver
    // to.
    m_manager->ShowObject(i_ddmaTOnline, shown.Get());
    EXPECT_EQ(face->calls.Count("Update"), 1u) << "the other access type has no slot";

    // While updates are locked, a show delivers nothing. UnlockGUI keeps a separate state and does
    // not lift this lock.
    m_manager->put_LockUpdate(VARIANT_TRUE);
    m_manager->ShowObject(i_ddmaTOffline, shown.Get());
    EXPECT_EQ(face->calls.Count("Update"), 1u) << "update locked";
    m_manager->UnlockGUI();
    m_manager->ShowObject(i_ddmaTOffline, shown.Get());
    EXPECT_EQ(face->calls.Count("Update"), 1u) << "UnlockGUI leaves the update lock";
    // The update lock is lifted again, so that the last check fails only because the slot is
    // disabled.
    m_manager->put_LockUpdate(VARIANT_FALSE);

    m_manager->Disable(9, i_ddmaTOffline);
    m_manager->ShowObject(i_ddmaTOffline, shown.Get());
    EXPECT_EQ(face->calls.Count("Update"), 1u) << "disabled slot";
}

TEST_F(ObserverManagerTest, AShownVariableEndsThePendingReadByTheJudgingTable)
{
    // Each case names a way to shape the shown variable and says whether showing it should end the
    // pending read.
    struct SCase {
        const char* name;
        void (*shape)(CShownVariable&);
        bool ends;
    };
    const std::vector<SCase> cases = {
        {"invalid", [](CShownVariable& v) { v.valid = false; }, true},
        {"error code", [](CShownVariable& v) { v.errorCode = 5; }, true},
        {"available", [](CShownVariable& v) { v.available = true; }, true},
        {"to be written", [](CShownVariable& v) { v.toBeWritten = true; }, true},
        {"not readable", [](CShownVariable& v) { v.readable = false; }, true},
        {"none of these", [](CShownVariable&) {}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks 12 as the pending read before each case.
        m_manager->TakeReadSlot(12);
        const plat::CComPtr<CShownVariable> shown = Shown(12);
        c.shape(*shown);
        m_manager->ShowObject(i_ddmaTOnline, shown.Get());
        // Any one of the five answers ends the read when the shown variable is the pending one;
        // the defaults leave it pending.
        EXPECT_EQ(m_manager->IsReadSlotFree(), c.ends) << "pending read of 12";

        // The read is taken again, since the case may have freed it. A variable with ID 13 and the
        // same shape must then leave the read of 12 pending.
        m_manager->TakeReadSlot(12);
        const plat::CComPtr<CShownVariable> other = Shown(13);
        c.shape(*other);
        m_manager->ShowObject(i_ddmaTOnline, other.Get());
        EXPECT_FALSE(m_manager->IsReadSlotFree()) << "another variable never ends it";
        // Going offline frees the read slot, so the next case starts with it free.
        m_manager->NotifyConnectionStatusChange(VARIANT_FALSE);
    }
}

TEST_F(ObserverManagerTest, ACommunicationSignalWithoutAnEndedReadLeavesTheReadPending)
{
    m_manager->TakeReadSlot(3);
    // With no transaction to inspect, none of the signals 0 to 4 can name the pending read, so
    // each is answered with S_OK and the read stays pending.
    for (const int signal : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(m_manager->CommunicationSignal(static_cast<i_enumCommunicationSignal>(signal), nullptr), S_OK)
            << "answered";
        EXPECT_FALSE(m_manager->IsReadSlotFree()) << "no transaction names the pending read";
    }
}

TEST_F(ObserverManagerTest, AnEndedReadTransactionWhoseReplyRefersToThePendingReadFreesTheSlot)
{
    constexpr LONG kPending = 3;
    constexpr LONG kOther = 9;
    constexpr LONG kRead = 2;
    constexpr LONG kWrite = 3;
    constexpr LONG kReference = 1;
    constexpr LONG kConstant = 0;
    struct SCase {
        const char* name;
        int signal;
        LONG operation;
        std::vector<sdktest::SReplyItem> reply;
        bool frees;
    };
    // The slot is freed only when the signal is 3 or 4, the operation is a read and some reply
    // item, at any position, is a reference to kPending. Signal 2, a write, a constant item,
    // another ID or an empty reply each leave it taken.
    const SCase cases[] = {
        {"finished read referring to it", 4, kRead, {{kReference, kPending}}, true},
        {"stopped read referring to it", 3, kRead, {{kReference, kPending}}, true},
        {"the second item refers to it", 4, kRead, {{kReference, kOther}, {kReference, kPending}}, true},
        {"a read still pending", 2, kRead, {{kReference, kPending}}, false},
        {"a read of another variable", 4, kRead, {{kReference, kOther}}, false},
        {"an item that is no reference", 4, kRead, {{kConstant, kPending}}, false},
        {"a write referring to it", 4, kWrite, {{kReference, kPending}}, false},
        {"an empty reply", 4, kRead, {}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager->TakeReadSlot(kPending);
        // The transaction numbered next refers to the pending read: only the
        // signalled transaction's reply counts.
        const auto transaction = sdktest::MakeEndedTransaction(c.operation, 5, c.reply, kPending);
        EXPECT_EQ(m_manager->CommunicationSignal(static_cast<i_enumCommunicationSignal>(c.signal), transaction.Get()),
                  S_OK)
            << "answered";
        EXPECT_EQ(m_manager->IsReadSlotFree(), c.frees) << "read slot";
    }
}

TEST_F(ObserverManagerTest, GoingOfflineFreesTheReadSlotAndOnlineClearsTheOfflineFlag)
{
    // Going online keeps a pending read. Going offline sets the offline flag, frees the slot and
    // resets the pending ID to -1.
    m_manager->TakeReadSlot(3);
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    EXPECT_FALSE(m_manager->IsOffline()) << "online";
    EXPECT_FALSE(m_manager->IsReadSlotFree()) << "going online keeps the read";
    m_manager->NotifyConnectionStatusChange(VARIANT_FALSE);
    EXPECT_TRUE(m_manager->IsOffline()) << "offline";
    EXPECT_TRUE(m_manager->IsReadSlotFree()) << "going offline frees the read slot";
    EXPECT_EQ(m_manager->PendingReadId(), -1) << "no pending read";
}

TEST_F(ObserverManagerTest, TheTimerFollowsTheLocksAndStopsAtDisconnect)
{
    // The target is created first, yet the timer still stays off until the first UnlockGUI.
    m_manager->CreateTarget();
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "not initialised";
    m_manager->UnlockGUI();
    EXPECT_TRUE(m_manager->IsTimerRunning()) << "UnlockGUI";
    // The timer restarts after one UnlockGUI following two LockGUI calls, so these locks are not
    // counted.
    m_manager->LockGUI();
    m_manager->LockGUI();
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "LockGUI";
    m_manager->UnlockGUI();
    EXPECT_TRUE(m_manager->IsTimerRunning()) << "one UnlockGUI after two locks";
    // Locking updates stops the timer, but a later UnlockGUI starts it again even while updates
    // stay locked.
    m_manager->put_LockUpdate(VARIANT_TRUE);
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "LockUpdate TRUE";
    m_manager->UnlockGUI();
    EXPECT_TRUE(m_manager->IsTimerRunning()) << "UnlockGUI while update locked";

    VARIANT_BOOL answer = VARIANT_FALSE;
    // With no owner, Disconnect stops the timer but leaves both `answer` and the read slot as they
    // were.
    ASSERT_EQ(m_manager->Disconnect(&answer), S_OK) << "Disconnect";
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "Disconnect stops the timer";
    EXPECT_FALSE(m_manager->IsReadSlotFree()) << "the read slot stays taken";
    EXPECT_EQ(answer, VARIANT_FALSE) << "without owner the answer is untouched";
    // Without a context, a timer batch does nothing and returns 1.
    EXPECT_EQ(m_manager->OnTimer(), 1) << "no context: the batch does nothing";
    // Pairs with CreateTarget, so the target is gone before TearDown.
    m_manager->DestroyTarget();
}

TEST_F(ObserverManagerTest, TheUnimplementedSinkMembersAnswerAsDocumented)
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    // The one-argument Initialize is IDDGUI's and is not implemented; the two-argument one further
    // down is the manager's own.
    EXPECT_EQ(m_manager->Initialize(nullptr), E_NOTIMPL) << "IDDGUI::Initialize";
    EXPECT_EQ(m_manager->QueryDisconnect(nullptr), E_POINTER) << "QueryDisconnect null";
    EXPECT_EQ(m_manager->QueryDisconnect(&flag), S_OK) << "QueryDisconnect";
    // Without an owner, QueryDisconnect agrees to the disconnect.
    EXPECT_EQ(flag, VARIANT_TRUE) << "QueryDisconnect without owner";
    EXPECT_EQ(m_manager->get_LockUpdate(nullptr), E_POINTER) << "LockUpdate get null";
    EXPECT_EQ(m_manager->get_LockUpdate(&flag), E_NOTIMPL) << "LockUpdate get";
    EXPECT_EQ(m_manager->ShowUserMessage(i_enumDDMessageIcons{}, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              E_POINTER)
        << "ShowUserMessage null";
    // Without a context, the manager's own Initialize answers S_FALSE and starts no timer.
    EXPECT_EQ(m_manager->Initialize(nullptr, nullptr), S_FALSE) << "own Initialize without context";
    EXPECT_FALSE(m_manager->IsTimerRunning()) << "no timer without context";
}

} // namespace

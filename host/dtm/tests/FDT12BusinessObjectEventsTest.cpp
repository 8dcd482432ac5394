// The frame's data-set lock shared by panels and online actions, the lock
// and unlock reports of the frame, and the two reserved state variables, over
// the real core of the sample device and the recording frame: the frame's
// requests as recorded container calls, the core GUI's reports through a
// panel advised to the context's GUI dispatcher.
#include "host/dtm/tests/FDT12BusinessObjectFrameFixture.h"

#include "testsupport/ContextVariable.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Job kinds passed to BeginOnlineAction and EndOnlineAction: upload and download are online
// actions, refresh is not, as the tests below show.
constexpr std::int32_t kUpload = 0;
constexpr std::int32_t kDownload = 1;
constexpr std::int32_t kRefresh = 4;

// Fixture with helpers that act as the panel callbacks and as the frame's lock and unlock reports;
// m_dtm, m_frame, m_panel and m_context are inherited.
class FDT12BusinessObjectEventsTest : public FDT12BusinessObjectFrameFixture {
public:
    // A panel comes and goes as the panel callbacks do it: the lock is
    // taken before it is listed, given back after it left the list.
    bool OpenPanel(const std::u16string& invokeId)
    {
        // For the first panel no holder is listed yet, so the frame is asked for the lock; for a
        // second panel a holder already exists and no request is made, which the single
        // LockDataSet of TwoPanelsShareOneLockAndTheLastGivesItBack shows.
        const bool locked = m_dtm->TakeDataSetLock();
        m_dtm->GetOpenPanels().Add(invokeId, invokeId);
        return locked;
    }
    bool ClosePanel(const std::u16string& invokeId)
    {
        // Removing the panel first lets ReleaseDataSetLock see whether any holder remains; it
        // returns true only when the lock is actually given back.
        m_dtm->GetOpenPanels().Remove(invokeId);
        return m_dtm->ReleaseDataSetLock();
    }
    void LockedByAnotherUser(const char16_t* user = u"bob")
    {
        // Acts as the frame reporting that instance "other" locked the data set for the given
        // user.
        ASSERT_EQ(m_dtm->OnLockDataSet(plat::CBstr(u"other").Get(), plat::CBstr(user).Get()), S_OK);
    }
    HRESULT Unlock(bool& answer)
    {
        // Preset to true so the tests can see that the object sets the answer to false.
        VARIANT_BOOL result = VARIANT_TRUE;
        const HRESULT code = m_dtm->OnUnlockDataSet(plat::CBstr(u"other").Get(), plat::CBstr(u"bob").Get(), &result);
        answer = result != VARIANT_FALSE;
        return code;
    }

    // No holder, no other user's lock.
    void FreeDataSet()
    {
        // Panels are dropped without ReleaseDataSetLock, so no unlock reaches the frame; a running
        // upload is ended and another user's lock is cleared by an unlock report, so each table
        // case starts free.
        m_dtm->GetOpenPanels().Clear();
        if (m_dtm->RunningOnlineActions().Exists(u"up-1"))
            m_dtm->EndOnlineAction(u"up-1", kUpload, false);
        bool answer = false;
        if (m_dtm->LockedByAnotherUser()) {
            ASSERT_EQ(Unlock(answer), S_OK);
        }
    }

    // Read as outside code reads it: through the context provider.
    std::int32_t Number(const char16_t* name, i_enumDDAccessType access = i_ddmaTOffline)
    {
        // Goes through get_ContextObject and the processing model; -1 stays if get_Long fails and
        // then appears as a mismatch.
        plat::CComPtr<IDDContext> context;
        EXPECT_EQ(m_dtm->get_ContextObject(context.Out()), S_OK);
        const auto variable = ContextVariable(context.Get(), name, access);
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        LONG number = -1;
        EXPECT_EQ(value->get_Long(&number), S_OK);
        return number;
    }
    // The offline store's value, read without the processing model (which
    // may show the object to the GUI).
    std::int32_t LockState()
    {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<ICDDObject> object;
        plat::CComPtr<ICDDVariable> variable;
        plat::CComPtr<ICDDCommonVariant> value;
        LONG number = -1;
        // ReadObject on the offline status reads the stored value directly; -1 stays if any step
        // fails.
        EXPECT_EQ(m_context->get_Status(i_ddmaTOffline, status.Out()), S_OK);
        EXPECT_EQ(
            status->get_Definition(plat::CBstr(clsFDT12BusinessObject::kDataSetLockStateName).Get(), definition.Out()),
            S_OK);
        EXPECT_EQ(status->ReadObject(definition.Get(), object.Out()), S_OK);
        EXPECT_EQ(object->get_CastToVariable(variable.Out()), S_OK);
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        EXPECT_EQ(value->get_Long(&number), S_OK);
        return number;
    }
    // The online-action state lives in the online store.
    std::int32_t OnlineActionState() { return Number(clsFDT12BusinessObject::kOnlineActionStateName, i_ddmaTOnline); }
};

// In the transient storage state (0) the last close sends SaveRequest before UnlockDataSet, while
// the persistent state (1) only unlocks; both cases run on the same object, so the second starts
// after the first has given the lock back.
TEST_F(FDT12BusinessObjectEventsTest, TwoPanelsShareOneLockAndTheLastGivesItBack)
{
    struct SCase {
        const char* label;
        std::int32_t storageState;
        Texts lastClose;
    };
    const SCase cases[] = {
        {"transient", 0, {"SaveRequest", "UnlockDataSet"}},
        {"persistent", 1, {"UnlockDataSet"}},
    };
    for (const SCase& c : cases) {
        m_dtm->SetStorageState(c.storageState);
        m_frame->Recorder().ClearCalls();
        EXPECT_TRUE(OpenPanel(u"first")) << c.label;
        EXPECT_TRUE(OpenPanel(u"second")) << c.label;
        EXPECT_EQ(FrameCallNames(), Texts{"LockDataSet"}) << c.label << ": one lock request for both";
        EXPECT_EQ(m_frame->Recorder().Last("LockDataSet")->arguments, Texts{"PT-101"}) << c.label;
        EXPECT_FALSE(ClosePanel(u"first")) << c.label << ": the second panel keeps the lock";
        EXPECT_EQ(FrameCalls("UnlockDataSet"), 0u) << c.label;
        m_frame->Recorder().ClearCalls();
        EXPECT_TRUE(ClosePanel(u"second")) << c.label;
        EXPECT_EQ(FrameCallNames(), c.lastClose) << c.label;
        EXPECT_EQ(LockState(), 0) << c.label;
    }
}

// Persistent storage keeps SaveRequest out of the recorded calls; the state variable reads 0 while
// an action runs and 1 once it ended, and beginning the same id again makes no second lock
// request.
TEST_F(FDT12BusinessObjectEventsTest, AnOnlineActionTakesTheLockOnlyWhenNothingHoldsIt)
{
    m_dtm->SetStorageState(1);
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"up-1", kUpload));
    EXPECT_EQ(FrameCallNames(), Texts{"LockDataSet"});
    EXPECT_TRUE(m_dtm->RunningOnlineActions().Exists(u"up-1"));
    EXPECT_TRUE(m_dtm->OnlineActionRunning());
    EXPECT_EQ(OnlineActionState(), 0) << "in progress";
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"up-1", kUpload)) << "the same id again";
    EXPECT_EQ(m_dtm->RunningOnlineActions().Count(), 1u) << "stays one entry";
    m_dtm->EndOnlineAction(u"up-1", kUpload, false);
    EXPECT_EQ(FrameCallNames(), (Texts{"LockDataSet", "UnlockDataSet"}));
    EXPECT_FALSE(m_dtm->OnlineActionRunning());
    EXPECT_EQ(OnlineActionState(), 1) << "completed";
    EXPECT_NE(m_dtm->GetDataSetState(), 3) << "a failed action loads nothing";

    // While a panel is open the action neither asks for the lock nor gives it back.
    ASSERT_TRUE(OpenPanel(u"panel"));
    m_frame->Recorder().ClearCalls();
    // With the panel holding the lock, the download is registered and ended without any frame
    // call, and its success sets data-set state 3.
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"down-1", kDownload));
    m_dtm->EndOnlineAction(u"down-1", kDownload, true);
    EXPECT_EQ(FrameCallNames(), Texts{});
    EXPECT_EQ(m_dtm->GetDataSetState(), 3) << "a successful action loaded the data set";
    EXPECT_TRUE(ClosePanel(u"panel"));
    EXPECT_EQ(FrameCallNames(), Texts{"UnlockDataSet"});
}

// Refresh is no online action: beginning it registers nothing, and ending up-1 with the refresh
// kind drops the id but leaves the running flag, the state variable and the lock untouched.
TEST_F(FDT12BusinessObjectEventsTest, OtherJobKindsNeitherBeginNorEndAnOnlineAction)
{
    EXPECT_FALSE(m_dtm->BeginOnlineAction(u"refresh", kRefresh));
    EXPECT_FALSE(m_dtm->RunningOnlineActions().Exists(u"refresh"));
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"up-1", kUpload));
    m_frame->Recorder().ClearCalls();
    m_dtm->EndOnlineAction(u"up-1", kRefresh, true);
    EXPECT_FALSE(m_dtm->RunningOnlineActions().Exists(u"up-1")) << "the id goes for every kind";
    EXPECT_TRUE(m_dtm->OnlineActionRunning()) << "but nothing else happens";
    EXPECT_EQ(OnlineActionState(), 0);
    EXPECT_EQ(FrameCallNames(), Texts{});
}

// Ending an id that was never begun still gives the lock back, with SaveRequest first because the
// storage state is 0; the frame's queued refusal of UnlockDataSet produces the error message.
TEST_F(FDT12BusinessObjectEventsTest, AnActionNeverBegunStillGivesTheLockBack)
{
    m_dtm->SetStorageState(0);
    m_frame->Recorder().Queue("UnlockDataSet", false);
    m_dtm->EndOnlineAction(u"cancelled-early", kDownload, false);
    EXPECT_EQ(OnlineActionState(), 1);
    EXPECT_EQ(FrameCallNames(), (Texts{"SaveRequest", "UnlockDataSet", "OnErrorMessage"}));
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"Cannot unlock dataset!"});
}

// A refused LockDataSet is kept as another user's lock with an empty name: state 1, the message
// shows '', the frame hears OnFunctionChanged and the core GUI hears OnLockDataSet.
TEST_F(FDT12BusinessObjectEventsTest, ARefusedLockIsTheLockOfAnUnnamedUser)
{
    m_frame->Recorder().Queue("LockDataSet", false);
    EXPECT_FALSE(m_dtm->BeginOnlineAction(u"up-1", kUpload));
    EXPECT_FALSE(m_dtm->RunningOnlineActions().Exists(u"up-1")) << "not registered";
    EXPECT_FALSE(m_dtm->OnlineActionRunning());
    EXPECT_TRUE(m_dtm->LockedByAnotherUser());
    EXPECT_EQ(m_dtm->LockUser(), u"");
    EXPECT_EQ(LockState(), 1);
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"The dataset is locked by the user ''."});
    EXPECT_EQ(FrameCallNames(), (Texts{"LockDataSet", "OnErrorMessage", "OnFunctionChanged"}));
    EXPECT_EQ(m_panel->Count("OnLockDataSet"), 1u) << "the core GUI heard of it";

    // Now every holder is refused at once, and nothing is given back.
    m_frame->Recorder().ClearCalls();
    // Once another user holds the lock, every holder is refused at once without asking the frame.
    EXPECT_FALSE(m_dtm->TakeDataSetLock());
    EXPECT_FALSE(m_dtm->ReleaseDataSetLock());
    EXPECT_EQ(FrameCallNames(), Texts{});
}

// The first report sets lock state 1 and shows it in both stores; a second report changes neither
// the user nor the messages nor the GUI.
TEST_F(FDT12BusinessObjectEventsTest, TheFirstUserReportedStays)
{
    LockedByAnotherUser(u"bob");
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"The dataset is locked by the user 'bob'."});
    EXPECT_EQ(m_panel->Count("ShowObject"), 2u) << "the lock state shown offline and online";
    EXPECT_EQ(LockState(), 1);
    LockedByAnotherUser(u"carol");
    EXPECT_EQ(m_dtm->LockUser(), u"bob");
    EXPECT_EQ(m_frame->ErrorMessages().size(), 1u) << "no second message";
    EXPECT_EQ(m_panel->Count("OnLockDataSet"), 1u);
    EXPECT_EQ(m_panel->Count("ShowObject"), 2u);
}

TEST_F(FDT12BusinessObjectEventsTest, TheUserNameReplacesEveryPlaceholderLiterally)
{
    // The name is inserted once as it stands; the placeholders inside it stay unexpanded.
    LockedByAnotherUser(u"%USER% and %user%");
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"The dataset is locked by the user '%USER% and %user%'."});
}

// The unlock report always answers false; with no holder the other user's lock just goes, while
// with a waiting panel or upload the object first asks the frame, and a refusal keeps bob's lock,
// sends no OnFunctionChanged and tells the GUI nothing.
TEST_F(FDT12BusinessObjectEventsTest, TheUnlockReportClearsTheOtherUsersLockWhenThisInstanceMayHoldIt)
{
    struct SCase {
        const char* label;
        std::function<void(FDT12BusinessObjectEventsTest&)> before;
        bool lockGranted;
        Texts frameCalls;
        bool stillLocked;
    };
    const SCase cases[] = {
        {"no holder", [](FDT12BusinessObjectEventsTest&) {}, true, {"OnFunctionChanged"}, false},
        {"a panel waits, lock granted",
         [](FDT12BusinessObjectEventsTest& test) { test.m_dtm->GetOpenPanels().Add(u"panel", u"panel"); },
         true,
         {"LockDataSet", "OnFunctionChanged"},
         false},
        {"a panel waits, lock refused",
         [](FDT12BusinessObjectEventsTest& test) { test.m_dtm->GetOpenPanels().Add(u"panel", u"panel"); },
         false,
         {"LockDataSet"},
         true},
        // The lock granted to an instance whose only holder is an online
        // action is its own: the flag goes, so that the action's end gives it back.
        {"an upload waits, lock granted",
         [](FDT12BusinessObjectEventsTest& test) { ASSERT_TRUE(test.m_dtm->BeginOnlineAction(u"up-1", kUpload)); },
         true,
         {"LockDataSet", "OnFunctionChanged"},
         false},
        {"an upload waits, lock refused",
         [](FDT12BusinessObjectEventsTest& test) { ASSERT_TRUE(test.m_dtm->BeginOnlineAction(u"up-1", kUpload)); },
         false,
         {"LockDataSet"},
         true},
    };
    for (const SCase& c : cases) {
        // Every lock is granted during the reset and the case's setup, and the case's own answer
        // is set only just before the unlock report.
        m_frame->Recorder().AnswerAlways("LockDataSet", true);
        FreeDataSet();
        c.before(*this);
        LockedByAnotherUser();
        m_frame->Recorder().ClearCalls();
        m_panel->ClearCalls();
        m_frame->Recorder().AnswerAlways("LockDataSet", c.lockGranted);
        bool answer = true;
        EXPECT_EQ(Unlock(answer), S_OK) << c.label;
        EXPECT_FALSE(answer) << c.label << ": always False";
        EXPECT_EQ(FrameCallNames(), c.frameCalls) << c.label;
        EXPECT_EQ(m_dtm->LockedByAnotherUser(), c.stillLocked) << c.label;
        EXPECT_EQ(LockState(), c.stillLocked ? 1 : 0) << c.label;
        EXPECT_EQ(m_dtm->LockUser(), c.stillLocked ? u"bob" : u"") << c.label;
        EXPECT_EQ(m_panel->Count("OnUnlockDataSet"), c.stillLocked ? 0u : 1u) << c.label;
        if (c.stillLocked)
            continue;
        // The last holder leaves.
        m_frame->Recorder().ClearCalls();
        m_dtm->GetOpenPanels().Clear();
        // Ending up-1 gives the lock back even when it was never begun, so every case that got
        // past the check sends exactly one UnlockDataSet.
        m_dtm->EndOnlineAction(u"up-1", kUpload, false);
        EXPECT_EQ(FrameCalls("UnlockDataSet"), 1u) << c.label << ": the lock is given back";
    }
}

// Without another user's lock the report changes nothing, yet the answer is still false.
TEST_F(FDT12BusinessObjectEventsTest, AnUnlockReportWithoutALockChangesNothing)
{
    bool answer = true;
    EXPECT_EQ(Unlock(answer), S_OK);
    EXPECT_FALSE(answer);
    EXPECT_EQ(FrameCallNames(), Texts{});
    EXPECT_EQ(m_panel->Count("OnUnlockDataSet"), 0u);
}

TEST_F(FDT12BusinessObjectEventsTest, AContainerWithoutEventsHearsNothingButTheLockStillGoes)
{
    // Withholding the events face silences OnErrorMessage and OnFunctionChanged as well, yet the
    // lock state is still written and cleared and the core GUI still hears of the unlock.
    m_frame->Withhold(IDtmEvents::kIid);
    LockedByAnotherUser();
    EXPECT_EQ(LockState(), 1);
    bool answer = true;
    EXPECT_EQ(Unlock(answer), S_OK) << "no call on a missing events face";
    EXPECT_FALSE(m_dtm->LockedByAnotherUser());
    EXPECT_EQ(LockState(), 0);
    EXPECT_EQ(m_panel->Count("OnUnlockDataSet"), 1u);
    EXPECT_EQ(FrameCallNames(), Texts{});
}

TEST_F(FDT12BusinessObjectEventsTest, TheLockStateIsWrittenAndShownOnlyWhenItChanges)
{
    // Writing the stored value again shows nothing.
    m_dtm->SetDataSetLockState(0);
    EXPECT_EQ(m_panel->Count("ShowObject"), 0u) << "the value already stored";
    m_dtm->SetDataSetLockState(2);
    EXPECT_EQ(LockState(), 2);
    const auto& calls = m_panel->Calls();
    ASSERT_EQ(m_panel->Count("ShowObject"), 2u);
    Texts shown;
    for (const auto& call : calls)
        if (call.name == "ShowObject")
            shown.push_back(call.arguments.at(0));
    // The arguments recorded by the two ShowObject calls give the order in which the stores are
    // shown.
    EXPECT_EQ(shown, (Texts{"1", "0"})) << "offline first, then online";
}

// An empty document leaves every variable available and makes no frame call, while "<FDT/>" marks
// TAG_DESC stale in both stores and is handed on, which the application's refusal message shows.
TEST_F(FDT12BusinessObjectEventsTest, AChangedParameterDocumentMakesEveryValueStaleAndIsApplied)
{
    // An observer's document is refused by the application with its
    // message: the sign that it was handed on.
    m_dtm->SetFdtDtmState(i_enFDTConfigured);
    const auto available = [this](i_enumDDAccessType access) {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        VARIANT_BOOL flag = VARIANT_FALSE;
        EXPECT_EQ(m_context->get_Status(access, status.Out()), S_OK);
        EXPECT_EQ(status->get_Definition(plat::CBstr(u"TAG_DESC").Get(), definition.Out()), S_OK);
        EXPECT_EQ(status->GetVariableAvailable(definition.Get(), &flag), S_OK);
        return flag != VARIANT_FALSE;
    };
    const auto markAvailable = [this] {
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            plat::CComPtr<IDDStatus> status;
            ASSERT_EQ(m_context->get_Status(access, status.Out()), S_OK);
            // A null definition marks every variable available, so the first checks start from
            // true.
            ASSERT_EQ(status->SetVariableAvailable(nullptr, VARIANT_TRUE), S_OK);
        }
    };
    markAvailable();
    EXPECT_EQ(m_dtm->OnParameterChanged(plat::CBstr(u"other").Get(), plat::CBstr(u"").Get()), S_OK);
    EXPECT_TRUE(available(i_ddmaTOffline)) << "an empty document changes nothing";
    EXPECT_TRUE(available(i_ddmaTOnline));
    EXPECT_EQ(FrameCallNames(), Texts{});

    EXPECT_EQ(m_dtm->OnParameterChanged(plat::CBstr(u"other").Get(), plat::CBstr(u"<FDT/>").Get()), S_OK);
    EXPECT_FALSE(available(i_ddmaTOffline));
    EXPECT_FALSE(available(i_ddmaTOnline));
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"The user role is too low to perform this operation."});
}

// Through the context provider on the real core, a successful upload moves
// __KVX__ONLINEACTIONSTATE from 0 to 1 and sets __KVX__DATASETSTATE to 3.
TEST_F(FDT12BusinessObjectEventsTest, AnOnlineActionAroundNothingOnTheRealCore)
{
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"{up}", kUpload));
    EXPECT_EQ(Number(u"__KVX__ONLINEACTIONSTATE", i_ddmaTOnline), 0);
    m_dtm->EndOnlineAction(u"{up}", kUpload, true);
    EXPECT_EQ(Number(u"__KVX__ONLINEACTIONSTATE", i_ddmaTOnline), 1);
    EXPECT_EQ(Number(u"__KVX__DATASETSTATE"), 3);
}

} // namespace

// The IDtm lifecycle over the real core of the sample device and the
// recording frame, on the thread's loop and virtual time: the state test of
// every entry point in every state, Environment, InitNew and Config up to
// Configured, the language table and the supported-languages file, and the
// release through the Release job to Zombie.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/com/VariantBool.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/xml/XdrSchema.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string_view>
#include <thread>

namespace {

// Tests that drive clsFDT12BusinessObject through its IDtm entry points and check the state, the
// answer and what the recording frame heard after each call. The fixture's SetUp installs the
// sample device, creates the frame's schema folder and makes one DTM, and every test starts from
// that DTM. The public helpers wrap one entry point each: they expect S_OK and turn the
// VARIANT_BOOL answer into a bool. Tests force states with SetFdtDtmState, clear the frame's
// recorder and count recorded calls by name. Work that runs as jobs finishes only when the test
// runs the loop or advances the virtual clock by the handler's timer interval.
class FDT12BusinessObjectLifecycleTest : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the registry and SDK doubles exist before the sample
        // device is installed into them.
        FDT12BusinessObjectFixture::SetUp();
        InstallSampleDevice();
        // The schema folder has to exist before the DTM is made; the first test calls this again
        // and expects the same path the DTM received.
        m_frame->CreateSchemaFolder();
        NewDtm();
    }

    void TearDown() override
    {
        // Made instances are released before the test's reference is dropped, and the loop then
        // runs so that work they posted finishes before the base fixture tears down.
        ReleaseMadeDtms();
        m_dtm.Reset();
        RunLoop();
        FDT12BusinessObjectFixture::TearDown();
    }

    // A new instance as the test's DTM.
    void NewDtm() { m_dtm = MakeDtm(); }

public:
    // The entry points with their result (public for the set-up steps of case tables).
    bool Environment()
    {
        // The answer starts as false, so a call that never writes it reads as a refusal.
        VARIANT_BOOL result = VARIANT_FALSE;
        // The cast picks the IFdtContainer interface of the recording frame; the frame is both the
        // container and the recorder the tests read.
        EXPECT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &result),
                  S_OK);
        return plat::IsTrue(result);
    }
    bool InitNew(std::u16string_view document = kDeviceTypeDocument)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_dtm->InitNew(plat::CBstr(document).Get(), &result), S_OK);
        return plat::IsTrue(result);
    }
    bool Config(std::u16string_view document = kUserInformation)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_dtm->Config(plat::CBstr(document).Get(), &result), S_OK);
        return plat::IsTrue(result);
    }
    bool SetLanguage(LONG languageId)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_dtm->SetLanguage(languageId, &result), S_OK);
        return plat::IsTrue(result);
    }
    bool PrepareToRelease()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_dtm->PrepareToRelease(&result), S_OK);
        return plat::IsTrue(result);
    }
    // A new instance, wired to the sample device, Configured.
    void UpToConfigured()
    {
        // An ASSERT in a void helper leaves only the helper, so callers continue after a failed
        // step and fail on their own later checks.
        ASSERT_TRUE(Environment());
        ASSERT_TRUE(InitNew());
        ASSERT_TRUE(Config());
        // Config alone moving the DTM to Configured is what the callers rely on; any other state
        // stops the helper here.
        ASSERT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured);
    }

protected:
    // Counts only the calls recorded since the last ClearCalls, or since the frame was made if it
    // was never cleared.
    std::size_t FrameCalls(const std::string& name) const { return m_frame->Recorder().Count(name); }

    // The virtual clock drives the handler's timers: nothing timed happens until a test calls
    // Advance.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    // Made when the fixture is constructed, before SetUp, so SetUp can already ask it for the
    // schema folder.
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
};

TEST_F(FDT12BusinessObjectLifecycleTest, ANewInstanceGoesUpToConfiguredAndIsReleasedThroughTheReleaseJob)
{
    // Environment leaves the new instance in NewEnabled, hands it the frame's schema path and
    // registers the schemas in this thread's collection.
    ASSERT_TRUE(Environment());
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTNewEnabled);
    EXPECT_EQ(m_dtm->SchemaPath(), m_frame->CreateSchemaFolder());
    EXPECT_EQ(HostSchemaPath(), m_dtm->SchemaPath()) << "the process-wide copy";
    EXPECT_TRUE(plat::CXmlSchemaCollection::ForThisThread()->Contains(u"x-schema:FDTUserMessageSchema.xml"));
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 0u) << "Environment raises no event";

    // InitNew reads the device type, wires the core and raises the first OnFunctionChanged.
    ASSERT_TRUE(InitNew());
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTRunning);
    EXPECT_EQ(plat::Utf16ToUtf8(m_dtm->DeviceType()), "PA pressure");
    EXPECT_TRUE(m_dtm->IsWired());
    // The recorder is never cleared in this test, so the counts add up: one event after InitNew,
    // two after Config.
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u);

    // The user information below comes from kUserInformation; pending stays true until
    // WriteFdtUserVariables writes it.
    ASSERT_TRUE(Config());
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured);
    const auto& user = m_dtm->UserInformation();
    EXPECT_EQ(user.level, 2);
    EXPECT_EQ(plat::Utf16ToUtf8(user.projectName), "Plant 4");
    EXPECT_EQ(plat::Utf16ToUtf8(user.name), "ada");
    EXPECT_TRUE(user.administrator);
    EXPECT_FALSE(user.oemService);
    EXPECT_EQ(plat::Utf16ToUtf8(user.sessionDescription), "night shift");
    EXPECT_TRUE(user.pending);
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 2u);

    // A panel of the core hears of the context's disconnection.
    plat::CComPtr<IDDContext> context;
    // The panel is advised straight to the context's GUI dispatcher, so it records each
    // QueryDisconnect and Disconnect the release sends to the core.
    ASSERT_EQ(m_dtm->get_ContextObject(context.Out()), S_OK);
    plat::CComPtr<IDDGUI> dispatcher;
    ASSERT_EQ(context->get_DDDTMGUI(dispatcher.Out()), S_OK);
    const auto panel = plat::CreateComObject<CRecordingGUISink>("panel");
    LONG adviseId = 0;
    ASSERT_EQ(dispatcher.As<IDDGUIManage>()->AdviseDirect(panel.Get(), &adviseId), S_OK);
    // PrepareToRelease only queues the Release job; the state and the container stay until the job
    // has run.
    ASSERT_TRUE(PrepareToRelease());
    // A second PrepareToRelease still answers true, but the job count below shows that it queued
    // nothing more.
    ASSERT_TRUE(PrepareToRelease()) << "a second call is accepted";
    ASSERT_NE(m_dtm->GetAsyncDataHandler()->Jobs(), nullptr);
    EXPECT_EQ(m_dtm->GetAsyncDataHandler()->Jobs()->Count(), 1u) << "and queues no second job";
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured) << "the job changes the state, not the call";
    EXPECT_TRUE(m_dtm->ParentContainer()) << "the container stays until the job's end";

    // The loop runs first, then at most five timer intervals pass; the bound ends the wait if
    // Zombie is never reached, and the next check then fails.
    RunLoop();
    for (int tick = 0; tick < 5 && m_dtm->GetFdtDtmState() != i_enFDTZombie; ++tick)
        m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTZombie);
    EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u);
    EXPECT_FALSE(m_dtm->ParentContainer()) << "the frame's objects are dropped";
    EXPECT_NE(m_dtm->CommWrapper(), nullptr) << "the wrapper goes with the business object";
    // Two QueryDisconnect calls, one from the save step and one from the end, but only one
    // Disconnect.
    EXPECT_EQ(panel->Count("QueryDisconnect"), 2u) << "the save step and the end each asked the core";
    EXPECT_EQ(panel->Count("Disconnect"), 1u) << "the context is disconnected";
    ASSERT_FALSE(m_sdk.Made().empty());
    // The last SetDtm the first SDK manager received carried a single null object.
    EXPECT_EQ(m_sdk.Made()[0]->Calls().Last("SetDtm")->objects, std::vector<void*>{nullptr})
        << "the SDK manager lost the DTM";
    // Ten more intervals with no second OnPreparedToRelease show that the finished job does not
    // run again.
    m_clock.Advance(10 * CAsnycDataHandler::kTimerIntervalMs);
    EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u) << "once";
}

TEST_F(FDT12BusinessObjectLifecycleTest, ReleaseWithoutACoreEndsAtOnceAndTellsTheFrameFromTheLoop)
{
    // Each case brings a fresh DTM to a state that PrepareToRelease accepts but in which no core
    // was made.
    struct SCase {
        const char* label;
        std::function<void(FDT12BusinessObjectLifecycleTest&)> reach;
    };
    const SCase cases[] = {
        {"NewEnabled", [](FDT12BusinessObjectLifecycleTest& test) { ASSERT_TRUE(test.Environment()); }},
        {"Configured after a failed InitNew",
         [](FDT12BusinessObjectLifecycleTest& test) {
             ASSERT_TRUE(test.Environment());
             // A document with no device type makes InitNew answer false, yet Config still reaches
             // Configured, and that instance has no core.
             ASSERT_FALSE(test.InitNew(u"<FDT/>")) << "no device type: no core";
             ASSERT_TRUE(test.Config());
         }},
    };
    for (const SCase& c : cases) {
        // A new instance for each case, so no case sees the state left by the one before.
        NewDtm();
        m_frame->Recorder().ClearCalls();
        // An ASSERT inside a reach lambda leaves only the lambda, so the loop goes on and the
        // checks below report the failure under the case's label.
        c.reach(*this);
        ASSERT_TRUE(PrepareToRelease()) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTZombie) << c.label;
        EXPECT_FALSE(m_dtm->ParentContainer()) << c.label;
        // With no core the DTM is Zombie at once, but the frame hears OnPreparedToRelease only
        // once the loop runs, never during the call.
        EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 0u) << c.label << ": not inside the call";
        RunLoop();
        EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u) << c.label;
    }
}

TEST_F(FDT12BusinessObjectLifecycleTest, EveryEntryPointRefusesTheStatesItDoesNotAccept)
{
    // The DTM is brought up to Configured first; after that each state is forced directly.
    UpToConfigured();
    const plat::CComPtr<CScriptedParentChannel> channel = plat::CreateComObject<CScriptedParentChannel>();
    struct SEntry {
        const char* name;
        std::vector<i_enumFDTDTMState> accepted;
        std::function<HRESULT(clsFDT12BusinessObject&, VARIANT_BOOL*)> call;
    };
    // Each entry lists the states it accepts; every other state is refused.
    const std::vector<SEntry> entries{
        {"Environment", {i_enFDTNewCreated, i_enFDTExistingCreated},
         [this](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
             return dtm.Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), result);
         }},
        {"InitNew", {i_enFDTNewEnabled},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
             return dtm.InitNew(plat::CBstr(kDeviceTypeDocument).Get(), result);
         }},
        {"Config", {i_enFDTRunning},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
             return dtm.Config(plat::CBstr(kUserInformation).Get(), result);
         }},
        {"SetLanguage", {i_enFDTRunning, i_enFDTConfigured, i_enFDTCommunicationSet},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.SetLanguage(1033, result); }},
        {"PrivateDialogEnabled",
         {i_enFDTConfigured, i_enFDTGoingOffline, i_enFDTOnline, i_enFDTGoingOnline, i_enFDTCommunicationSet},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
             return dtm.PrivateDialogEnabled(VARIANT_TRUE, result);
         }},
        {"SetCommunication", {i_enFDTConfigured},
         [&channel](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
             return dtm.SetCommunication(static_cast<IFdtCommunication*>(channel.Get()), result);
         }},
        {"ReleaseCommunication", {i_enFDTCommunicationSet},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.ReleaseCommunication(result); }},
        {"PrepareToReleaseCommunication",
         {i_enFDTGoingOffline, i_enFDTOnline, i_enFDTGoingOnline, i_enFDTCommunicationSet},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.PrepareToReleaseCommunication(result); }},
        {"PrepareToDelete", {i_enFDTConfigured},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.PrepareToDelete(result); }},
        {"PrepareToRelease", {i_enFDTNewEnabled, i_enFDTConfigured, i_enFDTDestroyed},
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.PrepareToRelease(result); }},
    };
    for (const SEntry& entry : entries) {
        // Every integer from i_enFDTUp to i_enFDTZombie is tried, skipping those the entry
        // accepts.
        for (int value = i_enFDTUp; value <= i_enFDTZombie; ++value) {
            const auto state = static_cast<i_enumFDTDTMState>(value);
            if (std::find(entry.accepted.begin(), entry.accepted.end(), state) != entry.accepted.end())
                continue;
            const std::string label = std::string(entry.name) + " in state " + std::to_string(value);
            // Forcing the state alone, with the same DTM for every call, isolates the state check
            // from whatever the DTM was doing.
            m_dtm->SetFdtDtmState(state);
            m_frame->Recorder().ClearCalls();
            // The answer starts true, so a refusal has to write false; an untouched true would
            // fail the check below.
            VARIANT_BOOL result = VARIANT_TRUE;
            // A refusal is still S_OK: the false answer, not the HRESULT, is what carries it.
            EXPECT_EQ(entry.call(*m_dtm, &result), S_OK) << label;
            EXPECT_FALSE(plat::IsTrue(result)) << label;
            EXPECT_EQ(m_dtm->GetFdtDtmState(), state) << label;
            EXPECT_TRUE(m_frame->Recorder().Calls().empty()) << label << ": no frame call";
        }
    }
    // Refused PrepareToRelease and PrepareToReleaseCommunication calls must not have queued their
    // jobs either.
    EXPECT_EQ(m_dtm->GetAsyncDataHandler()->Jobs()->Count(), 0u) << "no refused call queued a job";
}

TEST_F(FDT12BusinessObjectLifecycleTest, TheAcceptedStatesOfTheSmallEntryPoints)
{
    UpToConfigured();
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        std::function<HRESULT(clsFDT12BusinessObject&, VARIANT_BOOL*)> call;
        i_enumFDTDTMState after;
        // The expected number of OnFunctionChanged events for the case: SetLanguage raises one,
        // while PrivateDialogEnabled and PrepareToDelete raise none.
        std::size_t functionChanged;
    };
    const auto privateDialogs = [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
        return dtm.PrivateDialogEnabled(VARIANT_FALSE, result);
    };
    const auto setLanguage = [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) {
        return dtm.SetLanguage(1031, result);
    };
    const SCase cases[] = {
        {"PrivateDialogEnabled in Online", i_enFDTOnline, privateDialogs, i_enFDTOnline, 0},
        {"PrivateDialogEnabled in GoingOffline", i_enFDTGoingOffline, privateDialogs, i_enFDTGoingOffline, 0},
        {"SetLanguage in Running", i_enFDTRunning, setLanguage, i_enFDTRunning, 1},
        {"SetLanguage in CommunicationSet", i_enFDTCommunicationSet, setLanguage, i_enFDTCommunicationSet, 1},
        {"PrepareToDelete in Configured", i_enFDTConfigured,
         [](clsFDT12BusinessObject& dtm, VARIANT_BOOL* result) { return dtm.PrepareToDelete(result); },
         i_enFDTDestroyed, 0},
    };
    // The cases share one DTM, so the state is forced before each one and the recorder cleared,
    // keeping the event count per case.
    for (const SCase& c : cases) {
        m_dtm->SetFdtDtmState(c.state);
        m_frame->Recorder().ClearCalls();
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(c.call(*m_dtm, &result), S_OK) << c.label;
        EXPECT_TRUE(plat::IsTrue(result)) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), c.after) << c.label;
        EXPECT_EQ(FrameCalls("OnFunctionChanged"), c.functionChanged) << c.label;
    }
    VARIANT_BOOL enabled = VARIANT_TRUE;
    // The last PrivateDialogEnabled call passed VARIANT_FALSE, so both the property and the DD
    // variable must read false afterwards.
    EXPECT_EQ(m_dtm->get_PrivateDialogsEnabled(&enabled), S_OK);
    EXPECT_FALSE(plat::IsTrue(enabled));
    // The value is masked to 16 bits, the width of a VARIANT_BOOL, so only the flag's own bits are
    // compared.
    EXPECT_EQ(m_dtm->ReadDdVariable(u"__KVX__PRIVATEDIALOGENABLED").lVal & 0xFFFF, 0);
}

TEST_F(FDT12BusinessObjectLifecycleTest, SetCommunicationHandsTheChannelToTheWrapperInTheCommunicatingModeOnly)
{
    struct SCase {
        const char* label;
        std::uint32_t mode;
        bool handed;
    };
    const SCase cases[] = {{"mode 3 communicates", 3, true}, {"mode 4 only monitors", 4, false}};
    for (const SCase& c : cases) {
        // The mode is written before the instance is made and brought up, so this new DTM is
        // configured with it.
        PutNumber(kDeviceKey, u"CommunicationMode", c.mode);
        NewDtm();
        UpToConfigured();
        ASSERT_NE(m_dtm->CommWrapper(), nullptr) << c.label;
        const plat::CComPtr<CScriptedParentChannel> channel = plat::CreateComObject<CScriptedParentChannel>();
        m_frame->Recorder().ClearCalls();
        VARIANT_BOOL result = VARIANT_FALSE;
        // A null channel is refused with false and S_OK.
        ASSERT_EQ(m_dtm->SetCommunication(nullptr, &result), S_OK) << c.label;
        EXPECT_FALSE(plat::IsTrue(result)) << c.label << ": no channel";
        ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(channel.Get()), &result), S_OK) << c.label;
        EXPECT_TRUE(plat::IsTrue(result)) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTCommunicationSet) << c.label;
        EXPECT_TRUE(m_dtm->CommunicationSetFlag()) << c.label;
        // Only in mode 3 does the wrapper keep a proxy for the channel; in mode 4 the state and
        // flag still change, but the wrapper gets nothing.
        EXPECT_EQ(m_dtm->CommWrapper()->Proxy() != nullptr, c.handed) << c.label;
        EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u) << c.label;
        // Without a connection the offline online state tells the two modes apart: NotConnected
        // when the wrapper took the channel, NoConnection when it did not.
        EXPECT_EQ(m_dtm->GetDtmOnlineState(i_ddmaTOffline),
                  c.handed ? DTMOnlineStateNotConnected : DTMOnlineStateNoConnection)
            << c.label << ": a wrapper that took the channel waits to connect";

        // Releasing goes back to Configured, clears the flag, drops the proxy and raises a second
        // event.
        ASSERT_EQ(m_dtm->ReleaseCommunication(&result), S_OK) << c.label;
        EXPECT_TRUE(plat::IsTrue(result)) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured) << c.label;
        EXPECT_FALSE(m_dtm->CommunicationSetFlag()) << c.label;
        EXPECT_EQ(m_dtm->CommWrapper()->Proxy(), nullptr) << c.label;
        EXPECT_EQ(FrameCalls("OnFunctionChanged"), 2u) << c.label;
        // A second release finds the DTM Configured, which ReleaseCommunication does not accept.
        ASSERT_EQ(m_dtm->ReleaseCommunication(&result), S_OK) << c.label;
        EXPECT_FALSE(plat::IsTrue(result)) << c.label << ": Configured, no recovery";
    }
}

TEST_F(FDT12BusinessObjectLifecycleTest, PrepareToReleaseCommunicationTellsTheSdkManagerAndEndsInCommunicationSet)
{
    UpToConfigured();
    const plat::CComPtr<CScriptedParentChannel> channel = plat::CreateComObject<CScriptedParentChannel>();
    VARIANT_BOOL result = VARIANT_FALSE;
    // SetCommunication reaches CommunicationSet, the state PrepareToReleaseCommunication needs.
    ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(channel.Get()), &result), S_OK);
    ASSERT_TRUE(plat::IsTrue(result));
    // The call tells the SDK manager Disconnecting at once and queues the job; the frame is told
    // only once the job runs.
    ASSERT_EQ(m_dtm->PrepareToReleaseCommunication(&result), S_OK);
    EXPECT_TRUE(plat::IsTrue(result));
    ASSERT_FALSE(m_sdk.Made().empty());
    EXPECT_EQ(m_sdk.Made()[0]->Calls().Count("Disconnecting"), 1u);
    EXPECT_TRUE(m_dtm->GetAsyncDataHandler()->JobExists(u"PREPARETORELEASECOMMUNICATION"));
    RunLoop();
    // The loop runs, then at most five intervals pass, until the job has left the queue.
    for (int tick = 0; tick < 5 && m_dtm->GetAsyncDataHandler()->JobExists(u"PREPARETORELEASECOMMUNICATION"); ++tick)
        m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
    EXPECT_FALSE(m_dtm->GetAsyncDataHandler()->JobExists(u"PREPARETORELEASECOMMUNICATION"));
    EXPECT_EQ(FrameCalls("OnPreparedToReleaseCommunication"), 1u);
    // The job tells the frame but leaves the DTM in CommunicationSet; only ReleaseCommunication
    // leaves it.
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTCommunicationSet);
}

// The SDK manager that fails to take the disconnection fails the call: no
// release of the communication is queued and the state stays; the next
// call goes through.
TEST_F(FDT12BusinessObjectLifecycleTest, PrepareToReleaseCommunicationFailsWhenTheSdkManagerRefusesTheDisconnection)
{
    UpToConfigured();
    const plat::CComPtr<CScriptedParentChannel> channel = plat::CreateComObject<CScriptedParentChannel>();
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(channel.Get()), &result), S_OK);
    ASSERT_FALSE(m_sdk.Made().empty());
    // The next Disconnecting answers E_FAIL; the later call succeeds, so the queued failure
    // answers one call only.
    m_sdk.Made()[0]->Calls().Queue("Disconnecting", static_cast<std::int32_t>(E_FAIL));

    // The answer starts true, so the false below shows that the failing call wrote it.
    result = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(m_dtm->PrepareToReleaseCommunication(&result))) << "the manager's failure";
    EXPECT_FALSE(plat::IsTrue(result));
    EXPECT_FALSE(m_dtm->GetAsyncDataHandler()->JobExists(u"PREPARETORELEASECOMMUNICATION"));
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTCommunicationSet);
    EXPECT_EQ(FrameCalls("OnPreparedToReleaseCommunication"), 0u);

    // With no failure queued the same state accepts the call again.
    ASSERT_EQ(m_dtm->PrepareToReleaseCommunication(&result), S_OK);
    EXPECT_TRUE(plat::IsTrue(result)) << "asked again";
    EXPECT_TRUE(m_dtm->GetAsyncDataHandler()->JobExists(u"PREPARETORELEASECOMMUNICATION"));
}

TEST_F(FDT12BusinessObjectLifecycleTest, PrepareToDeleteWaitsForPanelsActionsAndModalFunctions)
{
    UpToConfigured();
    VARIANT_BOOL result = VARIANT_TRUE;
    // A registered open panel alone is enough to refuse deletion.
    m_dtm->GetOpenPanels().Add(u"P1", u"P1");
    EXPECT_EQ(m_dtm->PrepareToDelete(&result), S_OK);
    EXPECT_FALSE(plat::IsTrue(result)) << "a panel is open";
    m_dtm->GetOpenPanels().Remove(u"P1");
    // A non-zero modal function id counts as active; zero is cleared.
    m_dtm->SetActiveModalFunctionId(7);
    EXPECT_EQ(m_dtm->PrepareToDelete(&result), S_OK);
    EXPECT_FALSE(plat::IsTrue(result)) << "a modal function is active";
    m_dtm->SetActiveModalFunctionId(0);
    // With no panel and no modal function the call is accepted and the DTM becomes Destroyed.
    EXPECT_EQ(m_dtm->PrepareToDelete(&result), S_OK);
    EXPECT_TRUE(plat::IsTrue(result));
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTDestroyed);
}

// Every "x-schema:" a template of the host names is one the DTM registers:
// a frame whose schema folder holds only those loads every document made
// from them.
TEST(FDT12BusinessObjectSchemas, EveryTemplateNamesOnlyRegisteredSchemas)
{
    const std::span<const std::u16string_view> registered = clsFDT12BusinessObject::FdtSchemaFiles();
    const std::filesystem::path folder(plat::Utf16ToUtf8(CHostModule::TemplateFolder()));
    std::size_t named = 0;
    // Every file in the template folder is scanned, whatever its extension.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        static constexpr std::string_view kScheme = "x-schema:";
        // The search starts again one character past each match, so several references in one file
        // are all found.
        for (std::size_t at = text.find(kScheme); at != std::string::npos; at = text.find(kScheme, at + 1)) {
            const std::size_t start = at + kScheme.size();
            // The name runs up to the next double quote; with no quote, npos minus start is a huge
            // count and substr takes the rest of the file.
            const std::string schema = text.substr(start, text.find('"', start) - start);
            const std::u16string wide = plat::Utf8ToUtf16(schema);
            EXPECT_NE(std::find(registered.begin(), registered.end(), wide), registered.end())
                << entry.path().filename().string() << " names " << schema;
            ++named;
        }
    }
    // At least one reference must be found, so an empty or wrong folder cannot pass with nothing
    // checked.
    EXPECT_GT(named, 0u) << "the templates were read from " << folder.string();
}

// On a thread of its own, so that its schema collection starts empty: a
// schema missing from the folder is added by a later registration once the
// file is there, and a schema once known stays known.
TEST(FDT12BusinessObjectSchemas, AMissingSchemaIsAddedByALaterRegistration)
{
    const std::span<const std::u16string_view> files = clsFDT12BusinessObject::FdtSchemaFiles();
    const CTempFolder folder("schemas");
    // All files but the first are written, so the first schema is the one missing.
    for (const std::u16string_view file : files.subspan(1))
        folder.Write(plat::Utf16ToUtf8(file), plat::EmptyXdrSchemaText());
    const std::u16string path = plat::Utf8ToUtf16(folder.Path().string());
    const std::u16string first = u"x-schema:" + std::u16string(files.front());
    const std::u16string last = u"x-schema:" + std::u16string(files.back());
    // The collection belongs to the thread, so a new thread starts with an empty one; the lambda
    // captures by reference, and the join keeps the locals alive until it ends.
    std::thread([&] {
        const auto collection = plat::CXmlSchemaCollection::ForThisThread();
        // Registration skips the missing file without failing the others.
        clsFDT12BusinessObject::RegisterFdtSchemas(path);
        EXPECT_FALSE(collection->Contains(first)) << "the file is missing";
        EXPECT_TRUE(collection->Contains(last));
        folder.Write(plat::Utf16ToUtf8(files.front()), plat::EmptyXdrSchemaText());
        clsFDT12BusinessObject::RegisterFdtSchemas(path);
        EXPECT_TRUE(collection->Contains(first)) << "added once the file is there";
        std::filesystem::remove_all(folder.Path());
        clsFDT12BusinessObject::RegisterFdtSchemas(path);
        // After the folder is gone a third registration still leaves one entry for each file name,
        // so nothing known was dropped.
        EXPECT_EQ(collection->Length(), files.size()) << "known schemas stay without their files";
    }).join();
}

TEST_F(FDT12BusinessObjectLifecycleTest, EnvironmentWithoutDeviceSupportTellsTheFrameAndAnswersFalse)
{
    // Without the device key the DTM finds no device support.
    m_registry.DeleteKey(kDeviceKey);
    ASSERT_FALSE(Environment());
    // Environment answers false, yet the DTM is already NewEnabled, and the frame gets exactly one
    // error message.
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTNewEnabled) << "the new state stays";
    EXPECT_EQ(m_frame->ErrorMessages(),
              std::vector<std::string>{
                  "There is currently no device support installed for the Orvelle runtime environment!"});
    // NewEnabled is not a state Environment accepts, so the repeated call is refused by the state
    // check.
    EXPECT_FALSE(Environment()) << "a second Environment is refused";

    NewDtm();
    // An instance in ExistingCreated also answers false, but moves to Running.
    m_dtm->SetFdtDtmState(i_enFDTExistingCreated);
    EXPECT_FALSE(Environment());
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTRunning) << "a loaded instance";
}

TEST_F(FDT12BusinessObjectLifecycleTest, ASchemaPathTheFrameCannotNameFailsEnvironmentAfterTheStateChange)
{
    // The frame fails the schema path request, and the DTM passes that failure back as a failed
    // HRESULT.
    m_frame->Fail("GetXmlSchemaPath");
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &result)));
    EXPECT_FALSE(plat::IsTrue(result));
    // The state was changed before the schema path was asked for, so it stays NewEnabled despite
    // the failure.
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTNewEnabled);
}

TEST_F(FDT12BusinessObjectLifecycleTest, InitNewWithoutADeviceTypeAnswersFalseWithoutAnEventInRunning)
{
    ASSERT_TRUE(Environment());
    // The DtmDeviceType element is present but has no subDeviceType.
    EXPECT_FALSE(InitNew(u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType/></FDT>"));
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTRunning);
    EXPECT_TRUE(m_dtm->DeviceType().empty());
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 0u);
    // No event is raised; the one message box comes from the wiring.
    EXPECT_EQ(m_boxes.Boxes().size(), 1u) << "the wiring's own message box";
}

// Plain documents are read without the parser library, the others through
// it: both give the same answers.
TEST_F(FDT12BusinessObjectLifecycleTest, InitNewReadsTheDeviceTypeOfAnyWellFormedDocument)
{
    // The same device type in several forms: plain, with a comment, with a character reference,
    // and with a prolog and CRLF line ends.
    const std::u16string_view documents[] = {
        kDeviceTypeDocument,
        u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><!-- c --><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>",
        u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA&#32;pressure\"/></FDT>",
        u"<?xml version=\"1.0\"?><FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
        u"  <fdt:DtmDeviceType subDeviceType=\"PA pressure\"/>\r\n</FDT>\r\n",
    };
    for (const std::u16string_view document : documents) {
        // Each document gets a fresh instance, since InitNew is accepted only in NewEnabled.
        NewDtm();
        ASSERT_TRUE(Environment());
        EXPECT_TRUE(InitNew(document)) << plat::Utf16ToUtf8(document);
        EXPECT_EQ(plat::Utf16ToUtf8(m_dtm->DeviceType()), "PA pressure") << plat::Utf16ToUtf8(document);
    }
    NewDtm();
    ASSERT_TRUE(Environment());
    // The element must carry the fdt prefix; an unprefixed one is not read.
    EXPECT_FALSE(InitNew(u"<FDT><DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>")) << "no fdt: prefix";
    EXPECT_TRUE(m_dtm->DeviceType().empty());
}

TEST_F(FDT12BusinessObjectLifecycleTest, ConfigReadsTheUserInformation)
{
    struct SCase {
        const char* label;
        std::u16string document;
        bool result;
        i_enumFDTDTMState after;
        std::int32_t level;
        const char* project;
    };
    // Levels shown: operator gives 1, planningEngineer 3, administrator, a missing level and
    // unknown names 0.
    const SCase cases[] = {
        {"no FDTUserInformation element", u"<FDT><Other/></FDT>", false, i_enFDTRunning, 0, ""},
        {"\"administrator\" is no level",
         u"<FDT><FDTUserInformation userLevel=\"administrator\" projectName=\"p\" userName=\"u\"/></FDT>", true,
         i_enFDTConfigured, 0, "p"},
        {"planningEngineer",
         u"<FDT><FDTUserInformation userLevel=\"planningEngineer\" projectName=\"p\" userName=\"u\"/></FDT>", true,
         i_enFDTConfigured, 3, "p"},
        {"no userLevel", u"<FDT><FDTUserInformation projectName=\"p\" userName=\"u\"/></FDT>", true,
         i_enFDTConfigured, 0, "p"},
        {"the first element anywhere",
         u"<FDT><Users><FDTUserInformation userLevel=\"operator\" projectName=\"first\" userName=\"u\"/></Users>"
         u"<FDTUserInformation userLevel=\"maintenance\" projectName=\"second\" userName=\"u\"/></FDT>",
         true, i_enFDTConfigured, 1, "first"},
        {"a reference in a value (through the parser)",
         u"<FDT><FDTUserInformation userLevel=\"operator\" projectName=\"A&amp;B\" userName=\"u\"/></FDT>", true,
         i_enFDTConfigured, 1, "A&B"},
        {"a comment (through the parser)",
         u"<FDT><!-- c --><FDTUserInformation userLevel=\"operator\" projectName=\"p\" userName=\"u\"/></FDT>",
         true, i_enFDTConfigured, 1, "p"},
        {"a prefixed element is another name",
         u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:FDTUserInformation projectName=\"p\" "
         u"userName=\"u\"/></FDT>",
         false, i_enFDTRunning, 0, ""},
    };
    // Config is accepted only in Running, so Environment and InitNew come first.
    ASSERT_TRUE(Environment());
    ASSERT_TRUE(InitNew());
    for (const SCase& c : cases) {
        // A successful case leaves Configured, so every case starts again from a forced Running.
        m_dtm->SetFdtDtmState(i_enFDTRunning);
        EXPECT_EQ(Config(c.document), c.result) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), c.after) << c.label;
        // The level is checked on false answers too: a refused case following one that set 1 still
        // expects 0, so a refusal leaves no older level behind.
        EXPECT_EQ(m_dtm->UserInformation().level, c.level) << c.label;
        if (c.result) {
            EXPECT_EQ(plat::Utf16ToUtf8(m_dtm->UserInformation().projectName), c.project) << c.label;
        }
    }

    m_dtm->SetFdtDtmState(i_enFDTRunning);
    VARIANT_BOOL result = VARIANT_TRUE;
    // A missing projectName fails the call, yet the state has already moved to Configured.
    EXPECT_TRUE(FAILED(m_dtm->Config(plat::CBstr(u"<FDT><FDTUserInformation userName=\"u\"/></FDT>").Get(), &result)))
        << "projectName is mandatory";
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured);
    m_dtm->SetFdtDtmState(i_enFDTRunning);
    // An unclosed element does not parse; that failure leaves the state at Running.
    EXPECT_TRUE(FAILED(m_dtm->Config(plat::CBstr(u"<FDT><FDTUserInformation></FDT>").Get(), &result)))
        << "a document that does not parse";
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTRunning);
}

TEST_F(FDT12BusinessObjectLifecycleTest, WriteFdtUserVariablesWritesThePendingInformationOnce)
{
    UpToConfigured();
    // The first write clears pending and puts the level, 2 from kUserInformation, into the DD
    // variable.
    m_dtm->WriteFdtUserVariables();
    EXPECT_FALSE(m_dtm->UserInformation().pending);
    EXPECT_EQ(m_dtm->ReadDdVariable(u"__KVX__FDTUserLevel").lVal, 2);
    // The variable is overwritten with 0 so the second write can be seen to do nothing.
    m_dtm->WriteDdVariable(u"__KVX__FDTUserLevel", plat::CVariant(0));
    m_dtm->WriteFdtUserVariables();
    EXPECT_EQ(m_dtm->ReadDdVariable(u"__KVX__FDTUserLevel").lVal, 0) << "nothing pending: nothing written";
}

TEST_F(FDT12BusinessObjectLifecycleTest, TheLanguageTable)
{
    struct SCase {
        LONG languageId;
        const char* code;
        bool english;
    };
    // A code of "en" does not imply English: 1050 and 9999 give "en" but IsEnglishLcid is false
    // for them, while 1033, 2057 and 13321 are English.
    const SCase cases[] = {
        {1031, "de", false}, {2055, "de", false}, {1040, "it", false}, {1045, "po", false}, {1037, "iw", false},
        {1057, "in", false}, {1050, "en", false}, {9999, "en", false}, {1033, "en", true},  {2057, "en", true},
        {13321, "en", true}, {20490, "es", false}, {5124, "zh", false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(plat::Utf16ToUtf8(clsFDT12BusinessObject::LcidToLanguageCode(c.languageId)), c.code) << c.languageId;
        EXPECT_EQ(clsFDT12BusinessObject::IsEnglishLcid(c.languageId), c.english) << c.languageId;
    }
}

TEST_F(FDT12BusinessObjectLifecycleTest, SetLanguageBeforeAnyDeviceLibraryChangesNothing)
{
    ASSERT_TRUE(Environment());
    // Running is forced without InitNew, so no device library was loaded.
    m_dtm->SetFdtDtmState(i_enFDTRunning);
    // The call answers true, but the language stays 1033 and no event is raised.
    EXPECT_TRUE(SetLanguage(1040));
    EXPECT_EQ(m_dtm->Language(), 1033);
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 0u);
}

class SetLanguageTest : public FDT12BusinessObjectLifecycleTest {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectLifecycleTest::SetUp();
        // DLLPATH under the device key names the library folder that SetLanguage uses.
        PutText(kDeviceKey, u"DLLPATH", u"demo_files");
    }
    void WriteLanguages(const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before SetLanguage reads it.
        std::ofstream(m_data.Path() / "DtmSupportedLanguages.xml") << text;
    }

    // Both device folders are joined with a colon into one value of kDeviceLibraryPathVariable.
    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable,
                                         std::string(DEMO_DEVICE_FOLDER) + ":" + DEMO_FILES_FOLDER};
    // m_data is declared before m_dataPath, so its folder exists when m_dataPath's initializer
    // reads its path.
    CTempFolder m_data{"demo-data"};
    CScopedEnvironmentVariable m_dataPath{"DEMO_DATA_PATH", m_data.Path().string()};
};

TEST_F(SetLanguageTest, TheSupportedLanguagesDecideTheLanguageAndTheCode)
{
    struct SCase {
        const char* label;
        const char* file;
        LONG languageId;
        bool result;
        LONG language;
        const char* code;
    };
    // Lists 1040, 1050 and 2057, plus one LanguageId that has no languageId attribute.
    const char* listed = "<SupportedLanguages><LanguageId languageId=\"1040\"/><LanguageId languageId=\"1050\"/>"
                         "<LanguageId/><LanguageId languageId=\"2057\"/></SupportedLanguages>";
    const SCase cases[] = {
        {"1031 without a file", nullptr, 1031, true, 1031, "de"},
        {"1040 without a file", nullptr, 1040, false, 1033, "en"},
        {"1040 listed", listed, 1040, true, 1040, "it"},
        {"1050 listed maps to en and is not English", listed, 1050, false, 1033, "en"},
        {"2057 listed", listed, 2057, true, 2057, "en"},
        {"1031 not listed", listed, 1031, false, 1033, "en"},
        {"a file that does not load lists nothing", "<SupportedLanguages>", 1033, false, 1033, "en"},
    };
    UpToConfigured();
    for (const SCase& c : cases) {
        // The file is removed before each case, so a case with no file sees none; removing a file
        // that is not there does not throw.
        std::filesystem::remove(m_data.Path() / "DtmSupportedLanguages.xml");
        if (c.file)
            WriteLanguages(c.file);
        m_frame->Recorder().ClearCalls();
        // The languages file is read again for every case, so each case sees only its own file.
        EXPECT_EQ(SetLanguage(c.languageId), c.result) << c.label;
        EXPECT_EQ(m_dtm->Language(), c.language) << c.label;
        EXPECT_EQ(plat::Utf16ToUtf8(modStdResources_LanguageID()), c.code) << c.label;
        // OnFunctionChanged is raised once per call, whether SetLanguage answers true or false.
        EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u) << c.label << ": also when False";
    }
}

} // namespace

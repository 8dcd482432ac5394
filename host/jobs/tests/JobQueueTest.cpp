// The job engine's binding, queue and pump, and the connection jobs, over
// the sample device's Context on virtual time.
#include "host/jobs/tests/JobEngineFixture.h"

#include "platform/base/CodePage.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/registry/RegistryValue.h"

#include <string>
#include <vector>

namespace {

// Adds views of the recording frame's calls, the device name read through the Context, and a
// registry writer used before Bind.
class JobQueueTest : public JobEngineFixture {
protected:
    // The arguments of the frame's OnInvokedFunctionFinished calls, "id true".
    std::vector<std::string> FinishedFunctions() const
    {
        // Joins the first two recorded arguments of each call in the frame's call order, so a
        // report appears as "R-1 true".
        std::vector<std::string> finished;
        for (const SRecordedCall& call : m_frame->Recorder().Calls())
            if (call.name == "OnInvokedFunctionFinished")
                finished.push_back(call.arguments.at(0) + " " + call.arguments.at(1));
        return finished;
    }

    // The documents of the frame's AddEvent calls.
    std::vector<std::string> AuditEvents() const
    {
        // The second recorded argument of every AddEvent call is the audit event document.
        return m_frame->Recorder().Arguments("AddEvent", 1);
    }

    // The device name forms the per-device settings key: kCommonPath, a backslash, then this name.
    std::u16string DeviceName()
    {
        plat::CComPtr<IDDInformation> information;
        EXPECT_EQ(m_context->get_Information(information.Out()), S_OK);
        plat::CBstr name;
        EXPECT_EQ(information->get_DeviceName(name.Out()), S_OK);
        return std::u16string(plat::BstrView(name.Get()));
    }

    void SetSetting(const std::u16string& path, std::u16string_view name, const plat::CRegistryValue& value)
    {
        ASSERT_EQ(m_registry.CreateKey(path), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_registry.SetValue(path, name, value), plat::ERegistryResult::Ok);
    }
};

constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

TEST_F(JobQueueTest, NothingIsQueuedBeforeTheFirstBindingAndABoundTagIsNotBoundAgain)
{
    EXPECT_EQ(m_engine->StartJob(u"CONNECT", JobKindConnect), u"CONNECT") << "the id comes back";
    // Before Bind there is no queue at all, so the job is dropped even though StartJob returns its
    // id.
    EXPECT_EQ(m_engine->Jobs(), nullptr) << "no queue before the binding";
    m_clock.Advance(3000);
    EXPECT_EQ(m_connection->establishCalls, 0) << "ticks of an unbound engine do nothing";

    Bind();
    ASSERT_NE(m_engine->Jobs(), nullptr);
    EXPECT_EQ(m_engine->SystemTag(), kTag);
    m_engine->StartJob(u"R1", JobKindRefresh);
    m_engine->Connect(kTag, m_provider.Get(), nullptr, nullptr);
    EXPECT_EQ(Queued(), 1u) << "the same tag binds nothing, whatever context comes with it";
    EXPECT_TRUE(m_engine->HasProcessingModel()) << "the first context stays";
}

TEST_F(JobQueueTest, TheBindingReadsTheDeviceSettingsWithTheCommonKeyAsFallback)
{
    // Worked through: DownloadVersion is 2 in the device key and 5 in the common key, so 2 wins.
    // AuditTrailEnabled exists only in the common key, so the fallback yields true. The device
    // key's string "not a number" gives false for ContinueUploadAfterError, and the string "1" in
    // the common key counts as 1.
    const std::u16string devicePath = std::u16string(kCommonPath) + u"\\" + DeviceName();
    SetSetting(devicePath, u"DownloadVersion", plat::CRegistryValue::FromDWord(2));
    SetSetting(kCommonPath, u"DownloadVersion", plat::CRegistryValue::FromDWord(5));
    SetSetting(kCommonPath, u"AuditTrailEnabled", plat::CRegistryValue::FromDWord(1));
    SetSetting(devicePath, u"ContinueUploadAfterError", plat::CRegistryValue::FromString(u"not a number"));
    SetSetting(kCommonPath, u"ContinueDownloadAfterError", plat::CRegistryValue::FromString(u"1"));
    Bind();
    EXPECT_EQ(m_engine->DownloadVersion(), 2) << "the device's key first";
    EXPECT_TRUE(m_engine->AuditTrailEnabled()) << "then the common key";
    EXPECT_FALSE(m_engine->ContinueUploadAfterError()) << "a value that is no number switches it off";
    EXPECT_TRUE(m_engine->ContinueDownloadAfterError()) << "a text that is a number counts";
    EXPECT_TRUE(m_engine->HasAuditTrail()) << "enabled and offered by the frame";
    EXPECT_NE(m_engine->RegistrySettings(), nullptr);
}

TEST_F(JobQueueTest, TheAuditTrailFaceIsTakenOnlyWhenEnabledAndOffered)
{
    struct SCase {
        const char* label;
        bool enabled;
        bool offered;
        bool expected;
    };
    // The three cases cover enabled and offered in every pairing except neither. Only when both
    // hold is the face taken.
    const SCase cases[] = {
        {"enabled and offered", true, true, true},
        {"enabled, the frame lacks the face", true, false, false},
        {"not enabled", false, true, false},
    };
    for (const SCase& c : cases) {
        // Fresh engine per case. The registry value and the frame's offer state are overwritten on
        // each iteration, so the cases do not depend on one another.
        m_engine = CAsnycDataHandler::Create();
        SetSetting(kCommonPath, u"AuditTrailEnabled", plat::CRegistryValue::FromDWord(c.enabled ? 1 : 0));
        if (c.offered)
            m_frame->Offer(IFrameAuditTrail::kIid);
        else
            m_frame->Withhold(IFrameAuditTrail::kIid);
        Bind();
        EXPECT_EQ(m_engine->HasAuditTrail(), c.expected) << c.label;
        // Disconnect releases the engine before the next case replaces it.
        m_engine->Disconnect();
    }
}

TEST_F(JobQueueTest, AQueuedKeyKeepsItsJobAndKeysAreExact)
{
    Bind();
    // Keys compare exactly. A second CONNECT is dropped without changing the first job's kind,
    // lower-case connect becomes a second job, and Connect matches neither.
    EXPECT_EQ(m_engine->StartJob(u"CONNECT", JobKindConnect), u"CONNECT") << "first";
    EXPECT_EQ(m_engine->StartJob(u"CONNECT", JobKindRefresh), u"CONNECT") << "a duplicate still answers its id";
    EXPECT_EQ(Queued(), 1u);
    EXPECT_EQ(m_engine->FindJob(u"CONNECT")->Kind, JobKindConnect) << "the first job stays";
    m_engine->StartJob(u"connect", JobKindRefresh);
    EXPECT_EQ(Queued(), 2u) << "case counts in a key";
    EXPECT_TRUE(m_engine->JobExists(u"connect"));
    EXPECT_FALSE(m_engine->JobExists(u"Connect"));
    EXPECT_TRUE(m_engine->HasConnectJob());
}

TEST_F(JobQueueTest, KindsSevenAndEightQueueUploadsAndDownloadsThatDoNotInformTheFrame)
{
    Bind();
    // The two uninformed kinds are stored as plain Upload and Download with InformFrame cleared,
    // while the plain upload keeps InformFrame set.
    m_engine->StartJob(u"U7", JobKindUploadUninformed);
    m_engine->StartJob(u"D8", JobKindDownloadUninformed);
    m_engine->StartJob(u"U0", JobKindUpload);
    EXPECT_EQ(m_engine->FindJob(u"U7")->Kind, JobKindUpload);
    EXPECT_FALSE(m_engine->FindJob(u"U7")->InformFrame);
    EXPECT_EQ(m_engine->FindJob(u"D8")->Kind, JobKindDownload);
    EXPECT_FALSE(m_engine->FindJob(u"D8")->InformFrame);
    EXPECT_TRUE(m_engine->FindJob(u"U0")->InformFrame);
}

TEST_F(JobQueueTest, AnAsyncJobGetsAGuidIdAndItsStatusObjectHearsOfItBeforeThePump)
{
    Bind();
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // The id is a 36-character GUID string (32 hex digits and four hyphens, no braces). The status
    // object already holds its first status before any RunLoop, so StartAsyncJob informs it
    // directly.
    const std::u16string id = m_engine->StartAsyncJob(JobKindDownloadUninformed, status.Get());
    EXPECT_EQ(id.size(), 36u) << "a GUID without braces: " << plat::Utf16ToUtf8(id);
    EXPECT_EQ(id.find(u'{'), std::u16string::npos);
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1}));
    const JobPtr job = m_engine->FindJob(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->AsyncStatus.Get(), static_cast<ISDKAsyncStatus*>(status.Get()));
    EXPECT_EQ(job->Kind, JobKindDownload);
    // A second call on the same status object still gets a fresh GUID.
    EXPECT_NE(m_engine->StartAsyncJob(JobKindUpload, status.Get()), id) << "each call a new id";
}

TEST_F(JobQueueTest, TheSignalArrivesAfterTheCallAndTheTimerTicksEverySecond)
{
    Bind();
    m_engine->StartJob(u"CONNECT", JobKindConnect);
    // StartJob only posts a signal; the first step runs when RunLoop delivers it.
    EXPECT_EQ(StatusOf(u"CONNECT"), JobStatusQueued) << "no step inside StartJob";
    EXPECT_EQ(m_connection->establishCalls, 0);
    RunLoop();
    EXPECT_EQ(m_connection->establishCalls, 1) << "the signal ran the first step";
    EXPECT_EQ(StatusOf(u"CONNECT"), JobStatusWorking);

    // Connecting: polled on each tick of the 1000 ms timer until it ends.
    PutOnlineState(DTMOnlineStateConnecting);
    // Timeline: the signal starts the job at 0 ms. The ticks at 1000 and 2000 ms see Connecting
    // and CheckConnection and keep it Working. At 2999 ms no tick has come yet. The tick at 3000
    // ms sees Connected and removes the job without a second establish call.
    m_clock.Advance(1000);
    EXPECT_EQ(StatusOf(u"CONNECT"), JobStatusWorking) << "still connecting";
    PutOnlineState(DTMOnlineStateCheckConnection);
    m_clock.Advance(1000);
    EXPECT_EQ(StatusOf(u"CONNECT"), JobStatusWorking) << "checking the connection";
    PutOnlineState(DTMOnlineStateConnected);
    m_clock.Advance(999);
    EXPECT_EQ(StatusOf(u"CONNECT"), JobStatusWorking) << "no tick before the second is full";
    m_clock.Advance(1);
    EXPECT_EQ(Queued(), 0u) << "the tick that sees Connected ends the job";
    EXPECT_EQ(m_connection->establishCalls, 1);
    EXPECT_EQ(FrameCalls("OnInvokedFunctionFinished"), 0u) << "Connect reports nothing";
}

TEST_F(JobQueueTest, AConnectJobQueuedBehindAnUploadRunsFirst)
{
    Bind();
    // The Connect job runs first although it was queued second, so the upload stays Queued. The
    // tick at 1000 ms finds the state not connecting and ends the Connect job, with U1 still
    // waiting.
    m_engine->StartJob(u"U1", JobKindUpload);
    m_engine->StartJob(u"CONNECT", JobKindConnect);
    RunLoop();
    EXPECT_EQ(m_connection->establishCalls, 1) << "the Connect job's first step";
    EXPECT_EQ(StatusOf(u"U1"), JobStatusQueued) << "the upload waits";
    m_clock.Advance(1000);
    EXPECT_FALSE(m_engine->JobExists(u"CONNECT")) << "not connecting: the Connect job ends";
    EXPECT_TRUE(m_engine->JobExists(u"U1"));
}

TEST_F(JobQueueTest, ConnectLeavesAnOnlineDtmAloneAndEndsAtOnceWhenRefused)
{
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        bool accepts;
        int establishCalls;
        std::int32_t statusAfterStart;
    };
    // Online and GoingOnline skip the establish call. CommunicationSet calls it once, and a
    // refusal aborts the job within its first step. In every case the next tick removes the job.
    const SCase cases[] = {
        {"online", i_enFDTOnline, true, 0, JobStatusWorking},
        {"going online", i_enFDTGoingOnline, true, 0, JobStatusWorking},
        {"offline, accepted", i_enFDTCommunicationSet, true, 1, JobStatusWorking},
        {"offline, refused", i_enFDTCommunicationSet, false, 1, JobStatusAborted},
    };
    Bind();
    for (const SCase& c : cases) {
        m_business->state = c.state;
        m_connection->accepts = c.accepts;
        // Counters are reset per case. The CONNECT key can be reused because the previous case's
        // job has been removed.
        m_connection->establishCalls = 0;
        m_engine->StartJob(u"CONNECT", JobKindConnect);
        RunLoop();
        EXPECT_EQ(m_connection->establishCalls, c.establishCalls) << c.label;
        EXPECT_EQ(StatusOf(u"CONNECT"), c.statusAfterStart) << c.label;
        m_clock.Advance(1000);
        EXPECT_FALSE(m_engine->JobExists(u"CONNECT")) << c.label << ": ends on the next tick";
    }
    EXPECT_EQ(FrameCalls("OnErrorMessage"), 0u) << "a refused connection sends no message";
}

TEST_F(JobQueueTest, ReconnectAndRefreshTellTheFrameUnlessTheirIdIsInternal)
{
    struct SCase {
        const char* label;
        std::u16string id;
        std::int32_t kind;
        bool told;
    };
    // Only the ids beginning with upper-case INTERNAL go unreported. internal-1 is reported, so
    // the check on the start of the id is case-sensitive.
    const SCase cases[] = {
        {"refresh of the frame", u"F-1", JobKindRefresh, true},
        {"refresh with internal in lower case", u"internal-1", JobKindRefresh, true},
        {"refresh of the SDK", u"INTERNAL_REFRESH_INVOKED_BY_SDK", JobKindRefresh, false},
        {"refresh of the panel host", u"INTERNAL8F1C2D3E-0000-4000-8000-000000000001", JobKindRefresh, false},
        {"reconnect of the frame", u"R-1", JobKindReconnect, true},
        {"reconnect of the SDK", u"INTERNAL_RECONNECT_INVOKED_BY_SDK", JobKindReconnect, false},
    };
    Bind();
    for (const SCase& c : cases) {
        // Clearing the recorder per case lets FinishedFunctions compare only this case's report.
        m_frame->Recorder().ClearCalls();
        m_engine->StartJob(c.id, c.kind);
        RunLoop();
        EXPECT_TRUE(m_engine->JobExists(c.id)) << c.label << ": started on the signal";
        // One timer period after the signal ends each of these jobs.
        m_clock.Advance(1000);
        EXPECT_FALSE(m_engine->JobExists(c.id)) << c.label << ": ends on the second tick";
        const std::vector<std::string> expected =
            c.told ? std::vector<std::string>{plat::Utf16ToUtf8(c.id) + " true"} : std::vector<std::string>{};
        EXPECT_EQ(FinishedFunctions(), expected) << c.label;
    }
}

TEST_F(JobQueueTest, AReconnectThatIsRefusedStillTellsTheFrameTrue)
{
    Bind();
    m_connection->accepts = false;
    m_engine->StartJob(u"R-1", JobKindReconnect);
    RunLoop();
    m_clock.Advance(1000);
    EXPECT_EQ(FinishedFunctions(), (std::vector<std::string>{"R-1 true"}));
}

TEST_F(JobQueueTest, AStepThatFailsEndsItsJobAndTheNextJobRuns)
{
    Bind();
    // GetFdtDtmState now throws EHostError, as a failing core call does, so the Reconnect's first
    // step fails.
    m_business->stateFails = true;
    m_engine->StartJob(u"R-1", JobKindReconnect);
    RunLoop();
    const JobPtr failed = m_engine->FindJob(u"R-1");
    ASSERT_TRUE(failed) << "marked, not yet removed";
    EXPECT_EQ(failed->JobStatus, JobStatusAborted);
    EXPECT_TRUE(failed->JobErrors);

    // Starting F-1 posts a signal, and that RunLoop's tick ends R-1, which still reports true. F-1
    // then needs two more ticks, one to start and one to end, hence 2000 ms.
    m_engine->StartJob(u"F-1", JobKindRefresh);
    RunLoop();
    EXPECT_FALSE(m_engine->JobExists(u"R-1")) << "the next tick: its own steps end it";
    EXPECT_EQ(FinishedFunctions(), (std::vector<std::string>{"R-1 true"}));
    m_clock.Advance(2000);
    EXPECT_FALSE(m_engine->JobExists(u"F-1")) << "the pump goes on with the next job";
    EXPECT_EQ(FinishedFunctions(), (std::vector<std::string>{"R-1 true", "F-1 true"}));
}

TEST_F(JobQueueTest, ATickInsideAStepRunsOnlyAConnectStep)
{
    Bind();
    // The callback runs on every establish call. The guard lets only the first call, made inside
    // the Reconnect's first step, queue jobs, so the Connect job's own establish (the second call)
    // does not recurse.
    m_connection->onEstablish = [&] {
        if (m_connection->establishCalls > 1)
            return;
        // Inside the Reconnect's first step, as a wait of the wrapper pumps:
        // three signals, three nested ticks.
        m_engine->StartJob(u"F-1", JobKindRefresh);
        m_engine->StartJob(u"CONNECT", JobKindConnect);
        m_engine->StartJob(u"F-2", JobKindRefresh);
        RunLoop();
    };
    m_engine->StartJob(u"R-1", JobKindReconnect);
    RunLoop();
    EXPECT_EQ(m_connection->establishCalls, 2) << "a nested tick ran the Connect job's first step";
    EXPECT_FALSE(m_engine->JobExists(u"CONNECT")) << "and the next its repeated and last steps";
    EXPECT_EQ(StatusOf(u"F-1"), JobStatusQueued) << "no other step inside a step";
    EXPECT_EQ(StatusOf(u"F-2"), JobStatusQueued);
    EXPECT_EQ(StatusOf(u"R-1"), JobStatusWorking);

    // Once the Reconnect's step has returned, the tick at 1000 ms ends R-1. The remaining 4000 ms
    // give F-1 and F-2 two ticks each, in queue order.
    m_clock.Advance(1000);
    EXPECT_FALSE(m_engine->JobExists(u"R-1")) << "the flags are clear again";
    m_clock.Advance(4000);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(FinishedFunctions(), (std::vector<std::string>{"R-1 true", "F-1 true", "F-2 true"}));
}

TEST_F(JobQueueTest, CancelAndAbortMarkOnlyTheirJobs)
{
    Bind();
    m_engine->StartJob(u"U1", JobKindUpload);
    m_engine->StartJob(u"F-1", JobKindRefresh);
    m_engine->StartJob(u"D1", JobKindDownload);
    // An unknown id is ignored, and CancelAction only requests the cancel. AbortOnlineJobs then
    // marks the upload and the download Aborted, including the one with a pending cancel.
    m_engine->CancelAction(u"unknown");
    m_engine->CancelAction(u"U1");
    EXPECT_EQ(StatusOf(u"U1"), JobStatusCancelRequested);
    m_engine->AbortOnlineJobs();
    EXPECT_EQ(StatusOf(u"U1"), JobStatusAborted);
    EXPECT_EQ(StatusOf(u"D1"), JobStatusAborted);
    EXPECT_EQ(StatusOf(u"F-1"), JobStatusQueued) << "a refresh is no online job";
    EXPECT_FALSE(m_engine->AuditTransactionOpen()) << "no audit trail, no transaction";
}

TEST_F(JobQueueTest, AbortingAnUnstartedDownloadOpensItsAuditTrailTransaction)
{
    // The audit trail is switched on, so at Bind the engine takes the frame's audit face, which
    // the frame offers here.
    SetSetting(kCommonPath, u"AuditTrailEnabled", plat::CRegistryValue::FromDWord(1));
    Bind();
    m_engine->StartJob(u"D1", JobKindDownload);
    m_engine->StartJob(u"U1", JobKindUpload);
    // Aborting the queued download, which never started, opens its audit transaction with a
    // "Download started" event. The upload opens none.
    m_engine->AbortOnlineJobs();
    EXPECT_TRUE(m_engine->AuditTransactionOpen());
    EXPECT_EQ(m_frame->Recorder().Count("BeginTransaction"), 1u) << "only for the download";
    ASSERT_EQ(m_frame->Recorder().Count("AddEvent"), 1u);
    for (const SRecordedCall& call : m_frame->Recorder().Calls()) {
        if (call.name == "BeginTransaction" || call.name == "AddEvent") {
            // Both calls carry the provider's tag, kProviderTag, not the engine's kTag.
            EXPECT_EQ(call.arguments.at(0), plat::Utf16ToUtf8(kProviderTag)) << "the model's system tag";
        }
    }
    EXPECT_NE(AuditEvents().at(0).find("<AuditTrailFunctionEvent fdt:display=\"Download started\"/>"),
              std::string::npos)
        << AuditEvents().at(0);

    // Its end closes the transaction with the cancel's event.
    m_engine->DoCancelJob(*m_engine->FindJob(u"D1"));
    ASSERT_EQ(AuditEvents().size(), 2u);
    EXPECT_NE(AuditEvents().at(1).find("fdt:display=\"Download finished (canceled)\""), std::string::npos)
        << AuditEvents().at(1);
    EXPECT_EQ(m_frame->Recorder().Count("EndTransaction"), 1u);
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D1,1,false)");
    EXPECT_FALSE(m_engine->JobExists(u"D1"));
}

TEST_F(JobQueueTest, ACancelledUploadGivesTheStaticAvailabilityBack)
{
    Bind();
    m_engine->StartJob(u"U1", JobKindUpload);
    // Suspending saves the sample device's static availability. DoCancelJob on the upload has to
    // put it back and clear the saved flag.
    m_engine->SuspendStaticAvailability();
    ASSERT_TRUE(m_engine->StaticAvailabilitySaved()) << "the sample device has the variable";
    m_engine->DoCancelJob(*m_engine->FindJob(u"U1"));
    EXPECT_FALSE(m_engine->StaticAvailabilitySaved()) << "restored";
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(U1,0,false)");
    EXPECT_FALSE(m_engine->JobExists(u"U1"));

    // The next upload saves the original value, not -1000.
    m_engine->StartJob(u"U2", JobKindUpload);
    // Suspend, restore, suspend: the restore leaves nothing saved, so the second suspend saves
    // afresh, and the cancel then restores again.
    m_engine->SuspendStaticAvailability();
    m_engine->RestoreStaticAvailability();
    m_engine->SuspendStaticAvailability();
    m_engine->DoCancelJob(*m_engine->FindJob(u"U2"));
    EXPECT_FALSE(m_engine->StaticAvailabilitySaved());
}

TEST_F(JobQueueTest, CancellingAFinishedJobOnlyRemovesItAndTellsItsStatusObject)
{
    Bind();
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const std::u16string id = m_engine->StartAsyncJob(JobKindUpload, status.Get());
    const JobPtr job = m_engine->FindJob(id);
    // Forced to Finished, the job counts as done. The cancel only removes it and reports status 3
    // after the 1 it got at its start.
    job->JobStatus = JobStatusFinished;
    m_engine->DoCancelJob(*job);
    EXPECT_FALSE(m_engine->JobExists(id));
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 3}));
    EXPECT_TRUE(m_business->calls.empty()) << "no online action ended";
    EXPECT_EQ(FrameCalls("OnProgress"), 0u) << "no progress reset";
}

TEST_F(JobQueueTest, ACancelledUploadResetsTheProgressAndTellsItsStatusObject)
{
    Bind();
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const std::u16string id = m_engine->StartAsyncJob(JobKindUpload, status.Get());
    // For an unfinished async upload the cancel shows and hides the progress, and the last put on
    // the status object goes to putValue as a 16-bit integer.
    m_engine->DoCancelJob(*m_engine->FindJob(id));
    EXPECT_EQ(FrameCalls("OnProgress"), 2u) << "shown, then hidden";
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 3}));
    const joinery::SStatusPut* progress = status->LastPutWithDispid(joinery::dispidPutValue);
    ASSERT_NE(progress, nullptr) << "the progress goes to putValue";
    EXPECT_EQ(progress->value.vt, VT_I2);
}

} // namespace

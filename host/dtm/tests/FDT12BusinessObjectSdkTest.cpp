// The business object as the extension modules reach it, over the real core
// of the sample device and the recording frame: the forwarding members of
// IDtmSDK, the asynchronous upload and download of IDtmSDK2 with the
// caller's status object, the audit trail of IDtmSDKAuditTrailEvents and
// the inert IDtmSDKAuditTrialEvents, and the creatable class
// "Hostlink.IDDDtmInformation".
#include "host/dtm/tests/FDT12BusinessObjectFrameFixture.h"

#include "host/dtm/DDDtmInformation.h"
#include "testsupport/ContextVariable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>
#include <vector>

namespace {

// Drives m_dtm, built by the frame fixture over the sample device and a recording frame, through
// the interfaces the extension modules call, and checks what reaches the frame. Each test first
// sets up the frame: it scripts the recorder's answers, offers or withholds a frame interface, or
// makes a member fail. It then calls the DTM and compares recorded call texts, arguments, error
// messages and dialog documents. The asynchronous tests inspect the DTM's job queue and a
// recording status object, and the reconnect test drives the run loop and the test clock until the
// queue drains. Tests with several cases call NewDtm in each, so every case starts from a new DTM.
class FDT12BusinessObjectSdkTest : public FDT12BusinessObjectFrameFixture {
protected:
    // Each accessor returns the same m_dtm object as one of its interfaces, so the tests call the
    // entry points the modules use rather than the concrete class.
    IDtmSDK& Sdk() { return *m_dtm; }
    IDtmSDK2& Sdk2() { return *m_dtm; }
    IDtmSDKAuditTrailEvents& AuditTrail() { return *m_dtm; }

    // The recorded frame calls of that member, as text.
    Texts FrameCallTexts(const std::string& name) const
    {
        return m_frame->Recorder().CallTexts(name);
    }
    // Turns a BSTR result into UTF-8 so the checks can compare it with narrow literals.
    std::string Text(BSTR text) const { return plat::Utf16ToUtf8(plat::BstrView(text)); }
    // The argument at that position of each call of the member.
    Texts Arguments(const std::string& name, std::size_t position) const
    {
        return m_frame->Recorder().Arguments(name, position);
    }

    // A DTM that reads "AuditTrailEnabled" as given when it makes its context.
    void NewDtmWithAuditTrail(bool enabled)
    {
        // The number must be in the registry before NewDtm, because the DTM reads it when it
        // builds its context; the assertion fails the test if the setting did not take.
        PutNumber(kDeviceKey, u"AuditTrailEnabled", enabled ? 1 : 0);
        NewDtm();
        ASSERT_EQ(m_dtm->AuditTrailEnabled(), enabled);
    }
};

TEST_F(FDT12BusinessObjectSdkTest, TheForwardingMembersPassTheFramesAnswersWithTheSystemTag)
{
    // AnswerAlways makes every call of that member return the given path, so the calls below each
    // see a fixed answer.
    m_frame->Recorder().AnswerAlways("GetProjectRelatedPath", std::string("/plant/4"));
    m_frame->Recorder().AnswerAlways("GetInstanceRelatedPath", std::string("/plant/4/PT-101"));
    plat::CBstr text;
    ASSERT_EQ(Sdk().GetProjectRelatedPath(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "/plant/4");
    ASSERT_EQ(Sdk().GetInstanceRelatedPath(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "/plant/4/PT-101");
    ASSERT_EQ(Sdk().OnProgress(plat::CBstr(u"Reading").Get(), 40, VARIANT_TRUE), S_OK);
    ASSERT_EQ(Sdk().OnErrorMessage(plat::CBstr(u"Sensor broken").Get()), S_OK);
    // Each frame call carries the system tag PT-101 as its first argument, which the DTM adds; the
    // module passed no tag.
    EXPECT_EQ(FrameCallTexts("GetProjectRelatedPath"), Texts{"GetProjectRelatedPath(PT-101)"});
    EXPECT_EQ(FrameCallTexts("GetInstanceRelatedPath"), Texts{"GetInstanceRelatedPath(PT-101)"});
    EXPECT_EQ(FrameCallTexts("OnProgress"), Texts{"OnProgress(PT-101, Reading, 40, true)"});
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"Sensor broken"});

    // The frame is scripted to press the cancel button, and UserMessageAnswer builds the text that
    // answer yields, so the check compares like with like.
    const std::u16string question = u"<FDT><UserMessage text=\"Go on?\"/></FDT>";
    m_frame->AnswerDialog("buttonCancel");
    ASSERT_EQ(Sdk().UserDialog(plat::CBstr(question).Get(), text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), CRecordingFrame::UserMessageAnswer("buttonCancel")) << "the answer unchanged";
    EXPECT_EQ(m_frame->DialogDocuments(), Texts{plat::Utf16ToUtf8(question)}) << "the question unchanged";

    // The flag starts false so the check shows that PrivateDialogEnabled set it.
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(Sdk().PrivateDialogEnabled(&flag), S_OK);
    EXPECT_TRUE(flag);
    ASSERT_EQ(Sdk().DtmDescription(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "PA pressure");
    ASSERT_EQ(Sdk().GetSystemTag(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "PT-101");
}

TEST_F(FDT12BusinessObjectSdkTest, WithoutAContainerTheForwardingMembersAnswerEmptyOrFalseAndTheCheckTrue)
{
    // MakeDtm yields a DTM with no container, unlike m_dtm, which the fixture attaches to the
    // recording frame.
    const plat::CComPtr<clsFDT12BusinessObject> bare = MakeDtm();
    IDtmSDK& sdk = *bare;
    // The out value starts as "stale" so each check shows that the call overwrote it with an empty
    // text.
    plat::CBstr text(u"stale");
    EXPECT_EQ(sdk.GetProjectRelatedPath(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "");
    EXPECT_EQ(sdk.GetInstanceRelatedPath(text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "");
    EXPECT_EQ(sdk.UserDialog(plat::CBstr(u"<FDT/>").Get(), text.Out()), S_OK);
    EXPECT_EQ(Text(text.Get()), "");
    EXPECT_EQ(sdk.OnProgress(plat::CBstr(u"Reading").Get(), 40, VARIANT_TRUE), S_OK);
    EXPECT_EQ(sdk.OnErrorMessage(plat::CBstr(u"Sensor broken").Get()), S_OK);
    VARIANT_BOOL flag = VARIANT_TRUE;
    // With no frame to open a transaction in, the audit-trail start reports false.
    EXPECT_EQ(static_cast<IDtmSDKAuditTrailEvents&>(*bare).OnStartTransaction(&flag), S_OK);
    EXPECT_FALSE(flag);
    // The assertion guards the premise of the next check: with no communication object,
    // CheckConnection has nothing to test.
    ASSERT_EQ(bare->CommWrapper(), nullptr);
    flag = VARIANT_FALSE;
    EXPECT_EQ(sdk.CheckConnection(&flag), S_OK);
    EXPECT_TRUE(flag) << "no communication object to check";
    // None of these calls reached the recording frame.
    EXPECT_EQ(m_frame->Recorder().Calls().size(), 0u);
}

TEST_F(FDT12BusinessObjectSdkTest, AFrameWithoutTheFaceOrWithAFailingMemberFailsTheCall)
{
    plat::CBstr text;
    // Withholding an interface makes the frame refuse it, and the DTM returns that E_NOINTERFACE
    // to the module unchanged.
    m_frame->Withhold(IFramePaths::kIid);
    EXPECT_EQ(Sdk().GetProjectRelatedPath(text.Out()), E_NOINTERFACE);
    m_frame->Withhold(IDtmDialog::kIid);
    EXPECT_EQ(Sdk().UserDialog(plat::CBstr(u"<FDT/>").Get(), text.Out()), E_NOINTERFACE);
    // Fail makes that frame member return E_FAIL, which the DTM passes on as well.
    m_frame->Fail("OnErrorMessage");
    EXPECT_EQ(Sdk().OnErrorMessage(plat::CBstr(u"Sensor broken").Get()), E_FAIL);
    VARIANT_BOOL flag = VARIANT_FALSE;
    // CheckConnection does not go through the withheld or failing members, so the wired DTM still
    // reports a working connection.
    EXPECT_EQ(Sdk().CheckConnection(&flag), S_OK) << "the wired DTM checks its connection";
    EXPECT_TRUE(flag);
}

TEST_F(FDT12BusinessObjectSdkTest, AnAsyncUploadOrDownloadIsQueuedWithTheStatusObjectAndWithoutItTheFunctionIsStarted)
{
    // kind is -1 where no job is expected, and opened is the number of OpenUserInterface calls the
    // frame should see.
    struct SCase {
        const char* label;
        LONG functionId;
        bool withStatus;
        std::int32_t kind;
        std::size_t opened;
    };
    const SCase cases[] = {
        {"31425 with a status object: an upload of kind 7", 31425, true, JobKindUpload, 0},
        {"31426 with a status object: a download of kind 8", 31426, true, JobKindDownload, 0},
        {"31425 without a status object: the frame opens the function", 31425, false, -1, 1},
        {"another function with a status object: the frame opens it", 2, true, -1, 1},
    };
    for (const SCase& c : cases) {
        NewDtm();
        const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        plat::CVariant holder;
        if (c.withStatus)
            holder = plat::CVariant(static_cast<IDispatch*>(status.Get()));
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(Sdk2().InvokeAsyncFunction(c.functionId, plat::CBstr(u"MODULE-1").Get(), holder, &result), S_OK)
            << c.label;
        EXPECT_TRUE(result) << c.label;
        const CJobQueue& jobs = *m_dtm->GetAsyncDataHandler()->Jobs();
        // An upload or download queues exactly one job; when the frame opens the function instead,
        // no job is queued.
        EXPECT_EQ(jobs.Count(), c.kind >= 0 ? 1u : 0u) << c.label;
        if (c.kind >= 0) {
            const JobPtr job = jobs.First();
            EXPECT_EQ(job->Kind, c.kind) << c.label;
            // The job is set not to inform the frame and holds the caller's status object.
            EXPECT_FALSE(job->InformFrame) << c.label;
            EXPECT_EQ(job->AsyncStatus.Get(), status.Get()) << c.label;
            EXPECT_NE(job->InvokeID, u"MODULE-1") << "the engine names the job: " << c.label;
            // The status object hears 1 once when the job is queued, and nothing at all when the
            // frame opens the function.
            EXPECT_EQ(status->Statuses(), std::vector<LONG>{1}) << c.label;
        } else {
            EXPECT_TRUE(status->Statuses().empty()) << c.label;
        }
        EXPECT_EQ(FrameCalls("OpenUserInterface"), c.opened) << c.label;
    }
}

TEST_F(FDT12BusinessObjectSdkTest, ARefusedFunctionTellsTheStatusObjectMinusOne)
{
    struct SCase {
        const char* label;
        bool blocked;
        std::size_t messages;
    };
    const SCase cases[] = {
        {"the frame does not open it", false, 0},
        {"a modal function blocks it: text 29005", true, 1},
    };
    for (const SCase& c : cases) {
        NewDtm();
        // There are two ways to refuse: a modal function is already active, or the frame answers
        // false to one OpenUserInterface call.
        if (c.blocked)
            m_dtm->SetActiveModalFunctionId(20001);
        else
            m_frame->Recorder().Queue("OpenUserInterface", false);
        const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        VARIANT_BOOL result = VARIANT_TRUE;
        ASSERT_EQ(Sdk2().InvokeAsyncFunction(2, plat::CBstr(u"").Get(),
                                             plat::CVariant(static_cast<IDispatch*>(status.Get())), &result),
                  S_OK)
            << c.label;
        EXPECT_FALSE(result) << c.label;
        // Both refusals report -1 to the status object and false to the caller.
        EXPECT_EQ(status->Statuses(), std::vector<LONG>{-1}) << c.label;
        EXPECT_EQ(m_frame->ErrorMessages().size(), c.messages) << c.label;
    }
    // After both cases the frame holds a single message, the one from the modal block.
    EXPECT_EQ(m_frame->ErrorMessages(), Texts{"The function is not available."});
}

TEST_F(FDT12BusinessObjectSdkTest, AReconnectStartedByAModuleEndsWithoutTheFramesCompletionEvent)
{
    VARIANT_BOOL result = VARIANT_FALSE;
    // A module starts the reconnect through StartFunction, and the engine queues it under a fixed
    // internal id.
    ASSERT_EQ(Sdk().StartFunction(clsFDT12BusinessObject::kReconnectFunction, &result), S_OK);
    ASSERT_TRUE(result);
    const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
    ASSERT_TRUE(engine.JobExists(u"INTERNAL_RECONNECT_INVOKED_BY_SDK"));
    // RunLoop lets pending work run; then the clock advances one timer interval at a time until
    // the queue empties, for at most 10 ticks, so a stuck job cannot loop forever.
    RunLoop();
    for (int tick = 0; tick < 10 && !engine.Jobs()->Empty(); ++tick)
        m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
    EXPECT_TRUE(engine.Jobs()->Empty()) << "the reconnect ended";
    // A module started the reconnect, so the frame is not told that a function finished.
    EXPECT_EQ(FrameCalls("OnInvokedFunctionFinished"), 0u);
}

TEST_F(FDT12BusinessObjectSdkTest, TheAuditTrailReachesTheFrameOnlyWhenEnabledAndOffered)
{
    struct SCase {
        const char* label;
        bool enabled;
        bool offered;
    };
    const SCase cases[] = {
        {"enabled and offered", true, true},
        {"switched off", false, true},
        {"not offered by the frame", true, false},
    };
    for (const SCase& c : cases) {
        // The interface is offered or withheld on the frame before each case builds its new DTM.
        if (c.offered)
            m_frame->Offer(IFrameAuditTrail::kIid);
        else
            m_frame->Withhold(IFrameAuditTrail::kIid);
        NewDtmWithAuditTrail(c.enabled);
        // For example, in the "switched off" case enabled is false, so reaches is false and the
        // frame must see no call.
        const bool reaches = c.enabled && c.offered;
        VARIANT_BOOL opened = VARIANT_FALSE;
        ASSERT_EQ(AuditTrail().OnStartTransaction(&opened), S_OK) << c.label;
        EXPECT_EQ(opened != VARIANT_FALSE, reaches) << c.label;
        EXPECT_EQ(AuditTrail().OnAuditTrailMthEvent(plat::CBstr(u"ZERO").Get(), plat::CBstr(u"Zero point set").Get()),
                  S_OK)
            << c.label;
        EXPECT_EQ(AuditTrail().OnAuditTrailVarEvent(plat::CBstr(u"AI_PV_FTIME").Get(), plat::CVariant(0.5f),
                                                    plat::CVariant(4.5f)),
                  S_OK)
            << c.label;
        VARIANT_BOOL closed = VARIANT_FALSE;
        ASSERT_EQ(AuditTrail().OnEndTransaction(&closed), S_OK) << c.label;
        EXPECT_EQ(closed != VARIANT_FALSE, reaches) << c.label;
        // A transaction that reaches the frame shows as a begin, one AddEvent per event and an
        // end, in call order.
        const Texts expected =
            reaches ? Texts{"BeginTransaction", "AddEvent", "AddEvent", "EndTransaction"} : Texts{};
        EXPECT_EQ(FrameCallNames(), expected) << c.label;
    }
}

TEST_F(FDT12BusinessObjectSdkTest, AVariableEventNamesTheVariableAndItsTwoValuesAndOnlyAKnownVariableIsSent)
{
    NewDtmWithAuditTrail(true);
    // Neither name leads to AddEvent: the first is not a known variable, and the second names a
    // menu.
    for (const char16_t* name : {u"NO_SUCH_VARIABLE", u"UPLOAD_MENU"})
        EXPECT_EQ(AuditTrail().OnAuditTrailVarEvent(plat::CBstr(name).Get(), plat::CVariant(1), plat::CVariant(2)), S_OK)
            << plat::Utf16ToUtf8(name);
    EXPECT_EQ(FrameCalls("AddEvent"), 0u) << "an unknown name and a menu send nothing";

    ASSERT_EQ(AuditTrail().OnAuditTrailVarEvent(plat::CBstr(u"AI_PV_FTIME").Get(), plat::CVariant(0.5f),
                                                plat::CVariant(4.5f)),
              S_OK);
    ASSERT_EQ(AuditTrail().OnAuditTrailMthEvent(plat::CBstr(u"ignored").Get(), plat::CBstr(u"Zero point set").Get()),
              S_OK);
    // Argument 1 of each AddEvent is the event text; argument 0 is the system tag, checked below.
    const Texts events = Arguments("AddEvent", 1);
    ASSERT_EQ(events.size(), 2u);
    // The variable event names the variable and both of its values, for example Filter time from
    // 0.5 to 4.5; the method event puts its display text in an fdt:display attribute.
    EXPECT_NE(events[0].find("Filter time"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("0.5"), std::string::npos) << "the changed-from value: " << events[0];
    EXPECT_NE(events[0].find("4.5"), std::string::npos) << "the changed-to value: " << events[0];
    EXPECT_NE(events[1].find("fdt:display=\"Zero point set\""), std::string::npos) << events[1];
    EXPECT_EQ(Arguments("AddEvent", 0), (Texts{"PT-101", "PT-101"}));

    // The variable is read back from the online store of the fixture's context m_context.
    const plat::CComPtr<ICDDVariable> filterTime = ContextVariable(m_context.Get(), u"AI_PV_FTIME", i_ddmaTOnline);
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(filterTime->get_Value(value.Out()), S_OK);
    FLOAT stored = 0;
    ASSERT_EQ(value->get_Float(&stored), S_OK);
    EXPECT_NE(stored, 4.5f) << "the event is written from a copy: the online store keeps its value";
}

TEST_F(FDT12BusinessObjectSdkTest, TheOlderAuditTrialFaceIsInert)
{
    NewDtmWithAuditTrail(true);
    plat::CComPtr<IDtmSDKAuditTrialEvents> trial;
    // The older interface is reached only through QueryInterface on the DTM.
    ASSERT_EQ(m_dtm->QueryInterface(IDtmSDKAuditTrialEvents::kIid, trial.OutVoid()), S_OK);
    VARIANT_BOOL flag = VARIANT_TRUE;
    ASSERT_EQ(trial->OnStartTransaction(&flag), S_OK);
    EXPECT_FALSE(flag);
    flag = VARIANT_TRUE;
    ASSERT_EQ(trial->OnEndTransaction(&flag), S_OK);
    EXPECT_FALSE(flag);
    // A null first argument is accepted and still returns S_OK.
    EXPECT_EQ(trial->OnAuditTrialEvent(nullptr, plat::CBstr(u"Zero point set").Get()), S_OK);
    EXPECT_TRUE(FrameCallNames().empty()) << "nothing reaches the frame";

    // Through its dispatch, too: its own members, not those of the newer face.
    const CScriptObject script{plat::CComPtr<IDispatch>(trial.Get())};
    // Calling by name through IDispatch must reach this interface's OnStartTransaction, which
    // answers false.
    const SScriptResult started = script.Call(u"OnStartTransaction");
    ASSERT_EQ(started.hr, S_OK);
    EXPECT_EQ(started.value.boolVal, VARIANT_FALSE);
    EXPECT_TRUE(FrameCallNames().empty());
}

TEST_F(FDT12BusinessObjectSdkTest, TheHostlinkModuleServesTheInertDtmInformationClass)
{
    std::string error;
    // The hostlink server module must be registered before the class can be created by name.
    ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
    HRESULT created = E_FAIL;
    const CScriptObject information = CScriptObject::Create(u"Hostlink.IDDDtmInformation", &created);
    ASSERT_EQ(created, S_OK);
    // SystemTag accepts a write, while reading it back must fail.
    EXPECT_EQ(information.Put(u"SystemTag", plat::CVariant(u"PT-101")), S_OK);
    EXPECT_NE(information.Get(u"SystemTag").hr, S_OK) << "write-only";
    plat::CComPtr<IUnknown> face;
    // The created object answers for the _IDDDtmInformation interface.
    EXPECT_EQ(information.Get()->QueryInterface(_IDDDtmInformation::kIid, face.OutVoid()), S_OK);
    EXPECT_EQ(clsDDDtmInformation::kClsid, plat::MakeGuid("D0155B46-1B1C-4292-9C8D-5A2C75D3EB54"));
}

} // namespace

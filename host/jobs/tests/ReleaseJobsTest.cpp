// The Release and communication-release jobs on the sample device's Context,
// tick by tick on virtual time: the panels closed one per tick, the core's
// consent, the save request, the unbinding and the frame's events in order;
// the end of the connection and the waits, each bounded by the "Timeout".
#include "host/jobs/tests/JobEngineFixture.h"

#include "testsupport/RecordingGUISink.h"

#include <algorithm>

namespace {

// Adds helpers for the Release tests: the processing model's Modified flag, a core panel that can
// refuse QueryDisconnect, a filtered frame journal, and a communication wrapper for the engine.
class ReleaseJobsTest : public JobEngineFixture {
protected:
    static constexpr char16_t kRelease[] = u"PrepareToRelease";
    static constexpr char16_t kReleaseCommunication[] = u"PREPARETORELEASECOMMUNICATION";

    // The Release job sends a save request only while this flag is set.
    void SetModified(bool modified)
    {
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        ASSERT_EQ(model->put_Modified(modified ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    }

    // A panel of the core that answers QueryDisconnect as scripted.
    plat::CComPtr<CRecordingGUISink> AdvisePanel()
    {
        // The panel is advised directly on the core's GUI dispatcher, so the core asks it in
        // QueryDisconnect and its scripted answer decides the consent. The advise id is kept for
        // UnadvisePanel.
        const auto panel = plat::CreateComObject<CRecordingGUISink>("panel");
        plat::CComPtr<IDDGUI> dispatcher;
        EXPECT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK);
        EXPECT_EQ(dispatcher.As<IDDGUIManage>()->AdviseDirect(panel.Get(), &m_panelAdviseId), S_OK);
        return panel;
    }
    void UnadvisePanel()
    {
        plat::CComPtr<IDDGUI> dispatcher;
        // When the Context no longer hands out its dispatcher, the unadvise is skipped.
        if (SUCCEEDED(m_context->get_DDDTMGUI(dispatcher.Out())))
            dispatcher.As<IDDGUIManage>()->UnAdviseDirect(m_panelAdviseId);
    }

    // The frame's calls of these names, in order.
    std::vector<std::string> FrameJournal(std::initializer_list<std::string> names) const
    {
        // Calls of all the given names keep the frame's order, written as "Name(arguments)", so
        // the order between different calls can be checked.
        std::vector<std::string> calls;
        for (const SRecordedCall& call : m_frame->Recorder().Calls())
            if (std::find(names.begin(), names.end(), call.name) != names.end())
                calls.push_back(call.Text());
        return calls;
    }

    // A communication wrapper on the core, handed to the engine.
    plat::CComPtr<CDDCommWrapper> AttachWrapper()
    {
        plat::CComPtr<CDDCommWrapper> wrapper = CDDCommWrapper::Create();
        // The test keeps the returned reference; the engine receives the wrapper through its
        // IFDTCommWrapper face.
        m_engine->SetCommWrapper(static_cast<IFDTCommWrapper*>(wrapper.Get()));
        return wrapper;
    }

    LONG m_panelAdviseId = 0;
};

TEST_F(ReleaseJobsTest, TwoPanelsAreClosedOneATickThenTheSaveRequestThenTheEnd)
{
    Bind();
    m_business->state = i_enFDTConfigured;
    m_business->openPanels.Add(u"P1", u"P1");
    m_business->openPanels.Add(u"P2", u"P2");
    SetModified(true);
    // Timeline: RunLoop starts the job (Started). Tick 1 closes P1 and tick 2 closes P2. Tick 3
    // gets the core's consent and sends the save request (Working). Tick 4 ends the job with the
    // Zombie state, OnPreparedToRelease, released frame references and an unbound engine. A fifth
    // tick sends nothing more.
    m_engine->StartJob(kRelease, JobKindRelease);
    RunLoop();
    EXPECT_EQ(StatusOf(kRelease), JobStatusStarted) << "first step";

    Tick();
    EXPECT_EQ(FrameJournal({"CloseUserInterface"}), (std::vector<std::string>{"CloseUserInterface(P1)"}));
    EXPECT_EQ(m_business->openPanels.Count(), 1u) << "the confirmed panel leaves the list";
    Tick();
    EXPECT_TRUE(m_business->openPanels.Empty()) << "second tick, second panel";
    EXPECT_EQ(FrameCalls("SaveRequest"), 0u) << "no save request while panels were open";
    Tick();
    EXPECT_EQ(FrameJournal({"SaveRequest"}), (std::vector<std::string>{"SaveRequest(PT-101)"}))
        << "the core consents: the modified data set is offered";
    EXPECT_EQ(StatusOf(kRelease), JobStatusWorking);
    EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 0u);
    Tick();
    EXPECT_EQ(Queued(), 0u) << "the fourth tick ends the job";
    EXPECT_EQ(m_business->state, i_enFDTZombie);
    EXPECT_EQ(FrameJournal({"OnPreparedToRelease"}), (std::vector<std::string>{"OnPreparedToRelease(PT-101)"}));
    EXPECT_EQ(m_business->calls.back(), "ReleaseFrameReferences");
    EXPECT_FALSE(m_engine->IsBound() && m_engine->HasProcessingModel()) << "the engine let the core go";
    Tick();
    EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u) << "once";
}

TEST_F(ReleaseJobsTest, TheSaveRequestNeedsAModifiedDataSetAndAnInstanceThatIsNotDestroyed)
{
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        bool modified;
        std::size_t saveRequests;
        int ticksToEnd;
    };
    // With no panels, a Configured instance needs two ticks, the save step and the end, whether or
    // not a request is sent. A Destroyed instance skips the save step and ends on the first tick.
    const SCase cases[] = {
        {"modified, Configured", i_enFDTConfigured, true, 1, 2},
        {"not modified: JobStatus still passes 2", i_enFDTConfigured, false, 0, 2},
        {"Destroyed: no save step at all", i_enFDTDestroyed, true, 0, 1},
    };
    for (const SCase& c : cases) {
        // Each case gets a new engine, its business object set again, and a cleared recorder, so
        // the counts are per case.
        m_engine->Disconnect();
        m_engine = CAsnycDataHandler::Create();
        m_engine->SetBusinessObject(m_business.Get());
        m_frame->Recorder().ClearCalls();
        Bind();
        m_business->state = c.state;
        SetModified(c.modified);
        m_engine->StartJob(kRelease, JobKindRelease);
        RunLoop();
        int ticks = 0;
        // At most ten ticks, so a job that never ends fails the count instead of hanging the test.
        while (Queued() > 0 && ticks < 10) {
            Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToEnd) << c.label;
        EXPECT_EQ(FrameCalls("SaveRequest"), c.saveRequests) << c.label;
        EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u) << c.label;
        EXPECT_EQ(m_business->state, i_enFDTZombie) << c.label;
        // The job's end disconnected the core: a new one for the next case.
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_connection.Get()), S_OK);
    }
}

TEST_F(ReleaseJobsTest, TheEndHoldsTheFrameAndTheModelProviderAcrossTheUnbinding)
{
    Bind();
    m_business->state = i_enFDTConfigured;
    m_engine->StartJob(kRelease, JobKindRelease);
    RunLoop();
    // Only the engine holds the frame and the model provider now: the last
    // step must not call a frame it has let go (the sanitizer build sees it).
    m_frame.Reset();
    m_provider.Reset();
    for (int tick = 0; tick < 3 && Queued() > 0; ++tick)
        Tick();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(m_business->state, i_enFDTZombie);
}

TEST_F(ReleaseJobsTest, AFrameWithoutTheUserInterfaceFaceLeavesThePanelsAndGoesOn)
{
    Bind();
    m_business->state = i_enFDTConfigured;
    m_business->openPanels.Add(u"P1", u"P1");
    // Without IFrameActiveX no close is sent. P1 stays listed, and the job still ends within two
    // ticks.
    m_frame->Withhold(IFrameActiveX::kIid);
    m_engine->StartJob(kRelease, JobKindRelease);
    RunLoop();
    Tick();
    Tick();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(m_business->openPanels.Count(), 1u);
    EXPECT_EQ(FrameCalls("OnPreparedToRelease"), 1u);
}

TEST_F(ReleaseJobsTest, AnUnconfirmedCloseAndARefusedConsentEachWaitTheTimeoutAndNoLonger)
{
    Bind();
    m_business->state = i_enFDTConfigured;
    m_business->openPanels.Add(u"P1", u"P1");
    // Every CloseUserInterface is answered false, so P1 is never confirmed and the close is sent
    // again on each tick until the timeout drops it.
    m_frame->Recorder().AnswerAlways("CloseUserInterface", false);
    m_engine->StartJob(kRelease, JobKindRelease);
    RunLoop();
    // The first close starts the wait; 60 more ticks reach 60000 ms.
    for (int tick = 0; tick < 60; ++tick)
        Tick();
    EXPECT_EQ(m_business->openPanels.Count(), 1u) << "59 s after the first refusal the panel is still listed";
    Tick();
    EXPECT_TRUE(m_business->openPanels.Empty()) << "at 60000 ms the panel is dropped";
    const std::size_t closes = FrameCalls("CloseUserInterface");
    // One close per tick: 60 in the loop and one more at 60000 ms.
    EXPECT_EQ(closes, 61u);

    const plat::CComPtr<CRecordingGUISink> panel = AdvisePanel();
    // Now the core's panel refuses every QueryDisconnect. The job stays Started for 60 ticks, and
    // the 61st passes the refusal over, as happened with the close.
    panel->AnswerAlways("QueryDisconnect", false);
    for (int tick = 0; tick < 60; ++tick)
        Tick();
    EXPECT_EQ(StatusOf(kRelease), JobStatusStarted) << "the core still refuses before 60000 ms";
    Tick();
    EXPECT_EQ(StatusOf(kRelease), JobStatusWorking) << "the refusal is passed over at 60000 ms";
    // The next tick ends the job; since P1 was dropped, no further close follows.
    Tick();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(FrameCalls("CloseUserInterface"), closes) << "no close after the panel was dropped";
    // Unadvised so the sink is off the core's list before the fixture ends.
    UnadvisePanel();
}

TEST_F(ReleaseJobsTest, CommunicationReleaseWithNothingToDisconnectEndsAtItsFirstRepeatedStep)
{
    Bind();
    m_business->state = i_enFDTCommunicationSet;
    // With NoDevice there is no connection to end, so the first step aborts the job and
    // disestablish is never called.
    PutOnlineState(DTMOnlineStateNoDevice);
    m_engine->StartJob(kReleaseCommunication, JobKindPrepareToReleaseCommunication);
    RunLoop();
    EXPECT_EQ(StatusOf(kReleaseCommunication), JobStatusAborted) << "nothing to disconnect";
    Tick();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(m_connection->disestablishCalls, 0);
    EXPECT_EQ(FrameJournal({"OnOnlineStateChanged", "OnPreparedToReleaseCommunication"}),
              (std::vector<std::string>{"OnOnlineStateChanged(PT-101, false)", "OnPreparedToReleaseCommunication(PT-101)"}))
        << "offline first, then the communication may go";
    EXPECT_EQ(m_business->state, i_enFDTCommunicationSet);
}

TEST_F(ReleaseJobsTest, CommunicationReleaseDisconnectsWaitsWhileUnstableAndEndsWhenNotConnected)
{
    const plat::CComPtr<CDDCommWrapper> wrapper = AttachWrapper();
    Bind();
    m_business->state = i_enFDTOnline;
    PutOnlineState(DTMOnlineStateConnected);
    m_engine->StartJob(kReleaseCommunication, JobKindPrepareToReleaseCommunication);
    RunLoop();
    EXPECT_EQ(StatusOf(kReleaseCommunication), JobStatusStarted);
    Tick();
    EXPECT_EQ(m_connection->disestablishCalls, 1) << "connected: the first repeated step ends the connection";
    EXPECT_EQ(StatusOf(kReleaseCommunication), JobStatusWorking);
    // While the state is one of these three the job waits: there is no second disestablish and the
    // job stays queued. In the timeout test the state stays Connected instead, and disestablish is
    // asked again on each tick.
    for (LONG unstable : {DTMOnlineStatePrepareDisonnect, DTMOnlineStateDisconnecting, DTMOnlineStateConnecting}) {
        PutOnlineState(unstable);
        Tick();
        EXPECT_EQ(m_connection->disestablishCalls, 1) << "waits at " << unstable;
        EXPECT_EQ(Queued(), 1u) << unstable;
    }
    // NotConnected ends the job, and the frame hears of the offline change before
    // OnPreparedToReleaseCommunication.
    PutOnlineState(DTMOnlineStateNotConnected);
    Tick();
    EXPECT_EQ(Queued(), 0u) << "the connection is down";
    EXPECT_EQ(m_business->state, i_enFDTCommunicationSet);
    EXPECT_EQ(FrameJournal({"OnOnlineStateChanged", "OnPreparedToReleaseCommunication"}),
              (std::vector<std::string>{"OnOnlineStateChanged(PT-101, false)", "OnPreparedToReleaseCommunication(PT-101)"}));
    EXPECT_EQ(m_business->calls.back(), "SetFdtDtmState(10)");
}

TEST_F(ReleaseJobsTest, CommunicationReleaseOnlyWaitsWhileATransactionPumpsMessages)
{
    const plat::CComPtr<CDDCommWrapper> wrapper = AttachWrapper();
    Bind();
    m_business->state = i_enFDTOnline;
    PutOnlineState(DTMOnlineStateConnected);
    m_engine->StartJob(kReleaseCommunication, JobKindPrepareToReleaseCommunication);
    RunLoop();
    // ProcessJobs is posted and then run from inside the wrapper's DispatchMessages, as if a
    // transaction's wait pumped it. That tick moves the job to Working but does not disconnect.
    plat::CEventLoop::Current().Post([this] { m_engine->ProcessJobs(); });
    wrapper->DispatchMessages();
    EXPECT_EQ(m_connection->disestablishCalls, 0) << "a tick inside the transaction's wait";
    EXPECT_EQ(StatusOf(kReleaseCommunication), JobStatusWorking);
    Tick();
    EXPECT_EQ(m_connection->disestablishCalls, 1) << "the next tick outside it";
}

TEST_F(ReleaseJobsTest, AConnectionThatNeverComesDownEndsTheJobAtTheTimeout)
{
    Bind();
    m_business->state = i_enFDTOnline;
    PutOnlineState(DTMOnlineStateConnected);
    m_engine->StartJob(kReleaseCommunication, JobKindPrepareToReleaseCommunication);
    RunLoop();
    // The first tick makes the first disestablish call, and each of the 59 after it asks again: 60
    // calls at 59000 ms. The 61st tick, at 60000 ms, ends the job.
    Tick();
    for (int tick = 1; tick < 60; ++tick)
        Tick();
    EXPECT_EQ(Queued(), 1u) << "59000 ms after the first repeated step";
    EXPECT_EQ(m_connection->disestablishCalls, 60) << "asked again on every tick";
    Tick();
    EXPECT_EQ(Queued(), 0u) << "at 60000 ms the job ends as if the connection were down";
    EXPECT_EQ(m_business->state, i_enFDTCommunicationSet);
    EXPECT_EQ(FrameCalls("OnPreparedToReleaseCommunication"), 1u);
}

} // namespace

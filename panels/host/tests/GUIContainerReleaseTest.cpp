// The container's release through the frame's PrepareToRelease, on a
// started function (GUIContainerStartTest.h) whose DTM has the recording
// frame as its parent: what the container answers on each way through the
// release, and what the SDK manager, the frame and the DTM are told, in
// order; the wait for a safe moment on the asynchronizer's ticks; the end
// after the context's own disconnect; and that nothing runs on after the
// release.
#include "panels/host/tests/GUIContainerStartTest.h"

#include "platform/loop/EventLoop.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

constexpr char16_t kActiveModalFunction[] = u"__KVX__ACTIVEMODALFUNCTIONID";

class GUIContainerReleaseTest : public GUIContainerRefreshTest {
protected:
    void SetUp() override
    {
        GUIContainerRefreshTest::SetUp();
        m_dtm->SetParentContainer(m_frame.Get());
        Note(m_frame->Recorder(), "Frame.", "OnApplicationClosed");
        Note(m_dtm->Recorder(), "Dtm.", "ActiveXControlRelease");
        Note(m_dtm->Recorder(), "Dtm.", "OnActiveXControlTerminate");
        for (const auto& manager : m_sdk.Made())
            Note(manager->Calls(), "SDKManager.", "CloseActiveX");
        plat::CComPtr<IDDGUI> dispatcher;
        ASSERT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK) << "the dispatcher";
        ASSERT_EQ(dispatcher.QueryInterface(m_manage), S_OK) << "its sinks";
        ASSERT_EQ(m_manage->AdviseDirect(m_user.Get(), &m_adviseId), S_OK) << "the user's sink";
    }
    void TearDown() override
    {
        if (m_manage)
            m_manage->UnAdviseDirect(m_adviseId);
        GUIContainerRefreshTest::TearDown();
    }
    void Note(CCallRecorder& recorder, const std::string& who, const std::string& member)
    {
        recorder.OnCall(member, [this, who](const SRecordedCall& call) { m_journal.push_back(who + call.Text()); });
    }
    // Function 2 started on its standard page.
    void Start()
    {
        Create();
        bool started = false;
        ASSERT_EQ(Init(Call(u"2"), started), S_OK) << "started";
        ASSERT_TRUE(started) << "True";
    }
    // An extension panel in the container, as the SDK manager starts one.
    plat::CComPtr<ISDKModule> AddPanel(std::vector<LONG> answers)
    {
        plat::CComPtr<ISDKModule> module;
        ISDKUIContainer* container = m_container;
        EXPECT_EQ(container->StartSDKUI(plat::CBstr(CRecordingPanel::kProgId).Get(), module.Out()), S_OK)
            << "the panel started";
        if (auto* panel = dynamic_cast<CRecordingPanel*>(module.Get()))
            panel->AnswerQueryDisconnect(std::move(answers));
        return module;
    }
    void SetActiveModalFunction(std::int32_t functionId)
    {
        plat::CComPtr<IDDStatus> offline;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, offline.Out()), S_OK) << "offline status";
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(offline->get_Definition(plat::CBstr(kActiveModalFunction).Get(), definition.Out()), S_OK);
        ASSERT_TRUE(definition) << "the reserved variable";
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK) << "processing model";
        plat::CComPtr<ICDDVariable> variable;
        ASSERT_EQ(model->get_Variable(i_ddmaTOffline, definition.Get(), variable.Out()), S_OK) << "its variable";
        ASSERT_EQ(variable->put_ValueAsVariant(plat::CVariant(static_cast<INT>(functionId))), S_OK) << "the id";
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(offline->WriteObject(plat::CComPtr<ICDDObject>(variable.Get()).Get(), &done), S_OK) << "stored";
    }
    bool PrepareToRelease()
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(m_container->PrepareToRelease(&answer), S_OK) << "no failure";
        return answer != VARIANT_FALSE;
    }
    // Runs `work` inside a pass of the message dispatcher, as a handler
    // pumping messages would.
    static void InsideADispatch(const std::function<void()>& work)
    {
        plat::CEventLoop& loop = plat::CEventLoop::Current();
        ASSERT_TRUE(loop.Post(work)) << "posted";
        loop.PumpOnce();
    }
    // The asynchronizer's next tick, inside a pass of the message dispatcher.
    void TickInsideADispatch()
    {
        m_clock.Set(m_clock.NowMs() + ctrlGUIContainer::kAsynchronizerMs);
        plat::CEventLoop::Current().PumpOnce();
    }
    std::int32_t ReleaseState() const { return m_container->ContainerRelease().ReleaseState(); }
    // Any timer on the thread's loop: the container's two are the only ones.
    static bool TimerLeft() { return plat::CEventLoop::Current().NextTimerDue().has_value(); }

    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingGUISink> m_user = plat::CreateComObject<CRecordingGUISink>();
    plat::CComPtr<IDDGUIManage> m_manage;
    LONG m_adviseId = 0;
    Journal m_journal;
};

const Journal kNormalRelease{"SDKManager.CloseActiveX(2, INVOKE-1)", "Frame.OnApplicationClosed(INVOKE-1)",
                             "Dtm.ActiveXControlRelease(2)", "Dtm.OnActiveXControlTerminate(INVOKE-1)"};

TEST_F(GUIContainerReleaseTest, EachWayThroughTheReleaseAnswersAndTellsInOrder)
{
    struct SCase {
        const char* name;
        bool withContext;
        std::int32_t modalFunction;
        std::vector<LONG> panelAnswers;
        int calls;
        bool answer;
        bool terminated;
        Journal journal;
        std::size_t questions;
        std::uint64_t waitedMs;
        std::vector<std::string> messages;
    } cases[] = {
        {"no context: only the frame", false, 0, {}, 2, true, false, {"Frame.OnApplicationClosed(INVOKE-1)"}, 0, 0,
         {}},
        {"another modal function open", true, 7, {}, 1, false, false, {}, 0, 0,
         {"ShowUserMessage(48, Warning, Please close the function \"Trend\" first., null, , -1)"}},
        {"the modal function is this one", true, 2, {}, 1, true, true, kNormalRelease, 0, 0, {}},
        {"a busy panel is asked six times, then passes", true, 0, {3}, 1, true, true, kNormalRelease, 6, 50, {}},
        {"a refusing panel refuses every call", true, 0, {1}, 3, false, false, {}, 3, 0, {}},
        {"a panel asking to wait refuses", true, 0, {2}, 1, false, false, {}, 1, 0, {}},
        {"a ready panel", true, 0, {4}, 1, true, true, kNormalRelease, 1, 0, {}},
        {"nothing in the way", true, 0, {}, 1, true, true, kNormalRelease, 0, 0, {}},
    };
    WriteSdkConfiguration(R"(<GUI functionID="7"><Modal value="1"/><Label value="Trend|de|Trendkurve"/></GUI>)");
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.withContext)
            m_dtm->Offer(IContextProvider::kIid);
        else
            m_dtm->Withhold(IContextProvider::kIid);
        SetActiveModalFunction(test.modalFunction);
        Create();
        bool started = false;
        EXPECT_EQ(SUCCEEDED(Init(Call(u"2"), started)), test.withContext) << "the start";
        const plat::CComPtr<ISDKModule> panel = test.panelAnswers.empty() ? nullptr : AddPanel(test.panelAnswers);
        m_journal.clear();
        m_user->ClearCalls();

        const std::uint64_t start = m_clock.NowMs();
        for (int call = 0; call < test.calls; ++call)
            EXPECT_EQ(PrepareToRelease(), test.answer) << "call " << call;
        EXPECT_EQ(m_journal, test.journal) << "told";
        EXPECT_EQ(m_clock.NowMs() - start, test.waitedMs) << "pauses";
        EXPECT_EQ(m_user->CallTexts("ShowUserMessage"), test.messages) << "the warning";
        if (panel) {
            EXPECT_EQ(dynamic_cast<CRecordingPanel&>(*panel).Questions(), test.questions) << "questions";
        }
        EXPECT_EQ(TimerLeft(), !test.terminated) << "terminated: its timers released";
        Close();
    }
}

// Inside a message dispatch with the GUI locked the business object cannot
// be called: the release answers True and leaves the work to the
// asynchronizer, which tells the frame after 20 more unsafe ticks and
// releases the container at the first safe one.
TEST_F(GUIContainerReleaseTest, AnUnsafeReleaseWaitsOnTheAsynchronizerTicks)
{
    Start();
    IDDGUI* gui = m_container;
    ASSERT_EQ(gui->LockGUI(), S_OK) << "locked";
    m_journal.clear();
    bool answer = false;
    InsideADispatch([&] { answer = PrepareToRelease(); });
    EXPECT_TRUE(answer) << "True while waiting";

    std::vector<std::int32_t> states{ReleaseState()};
    for (int tick = 0; tick < 22; ++tick) {
        TickInsideADispatch();
        states.push_back(ReleaseState());
    }
    std::vector<std::int32_t> expected;
    for (std::int32_t state = 2; state <= CContainerRelease::kReleaseGiveUpState; ++state)
        expected.push_back(state);
    expected.insert(expected.end(), {1, 1});
    EXPECT_EQ(states, expected) << "counted up tick by tick, then the frame told";
    EXPECT_EQ(m_journal, Journal{"Frame.OnApplicationClosed(INVOKE-1)"}) << "told once, nothing released";
    EXPECT_TRUE(TimerLeft()) << "still waiting";

    m_clock.Advance(ctrlGUIContainer::kAsynchronizerMs);
    EXPECT_EQ(m_journal, (Journal{"Frame.OnApplicationClosed(INVOKE-1)", "SDKManager.CloseActiveX(2, INVOKE-1)",
                                  "Dtm.ActiveXControlRelease(2)", "Dtm.OnActiveXControlTerminate(INVOKE-1)"}))
        << "the loop's own tick is safe: released without telling the frame again";
    EXPECT_FALSE(TimerLeft()) << "no timer left";
}

// The context going away disconnects the container (IDDGUI::Disconnect),
// which terminates and tells the DTM then; the release and the control's
// end tell the DTM nothing more.
TEST_F(GUIContainerReleaseTest, AfterTheContextsDisconnectOnlyTheFrameIsTold)
{
    Start();
    m_journal.clear();
    ASSERT_EQ(m_context->Disconnect(), S_OK) << "the context closed";
    EXPECT_EQ(m_container->Context(), nullptr) << "the container unbound";
    EXPECT_EQ(m_journal, (Journal{"Dtm.ActiveXControlRelease(2)", "Dtm.OnActiveXControlTerminate(INVOKE-1)"}))
        << "terminated, the DTM told once";
    EXPECT_FALSE(TimerLeft()) << "no timer left";

    m_journal.clear();
    EXPECT_TRUE(PrepareToRelease()) << "may go";
    EXPECT_EQ(m_journal, Journal{"Frame.OnApplicationClosed(INVOKE-1)"}) << "no context: only the frame";
    Close();
    EXPECT_EQ(m_journal, Journal{"Frame.OnApplicationClosed(INVOKE-1)"}) << "the control's end tells nobody";
}

// After the release nothing ticks; a second release and the control's end
// find the container terminated and tell the frame and the DTM nothing.
TEST_F(GUIContainerReleaseTest, AfterTheReleaseNothingTicksAndNobodyIsToldAgain)
{
    Start();
    m_journal.clear();
    ASSERT_TRUE(PrepareToRelease()) << "released";
    ASSERT_EQ(m_journal, kNormalRelease) << "in order";
    EXPECT_FALSE(TimerLeft()) << "both timers released";

    m_journal.clear();
    EXPECT_TRUE(PrepareToRelease()) << "again";
    EXPECT_EQ(m_journal, Journal{"SDKManager.CloseActiveX(2, INVOKE-1)"})
        << "the panels closed again; the frame and the DTM not told again";
    Close();
    EXPECT_EQ(m_journal, Journal{"SDKManager.CloseActiveX(2, INVOKE-1)"}) << "the control's end tells nobody";
}

} // namespace

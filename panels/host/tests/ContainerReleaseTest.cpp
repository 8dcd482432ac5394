// The container's release over the sample device's Context (its SDK
// manager the recording double, a recording GUI sink advised directly) and
// the recording frame, the container itself a scripted host: the answer of
// each way through PrepareToRelease and what the frame, the SDK manager,
// the user and the business object are told, in order.
#include "panels/host/ContainerRelease.h"

#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/base/Clock.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/testing/ScriptableModule.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingSDKManager.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The function number this container reports for itself. It shows up as the 6 in every journaled
// CloseActiveX call, and an active modal function equal to it does not block the release.
constexpr std::int32_t kOwnFunction = 6;
// The invoke id reported with the function; both the SDK manager's close and the frame's
// OnApplicationClosed are expected to carry it.
constexpr char16_t kInvokeId[] = u"INVOKE-6";

using Journal = std::vector<std::string>;

// The container as the release sees it; TerminateControl is only noted.
class CTestHost final : public IContainerReleaseHost {
public:
    // Every answer comes from a public field, so each test chooses its way through
    // PrepareToRelease by assigning fields before the call.
    explicit CTestHost(Journal& journal) : m_journal(journal) {}

    // A raw, non-owning pointer into the fixture's Context. Setting it to null makes the release
    // skip the SDK manager and TerminateControl and only tell the frame.
    IDDContext* ReleaseContext() override { return context; }
    std::int32_t ReleaseFunctionId() override { return kOwnFunction; }
    std::u16string ReleaseInvokeId() override { return kInvokeId; }
    // Handed out by reference so the release can empty the host's own pointer. The tests read
    // m_host.events afterwards to see whether the frame's events were dropped or kept.
    plat::CComPtr<IDtmEvents>& FrameEvents() override { return events; }
    std::vector<plat::CComPtr<IUnknown>> ExtensionPanelObjects() override { return panels; }
    bool IsActive() const override { return active; }
    bool IsContextReady() const override { return ready; }
    // An id with no entry gives an empty label rather than failing, so the warning is still shown
    // for a modal function the container has no label for.
    std::u16string ModalGuiLabel(std::int32_t functionId) override
    {
        const auto label = labels.find(functionId);
        return label == labels.end() ? u"" : label->second;
    }
    // Written into the same journal as the SDK manager and frame calls, which is what lets the
    // tests check the order of all three.
    void TerminateControl() override { m_journal.push_back("TerminateControl"); }

    IDDContext* context = nullptr;
    plat::CComPtr<IDtmEvents> events;
    std::vector<plat::CComPtr<IUnknown>> panels;
    // The defaults, not active and ready, take the normal release path; the unsafe-moment test
    // flips them to make the release wait.
    bool active = false;
    bool ready = true;
    std::map<std::int32_t, std::u16string> labels;

private:
    Journal& m_journal;
};

class ContainerReleaseTest : public ::testing::Test {
protected:
    // Members are built in declaration order before SetUp runs. So the variable pointing the
    // device library at the demo folder and the SDK manager registration are both in place when
    // Init loads the sample device, and exactly one manager must have been made.
    void SetUp() override
    {
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK) << "sample device";
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK) << "processing model";
        ASSERT_EQ(m_sdk.Made().size(), 1u) << "the Context's SDK manager";
        // Prefixing each call with its source merges the three kinds of calls into one ordered
        // journal, e.g. "SDKManager.CloseActiveX(6, INVOKE-6)".
        m_sdk.Made()[0]->Calls().OnCall("CloseActiveX", [this](const SRecordedCall& call) {
            m_journal.push_back("SDKManager." + call.Text());
        });
        m_frame->Recorder().OnCall("OnApplicationClosed", [this](const SRecordedCall& call) {
            m_journal.push_back("Frame." + call.Text());
        });
        // The user's sink is advised on the GUI dispatcher's manage interface, and its advise id
        // is kept so TearDown can undo exactly this advice.
        plat::CComPtr<IDDGUI> dispatcher;
        ASSERT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK);
        ASSERT_EQ(dispatcher.QueryInterface(m_manage), S_OK) << "the dispatcher's sinks";
        ASSERT_EQ(m_manage->AdviseDirect(m_user.Get(), &m_adviseId), S_OK) << "the user's sink";
        m_host.context = m_context.Get();
        m_host.events = plat::CComPtr<IDtmEvents>(m_frame.Get());
    }
    // The sink is unadvised while the Context is still connected; only then is the Context
    // disconnected.
    void TearDown() override
    {
        m_manage->UnAdviseDirect(m_adviseId);
        m_context->Disconnect();
    }

    // Puts a function number into the reserved offline variable the release consults. The
    // definition is looked up by name, its variable is taken from the processing model and given
    // the value, then written back through the offline status so the release sees it; the
    // completion flag is not checked.
    void SetActiveModalFunction(std::int32_t functionId)
    {
        plat::CComPtr<IDDStatus> offline;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, offline.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(offline->get_Definition(plat::CBstr(CContainerRelease::kActiveModalFunctionIdName).Get(),
                                          definition.Out()),
                  S_OK);
        ASSERT_TRUE(definition) << "the reserved variable";
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        plat::CComPtr<ICDDVariable> variable;
        ASSERT_EQ(model->get_Variable(i_ddmaTOffline, definition.Get(), variable.Out()), S_OK);
        ASSERT_EQ(variable->put_ValueAsVariant(plat::CVariant(static_cast<INT>(functionId))), S_OK);
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(offline->WriteObject(plat::CComPtr<ICDDObject>(variable.Get()).Get(), &done), S_OK);
    }
    // The scripted module answers successive QueryDisconnect calls from the given list. It is
    // stored as an ISDKModule pointer, and the returned reference lets the test count the
    // questions it was asked.
    plat::CComPtr<joinery::CScriptableModule> AddPanel(std::vector<LONG> answers)
    {
        auto panel = plat::CreateComObject<joinery::CScriptableModule>();
        panel->AnswerQueryDisconnect(std::move(answers));
        m_host.panels.emplace_back(static_cast<ISDKModule*>(panel.Get()));
        return panel;
    }
    std::vector<std::string> FrameCalls() const { return m_frame->Recorder().CallTexts(); }
    std::vector<std::string> UserMessages() const { return m_user->CallTexts("ShowUserMessage"); }

    // The release's pauses run on this clock, which starts at 1000 ms, so the extension panel
    // cases measure how long it waited as a difference of NowMs readings.
    CTestClock<> m_clock{1000};
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingSDKManager::CRegistration m_sdk;
    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingGUISink> m_user = plat::CreateComObject<CRecordingGUISink>();
    plat::CComPtr<IDDGUIManage> m_manage;
    LONG m_adviseId = 0;
    Journal m_journal;
    // m_release keeps a reference to m_host, which is declared before it and so is built before it
    // and destroyed after it.
    CTestHost m_host{m_journal};
    CContainerRelease m_release{m_host};
};

TEST_F(ContainerReleaseTest, TheNormalReleaseClosesThePanelsTellsTheFrameAndTerminates)
{
    // Normal path: the SDK manager closes this function's panels, the frame is told, then the
    // control terminates.
    EXPECT_TRUE(m_release.PrepareToRelease()) << "may go";
    EXPECT_EQ(m_journal, (Journal{"SDKManager.CloseActiveX(6, INVOKE-6)", "Frame.OnApplicationClosed(INVOKE-6)",
                                  "TerminateControl"}))
        << "in order";
    EXPECT_FALSE(m_host.events) << "the frame's events dropped";
    EXPECT_FALSE(m_release.IsPending()) << "nothing pending";

    // A second release still closes and terminates, but the frame's events were dropped the first
    // time, so the frame is not told twice.
    m_journal.clear();
    EXPECT_TRUE(m_release.PrepareToRelease()) << "again";
    EXPECT_EQ(m_journal, (Journal{"SDKManager.CloseActiveX(6, INVOKE-6)", "TerminateControl"}))
        << "the frame is told once";
}

TEST_F(ContainerReleaseTest, WithoutAContextOnlyTheFrameIsTold)
{
    // Without a Context only the frame is told; a second call finds the events already dropped and
    // adds nothing to the journal.
    m_host.context = nullptr;
    EXPECT_TRUE(m_release.PrepareToRelease()) << "may go";
    EXPECT_EQ(m_journal, Journal{"Frame.OnApplicationClosed(INVOKE-6)"}) << "only the frame";
    EXPECT_FALSE(m_host.events) << "dropped";
    EXPECT_TRUE(m_release.PrepareToRelease()) << "again";
    EXPECT_EQ(m_journal.size(), 1u) << "nothing more";
}

TEST_F(ContainerReleaseTest, AnotherModalFunctionRefusesWithTheWarning)
{
    struct SCase {
        const char* name;
        std::int32_t modal;
        std::u16string label;
        bool released;
        std::vector<std::string> messages;
    } cases[] = {
        {"another modal function", 7, u"Trend|de|Trendkurve", false,
         {"ShowUserMessage(48, Warning, Please close the function \"Trend\" first., null, , -1)"}},
        {"its entry has no label", 9, u"", false,
         {"ShowUserMessage(48, Warning, Please close the function \"\" first., null, , -1)"}},
        {"the modal function is this one", kOwnFunction, u"Observe", true, {}},
        {"none open", 0, u"", true, {}},
    };
    // Each case starts from a cleared user sink and journal, with the modal variable and its label
    // set anew. With 7 and "Trend|de|Trendkurve" only the part before the first '|' is quoted in
    // the refusal's warning, while the own function 6 or 0 lets the release go without a message.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_user->ClearCalls();
        m_journal.clear();
        SetActiveModalFunction(test.modal);
        m_host.labels[test.modal] = test.label;
        EXPECT_EQ(m_release.PrepareToRelease(), test.released) << "answer";
        EXPECT_EQ(UserMessages(), test.messages) << "the warning";
        // One TerminateControl exactly when released, none when refused.
        EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "TerminateControl"), test.released ? 1 : 0)
            << "terminated";
    }
}

TEST_F(ContainerReleaseTest, ExtensionPanelsRefuseOrAreWaitedForWhileBusy)
{
    struct SCase {
        const char* name;
        std::vector<LONG> answers;
        bool released;
        std::size_t questions;
        std::uint64_t waitedMs;
    } cases[] = {
        {"ready", {4}, true, 1, 0},
        {"any other answer agrees", {0}, true, 1, 0},
        {"busy, then ready", {3, 3, 4}, true, 3, 20},
        {"busy throughout: passed after five more questions", {3}, true, 6, 50},
        {"refuses", {1}, false, 1, 0},
        {"asks to wait: refuses too", {2}, false, 1, 0},
        {"busy, then refuses", {3, 1}, false, 2, 10},
    };
    // Traced from the cases: 4 and 0 agree, 1 and 2 refuse, and 3 is busy and asked again after a
    // 10 ms pause. So {3, 3, 4} asks three times and waits 20 ms. A lone 3, repeated once the list
    // runs out, is asked the first time plus five more, waits 50 ms and is then passed.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_journal.clear();
        m_host.panels.clear();
        // An object other than the scripted module is placed first among the panels; the expected
        // answers and pauses are the same with it present.
        m_host.panels.emplace_back(static_cast<IDtmEvents*>(plat::CreateComObject<CRecordingFrame>().Get()));
        const auto panel = AddPanel(test.answers);
        const std::uint64_t start = m_clock.NowMs();
        EXPECT_EQ(m_release.PrepareToRelease(), test.released) << "answer";
        const auto names = panel->CallNames();
        EXPECT_EQ(static_cast<std::size_t>(std::count(names.begin(), names.end(), "QueryDisconnect")), test.questions)
            << "questions";
        EXPECT_EQ(m_clock.NowMs() - start, test.waitedMs) << "pauses";
        EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "TerminateControl"), test.released ? 1 : 0)
            << "terminated";
    }
}

TEST_F(ContainerReleaseTest, ARefusingPanelRefusesEveryCallUntilItAgrees)
{
    // The last list entry agrees, so the first three calls are refused and the fourth releases;
    // each call asks the panel anew.
    const auto panel = AddPanel({1, 1, 1, 4});
    for (int call = 0; call < 3; ++call)
        EXPECT_FALSE(m_release.PrepareToRelease()) << "call " << call;
    // A refusal comes before anything is closed or told, so the journal stays empty.
    EXPECT_EQ(m_journal, Journal{}) << "nothing released, nobody told";
    EXPECT_TRUE(m_release.PrepareToRelease()) << "once it agrees";
    EXPECT_EQ(m_journal.back(), "TerminateControl") << "released";
}

TEST_F(ContainerReleaseTest, AnUnsafeMomentIsWaitedForThenTheFrameIsToldOnce)
{
    struct SCase {
        const char* name;
        bool active;
        bool ready;
    } cases[] = {{"the core is busy", true, true}, {"no processing model", false, false}};
    // Either a busy core or a missing processing model makes the release wait. Every call answers
    // true and raises ReleaseState by one from 2 up to kReleaseGiveUpState, where the frame is
    // told once and the state drops to 1. The 24 calls hold 21 counting states and three 1s only
    // when kReleaseGiveUpState is 22.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_journal.clear();
        // The events are restored and a fresh release made for each case, since the previous case
        // dropped the events and its release kept its own state.
        m_host.events = plat::CComPtr<IDtmEvents>(m_frame.Get());
        CContainerRelease release{m_host};
        m_host.active = test.active;
        m_host.ready = test.ready;
        std::vector<std::int32_t> states;
        for (int call = 0; call < 24; ++call) {
            EXPECT_TRUE(release.PrepareToRelease()) << "True while waiting";
            states.push_back(release.ReleaseState());
        }
        std::vector<std::int32_t> expected;
        for (std::int32_t state = 2; state <= CContainerRelease::kReleaseGiveUpState; ++state)
            expected.push_back(state);
        expected.insert(expected.end(), {1, 1, 1});
        EXPECT_EQ(states, expected) << "counted up, then told";
        EXPECT_EQ(m_journal, Journal{"Frame.OnApplicationClosed(INVOKE-6)"}) << "told once";

        // Once the moment is safe the release closes and terminates without a second
        // OnApplicationClosed.
        m_host.active = false;
        m_host.ready = true;
        m_journal.clear();
        EXPECT_TRUE(release.PrepareToRelease()) << "the safe moment";
        EXPECT_EQ(m_journal, (Journal{"SDKManager.CloseActiveX(6, INVOKE-6)", "TerminateControl"}))
            << "released without telling the frame again";
    }
}

TEST_F(ContainerReleaseTest, AFailingFrameIsReportedAsNotToldAndKept)
{
    // With the frame's OnApplicationClosed failing, SendTerminateToFrame reports false and keeps
    // the events; the release itself still terminates and drops them at its end.
    m_frame->Fail("OnApplicationClosed");
    EXPECT_FALSE(m_release.SendTerminateToFrame()) << "not told";
    EXPECT_TRUE(m_host.events) << "kept";
    EXPECT_TRUE(m_release.PrepareToRelease()) << "the release goes on";
    EXPECT_EQ(m_journal.back(), "TerminateControl") << "terminated";
    EXPECT_FALSE(m_host.events) << "dropped at the end of the release";
}

} // namespace

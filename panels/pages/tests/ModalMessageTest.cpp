// The modal message object between a recording dialog provider and the
// recording frame: where each user message goes, what it answers, and what
// the provider and the frame were asked on the way; its properties, its
// disconnection and the members it does not serve.
#include "panels/pages/ModalMessage.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "testsupport/RecordingDialogProvider.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Sentinel written into every SShown before the call; a result still equal to it shows that the
// object never wrote its output.
constexpr i_enumDDBuiltinResponses kNotAnswered = static_cast<i_enumDDBuiltinResponses>(99);
// An answer that only the provider gives.
constexpr i_enumDDBuiltinResponses kProviderAnswer = i_BI_CONTINUE;

// What one ShowUserMessage call returned. Both fields start at values the object is not expected
// to produce, so an untouched field shows up.
struct SShown {
    HRESULT code = E_UNEXPECTED;
    i_enumDDBuiltinResponses result = kNotAnswered;
};

// A modal message object with a recording dialog provider, whose model face
// names the recording frame as the DTM's container.
struct SModalMessageScene {
    // Wiring order matters. The model gets its system tag DTM_1, which later appears in the
    // frame's OnErrorMessage, and the frame as its parent container. The provider then gets the
    // model, and only after that is the provider handed to the message object.
    SModalMessageScene()
    {
        model->SetSystemTag(u"DTM_1");
        model->SetParentContainer(frame.As<IFdtContainer>().Get());
        provider->SetModelProvider(model.Get());
        message->put_FdtDialogProvider(provider.Get());
    }

    // The private-dialog flag's answers, one per read.
    void PrivateDialogs(std::initializer_list<bool> answers)
    {
        // Each queued answer is used up by one read of PrivateDialogsEnabled, so the number of
        // answers is also the number of reads a case expects.
        for (bool answer : answers)
            provider->Recorder().Queue("PrivateDialogsEnabled", answer);
    }
    void ProviderAnswers(i_enumDDBuiltinResponses answer)
    {
        // Every ShowUserMessage call the provider receives returns `answer`, however often it is
        // called.
        provider->Recorder().AnswerAlways("ShowUserMessage", static_cast<std::int32_t>(answer));
    }
    // Recorded calls as text, in call order.
    Texts ProviderCalls() const { return provider->Recorder().CallTexts(); }
    Texts FrameCalls() const { return frame->Recorder().CallTexts(); }

    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> model = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CRecordingDialogProvider> provider = plat::CreateComObject<CRecordingDialogProvider>();
    // Members are created in declaration order, so the constructor body finds all four objects
    // ready.
    plat::CComPtr<clsModalMessage> message = plat::CreateComObject<clsModalMessage>();
};

class ModalMessageTest : public CWrapperTest {
protected:
    void SetUp() override
    {
        CWrapperTest::SetUp();
        // The variable wrapped through m_registry is the object argument of every message, and
        // tests check that the provider receives this same pointer.
        m_variable = WrapFresh<ICDDVariable>(m_registry, new CDDVariable());
    }
    void TearDown() override
    {
        m_variable.Reset();
        CWrapperTest::TearDown();
    }

    SShown Show(SModalMessageScene& scene, i_enumDDMessageIcons icon, LONG delay = 0)
    {
        SShown shown;
        // Title, Prompt and Help are fixed texts, so the expected provider and frame records vary
        // only with icon and delay.
        shown.code = scene.message->ShowUserMessage(icon, plat::CBstr(u"Title").Get(), plat::CBstr(u"Prompt").Get(),
                                                    m_variable.Get(), plat::CBstr(u"Help").Get(), delay,
                                                    &shown.result);
        return shown;
    }

    // The message as the provider records it.
    std::string ProviderShow(i_enumDDMessageIcons icon, LONG delay = 0) const
    {
        // Builds the expected provider record: icon and delay as decimal numbers, and the variable
        // as ObjectArg formats it. For a delay of 3600 the record ends in ", Help, 3600)".
        return "ShowUserMessage(" + std::to_string(icon) + ", Title, Prompt, " + ObjectArg(m_variable.Get())
               + ", Help, " + std::to_string(delay) + ")";
    }

    // The thread's error information, taken.
    static std::string ErrorText()
    {
        // Taking the details clears them, so each read sees only the error raised since the last
        // one; "(none)" is returned when there is nothing to take.
        plat::SErrorDetails details;
        if (!plat::TakeErrorDetails(details))
            return "(none)";
        return plat::Utf16ToUtf8(details.source) + ": " + plat::Utf16ToUtf8(details.description);
    }

    CObjectRegistry m_registry;
    plat::CComPtr<ICDDVariable> m_variable;
    SModalMessageScene m_scene;
};

} // namespace

// Each case names the icon, the answers queued for the private-dialog flag, an extra arrangement,
// and the expected answer, provider show and frame report.
TEST_F(ModalMessageTest, EachMessageTakesItsRoadByIconAndPrivateDialogFlag)
{
    struct SCase {
        const char* label;
        i_enumDDMessageIcons icon;
        std::initializer_list<bool> privateDialogs;
        std::function<void(SModalMessageScene&)> arrange;
        i_enumDDBuiltinResponses answer;
        bool providerShows;
        bool frameReports;
    };
    const auto asIs = [](SModalMessageScene&) {};
    // Clears the provider on the message object, so no flag read or model lookup can happen; the
    // cases using it queue no flag answers.
    const auto withoutProvider = [](SModalMessageScene& scene) { scene.message->put_FdtDialogProvider(nullptr); };
    // Makes the provider's ModelProvider call fail, which leaves no way to reach the container.
    const auto withoutModelFace = [](SModalMessageScene& scene) { scene.provider->Fail("ModelProvider"); };
    // Critical messages never reach the provider's ShowUserMessage: they answer i_BI_ABORT and
    // report to the frame only when the model, its container and the container's IDtmEvents are
    // all present. For other icons, a first flag read of false goes straight to the provider's
    // show. A first read of true leads to a second read, and a second true ends at i_BI_ABORT. A
    // provider without IDDGUI also ends at i_BI_ABORT.
    const SCase cases[] = {
        {"critical, private dialogs enabled", i_ddmICritical, {true}, asIs, i_BI_ABORT, false, true},
        {"critical, private dialogs disabled", i_ddmICritical, {false}, asIs, i_BI_ABORT, false, true},
        {"critical, container without IDtmEvents", i_ddmICritical, {false},
         [](SModalMessageScene& scene) { scene.frame->Withhold(IDtmEvents::kIid); }, i_BI_ABORT, false, false},
        {"critical, no container", i_ddmICritical, {false},
         [](SModalMessageScene& scene) { scene.model->SetParentContainer(nullptr); }, i_BI_ABORT, false, false},
        {"critical, no model face", i_ddmICritical, {false}, withoutModelFace, i_BI_ABORT, false, false},
        {"information, private dialogs disabled", i_ddmIInformation, {false}, asIs, kProviderAnswer, true, false},
        {"question, private dialogs disabled, no model face", i_ddmIQuestion, {false}, withoutModelFace,
         kProviderAnswer, true, false},
        {"input, private dialogs disabled, provider without IDDGUI", i_ddmIInput, {false},
         [](SModalMessageScene& scene) { scene.provider->WithoutGUI(); }, i_BI_ABORT, false, false},
        {"information, private dialogs enabled", i_ddmIInformation, {true, true}, asIs, i_BI_ABORT, false, false},
        {"exclamation, private dialogs disabled by the second read", i_ddmIExclamation, {true, false}, asIs,
         kProviderAnswer, true, false},
        {"information, no provider", i_ddmIInformation, {}, withoutProvider, i_BI_ERROR, false, false},
        {"critical, no provider", i_ddmICritical, {}, withoutProvider, i_BI_ERROR, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh scene per case keeps queued answers, recorded calls and arrangements from
        // carrying over.
        SModalMessageScene scene;
        scene.PrivateDialogs(c.privateDialogs);
        // The provider always answers kProviderAnswer, so a result equal to it proves that the
        // answer came from the provider's show.
        scene.ProviderAnswers(kProviderAnswer);
        c.arrange(scene);

        const SShown shown = Show(scene, c.icon);

        // Every path succeeds as a call, including those without a provider; only the answer tells
        // them apart.
        EXPECT_EQ(shown.code, S_OK);
        EXPECT_EQ(shown.result, c.answer);
        // Builds the expected provider calls from the case. With flag answers queued,
        // ModelProvider() comes first, then one PrivateDialogsEnabled() per answer, then the show
        // if the provider shows. For "exclamation, private dialogs disabled by the second read"
        // that is ModelProvider(), two PrivateDialogsEnabled() calls, then ShowUserMessage(...).
        Texts providerCalls;
        if (c.privateDialogs.size() > 0)
            providerCalls = {"ModelProvider()"};
        for (std::size_t read = 0; read < c.privateDialogs.size(); ++read)
            providerCalls.push_back("PrivateDialogsEnabled()");
        if (c.providerShows)
            providerCalls.push_back(ProviderShow(c.icon));
        EXPECT_EQ(scene.ProviderCalls(), providerCalls) << "provider";
        EXPECT_EQ(scene.FrameCalls(), c.frameReports ? Texts{"OnErrorMessage(DTM_1, Prompt)"} : Texts{}) << "frame";
    }
}

// Uses the shared m_scene. Each case queues one flag answer and one show answer, and only the last
// recorded show is checked, so earlier cases' records do not matter.
TEST_F(ModalMessageTest, TheProviderGetsEveryArgumentUnchanged)
{
    struct SCase {
        const char* label;
        i_enumDDMessageIcons icon;
        LONG delay;
    };
    const SCase cases[] = {
        {"delay 0 stays 0", i_ddmIInformation, 0},
        {"delay 1 stays 1", i_ddmIInformation, 1},
        {"a negative delay", i_ddmIQuestion, -1},
        {"an acknowledgement with a long delay", i_ddmIDDAcknowledge, 3600},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_scene.PrivateDialogs({false});
        // One show answer, i_BI_RETRY, which the object must hand back as its own result.
        m_scene.provider->Recorder().Queue("ShowUserMessage", static_cast<std::int32_t>(i_BI_RETRY));

        const SShown shown = Show(m_scene, c.icon, c.delay);

        EXPECT_EQ(shown.code, S_OK);
        EXPECT_EQ(shown.result, i_BI_RETRY);
        const SRecordedCall* shownByProvider = m_scene.provider->Recorder().Last("ShowUserMessage");
        ASSERT_NE(shownByProvider, nullptr);
        EXPECT_EQ(shownByProvider->Text(), ProviderShow(c.icon, c.delay));
        // The recorded object list holds exactly the variable's pointer, so the object passes that
        // interface on as it received it.
        EXPECT_EQ(shownByProvider->objects, std::vector<void*>{m_variable.Get()});
    }
}

TEST_F(ModalMessageTest, AFailingProviderOrFrameCallIsTheCallsErrorNeverAnAnswer)
{
    struct SCase {
        const char* label;
        i_enumDDMessageIcons icon;
        std::function<void(SModalMessageScene&)> arrange;
    };
    // Each case makes a different neighbour call fail. In the IDDGUI case, SetResult makes the
    // provider's recorded calls return E_ACCESSDENIED.
    const SCase cases[] = {
        {"the flag cannot be read", i_ddmIInformation,
         [](SModalMessageScene& scene) { scene.provider->Fail("PrivateDialogsEnabled"); }},
        {"the flag cannot be read for a critical message", i_ddmICritical,
         [](SModalMessageScene& scene) { scene.provider->Fail("PrivateDialogsEnabled"); }},
        {"the provider's IDDGUI fails", i_ddmIInformation,
         [](SModalMessageScene& scene) { scene.provider->Recorder().SetResult(E_ACCESSDENIED); }},
        {"the frame's error output fails", i_ddmICritical,
         [](SModalMessageScene& scene) { scene.frame->Fail("OnErrorMessage"); }},
        {"the system tag cannot be read", i_ddmICritical,
         [](SModalMessageScene& scene) { scene.model->Fail("systemTag"); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        SModalMessageScene scene;
        scene.PrivateDialogs({false});
        c.arrange(scene);
        // Leaves an earlier error on the thread. The object must replace it with its own, so a
        // leftover "earlier" source would fail the prefix check below.
        plat::RaiseError(E_FAIL, u"earlier", u"An earlier call's error, not the neighbour's.");

        const SShown shown = Show(scene, c.icon);

        EXPECT_TRUE(FAILED(shown.code));
        // A failed call leaves the result unwritten.
        EXPECT_EQ(shown.result, kNotAnswered);
        // rfind at position 0 tests for a prefix: the error source must be the object's ProgID.
        EXPECT_EQ(ErrorText().rfind("Hostpanels.clsModalMessage: ", 0), 0u);
    }
}

TEST_F(ModalMessageTest, ANeighboursOwnErrorTextIsPassedOn)
{
    // The provider raises its own error info and then returns E_FAIL, so the object sees both.
    m_scene.provider->Recorder().OnCall("ShowUserMessage", [](const SRecordedCall&) {
        plat::RaiseError(E_FAIL, u"clsFdtDialogProvider", u"The frame's answer carries no value.");
    });
    m_scene.provider->Recorder().SetResult(E_FAIL);
    m_scene.PrivateDialogs({false});

    const SShown shown = Show(m_scene, i_ddmIInput);

    // The HRESULT and the provider's source and description come back unchanged.
    EXPECT_EQ(shown.code, E_FAIL);
    EXPECT_EQ(ErrorText(), "clsFdtDialogProvider: The frame's answer carries no value.");
}

TEST_F(ModalMessageTest, DisconnectAnswersWhatTheProviderAnswersAndALaterMessageFindsNoProvider)
{
    // Starts true so that only a written false passes.
    VARIANT_BOOL disconnected = VARIANT_TRUE;
    // Only one Disconnect answer is queued, and the later messages must not call the provider at
    // all.
    m_scene.provider->Recorder().Queue("Disconnect", false);

    EXPECT_EQ(m_scene.message->Disconnect(&disconnected), S_OK);
    EXPECT_EQ(disconnected, VARIANT_FALSE);

    plat::CComPtr<IFdtDialogProvider> provider;
    EXPECT_EQ(m_scene.message->get_FdtDialogProvider(provider.Out()), S_OK);
    EXPECT_FALSE(provider);
    // Once disconnected, the object has no provider: every icon answers i_BI_ERROR and neither
    // neighbour is called.
    EXPECT_EQ(Show(m_scene, i_ddmIInformation).result, i_BI_ERROR);
    EXPECT_EQ(Show(m_scene, i_ddmICritical).result, i_BI_ERROR);
    EXPECT_EQ(m_scene.ProviderCalls(), (Texts{"Disconnect()"}));
    EXPECT_EQ(m_scene.FrameCalls(), Texts{});
}

// Only a provider with IDDGUI is asked. Without one, QueryDisconnect answers true, Disconnect
// answers false, and no call is recorded.
TEST_F(ModalMessageTest, DisconnectingAndItsQuestionWithAndWithoutTheProvidersGUIFace)
{
    struct SCase {
        const char* label;
        std::function<void(SModalMessageScene&)> arrange;
        bool providerAgrees;
        VARIANT_BOOL query;
        VARIANT_BOOL disconnect;
        Texts calls;
    };
    const auto asIs = [](SModalMessageScene&) {};
    const SCase cases[] = {
        {"the provider agrees", asIs, true, VARIANT_TRUE, VARIANT_TRUE, {"QueryDisconnect()", "Disconnect()"}},
        {"the provider refuses", asIs, false, VARIANT_FALSE, VARIANT_FALSE, {"QueryDisconnect()", "Disconnect()"}},
        {"the provider has no IDDGUI", [](SModalMessageScene& scene) { scene.provider->WithoutGUI(); }, false,
         VARIANT_TRUE, VARIANT_FALSE, {}},
        {"no provider", [](SModalMessageScene& scene) { scene.message->put_FdtDialogProvider(nullptr); }, false,
         VARIANT_TRUE, VARIANT_FALSE, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        SModalMessageScene scene;
        c.arrange(scene);
        // Both questions get the same answer, so an agreeing provider gives true and true, and a
        // refusing one gives false and false.
        scene.provider->Recorder().AnswerAlways("QueryDisconnect", c.providerAgrees);
        scene.provider->Recorder().AnswerAlways("Disconnect", c.providerAgrees);
        // Values that are neither true nor false, so any output left unwritten fails the
        // comparison.
        VARIANT_BOOL query = static_cast<VARIANT_BOOL>(99);
        VARIANT_BOOL disconnect = static_cast<VARIANT_BOOL>(99);

        EXPECT_EQ(scene.message->QueryDisconnect(&query), S_OK);
        EXPECT_EQ(scene.message->Disconnect(&disconnect), S_OK);

        EXPECT_EQ(query, c.query);
        EXPECT_EQ(disconnect, c.disconnect);
        EXPECT_EQ(scene.ProviderCalls(), c.calls);
    }
}

TEST_F(ModalMessageTest, AFailingDisconnectIsTheCallsErrorAndTheProviderIsDroppedAnyway)
{
    // Both disconnect calls to the provider fail with E_FAIL.
    m_scene.provider->Recorder().SetResult(E_FAIL);
    VARIANT_BOOL answer = static_cast<VARIANT_BOOL>(99);

    EXPECT_EQ(m_scene.message->QueryDisconnect(&answer), E_FAIL);
    EXPECT_EQ(ErrorText().rfind("Hostpanels.clsModalMessage: ", 0), 0u) << "QueryDisconnect";
    EXPECT_EQ(m_scene.message->Disconnect(&answer), E_FAIL);
    EXPECT_EQ(ErrorText().rfind("Hostpanels.clsModalMessage: ", 0), 0u) << "Disconnect";

    // The provider is gone even though Disconnect failed, so a message answers i_BI_ERROR.
    EXPECT_EQ(Show(m_scene, i_ddmIInformation).result, i_BI_ERROR);
}

TEST_F(ModalMessageTest, TitleIsOneTextThroughBothFacesAndTheTopmostFlagIsOnlyStored)
{
    clsModalMessage& message = *m_scene.message;
    const plat::CComPtr<IGUICtrl> control = m_scene.message.As<IGUICtrl>();
    ASSERT_TRUE(control);
    plat::CBstr title;
    EXPECT_EQ(message.get_DTMTitle(title.Out()), S_OK);
    EXPECT_EQ(title.View(), u"") << "empty at creation";

    // Text containing '&' and '<' must pass through unchanged.
    EXPECT_EQ(control->put_Title(plat::CBstr(u"PT 100 & <Co>").Get()), S_OK);
    EXPECT_EQ(message.get_DTMTitle(title.Out()), S_OK);
    EXPECT_EQ(title.View(), u"PT 100 & <Co>") << "Title put, DTMTitle get";

    EXPECT_EQ(message.put_DTMTitle(plat::CBstr(u"Demo").Get()), S_OK);
    EXPECT_EQ(control->get_Title(title.Out()), S_OK);
    EXPECT_EQ(title.View(), u"Demo") << "DTMTitle put, Title get";

    VARIANT_BOOL topmost = VARIANT_TRUE;
    EXPECT_EQ(message.get_TopmostWindow(&topmost), S_OK);
    EXPECT_EQ(topmost, VARIANT_FALSE) << "False at creation";
    // Putting and getting TopmostWindow touch only the stored flag; no provider call is made.
    EXPECT_EQ(message.put_TopmostWindow(VARIANT_TRUE), S_OK);
    EXPECT_EQ(message.get_TopmostWindow(&topmost), S_OK);
    EXPECT_EQ(topmost, VARIANT_TRUE);
    EXPECT_EQ(m_scene.ProviderCalls(), Texts{}) << "nothing reaches the provider";

    plat::CComPtr<IFdtDialogProvider> provider;
    EXPECT_EQ(message.get_FdtDialogProvider(provider.Out()), S_OK);
    // The getter hands back the same provider pointer that was put.
    EXPECT_EQ(provider.Get(), static_cast<IFdtDialogProvider*>(m_scene.provider.Get()));
}

TEST_F(ModalMessageTest, MembersItDoesNotServeAnswerNotImplementedOrAcceptWithoutEffect)
{
    const plat::CComPtr<IGUICtrl> control = m_scene.message.As<IGUICtrl>();
    const plat::CComPtr<IDDGUI> gui = m_scene.message.As<IDDGUI>();
    ASSERT_TRUE(control);
    ASSERT_TRUE(gui);
    // The flag starts true so that a false written by a getter can be seen.
    enumGuiActions action = gatUpload;
    VARIANT_BOOL flag = VARIANT_TRUE;

    EXPECT_EQ(control->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"Upload").Get()), E_NOTIMPL) << "SetStartMenu";
    EXPECT_EQ(control->CollectRefreshData(nullptr), E_NOTIMPL) << "CollectRefreshData";
    EXPECT_EQ(control->get_ActionType(&action), E_NOTIMPL) << "ActionType get";
    EXPECT_EQ(control->put_ActionType(gatDownload), E_NOTIMPL) << "ActionType put";
    EXPECT_EQ(control->get_IsOnline(&flag), E_NOTIMPL) << "IsOnline";
    EXPECT_EQ(gui->ShowObject(i_ddmaTOnline, nullptr), E_NOTIMPL) << "ShowObject";

    // LockUpdate accepts true but reads back false, so the value is not kept.
    EXPECT_EQ(gui->put_LockUpdate(VARIANT_TRUE), S_OK) << "LockUpdate put";
    EXPECT_EQ(gui->get_LockUpdate(&flag), S_OK) << "LockUpdate get";
    EXPECT_EQ(flag, VARIANT_FALSE) << "LockUpdate get";
    // Reset to true so that RefreshView must write false itself.
    flag = VARIANT_TRUE;
    EXPECT_EQ(gui->RefreshView(&flag), S_OK) << "RefreshView";
    EXPECT_EQ(flag, VARIANT_FALSE) << "RefreshView";
    EXPECT_EQ(gui->Initialize(nullptr), S_OK) << "Initialize";
    EXPECT_EQ(gui->LockGUI(), S_OK) << "LockGUI";
    EXPECT_EQ(gui->UnlockGUI(), S_OK) << "UnlockGUI";
    EXPECT_EQ(gui->CommunicationSignal(static_cast<i_enumCommunicationSignal>(4), nullptr), S_OK)
        << "CommunicationSignal";
    EXPECT_EQ(gui->NotifyConnectionStatusChange(VARIANT_TRUE), S_OK) << "NotifyConnectionStatusChange";
    EXPECT_EQ(gui->OnLockDataSet(plat::CBstr(u"user").Get()), S_OK) << "OnLockDataSet";
    EXPECT_EQ(m_scene.ProviderCalls(), Texts{}) << "nothing reaches the provider";
    EXPECT_EQ(m_scene.FrameCalls(), Texts{}) << "nothing reaches the frame";
}

// The text language is per thread. It is reset to empty first so the check does not depend on
// earlier tests on this thread.
TEST_F(ModalMessageTest, LanguageIdentifierSetsTheTextLanguageOfItsThreadOnly)
{
    hostpanels::SetTextLanguage(u"");
    EXPECT_EQ(m_scene.message->put_LanguageIdentifier(plat::CBstr(u"de").Get()), S_OK);
    EXPECT_EQ(hostpanels::TextLanguage(), u"de");

    std::u16string otherThreads = u"(unread)";
    // A new thread reads its own value, which is still empty.
    std::thread([&] { otherThreads = hostpanels::TextLanguage(); }).join();
    EXPECT_EQ(otherThreads, u"") << "another thread keeps its own (English)";

    // A temporary second object on this thread overwrites the language the first object set.
    EXPECT_EQ(SModalMessageScene().message->put_LanguageIdentifier(plat::CBstr(u"fr").Get()), S_OK);
    EXPECT_EQ(hostpanels::TextLanguage(), u"fr") << "the last object to set it wins";
    // Restores the empty language so later tests on this thread start in English.
    hostpanels::SetTextLanguage(u"");
}

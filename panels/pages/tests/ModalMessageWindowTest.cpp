// The message window of the modal message object: the page library's
// message box in a modal form, answered by the modal driver, its delay
// counted down on the virtual clock (activation on a whole second).
#include "panels/pages/ModalMessage.h"
#include "panels/pages/ModalMessageForm.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "pages/PlotwidgetsRegistration.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComLocale.h"
#include "platform/com/CallByName.h"
#include "platform/com/Dispatch.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ModalDriver.h"
#include "testsupport/RecordingDialogProvider.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Dispatch id carried by the display's ButtonClick event when Press delivers it.
constexpr DISPID kDisplayButtonClick = 19;

// Fixture with a virtual clock and the widget and page registrations the message form needs; each
// test drives the form's modal loop through CModalDriver.
class ModalMessageWindowTest : public CWrapperTest {
protected:
    void TearDown() override
    {
        m_window.reset();
        CWrapperTest::TearDown();
    }

    // The box's display in the window, answered as its user would press button `index`.
    static void Press(frmModalMessage& window, INT index)
    {
        // Delivers a ButtonClick event with the given ButtonIndex to the box's display, as a click
        // on that button would. A failing ASSERT returns only from this helper.
        plat::CExtender* display = window.Controls().Item(u"YYYUserMessageYYY");
        ASSERT_NE(display, nullptr) << "the box is shown";
        plat::CEventInfo event(u"ButtonClick", kDisplayButtonClick);
        event.Add(u"ButtonIndex", plat::CVariant(index));
        display->OnEvent(event);
    }
    std::u16string OkCaption() const
    {
        const plat::CComPtr<IDispatch> ok = m_window->OkButtonControl();
        // Returns "<no box>" when the window has no OK button, so a caption comparison fails with
        // a readable value.
        if (!ok)
            return u"<no box>";
        plat::CVariant caption = plat::CallByName(*ok, u"Caption", {}, DISPATCH_PROPERTYGET);
        return std::u16string(plat::BstrView(caption.bstrVal));
    }
    bool OkEnabled() const
    {
        plat::CVariant enabled = plat::CallByName(*m_window->OkButtonControl(), u"Enabled", {}, DISPATCH_PROPERTYGET);
        // Any value other than VARIANT_FALSE counts as enabled.
        return enabled.boolVal != VARIANT_FALSE;
    }
    // Shows a message with the delay; each step of `script` runs in the modal loop.
    void Run(LONG delay, const std::function<void(plat::CModalDriver&)>& script)
    {
        // Creates a new form for each run. The driver and the script's steps exist before
        // CreateMsgBox enters its modal loop, which returns when the window closes.
        m_window = plat::CForm::New<frmModalMessage>();
        plat::CModalDriver driver;
        script(driver);
        m_window->CreateMsgBox(i_ddmIInformation, u"Zero point", u"Apply?", u"", delay, nullptr);
    }
    // Reads the OK caption at each whole second until the window closes.
    std::vector<std::string> Countdown(LONG delay)
    {
        std::vector<std::string> captions;
        Run(delay, [&](plat::CModalDriver& driver) {
            // The first read falls 100 ms past a whole second, after that second's update. After
            // that there is one read per second, eight at most, and captions are collected only
            // while the window is loaded. With delay 3 the reads at 100, 1100, 2100 and 3100 ms
            // give 0.0%, 33.3%, 66.7% and 100.0%.
            driver.AdvanceTime(100);
            for (int second = 0; second < 8; ++second) {
                driver.Act([&] {
                    if (!m_window->Unloaded())
                        captions.push_back(plat::Utf16ToUtf8(OkCaption()));
                });
                driver.AdvanceTime(1000);
            }
        });
        return captions;
    }

    // Time starts at 0 and moves only when the driver advances it. The scope declared after the
    // clock installs it for the fixture's life.
    plat::CLoopVirtualClock m_clock{0};
    plat::CScopedClock m_clockScope{m_clock};
    CFieldwidgetsRegistration m_widgets;
    CPlotwidgetsRegistration m_pages;
    std::shared_ptr<frmModalMessage> m_window;
};

} // namespace

TEST_F(ModalMessageWindowTest, TheButtonsAndTheCloseBoxGiveTheAnswers)
{
    // Delay -1 means no countdown: OK is usable at once and the window stays open until a button
    // is pressed.
    Run(-1, [&](plat::CModalDriver& driver) {
        driver.AdvanceTime(500);
        driver.Act([&] { EXPECT_TRUE(OkEnabled()) << "delay -1: OK enabled at once"; });
        driver.AdvanceTime(5000);
        driver.Act([&] { EXPECT_FALSE(m_window->Unloaded()) << "delay -1 waits"; });
        driver.Act([&] { Press(*m_window, 1); });
    });
    // Button 1, OK, answers 0 and closes the window.
    EXPECT_EQ(m_window->MsgBoxResult(), 0) << "OK";
    EXPECT_TRUE(m_window->Unloaded()) << "closed";

    Run(-1, [&](plat::CModalDriver& driver) { driver.Act([&] { Press(*m_window, 2); }); });
    // Button 2 answers -2.
    EXPECT_EQ(m_window->MsgBoxResult(), -2) << "second button";

    // Closing the window any other way answers kHandedOver and still unloads it.
    Run(-1, [&](plat::CModalDriver& driver) { driver.Close(); });
    EXPECT_EQ(m_window->MsgBoxResult(), frmModalMessage::kHandedOver) << "closed otherwise";
    EXPECT_TRUE(m_window->Unloaded()) << "unloaded";
}

TEST_F(ModalMessageWindowTest, TheDelayCountsDownOnTheOkButton)
{
    // EffectiveDelay raises 0 and 1 to 2, keeps 3 as it is, and keeps -1, which means no
    // countdown.
    EXPECT_EQ(frmModalMessage::EffectiveDelay(0), 2);
    EXPECT_EQ(frmModalMessage::EffectiveDelay(1), 2);
    EXPECT_EQ(frmModalMessage::EffectiveDelay(3), 3);
    EXPECT_EQ(frmModalMessage::EffectiveDelay(-1), -1);
    using Captions = std::vector<std::string>;
    // Delays 0 and 1 both count as two seconds, giving three reads: 0/2, 1/2 and 2/2 shown as
    // percentages.
    EXPECT_EQ(Countdown(0), (Captions{"0.0%", "50.0%", "100.0%"})) << "delay 0";
    EXPECT_EQ(m_window->MsgBoxResult(), 0) << "delay 0 ends with 0";
    EXPECT_EQ(Countdown(1), (Captions{"0.0%", "50.0%", "100.0%"})) << "delay 1";
    EXPECT_EQ(Countdown(3), (Captions{"0.0%", "33.3%", "66.7%", "100.0%"})) << "delay 3";
    EXPECT_EQ(m_window->MsgBoxResult(), 0) << "delay 3 ends with 0";

    // With a comma decimal separator in the COM locale, the percentages follow it.
    plat::CComLocale comma;
    comma.decimalSeparator = u',';
    comma.thousandsSeparator = u'.';
    const plat::CScopedComLocale german(comma);
    EXPECT_EQ(Countdown(3), (Captions{"0,0%", "33,3%", "66,7%", "100,0%"})) << "decimal comma";
}

// The object opens its own window when the provider reports private dialogs as enabled; OK maps to
// i_BI_SUCCESS and the second button to i_BI_ABORT.
TEST_F(ModalMessageWindowTest, TheObjectOpensAWindowForAnEnabledPrivateDialog)
{
    const plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    const plat::CComPtr<CRecordingModelProvider> model = plat::CreateComObject<CRecordingModelProvider>();
    const plat::CComPtr<CRecordingDialogProvider> provider = plat::CreateComObject<CRecordingDialogProvider>();
    const plat::CComPtr<clsModalMessage> message = plat::CreateComObject<clsModalMessage>();
    model->SetParentContainer(frame.As<IFdtContainer>().Get());
    provider->SetModelProvider(model.Get());
    provider->Recorder().AnswerAlways("PrivateDialogsEnabled", true);
    provider->Recorder().AnswerAlways("Disconnect", true);
    message->put_FdtDialogProvider(provider.Get());
    message->put_DTMTitle(plat::CBstr(u"PT 100").Get());
    const auto show = [&] {
        i_enumDDBuiltinResponses answer = static_cast<i_enumDDBuiltinResponses>(99);
        EXPECT_EQ(message->ShowUserMessage(i_ddmIInformation, plat::CBstr(u"Zero point").Get(),
                                           plat::CBstr(u"Apply?").Get(), nullptr, plat::CBstr(u"").Get(), -1, &answer),
                  S_OK);
        return answer;
    };
    const auto press = [](INT index) {
        return [index] { Press(*dynamic_cast<frmModalMessage*>(plat::CForm::ActiveForm()), index); };
    };

    {
        plat::CModalDriver driver;
        // The window's caption is the message title, not DTMTitle.
        driver.Act([] { EXPECT_EQ(plat::CForm::ActiveForm()->Caption(), u"Zero point") << "the message title"; });
        driver.Act(press(1));
        EXPECT_EQ(show(), i_BI_SUCCESS) << "OK";
    }
    {
        plat::CModalDriver driver;
        driver.Act(press(2));
        EXPECT_EQ(show(), i_BI_ABORT) << "the second button";
    }
    {
        plat::CModalDriver driver;
        i_enumDDBuiltinResponses inner = static_cast<i_enumDDBuiltinResponses>(99);
        // A step of the outer loop opens a second window, whose own loop runs the later steps. So
        // press(1) answers the inner window, which is then the active form, and press(2) answers
        // the outer one.
        driver.Act([&] {
            // A second message from inside the first window's loop.
            inner = show();
        });
        driver.Act(press(1));
        driver.Act(press(2));
        EXPECT_EQ(show(), i_BI_ABORT) << "the first window";
        EXPECT_EQ(inner, i_BI_SUCCESS) << "the second window, opened inside";
    }
    {
        plat::CModalDriver driver;
        VARIANT_BOOL disconnected = VARIANT_FALSE;
        driver.Act([&] {
            // Exactly one window is listed while it is open.
            EXPECT_EQ(message->OpenWindows(), 1u) << "listed while open";
            EXPECT_EQ(message->Disconnect(&disconnected), S_OK);
        });
        // Disconnect during the window closes it with i_BI_ABORT, passes on the provider's true,
        // and leaves no open window.
        EXPECT_EQ(show(), i_BI_ABORT) << "Disconnect during the window";
        EXPECT_EQ(disconnected, VARIANT_TRUE) << "the provider's answer";
        EXPECT_EQ(message->OpenWindows(), 0u) << "no window left";
    }
}

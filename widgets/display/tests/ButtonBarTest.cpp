// The panel's button bar: names, sizes from the caption, the deferred
// ButtonClick (after the click's own handling, once for two clicks, none
// for a button that went), the countdown of AutoFireDelay on the bar's fire
// timer, and the timer's life with the bar's buttons.
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/tests/DisplayTest.h"

#include <string>
#include <vector>

using plat::CVariant;

namespace {

// Each test starts with a panel that has a button bar. Fixed text metrics make the caption widths
// below exact.
class ButtonBarTest : public CDisplayTest {
protected:
    void SetUp() override
    {
        CDisplayTest::SetUp();
        Create(300, 200, true);
    }

    // Fetches the panel's Buttons object afresh on each call.
    CScriptObject Buttons() const { return Script().Get(u"Buttons").Object(); }
    CScriptObject AddButton(const char16_t* name, const char16_t* caption, CVariant at = CVariant::Missing())
    {
        // A missing position appends the button at the end of the bar.
        const SScriptResult added = Buttons().Call(u"AddButton", {CVariant(name), CVariant(caption), std::move(at)});
        EXPECT_EQ(added.hr, S_OK) << "AddButton";
        return added.Object();
    }
    static plat::CExtender& ControlOf(const CScriptObject& button)
    {
        // The Control property's dispatch pointer is the button's extender.
        return dynamic_cast<plat::CExtender&>(*button.Get(u"Control").value.pdispVal);
    }
    // The button as its container hears a click.
    static void Click(const CScriptObject& button)
    {
        // Delivers the click straight to the extender without a message loop. The resulting
        // ButtonClick therefore waits for Pump.
        plat::CEventInfo click(u"Click", plat::CCommandButton::kClickEvent);
        ControlOf(button).OnEvent(click);
    }
    // The fire timer is a control of the panel found under kFireTimerName.
    bool HasFireTimer() const { return m_panel->Controls().Item(clsKVXButtons::kFireTimerName) != nullptr; }
    void ClearJournal()
    {
        m_events.clear();
        m_ids.clear();
    }

    plat::CFixedTextMetrics m_metrics;
    // Installs the fixed metrics for as long as the fixture lives.
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

TEST_F(ButtonBarTest, AButtonIsSizedFromItsCaptionInTheButtonAreasFont)
{
    struct SCase {
        const char16_t* caption;
        LONG minWidth;
        double width;
    };
    // "|" is 13 high and "a" 6 wide; capitals are 8, "b" 6.
    const SCase cases[] = {
        {u"&OK", 8 + 8 + 6 + 10, 72},
        {u"&HHHHHHHHHHHb", 94 + 6 + 10, 110},
    };
    // MinWidth is the caption's width without the ampersand, plus 6 and 10. For example, "&OK"
    // gives 8 + 8 + 6 + 10 = 32, and eleven H and a b give 94 + 6 + 10 = 110. The width is the
    // larger of StdWidth 72 and MinWidth: 72 for OK and 110 for the long caption.
    for (const SCase& c : cases) {
        // An empty name makes the bar pick the first free name: Button1, then Button2.
        const CScriptObject button = AddButton(u"", c.caption);
        const std::string name = plat::Utf16ToUtf8(c.caption);
        EXPECT_EQ(ControlOf(button).Height(), 23) << name << ": height";
        EXPECT_EQ(button.Get(u"StdWidth").value.lVal, 72) << name << ": StdWidth";
        EXPECT_EQ(button.Get(u"MinWidth").value.lVal, c.minWidth) << name << ": MinWidth";
        EXPECT_EQ(ControlOf(button).Width(), c.width) << name << ": width";
        EXPECT_EQ(dynamic_cast<plat::CCommandButton&>(*ControlOf(button).Control()).Caption(), c.caption)
            << name << ": caption";
        EXPECT_EQ(button.Get(u"AutoFireDelay").value.lVal, -1) << name << ": no countdown";
    }
    EXPECT_EQ(ControlOf(Buttons().Get(u"Item", {CVariant(1)}).Object()).Name(), u"Button1") << "the first free name";
    EXPECT_EQ(ControlOf(Buttons().Get(u"Item", {CVariant(u"BUTTON2")}).Object()).Name(), u"Button2")
        << "found by key, case ignored";
    EXPECT_EQ(m_events, (Journal{u"ButtonLayout 1", u"ButtonLayout 2"})) << "each announced at its position";
    EXPECT_FALSE(ControlOf(Buttons().Get(u"Item", {CVariant(1)}).Object()).Visible()) << "a new button stays hidden";
    // A key that is not held gives 0x80040003, the same as an object that is not held.
    EXPECT_EQ(Buttons().Call(u"GetIndexOf", {CVariant(u"Nothing")}).hr, static_cast<HRESULT>(0x80040003u))
        << "GetIndexOf of a missing key";
}

TEST_F(ButtonBarTest, AUsersClickIsRaisedAfterItsHandlingReturned)
{
    const CScriptObject button = AddButton(u"OK", u"OK");
    // Setting a bottom margin lays out the frame, so the button gets a window the simulator can
    // click.
    ASSERT_EQ(Script().Put(u"BottomMargin", CVariant(6)), S_OK) << "the frame arranged with the bar";
    plat::CExtender& control = ControlOf(button);
    control.SetVisible(true);
    Pump();
    ClearJournal();
    plat::CInputSimulator user;
    // A real mouse click at (20, 10) inside the button's window.
    user.Click(plat::CInputSimulator::OnScreen(control.hWnd(), 20, 10));
    EXPECT_TRUE(m_events.empty()) << "nothing while the click is handled";
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "afterwards";
    EXPECT_EQ(m_ids, std::vector<DISPID>{fieldwidgets::kDisplayButtonClick}) << "its id";
}

TEST_F(ButtonBarTest, TwoClicksBeforeTheLoopRaiseOneClickWithTheLaterPosition)
{
    const CScriptObject button = AddButton(u"", u"OK");
    // The first click is still pending when the Cancel button is inserted at position 1, which
    // moves OK to position 2.
    Click(button);
    AddButton(u"", u"Cancel", CVariant(1));
    Click(button);
    ClearJournal();
    Pump();
    // Both clicks collapse into one event, and its position is read when it is raised, not when it
    // was clicked.
    EXPECT_EQ(m_events, Journal{u"ButtonClick 2"}) << "one click, at the button's later position";

    Click(button);
    // Removing the button while its click is pending drops that click.
    EXPECT_EQ(Buttons().Call(u"Remove", {CVariant(button.Get())}).hr, S_OK) << "removed while pending";
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 2"}) << "no click for a button that went";
}

TEST_F(ButtonBarTest, TheCountdownClicksAtTheTickThatReachesZero)
{
    const CScriptObject button = AddButton(u"", u"OK");
    AddButton(u"", u"Idle");
    ClearJournal();
    // Each tick of kFireInterval counts down by 100: 250 becomes 150, then 50. The third tick
    // would take it to zero or below, so it clicks.
    EXPECT_EQ(button.Put(u"AutoFireDelay", CVariant(250)), S_OK) << "AutoFireDelay";
    const LONG left[] = {150, 50};
    for (const LONG expected : left) {
        m_clock.Advance(clsKVXButtons::kFireInterval);
        Pump();
        EXPECT_EQ(button.Get(u"AutoFireDelay").value.lVal, expected) << "counted down";
        EXPECT_TRUE(m_events.empty()) << "not yet";
    }
    m_clock.Advance(clsKVXButtons::kFireInterval);
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "the third tick clicks";
    EXPECT_EQ(button.Get(u"AutoFireDelay").value.lVal, -1) << "the countdown ended";
    // After firing, the delay is -1, as is the idle button's, so further ticks raise nothing.
    m_clock.Advance(5 * clsKVXButtons::kFireInterval);
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "once; the idle button never clicks";

    ClearJournal();
    // A delay of 0 clicks immediately, but the event is still deferred until Pump.
    EXPECT_EQ(button.Put(u"AutoFireDelay", CVariant(0)), S_OK) << "AutoFireDelay 0";
    EXPECT_TRUE(m_events.empty()) << "clicked, but raised only after the caller returned";
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "at once";

    ClearJournal();
    EXPECT_EQ(button.Put(u"AutoFireDelay", CVariant(300)), S_OK) << "a countdown";
    // Without the click, a delay of 300 would fire on the third of these five ticks. The user's
    // click both raises its own event and ends the countdown.
    Click(button);
    m_clock.Advance(5 * clsKVXButtons::kFireInterval);
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "a user's click stops the countdown";
}

TEST_F(ButtonBarTest, TheFireTimerLivesExactlyWhileTheBarHoldsButtons)
{
    const CScriptObject buttons = Buttons();
    EXPECT_FALSE(HasFireTimer()) << "an empty bar has none";
    AddButton(u"", u"OK");
    AddButton(u"", u"Cancel");
    EXPECT_TRUE(HasFireTimer()) << "made with the first button";
    // Removing the first of two buttons keeps the timer alive.
    EXPECT_EQ(buttons.Call(u"Remove", {CVariant(u"Button1")}).hr, S_OK) << "Remove by key";
    EXPECT_TRUE(HasFireTimer()) << "a button is left";
    EXPECT_EQ(buttons.Call(u"RemoveAll").hr, S_OK) << "RemoveAll";
    // Removing the last button destroys the timer together with the button controls.
    EXPECT_FALSE(HasFireTimer()) << "gone with the last";
    EXPECT_EQ(m_panel->Controls().Item(u"Button2"), nullptr) << "the button's control went";

    const CScriptObject again = AddButton(u"", u"Again");
    ClearJournal();
    // A delay of 100 reaches zero on the first tick of the newly made timer.
    EXPECT_EQ(again.Put(u"AutoFireDelay", CVariant(100)), S_OK) << "AutoFireDelay";
    m_clock.Advance(clsKVXButtons::kFireInterval);
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 1"}) << "a refilled bar counts down";
}

TEST_F(ButtonBarTest, CallbackRaisesDirectlyAndShowsAHandlersError)
{
    const CScriptObject button = AddButton(u"", u"OK");
    ClearJournal();
    // Unlike a click, Callback raises the event synchronously, converting the text "7" to the
    // number 7.
    EXPECT_EQ(button.Call(u"Callback", {CVariant(u"7")}).hr, S_OK) << "Callback";
    EXPECT_EQ(m_events, Journal{u"ButtonClick 7"}) << "raised at once, the code as a number";

    // Every handler now throws. Callback still returns S_OK, and the error is shown in a single
    // message box, with code 5 taken from 0x800A0005.
    m_site.OnAnyEvent([](plat::CEventInfo&) { throw plat::EAutomationError(0x800A0005, u"Page", u"refused"); });
    EXPECT_EQ(button.Call(u"Callback", {CVariant(1)}).hr, S_OK) << "ends normally";
    ASSERT_EQ(m_boxes.Boxes().size(), 1u) << "one box";
    EXPECT_EQ(m_boxes.Boxes()[0].text, u"Error 5 from Page: refused") << "the error's text";
}

} // namespace

// The bottom bar hosted in a top-level site, the Hostpanels classes
// registered in-process: the layout of the small bar, a too narrow bar, the
// checks of button codes, style changes with the recorded buttons and the
// language tooltips, the life signal's frames, clicks, and the status-line
// members called by name.
#include "panels/host/BottomBarControl.h"

#include "panels/HostpanelsRegistration.h"
#include "panels/host/DTMStatus.h"
#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sizes are written in pixels and converted to twips for Create.
constexpr int kTwipsPerPixel = 15;
// The right-aligned positions below follow from this width. For example, Help at 577 = 600 − 1 −
// 22, and Print at 554 = 577 − 1 − 22.
constexpr int kWidth = 600;

// Reduces a child's placement to "left,top WxH", or "hidden" when not visible, so each layout
// check compares one string.
std::string PlaceOf(const plat::CExtender& child)
{
    if (!child.Visible())
        return "hidden";
    return std::to_string(static_cast<int>(child.Left())) + "," + std::to_string(static_cast<int>(child.Top())) + " "
           + std::to_string(static_cast<int>(child.Width())) + "x" + std::to_string(static_cast<int>(child.Height()));
}

// The error number a call fails with; 0 when it does not.
template <typename Call>
std::int32_t ErrorOf(Call call)
{
    // Only automation errors become numbers; any other exception escapes and fails the test.
    try {
        call();
    } catch (const plat::EAutomationError& error) {
        return error.Number();
    }
    return 0;
}

// Each test gets a fresh bar in a top-level site, with a virtual clock made current and the
// Hostpanels classes registered.
class BottomBarControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_site.Create(BottomBarControl::kProgId, kWidth * kTwipsPerPixel, 25 * kTwipsPerPixel), S_OK)
            << "the bottom bar";
        // The site's control must be the bar object itself, or the test stops here.
        m_bar = dynamic_cast<BottomBarControl*>(m_site.Control());
        ASSERT_NE(m_bar, nullptr) << "a BottomBarControl";
        m_site.Show();
        // Runs the loop so showing and the first layout finish before any position is read.
        RunLoop();
    }
    void TearDown() override
    {
        // Destroyed and the loop run in TearDown, before the members' destructors, so pending
        // messages are handled while the registration and clock still exist.
        m_site.Destroy();
        RunLoop();
    }

    plat::CExtender& Child(std::u16string_view name) { return *m_bar->Controls().Item(name); }
    // ButtonName gives the child name of a code's button on the small or the big bar.
    plat::CExtender& SmallButton(std::int32_t code) { return Child(BottomBarControl::ButtonName(code, false)); }
    plat::CExtender& BigButton(std::int32_t code) { return Child(BottomBarControl::ButtonName(code, true)); }
    std::string Place(std::u16string_view name) { return PlaceOf(Child(name)); }
    void ShowButtons(std::initializer_list<std::int32_t> codes)
    {
        for (const std::int32_t code : codes)
            m_bar->SetButtonVisible(code, true);
    }
    void ResizeTo(int width)
    {
        // Both the site window and the bar are resized. The loop then runs the bar's layout before
        // positions are read.
        SetWindowPos(m_site.Window(), nullptr, 0, 0, width, 25, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(m_bar->hWnd(), nullptr, 0, 0, width, 25, SWP_NOMOVE | SWP_NOZORDER);
        RunLoop();
    }

    // Declared before the site, so the clock exists when the site is created and outlives it on
    // destruction.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CHostpanelsRegistration m_registration;
    plat::CTopLevelSite m_site;
    BottomBarControl* m_bar = nullptr;
};

TEST_F(BottomBarControlTest, TheSmallBarPutsItsButtonsLeftAndRightAndTheStatusLineBetween)
{
    EXPECT_EQ(m_bar->BottomBarStyle(), BottomBarControl::kStyleSmall) << "small at creation";
    ShowButtons({3, 5, 4, 6, 7});
    // Codes 3, 5 and 4 fill the left from one pixel on. Codes 6 and 7 sit at the right end, with
    // the indicator before them.
    EXPECT_EQ(PlaceOf(SmallButton(3)), "1,0 46x22") << "Set default one pixel after the start";
    EXPECT_EQ(PlaceOf(SmallButton(5)), "47,0 46x22") << "Refresh right at the cursor";
    EXPECT_EQ(PlaceOf(SmallButton(4)), "95,0 46x22") << "Reconnect";
    EXPECT_EQ(PlaceOf(SmallButton(6)), "577,0 22x22") << "Help at the right end";
    EXPECT_EQ(PlaceOf(SmallButton(7)), "554,0 22x22") << "Print before it";
    EXPECT_EQ(Place(BottomBarControl::kSmallIndicator), "537,3 16x16") << "the indicator before Print";
    // From 141 to 537, the gap between the left buttons and the indicator: 396 pixels.
    EXPECT_EQ(Place(BottomBarControl::kStatusLine), "141,0 396x22") << "the status line between";
    EXPECT_EQ(Place(BottomBarControl::kSmallBar), "0,0 600x25") << "the small bar over the whole bar";
    EXPECT_EQ(PlaceOf(SmallButton(1)), "hidden") << "buttons stay hidden until set";
    EXPECT_FALSE(SmallButton(3).Enabled()) << "and disabled";

    ResizeTo(270);
    // At 270 the right group moves in by 330, so the line shrinks by the same amount, 396 − 330 =
    // 66.
    EXPECT_EQ(Place(BottomBarControl::kStatusLine), "141,0 66x22") << "a narrower bar narrows the line";
    ResizeTo(200);
    // At 200 the indicator would start before 141, leaving the line no width, so it is hidden.
    EXPECT_EQ(Place(BottomBarControl::kStatusLine), "hidden") << "too narrow: no status line";
}

TEST_F(BottomBarControlTest, ACodeOutsideOneToSevenFailsBeforeAnythingChanges)
{
    // The visibility and tooltip setters raise 9 for a code outside 1 to 7. The enabled setter,
    // the getters and SetFocusButton raise 91.
    EXPECT_EQ(ErrorOf([&] { m_bar->SetButtonVisible(0, true); }), 9) << "ButtonVisible let";
    EXPECT_EQ(ErrorOf([&] { m_bar->SetButtonTooltipText(8, u"x"); }), 9) << "ButtonTooltipText let";
    EXPECT_EQ(ErrorOf([&] { m_bar->SetButtonEnabled(8, true); }), 91) << "ButtonEnabled let: no button";
    EXPECT_EQ(ErrorOf([&] { m_bar->ButtonVisible(0); }), 91) << "ButtonVisible get";
    EXPECT_EQ(ErrorOf([&] { m_bar->ButtonTooltipText(-1); }), 91) << "ButtonTooltipText get";
    EXPECT_EQ(ErrorOf([&] { m_bar->SetFocusButton(9); }), 91) << "SetFocusButton";
    // A code in range whose button is hidden raises 5 instead.
    EXPECT_EQ(ErrorOf([&] { m_bar->SetFocusButton(2); }), 5) << "a hidden button takes no focus";
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    // After the style change, no big button is visible: the failed calls recorded nothing.
    for (std::int32_t code = 1; code <= BottomBarControl::kButtonCount; ++code)
        EXPECT_FALSE(BigButton(code).Visible()) << "nothing was recorded for code " << code;
}

TEST_F(BottomBarControlTest, AStyleChangeGivesTheNewButtonsTheRecordedStateThenTheLanguageTooltips)
{
    m_bar->SetButtonVisible(2, true);
    m_bar->SetButtonEnabled(2, true);
    m_bar->SetButtonVisible(7, true);
    m_bar->SetButtonTooltipText(7, u"Print the page");
    // Code 4's tooltip is set here but is expected to be replaced by the language text on the
    // style change.
    m_bar->SetButtonTooltipText(4, u"overwritten");

    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    EXPECT_EQ(Place(BottomBarControl::kSmallBar), "hidden") << "the small bar goes";
    EXPECT_FALSE(Child(BottomBarControl::kSmallBar).Enabled()) << "disabled too";
    EXPECT_EQ(Place(BottomBarControl::kBigBar), "0,0 600x25") << "the big bar over the bar";
    // Upload was recorded visible and enabled on the small bar and is replayed onto its big
    // button.
    EXPECT_EQ(PlaceOf(BigButton(2)), "1,0 44x44") << "the recorded Upload";
    EXPECT_TRUE(BigButton(2).Enabled()) << "enabled as recorded";
    EXPECT_EQ(PlaceOf(BigButton(7)), "555,0 44x44") << "Print at the right end";
    EXPECT_EQ(Place(BottomBarControl::kBigIndicator), "430,1 124x42") << "the indicator before it, centred";
    EXPECT_EQ(Place(BottomBarControl::kStatusLine), "45,0 385x44") << "the two-row status line between";
    EXPECT_EQ(BigButton(7).ToolTipText(), u"Print the page") << "code 7 keeps its tooltip";
    EXPECT_EQ(BigButton(4).ToolTipText(), u"Reconnect") << "code 4 the language text";
    // A code without a set tooltip gets its language text.
    EXPECT_EQ(BigButton(1).ToolTipText(), u"save the complete data set to the device") << "code 1: text 1606";
    EXPECT_EQ(BigButton(6).ToolTipText(), u"Open the DTM Manual") << "code 6: text 1614";
    EXPECT_EQ(SmallButton(7).ToolTipText(), u"Print the page") << "the small button keeps what was set";

    BigButton(4).SetToolTipText(u"changed by hand");
    plat::ThrowIfFailed(BigButton(2).Move(300, 0, 44, 44));
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    // Re-applying the current style must change nothing: the hand-set tooltip and the moved button
    // both survive.
    EXPECT_EQ(BigButton(4).ToolTipText(), u"changed by hand") << "the same style re-applies nothing";
    EXPECT_EQ(PlaceOf(BigButton(2)), "300,0 44x44") << "and lays nothing out";

    m_bar->SetBottomBarStyle(BottomBarControl::kStyleNone);
    const std::string line = Place(BottomBarControl::kStatusLine);
    EXPECT_EQ(Place(BottomBarControl::kBigBar), "hidden") << "style 0: no big bar";
    EXPECT_FALSE(Child(BottomBarControl::kBigBar).Enabled()) << "disabled";
    EXPECT_EQ(Place(BottomBarControl::kSmallBar), "hidden") << "and no small bar";
    // Style 0 turns the status line back to a single row.
    EXPECT_EQ(m_bar->StatusLine().DoubleHeight(), false) << "one row";
    m_bar->SetButtonVisible(1, true);
    ResizeTo(500);
    // With style 0 neither a new button nor a resize moves the line.
    EXPECT_EQ(Place(BottomBarControl::kStatusLine), line) << "style 0 lays nothing out";
}

TEST_F(BottomBarControlTest, TheLifeSignalTurnsEachStylesIndicatorAndKeepsItsFrame)
{
    m_bar->LifeSignal(3, false);
    // Colour 3 advances the small frame but leaves the strip at 0,0.
    EXPECT_EQ(m_bar->SmallFrame(), 1) << "colour 3 advances";
    EXPECT_EQ(Place(BottomBarControl::kSmallIndicatorStrip), "0,0 32x128") << "but moves nothing";
    m_bar->LifeSignal(1, true);
    // The second argument true does not advance, so frame 1 stays. The strip's top is −16 times
    // the frame, and its left is 0 for green and −16 for yellow.
    EXPECT_EQ(Place(BottomBarControl::kSmallIndicatorStrip), "0,-16 32x128") << "colour 1 shows frame 1, green";
    m_bar->LifeSignal(2, false);
    EXPECT_EQ(Place(BottomBarControl::kSmallIndicatorStrip), "-16,-32 32x128") << "colour 2: frame 2, yellow";
    for (int step = 0; step < 6; ++step)
        m_bar->LifeSignal(1, false);
    // Frames 1 and 2 plus six more make 8, which wraps to 0.
    EXPECT_EQ(m_bar->SmallFrame(), 0) << "eight frames wrap";

    // The small frame is now 1 before the switch to the big style.
    m_bar->LifeSignal(1, false);
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    for (int step = 0; step < 3; ++step)
        m_bar->LifeSignal(7, false);
    EXPECT_EQ(Place(BottomBarControl::kRadar), "74,-114 46x760") << "the radar at frame 3";
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleSmall);
    EXPECT_EQ(m_bar->SmallFrame(), 1) << "the small frame was kept";
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    EXPECT_EQ(m_bar->BigFrame(), 3) << "the big frame was kept";
    for (int step = 0; step < 17; ++step)
        m_bar->LifeSignal(1, false);
    // Big frame 3 plus 17 makes 20, which wraps to 0.
    EXPECT_EQ(m_bar->BigFrame(), 0) << "twenty frames wrap";

    m_bar->SetBottomBarStyle(BottomBarControl::kStyleNone);
    // With style 0 the life signal advances neither frame.
    m_bar->LifeSignal(1, false);
    EXPECT_EQ(m_bar->SmallFrame(), 1) << "style 0: nothing";
    EXPECT_EQ(m_bar->BigFrame(), 0) << "style 0: nothing";
}

TEST_F(BottomBarControlTest, AClickReportsItsCodeAndTheStatusMembersReachTheLine)
{
    std::vector<std::int32_t> clicked;
    // Collects the code of each OnBarButtonClick event raised through the site.
    m_site.OnAnyEvent([&](plat::CEventInfo& event) {
        if (event.Name() == u"OnBarButtonClick")
            clicked.push_back(event.Parameter(0).lVal);
    });
    m_bar->SetButtonVisible(5, true);
    m_bar->SetButtonEnabled(5, true);
    // Setting a command button's value to true acts as a click.
    dynamic_cast<plat::CCommandButton*>(SmallButton(5).Control())->SetValue(true);
    m_bar->SetBottomBarStyle(BottomBarControl::kStyleBig);
    dynamic_cast<plat::CCommandButton*>(BigButton(5).Control())->SetValue(true);
    EXPECT_EQ(clicked, (std::vector<std::int32_t>{5, 5})) << "Refresh on either bar";

    const plat::CComPtr<IDispatch> bar = m_site.Object();
    // Property lets go through IDispatch by member name.
    const auto let = [&](std::u16string_view member, plat::CVariant value) {
        plat::CallByName(*bar, member, {std::move(value)}, DISPATCH_PROPERTYPUT);
    };
    let(u"DTMStatusText", plat::CVariant(u"Online"));
    let(u"DTMStatusAltText", plat::CVariant(u"Reading"));
    let(u"DTMStatusIcon", plat::CVariant(INT{2}));
    let(u"DTMStatusValue", plat::CVariant(40.0));
    let(u"DTMStatusToolTipText", plat::CVariant(u"Device state"));
    let(u"EnableProgressBar", plat::CVariant(false));
    ctrlDTMStatus& line = m_bar->StatusLine();
    EXPECT_EQ(line.Text(), u"Online") << "Text";
    EXPECT_EQ(line.AltText(), u"Reading") << "AltText";
    EXPECT_EQ(line.StatusIcon(), 2) << "StatusIcon";
    EXPECT_EQ(plat::CallByName(*bar, u"DTMStatusValue", {}, DISPATCH_PROPERTYGET).dblVal, 40.0) << "Value";
    EXPECT_EQ(Child(BottomBarControl::kStatusLine).ToolTipText(), u"Device state") << "the line's own tooltip";
    EXPECT_EQ(line.IconToolTipText(), u"") << "not its icon's";
    // Setting the value does not move the progress fill until the line next draws.
    EXPECT_EQ(PlaceOf(*line.Controls().Item(ctrlDTMStatus::kProgress)), "0,0 171x20")
        << "the fill stays until the next drawing";

    plat::CallByName(*bar, u"LifeSignal", {plat::CVariant(INT{1})});
    // LifeSignal called by name without DontInc does not advance the big frame.
    EXPECT_EQ(m_bar->BigFrame(), 0) << "an omitted DontInc does not advance";
    plat::CallByName(*bar, u"LifeSignal", {plat::CVariant(INT{1}), plat::CVariant(false)});
    EXPECT_EQ(m_bar->BigFrame(), 1) << "DontInc False advances";
    // The Enabled let reaches the whole bar, not just the status line.
    let(u"Enabled", plat::CVariant(false));
    EXPECT_FALSE(m_bar->Enabled()) << "the whole bar disabled";
}

} // namespace

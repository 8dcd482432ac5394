// The device status line hosted in a top-level site: its own height and
// the places of its boxes in one row and in two, the progress fill on a
// 200 px bar, the auto-progress marker sweeping right and back left, the
// captions and the icon strip, and its members called by name.
#include "panels/host/DTMStatus.h"

#include "panels/HostpanelsRegistration.h"
#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTwipsPerPixel = 15;
// One row: the bar starts at 38, so it is 200 px wide.
constexpr int kWidth = 238;

// Builds one string that compares visibility and placement together. It gives "hidden" for an
// invisible child, otherwise "left,top WxH" with each value cut to int. A single EXPECT_EQ
// therefore also fails when a box appears or vanishes unexpectedly.
std::string PlaceOf(const plat::CExtender& child)
{
    if (!child.Visible())
        return "hidden";
    return std::to_string(static_cast<int>(child.Left())) + "," + std::to_string(static_cast<int>(child.Top())) + " "
           + std::to_string(static_cast<int>(child.Width())) + "x" + std::to_string(static_cast<int>(child.Height()));
}

// Builds a VT_ERROR variant carrying DISP_E_PARAMNOTFOUND, the Automation form of an omitted
// optional argument. AutoProgress(Missing()) is therefore the call with no argument, which starts
// the sweep at 0 and takes one step.
plat::CVariant Missing()
{
    plat::CVariant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

// Members are built in declaration order, so the virtual clock and the registration exist before
// SetUp creates the site. In reverse order, the registration outlives the site that TearDown
// destroys.
class DTMStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sizes go to Create in twips, 15 per pixel: 238 × 15 = 3570 wide and 40 × 15 = 600 high.
        // The line's own height is still expected to come out at 22 px, not the 40 px offered
        // here.
        ASSERT_EQ(m_site.Create(ctrlDTMStatus::kProgId, kWidth * kTwipsPerPixel, 40 * kTwipsPerPixel), S_OK)
            << "the status line";
        m_status = dynamic_cast<ctrlDTMStatus*>(m_site.Control());
        ASSERT_NE(m_status, nullptr) << "a ctrlDTMStatus";
        m_site.Show();
        // Runs the loop so the show and any layout it triggers are processed before a test reads
        // places.
        RunLoop();
    }
    void TearDown() override
    {
        m_site.Destroy();
        RunLoop();
    }

    // Looks a child up by its name in the line's Controls collection and formats its place. The
    // name constants come from ctrlDTMStatus.
    std::string Place(const char16_t* name) { return PlaceOf(*m_status->Controls().Item(name)); }
    // The line's height is read from its client rectangle, so it reflects the control's own layout
    // rather than the site's window size.
    int Height() const
    {
        const RECT area = m_status->ClientArea();
        return area.bottom - area.top;
    }
    // The site's window at `width` pixels, as a container resizes the line.
    void ResizeTo(int width)
    {
        // Both the site's window and the control's window get the new width. The 40 px height
        // passed here is the one the line is expected to ignore.
        SetWindowPos(m_site.Window(), nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(m_status->hWnd(), nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER);
        RunLoop();
    }

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CHostpanelsRegistration m_registration;
    plat::CTopLevelSite m_site;
    ctrlDTMStatus* m_status = nullptr;
};

// With kWidth 238, the bar starts at 38 and is 238 − 38 = 200 px wide. In two rows it moves to top
// 23 (1 + 22) and spans 238 − 2 = 236 px. At 38 px wide no bar width is left, so it is hidden; at
// 39 px it is 1 px.
TEST_F(DTMStatusTest, TheLineKeepsItsHeightAndPlacesItsBarBesideOrBelowTheIcon)
{
    EXPECT_EQ(Height(), ctrlDTMStatus::kOneRowHeight) << "one row: 22 px whatever the site gave";
    EXPECT_EQ(Place(ctrlDTMStatus::kIconBox), "1,1 35x20") << "the icon box";
    EXPECT_EQ(Place(ctrlDTMStatus::kBar), "38,1 200x20") << "one row: the bar beside the icon";
    EXPECT_EQ(Place(ctrlDTMStatus::kBarText), "1,1 200x18") << "the text over the bar's width";
    EXPECT_EQ(Place(ctrlDTMStatus::kProgress), "hidden") << "Value -1: no fill";
    EXPECT_EQ(Place(ctrlDTMStatus::kMarker), "hidden") << "no auto progress";

    m_status->SetDoubleHeight(true);
    RunLoop();
    EXPECT_EQ(Height(), ctrlDTMStatus::kTwoRowsHeight) << "two rows: 44 px";
    EXPECT_EQ(Place(ctrlDTMStatus::kBar), "1,23 236x20") << "two rows: the bar below the icon";

    m_status->SetDoubleHeight(false);
    ResizeTo(38);
    EXPECT_EQ(Height(), ctrlDTMStatus::kOneRowHeight) << "a resize keeps the height";
    EXPECT_EQ(Place(ctrlDTMStatus::kBar), "hidden") << "one row at 38 px: only the icon";
    EXPECT_EQ(Place(ctrlDTMStatus::kIconBox), "1,1 35x20") << "the icon stays";
    ResizeTo(39);
    EXPECT_EQ(Place(ctrlDTMStatus::kBar), "38,1 1x20") << "one pixel more: the bar again";
}

// The fill is value % of the 200 px bar, rounded, and capped at 100 %. For example, 33.3 gives
// 66.6, which becomes 67, and 150 is held at 200. At 0.2 the fill is 0 px but still shown; only 0
// and negatives hide it.
TEST_F(DTMStatusTest, TheFillTakesItsShareOfTheBarAndADisabledBarHidesItAtTheNextDrawing)
{
    const struct {
        double value;
        std::string fill;
    } cases[] = {
        {50, "0,0 100x20"}, {33.3, "0,0 67x20"}, {100, "0,0 200x20"}, {150, "0,0 200x20"},
        {0.2, "0,0 0x20"},  {0, "hidden"},       {-5, "hidden"},
    };
    for (const auto& c : cases) {
        m_status->SetValue(c.value);
        EXPECT_EQ(Place(ctrlDTMStatus::kProgress), c.fill) << "Value " << c.value;
    }
    EXPECT_EQ(Place(ctrlDTMStatus::kProgressText), "1,1 200x18") << "the fill's text over the whole bar";

    m_status->SetValue(50);
    // Disabling alone does not move the fill. It is hidden only when the next SetValue redraws the
    // bar.
    m_status->SetEnableProgressBar(false);
    EXPECT_EQ(Place(ctrlDTMStatus::kProgress), "0,0 100x20") << "disabled: the fill stays until it is drawn";
    m_status->SetValue(60);
    EXPECT_EQ(Place(ctrlDTMStatus::kProgress), "hidden") << "and goes at the next value";
}

// The sweep runs over positions 0 to 200 and wraps: 1 + 99 = 100, + 50 = 150, + 49.5 = 199.5, + 1
// = 0.5. The marker text is placed at 1 minus the marker's offset, so it stays over the bar's
// text. Position 100 gives marker 174,0 and text −173,1; position 150 gives marker 92,−16 and text
// −91,17.
TEST_F(DTMStatusTest, TheMarkerSweepsRightThenBackLeftUntilAValueOrATextEndsIt)
{
    m_status->AutoProgress(Missing());
    EXPECT_EQ(m_status->AutoProgressPosition(), 1) << "started at 0, one step";
    m_status->StepAutoProgress(99);
    EXPECT_EQ(Place(ctrlDTMStatus::kMarker), "174,0 32x32") << "position 100: its right part at the bar's end";
    EXPECT_EQ(Place(ctrlDTMStatus::kMarkerText), "-173,1 200x18") << "its text where the bar's text stands";
    m_status->StepAutoProgress(50);
    EXPECT_EQ(Place(ctrlDTMStatus::kMarker), "92,-16 32x32") << "position 150: the middle, moving left";
    EXPECT_EQ(Place(ctrlDTMStatus::kMarkerText), "-91,17 200x18") << "its text follows";
    m_status->StepAutoProgress(49.5);
    m_status->StepAutoProgress(1);
    EXPECT_DOUBLE_EQ(m_status->AutoProgressPosition(), 0.5) << "199.5 + 1 wraps to 0.5";

    // Only a negative value leaves the sweep running. The −3 here keeps position 0.5; the 0 set
    // later ends the sweep. After that 0, AutoProgress no longer starts one.
    m_status->SetValue(-3);
    EXPECT_DOUBLE_EQ(m_status->AutoProgressPosition(), 0.5) << "a negative value keeps it";
    m_status->SetText(u"Reading");
    EXPECT_EQ(m_status->AutoProgressPosition(), -1) << "a text ends it";
    EXPECT_EQ(Place(ctrlDTMStatus::kMarker), "hidden") << "and hides the marker";
    m_status->AutoProgress(Missing());
    m_status->SetValue(0);
    EXPECT_EQ(m_status->AutoProgressPosition(), -1) << "a value of 0 ends it";
    m_status->AutoProgress(Missing());
    EXPECT_EQ(m_status->AutoProgressPosition(), -1) << "no auto progress while the value is not negative";
}

// Each case first sets value −1 and an empty text, which ends any earlier sweep and allows a new
// one. The empty-like arguments (Empty, 0, "", False and Null) move the start from 0 to 5. The
// others (3, "go" and True) start it at 0 without stepping.
TEST_F(DTMStatusTest, AnArgumentStepsByFiveOnlyWhenItEqualsTheValueNeverSet)
{
    const struct {
        const char* what;
        plat::CVariant argument;
        double position;
    } cases[] = {
        {"Empty", plat::CVariant(), 5},
        {"0", plat::CVariant(INT{0}), 5},
        {"\"\"", plat::CVariant(u""), 5},
        {"False", plat::CVariant(false), 5},
        {"Null: no comparison", plat::CVariant::Null(), 5},
        {"3", plat::CVariant(INT{3}), 0},
        {"\"go\"", plat::CVariant(u"go"), 0},
        {"True", plat::CVariant(true), 0},
    };
    for (const auto& c : cases) {
        m_status->SetValue(-1);
        m_status->SetText(u"");
        m_status->AutoProgress(c.argument);
        EXPECT_EQ(m_status->AutoProgressPosition(), c.position) << c.what;
    }
}

// A text set while the alternative text is active is still stored. That is why clearing the
// alternative text shows "Offline", the latest text, rather than "Online".
TEST_F(DTMStatusTest, TheAltTextWinsOverTheTextAndTheIconShowsItsSliceOfTheStrip)
{
    m_status->SetText(u"Online");
    m_status->SetAltText(u"Busy");
    m_status->SetText(u"Offline");
    for (const char16_t* label : {ctrlDTMStatus::kBarText, ctrlDTMStatus::kProgressText, ctrlDTMStatus::kMarkerText}) {
        auto* control = dynamic_cast<plat::CLabel*>(m_status->Controls().Item(label)->Control());
        EXPECT_EQ(control->Caption(), u"Busy") << "each copy shows the alternative text";
    }
    m_status->SetAltText(u"");
    auto* text = dynamic_cast<plat::CLabel*>(m_status->Controls().Item(ctrlDTMStatus::kBarText)->Control());
    EXPECT_EQ(text->Caption(), u"Offline") << "without it the text";

    m_status->SetStatusIcon(3);
    // The strip is shifted up 16 px per icon index, so icon 3 puts its top at −16 × 3 = −48.
    EXPECT_EQ(Place(ctrlDTMStatus::kStatusIcon), "0,-48 32x64") << "icon 3: the strip 48 px up";
    // 0x10000000 is 2^28, and −16 × 2^28 = −2^32 does not fit in 32 bits. The setter throws before
    // storing anything, so StatusIcon keeps 3.
    EXPECT_THROW(m_status->SetStatusIcon(0x10000000), plat::EAutomationError) << "-16 x 2^28 overflows";
    EXPECT_EQ(m_status->StatusIcon(), 3) << "and changes nothing";
}

// The same members are reached through IDispatch on the site's object. `let` performs a property
// put. Value 25 gives 25 % of 200 = 50 px of fill. AutoProgress without an argument starts
// nothing, because the value is not negative.
TEST_F(DTMStatusTest, ItsMembersAnswerByName)
{
    const plat::CComPtr<IDispatch> line = m_site.Object();
    const auto let = [&](std::u16string_view member, plat::CVariant value) {
        plat::CallByName(*line, member, {std::move(value)}, DISPATCH_PROPERTYPUT);
    };
    let(u"Text", plat::CVariant(u"Ready"));
    let(u"Value", plat::CVariant(25.0));
    let(u"IconToolTipText", plat::CVariant(u"Device"));
    EXPECT_EQ(plat::CallByName(*line, u"Value", {}, DISPATCH_PROPERTYGET).dblVal, 25.0) << "Value read back";
    EXPECT_EQ(Place(ctrlDTMStatus::kProgress), "0,0 50x20") << "the fill of 25 %";
    EXPECT_EQ(m_status->IconToolTipText(), u"Device") << "the icon's tooltip";
    plat::CallByName(*line, u"AutoProgress");
    EXPECT_EQ(m_status->AutoProgressPosition(), -1) << "AutoProgress without its argument: nothing at 25 %";
    try {
        let(u"StatusIcon", plat::CVariant(INT{0x10000000}));
        ADD_FAILURE() << "an overflowing icon fails";
    } catch (const plat::EAutomationError& error) {
        // 6 is the Automation error number for overflow, raised here through the dispatch path
        // instead of directly from SetStatusIcon.
        EXPECT_EQ(error.Number(), 6) << "overflow";
    }
}

} // namespace

// The panel's raisers as the items, the buttons and the deferred call use
// them: each raises its event with its id and arguments; the edit
// book-keeping keeps one row in edit and holds an end back while a tooltip
// is shown; the tooltip's own events arrive by name; an item that gets the
// focus is scrolled into view.
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXToolTip.h"
#include "widgets/edit/PostCode.h"

#include <functional>
#include <string>
#include <vector>

using plat::CVariant;

namespace {

// Fixture on CDisplayTest that creates a shown panel, shows a tooltip through script and lets a
// test raise the tooltip's own events.
class DisplayRaisersTest : public CDisplayTest {
protected:
    // Every test here needs the panel created at 300 by 200 and shown.
    CKVXDisplay& CreateShown() { return Create(300, 200, true); }
    // A tooltip for item 1, shown as DisplayToolTip shows it.
    plat::CExtender* ShowToolTip()
    {
        // DisplayToolTip is called with item 1 and 2.0f; the tooltip is then taken from the panel,
        // so a null result means the panel kept none.
        const SScriptResult tip = Script().Call(u"DisplayToolTip", {CVariant(1), CVariant(2.0f)});
        EXPECT_EQ(tip.hr, S_OK) << "DisplayToolTip";
        EXPECT_NE(tip.value.pdispVal, nullptr) << "a tooltip";
        return m_panel->ToolTip();
    }
    // As the tooltip raises its own event.
    void ToolTipRaises(const char16_t* name, DISPID id)
    {
        // An event with this name and id goes to the tooltip extender's OnEvent, where the panel
        // hears it as it would from the tooltip.
        plat::CEventInfo event(name, id);
        m_panel->ToolTip()->OnEvent(event);
    }
};

TEST_F(DisplayRaisersTest, EachRaiserRaisesItsEventWithItsArguments)
{
    struct SCase {
        std::function<void(CKVXDisplay&)> raise;
        std::u16string expected;
        DISPID id;
    };
    // Each case calls one raiser and names the single journal line and DISPID it must give; the
    // ids run 1 to 19 in this order and Click is 23. ParameterEndEdit's true is journaled as -1,
    // and Click is journaled without its argument.
    const SCase cases[] = {
        {[](CKVXDisplay& p) { p.RaiseItemGotFocus(3); }, u"ItemGotFocus 3", 1},
        {[](CKVXDisplay& p) { p.RaiseItemLostFocus(3); }, u"ItemLostFocus 3", 2},
        {[](CKVXDisplay& p) { p.RaiseItemMenuClick(3, 7); }, u"ItemMenuClick 3 7", 3},
        {[](CKVXDisplay& p) { p.RaiseItemKeyDown(3, 65, 1); }, u"ItemKeyDown 3 65 1", 4},
        {[](CKVXDisplay& p) { p.RaiseItemKeyPress(3, 97); }, u"ItemKeyPress 3 97", 5},
        {[](CKVXDisplay& p) { p.RaiseItemKeyUp(3, 65, 2); }, u"ItemKeyUp 3 65 2", 6},
        {[](CKVXDisplay& p) { p.RaiseActionLayout(4); }, u"ActionLayout 4", 7},
        {[](CKVXDisplay& p) { p.RaiseActionClick(4); }, u"ActionClick 4", 8},
        {[](CKVXDisplay& p) { p.RaiseParameterLayout(5); }, u"ParameterLayout 5", 9},
        {[](CKVXDisplay& p) { p.RaiseParameterChange(5); }, u"ParameterChange 5", 10},
        {[](CKVXDisplay& p) { p.RaiseParameterItemCheck(5, 2); }, u"ParameterItemCheck 5 2", 11},
        {[](CKVXDisplay& p) { p.RaiseParameterIcon1Click(5); }, u"ParameterIcon1Click 5", 12},
        {[](CKVXDisplay& p) { p.RaiseParameterIcon2Click(5); }, u"ParameterIcon2Click 5", 13},
        {[](CKVXDisplay& p) { p.RaiseParameterClick(5); }, u"ParameterClick 5", 14},
        {[](CKVXDisplay& p) { p.RaiseParameterStartEdit(6); }, u"ParameterStartEdit 6", 15},
        {[](CKVXDisplay& p) { p.RaiseParameterEndEdit(6, true); }, u"ParameterEndEdit 6 -1", 16},
        {[](CKVXDisplay& p) { p.RaiseParameterStatusChange(5); }, u"ParameterStatusChange 5", 17},
        {[](CKVXDisplay& p) { p.RaiseButtonLayout(2); }, u"ButtonLayout 2", 18},
        {[](CKVXDisplay& p) { EXPECT_EQ(p.RaiseButtonClick(2), S_OK); }, u"ButtonClick 2", 19},
        {[](CKVXDisplay& p) { p.RaiseClick(5); }, u"Click", 23},
    };
    CKVXDisplay& panel = CreateShown();
    for (const SCase& c : cases) {
        // Clearing before each case lets each comparison expect exactly one event.
        m_events.clear();
        m_ids.clear();
        c.raise(panel);
        EXPECT_EQ(m_events, Journal{c.expected}) << "the event";
        EXPECT_EQ(m_ids, std::vector<DISPID>{c.id}) << plat::Utf16ToUtf8(c.expected) << ": its id";
    }
}

TEST_F(DisplayRaisersTest, AHandlersErrorReachesTheRaisersCaller)
{
    CKVXDisplay& panel = CreateShown();
    // Every handler throws, to see how each kind of raiser passes a handler's error on.
    m_site.OnAnyEvent([](plat::CEventInfo&) { throw plat::EAutomationError(E_FAIL, u"Page", u"refused"); });
    // An item raiser lets the EAutomationError reach its caller, while RaiseButtonClick returns it
    // as its HRESULT, E_FAIL here.
    EXPECT_THROW(panel.RaiseParameterChange(1), plat::EAutomationError) << "an item hears it";
    EXPECT_EQ(panel.RaiseButtonClick(1), E_FAIL) << "the deferred call hears it as its result";
}

TEST_F(DisplayRaisersTest, TheDeferredClickArrivesAsButtonClick)
{
    CreateShown();
    frmPostCode poster;
    // The code 3 is posted to the panel's object; ButtonClick is raised only once messages are
    // pumped, so the journal stays empty until Pump.
    poster.PostThisCode(m_site.Object().Get(), CVariant(3));
    EXPECT_TRUE(m_events.empty()) << "not while the click is handled";
    Pump();
    EXPECT_EQ(m_events, Journal{u"ButtonClick 3"}) << "delivered afterwards";
}

TEST_F(DisplayRaisersTest, OneRowIsInEditAndAStartElsewhereEndsTheOther)
{
    CKVXDisplay& panel = CreateShown();
    // The repeated start is for the row already in edit and raises nothing.
    panel.RaiseParameterStartEdit(1);
    panel.RaiseParameterStartEdit(1);
    EXPECT_EQ(m_events, Journal{u"ParameterStartEdit 1"}) << "a second start on the row in edit raises nothing";
    m_events.clear();
    // A start on another row first ends row 1 with its change flag false, journaled as 0, then
    // starts row 2.
    panel.RaiseParameterStartEdit(2);
    EXPECT_EQ(m_events, (Journal{u"ParameterEndEdit 1 0", u"ParameterStartEdit 2"})) << "row 1 ends first";
    m_events.clear();
    // An end for a row that is not in edit is ignored and row 2 stays in edit.
    panel.RaiseParameterEndEdit(1, true);
    EXPECT_TRUE(m_events.empty()) << "an end for another row raises nothing";
    EXPECT_TRUE(panel.IsEditing()) << "row 2 still in edit";
    panel.RaiseParameterEndEdit(2, true);
    EXPECT_EQ(m_events, Journal{u"ParameterEndEdit 2 -1"}) << "the row's own end";
    EXPECT_FALSE(panel.IsEditing()) << "idle";
    // EditedItem keeps the last row after its edit ends instead of going back to 0.
    EXPECT_EQ(panel.EditedItem(), 2) << "the last row in edit";
}

TEST_F(DisplayRaisersTest, AnEndIsHeldWhileATooltipIsShownAndDeliveredWhenTheApplicationLosesTheFocus)
{
    CKVXDisplay& panel = CreateShown();
    panel.RaiseParameterStartEdit(1);
    // Showing the tooltip while row 1 is in edit turns the hold on.
    ASSERT_NE(ShowToolTip(), nullptr);
    EXPECT_TRUE(panel.IsEditHeld()) << "held while the tooltip is shown";
    m_events.clear();
    // While held, row 1's end is kept with its change flag, and the start for row 2 is dropped
    // without ending row 1.
    panel.RaiseParameterEndEdit(1, true);
    panel.RaiseParameterStartEdit(2);
    EXPECT_TRUE(m_events.empty()) << "the end held, no start while held";
    EXPECT_EQ(panel.EditedItem(), 1) << "the book-keeping as it was";

    // Losing activation takes the tooltip and its ctlToolTip control down and delivers the held
    // end with the flag true; the application is activated again afterwards so later tests start
    // active.
    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(panel.ToolTip(), nullptr) << "the tooltip went";
    EXPECT_EQ(m_panel->Controls().Item(u"ctlToolTip"), nullptr) << "and its control";
    EXPECT_EQ(m_events, Journal{u"ParameterEndEdit 1 -1"}) << "the held end, with its change flag";
    EXPECT_FALSE(panel.IsEditing()) << "idle";
    plat::CInputSimulator::ActivateApplication(true);
}

TEST_F(DisplayRaisersTest, WithoutAnOpenEditTheApplicationsLossOfFocusEndsNothing)
{
    CKVXDisplay& panel = CreateShown();
    panel.RaiseParameterStartEdit(4);
    // Row 4 ends before the tooltip appears, so nothing is held when activation is lost.
    panel.RaiseParameterEndEdit(4, false);
    ASSERT_NE(ShowToolTip(), nullptr);
    m_events.clear();
    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(panel.ToolTip(), nullptr) << "the tooltip went";
    EXPECT_TRUE(m_events.empty()) << "no second end for row 4";
    plat::CInputSimulator::ActivateApplication(true);
}

TEST_F(DisplayRaisersTest, RemovingTheTooltipEndsTheHoldWithoutDeliveringTheEnd)
{
    CKVXDisplay& panel = CreateShown();
    panel.RaiseParameterStartEdit(1);
    ASSERT_NE(ShowToolTip(), nullptr);
    panel.RaiseParameterEndEdit(1, true);
    m_events.clear();
    // RemoveToolTip with false clears the hold and drops the held end; row 1 stays in edit, so its
    // next end is delivered with its own flag.
    ASSERT_EQ(Script().Call(u"RemoveToolTip", {CVariant(false)}).hr, S_OK);
    EXPECT_TRUE(m_events.empty()) << "nothing delivered";
    EXPECT_FALSE(panel.IsEditHeld()) << "no longer held";
    EXPECT_TRUE(panel.IsEditing()) << "the edit still open";
    panel.RaiseParameterEndEdit(1, false);
    EXPECT_EQ(m_events, Journal{u"ParameterEndEdit 1 0"}) << "the row's next end";
}

TEST_F(DisplayRaisersTest, TheTooltipsOwnEventsArriveByName)
{
    struct SCase {
        const char* label;
        std::function<void()> raise;
    };
    const SCase cases[] = {
        {"TTClose", [this] { ToolTipRaises(u"TTClose", CKVXToolTip::kTTCloseEvent); }},
        {"loss of focus", [this] { SetFocus(m_panel->hWnd()); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CKVXDisplay& panel = CreateShown();
        ASSERT_NE(ShowToolTip(), nullptr);
        // An event of any other name, here "Unknown" with id 99, must leave the tooltip in place.
        ToolTipRaises(u"Unknown", 99);
        EXPECT_NE(panel.ToolTip(), nullptr) << "other names are ignored";
        c.raise();
        EXPECT_EQ(panel.ToolTip(), nullptr) << "the tooltip went";
        EXPECT_EQ(m_panel->Controls().Item(u"ctlToolTip"), nullptr) << "and its control";
        EXPECT_FALSE(panel.IsEditHeld()) << "no hold";
        // Destroying per case lets the next CreateShown start on a fresh panel.
        m_site.Destroy();
    }
}

TEST_F(DisplayRaisersTest, RaiseClickTakesTheTooltipDownFirst)
{
    CKVXDisplay& panel = CreateShown();
    ASSERT_NE(ShowToolTip(), nullptr);
    bool tipDuringClick = true;
    // Recorded when Click arrives; it starts true, so a Click that is never raised also fails the
    // check.
    m_site.OnAnyEvent([&](plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            tipDuringClick = panel.ToolTip() != nullptr;
    });
    panel.RaiseClick(2);
    EXPECT_FALSE(tipDuringClick) << "a Click handler never sees the tooltip";
}

TEST_F(DisplayRaisersTest, AnItemIsScrolledJustIntoView)
{
    struct SCase {
        const char* label;
        double top;
        double height;
        double offset;
        double expected;
    };
    // Each case calls ScrollOffsetToShow with an area 100 high. An item ending below the view
    // brings its lower edge to the bottom: top 150, height 20 gives 170 - 100 = 70, and top 120
    // gives 140 - 100 = 40. An item above the view gets its top as offset (10), and so does any
    // item taller than 100.
    const SCase cases[] = {
        {"inside: no scrolling", 10, 20, 0, 0},
        {"below: its lower edge at the bottom", 150, 20, 0, 70},
        {"below, already scrolled", 120, 20, 30, 40},
        {"above: its top at the top", 10, 20, 50, 10},
        {"taller than the area: its top at the top", 150, 300, 0, 150},
        {"taller and above", 10, 300, 50, 10},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CKVXDisplay::ScrollOffsetToShow(c.top, c.height, c.offset, 100), c.expected) << c.label;
}

} // namespace

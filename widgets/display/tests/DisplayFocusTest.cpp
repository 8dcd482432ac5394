// The panel's focus and tooltip members: SetItemFocus and GetActiveItem,
// RemoveControls, where DisplayToolTip places its tooltip and what takes
// it down, and the clicks on the panel's items.
#include "platform/base/CodePage.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/VScrollBar.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXMenuItem.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

using plat::CVariant;

namespace {

class DisplayFocusTest : public CDisplayTest {
protected:
    // Adds a shown parameter row named `name`.
    plat::CExtender& AddRow(const char16_t* name)
    {
        // AddParameter takes the row's name and a type of 0. The returned item's Control property
        // is the extender that hosts the row.
        const SScriptResult added = Script().Get(u"Items").Object().Call(u"AddParameter", {CVariant(name), CVariant(0)});
        EXPECT_EQ(added.hr, S_OK) << "AddParameter";
        // The cast is on a reference, so it throws std::bad_cast if Control is not an extender,
        // and the test fails instead of using the wrong control.
        auto& control = dynamic_cast<plat::CExtender&>(*added.Object().Get(u"Control").value.pdispVal);
        // New items' controls start hidden, as DisplayItemsTest checks. The row is shown here so
        // that it is laid out and can be clicked.
        control.SetVisible(true);
        return control;
    }
    void LayoutControls()
    {
        // LayoutControls(False) places the rows in the item area. Callers run it after adding rows
        // and before reading positions or the scroll bar.
        EXPECT_EQ(Script().Call(u"LayoutControls", {CVariant(false)}).hr, S_OK) << "LayoutControls";
    }
    LONG ActiveItem(bool acceptMouseHit) const
    {
        // The result is the active item's 1-based position, or 0 for none. When acceptMouseHit is
        // true, the row under the mouse counts only if no row has the focus.
        return Script().Call(u"GetActiveItem", {CVariant(acceptMouseHit)}).value.lVal;
    }
    // This is the control holding the focus among the panel's controls. The tests compare it by
    // address with row extenders and with pbxContainer.
    const plat::CExtender* Focused() const { return m_panel->Controls().ActiveControl(); }
    // A shown panel of 300 × 200 with these rows, laid out.
    void CreateWithRows(std::initializer_list<const char16_t*> names)
    {
        // The panel is 300 wide and 200 high, and it is shown.
        Create(300, 200, true);
        for (const char16_t* name : names)
            AddRow(name);
        // A single layout runs after all the rows are added.
        LayoutControls();
    }

    // m_metrics supplies fixed text measures, so line heights and tooltip sizes are known numbers.
    // It is declared before m_metricsScope, which installs it: members are built in declaration
    // order and torn down in reverse, so the metrics exist for the scope's whole lifetime.
    plat::CFixedTextMetrics m_metrics;
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

TEST_F(DisplayFocusTest, SetItemFocusFocusesTheItemItNamesElseTheItemArea)
{
    CreateWithRows({u"First", u"Second"});
    // Positions start at 1, so position 2 addresses the second row.
    const plat::CExtender& second = *m_panel->ItemCollection().ItemControl(CVariant(2));
    struct SCase {
        const char* name;
        CVariant selector;
        const plat::CExtender* focused;
        LONG active;
    };
    // A position, or a name in any case, focuses that row. A selector that names no row (past the
    // count, unknown, 0 or -1) puts the focus on the item area pbxContainer and leaves no active
    // item. Each case starts from the focus the case before it left.
    const SCase cases[] = {
        {"a position", CVariant(2), &second, 2},
        {"a name in other case", CVariant(u"second"), &second, 2},
        {"beyond the count", CVariant(3), &Child(u"pbxContainer"), 0},
        {"an unknown name", CVariant(u"Third"), &Child(u"pbxContainer"), 0},
        {"0", CVariant(0), &Child(u"pbxContainer"), 0},
        {"-1", CVariant(-1), &Child(u"pbxContainer"), 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Script().Call(u"SetItemFocus", {c.selector}).hr, S_OK) << "SetItemFocus";
        EXPECT_EQ(Focused(), c.focused) << "the focus";
        EXPECT_EQ(ActiveItem(false), c.active) << "GetActiveItem(False)";
    }
}

TEST_F(DisplayFocusTest, GetActiveItemTakesTheRowUnderTheMouseOnlyWithoutAFocusedItem)
{
    CreateWithRows({u"First", u"Second"});
    const plat::CExtender& second = *m_panel->ItemCollection().ItemControl(CVariant(2));
    // The mouse rests 5 pixels inside the second row. The point is given in the row's client
    // coordinates and converted to screen coordinates.
    plat::CInputSimulator().MoveMouse(plat::CInputSimulator::OnScreen(second.hWnd(), 5, 5));
    // Selector 0 names no row, so the focus is on the item area and no row is focused.
    ASSERT_EQ(Script().Call(u"SetItemFocus", {CVariant(0)}).hr, S_OK) << "the focus in the item area";
    EXPECT_EQ(ActiveItem(true), 2) << "the row under the mouse";
    EXPECT_EQ(ActiveItem(false), 0) << "without the mouse, none";
    ASSERT_EQ(Script().Call(u"SetItemFocus", {CVariant(1)}).hr, S_OK) << "the focus on the first row";
    // With row 1 focused, its position wins even though the mouse is still over row 2.
    EXPECT_EQ(ActiveItem(true), 1) << "the focused row wins";
}

TEST_F(DisplayFocusTest, SetItemFocusShowsTheItemAreaOfAPanelNotYetShown)
{
    // The third argument false creates the panel hidden, so the item area is not yet visible.
    Create(300, 200, false);
    ASSERT_FALSE(Child(u"pbxContainer").Visible()) << "hidden before";
    EXPECT_EQ(Script().Call(u"SetItemFocus", {CVariant(1)}).hr, S_OK) << "SetItemFocus";
    EXPECT_TRUE(Child(u"pbxContainer").Visible()) << "shown after";
}

TEST_F(DisplayFocusTest, RemoveControlsEmptiesTheItemsAndKeepsTheButtonsAndTheTooltip)
{
    Create(300, 200, true);
    // Twelve rows are more than 200 pixels show, so the vertical bar must appear; the assert
    // checks this before RemoveControls runs.
    for (int row = 0; row < 12; ++row)
        AddRow(u"");
    ASSERT_EQ(Script().Get(u"Buttons").Object().Call(u"AddButton", {CVariant(u""), CVariant(u"OK")}).hr, S_OK)
        << "AddButton";
    LayoutControls();
    ASSERT_TRUE(Child(u"sbrVertical").Visible()) << "twelve rows scroll";
    ASSERT_EQ(Script().Call(u"DisplayToolTip", {CVariant(1), CVariant(1.0f)}).hr, S_OK) << "DisplayToolTip";

    ASSERT_EQ(Script().Call(u"RemoveControls").hr, S_OK) << "RemoveControls";
    EXPECT_EQ(m_panel->ItemCollection().Count(), 0) << "no items";
    // With no rows left, the bar's maximum returns to 0, and the bar is disabled as well as
    // hidden.
    EXPECT_EQ(ChildControl<plat::CVScrollBar>(u"sbrVertical").Max(), 0) << "the bar's maximum";
    EXPECT_FALSE(Child(u"sbrVertical").Enabled()) << "the bar disabled";
    EXPECT_FALSE(Child(u"sbrVertical").Visible()) << "and hidden";
    EXPECT_EQ(m_panel->ButtonBar().Count(), 1) << "the button stays";
    // The tooltip control outlives the removal of the items.
    EXPECT_NE(m_panel->ToolTip(), nullptr) << "the tooltip stays";
}

TEST_F(DisplayFocusTest, TheTooltipBoxOpensBelowWhenItFitsElseAbove)
{
    // Lines 13 high in a panel 200 high; the item 21 high and 200 wide unless said.
    struct SCase {
        const char* name;
        double itemTop, itemHeight, width;
        float lines;
        CKVXDisplay::SToolTipBox expected;
    };
    // Height is lines × 13 + 8 for the frame: 2 lines give 34, and 0 lines count as one, giving
    // 21. Below means top = itemTop + itemHeight, e.g. 30 + 21 = 51. When 181 + 34 passes 200 the
    // box opens above, at 160 − 34 = 126. At width 40, five lines still give one. If neither side
    // fits, the box takes one line at top 0.
    const SCase cases[] = {
        {"two lines below", 30, 21, 200, 2, {51, 34}},
        {"0 lines size for one", 30, 21, 200, 0, {51, 21}},
        {"near the bottom: above", 160, 21, 200, 2, {126, 34}},
        {"at most half the width", 30, 21, 40, 5, {51, 21}},
        {"a tall item gets a line", 5, 190, 200, 3, {0, 21}},
        {"above, not beyond the top", 15, 180, 200, 3, {0, 21}},
    };
    for (const SCase& c : cases) {
        // ToolTipBox is static, so it runs without a panel. Its arguments are item top, item
        // height, width, panel height 200, line height 13 and line count.
        const CKVXDisplay::SToolTipBox box =
            CKVXDisplay::ToolTipBox(c.itemTop, c.itemHeight, c.width, 200, 13, c.lines);
        EXPECT_EQ(box.top, c.expected.top) << c.name << ": top";
        EXPECT_EQ(box.height, c.expected.height) << c.name << ": height";
    }
}

TEST_F(DisplayFocusTest, DisplayToolTipPlacesTheTipUnderItsRowAsWideAsTheRow)
{
    CreateWithRows({u"First", u"Second"});
    // The tip is selected by name with 0.0 lines, which gives one line: 13 + 8 = 21 high.
    const SScriptResult shown = Script().Call(u"DisplayToolTip", {CVariant(u"Second"), CVariant(0.0f)});
    ASSERT_EQ(shown.hr, S_OK) << "DisplayToolTip";
    ASSERT_NE(m_panel->ToolTip(), nullptr) << "a tooltip";
    const plat::CExtender& tip = *m_panel->ToolTip();
    const plat::CExtender& row = *m_panel->ItemCollection().ItemControl(CVariant(2));
    const plat::CExtender& area = Child(u"pbxContainer");
    // The tip is placed in the panel's frame, while the row lies inside the item area, so the
    // area's Top and Left are added to the row's.
    EXPECT_EQ(tip.Top(), area.Top() + row.Top() + row.Height()) << "at the row's bottom edge";
    EXPECT_EQ(tip.Left(), area.Left() + row.Left()) << "the row's left";
    EXPECT_EQ(tip.Width(), row.Width()) << "the row's width";
    EXPECT_EQ(tip.Height(), 13 + 8) << "one line and its frame";
    // The hold flag is set while a tip shows. RemoveToolTip clears it, as the next test checks.
    EXPECT_TRUE(m_panel->IsEditHeld()) << "the hold flag";
    EXPECT_EQ(Focused(), &tip) << "the tip has the focus";
}

TEST_F(DisplayFocusTest, RemoveToolTipAfterItsItemWentMovesNoFocus)
{
    CreateWithRows({u"First", u"Second"});
    // The tip belongs to position 2, which names nothing once the first row went.
    ASSERT_EQ(Script().Call(u"DisplayToolTip", {CVariant(2), CVariant(1.0f)}).hr, S_OK) << "DisplayToolTip";
    // With only one row left, position 2 names nothing.
    ASSERT_EQ(Script().Get(u"Items").Object().Call(u"Remove", {CVariant(u"First")}).hr, S_OK) << "Remove";
    ASSERT_EQ(Script().Call(u"RemoveToolTip", {CVariant(true)}).hr, S_OK) << "RemoveToolTip";
    EXPECT_EQ(m_panel->ToolTip(), nullptr) << "the tooltip went";
    // The tip's position names no row, so removing the tip hands the focus to none.
    EXPECT_EQ(ActiveItem(false), 0) << "no row took the focus";
    EXPECT_FALSE(m_panel->IsEditHeld()) << "the hold flag cleared";
}

TEST_F(DisplayFocusTest, EscapeTakesTheTooltipDownAndShiftEscapeReachesTheHandlers)
{
    // The close icon hidden, so only the tooltip swallows a key press of Escape.
    const auto showTip = [this] {
        CreateWithRows({u"First", u"Second"});
        ASSERT_EQ(Script().Put(u"IconCloseHidden", CVariant(true)), S_OK) << "close icon hidden";
        ASSERT_EQ(Script().Call(u"DisplayToolTip", {CVariant(2), CVariant(1.0f)}).hr, S_OK) << "DisplayToolTip";
        m_events.clear();
    };
    {
        SCOPED_TRACE("Escape");
        showTip();
        plat::CInputSimulator keys;
        // The tooltip takes the Escape key down. No KeyDown entry reaches the handlers, the tip
        // goes, and the focus returns to row 2.
        keys.KeyDown(VK_ESCAPE);
        EXPECT_EQ(std::count(m_events.begin(), m_events.end(), u"KeyDown 27 0"), 0) << "no KeyDown";
        EXPECT_EQ(m_panel->ToolTip(), nullptr) << "the tooltip went";
        EXPECT_EQ(ActiveItem(false), 2) << "the focus back on the tooltip's row";
        // The key is released so that it is not left down for the next block.
        keys.KeyUp(VK_ESCAPE);
        // The site is destroyed so showTip can create a new panel.
        m_site.Destroy();
    }
    {
        SCOPED_TRACE("Shift+Escape");
        showTip();
        plat::CInputSimulator keys;
        keys.KeyDown(VK_SHIFT);
        keys.PressKey(VK_ESCAPE);
        keys.KeyUp(VK_SHIFT);
        // Entries read as name, key code and shift state, where 16 is VK_SHIFT and 27 is
        // VK_ESCAPE. With Shift held, KeyDown and KeyUp reach the handlers and the tip stays, but
        // no KeyPress entry appears.
        EXPECT_EQ(m_events, (Journal{u"KeyDown 16 1", u"KeyDown 27 1", u"KeyUp 27 1", u"KeyUp 16 0"}))
            << "KeyDown raised, the key press swallowed";
        EXPECT_NE(m_panel->ToolTip(), nullptr) << "the tooltip stays";
    }
}

TEST_F(DisplayFocusTest, AClickOnThePanelTakesTheTooltipDownBeforeItsClick)
{
    CreateWithRows({u"First"});
    ASSERT_EQ(Script().Call(u"DisplayToolTip", {CVariant(1), CVariant(1.0f)}).hr, S_OK) << "DisplayToolTip";
    // The flag starts true, so if no Click is ever raised the check below fails.
    bool tipDuringClick = true;
    // The handler records whether the tip still exists at the moment Click is raised.
    m_site.OnAnyEvent([&](plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            tipDuringClick = m_panel->ToolTip() != nullptr;
    });
    m_events.clear();
    // The item area's free part, below the row and the tooltip.
    const plat::CExtender& area = Child(u"pbxContainer");
    // The point (10, 150) in the area's client coordinates lies below the single row and its tip,
    // so the click lands on the area itself.
    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(area.hWnd(), 10, 150));
    EXPECT_EQ(m_events, Journal{u"Click"}) << "the panel's click";
    EXPECT_FALSE(tipDuringClick) << "the tooltip went first";
    EXPECT_EQ(m_panel->ToolTip(), nullptr) << "and stays gone";
}

TEST_F(DisplayFocusTest, ALeftClickOnACommandItemWithoutAButtonIsThePanelsClick)
{
    struct SCase {
        const char* name;
        kvxButtonMode mode;
        bool releasedInside;
        Journal clicks;
    };
    // An item without a button raises the panel's Click only when released inside it. Flat and
    // embossed buttons raise ActionClick with the item's position, which is 2 because the row
    // "First" comes before it.
    const SCase cases[] = {
        {"no button", kvxbuttonNone, true, {u"Click"}},
        {"no button, released outside", kvxbuttonNone, false, {}},
        {"a flat button", kvxButtonFlat, true, {u"ActionClick 2"}},
        {"an embossed button", kvxButtonEmbossed, true, {u"ActionClick 2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Create(300, 200, true);
        AddRow(u"First");
        const SScriptResult added =
            Script().Get(u"Items").Object().Call(u"AddAction", {CVariant(u"Plain"), CVariant(0)});
        ASSERT_EQ(added.hr, S_OK) << "AddAction";
        auto& action = dynamic_cast<plat::CExtender&>(*added.Object().Get(u"Control").value.pdispVal);
        action.SetVisible(true);
        // The button mode is set on the menu item control after adding it and before layout.
        dynamic_cast<CKVXMenuItem&>(*action.Control()).SetButtonMode(c.mode);
        LayoutControls();
        m_events.clear();

        plat::CInputSimulator user;
        // Press and release are separate steps so that the release can land at (290, 190) in the
        // site window, away from the item.
        user.ButtonDown(plat::CInputSimulator::OnScreen(action.hWnd(), 5, 5));
        user.ButtonUp(c.releasedInside ? plat::CInputSimulator::OnScreen(action.hWnd(), 6, 6)
                                       : plat::CInputSimulator::OnScreen(m_site.Window(), 290, 190));
        Journal clicks;
        // Only Click and ActionClick entries are kept; all other journal entries are ignored.
        std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(clicks), [](const std::u16string& event) {
            return event == u"Click" || event.starts_with(u"ActionClick");
        });
        EXPECT_EQ(clicks, c.clicks) << "the clicks";
        // The site is destroyed so that the next case's Create starts without a panel.
        m_site.Destroy();
    }
}

TEST_F(DisplayFocusTest, TheTooltipFollowsItsRowWhenTheItemsScroll)
{
    Create(300, 200, true);
    for (int row = 0; row < 12; ++row)
        AddRow(u"");
    LayoutControls();
    ASSERT_EQ(Script().Call(u"DisplayToolTip", {CVariant(2), CVariant(1.0f)}).hr, S_OK) << "DisplayToolTip";
    const double before = m_panel->ToolTip()->Top();
    // A bar value of 10 scrolls the items 10 pixels, and the tip is expected to move up by that
    // much with its row.
    ASSERT_EQ(ChildControl<plat::CVScrollBar>(u"sbrVertical").SetValue(10), S_OK) << "scrolled";
    EXPECT_EQ(m_panel->ToolTip()->Top(), before - 10) << "ten pixels up with its row";
}

} // namespace

// The panel's layout settings and the button row: the automatic spacings
// resolved in the item area's font, the column model SetColumnLayout
// stores, and LayoutButtons' standard widths, alignment, the shrinking of
// the first buttons and the overflow at their minimum widths.
#include "platform/base/CodePage.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/host/Extender.h"
#include "platform/com/Bstr.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/VScrollBar.h"
#include "widgets/display/KVXButton.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/display/tests/DisplayTest.h"

#include <string>
#include <vector>

using plat::CVariant;

namespace {

// Each test gets a panel created at 300 × 200 while fixed text metrics are in force, so every
// font-derived expectation below, such as the width of "0", stays the same from run to run.
class PanelLayoutTest : public CDisplayTest {
protected:
    void SetUp() override
    {
        // The base setup must run before Create, which builds the panel on top of it.
        CDisplayTest::SetUp();
        Create(300, 200, true);
    }

    plat::CFixedTextMetrics m_metrics;
    // Members initialise in declaration order, so this scope binds to an already built m_metrics
    // and is destroyed before it, keeping the metrics active for the whole test.
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

// The getters are read before any Put, so they must report the automatic values. Afterwards they
// must return the explicit ones, including a horizontal spacing of 0 that stays 0 instead of
// falling back to the automatic 6.
TEST_F(PanelLayoutTest, AutomaticSpacingsAreResolvedInTheItemAreasFont)
{
    const CScriptObject panel = Script();
    // "0" is 6 wide, "|" 13 high: 6, 13 / 3 rounded up, 2 × 13.
    const std::pair<const char16_t*, LONG> automatic[] = {
        {u"GetHorizontalSpacing", 6}, {u"GetVerticalSpacing", 5}, {u"GetMenuItemHeight", 26}};
    for (const auto& [member, expected] : automatic) {
        EXPECT_EQ(panel.Call(member).value.lVal, expected) << plat::Utf16ToUtf8(member) << " automatic";
    }
    // Values are written through the plain property names and read back through the Get methods,
    // so this also checks that both routes reach the same setting.
    EXPECT_EQ(panel.Put(u"HorizontalSpacing", CVariant(0)), S_OK) << "HorizontalSpacing";
    EXPECT_EQ(panel.Put(u"VerticalSpacing", CVariant(9)), S_OK) << "VerticalSpacing";
    EXPECT_EQ(panel.Put(u"MenuItemHeight", CVariant(30)), S_OK) << "MenuItemHeight";
    const std::pair<const char16_t*, LONG> given[] = {
        {u"GetHorizontalSpacing", 0}, {u"GetVerticalSpacing", 9}, {u"GetMenuItemHeight", 30}};
    for (const auto& [member, expected] : given) {
        EXPECT_EQ(panel.Call(member).value.lVal, expected) << plat::Utf16ToUtf8(member) << " as given";
    }
}

TEST_F(PanelLayoutTest, SetColumnLayoutNormalisesTheWeightsAboveZero)
{
    struct SCase {
        LONG label, value, unit;
        float tolerance;
        CKVXDisplay::SColumnModel expected;
    };
    // Positive weights are divided by their positive sum: 1, 2, 1 sums to 4, giving 0.25, 0.5,
    // 0.25, and 3, 3, 2 sums to 8, giving 0.375, 0.375, 0.25. In 2, 0, −1 only the 2 counts, so it
    // becomes 1.0 while the −1 passes through unchanged. A tolerance of −1 is stored as 0, and the
    // positive tolerances are kept as given.
    const SCase cases[] = {
        {1, 2, 1, 0, {0.25f, 0.5f, 0.25f, 0}},
        {2, 0, -1, -1, {1.0f, 0, -1, 0}},
        {0, 1, 0, 4.2f, {0, 1.0f, 0, 4.2f}},
        {3, 3, 2, 0.5f, {0.375f, 0.375f, 0.25f, 0.5f}},
    };
    for (const SCase& c : cases) {
        const std::string name = std::to_string(c.label) + ", " + std::to_string(c.value) + ", " +
                                 std::to_string(c.unit) + ", " + std::to_string(c.tolerance);
        // The model is read straight after the call, so SetColumnLayout must store it before
        // returning.
        EXPECT_EQ(Script()
                      .Call(u"SetColumnLayout", {CVariant(static_cast<INT>(c.label)), CVariant(static_cast<INT>(c.value)),
                                                 CVariant(static_cast<INT>(c.unit)), CVariant(c.tolerance)})
                      .hr,
                  S_OK)
            << name;
        const CKVXDisplay::SColumnModel& model = m_panel->ColumnModel();
        // EXPECT_FLOAT_EQ allows a few units in the last place, so the divided weights need not
        // match bit for bit.
        EXPECT_FLOAT_EQ(model.label, c.expected.label) << name << ": label";
        EXPECT_FLOAT_EQ(model.value, c.expected.value) << name << ": value";
        EXPECT_FLOAT_EQ(model.unit, c.expected.unit) << name << ": unit";
        EXPECT_FLOAT_EQ(model.tolerance, c.expected.tolerance) << name << ": tolerance";
    }
}

// Three buttons with minimum widths 32, 51 and 39 and a standard width of 72 need 3 × 72 + 2 × 11
// = 238 at full size. At a bar width of 300, right alignment starts at 300 − 238 = 62, centring
// starts at 62 / 2 = 31, and an alignment of 7 falls back to the left layout. At 200 the 38
// missing pixels come off the first button only (72 → 34, still above its 32). At 100 even the
// minimums, 32 + 51 + 39 + 22 = 144, overflow by 44, so right alignment starts at −44 and the last
// button ends exactly at 100.
TEST_F(PanelLayoutTest, ButtonsTakeTheirStandardWidthsAndShrinkFromTheFirstOn)
{
    // Minimum widths 32, 51 and 39, standard 72 each; the gap is 23 \ 2 = 11.
    const CScriptObject buttons = Script().Get(u"Buttons").Object();
    // The buttons are added in this order and take positions 1 to 3, which the cases below index
    // from 1.
    for (const char16_t* caption : {u"&OK", u"Cancel", u"&Help"}) {
        ASSERT_EQ(buttons.Call(u"AddButton", {CVariant(u""), CVariant(caption)}).hr, S_OK) << "AddButton";
    }
    struct SCase {
        const char* name;
        double barWidth;
        LONG alignment;
        std::vector<double> lefts;
        std::vector<double> widths;
    };
    const SCase cases[] = {
        {"standard widths, right", 300, 1, {62, 145, 228}, {72, 72, 72}},
        {"standard widths, left", 300, 0, {0, 83, 166}, {72, 72, 72}},
        {"standard widths, centred", 300, 2, {31, 114, 197}, {72, 72, 72}},
        {"an unknown alignment starts left", 300, 7, {0, 83, 166}, {72, 72, 72}},
        {"the first button shrinks", 200, 1, {0, 45, 128}, {34, 72, 72}},
        {"too narrow: minimum widths, overflowing left", 100, 1, {-44, -1, 61}, {32, 51, 39}},
    };
    plat::CExtender& bar = m_panel->ButtonsArea();
    for (const SCase& c : cases) {
        // The alignment and the bar's width are set first, and the layout is requested explicitly
        // only afterwards, so each case measures the new width.
        ASSERT_EQ(Script().Put(u"ButtonsAlignment", CVariant(static_cast<INT>(c.alignment))), S_OK) << c.name;
        ASSERT_EQ(bar.Move(0, 150, c.barWidth, 40), S_OK) << c.name << ": the bar's width";
        EXPECT_EQ(Script().Call(u"LayoutButtons").hr, S_OK) << c.name << ": LayoutButtons";
        for (LONG position = 1; position <= 3; ++position) {
            const plat::CExtender& button = *m_panel->ButtonBar().At(position).Button();
            const std::string which = std::string(c.name) + ": button " + std::to_string(position);
            EXPECT_EQ(button.Left(), c.lefts[position - 1]) << which << " left";
            EXPECT_EQ(button.Top(), 0) << which << " top";
            EXPECT_EQ(button.Width(), c.widths[position - 1]) << which << " width";
            // Layout changes only left and width: every button keeps its own height of 23 and sits
            // at the top of the bar.
            EXPECT_EQ(button.Height(), 23) << which << " height kept";
            // No items exist in this test, so the tab positions of the buttons start at 1.
            EXPECT_EQ(button.TabIndex(), position) << which << " tab position after the items";
        }
    }
}

// With the standard title, the close icon ends at 295 (277 + 18), and the maximise icon sits 4
// pixels to its left. The title runs from the indent of 9 to 254, stopping one pixel short of that
// icon. The item area starts at the default margin of 5 on the left and 27 (22 + 5) from the top,
// and its height 168 is 200 − 27 − 5.
TEST_F(PanelLayoutTest, TheFramePlacesTitleBarItemAreaAndButtonBar)
{
    // 300 × 200, "|" 13 high: titleH 22, indent 9; the icons 18 square.
    ASSERT_EQ(Script().Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleStandard))), S_OK) << "TitleStyle";
    struct SPlace {
        const char16_t* child;
        double left, top, width, height;
    };
    // Each named child's rectangle is compared with the expected one, and the prefix names the
    // stage that failed.
    const auto expectPlaces = [&](const std::vector<SPlace>& places, const char* when) {
        for (const SPlace& place : places) {
            const plat::CExtender& child = Child(place.child);
            const std::string name = std::string(when) + ": " + plat::Utf16ToUtf8(place.child);
            EXPECT_EQ(child.Left(), place.left) << name << " left";
            EXPECT_EQ(child.Top(), place.top) << name << " top";
            EXPECT_EQ(child.Width(), place.width) << name << " width";
            EXPECT_EQ(child.Height(), place.height) << name << " height";
        }
    };
    expectPlaces({{u"imgClose", 277, 2.5, 18, 18},
                  {u"imgMaxRst", 255, 2.5, 18, 18},
                  {u"lblTitle", 9, 5, 245, 14},
                  {u"pbxContainer", 5, 27, 290, 168}},
                 "standard title");

    // The hidden close icon is checked only after the margin change, because the margin change is
    // what arranges the frame. A left margin of 6 leaves the title at its indent of 9, but the
    // title now reaches 276, next to where the close icon was.
    ASSERT_EQ(Script().Put(u"IconCloseHidden", CVariant(true)), S_OK) << "IconCloseHidden";
    ASSERT_EQ(Script().Put(u"LeftMargin", CVariant(6)), S_OK) << "a margin arranges the frame";
    expectPlaces({{u"imgClose", 277, 2.5, 18, 18}, {u"imgMaxRst", 255, 2.5, 18, 18}, {u"lblTitle", 9, 5, 267, 14}},
                 "a hidden close icon widens only the title");

    const CScriptObject buttons = Script().Get(u"Buttons").Object();
    ASSERT_EQ(buttons.Call(u"AddButton", {CVariant(u""), CVariant(u"OK")}).hr, S_OK) << "AddButton";
    // A top margin of 4 under the title puts the items at 26 (22 + 4). The bar spans 300 − 2 × 11
    // = 278 and sits at 200 − 11 − 23 = 166, and the items end 11 above it, giving a height of 166
    // − 11 − 26 = 129.
    ASSERT_EQ(Script().Put(u"TopMargin", CVariant(4)), S_OK) << "a margin arranges the frame";
    // A button 23 high: half 11; the bar 11 from the bottom, left and right, 11 below the items.
    expectPlaces({{u"pbxContainer", 6, 26, 289, 129}, {u"pbxButtons", 11, 166, 278, 23}}, "with buttons");
    EXPECT_TRUE(Child(u"pbxButtons").Visible()) << "the bar shows";

    ASSERT_EQ(buttons.Call(u"RemoveAll").hr, S_OK) << "RemoveAll";
    // Without a title and without buttons, the items run from the top margin of 4 down to 5 above
    // the bottom: 200 − 4 − 5 = 191.
    ASSERT_EQ(Script().Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleNone))), S_OK) << "no title";
    expectPlaces({{u"pbxContainer", 6, 4, 289, 191}}, "without a title the items start at the top margin");
    EXPECT_FALSE(Child(u"pbxButtons").Visible()) << "an empty bar hides";
}

// The helpers add items through the script interface and let the tests work directly on the row
// control behind a parameter item.
class PanelItemsLayoutTest : public PanelLayoutTest {
protected:
    // Adds an item of that kind and shows its control.
    plat::CExtender& Add(bool parameter, const char16_t* name)
    {
        const CScriptObject items = Script().Get(u"Items").Object();
        // Parameter and command items are added through different collection methods; the returned
        // item's Control property yields the extender that gets placed.
        const SScriptResult added =
            items.Call(parameter ? u"AddParameter" : u"AddAction", {CVariant(name), CVariant(0)});
        EXPECT_EQ(added.hr, S_OK) << "added";
        auto& control = dynamic_cast<plat::CExtender&>(*added.Object().Get(u"Control").value.pdispVal);
        control.SetVisible(true);
        return control;
    }
    // The dynamic_cast on a reference throws std::bad_cast when the control is not an edit row, so
    // RowOf applies only to parameter items.
    static CKVXEdit& RowOf(plat::CExtender& control) { return dynamic_cast<CKVXEdit&>(*control.Control()); }
    static LONG Width(CKVXEdit& row, HRESULT (CKVXEdit::*get)(LONG*))
    {
        // The −1 remains only if the getter writes nothing, because the getter's HRESULT is
        // ignored.
        LONG width = -1;
        (row.*get)(&width);
        return width;
    }
    void LayoutControls(bool adjustOnly)
    {
        EXPECT_EQ(Script().Call(u"LayoutControls", {CVariant(adjustOnly)}).hr, S_OK) << "LayoutControls";
    }
};

// Command items are 273 − 6 = 267 wide and stack without a gap. A row is indented by 6, making it
// 261 wide, and is set 5 from its neighbours. The hidden item gets no place, no spacing and no tab
// position, so the last item follows the row directly and takes tab position 4.
TEST_F(PanelItemsLayoutTest, ItemsStackWithTheGapRuleAndTheRowsShareTheFreeWidth)
{
    // The item area is 290 wide; the scroll bar leaves 273; hs 6, vs 5, command items 26 high.
    plat::CExtender& first = Add(false, u"First");
    plat::CExtender& second = Add(false, u"Second");
    plat::CExtender& row = Add(true, u"Row");
    plat::CExtender& hidden = Add(true, u"Hidden");
    hidden.SetVisible(false);
    plat::CExtender& last = Add(false, u"Last");
    LayoutControls(false);
    LONG rowHeight = 0;
    // The row's height is its own minimum height, so it is read after the layout and not assumed.
    RowOf(row).GetMinHeight(&rowHeight);
    struct SPlace {
        const char* name;
        plat::CExtender* control;
        double left, top, width, height;
        int tab;
    };
    const SPlace places[] = {
        {"the first command item at the top", &first, 0, 0, 267, 26, 1},
        {"two command items touch", &second, 0, 26, 267, 26, 2},
        {"a row after a command item: the vertical spacing", &row, 6, 57, 261, static_cast<double>(rowHeight), 3},
        {"a command item after a row: the vertical spacing", &last, 0, 57 + rowHeight + 5.0, 267, 26, 4},
    };
    for (const SPlace& p : places) {
        EXPECT_EQ(p.control->Left(), p.left) << p.name << ": left";
        EXPECT_EQ(p.control->Top(), p.top) << p.name << ": top";
        EXPECT_EQ(p.control->Width(), p.width) << p.name << ": width";
        EXPECT_EQ(p.control->Height(), p.height) << p.name << ": height";
        EXPECT_EQ(p.control->TabIndex(), p.tab) << p.name << ": tab position";
    }
    EXPECT_EQ(Child(u"sbrVertical").Left(), 273) << "the scroll bar at the right edge";

    CKVXEdit& edit = RowOf(row);
    LONG brutto = 0;
    edit.GetMinBruttoWidth(&brutto);
    // The width left over after the row's minimum brutto width is shared by the default weights 1,
    // 2, 1, and each share is truncated separately.
    const double free = 261 - brutto;
    EXPECT_EQ(Width(edit, &CKVXEdit::get_LabelWidth), static_cast<LONG>(0.25 * free)) << "label a quarter";
    EXPECT_EQ(Width(edit, &CKVXEdit::get_ValueWidth), static_cast<LONG>(0.5 * free)) << "value a half";
    EXPECT_EQ(Width(edit, &CKVXEdit::get_UnitWidth), static_cast<LONG>(0.25 * free)) << "unit a quarter";

    edit.put_UnitVisible(VARIANT_FALSE);
    LayoutControls(false);
    edit.GetMinBruttoWidth(&brutto);
    const double freeWithoutUnit = 261 - brutto;
    // Once the unit is hidden, its quarter goes to the value column. The two shares are truncated
    // separately and then added, so the value may lose one pixel to rounding.
    EXPECT_EQ(Width(edit, &CKVXEdit::get_ValueWidth),
              static_cast<LONG>(0.5 * freeWithoutUnit) + static_cast<LONG>(0.25 * freeWithoutUnit))
        << "a hidden unit's width goes to the value";
}

// An adjust-only layout leaves a row where it was put by hand unless an automatic column no longer
// fits. Only then does it lay everything out again, putting the row back at the spacing of 6.
TEST_F(PanelItemsLayoutTest, AdjustingOnlyMovesNothingUnlessAnAutomaticColumnMustChange)
{
    plat::CExtender& row = Add(true, u"Row");
    CKVXEdit& edit = RowOf(row);
    ASSERT_EQ(row.Move(40, 40, 100, 21), S_OK) << "placed by hand";
    LayoutControls(true);
    EXPECT_EQ(row.Left(), 40) << "all columns weighted: only the scroll bar moves";

    // A label weight of 0 makes the label column automatic. The check just after shows that
    // SetColumnLayout itself sizes the column to its minimum, before any LayoutControls call.
    EXPECT_EQ(Script().Call(u"SetColumnLayout", {CVariant(0), CVariant(1), CVariant(1), CVariant(0.0f)}).hr, S_OK)
        << "an automatic label column";
    LONG minimum = 0;
    edit.GetMinLabelWidth(&minimum);
    EXPECT_EQ(Width(edit, &CKVXEdit::get_LabelWidth), minimum) << "as wide as its minimum";
    ASSERT_EQ(row.Move(40, 40, 100, 21), S_OK) << "placed by hand";
    LayoutControls(true);
    EXPECT_EQ(row.Left(), 40) << "the column fits: nothing moves";

    edit.put_LabelText(plat::CBstr(u"A much longer label text").Get());
    LayoutControls(true);
    EXPECT_EQ(row.Left(), 6) << "the label grew: a new layout";
    edit.GetMinLabelWidth(&minimum);
    EXPECT_EQ(Width(edit, &CKVXEdit::get_LabelWidth), minimum) << "the column follows at once";

    // A tolerance of 40 pixels and 20 %: widened to Round(1.2 × minimum + 40).
    EXPECT_EQ(Script().Call(u"SetColumnLayout", {CVariant(0), CVariant(1), CVariant(1), CVariant(40.2f)}).hr, S_OK)
        << "a tolerance";
    const LONG wide = Width(edit, &CKVXEdit::get_LabelWidth);
    EXPECT_EQ(wide, static_cast<LONG>(plat::RoundHalfEven(1.2 * minimum + 40))) << "widened by the tolerance";
    edit.put_LabelText(plat::CBstr(u"A much longer label tex").Get());
    ASSERT_EQ(row.Move(40, 40, 100, 21), S_OK) << "placed by hand";
    LayoutControls(true);
    EXPECT_EQ(row.Left(), 40) << "a little narrower, within the tolerance: the column stays";
    edit.put_LabelText(plat::CBstr(u"A").Get());
    LayoutControls(true);
    EXPECT_EQ(row.Left(), 6) << "far narrower than the tolerance allows: a new layout";
    EXPECT_LT(Width(edit, &CKVXEdit::get_LabelWidth), wide) << "the column shrank";
}

TEST_F(PanelItemsLayoutTest, TheScrollBarShowsOnlyForContentTallerThanTheView)
{
    // The standard title leaves a view 168 high.
    ASSERT_EQ(Script().Put(u"MenuItemHeight", CVariant(84)), S_OK) << "MenuItemHeight";
    Add(false, u"First");
    Add(false, u"Second");
    LayoutControls(false);
    EXPECT_FALSE(Child(u"sbrVertical").Visible()) << "168 of content in a 168 view: no scroll bar";
    EXPECT_EQ(ChildControl<plat::CVScrollBar>(u"sbrVertical").Max(), 0) << "range 0";

    // A bottom margin of 6 makes the view 167 high, so there is 1 pixel of overflow. The range
    // becomes 1, a page step is the view height and a small step is one item.
    ASSERT_EQ(Script().Put(u"BottomMargin", CVariant(6)), S_OK) << "the view one pixel lower";
    EXPECT_TRUE(Child(u"sbrVertical").Visible()) << "a scroll bar";
    auto& bar = ChildControl<plat::CVScrollBar>(u"sbrVertical");
    EXPECT_EQ(bar.Max(), 1) << "Max 1";
    EXPECT_EQ(bar.LargeChange(), 167) << "a view a page";
    EXPECT_EQ(bar.SmallChange(), 84) << "an item a step";

    // Items are numbered from 1, so this is the second one, whose content top is 84.
    plat::CExtender& second = *m_panel->ItemCollection().ItemControl(CVariant(2));
    ASSERT_EQ(bar.SetValue(1), S_OK) << "scrolled to the end";
    EXPECT_EQ(ChildControl<plat::CPictureBox>(u"pbxContainer").Scale().ScaleTop(), 1) << "the view's origin";
    EXPECT_EQ(second.Top(), 84) << "items keep their content positions";
    // Scrolling by 1 moves the view's origin and not the items, so the second item shows 84 − 1 =
    // 83 below the top of the item area.
    EXPECT_EQ(plat::CInputSimulator::OnScreen(second.hWnd(), 0, 0).y -
                  plat::CInputSimulator::OnScreen(Child(u"pbxContainer").hWnd(), 0, 0).y,
              83)
        << "and show one pixel higher";
}

TEST_F(PanelItemsLayoutTest, AnItemThatGetsTheFocusIsScrolledIntoView)
{
    // Rows 21 high, 5 apart: row n (from 0) spans 26n to 26n + 21; the view is 168 high.
    std::vector<plat::CExtender*> rows;
    // Twelve rows make 12 × 26 − 5 = 307 pixels of content, more than the 168 the view shows, so
    // the scroll bar is needed.
    for (int row = 0; row < 12; ++row)
        rows.push_back(&Add(true, u""));
    LayoutControls(false);
    auto& bar = ChildControl<plat::CVScrollBar>(u"sbrVertical");
    const auto focus = [&](int row) {
        // Focus is simulated by sending the GotFocus event to the row's extender rather than by
        // moving the real keyboard focus.
        plat::CEventInfo gotFocus(u"GotFocus", plat::kGotFocusEvent);
        rows[static_cast<std::size_t>(row)]->OnEvent(gotFocus);
    };
    focus(9);
    // Row 9's bottom is 26 × 9 + 21 = 255, so the view scrolls to 255 − 168 = 87. Row 2's top at
    // 52 is then above 87, so the view scrolls up to 52. Row 4, at 104 to 125, lies inside 52 to
    // 220 and causes no scrolling.
    EXPECT_EQ(bar.Value(), 26 * 9 + 21 - 168) << "a row below: its bottom meets the view's";
    focus(2);
    EXPECT_EQ(bar.Value(), 26 * 2) << "a row above: its top meets the view's";
    focus(4);
    EXPECT_EQ(bar.Value(), 26 * 2) << "a row in view: no scrolling";
}

TEST_F(PanelItemsLayoutTest, APageTallerThanTheScrollBarsRangeScrollsInLargerStepsToItsEnd)
{
    // 1,500 rows: 38,995 pixels, 38,827 more than the view: two pixels a step.
    for (int row = 0; row < 1500; ++row)
        Add(true, u"");
    LayoutControls(false);
    // The 38,827 pixels of overflow exceed 32,767, the largest signed 16-bit value, so the scroll
    // unit is 2. The range becomes 38,827 / 2 = 19,413.5, rounded up to 19,414.
    EXPECT_EQ(m_panel->ScrollUnit(), 2) << "two pixels a step";
    auto& bar = ChildControl<plat::CVScrollBar>(u"sbrVertical");
    EXPECT_EQ(bar.Max(), 19414) << "within 16 bits";
    ASSERT_EQ(bar.SetValue(bar.Max()), S_OK) << "scrolled to the end";
    const double viewTop = ChildControl<plat::CPictureBox>(u"pbxContainer").Scale().ScaleTop();
    const plat::CExtender& last = *m_panel->ItemCollection().ItemControl(CVariant(1500));
    // At the maximum value the origin is 19,414 × 2 = 38,828, one pixel past the overflow. The
    // last row, from 26 × 1499 = 38,974 to 38,995, still lies within 38,828 to 38,996.
    EXPECT_EQ(viewTop, 38828) << "the view's origin in pixels";
    EXPECT_LE(last.Top() + last.Height(), viewTop + 168) << "the last row is reached";
    EXPECT_GE(last.Top(), viewTop) << "and shows whole";

    plat::CEventInfo gotFocus(u"GotFocus", plat::kGotFocusEvent);
    // ItemControl yields a const extender here, while OnEvent needs a mutable one. Focusing the
    // first row must set the value back to 0, which shows the scroll unit is applied in that
    // direction too.
    const_cast<plat::CExtender&>(*m_panel->ItemCollection().ItemControl(CVariant(1))).OnEvent(gotFocus);
    EXPECT_EQ(bar.Value(), 0) << "the first row scrolled back into view";
}

// This fixture has no Add helper, so the two parameter rows are created inline and made visible.
TEST_F(PanelLayoutTest, ItemsLaidOutWithDrawingOffArePlacedOnceWhenItComesBackOn)
{
    std::vector<plat::CExtender*> rows;
    for (const char16_t* name : {u"First", u"Second"}) {
        const SScriptResult added = Script().Get(u"Items").Object().Call(u"AddParameter", {CVariant(name), CVariant(0)});
        ASSERT_EQ(added.hr, S_OK) << "AddParameter";
        rows.push_back(&dynamic_cast<plat::CExtender&>(*added.Object().Get(u"Control").value.pdispVal));
        rows.back()->SetVisible(true);
    }
    ASSERT_EQ(Script().Call(u"LayoutControls", {CVariant(false)}).hr, S_OK) << "LayoutControls";
    const double left = rows[0]->Left();
    // The automatic horizontal spacing indents the rows, so the later left of 0 can be told apart
    // from this position.
    ASSERT_GT(left, 0) << "rows indented by the automatic spacing";

    ASSERT_EQ(Script().Put(u"Redraw", CVariant(false)), S_OK);
    ASSERT_EQ(Script().Put(u"HorizontalSpacing", CVariant(0)), S_OK) << "HorizontalSpacing";
    // The layout counts are taken after drawing is turned off but before the three layout calls.
    // The single extra count checked at the end therefore covers the spacing change and all three
    // calls together.
    std::vector<std::size_t> layouts;
    for (const plat::CExtender* row : rows)
        layouts.push_back(dynamic_cast<CKVXEdit&>(*row->Control()).LayoutCount());
    // Both full and adjust-only calls are included, and no kind of call may place the rows while
    // drawing is off.
    for (const bool adjustOnly : {false, true, false})
        ASSERT_EQ(Script().Call(u"LayoutControls", {CVariant(adjustOnly)}).hr, S_OK) << "LayoutControls " << adjustOnly;
    for (const plat::CExtender* row : rows)
        EXPECT_EQ(row->Left(), left) << "drawing off: not placed yet";

    // Turning drawing back on must place the rows with the spacing of 0 and lay out each row
    // exactly once.
    ASSERT_EQ(Script().Put(u"Redraw", CVariant(true)), S_OK);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index]->Left(), 0) << "row " << index << ": placed when drawing comes back on";
        EXPECT_EQ(dynamic_cast<CKVXEdit&>(*rows[index]->Control()).LayoutCount(), layouts[index] + 1)
            << "row " << index << ": laid out once";
    }
    EXPECT_GT(rows[1]->Top(), rows[0]->Top()) << "one under the other";
}

} // namespace

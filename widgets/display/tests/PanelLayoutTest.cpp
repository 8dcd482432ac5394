// The panel's layout settings and the button row: the automatic spacings
// resolved in the item area's font, the column model SetColumnLayout
// stores, and LayoutButtons' standard widths, alignment, the shrinking of
// the first buttons and the overflow at their minimum widths.
#include "platform/base/CodePage.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/tests/DisplayTest.h"

#include <string>
#include <vector>

using plat::CVariant;

namespace {

class PanelLayoutTest : public CDisplayTest {
protected:
    void SetUp() override
    {
        CDisplayTest::SetUp();
        Create(300, 200, true);
    }

    plat::CFixedTextMetrics m_metrics;
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

TEST_F(PanelLayoutTest, AutomaticSpacingsAreResolvedInTheItemAreasFont)
{
    const CScriptObject panel = Script();
    // "0" is 6 wide, "|" 13 high: 6, 13 / 3 rounded up, 2 × 13.
    const std::pair<const char16_t*, LONG> automatic[] = {
        {u"GetHorizontalSpacing", 6}, {u"GetVerticalSpacing", 5}, {u"GetMenuItemHeight", 26}};
    for (const auto& [member, expected] : automatic) {
        EXPECT_EQ(panel.Call(member).value.lVal, expected) << plat::Utf16ToUtf8(member) << " automatic";
    }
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
    const SCase cases[] = {
        {1, 2, 1, 0, {0.25f, 0.5f, 0.25f, 0}},
        {2, 0, -1, -1, {1.0f, 0, -1, 0}},
        {0, 1, 0, 4.2f, {0, 1.0f, 0, 4.2f}},
        {3, 3, 2, 0.5f, {0.375f, 0.375f, 0.25f, 0.5f}},
    };
    for (const SCase& c : cases) {
        const std::string name = std::to_string(c.label) + ", " + std::to_string(c.value) + ", " +
                                 std::to_string(c.unit) + ", " + std::to_string(c.tolerance);
        EXPECT_EQ(Script()
                      .Call(u"SetColumnLayout", {CVariant(static_cast<INT>(c.label)), CVariant(static_cast<INT>(c.value)),
                                                 CVariant(static_cast<INT>(c.unit)), CVariant(c.tolerance)})
                      .hr,
                  S_OK)
            << name;
        const CKVXDisplay::SColumnModel& model = m_panel->ColumnModel();
        EXPECT_FLOAT_EQ(model.label, c.expected.label) << name << ": label";
        EXPECT_FLOAT_EQ(model.value, c.expected.value) << name << ": value";
        EXPECT_FLOAT_EQ(model.unit, c.expected.unit) << name << ": unit";
        EXPECT_FLOAT_EQ(model.tolerance, c.expected.tolerance) << name << ": tolerance";
    }
}

TEST_F(PanelLayoutTest, ButtonsTakeTheirStandardWidthsAndShrinkFromTheFirstOn)
{
    // Minimum widths 32, 51 and 39, standard 72 each; the gap is 23 \ 2 = 11.
    const CScriptObject buttons = Script().Get(u"Buttons").Object();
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
        ASSERT_EQ(Script().Put(u"ButtonsAlignment", CVariant(static_cast<INT>(c.alignment))), S_OK) << c.name;
        ASSERT_EQ(bar.Move(0, 150, c.barWidth, 40), S_OK) << c.name << ": the bar's width";
        EXPECT_EQ(Script().Call(u"LayoutButtons").hr, S_OK) << c.name << ": LayoutButtons";
        for (LONG position = 1; position <= 3; ++position) {
            const plat::CExtender& button = *m_panel->ButtonBar().At(position).Button();
            const std::string which = std::string(c.name) + ": button " + std::to_string(position);
            EXPECT_EQ(button.Left(), c.lefts[position - 1]) << which << " left";
            EXPECT_EQ(button.Top(), 0) << which << " top";
            EXPECT_EQ(button.Width(), c.widths[position - 1]) << which << " width";
            EXPECT_EQ(button.Height(), 23) << which << " height kept";
            EXPECT_EQ(button.TabIndex(), position) << which << " tab position after the items";
        }
    }
}

TEST_F(PanelLayoutTest, TheFramePlacesTitleBarItemAreaAndButtonBar)
{
    // 300 × 200, "|" 13 high: titleH 22, indent 9; the icons 18 square.
    ASSERT_EQ(Script().Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleStandard))), S_OK) << "TitleStyle";
    struct SPlace {
        const char16_t* child;
        double left, top, width, height;
    };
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

    ASSERT_EQ(Script().Put(u"IconCloseHidden", CVariant(true)), S_OK) << "IconCloseHidden";
    ASSERT_EQ(Script().Put(u"LeftMargin", CVariant(6)), S_OK) << "a margin arranges the frame";
    expectPlaces({{u"imgClose", 277, 2.5, 18, 18}, {u"imgMaxRst", 255, 2.5, 18, 18}, {u"lblTitle", 9, 5, 267, 14}},
                 "a hidden close icon widens only the title");

    const CScriptObject buttons = Script().Get(u"Buttons").Object();
    ASSERT_EQ(buttons.Call(u"AddButton", {CVariant(u""), CVariant(u"OK")}).hr, S_OK) << "AddButton";
    ASSERT_EQ(Script().Put(u"TopMargin", CVariant(4)), S_OK) << "a margin arranges the frame";
    // A button 23 high: half 11; the bar 11 from the bottom, left and right, 11 below the items.
    expectPlaces({{u"pbxContainer", 6, 26, 289, 129}, {u"pbxButtons", 11, 166, 278, 23}}, "with buttons");
    EXPECT_TRUE(Child(u"pbxButtons").Visible()) << "the bar shows";

    ASSERT_EQ(buttons.Call(u"RemoveAll").hr, S_OK) << "RemoveAll";
    ASSERT_EQ(Script().Put(u"TitleStyle", CVariant(static_cast<INT>(kvxTitleNone))), S_OK) << "no title";
    expectPlaces({{u"pbxContainer", 6, 4, 289, 191}}, "without a title the items start at the top margin");
    EXPECT_FALSE(Child(u"pbxButtons").Visible()) << "an empty bar hides";
}

} // namespace

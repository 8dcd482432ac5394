// The scene "stdrows", drawn with pango's text metrics: the value box of
// each row holds the colour of the row's state, read at the value box's
// place in the rendered picture.
#include "pages/demo/RowsScene.h"

#include "platform/com/Bstr.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

using plotwidgets::demo::RowsSceneRow;

namespace {

// Pixels are compared exactly with these values, so pixels in any other shade count toward none of
// the three colours.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF007F00u;

// How many pixels of each colour the value box of the row holds.
struct SColours {
    // Each count is the number of pixels of exactly that colour.
    int red = 0;
    int blue = 0;
    int green = 0;
};

// The value box's extent is read in the row's coordinates, its top-left corner is mapped into the
// scene's client area, and the picture is then indexed with those coordinates directly.
SColours ValueBoxColours(const plat::CPicture& picture, HWND scene, CKVXEdit& row)
{
    const plat::CExtender& text = *row.Controls().Item(u"txtValue");
    POINT topLeft{static_cast<LONG>(text.Left()), static_cast<LONG>(text.Top())};
    // Only the corner is mapped; the width and height carry over unchanged.
    MapWindowPoints(row.hWnd(), scene, &topLeft, 1);
    SColours found;
    for (int y = topLeft.y; y < topLeft.y + static_cast<int>(text.Height()); ++y) {
        for (int x = topLeft.x; x < topLeft.x + static_cast<int>(text.Width()); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            // Each comparison adds 0 or 1, so a single pixel can raise at most one count.
            found.red += pixel == kRed;
            found.blue += pixel == kBlue;
            found.green += pixel == kGreen;
        }
    }
    return found;
}

// A child's left and right edge in the scene's client area.
std::pair<LONG, LONG> EdgesInScene(HWND scene, CKVXEdit& row, const char16_t* child)
{
    const plat::CExtender& control = *row.Controls().Item(child);
    // Only x matters here, so y stays 0, and both edges are mapped from the row's window in one
    // call.
    POINT edges[2] = {{static_cast<LONG>(control.Left()), 0},
                      {static_cast<LONG>(control.Left() + control.Width()), 0}};
    MapWindowPoints(row.hWnd(), scene, edges, 2);
    return {edges[0].x, edges[1].x};
}

std::u16string UnitOf(CKVXEdit& row)
{
    // The unit is read into a BSTR through the row's getter and copied out, so the answer outlives
    // the CBstr.
    plat::CBstr unit;
    row.get_UnitText(unit.Out());
    return std::u16string(unit.View());
}

} // namespace

// The rows laid out as every page of the standard page lays them out: the
// labels whole with a gap to the values, the value boxes in one column,
// the units read from the unit variable.
TEST(StdRowsScene, TheRowsShareTheColumnsOfAPage)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND scene = plat::demo::CDemoScenes::Find("stdrows")->build();
    ASSERT_NE(scene, nullptr);
    CKVXEdit* first = RowsSceneRow(scene, plotwidgets::demo::kNormalRow);
    ASSERT_NE(first, nullptr);
    // The normal row's value column is the reference that every row must match exactly, the normal
    // row included.
    const std::pair<LONG, LONG> column = EdgesInScene(scene, *first, u"txtValue");
    const struct {
        plotwidgets::demo::EStdRowsSceneRow row;
        const char* name;
        const char16_t* unit;
    } rows[] = {
        {plotwidgets::demo::kNormalRow, "lower calibration point", u"kPa"},
        {plotwidgets::demo::kChangedRow, "upper calibration point", u"kPa"},
        {plotwidgets::demo::kNeededRow, "minimum span", u"kPa"},
        {plotwidgets::demo::kReadOnlyRow, "sensor upper limit", u"kPa"},
        {plotwidgets::demo::kDynamicRow, "pressure", u"kPa"},
        {plotwidgets::demo::kRangeErrorRow, "filter time", u"s"},
    };
    for (const auto& r : rows) {
        CKVXEdit* row = RowsSceneRow(scene, r.row);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(EdgesInScene(scene, *row, u"txtValue"), column) << r.name << ": the value column";
        // The label's right edge plus 2 must stay left of the value's left edge. For example, a
        // label ending at 120 needs the value box to start at 123 or later.
        EXPECT_LT(EdgesInScene(scene, *row, u"lblLabel").second + 2, column.first) << r.name << ": a gap after the label";
        // The filter time row carries seconds, and all the other rows carry kPa.
        EXPECT_EQ(UnitOf(*row), r.unit) << r.name << ": its unit";
    }
    DestroyWindow(scene);
}

TEST(StdRowsScene, EachRowsValueShowsTheColourOfItsState)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("stdrows");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);

    // The scene is rendered once, and every case below reads the same picture.
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "stdrows-scene");
    ASSERT_NE(shown, nullptr);

    struct SCase {
        plotwidgets::demo::EStdRowsSceneRow row;
        const char* name;
        bool red;
        bool blue;
        bool green;
    };
    // Each case names the colours the value box must hold. The normal row must hold none of the
    // three.
    for (const SCase& testCase : {SCase{plotwidgets::demo::kRangeErrorRow, "range error: red", true, false, false},
                                  SCase{plotwidgets::demo::kChangedRow, "changed: blue", false, true, false},
                                  SCase{plotwidgets::demo::kNeededRow, "needed: green", false, false, true},
                                  SCase{plotwidgets::demo::kNormalRow, "normal: none", false, false, false}}) {
        CKVXEdit* row = RowsSceneRow(scene, testCase.row);
        ASSERT_NE(row, nullptr) << testCase.name;
        const SColours colours = ValueBoxColours(*shown, scene, *row);
        // Only the presence of a colour is checked, not its amount. The count is printed to help
        // when a check fails.
        EXPECT_EQ(colours.red > 0, testCase.red) << testCase.name << ": red " << colours.red;
        EXPECT_EQ(colours.blue > 0, testCase.blue) << testCase.name << ": blue " << colours.blue;
        EXPECT_EQ(colours.green > 0, testCase.green) << testCase.name << ": green " << colours.green;
    }
    // The scene's window is destroyed only after every case has read the picture.
    DestroyWindow(scene);
}

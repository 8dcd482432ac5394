// The scene "stdrows", drawn with pango's text metrics: the value box of
// each row holds the colour of the row's state, read at the value box's
// place in the rendered picture.
#include "pages/demo/RowsScene.h"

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

using plotwidgets::demo::RowsSceneRow;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF007F00u;

// How many pixels of each colour the value box of the row holds.
struct SColours {
    int red = 0;
    int blue = 0;
    int green = 0;
};

SColours ValueBoxColours(const plat::CPicture& picture, HWND scene, CKVXEdit& row)
{
    const plat::CExtender& text = *row.Controls().Item(u"txtValue");
    POINT topLeft{static_cast<LONG>(text.Left()), static_cast<LONG>(text.Top())};
    MapWindowPoints(row.hWnd(), scene, &topLeft, 1);
    SColours found;
    for (int y = topLeft.y; y < topLeft.y + static_cast<int>(text.Height()); ++y) {
        for (int x = topLeft.x; x < topLeft.x + static_cast<int>(text.Width()); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            found.red += pixel == kRed;
            found.blue += pixel == kBlue;
            found.green += pixel == kGreen;
        }
    }
    return found;
}

} // namespace

TEST(StdRowsScene, EachRowsValueShowsTheColourOfItsState)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("stdrows");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "stdrows-scene");
    ASSERT_NE(shown, nullptr);

    struct SCase {
        plotwidgets::demo::EStdRowsSceneRow row;
        const char* name;
        bool red;
        bool blue;
        bool green;
    };
    for (const SCase& testCase : {SCase{plotwidgets::demo::kRangeErrorRow, "range error: red", true, false, false},
                                  SCase{plotwidgets::demo::kChangedRow, "changed: blue", false, true, false},
                                  SCase{plotwidgets::demo::kNeededRow, "needed: green", false, false, true},
                                  SCase{plotwidgets::demo::kNormalRow, "normal: none", false, false, false}}) {
        CKVXEdit* row = RowsSceneRow(scene, testCase.row);
        ASSERT_NE(row, nullptr) << testCase.name;
        const SColours colours = ValueBoxColours(*shown, scene, *row);
        EXPECT_EQ(colours.red > 0, testCase.red) << testCase.name << ": red " << colours.red;
        EXPECT_EQ(colours.blue > 0, testCase.blue) << testCase.name << ": blue " << colours.blue;
        EXPECT_EQ(colours.green > 0, testCase.green) << testCase.name << ": green " << colours.green;
    }
    DestroyWindow(scene);
}

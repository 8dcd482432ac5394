// The scene "device_header" drawn by the renderer: the module's own right
// logo at the top right, the device name's text in its field and the status
// field wider than its column, at points read back from the header.
#include "display/containers/demo/DeviceHeaderScene.h"

#include "display/containers/HeaderControl.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace bannerlens::demo;

// A pixel counts as text colour only when all three channels are below 100; the logo's blue
// RGB(20, 60, 160) does not count, its blue being 160.
bool IsDark(COLORREF colour)
{
    return GetRValue(colour) < 100 && GetGValue(colour) < 100 && GetBValue(colour) < 100;
}

} // namespace

TEST(DeviceHeaderScene, TheLogoTheNameAndTheWideStatusShow)
{
    // The Pango metrics stay installed while scope lives, so measuring and rendering in this test
    // use them.
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("device_header");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CHeaderControl* header = DeviceHeaderSceneControl(scene);
    ASSERT_NE(header, nullptr) << "the header from the module";
    ASSERT_NE(header->RightLogoWindow(), nullptr) << "a right logo";
    ASSERT_NE(header->LeftLogoWindow(), nullptr) << "a left logo";
    // Rows 0 and 1 of both columns and row 2 of column 0 must be in use.
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1},
                                      std::pair{2, 0}})
        EXPECT_TRUE(header->Field(row, column).inUse) << "field " << row << ", " << column;
    ASSERT_TRUE(header->Field(2, 0).rowSpan) << "the status alone in its row";
    EXPECT_TRUE(IsWindowVisible(header->LeftLogoWindow())) << "the left logo shows";
    EXPECT_TRUE(IsWindowVisible(header->Field(1, 1).window)) << "the tags' column shows";

    // Positions from ScreenRectOf are used below directly as picture coordinates.
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "device-header-scene");
    ASSERT_NE(shown, nullptr);

    const RECT logo = ScreenRectOf(header->RightLogoWindow());
    EXPECT_EQ(logo.right, kDeviceHeaderWidth) << "the logo at the right edge";
    EXPECT_EQ(logo.top, 0) << "at the top";
    EXPECT_EQ(PixelAt(*shown, logo.right - 2, logo.top + 2), RGB(20, 60, 160)) << "the logo's blue band";

    // The name's text run, along the middle of its field.
    const RECT name = ScreenRectOf(header->Field(0, 0).window);
    // The middle row of the name field is the one line on which stray dark pixels between the
    // columns are counted.
    const LONG middle = (name.top + name.bottom) / 2;
    LONG dark = 0;
    LONG outside = 0;
    // Scans every column across the name field's rows: dark pixels inside the field count toward
    // the name's text, and dark pixels on the middle row strictly between the name field and the
    // next column's field count as overflow.
    for (LONG x = 0; x < kDeviceHeaderWidth; ++x) {
        for (LONG y = name.top; y < name.bottom; ++y) {
            if (!IsDark(PixelAt(*shown, x, y)))
                continue;
            if (x >= name.left && x < name.right)
                ++dark;
            else if (y == middle && x > name.right && x < ScreenRectOf(header->Field(0, 1).window).left)
                ++outside;
        }
    }
    EXPECT_GT(dark, 20) << "the name's text in its field";
    EXPECT_EQ(outside, 0) << "nothing between the name and the next column";

    // The status in row 2 spans its row, so its field reaches past the type field of row 1 in the
    // same column while starting at the same left edge.
    const RECT status = ScreenRectOf(header->Field(2, 0).window);
    const RECT type = ScreenRectOf(header->Field(1, 0).window);
    EXPECT_GT(status.right, type.right) << "the status field is wider than its column";
    EXPECT_EQ(status.left, type.left) << "in the same column";
    DestroyWindow(scene);
}

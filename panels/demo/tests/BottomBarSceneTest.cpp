// The scene "bottombar" drawn as ui_demo draws it, checked at points read
// back from the bars: the small bar's progress fill cyan left of the bar's
// middle and silver right of it, below the text; the big indicator black
// around the radar.
#include "panels/demo/BottomBarScene.h"

#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The scene's pixel at a point of `window`'s client area.
std::uint32_t PixelAt(const plat::CPicture& picture, HWND window, HWND scene, POINT point)
{
    MapWindowPoints(window, scene, &point, 1);
    return picture.Pixel(point.x, point.y);
}

std::uint32_t Color(int red, int green, int blue)
{
    return plat::CPicture::Opaque(RGB(red, green, blue));
}

} // namespace

TEST(BottomBarScene, TheSmallBarFillsHalfItsStatusBarAndTheBigIndicatorIsBlackAroundTheRadar)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("bottombar");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr) << "the scene";
    BottomBarControl* small = hostpanels::demo::BottomBarSceneBar(scene, false);
    BottomBarControl* big = hostpanels::demo::BottomBarSceneBar(scene, true);
    ASSERT_NE(small, nullptr) << "the small bar";
    ASSERT_NE(big, nullptr) << "the big bar";
    HWND statusBar = small->StatusLine().Controls().Item(ctrlDTMStatus::kBar)->hWnd();
    HWND indicator = big->Controls().Item(BottomBarControl::kBigIndicator)->hWnd();
    RECT bar{};
    GetClientRect(statusBar, &bar);
    RECT box{};
    GetClientRect(indicator, &box);
    ASSERT_GT(bar.right, 100) << "the status bar has its width";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "bottombar-scene");
    ASSERT_NE(shown, nullptr);

    // The text stands at the bar's left; its last row is below the glyphs.
    const int below = bar.bottom - 1;
    EXPECT_EQ(PixelAt(*shown, statusBar, scene, {bar.right * 3 / 8, below}), Color(0, 255, 255))
        << "cyan fill left of the middle";
    EXPECT_EQ(PixelAt(*shown, statusBar, scene, {bar.right * 3 / 4, below}), Color(192, 192, 192))
        << "silver bar right of it";
    for (const POINT point : {POINT{76, box.bottom - 1}, POINT{box.right - 1, box.bottom - 1},
                              POINT{box.right - 1, 1}}) {
        EXPECT_EQ(PixelAt(*shown, indicator, scene, point), Color(0, 0, 0))
            << "black around the radar at " << point.x << "," << point.y;
    }
    DestroyWindow(scene);
}

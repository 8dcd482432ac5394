/*
 * Builds the registered "lists" demo scene and reads, from the live controls, where certain spots
 * fall in scene coordinates: the selected list row, the grid line after column 0, each side of the
 * progress bar's middle, and the tip. It then renders the scene to a PNG and compares the pixel at
 * each spot with a system colour. All positions are gathered before rendering, because the scene
 * window is destroyed right after it. The PNG is written to a path that includes the process id,
 * and it is removed as soon as cairo has loaded it.
 */
#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/demo/ListsScene.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "platform/ui/render/tests/PngPixel.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A point in a control's client coordinates, in the scene's.
POINT InScene(HWND scene, HWND control, int x, int y)
{
    POINT point{x, y};
    // MapWindowPoints converts from the control's client coordinates to the scene's, so it also
    // covers controls nested inside others, such as the list inside the tab control.
    MapWindowPoints(control, scene, &point, 1);
    return point;
}

} // namespace

TEST(ListsScene, ShowsTheSelectedRowAGridLineTheHalfBarAndTheTip)
{
    plat::CPangoTextMetrics metrics;
    // Held for the whole test, so the scene's layout and its rendering both measure text with
    // these Pango metrics.
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("lists");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);

    using namespace plat::demo;
    HWND tabs = GetDlgItem(scene, kListsSceneTabs);
    // The list is a page inside the tab control, not a direct child of the scene, so it is looked
    // up in the tabs.
    HWND list = GetDlgItem(tabs, kListsSceneList);
    HWND bar = GetDlgItem(scene, kListsSceneBar);
    HWND tip = GetDlgItem(scene, kListsSceneTip);
    ASSERT_TRUE(list && bar && tip);
    EXPECT_TRUE(IsWindowVisible(tip)) << "the tracking tip is active";

    // LVM_GETITEMRECT reads the rect's left field as the portion to measure, and LVIR_BOUNDS asks
    // for the whole row.
    RECT selected{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, kListsSceneSelectedRow, reinterpret_cast<LPARAM>(&selected));
    RECT other{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, kListsSceneSelectedRow + 1, reinterpret_cast<LPARAM>(&other));
    const int firstColumn = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    // Three pixels in from the row's right end and two below its top, which keeps the sample off
    // the row's edges and the grid lines.
    const POINT inSelectedRow = InScene(scene, list, selected.right - 3, selected.top + 2);
    // firstColumn - 1 is the last pixel of column 0, where the vertical grid line sits; for
    // example, a width of 100 gives x = 99. It is sampled at the vertical middle of the unselected
    // row below.
    const POINT gridLine = InScene(scene, list, firstColumn - 1, (other.top + other.bottom) / 2);
    // Two pixels left of the grid line, in the same unselected row, the cell's window background
    // should show.
    const POINT besideGridLine = InScene(scene, list, firstColumn - 3, other.top + 2);
    RECT barClient;
    GetClientRect(bar, &barClient);
    // Samples one pixel on each side of the bar's middle; a 200-pixel bar gives x = 99 and x =
    // 101. The fill must end exactly between them.
    const POINT barBeforeMiddle = InScene(scene, bar, barClient.right / 2 - 1, barClient.bottom / 2);
    const POINT barAfterMiddle = InScene(scene, bar, barClient.right / 2 + 1, barClient.bottom / 2);
    RECT tipClient;
    GetClientRect(tip, &tipClient);
    // Two pixels in from the tip's left edge and halfway down, inside its background fill.
    const POINT inTip = InScene(scene, tip, 2, tipClient.bottom / 2);

    const std::string path = testing::TempDir() + "lists-scene-" + std::to_string(getpid()) + ".png";
    std::string error;
    // Rendering must come before DestroyWindow, since it needs the live window tree.
    ASSERT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    DestroyWindow(scene);
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // The loaded image surface holds the pixels in memory, so the file can go at once.
    std::remove(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // A width equal to the scene's shows the PNG covers the whole scene, so the mapped scene
    // coordinates index it directly.
    EXPECT_EQ(cairo_image_surface_get_width(png), kListsSceneWidth);

    using plat::CSystemColors;
    EXPECT_EQ(PixelAt(png, inSelectedRow), CSystemColors::Get(COLOR_HIGHLIGHT)) << "the selected row";
    EXPECT_EQ(PixelAt(png, gridLine), CSystemColors::Get(COLOR_BTNFACE)) << "the grid line at column 0's right edge";
    EXPECT_EQ(PixelAt(png, besideGridLine), CSystemColors::Get(COLOR_WINDOW)) << "inside the cell beside it";
    EXPECT_EQ(PixelAt(png, barBeforeMiddle), CSystemColors::Get(COLOR_HIGHLIGHT)) << "the bar up to its middle";
    EXPECT_EQ(PixelAt(png, barAfterMiddle), CSystemColors::Get(COLOR_BTNFACE)) << "and not beyond";
    EXPECT_EQ(PixelAt(png, inTip), CSystemColors::Get(COLOR_INFOBK)) << "the tip";
    cairo_surface_destroy(png);
}

/*
 * Checks the rendered navigation scene against the control's own geometry. The test builds the
 * scene through the scene table, reaches the tab strip and the first module's tree list, renders
 * the scene to a picture and reads colours inside rectangles taken from the list view and the tab
 * control. RowPart returns one part of a list row, and CountInScene maps each point of a window
 * rectangle into the scene and counts the pixels of one colour, so every pixel check is in scene
 * coordinates. Pango text metrics are put in scope before the scene is built.
 */
#include "display/containers/demo/NavigationScene.h"
#include "display/containers/NavigationCtrl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using display::CTreeListCtrl;

namespace {

// LVM_GETITEMRECT reads the wanted part from the left field on input and overwrites the rectangle
// with that part of the row, in list client coordinates.
RECT RowPart(HWND list, int row, int part)
{
    RECT rect{part, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// Pixels of `color` in the window's rectangle `box`, on the scene's picture.
int CountInScene(const plat::CPicture& picture, HWND window, HWND scene, COLORREF color, const RECT& box)
{
    int count = 0;
    for (int x = box.left; x < box.right; ++x)
        for (int y = box.top; y < box.bottom; ++y) {
            POINT point{x, y};
            // Each point is mapped on its own from the window's client coordinates to the scene's.
            MapWindowPoints(window, scene, &point, 1);
            count += picture.Pixel(point.x, point.y) == plat::CPicture::Opaque(color);
        }
    return count;
}

} // namespace

TEST(NavigationScene, ShowsTheTabsBelowTheTreeWithItsSelectionBoldRedRowAndMinusBox)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("navigation");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(GetDlgItem(scene, 1), nullptr) << "the host window";
    display::CNavigationCtrl* control = display::demo::NavigationSceneControl(scene);
    ASSERT_NE(control, nullptr) << "the control in the scene";
    const display::CModuleTabCtrl& strip = control->TabStrip();
    ASSERT_EQ(strip.ModuleCount(), 2) << "two modules";
    CTreeListCtrl& tree = *strip.Module(0);
    HWND list = tree.Window();
    HWND tabs = strip.Window();
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "navigation-scene");
    ASSERT_NE(shown, nullptr) << "the picture";
    const plat::CPicture& png = *shown;

    RECT listArea;
    GetWindowRect(list, &listArea);
    // The list's screen rectangle is mapped into the tab control's client coordinates, the ones
    // TCM_GETITEMRECT returns, so the tab top and the list bottom compare directly.
    MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&listArea), 2);
    RECT firstTab;
    SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstTab));
    EXPECT_GE(firstTab.top, listArea.bottom + 5) << "the tab row below the list area";
    TCITEMW tab;
    // Only the image index is asked for, so iImage is the one field to read back.
    tab.mask = TCIF_IMAGE;
    SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(tab.iImage, 2) << "the second tab's own icon";
    EXPECT_GT(CountInScene(png, tabs, scene, GetSysColor(COLOR_BTNTEXT), firstTab), 20) << "the first tab's text";

    // row is the item's place in the list; a negative row would mean the item is not shown.
    const int pressureRow = tree.Item(display::demo::kScenePressure)->row;
    ASSERT_GE(pressureRow, 0) << "the selected item has a row";
    const RECT selected = RowPart(list, pressureRow, LVIR_LABEL);
    // Two pixels into the label at its vertical middle, clear of the label's edges.
    const POINT inSelection{selected.left + 2, (selected.top + selected.bottom) / 2};
    POINT onScene = inSelection;
    MapWindowPoints(list, scene, &onScene, 1);
    EXPECT_EQ(png.Pixel(onScene.x, onScene.y), plat::CPicture::Opaque(GetSysColor(COLOR_HIGHLIGHT)))
        << "the selected row in the highlight colour";

    const int boldRow = tree.Item(display::demo::kSceneTemperature)->row;
    ASSERT_GE(boldRow, 0) << "the bold row shows";
    EXPECT_GT(CountInScene(png, list, scene, RGB(255, 0, 0), RowPart(list, boldRow, LVIR_LABEL)), 15)
        << "red text in the bold row";

    const RECT root = RowPart(list, 0, LVIR_BOUNDS);
    const RECT rootIcon = RowPart(list, 0, LVIR_ICON);
    // The expand button is the kButtonWidth-wide strip left of the row's icon, over the row's full
    // height.
    const RECT button{rootIcon.left - CTreeListCtrl::kButtonWidth, root.top, rootIcon.left, root.bottom};
    // The expanded root's minus is one 5-pixel black bar.
    EXPECT_EQ(CountInScene(png, list, scene, RGB(0, 0, 0), button), 5) << "the root's minus: one bar of 5 pixels";
    const RECT settings = RowPart(list, tree.Item(display::demo::kSceneSettings)->row, LVIR_BOUNDS);
    const RECT settingsIcon = RowPart(list, tree.Item(display::demo::kSceneSettings)->row, LVIR_ICON);
    // The collapsed Settings menu shows 9 black pixels, as two crossing 5-pixel bars sharing their
    // middle pixel give (5 + 5 - 1).
    EXPECT_EQ(CountInScene(png, list, scene, RGB(0, 0, 0),
                           RECT{settingsIcon.left - CTreeListCtrl::kButtonWidth, settings.top, settingsIcon.left,
                                settings.bottom}),
              9)
        << "the collapsed menu's plus: two bars";
    DestroyWindow(scene);
}

// The scene "display_dialog" drawn by the renderer: the second column 20
// pixels right of the first one's rows, the rows after the gap 10 pixels
// lower, and the 17-pixel vertical bar at the right, at points read back
// from the dialog.
#include "display/containers/demo/DisplayDialogScene.h"

#include "display/containers/DisplayDlgControl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace popuplens::demo;

// Returns the rectangle of the first record whose control is named name, skipping empty records;
// an unknown name gives {-1, -1, -1, -1}, which fails the position checks below.
RECT PlaceOf(const CDisplayDlgControl& dialog, const std::u16string& name)
{
    for (const CDisplayDlgControl::CRecord& record : dialog.Controls())
        if (record && record->Name() == name)
            return record->rect;
    return RECT{-1, -1, -1, -1};
}

} // namespace

TEST(DisplayDialogScene, TwoColumnsAGapAndTheVerticalBar)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("display_dialog");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    const CDisplayDlgControl* dialog = DisplayDialogSceneControl(scene);
    ASSERT_NE(dialog, nullptr) << "the dialog";
    // Thirteen records and none empty, so every row of the scene has its control.
    ASSERT_EQ(dialog->Controls().size(), 13U) << "a control for every row";
    for (const CDisplayDlgControl::CRecord& record : dialog->Controls())
        ASSERT_NE(record, nullptr) << "no row hidden";

    const RECT first = PlaceOf(*dialog, u"PRESSURE");
    const RECT second = PlaceOf(*dialog, u"TEMPERATURE");
    const RECT beforeGap = PlaceOf(*dialog, u"FLOW");
    const RECT afterGap = PlaceOf(*dialog, u"MODE");
    const RECT nextColumn = PlaceOf(*dialog, u"TOTAL");
    EXPECT_EQ(first.left, 5) << "the first column";
    EXPECT_EQ(first.top, 10) << "the first row";
    // The second column starts 20 pixels right of the first column's PRESSURE row.
    EXPECT_EQ(nextColumn.left, first.right + 20) << "the second column 20 pixels right of the rows";
    EXPECT_EQ(nextColumn.top, 10) << "the second column's first row at the top";
    // step is the row pitch; the gap adds 10 to it, so with a pitch of 24, MODE would start 34
    // pixels below FLOW.
    const LONG step = second.top - first.top;
    EXPECT_GT(step, 0) << "rows step down";
    EXPECT_EQ(afterGap.top - beforeGap.top, step + 10) << "the gap";

    RECT client{};
    // The client area is the window less its bars: 720 - 17 = 703 wide and the full 160 high,
    // since only the vertical bar shows.
    GetClientRect(dialog->hWnd(), &client);
    EXPECT_EQ(client.right, kDisplayDialogWidth - 17) << "the vertical bar takes 17 pixels";
    EXPECT_EQ(client.bottom, kDisplayDialogHeight) << "no horizontal bar";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "display-dialog-scene");
    ASSERT_NE(shown, nullptr);
    // A point 8 pixels from the right edge lies inside the 17-pixel bar, near its bottom, where
    // the track colour is expected.
    EXPECT_EQ(PixelAt(*shown, kDisplayDialogWidth - 8, kDisplayDialogHeight - 3), GetSysColor(COLOR_SCROLLBAR))
        << "the bar's track at the bottom right";
    // Ten pixels left of TOTAL lies in the 20-pixel space between the columns, which shows the
    // dialog's face colour.
    EXPECT_EQ(PixelAt(*shown, nextColumn.left - 10, nextColumn.top + 5), GetSysColor(COLOR_BTNFACE))
        << "the dialog's face between the columns";
    DestroyWindow(scene);
}

// The scene "panel", drawn with pango's text metrics: the dialog title's
// fill, the etched line under the title, the scroll bar at the item area's
// right edge, the last button ending at the bar's right edge and the
// tooltip's box under the first row, at points read back from the arranged
// controls; the tooltip's frame and labels with the room their texts need.
#include "widgets/demo/PanelScene.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/VScrollBar.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXCollection.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint32_t SystemColor(int index)
{
    return plat::CPicture::Opaque(GetSysColor(index));
}

} // namespace

TEST(PanelScene, ShowsTheTitleFillTheEtchedLineTheScrollBarAndTheButtonRow)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("panel");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CKVXDisplay* panel = fieldwidgets::demo::PanelScenePanel(scene);
    ASSERT_NE(panel, nullptr);

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "panel-scene");
    ASSERT_NE(shown, nullptr);

    const plat::CExtender& area = panel->ItemArea();
    const int t = static_cast<int>(area.Top()) - 5;
    EXPECT_EQ(shown->Pixel(3, 3), SystemColor(COLOR_ACTIVECAPTION)) << "the dialog title's fill";
    EXPECT_EQ(shown->Pixel(40, t - 1), SystemColor(COLOR_BTNSHADOW)) << "the etched line's shadow at t - 1";

    const plat::CExtender& bar = *panel->Controls().Item(u"sbrVertical");
    EXPECT_TRUE(bar.Visible()) << "the items scroll";
    EXPECT_EQ(bar.Width(), plat::CVScrollBar::kWidth) << "17 pixels wide";
    EXPECT_EQ(bar.Left() + bar.Width(), area.Width()) << "at the item area's right edge";

    const plat::CExtender& buttons = panel->ButtonsArea();
    const plat::CExtender& last = *panel->ButtonBar().At(2).Button();
    EXPECT_EQ(last.Left() + last.Width(), buttons.Width()) << "the last button ends at the bar's right edge";
    EXPECT_TRUE(buttons.Visible()) << "the bar shows";

    // The tooltip's box (white, the rich text's background) from the first row's bottom edge, as wide as the row.
    const plat::CExtender& row = *panel->ItemCollection().ItemControl(plat::CVariant(1));
    const int rowLeft = static_cast<int>(area.Left() + row.Left());
    const int rowBottom = static_cast<int>(area.Top() + row.Top() + row.Height());
    const int rowRight = rowLeft + static_cast<int>(row.Width());
    const std::uint32_t white = SystemColor(COLOR_WINDOW);
    const std::uint32_t face = SystemColor(COLOR_BTNFACE);
    EXPECT_EQ(shown->Pixel(rowLeft + 2, rowBottom - 1), face) << "the row's label column above";
    EXPECT_NE(shown->Pixel(rowLeft + 2, rowBottom + 2), face) << "the tooltip from the row's bottom edge";
    EXPECT_EQ(shown->Pixel(rowRight - 3, rowBottom + 3), white) << "the tooltip up to the row's right edge";
    EXPECT_EQ(shown->Pixel(rowRight, rowBottom + 3), face) << "and no further";
    const std::uint32_t frame = SystemColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(shown->Pixel(rowLeft, rowBottom + 3), frame) << "the tooltip's frame on the left";
    EXPECT_EQ(shown->Pixel(rowRight - 1, rowBottom + 3), frame) << "and on the right";

    // Every label has the room its text needs.
    for (LONG position = 1; position <= panel->ItemCollection().Count(); ++position) {
        auto* edit = dynamic_cast<CKVXEdit*>(panel->ItemCollection().ItemControl(plat::CVariant(position))->Control());
        if (!edit)
            continue;
        LONG width = 0;
        LONG needed = 0;
        edit->get_LabelWidth(&width);
        edit->GetMinLabelWidth(&needed);
        EXPECT_GE(width, needed) << "the label of item " << position;
    }
    DestroyWindow(scene);
}

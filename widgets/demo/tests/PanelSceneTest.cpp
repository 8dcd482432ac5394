// The scene "panel", drawn with pango's text metrics: the dialog title's
// fill, the etched line under the title, the scroll bar at the item area's
// right edge and the last button ending at the bar's right edge, at points
// read back from the arranged controls.
#include "widgets/demo/PanelScene.h"

#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/VScrollBar.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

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

    const std::string path = testing::TempDir() + "panel-scene-" + std::to_string(getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    const auto bytes = plat::CImageDecoder::ReadFile(path);
    std::remove(path.c_str());
    ASSERT_TRUE(bytes);
    const std::shared_ptr<plat::CPicture> shown = plat::CImageDecoder::Decode(*bytes);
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
    DestroyWindow(scene);
}

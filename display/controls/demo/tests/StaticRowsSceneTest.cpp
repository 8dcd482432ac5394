// The scene "static_rows" drawn by the renderer: the pressure's text lies in
// the value's place of the row, the out-of-range row shows the red image
// 15, and the header row shows the header's background, at points read
// back from the displays.
#include "display/controls/demo/StaticRowsScene.h"

#include "display/controls/StaticDisplayCtrl.h"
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

using valuelens::CStaticDisplayCtrl;
using namespace valuelens::demo;

bool IsDark(COLORREF colour)
{
    return GetRValue(colour) < 100 && GetGValue(colour) < 100 && GetBValue(colour) < 100;
}

} // namespace

TEST(StaticRowsScene, TheValueTheOutOfRangeImageAndTheHeaderBackgroundShow)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("static_rows");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CStaticDisplayCtrl* pressure = StaticRowsSceneControl(scene, 0);
    CStaticDisplayCtrl* outOfRange = StaticRowsSceneControl(scene, 1);
    CStaticDisplayCtrl* header = StaticRowsSceneControl(scene, 2);
    ASSERT_TRUE(pressure && outOfRange && header) << "the three displays";
    char16_t text[64] = {};
    GetWindowTextW(pressure->GetValueWindow(), text, 64);
    EXPECT_EQ(std::u16string(text), u" 12.34000") << "the pressure's text";
    EXPECT_EQ(pressure->GetUnitLink().GetText(), u"bar") << "its unit";
    EXPECT_EQ(pressure->GetLabelLink().GetText(), u"Pressure: ") << "its label";
    EXPECT_EQ(outOfRange->GetStateIcon().GetState(), CStaticDisplayCtrl::kOutOfRangeImage) << "image 15";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "static-rows-scene");
    ASSERT_NE(shown, nullptr);

    // The value's text run, along the middle of the value window.
    const RECT row = ScreenRectOf(pressure->ControlWindow());
    const RECT value = ScreenRectOf(pressure->GetValueWindow());
    LONG first = -1;
    LONG last = -1;
    // Between the label (up to 100) and the unit (from 170), without the
    // value window's sunken frame.
    const auto frame = [&](LONG x) { return x - value.left < 2 || value.right - x <= 2; };
    for (LONG x = row.left + 101; x < row.left + 170; ++x) {
        for (LONG y = value.top + 2; y < value.bottom - 2; ++y) {
            if (!frame(x) && IsDark(PixelAt(*shown, x, y))) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
    }
    ASSERT_GE(first, 0) << "the text is drawn";
    EXPECT_GE(first - row.left, 105) << "the text starts in the value's place";
    EXPECT_LE(last - row.left, 165) << "and ends in it";

    const RECT icon = ScreenRectOf(GetDlgItem(outOfRange->ControlWindow(), CStaticDisplayCtrl::kStatusIconId));
    bool red = false;
    for (LONG y = icon.top; y < icon.bottom && !red; ++y)
        for (LONG x = icon.left; x < icon.right && !red; ++x) {
            const COLORREF colour = PixelAt(*shown, x, y);
            red = GetRValue(colour) > 150 && GetGValue(colour) < 80 && GetBValue(colour) < 80;
        }
    EXPECT_TRUE(red) << "image 15 has red";

    const RECT headerRow = ScreenRectOf(header->ControlWindow());
    EXPECT_EQ(PixelAt(*shown, headerRow.right - 3, headerRow.bottom - 3), RGB(255, 255, 192))
        << "the header's background";
    DestroyWindow(scene);
}

// The scene "state_icons" drawn by the renderer: the lamps show their
// colours, the empty image lets the dialog show through, and the label's
// tip shows on the info background below the cursor point, at points read
// back from the scene's windows.
#include "display/base/demo/StateIconsScene.h"

#include "display/base/BaseDisplayCtrl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace display::demo;

// The scene's pixel at a screen point (the scene lies at the screen's top left).
COLORREF PixelAt(const plat::CPicture& png, POINT screen)
{
    // The picture's pixel holds red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to
    // 7. RGB repacks them so they compare with COLORREF values such as the system colours.
    const std::uint32_t pixel = png.Pixel(screen.x, screen.y);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

POINT CentreOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // The centre of the window's screen rectangle, moved one pixel down.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 + 1};
}

} // namespace

TEST(StateIconsScene, TheLampsTheEmptyImageAndTheLabelTipShowTheirColours)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    // Found only through the registration object that StateIconsScene.cpp defines at namespace
    // scope.
    const auto* registered = plat::demo::CDemoScenes::Find("state_icons");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    display::CBaseDisplayCtrl* control = StateIconsSceneControl(scene);
    ASSERT_NE(control, nullptr) << "the scene's control";
    HWND labelTip = control->GetLabelTip().GetTipWindow();
    // Building the scene has already brought both tips into view, so nothing here hovers the
    // cursor.
    ASSERT_TRUE(control->GetLabelTip().IsShown() && IsWindowVisible(labelTip)) << "the label tip is shown";
    ASSERT_TRUE(control->GetStatusTip().IsShown()) << "the status tip is shown";
    EXPECT_EQ(control->GetStatusTip().GetToolText(), u"Device error: Sensor broken\r\nError code: 12")
        << "the status tip's text";
    RECT label;
    GetWindowRect(GetDlgItem(scene, kStateIconsSceneLabel), &label);
    RECT tip;
    GetWindowRect(labelTip, &tip);
    // Recomputes the point ShowTip put the cursor on, the centre of the label window, to check the
    // tip's top left corner at 25 pixels below it.
    const POINT cursor{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    EXPECT_EQ((POINT{tip.left, tip.top}), (POINT{cursor.x, cursor.y + 25})) << "the tip below the cursor point";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "state-icons-scene");
    ASSERT_NE(shown, nullptr);

    // Maps an image index to the screen centre of its window, through the control ids that start
    // at kStateIconsSceneFirstImage.
    const auto image = [&](int index) { return CentreOf(GetDlgItem(scene, kStateIconsSceneFirstImage + index)); };
    const COLORREF green = PixelAt(*shown, image(12));
    EXPECT_TRUE(GetGValue(green) > 150 && GetRValue(green) < 50 && GetBValue(green) < 50) << "image 12 is green";
    const COLORREF red = PixelAt(*shown, image(14));
    EXPECT_TRUE(GetRValue(red) > 150 && GetGValue(red) < 50 && GetBValue(red) < 50) << "image 14 is red";
    // Image 10 paints nothing, so the scene's button-face colour shows at its centre.
    EXPECT_EQ(PixelAt(*shown, image(10)), plat::CSystemColors::Get(COLOR_BTNFACE))
        << "the dialog's face through the empty image 10";
    // A point two pixels inside the tip's bottom left corner, clear of its border.
    EXPECT_EQ(PixelAt(*shown, POINT{tip.left + 2, tip.bottom - 2}), plat::CSystemColors::Get(COLOR_INFOBK))
        << "the tip's background below the cursor point";
    DestroyWindow(scene);
}

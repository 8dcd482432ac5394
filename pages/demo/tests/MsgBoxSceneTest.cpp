// The scene "msgbox", drawn with pango's text metrics: the box stands
// where the placement puts it in the window tree, and the host's colour
// shows around it but not inside it.
#include "pages/demo/MsgBoxScene.h"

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

std::uint32_t Opaque(COLORREF color)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

} // namespace

TEST(MsgBoxScene, TheBorderedBoxIsCentredOverTheHostsBackground)
{
    using namespace plotwidgets::demo;
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("msgbox");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    const plat::CExtender* box = MsgBoxSceneBox(scene);
    ASSERT_NE(box, nullptr) << "a box is shown";
    EXPECT_DOUBLE_EQ(box->Left(), 50) << "left";
    EXPECT_DOUBLE_EQ(box->Width(), 300) << "three quarters of 400";
    EXPECT_GT(box->Height(), 0) << "height";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "msgbox-scene");
    ASSERT_NE(shown, nullptr);

    RECT frame{};
    GetWindowRect(scene, &frame);
    const auto pixel = [&](double x, double y) {
        POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
        ClientToScreen(scene, &point);
        return shown->Pixel(point.x - frame.left, point.y - frame.top);
    };
    const std::uint32_t back = Opaque(kMsgBoxSceneBackColor);
    const double middle = box->Top() + box->Height() / 2;
    EXPECT_EQ(pixel(10, 10), back) << "the host's corner";
    EXPECT_EQ(pixel(box->Left() - 5, middle), back) << "left of the box";
    EXPECT_EQ(pixel(box->Left() + box->Width() + 5, middle), back) << "right of the box";
    // The panel's margins take the host's colour as their ambient one; its
    // title bar and its items do not.
    EXPECT_NE(pixel(box->Left() + box->Width() / 2, box->Top() + 8), back) << "the box's title bar";
    EXPECT_NE(pixel(box->Left() + box->Width() / 2, middle), back) << "the box's middle";
    DestroyWindow(scene);
}

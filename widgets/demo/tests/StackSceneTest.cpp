// The scene "stack", drawn with pango's text metrics: the modal page's
// caption fill and outer edge, and page 2's title strip left of its title
// and above page 3 in the panel's back colour, at points read back from
// the placed pages.
#include "widgets/demo/StackScene.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint32_t SystemColor(int index)
{
    return plat::CPicture::Opaque(GetSysColor(index));
}

} // namespace

TEST(StackScene, ShowsTheModalPageOverTheCascadeOfTheOthers)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("stack");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CKVXDisplayStack* stack = fieldwidgets::demo::StackSceneStack(scene);
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->Count(), 3) << "three pages";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "stack-scene");
    ASSERT_NE(shown, nullptr);

    const plat::CExtender& page2 = stack->Page(2).Display();
    const plat::CExtender& page3 = stack->Page(3).Display();
    const int left3 = static_cast<int>(page3.Left());
    const int top3 = static_cast<int>(page3.Top());
    EXPECT_EQ(shown->Pixel(left3 + 3, top3 + 3), SystemColor(COLOR_ACTIVECAPTION)) << "page 3's title fill";
    EXPECT_EQ(shown->Pixel(left3, top3 + 30), SystemColor(COLOR_3DLIGHT)) << "page 3's outer edge, left";
    EXPECT_EQ(shown->Pixel(left3 + 30, top3), SystemColor(COLOR_3DLIGHT)) << "and top";
    // Our light edge is the face's colour: the border's inner and dark lines show where it lies.
    EXPECT_EQ(shown->Pixel(left3 + 1, top3 + 30), SystemColor(COLOR_BTNHIGHLIGHT)) << "the border's inner line";
    const int right3 = left3 + static_cast<int>(page3.Width()) - 1;
    EXPECT_EQ(shown->Pixel(right3, top3 + 30), SystemColor(COLOR_3DDKSHADOW)) << "the border's dark right edge";

    const plat::CExtender& title2 = *stack->PanelAt(2).Controls().Item(u"lblTitle");
    const int x = static_cast<int>(page2.Left() + title2.Left()) - 2;
    const int y = top3 - 3;
    ASSERT_GT(y, static_cast<int>(page2.Top() + title2.Top())) << "a point of page 2's title strip";
    LONG back = 0;
    stack->PanelAt(2).get_BackColor(&back);
    ASSERT_EQ(static_cast<OLE_COLOR>(back), 0x80000000u + COLOR_BTNFACE) << "the panel's back colour, button face";
    EXPECT_EQ(shown->Pixel(x, y), SystemColor(COLOR_BTNFACE)) << "page 2's back colour there";
    DestroyWindow(scene);
}

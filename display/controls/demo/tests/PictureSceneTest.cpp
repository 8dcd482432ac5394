// The scene "picture" drawn by the renderer: the keyed white of the first
// control's picture shows the grey background colour, its dark frame stays,
// its picture item has the picture's size, and the empty control's
// diagonal is drawn, at points read back from the controls.
#include "display/controls/demo/PictureScene.h"

#include "display/controls/ImageCtrl.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using picturelens::CImageCtrl;
using namespace picturelens::demo;

// Whether a pixel within one of (x, y) is black.
bool BlackNear(const plat::CPicture& png, LONG x, LONG y)
{
    for (LONG dy = -1; dy <= 1; ++dy)
        for (LONG dx = -1; dx <= 1; ++dx)
            if (PixelAt(png, x + dx, y + dy) == RGB(0, 0, 0))
                return true;
    return false;
}

} // namespace

TEST(PictureScene, TheKeyedPictureAndTheCrossShow)
{
    const auto* registered = plat::demo::CDemoScenes::Find("picture");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CImageCtrl* shown = PictureSceneControl(scene, 0);
    CImageCtrl* empty = PictureSceneControl(scene, 1);
    ASSERT_TRUE(shown && empty) << "the two controls";

    RECT client{};
    GetClientRect(shown->GetPictureWindow(), &client);
    EXPECT_EQ(client.right, kPictureWidth) << "picture item width after the second paint";
    EXPECT_EQ(client.bottom, kPictureHeight) << "picture item height after the second paint";

    const std::shared_ptr<plat::CPicture> png = RenderScene(scene, "picture-scene");
    ASSERT_NE(png, nullptr);

    const RECT picture = ScreenRectOf(shown->GetPictureWindow());
    const COLORREF grey = RGB((kPictureBackground >> 16) & 0xFF, (kPictureBackground >> 8) & 0xFF,
                              kPictureBackground & 0xFF);
    EXPECT_EQ(PixelAt(*png, picture.left + 2, picture.top + 2), grey) << "a white pixel is grey";
    EXPECT_EQ(PixelAt(*png, picture.left + 1, picture.bottom - 1), grey) << "the bottom-left pixel is grey";
    EXPECT_EQ(PixelAt(*png, picture.left + kPictureFrameX, picture.top + kPictureFrameY), kPictureFrameColour)
        << "a dark pixel is unchanged";

    const RECT cross = ScreenRectOf(empty->GetPictureWindow());
    const LONG width = cross.right - cross.left;
    const LONG height = cross.bottom - cross.top;
    EXPECT_TRUE(BlackNear(*png, cross.left + width / 4, cross.top + height / 4)) << "on the first diagonal";
    EXPECT_TRUE(BlackNear(*png, cross.left + width / 4, cross.bottom - 1 - height / 4)) << "on the second diagonal";
    EXPECT_FALSE(BlackNear(*png, cross.left + width / 4, cross.top + height / 2)) << "beside the diagonals";

    DestroyWindow(scene);
}

// The scene "offline" drawn as ui_demo draws it: the online-state box
// shown over the page area, the built-in picture's 320 × 200 rectangle
// centred in it, the box's corners in the application-workspace colour.
#include "panels/demo/OfflineScene.h"

#include "panels/host/GUIContainer.h"
#include "panels/host/OnlineStatePage.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The scene's pixel at a point of `window`'s client area.
std::uint32_t PixelAt(const plat::CPicture& picture, HWND window, HWND scene, POINT point)
{
    // Converts the point from the window's client coordinates to the scene's, because the rendered
    // picture covers the whole scene.
    MapWindowPoints(window, scene, &point, 1);
    return picture.Pixel(point.x, point.y);
}

} // namespace

// Builds the registered scene under Pango text metrics, checks the online-state controls' layout,
// then renders and samples pixels.
TEST(OfflineScene, ThePictureIsCentredInTheOnlineBoxOnTheApplicationWorkspace)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("offline");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr) << "the scene";
    ctrlGUIContainer* container = hostpanels::demo::OfflineSceneContainer(scene);
    ASSERT_NE(container, nullptr) << "the container";
    plat::CExtender* box = container->Controls().Item(ctrlGUIContainer::kOnlineState);
    plat::CExtender* image = container->Controls().Item(ctrlGUIContainer::kOnlineImage);
    ASSERT_TRUE(box && image) << "the online-state box and its picture";
    ASSERT_TRUE(box->Visible()) << "the box is shown while the device is offline";
    ASSERT_TRUE(image->Visible()) << "no page file: the picture";

    RECT inner{};
    GetClientRect(box->hWnd(), &inner);
    // The box must be taller than the picture for the centring checks to mean anything.
    ASSERT_GT(inner.bottom, COnlineStatePage::kPictureHeight) << "the box is higher than the picture";
    EXPECT_EQ(image->Width(), COnlineStatePage::kPictureWidth) << "picture width";
    EXPECT_EQ(image->Height(), COnlineStatePage::kPictureHeight) << "picture height";
    // Centred means half the spare room: a box 600 wide and a picture 320 wide give (600 - 320) /
    // 2 = 140, and 0.5 allows for fractional positions.
    EXPECT_NEAR(image->Left(), (inner.right - COnlineStatePage::kPictureWidth) / 2, 0.5) << "centred across";
    EXPECT_NEAR(image->Top(), (inner.bottom - COnlineStatePage::kPictureHeight) / 2, 0.5) << "centred down";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "offline-scene");
    ASSERT_NE(shown, nullptr);

    // The expected background is the system application-workspace colour, made opaque to compare
    // with the picture's pixels.
    const std::uint32_t workspace = plat::CPicture::Opaque(plat::CSystemColors::Get(COLOR_APPWORKSPACE));
    for (const POINT corner : {POINT{0, 0}, POINT{inner.right - 1, 0}, POINT{0, inner.bottom - 1},
                               POINT{inner.right - 1, inner.bottom - 1}})
        EXPECT_EQ(PixelAt(*shown, box->hWnd(), scene, corner), workspace)
            << "the box's corner " << corner.x << "," << corner.y;
    const int left = static_cast<int>(image->Left());
    const int top = static_cast<int>(image->Top());
    // At row top + 100 and at the last row, the pixel just outside each edge must be workspace and
    // the first and last inside must not, which pins the 320 by 200 extent.
    EXPECT_EQ(PixelAt(*shown, box->hWnd(), scene, {left - 1, top + 100}), workspace) << "left of the picture";
    EXPECT_NE(PixelAt(*shown, box->hWnd(), scene, {left, top + 100}), workspace) << "the picture's frame";
    EXPECT_NE(PixelAt(*shown, box->hWnd(), scene, {left + 319, top + 199}), workspace) << "its last pixel";
    EXPECT_EQ(PixelAt(*shown, box->hWnd(), scene, {left + 320, top + 199}), workspace) << "right of the picture";
    // Destroying the window also drops the session held by the window.
    DestroyWindow(scene);
}

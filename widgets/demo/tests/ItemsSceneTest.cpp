// The scene "items" drawn by the renderer: the disabled item's icon is
// washed out, the embossed item shows its raised edge, the hovered one its
// hover edge, at points read back from the controls.
#include "widgets/demo/ItemsScene.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXMenuItem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace fieldwidgets::demo;

// Finds a hosted item by one of the control ids the scene header defines.
CKVXMenuItem* SceneItem(HWND scene, int id)
{
    return plat::demo::CSceneControlHost::Control<CKVXMenuItem>(scene, id);
}

// The scene's pixel at the item's client point (x, y), as an RGB colour.
COLORREF PixelOf(const plat::CPicture& png, HWND scene, const CKVXMenuItem& item, int x, int y)
{
    // The point is mapped from the item's client area into scene coordinates, the frame of the
    // rendered picture.
    POINT point{x, y};
    MapWindowPoints(item.hWnd(), scene, &point, 1);
    const std::uint32_t pixel = png.Pixel(point.x, point.y);
    // The picture's pixel holds 0xRRGGBB in its low 24 bits, and RGB stores red in the lowest byte
    // instead: 0x00336699 becomes red 0x33, green 0x66, blue 0x99.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

} // namespace

TEST(ItemsScene, TheShadedIconIsWashedOutAndTheEdgesShowTheirSystemColours)
{
    // The scene is built and rendered under pango's text metrics, held in scope for the whole
    // test.
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("items");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    const CKVXMenuItem* shaded = SceneItem(scene, kItemsSceneShaded);
    const CKVXMenuItem* embossed = SceneItem(scene, kItemsSceneEmbossed);
    const CKVXMenuItem* hovered = SceneItem(scene, kItemsSceneHovered);
    ASSERT_TRUE(shaded && embossed && hovered) << "the items";
    EXPECT_TRUE(hovered->Hovered()) << "the pointer is over the hovered item";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "items-scene");
    ASSERT_NE(shown, nullptr);
    // The shaded item's paint record must hold exactly one picture draw; its rectangle, in item
    // client coordinates, bounds the icon.
    const auto record = plat::GetPaintRecord(shaded->hWnd());
    ASSERT_NE(record, nullptr);
    const auto pictures = record->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(pictures.size(), 1u) << "the shaded item's icon";
    const RECT icon = pictures[0].rect;
    RECT embossedClient;
    GetClientRect(embossed->hWnd(), &embossedClient);
    RECT hoveredClient;
    GetClientRect(hovered->hWnd(), &hoveredClient);

    // Counts every channel of every icon pixel that falls outside 128 to 224, so one dark or
    // near-white channel fails the check; a pixel of (200, 200, 100) adds one.
    int outside = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x) {
            const COLORREF colour = PixelOf(*shown, scene, *shaded, x, y);
            for (const int channel : {GetRValue(colour), GetGValue(colour), GetBValue(colour)})
                outside += channel < 128 || channel > 224 ? 1 : 0;
        }
    EXPECT_EQ(outside, 0) << "every channel of the shaded icon between 128 and 224";

    using plat::CSystemColors;
    // The edges are checked at the first client pixel and at right − 1, bottom − 1, since a RECT's
    // right and bottom are exclusive.
    EXPECT_EQ(PixelOf(*shown, scene, *embossed, 0, 0), CSystemColors::Get(COLOR_BTNHIGHLIGHT)) << "embossed top left";
    EXPECT_EQ(PixelOf(*shown, scene, *embossed, embossedClient.right - 1, embossedClient.bottom - 1),
              CSystemColors::Get(COLOR_BTNSHADOW))
        << "embossed bottom right";
    EXPECT_EQ(PixelOf(*shown, scene, *hovered, 0, 0), CSystemColors::Get(COLOR_BTNHIGHLIGHT)) << "hovered top left";
    EXPECT_EQ(PixelOf(*shown, scene, *hovered, hoveredClient.right - 1, hoveredClient.bottom - 1),
              CSystemColors::Get(COLOR_BTNSHADOW))
        << "hovered bottom right";
    // The scene window is destroyed, and with it the image row's reference to its list.
    DestroyWindow(scene);
}

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/BitmapsScene.h"
#include "platform/ui/demo/ControlsScene.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>


namespace {

COLORREF PixelAt(cairo_surface_t* surface, POINT point)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + point.y * stride + point.x * 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::string TemporaryPng()
{
    return testing::TempDir() + "ui-demo-" + std::to_string(getpid()) + ".png";
}

// The scene drawn by the renderer and read back; the caller destroys the surface.
cairo_surface_t* RenderScene(HWND scene)
{
    const std::string path = TemporaryPng();
    std::string error;
    EXPECT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    DestroyWindow(scene);
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    return png;
}

} // namespace

TEST(Render, TheDemoSceneBecomesAPngWithItsColours)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND scene = plat::demo::BuildControlsScene();
    ASSERT_NE(scene, nullptr);
    const std::string path = TemporaryPng();
    std::string error;
    ASSERT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    DestroyWindow(scene);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), plat::demo::kSceneWidth);
    EXPECT_EQ(cairo_image_surface_get_height(png), plat::demo::kSceneHeight);
    EXPECT_EQ(PixelAt(png, plat::demo::kCaptionPoint), plat::CSystemColors::Get(COLOR_ACTIVECAPTION));
    EXPECT_EQ(PixelAt(png, plat::demo::kBoxPoint), plat::demo::kBoxColor);
    EXPECT_EQ(PixelAt(png, plat::demo::kGlyphStrokePoint), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(png, plat::demo::kGlyphBackgroundPoint), plat::CSystemColors::Get(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(png, plat::demo::kPanelPoint), plat::CSystemColors::Get(COLOR_BTNFACE));
    cairo_surface_destroy(png);
    std::remove(path.c_str());
}

TEST(Render, TheBitmapsSceneShowsTheBlittedDiagonalAndTheIconOverCyan)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* scene = plat::demo::CDemoScenes::Find("bitmaps");
    ASSERT_NE(scene, nullptr);
    cairo_surface_t* png = RenderScene(scene->build());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), plat::demo::kBitmapsSceneWidth);
    EXPECT_EQ(PixelAt(png, plat::demo::kDiagonalPoint), plat::demo::kDiagonalColor) << "on the diagonal";
    EXPECT_EQ(PixelAt(png, plat::demo::kBesideDiagonalPoint), RGB(255, 255, 255)) << "beside it";
    EXPECT_EQ(PixelAt(png, plat::demo::kIconCornerPoint), plat::demo::kPanelColor) << "through the icon's corner";
    EXPECT_EQ(PixelAt(png, plat::demo::kIconCentrePoint), RGB(255, 0, 0)) << "the icon's red centre";
    cairo_surface_destroy(png);
}

TEST(Render, EveryRegisteredSceneBuilds)
{
    const auto scenes = plat::demo::CDemoScenes::All();
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_NE(plat::demo::CDemoScenes::Find(plat::demo::CDemoScenes::kDefault), nullptr) << "the default scene";
    for (const auto& scene : scenes) {
        HWND window = scene.build();
        EXPECT_TRUE(IsWindow(window)) << scene.name;
        DestroyWindow(window);
    }
}

TEST(Render, PangoMetricsMeasureRealText)
{
    plat::CPangoTextMetrics metrics;
    const plat::CFontSpec font;
    EXPECT_GT(metrics.LineHeight(font), 8);
    EXPECT_GT(metrics.Ascent(font), 0);
    EXPECT_LT(metrics.Ascent(font), metrics.LineHeight(font));
    EXPECT_GT(metrics.TextWidth(font, u"MMMM"), metrics.TextWidth(font, u"iiii"));
    EXPECT_EQ(metrics.TextWidth(font, u""), 0);
}

TEST(Render, ANonWindowIsRefused)
{
    std::string error;
    EXPECT_FALSE(plat::CWindowRenderer::RenderToPng(nullptr, TemporaryPng(), error));
    EXPECT_FALSE(error.empty());
}

/*
 * Builds the registered "richtext" demo scene with Pango text metrics, renders it to a temporary
 * PNG and checks the pixels against what was painted. The box's paint record gives the red run's
 * rectangle, and the web view's server window gives the placeholder frame, both mapped into scene
 * coordinates before the scene is destroyed. The decoded image is then scanned, so that red
 * appears only inside that rectangle and the frame's edges and surroundings have the expected
 * system colours.
 */
#include "platform/ui/richtext/demo/RichTextScene.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "platform/ui/webview/WebView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

COLORREF ScenePixel(const plat::CPicture& picture, int x, int y)
{
    const std::uint32_t pixel = picture.Pixel(x, y);
    // The picture's pixel is taken as 0x00RRGGBB and repacked with RGB into a COLORREF, which
    // keeps red in the low byte.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool IsRed(COLORREF color)
{
    // Thresholds instead of exact red, so that antialiased edge pixels of the red run still count.
    return GetRValue(color) >= 200 && GetGValue(color) <= 80 && GetBValue(color) <= 80;
}

RECT InSceneOf(HWND scene, HWND window, RECT rect)
{
    // A RECT is two POINTs in a row, so the two corners are mapped together from the child's
    // client space into the scene's.
    MapWindowPoints(window, scene, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

TEST(RichTextScene, RedPixelsLieOnlyInTheRedRunsBoxAndThePlaceholderIsFramed)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("richtext");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    using namespace plat::demo;
    HWND boxHost = GetDlgItem(scene, kRichTextSceneBox);
    HWND viewHost = GetDlgItem(scene, kRichTextSceneWebView);
    ASSERT_TRUE(boxHost && viewHost);
    HWND box = GetWindow(boxHost, GW_CHILD);
    HWND embedding = FindWindowExW(viewHost, nullptr, plat::CWebView::kEmbeddingClass, nullptr);
    HWND server = FindWindowExW(FindWindowExW(embedding, nullptr, plat::CWebView::kViewClass, nullptr), nullptr,
                                plat::CWebView::kServerClass, nullptr);
    ASSERT_TRUE(box && server);

    // The process id in the name keeps concurrent test runs from writing the same file.
    const std::string path = testing::TempDir() + "richtext-scene-" + std::to_string(getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;

    const auto record = plat::GetPaintRecord(box);
    ASSERT_NE(record, nullptr);
    std::vector<plat::CDrawOp> redRuns;
    for (const plat::CDrawOp& text : record->OfKind(plat::EDrawOp::Text))
        if (text.color == RGB(255, 0, 0))
            redRuns.push_back(text);
    ASSERT_EQ(redRuns.size(), 1u) << "one red run";
    EXPECT_EQ(redRuns.front().text, kRichTextSceneRedRun);
    // The run's rectangle comes from the paint record in the box's coordinates. It must be mapped
    // now, while the windows still exist.
    const RECT redBox = InSceneOf(scene, box, redRuns.front().rect);
    const auto texts = record->Texts();
    EXPECT_EQ(texts.front(), u"Device state") << "the title comes first";
    EXPECT_EQ(texts.at(1), u"\u2022") << "then the bullet";
    RECT serverClient;
    GetClientRect(server, &serverClient);
    const int inset = plat::CWebView::kPlaceholderInset;
    // The frame is the server's client area shrunk by the placeholder inset on every side. Its
    // right edge pixel is therefore at right − 1.
    const RECT frame =
        InSceneOf(scene, server, RECT{inset, inset, serverClient.right - inset, serverClient.bottom - inset});
    DestroyWindow(scene);

    const auto bytes = plat::CImageDecoder::ReadFile(path);
    // The file is removed right after reading, before any assertion can stop the test.
    std::remove(path.c_str());
    ASSERT_TRUE(bytes);
    const std::shared_ptr<plat::CPicture> shown = plat::CImageDecoder::Decode(*bytes);
    ASSERT_NE(shown, nullptr);
    const plat::CPicture& png = *shown;
    int redInside = 0;
    int redOutside = 0;
    // Every red pixel is counted as inside or outside the run's half-open box, so a single stray
    // red pixel anywhere fails the second check.
    for (int y = 0; y < kRichTextSceneHeight; ++y)
        for (int x = 0; x < kRichTextSceneWidth; ++x) {
            if (!IsRed(ScenePixel(png, x, y)))
                continue;
            const bool inside = x >= redBox.left && x < redBox.right && y >= redBox.top && y < redBox.bottom;
            ++(inside ? redInside : redOutside);
        }
    EXPECT_GT(redInside, 0) << "the red run is drawn";
    EXPECT_EQ(redOutside, 0) << "and nothing else is red";

    using plat::CSystemColors;
    const int middle = (frame.top + frame.bottom) / 2;
    EXPECT_EQ(ScenePixel(png, frame.left, middle), CSystemColors::Get(COLOR_BTNSHADOW)) << "the frame's left edge";
    EXPECT_EQ(ScenePixel(png, frame.right - 1, middle), CSystemColors::Get(COLOR_BTNSHADOW)) << "its right edge";
    EXPECT_EQ(ScenePixel(png, frame.left + 2, frame.top + 2), CSystemColors::Get(COLOR_WINDOW)) << "inside it";
    // Two pixels outside the frame's left edge should be the page's window colour, not the shadow.
    EXPECT_EQ(ScenePixel(png, frame.left - 2, middle), CSystemColors::Get(COLOR_WINDOW)) << "the page around it";
}

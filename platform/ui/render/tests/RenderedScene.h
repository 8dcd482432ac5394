#pragma once
// What the scene tests read off a drawn scene: its window rendered as a
// person sees it, read back from a PNG file of its own in the test's
// temporary folder (removed again), and the colour at a point of it. A
// scene lies at the screen's top left, so a window's screen rectangle is
// its place in the picture.
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/render/WindowRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

// Null, the test failing with the renderer's error, when the scene cannot be drawn or read back.
inline std::shared_ptr<plat::CPicture> RenderScene(HWND scene, const std::string& name)
{
    const std::string path = testing::TempDir() + name + "-" + std::to_string(getpid()) + ".png";
    std::string error;
    EXPECT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    const auto bytes = plat::CImageDecoder::ReadFile(path);
    std::remove(path.c_str());
    return bytes ? plat::CImageDecoder::Decode(*bytes) : nullptr;
}

inline COLORREF PixelAt(const plat::CPicture& picture, LONG x, LONG y)
{
    const std::uint32_t pixel = picture.Pixel(x, y);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

inline RECT ScreenRectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

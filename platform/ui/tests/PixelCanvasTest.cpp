/*
 * Checks a canvas that draws straight into a caller-owned 8×8 buffer of 32-bit pixels: lines,
 * filled boxes mixed by raster operation, the dotted focus rectangle, and pictures with a
 * transparent colour inside a clip. The fixture starts every pixel white. At reads pixels back as
 * 0xRRGGBB, with the top byte dropped.
 */
#include "platform/ui/PixelCanvas.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

#include <gtest/gtest.h>

#include <vector>

using plat::CPixelCanvas;

namespace {

class PixelCanvasTest : public ::testing::Test {
protected:
    static constexpr int kSize = 8;
    // Every pixel starts as 0xFFFFFFFF, so any pixel left untouched reads back as 0xFFFFFF through
    // At.
    std::vector<std::uint32_t> m_pixels = std::vector<std::uint32_t>(kSize * kSize, 0xFFFFFFFFu);
    // The canvas writes into m_pixels, which is declared first so it exists before the canvas is
    // built; the last argument is the row stride in bytes, 8 pixels × 4 bytes = 32.
    CPixelCanvas m_canvas{m_pixels.data(), kSize, kSize, kSize * 4};

    // The index is row-major, y*8+x; the mask keeps the low 24 bits, so red lands in the high
    // byte, as the expected values below show.
    std::uint32_t At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * kSize + x)] & 0xFFFFFF; }
};

} // namespace

TEST_F(PixelCanvasTest, LinesLeaveOutTheirLastPointAndMixWithTheirRasterOperation)
{
    m_canvas.Fill(RECT{0, 0, 8, 8}, RGB(0x40, 0x40, 0x40));
    // Drawn from x = 0 to x = 4, the line paints x = 0 to 3, and x = 4 keeps the grey background.
    m_canvas.Line(POINT{0, 0}, POINT{4, 0}, RGB(0x80, 0x80, 0x80), R2_COPYPEN, 1, PS_SOLID);
    EXPECT_EQ(At(3, 0), 0x808080u);
    EXPECT_EQ(At(4, 0), 0x404040u) << "the end point is left out";
    m_canvas.Line(POINT{0, 1}, POINT{4, 1}, RGB(0x80, 0x80, 0x80), R2_MERGEPEN, 1, PS_SOLID);
    // Merge ORs the pen into the pixel, so 0x40 | 0x80 = 0xC0 in each channel.
    EXPECT_EQ(At(0, 1), 0xC0C0C0u);
    m_canvas.Line(POINT{0, 2}, POINT{4, 2}, RGB(0x60, 0x60, 0x60), R2_MASKPEN, 1, PS_SOLID);
    EXPECT_EQ(At(0, 2), 0x404040u & 0x606060u);
}

TEST_F(PixelCanvasTest, BoxesMixWithTheirRasterOperationAndCopyWithoutOne)
{
    m_canvas.Fill(RECT{0, 0, 8, 8}, RGB(0x12, 0x34, 0x56));
    m_canvas.Fill(RECT{0, 0, 4, 8}, RGB(0x80, 0x80, 0x80), R2_MERGEPEN);
    EXPECT_EQ(At(0, 0), 0x92B4D6u) << "merge pen: or";
    EXPECT_EQ(At(4, 0), 0x123456u) << "outside the box";
    m_canvas.Fill(RECT{0, 0, 2, 8}, RGB(0xE0, 0xE0, 0xE0), R2_MASKPEN);
    // Worked through: after the merge the pixel is 0x92B4D6, and ANDing each channel with 0xE0
    // gives 0x80, 0xA0 and 0xC0.
    EXPECT_EQ(At(1, 7), 0x80A0C0u) << "mask pen: and";
    m_canvas.Fill(RECT{0, 0, 1, 1}, RGB(0x01, 0x02, 0x03));
    EXPECT_EQ(At(0, 0), 0x010203u) << "copy";
}

TEST_F(PixelCanvasTest, TheFocusRectangleIsDottedAndDrawingItTwiceRemovesIt)
{
    m_canvas.FocusRect(RECT{1, 1, 7, 7});
    // The first drawing turns the white corner black, and the second turns it back, so a focus
    // rectangle can be erased by drawing it again.
    EXPECT_EQ(At(1, 1), 0x000000u);
    EXPECT_EQ(At(2, 1), 0xFFFFFFu) << "every other pixel";
    EXPECT_EQ(At(3, 3), 0xFFFFFFu) << "inside stays";
    m_canvas.FocusRect(RECT{1, 1, 7, 7});
    EXPECT_EQ(At(1, 1), 0xFFFFFFu);
}

TEST_F(PixelCanvasTest, PicturesKeepTheirTransparentPixelsAndStayInTheClip)
{
    plat::CPicture picture(4, 4);
    picture.SetColor(0, 0, RGB(255, 0, 0));
    picture.SetColor(1, 0, RGB(0, 255, 0));
    m_canvas.SetClip(RECT{0, 0, 3, 8});
    // The picture lands at x = 2 to 5, but the clip ends before x = 3, so only its first column
    // can show; (3,2) would take the green pixel, which is also the transparent colour.
    m_canvas.Picture(picture, RECT{2, 2, 6, 6}, POINT{0, 0}, RGB(0, 255, 0));
    EXPECT_EQ(At(2, 2), 0xFF0000u) << "red, in ARGB";
    EXPECT_EQ(At(3, 2), 0xFFFFFFu) << "outside the clip";
    EXPECT_EQ(At(2, 3), 0xFFFFFFu) << "transparent pixel";
}

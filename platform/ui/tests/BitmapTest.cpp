/*
 * Checks the bitmap side of painting: memory device contexts with compatible bitmaps and DIB
 * sections, single pixel reads and writes, the row layout GetDIBits returns, BitBlt, raster
 * operations, size limits and MulDiv, and the round trip of a bitmap through BMP bytes.
 * CMemoryCanvas owns a memory context with a fresh white bitmap selected, and it puts the previous
 * bitmap back before freeing both. DrawRedLine and Info24 are small helpers that the tests share.
 * Only the last test uses the UiTest fixture, because a BitBlt into a window context lands in the
 * window's paint record as a picture and not as pixels.
 */
#include "UiTestSupport.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace uitest;

namespace {

// A memory device context with a new compatible bitmap selected, filled white.
class CMemoryCanvas {
public:
    // Members are initialised in declaration order, which these initialisers depend on: the bitmap
    // is made compatible with m_dc and is then selected into it. The tests compare pixels against
    // white, so the whole bitmap is filled explicitly.
    CMemoryCanvas(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(m_dc, width, height)),
          m_previous(SelectObject(m_dc, m_bitmap))
    {
        const RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The original object is selected back before the bitmap is deleted, so the bitmap is never
    // deleted while the context still holds it.
    ~CMemoryCanvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// The pen is one pixel wide. LineTo stops short of its end point, which the BMP test checks at x =
// 600.
void DrawRedLine(HDC hdc, POINT from, POINT to)
{
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(hdc, red);
    MoveToEx(hdc, from.x, from.y, nullptr);
    LineTo(hdc, to.x, to.y);
    SelectObject(hdc, previous);
    DeleteObject(red);
}

// Only width, height and bit count are set; biSize, planes and compression stay zero. A positive
// height asks for bottom-up rows and a negative one for top-down rows.
BITMAPINFO Info24(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 24;
    return info;
}

} // namespace

// A 640-pixel row at 3 bytes per pixel is 1920 bytes, already a multiple of 4, so it has no
// padding and the file is 54 + 1920 × 480 = 921654 bytes. 3780 pixels per metre is 96 per inch,
// rounded.
TEST(Bitmap, AWhiteBitmapWithARedLineSavedAsBmpReadsBackWithItsHeadersAndPixels)
{
    CMemoryCanvas canvas(640, 480);
    DrawRedLine(canvas.Dc(), POINT{10, 20}, POINT{600, 20});
    const auto picture = plat::BitmapPicture(canvas.Bitmap());
    ASSERT_NE(picture, nullptr);
    const std::vector<std::uint8_t> bytes = plat::CBmpWriter::Write(*picture);

    const plat::CByteView file(bytes);
    const std::uint32_t rowBytes = 640 * 3;
    EXPECT_EQ(file.U16(0), 0x4D42) << "BM";
    EXPECT_EQ(file.U32(2), 54 + rowBytes * 480) << "file size";
    EXPECT_EQ(file.U32(10), 54u) << "pixel offset";
    EXPECT_EQ(file.U32(14), 40u) << "info header size";
    EXPECT_EQ(file.S32(18), 640) << "width";
    EXPECT_EQ(file.S32(22), 480) << "height, bottom row first";
    EXPECT_EQ(file.U16(26), 1) << "planes";
    EXPECT_EQ(file.U16(28), 24) << "bits per pixel";
    EXPECT_EQ(file.U32(30), 0u) << "uncompressed";
    EXPECT_EQ(file.U32(34), rowBytes * 480) << "image size";
    EXPECT_EQ(file.S32(38), 3780) << "horizontal pixels per metre";
    EXPECT_EQ(file.S32(42), 3780) << "vertical pixels per metre";
    ASSERT_EQ(bytes.size(), 54 + rowBytes * 480);

    // Row 20 from the top is scan line 459 from the bottom: blue, green, red.
    const std::size_t lineStart = 54 + static_cast<std::size_t>(479 - 20) * rowBytes;
    // Within a row, pixel x starts at byte x × 3 in blue, green, red order, so +2 is red. For x =
    // 10 that is lineStart + 32, where lineStart = 54 + 459 × 1920.
    EXPECT_EQ(file.U8(lineStart + 10 * 3 + 2), 255) << "red at the line's start";
    EXPECT_EQ(file.U8(lineStart + 10 * 3 + 1), 0);
    // A green byte of 255 at x = 600 means that pixel is still white.
    EXPECT_EQ(file.U8(lineStart + 600 * 3 + 1), 255) << "the line leaves out its end point";

    const auto read = plat::CBmpReader::ReadFile(bytes);
    ASSERT_NE(read, nullptr);
    // The reader addresses pixels top-down and returns opaque ARGB, so red is 0xFFFF0000.
    EXPECT_EQ(read->Pixel(300, 20), 0xFFFF0000u) << "on the line";
    EXPECT_EQ(read->Pixel(300, 21), 0xFFFFFFFFu) << "below the line";
    EXPECT_EQ(read->Pixel(0, 0), 0xFFFFFFFFu) << "corner";
}

// Two 24-bit pixels take 6 bytes, and each row is padded up to the next multiple of 4, which is 8.
TEST(Bitmap, ADibTwoPixelsWideHasEightByteRows)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = Info24(2, 3);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    BITMAP object;
    ASSERT_EQ(GetObjectW(dib, sizeof(object), &object), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(object.bmWidthBytes, 8);
    EXPECT_EQ(object.bmBitsPixel, 24);
    EXPECT_EQ(object.bmBits, bits);

    // The second pixel of the bottom row, written in place, shows through the device context.
    auto* bytes = static_cast<std::uint8_t*>(bits);
    // With a positive height the bottom row comes first in memory, so bytes 3 to 5 are pixel 1 of
    // row y = 2 and byte 10 is the red byte of pixel 0 of row y = 1.
    bytes[3] = 0x30;     // blue
    bytes[4] = 0x20;     // green
    bytes[5] = 0x10;     // red
    bytes[8 + 2] = 0xFF; // first pixel of the next row up: red
    HGDIOBJ previous = SelectObject(dc, dib);
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0xFF, 0, 0));

    BITMAPINFO query = Info24(2, 3);
    std::vector<std::uint8_t> copy(24, 0xEE);
    // Three rows of 8 bytes make 24. The 0xEE fill means any byte that GetDIBits leaves unwritten
    // would differ from the DIB's own bytes.
    EXPECT_EQ(GetDIBits(dc, dib, 0, 3, copy.data(), &query, DIB_RGB_COLORS), 3);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(std::memcmp(copy.data(), bits, 24), 0) << "the same bottom-up rows, padding zeroed";
    SelectObject(dc, previous);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST(Bitmap, GetDIBitsGivesEitherRowOrderPaddedToFourBytes)
{
    CMemoryCanvas canvas(3, 2);
    SetPixel(canvas.Dc(), 0, 0, RGB(1, 2, 3));
    SetPixel(canvas.Dc(), 2, 1, RGB(4, 5, 6));

    BITMAPINFO header{};
    // A null buffer with zero lines only fills in the header, and the header reports 32 bits per
    // pixel.
    ASSERT_NE(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 0, nullptr, &header, DIB_RGB_COLORS), 0);
    EXPECT_EQ(header.bmiHeader.biWidth, 3) << "header query";
    EXPECT_EQ(header.bmiHeader.biHeight, 2);
    EXPECT_EQ(header.bmiHeader.biBitCount, 32);

    struct Case {
        const char* label;
        int height;
        int bits;
        std::size_t topLeft;     // offset of pixel (0, 0)
        std::size_t bottomRight; // offset of pixel (2, 1)
    };
    // A 3-pixel row is 9 bytes at 24 bits, padded to 12, or 12 bytes at 32 bits, so both image
    // sizes are 2 × 12 = 24. When rows are bottom-up, top row 0 starts at 12 and pixel (2, 1) sits
    // in the first row at 2 × 3 = 6 or 2 × 4 = 8. When rows are top-down, pixel (0, 0) is at 0 and
    // pixel (2, 1) is at 12 + 6. Byte 9 is the padding of the first row.
    const Case cases[] = {
        {"24-bit bottom-up", 2, 24, 12, 6},
        {"24-bit top-down", -2, 24, 0, 12 + 6},
        {"32-bit bottom-up", 2, 32, 12, 8},
    };
    for (const Case& c : cases) {
        BITMAPINFO info = Info24(3, c.height);
        info.bmiHeader.biBitCount = static_cast<WORD>(c.bits);
        std::vector<std::uint8_t> pixels(32, 0xEE);
        ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, pixels.data(), &info, DIB_RGB_COLORS), 2) << c.label;
        EXPECT_EQ(info.bmiHeader.biSizeImage, 24u) << c.label << ": rows of 9 or 12 bytes padded to 12";
        EXPECT_EQ(pixels[c.topLeft], 3) << c.label << ": blue first";
        EXPECT_EQ(pixels[c.topLeft + 2], 1) << c.label;
        EXPECT_EQ(pixels[c.bottomRight + 1], 5) << c.label;
        if (c.bits == 24) {
            EXPECT_EQ(pixels[9], 0) << c.label << ": padding";
        }
    }
}

TEST(Bitmap, SidesOutsideOneTo16384GiveNoBitmap)
{
    struct Case {
        int width;
        int height;
        bool made;
    };
    const Case cases[] = {{0, 10, false},     {10, 0, false},    {-1, 10, false}, {16385, 1, false},
                          {1, 16385, false},  {16384, 1, true},  {1, 1, true}};
    for (const Case& c : cases) {
        HBITMAP compatible = CreateCompatibleBitmap(nullptr, c.width, c.height);
        const BITMAPINFO info = Info24(c.width, c.height);
        // bits starts out non-null, so a refused DIB is shown to write null back instead of
        // leaving the pointer as it was.
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_EQ(compatible != nullptr, c.made) << c.width << " x " << c.height;
        EXPECT_EQ(dib != nullptr, c.made) << c.width << " x " << c.height << " DIB";
        if (!c.made) {
            EXPECT_EQ(bits, nullptr) << "no pixels for a refused DIB";
        }
        DeleteObject(compatible);
        DeleteObject(dib);
    }
    BITMAPINFO eightBit = Info24(4, 4);
    eightBit.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(nullptr, &eightBit, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr) << "24 bits only";
}

TEST(Bitmap, BitBltCopiesBetweenMemoryContexts)
{
    CMemoryCanvas source(20, 20);
    DrawRedLine(source.Dc(), POINT{0, 5}, POINT{20, 5});
    CMemoryCanvas target(10, 10);
    // The copy maps source (3, 2) to target (2, 1), which shifts rows up by one, and it starts at
    // target column 2.
    ASSERT_TRUE(BitBlt(target.Dc(), 2, 1, 8, 8, source.Dc(), 3, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(target.Dc(), 2, 4), RGB(255, 0, 0)) << "source row 5 lands on row 4";
    EXPECT_EQ(GetPixel(target.Dc(), 2, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(target.Dc(), 1, 4), RGB(255, 255, 255)) << "left of the copy";
    EXPECT_FALSE(BitBlt(target.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 0x00EE0086)) << "SRCPAINT is not offered";
}

TEST(Bitmap, AllOfPaintingDrawsIntoTheSelectedBitmap)
{
    CMemoryCanvas canvas(60, 40);
    HDC dc = canvas.Dc();
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ previousBrush = SelectObject(dc, blue);
    // Rectangle outlines with the selected pen, black by default, and fills the inside with the
    // selected brush.
    Rectangle(dc, 2, 2, 12, 12);
    SelectObject(dc, previousBrush);
    DeleteObject(blue);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0)) << "black pen border";
    EXPECT_EQ(GetPixel(dc, 6, 6), RGB(0, 0, 255)) << "blue inside";

    const RECT focus{20, 2, 30, 12};
    // The focus rectangle is drawn by inverting a dotted pattern, so a white corner dot turns
    // black.
    DrawFocusRect(dc, &focus);
    EXPECT_EQ(GetPixel(dc, 20, 2), RGB(0, 0, 0)) << "focus dot inverts white";

    SetTextColor(dc, RGB(0, 128, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 2, 16, u"WWWW", 4);
    int green = 0;
    // More than ten pixels of exactly the text colour means glyphs are drawn without blending into
    // the background.
    for (int y = 14; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            green += GetPixel(dc, x, y) == RGB(0, 128, 0) ? 1 : 0;
    EXPECT_GT(green, 10) << "glyph pixels in the text colour, without antialiasing";
}

TEST(Bitmap, RectangleFillsUnderTheRasterOperationWhileFillRectCopies)
{
    CMemoryCanvas canvas(20, 10);
    HDC dc = canvas.Dc();
    const RECT all{0, 0, 20, 10};
    HBRUSH dark = CreateSolidBrush(RGB(0x40, 0x50, 0x60));
    FillRect(dc, &all, dark);
    HBRUSH light = CreateSolidBrush(RGB(0xE0, 0xE0, 0xE0));
    HGDIOBJ previousBrush = SelectObject(dc, light);
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With R2_MASKPEN each channel is destination AND brush: 0x40 & 0xE0 = 0x40, 0x50 & 0xE0 =
    // 0x40 and 0x60 & 0xE0 = 0x60. NULL_PEN keeps a border from covering the pixel checked.
    SetROP2(dc, R2_MASKPEN);
    Rectangle(dc, 0, 0, 10, 10);
    const RECT right{10, 0, 20, 10};
    // FillRect ignores the context's ROP2 mode and copies the brush.
    FillRect(dc, &right, light);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(light);
    DeleteObject(dark);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0x40, 0x40, 0x60)) << "Rectangle: destination and brush";
    EXPECT_EQ(GetPixel(dc, 15, 5), RGB(0xE0, 0xE0, 0xE0)) << "FillRect: the brush as it is";
}

TEST(Bitmap, SelectingBitmapsAnswersTheOneBeforeAndWindowContextsTakeNone)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(dc, 4, 4);
    HBITMAP second = CreateCompatibleBitmap(dc, 4, 4);
    // SelectObject answers the object it replaces. The first selection therefore answers the
    // context's 1 × 1 default bitmap, which has to be selected back before the context is deleted.
    HGDIOBJ original = SelectObject(dc, first);
    EXPECT_NE(original, nullptr) << "the default bitmap";
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(SelectObject(dc, original), second);
    BITMAP info;
    ASSERT_NE(GetObjectW(original, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 1) << "1 x 1 default";
    // GetObjectW refuses a buffer one byte smaller than BITMAP instead of filling it in part.
    EXPECT_EQ(GetObjectW(first, sizeof(info) - 1, &info), 0) << "buffer too small";
    DeleteObject(first);
    DeleteObject(second);

    HDC screen = GetDC(nullptr);
    HBITMAP third = CreateCompatibleBitmap(dc, 2, 2);
    // A context from GetDC takes no bitmap, and SelectObject answers null.
    EXPECT_EQ(SelectObject(screen, third), nullptr);
    DeleteObject(third);
    EXPECT_FALSE(DeleteDC(screen)) << "window contexts are released, not deleted";
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)) << "already deleted";
}

TEST(Bitmap, DeviceCapsAndMulDivAreThoseOfWin32)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // 96 per inch and 32 bits per pixel, the same depth that the GetDIBits header query reports.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    DeleteDC(dc);

    struct Case {
        int number;
        int numerator;
        int denominator;
        int result;
    };
    // MulDiv rounds halves away from zero, keeps the product in 64 bits and answers -1 for a zero
    // divisor or a result that overflows 32 bits. For example, INT_MAX × 2 = 4294967294 is past
    // INT_MAX.
    const Case cases[] = {
        {10, 3, 4, 8},          // 7.5 rounds up
        {-10, 3, 4, -8},        // -7.5 rounds away from zero
        {7, -1, 2, -4},         // -3.5
        {5, 1, 3, 2},           // 1.67
        {4, 1, 3, 1},           // 1.33
        {1, 1, 0, -1},          // zero divisor
        {INT_MAX, 2, 1, -1},    // outside 32 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // 64-bit product
        {0, 5, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

// Gives the window test the UiTest window helpers; it adds nothing of its own.
class BitmapIntoWindow : public UiTest {};

TEST_F(BitmapIntoWindow, BitBltIntoAWindowContextIsRecordedAsAPicture)
{
    HWND window = Create("target", nullptr, RECT{0, 0, 100, 100});
    CMemoryCanvas source(8, 8);
    SetPixel(source.Dc(), 1, 1, RGB(255, 0, 0));
    HDC dc = GetDC(window);
    ASSERT_TRUE(BitBlt(dc, 10, 20, 8, 8, source.Dc(), 0, 0, SRCCOPY));
    ReleaseDC(window, dc);
    // Drawing into a window context leaves a Picture operation with the destination rectangle,
    // here the 8 × 8 square at (10, 20). The source is copied whole, white pixels included.
    const auto pictures = plat::GetPaintRecord(window)->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rect, (RECT{10, 20, 18, 28}));
    EXPECT_EQ(pictures[0].picture->Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pictures[0].picture->Pixel(0, 0), 0xFFFFFFFFu) << "opaque copy";
}

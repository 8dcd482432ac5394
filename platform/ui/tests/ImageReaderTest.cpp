/*
 * Tests the BMP, icon/cursor and PNG readers, and the decoder that picks a reader from a file's
 * bytes, against in-memory files, resource files and damaged copies of both. Helpers build BMP
 * files from a spec, icon and cursor directories around arbitrary images, PNGs drawn with cairo,
 * and bitmap icon images cut out of CIcoWriter output. Valid files are checked pixel by pixel
 * against 0xAARRGGBB constants. Damaged files must give null from the specific reader and from
 * CImageDecoder::Decode. The icon tests also fix which image of a multi-image file is chosen for a
 * requested size.
 */
#include "platform/ui/BmpReader.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/ByteWriter.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/IcoWriter.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using plat::CBmpReader;
using plat::CByteWriter;
using plat::CIcoReader;
using plat::CImageDecoder;

namespace {

// Opaque colours in the 0xAARRGGBB layout that the Pixel expectations compare against.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Cases below set these fields by aggregate position, so the member order must stay width, height,
// depth, compression, palette, masks, rows.
struct SBmpSpec {
    int width = 2;
    int height = 2; // negative: top row first
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> masks; // written after the 40-byte header
    std::vector<std::vector<std::uint8_t>> rows; // in file order, unpadded
};

// A BMP file from its parts, rows padded as the format wants.
std::vector<std::uint8_t> BuildBmp(const SBmpSpec& spec)
{
    std::vector<std::uint8_t> pixels;
    // Each row is rounded up to a whole number of 32-bit words. For example, width 2 at 24 bits is
    // 48 bits, giving (48 + 31) / 32 = 2 words, or 8 bytes, so each 6-byte row gets 2 zero bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(spec.width) * spec.bitsPerPixel + 31) / 32) * 4;
    for (const auto& row : spec.rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        // A row given longer than rowBytes would make this size arithmetic wrap, so specs must
        // keep rows within the padded width.
        pixels.resize(pixels.size() + rowBytes - row.size(), 0);
    }
    // Pixels start after the 14-byte file header and the 40-byte info header, followed by 4 bytes
    // per mask and 4 bytes per palette entry.
    const std::uint32_t offset =
        static_cast<std::uint32_t>(54 + 4 * spec.masks.size() + 4 * spec.palette.size());
    CByteWriter out;
    // The 'BM' signature written as a little-endian 16-bit value; the damage cases patch header
    // fields at fixed byte offsets that follow from this layout.
    out.U16(0x4D42);
    out.U32(offset + static_cast<std::uint32_t>(pixels.size()));
    out.U32(0);
    out.U32(offset);
    // With the 40-byte info header, width lands at offset 18, height at 22, depth at 28,
    // compression at 30 and the palette count at 46, the offsets the damage cases patch.
    out.U32(40);
    out.S32(spec.width);
    out.S32(spec.height);
    out.U16(1);
    out.U16(static_cast<std::uint16_t>(spec.bitsPerPixel));
    out.U32(spec.compression);
    out.U32(static_cast<std::uint32_t>(pixels.size()));
    // 3780 pixels per metre is about 96 dpi, for both axes.
    out.S32(3780);
    out.S32(3780);
    // The palette count is 0 when no palette is given.
    out.U32(static_cast<std::uint32_t>(spec.palette.size()));
    out.U32(0);
    for (std::uint32_t mask : spec.masks)
        out.U32(mask);
    for (std::uint32_t colour : spec.palette)
        out.U32(colour & 0xFFFFFF);
    out.Bytes(pixels);
    return out.Take();
}

std::vector<std::uint8_t> ReadResource(const std::string& name)
{
    // A missing file gives an empty vector, which the tests check before use.
    return CImageDecoder::ReadFile(std::string(UI_TEST_RESOURCES) + name).value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> PngOf(cairo_surface_t* surface)
{
    std::vector<std::uint8_t> png;
    // cairo streams the PNG in pieces; the callback appends each one to the vector passed as the
    // closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    // PngOf destroys the surface it is given, so callers must not touch it afterwards.
    cairo_surface_destroy(surface);
    return png;
}

// A square PNG file of one colour: RGB (24 bits per pixel) when `opaque`,
// else RGBA (32) with its top-left pixel transparent (cairo writes RGB when
// every pixel is opaque).
std::vector<std::uint8_t> SolidPng(int side, std::uint32_t argb, bool opaque = false)
{
    // The ARGB value is split into channels scaled to 0..1 for cairo.
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    // SOURCE replaces pixels instead of blending, so a partial alpha such as 0x80 lands in the
    // image as given.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    if (!opaque) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return PngOf(surface);
}

struct SIconEntry {
    std::uint8_t width = 0; // 0 for 256
    std::vector<std::uint8_t> image;
    // Written to the directory only for cursors.
    POINT hotSpot{0, 0};
};

// An icon (type 1) or cursor (type 2) file of the given images, in order.
std::vector<std::uint8_t> BuildIcon(const std::vector<SIconEntry>& entries, std::uint16_t type = 1)
{
    CByteWriter out;
    out.U16(0);
    out.U16(type);
    out.U16(static_cast<std::uint16_t>(entries.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image; each
    // offset then advances by the size of the image before it.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const SIconEntry& entry : entries) {
        out.Buffer().push_back(entry.width);
        out.Buffer().push_back(entry.width);
        // Colour count and reserved byte, both zero.
        out.U16(0);
        // For icons these two fields hold 1 plane and 32 bits per pixel; for cursors they hold the
        // hot spot.
        out.U16(static_cast<std::uint16_t>(type == 2 ? entry.hotSpot.x : 1));
        out.U16(static_cast<std::uint16_t>(type == 2 ? entry.hotSpot.y : 32));
        // Image size sits at entry offset 8 and image offset at 12, the positions the damage cases
        // overwrite.
        out.U32(static_cast<std::uint32_t>(entry.image.size()));
        out.U32(offset);
        offset += static_cast<std::uint32_t>(entry.image.size());
    }
    for (const SIconEntry& entry : entries)
        out.Bytes(entry.image);
    return out.Take();
}

// The one image of an icon file CIcoWriter wrote: a 32-bit bitmap with its mask.
std::vector<std::uint8_t> BitmapIconImage(int side, std::uint32_t argb)
{
    plat::CPicture picture(side, side);
    picture.Fill(0, 0, side, side, argb);
    const std::vector<std::uint8_t> icon = plat::CIcoWriter::Write(picture);
    // Strips the 6-byte header and the one 16-byte directory entry, leaving only the image bytes.
    return std::vector<std::uint8_t>(icon.begin() + 6 + 16, icon.end());
}

} // namespace

TEST(ImageReader, BmpOfEveryDepthAndEitherRowOrderGivesTheSamePicture)
{
    // Every case shows red, green / blue, white (top row first on screen).
    struct Case {
        const char* label;
        SBmpSpec spec;
    };
    const std::vector<std::uint32_t> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Rows are listed bottom row first unless height is negative. For example, in "4 bits" the row
    // {0x23} is the bottom row, with its high nibble first, so it reads index 2 (blue) then 3
    // (white). In "16 bits 5-5-5" the bytes 0x00, 0x7C read little-endian as 0x7C00, which is full
    // red.
    const Case cases[] = {
        {"4 bits", {2, 2, 4, 0, palette, {}, {{0x23}, {0x01}}}},
        {"8 bits", {2, 2, 8, 0, palette, {}, {{2, 3}, {0, 1}}}},
        {"8 bits top-down", {2, -2, 8, 0, palette, {}, {{0, 1}, {2, 3}}}},
        {"16 bits 5-5-5", {2, 2, 16, 0, {}, {}, {{0x1F, 0x00, 0xFF, 0x7F}, {0x00, 0x7C, 0xE0, 0x03}}}},
        {"16 bits 5-6-5 fields",
         {2, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {{0x1F, 0x00, 0xFF, 0xFF}, {0x00, 0xF8, 0xE0, 0x07}}}},
        {"24 bits", {2, 2, 24, 0, {}, {}, {{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}, {0, 0, 0xFF, 0, 0xFF, 0}}}},
        {"24 bits top-down", {2, -2, 24, 0, {}, {}, {{0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF}}}},
        {"32 bits", {2, 2, 32, 0, {}, {}, {{0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}}}},
        {"32 bits fields",
         {2, 2, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000},
          {{0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0}}}},
    };
    // Every case must give the same 2×2 picture; the label names the failing case.
    for (const Case& c : cases) {
        const auto picture = CBmpReader::ReadFile(BuildBmp(c.spec));
        ASSERT_NE(picture, nullptr) << c.label;
        EXPECT_EQ(picture->Width(), 2) << c.label;
        EXPECT_EQ(picture->Height(), 2) << c.label;
        EXPECT_EQ(picture->Pixel(0, 0), kRed) << c.label;
        EXPECT_EQ(picture->Pixel(1, 0), kGreen) << c.label;
        EXPECT_EQ(picture->Pixel(0, 1), kBlue) << c.label;
        EXPECT_EQ(picture->Pixel(1, 1), kWhite) << c.label;
    }
}

TEST(ImageReader, OneBitBmpTakesItsTwoColoursFromThePalette)
{
    // Palette 0 is blue and 1 is white, and the leftmost pixel is the highest bit. The bottom file
    // row 0b01… gives blue, white; the top row 0b10… gives white, blue.
    const auto picture = CBmpReader::ReadFile(BuildBmp({2, 2, 1, 0, {0x0000FF, 0xFFFFFF}, {}, {{0b01000000}, {0b10000000}}}));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Pixel(0, 0), kWhite) << "top row: the second scan line";
    EXPECT_EQ(picture->Pixel(1, 0), kBlue);
    EXPECT_EQ(picture->Pixel(0, 1), kBlue);
    EXPECT_EQ(picture->Pixel(1, 1), kWhite);
}

TEST(ImageReader, HostileBmpFilesGiveNoPicture)
{
    const SBmpSpec good{2, 2, 24, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
    // The undamaged file must read, so each case below fails only because of its own damage.
    ASSERT_NE(CBmpReader::ReadFile(BuildBmp(good)), nullptr);
    struct Case {
        const char* label;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Overwrites four bytes at a header offset with the value in host byte order.
    auto putU32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(&bytes[at], &value, 4);
    };
    // For "width too large for the pixels", 16384 pixels at 24 bits need 49152 bytes per row
    // against the 16 pixel bytes in the file. For "palette larger than the depth", 1 bit allows 2
    // colours but the file claims 3.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"file header only", [](auto& b) { b.resize(14); }},
        {"info header cut", [](auto& b) { b.resize(40); }},
        {"pixels cut", [](auto& b) { b.pop_back(); }},
        {"not BM", [](auto& b) { b[0] = 'X'; }},
        {"huge width", [&](auto& b) { putU32(b, 18, 100000); }},
        {"width too large for the pixels", [&](auto& b) { putU32(b, 18, 16384); }},
        {"negative width", [&](auto& b) { putU32(b, 18, static_cast<std::uint32_t>(-2)); }},
        {"zero height", [&](auto& b) { putU32(b, 22, 0); }},
        {"most negative height", [&](auto& b) { putU32(b, 22, 0x80000000u); }},
        {"pixel offset past the end", [&](auto& b) { putU32(b, 10, 0xFFFFFFF0u); }},
        {"pixel offset inside the header", [&](auto& b) { putU32(b, 10, 20); }},
        {"unknown header size", [&](auto& b) { putU32(b, 14, 64); }},
        {"header size past the end", [&](auto& b) { putU32(b, 14, 0xFFFFFFFFu); }},
        {"run-length compressed", [&](auto& b) { putU32(b, 30, 1); }},
        {"7 bits per pixel", [](auto& b) { b[28] = 7; }},
        {"palette larger than the depth", [&](auto& b) {
             b[28] = 1;
             putU32(b, 46, 3);
         }},
        {"palette past the end", [&](auto& b) {
             b[28] = 8;
             putU32(b, 46, 200);
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = BuildBmp(good);
        c.damage(bytes);
        EXPECT_EQ(CBmpReader::ReadFile(bytes), nullptr) << c.label;
        EXPECT_EQ(CImageDecoder::Decode(bytes), nullptr) << c.label;
    }
}

TEST(ImageReader, IconsTakeTransparencyFromTheirMaskOrAlpha)
{
    // dot.ico holds a 16-pixel 16-colour image and a 32-pixel 32-bit image, as the checks below
    // require.
    const std::vector<std::uint8_t> icon = ReadResource("dot.ico");
    ASSERT_FALSE(icon.empty());
    const auto small = CIcoReader::Read(icon, 16);
    ASSERT_NE(small.picture, nullptr);
    EXPECT_EQ(small.picture->Width(), 16) << "the 16-colour image asked for";
    // Bitmap images without alpha take transparency from their AND mask; the 32-bit image uses its
    // own alpha.
    EXPECT_EQ(small.picture->Pixel(0, 0), plat::CPicture::kTransparent) << "AND mask set";
    EXPECT_EQ(small.picture->Pixel(8, 8), 0xFFFFFF00u) << "yellow of the 16-colour palette";
    EXPECT_FALSE(small.cursor);

    const auto large = CIcoReader::Read(icon);
    ASSERT_NE(large.picture, nullptr);
    EXPECT_EQ(large.picture->Width(), 32) << "the largest without a size";
    EXPECT_EQ(large.picture->Pixel(1, 1) >> 24, 0u) << "alpha 0";
    EXPECT_EQ(large.picture->Pixel(16, 16), kBlue) << "32-bit with alpha 255";
    // With no image of the requested size, the largest is chosen.
    EXPECT_EQ(CIcoReader::Read(icon, 48).picture->Width(), 32) << "no 48: the largest";

    const auto cursor = CIcoReader::Read(ReadResource("pointer.cur"));
    ASSERT_NE(cursor.picture, nullptr);
    EXPECT_TRUE(cursor.cursor);
    // A cursor's hot spot comes from its directory entry.
    EXPECT_EQ(cursor.hotSpot, (POINT{3, 5}));
}

TEST(ImageReader, HostileIconFilesGiveNoPicture)
{
    const std::vector<std::uint8_t> icon = ReadResource("dot.ico");
    ASSERT_FALSE(icon.empty());
    struct Case {
        const char* label;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    auto putU32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(&bytes[at], &value, 4);
    };
    // The first image follows the 6-byte header and two 16-byte entries. The entries start at 6
    // and 22, with image size at +8 and offset at +12.
    const std::size_t firstImage = 6 + 2 * 16;
    const Case cases[] = {
        {"directory cut", [](auto& b) { b.resize(5); }},
        {"no images", [](auto& b) { b[4] = 0; }},
        {"more entries than bytes", [](auto& b) { b[4] = 0xFF, b[5] = 0xFF; }},
        {"type 3", [](auto& b) { b[2] = 3; }},
        {"images past the end", [&](auto& b) {
             // Both entries point far past the file, so no image is usable.
             putU32(b, 6 + 12, 0xFFFFFF00u);
             putU32(b, 22 + 12, 0xFFFFFF00u);
         }},
        {"image sizes past the end", [&](auto& b) {
             putU32(b, 6 + 8, 0x7FFFFFFFu);
             putU32(b, 22 + 8, 0x7FFFFFFFu);
         }},
        {"every image cut short", [](auto& b) { b.resize(firstImage + 60); }},
        {"huge image width", [&](auto& b) {
             // firstImage + 4 is the width field of the first image's info header. The file is cut
             // to that header, a 16-colour palette and 128 more bytes, so a reader trusting the
             // width would run off the end.
             putU32(b, firstImage + 4, 0x7FFFFFFFu);
             b.resize(firstImage + 40 + 64 + 16 * 8);
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = icon;
        c.damage(bytes);
        EXPECT_EQ(CIcoReader::Read(bytes).picture, nullptr) << c.label;
        // Reading must fail both with and without a requested size.
        EXPECT_EQ(CIcoReader::Read(bytes, 16).picture, nullptr) << c.label;
    }
}

TEST(ImageReader, TheDecoderKnowsFilesByTheirBytesAndReadsPngThroughCairo)
{
    // A new cairo image surface starts fully transparent, so only pixel (0, 0) is opaque blue.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    const std::vector<std::uint8_t> png = PngOf(surface);

    EXPECT_EQ(CImageDecoder::FormatOf(png), plat::EImageFormat::Png);
    const auto picture = CImageDecoder::Decode(png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Pixel(0, 0), kBlue);
    EXPECT_EQ(picture->Pixel(2, 1) >> 24, 0u) << "transparent";

    std::vector<std::uint8_t> huge = png;
    // A PNG begins with an 8-byte signature and then the IHDR chunk, whose big-endian width fills
    // bytes 16 to 19 and height 20 to 23. Setting byte 16 to 0x7F makes the width above 2^30.
    huge[16] = 0x7F; // IHDR width
    EXPECT_EQ(CImageDecoder::Decode(huge), nullptr) << "too wide, refused before decoding";
    std::vector<std::uint8_t> vast = png;
    // Each side, 16383, is moderate, but together they make about 268 million pixels.
    vast[18] = 0x3F, vast[19] = 0xFF; // IHDR width 16383
    vast[22] = 0x3F, vast[23] = 0xFF; // IHDR height 16383
    EXPECT_EQ(CImageDecoder::Decode(vast), nullptr) << "too many pixels, refused before decoding";
    // 40 bytes keep the signature and IHDR but cut off the image data.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
    EXPECT_EQ(CImageDecoder::Decode(cut), nullptr) << "cut short";

    EXPECT_EQ(CImageDecoder::FormatOf(ReadResource("check.bmp")), plat::EImageFormat::Bmp);
    EXPECT_EQ(CImageDecoder::FormatOf(ReadResource("dot.ico")), plat::EImageFormat::Icon);
    const std::string gif = "GIF89a";
    // A GIF signature matches no known format, so Decode gives null.
    EXPECT_EQ(CImageDecoder::Decode(std::span(reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size())), nullptr);
    // ReadFile answers an empty optional for a missing file.
    EXPECT_FALSE(CImageDecoder::ReadFile(std::string(UI_TEST_RESOURCES) + "missing.bmp"));
}

// check.bmp is 3 pixels wide, so its 9-byte 24-bit rows each carry 3 bytes of padding.
TEST(ImageReader, TheCheckBitmapHasPaddedOddRows)
{
    const auto picture = CImageDecoder::Decode(ReadResource("check.bmp"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Pixel(0, 0), kRed);
    EXPECT_EQ(picture->Pixel(2, 0), kBlue);
    EXPECT_EQ(picture->Pixel(2, 1), 0xFFFFFF00u) << "yellow";
    // A picture written by CBmpWriter must read back with the same pixels.
    const auto again = CBmpReader::ReadFile(plat::CBmpWriter::Write(*picture));
    ASSERT_NE(again, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(again->Pixel(x, y), picture->Pixel(x, y)) << "written and read back: " << x << ", " << y;
}

TEST(ImageReader, IconsOfPngImagesShowThePictureTheSizeRulePicks)
{
    // The 256-pixel image gets width byte 0, the directory's encoding of 256.
    const std::vector<std::uint8_t> icon = BuildIcon({
        {16, SolidPng(16, kRed)},
        {0, SolidPng(256, kBlue)},
        {32, SolidPng(32, kGreen)},
    });
    const struct {
        int size;
        int width;
        std::uint32_t pixel;
    } picks[] = {
        {16, 16, kRed}, {32, 32, kGreen}, {256, 256, kBlue}, {0, 256, kBlue}, {48, 256, kBlue},
    };
    for (const auto& pick : picks) {
        const auto image = CIcoReader::Read(icon, pick.size);
        ASSERT_NE(image.picture, nullptr) << "size " << pick.size;
        EXPECT_EQ(image.picture->Width(), pick.width) << "size " << pick.size;
        // The bottom-right pixel is checked because SolidPng makes the top-left one transparent.
        EXPECT_EQ(image.picture->Pixel(pick.width - 1, pick.width - 1), pick.pixel) << "size " << pick.size;
    }
    const auto decoded = CImageDecoder::Decode(icon);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 256) << "the decoder gives the largest";

    const std::vector<std::uint8_t> translucent = BuildIcon({{8, SolidPng(8, 0x80FF0000u)}});
    const auto half = CIcoReader::Read(translucent).picture;
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->Pixel(0, 0), plat::CPicture::kTransparent);
    EXPECT_EQ(half->Pixel(1, 1) >> 24, 0x80u) << "PNG alpha kept";
    // A premultiplied red at alpha 0x80 would be near 0x80; the bound allows one step of rounding
    // below 0xFF.
    EXPECT_GE((half->Pixel(1, 1) >> 16) & 0xFF, 0xFEu) << "and the colour not premultiplied";

    // Type 2 makes a cursor, so the directory carries the hot spot (4, 7).
    const auto cursor = CIcoReader::Read(BuildIcon({{16, SolidPng(16, kRed), POINT{4, 7}}}, 2));
    ASSERT_NE(cursor.picture, nullptr);
    EXPECT_TRUE(cursor.cursor);
    EXPECT_EQ(cursor.hotSpot, (POINT{4, 7})) << "a PNG cursor keeps its hot spot";
}

TEST(ImageReader, BitmapAndPngImagesOfOneIconAreChosenByTheSameRule)
{
    const struct {
        const char* label;
        std::vector<SIconEntry> entries;
        int size;
        std::uint32_t pixel;
    } cases[] = {
        {"32-bit bitmap over 24-bit PNG", {{32, SolidPng(32, kRed, true)}, {32, BitmapIconImage(32, kGreen)}}, 32, kGreen},
        {"32-bit PNG over 24-bit PNG", {{32, SolidPng(32, kRed, true)}, {32, SolidPng(32, kBlue)}}, 32, kBlue},
        {"the size asked for, bitmap", {{0, SolidPng(256, kBlue)}, {16, BitmapIconImage(16, kGreen)}}, 16, kGreen},
        {"the size asked for, PNG", {{16, BitmapIconImage(16, kGreen)}, {0, SolidPng(256, kBlue)}}, 256, kBlue},
        {"the largest, PNG", {{16, BitmapIconImage(16, kGreen)}, {0, SolidPng(256, kBlue)}}, 0, kBlue},
        {"the largest, bitmap", {{48, BitmapIconImage(48, kGreen)}, {32, SolidPng(32, kBlue)}}, 24, kGreen},
    };
    // Equal sizes prefer the 32-bit image, whether bitmap or PNG; otherwise the requested size
    // wins. Size 24 matches nothing, so the largest, the 48-pixel bitmap, is chosen.
    for (const auto& c : cases) {
        const auto picture = CIcoReader::Read(BuildIcon(c.entries), c.size).picture;
        ASSERT_NE(picture, nullptr) << c.label;
        // (1, 1) is checked because the ARGB PNGs have a transparent (0, 0).
        EXPECT_EQ(picture->Pixel(1, 1), c.pixel) << c.label;
    }
}

TEST(ImageReader, DamagedPngIconImagesGiveNoPicture)
{
    const std::vector<std::uint8_t> png = SolidPng(16, kRed);
    auto withPng = [](std::vector<std::uint8_t> image) { return BuildIcon({{16, std::move(image)}}); };
    std::vector<std::uint8_t> cut = withPng(png);
    cut.resize(cut.size() - 20);
    std::vector<std::uint8_t> sizePastTheEnd = withPng(png);
    // Adds one to the low byte of the only entry's size, so the image claims a byte past the file.
    sizePastTheEnd[6 + 8] += 1;
    std::vector<std::uint8_t> hugeSize = withPng(png);
    // All four size bytes 0xFF claim about 4 GB.
    std::memset(&hugeSize[6 + 8], 0xFF, 4);
    std::vector<std::uint8_t> huge = png;
    huge[16] = 0x7F; // IHDR width
    std::vector<std::uint8_t> broken = png;
    const std::string idat = "IDAT";
    // Steps past the IDAT chunk type to its compressed data. The first two bytes there are the
    // zlib header, so flipping the third damages the deflate stream itself.
    const auto compressed = std::search(broken.begin(), broken.end(), idat.begin(), idat.end()) + 4;
    ASSERT_LT(compressed + 2, broken.end());
    compressed[2] ^= 0xFF;
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"file cut inside the PNG", cut},
        {"size field one past the file", sizePastTheEnd},
        {"size field 4 GB", hugeSize},
        {"PNG cut short inside the file", withPng(std::vector<std::uint8_t>(png.begin(), png.begin() + 40))},
        {"PNG signature only", withPng(std::vector<std::uint8_t>(png.begin(), png.begin() + 8))},
        {"PNG too wide", withPng(huge)},
        {"PNG pixel data damaged", withPng(broken)},
    };
    // Each damaged file must be refused by Read without and with a size, and by Decode.
    for (const auto& c : cases) {
        EXPECT_EQ(CIcoReader::Read(c.bytes).picture, nullptr) << c.label;
        EXPECT_EQ(CIcoReader::Read(c.bytes, 16).picture, nullptr) << c.label;
        EXPECT_EQ(CImageDecoder::Decode(c.bytes), nullptr) << c.label;
    }

    const std::vector<std::uint8_t> pastTheEndBesideGood = [&] {
        std::vector<std::uint8_t> bytes = BuildIcon({{32, png}, {16, BitmapIconImage(16, kGreen)}});
        // The first entry's size is made about 4 GB, while the second, a valid bitmap, is left
        // intact.
        std::memset(&bytes[6 + 8], 0xFF, 4);
        return bytes;
    }();
    const auto other = CIcoReader::Read(pastTheEndBesideGood).picture;
    ASSERT_NE(other, nullptr) << "an entry pointing past the file is passed over";
    EXPECT_EQ(other->Pixel(0, 0), kGreen);
}

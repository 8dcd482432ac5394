/*
 * Decodes uncompressed Windows device-independent bitmaps into CPicture objects. ReadFormat parses
 * the header, the bit-field masks and the palette into an SDibFormat and records where they end.
 * DecodePixels then walks the pixel rows, turning each pixel into ARGB with DecodePixel and
 * flipping bottom-up rows so that y 0 is the top. ReadFile adds the 14-byte file header and its
 * pixel offset, and makes the result opaque unless the header gave an alpha mask. ReadIconImage
 * halves the height and uses the alpha channel when it holds any non-zero value; otherwise it
 * applies the AND mask that follows the colour pixels.
 */
#include "platform/ui/BmpReader.h"

#include "platform/ui/ByteView.h"
#include "platform/ui/Picture.h"

#include <bit>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace plat {

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Everything ReadFormat learns from a header. Width and height are already checked against the
// reader's limits, and for an icon the height is the halved one.
struct SDibFormat {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha
    std::vector<std::uint32_t> palette;
    // Where the palette (or the masks of a 40-byte header) would start.
    std::uint64_t headerEnd = 0;
};

// Bytes per row, padded to 4 and computed in 64 bits; width 10 at 1 bit gives (10 + 31) / 32 × 4 =
// 4 bytes.
std::uint64_t RowBytes(int width, int bitsPerPixel)
{
    return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

// One channel of a bit-field pixel scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // The mask's lowest set bit gives the shift and its width gives the channel depth, so the
    // value is scaled to 0–255. For the 5-bit mask 0x7C00 the maximum is 31, and a field of 16
    // becomes 16 × 255 / 31 = 131.
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = (static_cast<std::uint64_t>(mask) >> shift);
    const int bits = std::bit_width(top);
    const std::uint64_t value = (static_cast<std::uint64_t>(pixel & mask) >> shift);
    const std::uint64_t maximum = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint32_t>(value * 255 / maximum);
}

bool ValidDepth(int bitsPerPixel, std::uint32_t compression)
{
    // Palette and 24-bit pixels must be uncompressed; 16 and 32 bits also take bit-field masks,
    // with or without alpha. Run-length data and any other depth are refused.
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
        return compression == kRgb;
    case 16:
    case 32:
        return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
    default:
        return false;
    }
}

// The header, masks and palette of a DIB starting at `view`'s first byte.
// `heightDivisor` is 2 for icon images, whose header counts the AND mask too.
std::optional<SDibFormat> ReadFormat(const CByteView& view, int heightDivisor)
{
    // The size field picks the layout, and the whole header must lie within the bytes before any
    // of its fields is read.
    if (!view.Contains(0, 4))
        return std::nullopt;
    const std::uint32_t headerSize = view.U32(0);
    if (!view.Contains(0, headerSize))
        return std::nullopt;
    SDibFormat format;
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t paletteEntryBytes = 4;
    // The core header has a 16-bit width and height, no compression field, and 3-byte palette
    // entries.
    if (headerSize == kCoreHeaderSize) {
        format.width = view.U16(4);
        height = view.U16(6);
        format.bitsPerPixel = view.U16(10);
        paletteEntryBytes = 3;
    } else if (headerSize == kInfoHeaderSize || headerSize == 108 || headerSize == 124) {
        format.width = view.S32(4);
        height = view.S32(8);
        format.bitsPerPixel = view.U16(14);
        format.compression = view.U32(16);
        colorsUsed = view.U32(32);
    } else {
        return std::nullopt;
    }
    format.headerEnd = headerSize;
    if (!ValidDepth(format.bitsPerPixel, format.compression))
        return std::nullopt;
    format.topDown = height < 0;
    // Icons store the colour height plus the mask height, so 64 becomes 32 with a divisor of 2; a
    // top-down icon is refused.
    height = std::llabs(height) / heightDivisor;
    if (format.topDown && heightDivisor != 1)
        return std::nullopt;
    // Both sides and the pixel count are limited, so 16384 × 16384 passes the side test but fails
    // the 2^26-pixel limit.
    if (format.width <= 0 || height <= 0 || format.width > CBmpReader::kMaxSide || height > CBmpReader::kMaxSide ||
        static_cast<std::uint64_t>(format.width) * static_cast<std::uint64_t>(height) > CBmpReader::kMaxPixels)
        return std::nullopt;
    format.height = static_cast<int>(height);

    if (format.compression == kBitFields || format.compression == kAlphaBitFields) {
        const int count = format.compression == kAlphaBitFields ? 4 : 3;
        // A 40-byte header is followed by the masks themselves, so headerEnd moves past them and
        // the palette and pixel-offset checks start after them. The larger headers hold the masks
        // at offset 40 inside the header.
        if (headerSize == kInfoHeaderSize) {
            if (!view.Contains(format.headerEnd, 4u * count))
                return std::nullopt;
            for (int i = 0; i < count; ++i)
                format.masks[i] = view.U32(format.headerEnd + 4u * i);
            format.headerEnd += 4u * count;
        } else {
            for (int i = 0; i < 4; ++i)
                format.masks[i] = view.U32(40 + 4u * i);
        }
    } else if (format.bitsPerPixel == 16) {
        // Uncompressed 16-bit pixels are 5-5-5, and uncompressed 32-bit pixels are 8-8-8 with the
        // top byte unused; the alpha mask stays 0.
        format.masks[0] = 0x7C00;
        format.masks[1] = 0x03E0;
        format.masks[2] = 0x001F;
    } else if (format.bitsPerPixel == 32) {
        format.masks[0] = 0x00FF0000;
        format.masks[1] = 0x0000FF00;
        format.masks[2] = 0x000000FF;
    }
    // Larger headers carry an alpha mask at offset 52, which is read only with bit-field
    // compression.
    if (headerSize >= 108 && format.compression != kRgb)
        format.masks[3] = view.U32(52);

    if (format.bitsPerPixel <= 8) {
        const std::uint32_t maximum = 1u << format.bitsPerPixel;
        // A zero colour count means the full 2^bits palette; a count above that, or one the bytes
        // cannot hold, is refused.
        const std::uint32_t count = colorsUsed == 0 ? maximum : colorsUsed;
        if (count > maximum || !view.Contains(format.headerEnd, std::uint64_t{count} * paletteEntryBytes))
            return std::nullopt;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = format.headerEnd + std::uint64_t{i} * paletteEntryBytes;
            // Entries are stored blue, green, red and become opaque 0xAARRGGBB values.
            format.palette.push_back(0xFF000000u | (std::uint32_t{view.U8(entry + 2)} << 16) |
                                     (std::uint32_t{view.U8(entry + 1)} << 8) | view.U8(entry));
        }
        format.headerEnd += std::uint64_t{count} * paletteEntryBytes;
    }
    return format;
}

std::uint32_t PalettePixel(const SDibFormat& format, std::uint32_t index)
{
    // An index beyond a short palette reads as opaque black.
    return index < format.palette.size() ? format.palette[index] : 0xFF000000u;
}

// ARGB of pixel x in `row`; `alpha` says whether the alpha mask counts.
std::uint32_t DecodePixel(const SDibFormat& format, const std::uint8_t* row, int x, bool alpha)
{
    switch (format.bitsPerPixel) {
    case 1:
        // Pixels are packed from the most significant bit: x 10 in a 1-bit row is bit 5 of byte 1,
        // and an even x in a 4-bit row takes the high nibble.
        return PalettePixel(format, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return PalettePixel(format, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8:
        return PalettePixel(format, row[x]);
    case 24: {
        const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 3;
        return 0xFF000000u | (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
    }
    default: {
        const std::size_t bytes = static_cast<std::size_t>(format.bitsPerPixel / 8);
        const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * bytes;
        // 16- and 32-bit pixels are read little-endian. Alpha comes from its mask only when the
        // caller asks for it and the mask is non-zero; otherwise the pixel is opaque.
        std::uint32_t value = pixel[0] | (std::uint32_t{pixel[1]} << 8);
        if (bytes == 4)
            value |= (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[3]} << 24);
        const std::uint32_t a = alpha && format.masks[3] ? Channel(value, format.masks[3]) : 0xFF;
        return (a << 24) | (Channel(value, format.masks[0]) << 16) | (Channel(value, format.masks[1]) << 8) |
               Channel(value, format.masks[2]);
    }
    }
}

// The colour pixels at `pixels`; null when they are not all there.
std::shared_ptr<CPicture> DecodePixels(const SDibFormat& format, std::span<const std::uint8_t> pixels, bool alpha)
{
    const std::uint64_t rowBytes = RowBytes(format.width, format.bitsPerPixel);
    // Every row must fit in the span, checked in 64 bits, before any pixel is read.
    if (rowBytes * static_cast<std::uint64_t>(format.height) > pixels.size())
        return nullptr;
    auto picture = std::make_shared<CPicture>(format.width, format.height);
    for (int scan = 0; scan < format.height; ++scan) {
        const std::uint8_t* row = pixels.data() + rowBytes * static_cast<std::uint64_t>(scan);
        // Bottom-up data stores the picture's last row first.
        const int y = format.topDown ? scan : format.height - 1 - scan;
        for (int x = 0; x < format.width; ++x)
            picture->SetPixel(x, y, DecodePixel(format, row, x, alpha));
    }
    return picture;
}

bool AllAlphaZero(const CPicture& picture)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Pixel(x, y) >> 24)
                return false;
    return true;
}

void MakeOpaque(CPicture& picture)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, picture.Pixel(x, y) | 0xFF000000u);
}

// Pixels whose AND-mask bit is set become transparent.
void ApplyMask(CPicture& picture, std::span<const std::uint8_t> mask)
{
    const std::uint64_t rowBytes = RowBytes(picture.Width(), 1);
    for (int scan = 0; scan < picture.Height(); ++scan) {
        const std::uint8_t* row = mask.data() + rowBytes * static_cast<std::uint64_t>(scan);
        // Mask rows are always bottom-up, since ReadFormat refuses top-down icons.
        const int y = picture.Height() - 1 - scan;
        for (int x = 0; x < picture.Width(); ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                picture.SetPixel(x, y, CPicture::kTransparent);
    }
}

} // namespace

std::shared_ptr<CPicture> CBmpReader::ReadFile(std::span<const std::uint8_t> bytes)
{
    const CByteView file(bytes);
    constexpr std::uint64_t kFileHeaderSize = 14;
    // The file header is 14 bytes and starts with 'B', 'M'; the DIB header follows it.
    if (!file.Contains(0, kFileHeaderSize) || file.U8(0) != 'B' || file.U8(1) != 'M')
        return nullptr;
    const CByteView dib(file.From(kFileHeaderSize));
    const auto format = ReadFormat(dib, 1);
    if (!format)
        return nullptr;
    const std::uint32_t pixelOffset = file.U32(10);
    // The pixel offset counts from the start of the file and must not point back into the headers,
    // masks or palette.
    if (pixelOffset < kFileHeaderSize + format->headerEnd)
        return nullptr;
    auto picture = DecodePixels(*format, file.From(pixelOffset), true);
    // Without an alpha mask every pixel is forced opaque, so a plain 32-bit file ignores its
    // fourth byte.
    if (picture && format->masks[3] == 0)
        MakeOpaque(*picture);
    return picture;
}

std::shared_ptr<CPicture> CBmpReader::ReadIconImage(std::span<const std::uint8_t> bytes)
{
    const CByteView dib(bytes);
    auto format = ReadFormat(dib, 2);
    if (!format)
        return nullptr;
    // Uncompressed 32-bit icon pixels keep their alpha in the top byte.
    if (format->bitsPerPixel == 32 && format->compression == kRgb)
        format->masks[3] = 0xFF000000u;
    const std::uint64_t colourBytes = RowBytes(format->width, format->bitsPerPixel) * format->height;
    auto picture = DecodePixels(*format, dib.From(format->headerEnd), true);
    if (!picture)
        return nullptr;
    // An alpha channel counts only when some pixel's alpha is non-zero; an image whose alpha is
    // all 0 falls back to the AND mask.
    const bool hasAlpha = format->masks[3] != 0 && !AllAlphaZero(*picture);
    if (!hasAlpha)
        MakeOpaque(*picture);
    const auto mask = dib.Slice(format->headerEnd + colourBytes, RowBytes(format->width, 1) * format->height);
    // Without alpha the mask is required, and the image is refused when its slice comes back
    // empty.
    if (!hasAlpha && mask.empty())
        return nullptr;
    if (!hasAlpha)
        ApplyMask(*picture, mask);
    return picture;
}

} // namespace plat

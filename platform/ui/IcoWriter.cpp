/*
 * Serialises a picture as a one-image icon file. It writes the 6-byte header and one 16-byte
 * directory entry, then a 40-byte info header, 32-bit colour rows and 1-bit AND mask rows. Both
 * pixel blocks are written bottom row first, as DIBs store them, and the mask is derived from each
 * pixel's alpha.
 */
#include "platform/ui/IcoWriter.h"

#include "platform/ui/ByteWriter.h"
#include "platform/ui/Picture.h"

namespace plat {

namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kIconType = 1;
// A pixel whose alpha is 128 or more stays opaque in the mask.
constexpr std::uint32_t kOpaqueFrom = 0x80;

// The directory's one-byte size: 0 stands for 256 (and for anything larger).
std::uint8_t DirectorySize(int pixels)
{
    return pixels > 0 && pixels < 256 ? static_cast<std::uint8_t>(pixels) : 0;
}

} // namespace

std::vector<std::uint8_t> CIcoWriter::Write(const CPicture& picture)
{
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    const std::uint32_t colourBytes = width * 4 * height;
    // Mask rows are padded to whole 32-bit words: width 33 gives (33 + 31) / 32 = 2 words, 8
    // bytes.
    const std::uint32_t maskRowBytes = ((width + 31) / 32) * 4;
    // The directory's size covers the header, the colour bytes and the mask.
    const std::uint32_t imageSize = kInfoHeaderSize + colourBytes + maskRowBytes * height;

    CByteWriter out;
    out.U16(0);
    out.U16(kIconType);
    out.U16(1);
    std::vector<std::uint8_t>& bytes = out.Buffer();
    bytes.push_back(DirectorySize(picture.Width()));
    bytes.push_back(DirectorySize(picture.Height()));
    bytes.push_back(0); // no palette
    bytes.push_back(0);
    out.U16(1);  // planes
    out.U16(32); // bits per pixel
    out.U32(imageSize);
    // The image starts right after the header and the single entry, at 6 + 16 = 22.
    out.U32(kDirectorySize + kEntrySize);

    out.U32(kInfoHeaderSize);
    out.S32(picture.Width());
    // The colour image and the mask, one above the other.
    out.S32(picture.Height() * 2);
    out.U16(1);
    out.U16(32);
    out.U32(0); // uncompressed
    // This header's size field counts only the colour bytes, not the mask.
    out.U32(colourBytes);
    out.S32(0);
    out.S32(0);
    out.U32(0);
    out.U32(0);
    for (int y = picture.Height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.Width(); ++x)
            out.U32(picture.Pixel(x, y));
    for (int y = picture.Height() - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRowBytes, 0);
        for (int x = 0; x < picture.Width(); ++x)
            if ((picture.Pixel(x, y) >> 24) < kOpaqueFrom)
                row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        out.Bytes(row);
    }
    return out.Take();
}

} // namespace plat

/*
 * Encodes a picture as a 24-bit bottom-up BMP in memory, and can save those bytes to a file. Write
 * lays out the 14-byte file header and the 40-byte info header with CByteWriter, then appends each
 * row from the bottom up and pads it.
 */
#include "platform/ui/BmpWriter.h"

#include "platform/ui/ByteWriter.h"
#include "platform/ui/Picture.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace plat {

std::vector<std::uint8_t> CBmpWriter::Write(const CPicture& picture)
{
    // Rows are padded to 4 bytes: width 5 gives (120 + 31) / 32 × 4 = 16 bytes, 15 of pixels and 1
    // of padding.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(picture.Width()) * 24 + 31) / 32) * 4;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(picture.Height());
    CByteWriter out;
    out.Buffer().reserve(kHeadersSize + imageSize);
    out.U16(0x4D42); // "BM"
    out.U32(kHeadersSize + imageSize);
    out.U32(0);
    out.U32(kHeadersSize);
    out.U32(40);
    out.S32(picture.Width());
    out.S32(picture.Height());
    out.U16(1);
    out.U16(24);
    out.U32(0); // uncompressed
    out.U32(imageSize);
    out.S32(kPixelsPerMetre);
    out.S32(kPixelsPerMetre);
    out.U32(0);
    out.U32(0);
    std::vector<std::uint8_t>& bytes = out.Buffer();
    for (int y = picture.Height() - 1; y >= 0; --y) {
        const std::size_t rowStart = bytes.size();
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t argb = picture.Pixel(x, y);
            // Each pixel is written blue, green, red from the low bytes of its ARGB value; the
            // alpha byte is skipped.
            bytes.push_back(static_cast<std::uint8_t>(argb));
            bytes.push_back(static_cast<std::uint8_t>(argb >> 8));
            bytes.push_back(static_cast<std::uint8_t>(argb >> 16));
        }
        bytes.resize(rowStart + rowBytes, 0);
    }
    return out.Take();
}

bool CBmpWriter::WriteFile(const CPicture& picture, const std::string& path, std::string& error)
{
    const std::vector<std::uint8_t> bytes = Write(picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after the write too, so a failed open and a failed write both report
    // the path with errno's text.
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace plat

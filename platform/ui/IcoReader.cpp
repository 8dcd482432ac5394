/*
 * Picks one image out of an icon or cursor file and decodes only that image. Read checks the
 * six-byte header (reserved word 0, type 1 or 2, a nonzero count) and that every 16-byte entry
 * lies inside the buffer. ReadEntry turns each entry into a width, the image's bytes, a PNG flag,
 * a depth and, for cursors, a hot spot. IsReadable drops entries that are neither PNG nor a
 * 40-byte-header DIB, Better ranks the rest, and the winner goes to the PNG or BMP reader.
 */
#include "platform/ui/IcoReader.h"

#include "platform/ui/BmpReader.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PngReader.h"

namespace plat {

namespace {

constexpr std::uint64_t kDirectorySize = 6;
constexpr std::uint64_t kEntrySize = 16;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::uint32_t kDibHeaderSize = 40;
// Offset of the 16-bit bit-count field in a 40-byte DIB header, which follows size (4), width (4),
// height (4) and planes (2).
constexpr std::uint64_t kDibDepthAt = 14;

struct SEntry {
    int width = 0;
    int bitsPerPixel = 0;
    // The image's bytes; empty when the entry points outside the file.
    std::span<const std::uint8_t> image;
    bool png = false;
    POINT hotSpot;
};

SEntry ReadEntry(const CByteView& file, std::uint64_t at, bool cursor)
{
    SEntry entry;
    // The width byte opens the entry, and 0 there stands for 256.
    entry.width = file.U8(at) == 0 ? 256 : file.U8(at);
    // The entry's byte 12 holds the image's offset in the file and byte 8 its length.
    entry.image = file.Slice(file.U32(at + 12), file.U32(at + 8));
    entry.png = CPngReader::HasSignature(entry.image);
    // The image's own header tells its depth; the directory's field is a hint that cursors reuse.
    entry.bitsPerPixel = entry.png ? CPngReader::BitsPerPixel(entry.image) : CByteView(entry.image).U16(kDibDepthAt);
    if (cursor)
        entry.hotSpot = POINT{file.U16(at + 4), file.U16(at + 6)};
    return entry;
}

// A PNG image, or a DIB starting with its 40-byte header.
bool IsReadable(const SEntry& entry)
{
    return entry.png || CByteView(entry.image).U32(0) == kDibHeaderSize;
}

bool Better(const SEntry& candidate, const SEntry& best, int size)
{
    // An exact match with the requested width ranks first. A size of 0 or less matches nothing, so
    // width and then depth decide. Example: with size 32, a 32-wide candidate beats a 48-wide
    // best.
    const bool candidateFits = size > 0 && candidate.width == size;
    const bool bestFits = size > 0 && best.width == size;
    if (candidateFits != bestFits)
        return candidateFits;
    if (candidate.width != best.width)
        return candidate.width > best.width;
    // Only a strictly greater depth replaces the best, so on a full tie the earlier entry stays.
    return candidate.bitsPerPixel > best.bitsPerPixel;
}

} // namespace

SIconImage CIcoReader::Read(std::span<const std::uint8_t> bytes, int size)
{
    const CByteView file(bytes);
    const std::uint16_t type = file.U16(2);
    if (!file.Contains(0, kDirectorySize) || file.U16(0) != 0 || (type != kIconType && type != kCursorType))
        return {};
    const std::uint16_t count = file.U16(4);
    if (count == 0 || !file.Contains(kDirectorySize, kEntrySize * count))
        return {};
    const bool cursor = type == kCursorType;
    bool found = false;
    SEntry best;
    for (std::uint16_t i = 0; i < count; ++i) {
        const SEntry entry = ReadEntry(file, kDirectorySize + kEntrySize * i, cursor);
        if (!IsReadable(entry))
            continue;
        // The first readable entry is taken without comparison; later ones replace it only when
        // Better prefers them.
        if (!found || Better(entry, best, size)) {
            best = entry;
            found = true;
        }
    }
    if (!found)
        return {};
    SIconImage image;
    // Only the chosen entry is decoded. If decoding fails the picture is null, but the hot spot
    // and cursor flag are still set.
    image.picture = best.png ? CPngReader::Read(best.image) : CBmpReader::ReadIconImage(best.image);
    image.hotSpot = best.hotSpot;
    image.cursor = cursor;
    return image;
}

} // namespace plat

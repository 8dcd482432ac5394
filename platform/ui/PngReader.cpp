/*
 * Decodes PNG bytes held in a span into a CPicture. Read first checks the signature and the
 * header's width and height against CBmpReader's limits, then lets cairo decode from the span
 * through ReadPngBytes, and copies cairo's pixels row by row, making RGB24 pixels opaque and
 * un-premultiplying ARGB32 ones. HasSignature and BitsPerPixel look only at the signature and
 * header fields.
 */
#include "platform/ui/PngReader.h"

#include "platform/ui/BmpReader.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The header chunk follows the signature: its length, "IHDR", then the fields.
constexpr std::uint64_t kWidthAt = 16;
constexpr std::uint64_t kHeightAt = 20;
constexpr std::uint64_t kBitDepthAt = 24;
constexpr std::uint64_t kColourTypeAt = 25;

struct SPngSource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* source = static_cast<SPngSource*>(closure);
    // The position never passes the span's size, so the subtraction cannot wrap; a request past
    // the end fails the read, which is how a file cut short makes cairo return an error surface.
    if (length > source->bytes.size() - source->position)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes.data() + source->position, length);
    source->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo keeps premultiplied pixels; pictures keep plain ones.
std::uint32_t Unpremultiply(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0 || alpha == 255)
        return alpha == 0 ? CPicture::kTransparent : pixel;
    // Each channel is scaled back by 255 / alpha and clamped to 255: with alpha 128 a stored 64
    // becomes 64 × 255 / 128 = 127.
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= std::min<std::uint32_t>(255, ((pixel >> shift) & 0xFF) * 255 / alpha) << shift;
    return result;
}

int ChannelsOf(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 2: // RGB
        return 3;
    case 4: // grey and alpha
        return 2;
    case 6: // RGBA
        return 4;
    default:
        // An unknown colour type counts as no channels, so BitsPerPixel gives 0 for it.
        return 0;
    }
}

} // namespace

bool CPngReader::HasSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= sizeof(kPngSignature)
           && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

int CPngReader::BitsPerPixel(std::span<const std::uint8_t> bytes)
{
    const CByteView view(bytes);
    if (!HasSignature(bytes) || !view.Contains(kColourTypeAt, 1))
        return 0;
    // For example an RGBA file of bit depth 8 gives 8 × 4 = 32, and a palette file of depth 4
    // gives 4.
    return view.U8(kBitDepthAt) * ChannelsOf(view.U8(kColourTypeAt));
}

std::shared_ptr<CPicture> CPngReader::Read(std::span<const std::uint8_t> bytes)
{
    // The size in the header is checked before cairo allocates anything:
    // a small compressed file could otherwise ask for gigabytes.
    const CByteView view(bytes);
    const std::uint32_t width = view.U32BigEndian(kWidthAt);
    const std::uint32_t height = view.U32BigEndian(kHeightAt);
    if (!HasSignature(bytes) || width == 0 || height == 0 || width > CBmpReader::kMaxSide
        || height > CBmpReader::kMaxSide || std::uint64_t{width} * height > CBmpReader::kMaxPixels)
        return nullptr;
    SPngSource source{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPngBytes, &source);
    std::shared_ptr<CPicture> picture;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Error surfaces and formats other than these two leave `picture` null.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        cairo_surface_flush(surface);
        // In RGB24 the top byte carries no alpha, so it is set to full alpha rather than read.
        const bool opaque = format == CAIRO_FORMAT_RGB24;
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        picture = std::make_shared<CPicture>(cairo_image_surface_get_width(surface),
                                             cairo_image_surface_get_height(surface));
        for (int y = 0; y < picture->Height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < picture->Width(); ++x)
                picture->SetPixel(x, y, opaque ? (row[x] | 0xFF000000u) : Unpremultiply(row[x]));
        }
    }
    // Destroyed on every path, error surfaces included; the picture holds its own copy of the
    // pixels.
    cairo_surface_destroy(surface);
    return picture;
}

} // namespace plat

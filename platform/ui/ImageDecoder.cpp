#include "platform/ui/ImageDecoder.h"

#include "platform/ui/BmpReader.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace plat {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct SPngSource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* source = static_cast<SPngSource*>(closure);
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
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= std::min<std::uint32_t>(255, ((pixel >> shift) & 0xFF) * 255 / alpha) << shift;
    return result;
}

std::shared_ptr<CPicture> DecodePng(std::span<const std::uint8_t> bytes)
{
    // The size in the IHDR chunk is checked before cairo allocates anything:
    // a small compressed file could otherwise ask for gigabytes.
    const CByteView view(bytes);
    const std::uint32_t width = view.U32BigEndian(16);
    const std::uint32_t height = view.U32BigEndian(20);
    if (width == 0 || height == 0 || width > CBmpReader::kMaxSide || height > CBmpReader::kMaxSide ||
        std::uint64_t{width} * height > CBmpReader::kMaxPixels)
        return nullptr;
    SPngSource source{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPngBytes, &source);
    std::shared_ptr<CPicture> picture;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        cairo_surface_flush(surface);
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
    cairo_surface_destroy(surface);
    return picture;
}

} // namespace

EImageFormat CImageDecoder::FormatOf(std::span<const std::uint8_t> bytes)
{
    const CByteView view(bytes);
    if (view.Contains(0, 2) && view.U8(0) == 'B' && view.U8(1) == 'M')
        return EImageFormat::Bmp;
    if (view.Contains(0, 4) && view.U16(0) == 0 && (view.U16(2) == 1 || view.U16(2) == 2))
        return EImageFormat::Icon;
    if (view.Contains(0, sizeof(kPngSignature)) &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        return EImageFormat::Png;
    return EImageFormat::Unknown;
}

std::shared_ptr<CPicture> CImageDecoder::Decode(std::span<const std::uint8_t> bytes)
{
    switch (FormatOf(bytes)) {
    case EImageFormat::Bmp:
        return CBmpReader::ReadFile(bytes);
    case EImageFormat::Icon:
        return CIcoReader::Read(bytes).picture;
    case EImageFormat::Png:
        return DecodePng(bytes);
    case EImageFormat::Unknown:
        break;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> CImageDecoder::ReadFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

} // namespace plat

/*
 * Recognises image formats by their leading bytes, dispatches to the matching reader, and loads
 * whole files up to kMaxFileSize.
 */
#include "platform/ui/ImageDecoder.h"

#include "platform/ui/BmpReader.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PngReader.h"

#include <filesystem>
#include <fstream>

namespace plat {

EImageFormat CImageDecoder::FormatOf(std::span<const std::uint8_t> bytes)
{
    const CByteView view(bytes);
    // BMP is tested first, so a leading "BM" decides the format before the other checks.
    if (view.Contains(0, 2) && view.U8(0) == 'B' && view.U8(1) == 'M')
        return EImageFormat::Bmp;
    // The icon test reads the directory header: reserved word 0 and type 1 or 2, so cursor files
    // count as icons.
    if (view.Contains(0, 4) && view.U16(0) == 0 && (view.U16(2) == 1 || view.U16(2) == 2))
        return EImageFormat::Icon;
    if (CPngReader::HasSignature(bytes))
        return EImageFormat::Png;
    return EImageFormat::Unknown;
}

std::shared_ptr<CPicture> CImageDecoder::Decode(std::span<const std::uint8_t> bytes)
{
    switch (FormatOf(bytes)) {
    case EImageFormat::Bmp:
        return CBmpReader::ReadFile(bytes);
    case EImageFormat::Icon:
        // With no size given, the icon reader returns its widest, then deepest, image.
        return CIcoReader::Read(bytes).picture;
    case EImageFormat::Png:
        return CPngReader::Read(bytes);
    case EImageFormat::Unknown:
        break;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> CImageDecoder::ReadFile(const std::string& path)
{
    std::error_code error;
    // The error_code overloads report failures instead of throwing; a missing path, a directory or
    // a failed size query gives nullopt.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A short read also fails, because read sets failbit when fewer bytes arrive than were asked
    // for.
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

} // namespace plat

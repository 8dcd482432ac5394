#pragma once
// Turns the bytes of an image file into a picture, by what the bytes are
// rather than by the file's name: BMP and icon or cursor files through our
// own readers, PNG through cairo. Anything else, and any file the reader
// refuses, is "no picture" (null).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

class CPicture;

enum class EImageFormat { Unknown, Bmp, Icon, Png };

class CImageDecoder {
public:
    // Image files larger than this are not read.
    static constexpr std::uintmax_t kMaxFileSize = 256u << 20;

    static EImageFormat FormatOf(std::span<const std::uint8_t> bytes);
    // An icon file gives its largest image.
    static std::shared_ptr<CPicture> Decode(std::span<const std::uint8_t> bytes);
    // The whole file; nullopt when it cannot be read (missing, unreadable, too large).
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
};

} // namespace plat

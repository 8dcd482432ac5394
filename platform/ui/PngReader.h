#pragma once
// Reads PNG files held in memory, through cairo: every colour type and depth
// cairo takes, alpha kept as plain (not premultiplied) pixels. A picture
// larger than CBmpReader's bounds is refused from its header, before
// anything is decoded; a file that is not PNG, is cut short or does not
// decode gives null ("no picture"). Nothing outside the bytes is read.
#include <cstdint>
#include <memory>
#include <span>

namespace plat {

class CPicture;

class CPngReader {
public:
    // The eight bytes every PNG file starts with.
    static bool HasSignature(std::span<const std::uint8_t> bytes);

    // The bits per pixel its header gives (bit depth times channels), 0 when
    // there is no header.
    static int BitsPerPixel(std::span<const std::uint8_t> bytes);

    static std::shared_ptr<CPicture> Read(std::span<const std::uint8_t> bytes);
};

} // namespace plat

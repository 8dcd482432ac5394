#pragma once
// Reads Windows bitmaps: BMP files, and the device-independent bitmaps that
// icon and cursor files hold. Uncompressed pixels of 1, 4, 8, 16, 24 and
// 32 bits (16 and 32 also with bit-field masks), either row order; the
// core (12-byte) and the 40-, 108- and 124-byte info headers. Anything
// else, and any file whose sizes or offsets do not fit its bytes, gives
// null ("no picture"); nothing outside the bytes is ever read.
#include <cstdint>
#include <memory>
#include <span>

namespace plat {

class CPicture;

class CBmpReader {
public:
    // Pictures larger than this on a side, or with more pixels than this
    // (1-bit rows would let a small file ask for a huge picture), are refused.
    static constexpr int kMaxSide = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

    // A whole BMP file ("BM" and the 14-byte file header first). Opaque
    // unless its header gives an alpha mask.
    static std::shared_ptr<CPicture> ReadFile(std::span<const std::uint8_t> bytes);

    // An icon image: info header with the doubled height, palette, colour
    // pixels, then the 1-bit AND mask (set bits transparent). 32-bit images
    // take their alpha from the fourth byte unless every one is 0.
    static std::shared_ptr<CPicture> ReadIconImage(std::span<const std::uint8_t> dib);
};

} // namespace plat

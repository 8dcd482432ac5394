#pragma once
// A picture in memory: 32-bit pixels, alpha 0 fully transparent. Icons and
// glyphs with a transparent background, bitmaps and strips of frames are
// all pictures; drawing one records it (with an optional colour key that
// also counts as transparent) and the renderer composes it.
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class CPicture {
public:
    // A picture of the given size, every pixel transparent.
    CPicture(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // ARGB: alpha in the top byte, then red, green, blue.
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    void SetColor(int x, int y, COLORREF color) { SetPixel(x, y, Opaque(color)); }
    void Fill(int left, int top, int right, int bottom, std::uint32_t argb);

    // The part from (x, y), width × height pixels, scaled to destinationWidth
    // × destinationHeight by taking the nearest pixel. A negative width or
    // height runs that way from (x, y) and so mirrors the picture.
    std::shared_ptr<CPicture> Stretched(int x, int y, int width, int height, int destinationWidth,
                                        int destinationHeight) const;

    static constexpr std::uint32_t Opaque(COLORREF color)
    {
        return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
               (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
    }
    static constexpr std::uint32_t kTransparent = 0;

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace plat

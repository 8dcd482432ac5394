#pragma once
// The pixels of a bitmap handle. A compatible bitmap keeps 32-bit pixels
// that only the drawing functions reach; a DIB section keeps its pixels
// where the program writes them, 24 bits per pixel, bottom row first (or
// top row first when made so), each row padded to 4 bytes. Drawing on either goes through the rasteriser.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class CPicture;

class CBitmapSurface {
public:
    // Sides from 1 to kMaxSide; anything else makes no surface.
    static constexpr int kMaxSide = 16384;
    static bool ValidSize(int width, int height)
    {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }
    // Null for an invalid size or when memory runs out. Pixels start black.
    static std::shared_ptr<CBitmapSurface> CreateCompatible(int width, int height);
    static std::shared_ptr<CBitmapSurface> CreateDibSection(int width, int height, bool topDown = false);
    static std::shared_ptr<CBitmapSurface> FromPicture(const CPicture& picture);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsDibSection() const { return !m_dib.empty(); }
    int BitsPerPixel() const { return IsDibSection() ? 24 : 32; }
    int RowBytes() const { return IsDibSection() ? DibRowBytes(m_width, 24) : m_width * 4; }
    // The DIB section's pixel block; null for a compatible bitmap.
    void* Bits() { return IsDibSection() ? m_dib.data() : nullptr; }

    // 0x00RRGGBB; 0 outside.
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t rgb);

    void Draw(const CDrawOp& op);
    // A copy of the area (opaque), clipped to the surface.
    std::shared_ptr<CPicture> Snapshot(int x, int y, int width, int height) const;
    std::shared_ptr<CPicture> Snapshot() const { return Snapshot(0, 0, m_width, m_height); }

    // Bytes of one bottom-up DIB row of `bitsPerPixel`, padded to 4 bytes.
    static int DibRowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

private:
    CBitmapSurface(int width, int height) : m_width(width), m_height(height) {}

    std::size_t DibOffset(int x, int y) const
    {
        const int row = m_topDown ? y : m_height - 1 - y;
        return static_cast<std::size_t>(row) * DibRowBytes(m_width, 24) + static_cast<std::size_t>(x) * 3;
    }

    int m_width;
    int m_height;
    bool m_topDown = false;
    std::vector<std::uint32_t> m_argb;
    std::vector<std::uint8_t> m_dib;
};

} // namespace plat

#pragma once
// Pixel drawing with the window system's rules on a 32-bit ARGB buffer:
// lines without their last point and with raster operations, filled boxes,
// the dotted XOR focus rectangle and pictures with transparency, all within
// a clipping rectangle.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

namespace plat {

class CPicture;

class CPixelCanvas {
public:
    // `stride` counts bytes per row.
    CPixelCanvas(std::uint32_t* pixels, int width, int height, int stride);

    void SetClip(const RECT& clip);
    const RECT& Clip() const { return m_clip; }

    void Fill(const RECT& rect, COLORREF color, int rop2 = R2_COPYPEN);
    void Line(POINT from, POINT to, COLORREF color, int rop2, int width, int style);
    void FocusRect(const RECT& rect);
    void Picture(const CPicture& picture, const RECT& destination, POINT source, COLORREF transparentKey);

    // A raster operation of a line or a box: the new pixel from the pen and the old pixel (RGB, 24 bits).
    static std::uint32_t Mix(int rop2, std::uint32_t pen, std::uint32_t destination);
    static std::uint32_t ToPixel(COLORREF color);

private:
    bool Inside(int x, int y) const;
    std::uint32_t& At(int x, int y);
    void Plot(int x, int y, std::uint32_t pen, int rop2, int width);

    std::uint32_t* m_pixels;
    int m_width;
    int m_height;
    int m_stride;
    RECT m_clip;
};

} // namespace plat

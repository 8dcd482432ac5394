/*
 * Draws straight into a caller's ARGB buffer whose rows are `stride` bytes apart. Every drawing
 * call stays inside m_clip, which starts as the whole buffer and which SetClip clamps to it, so At
 * indexes without bounds checks. Boxes and lines pass each pixel through Mix with a raster
 * operation, the focus rectangle inverts alternate pixels, and Picture copies or blends picture
 * pixels; every pixel written is opaque.
 */
#include "platform/ui/PixelCanvas.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgb = 0x00FFFFFFu;
} // namespace

CPixelCanvas::CPixelCanvas(std::uint32_t* pixels, int width, int height, int stride)
    : m_pixels(pixels), m_width(width), m_height(height), m_stride(stride), m_clip{0, 0, width, height}
{
}

void CPixelCanvas::SetClip(const RECT& clip)
{
    m_clip = RECT{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, m_width),
                  std::min<LONG>(clip.bottom, m_height)};
}

bool CPixelCanvas::Inside(int x, int y) const
{
    return x >= m_clip.left && x < m_clip.right && y >= m_clip.top && y < m_clip.bottom;
}

std::uint32_t& CPixelCanvas::At(int x, int y)
{
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(m_pixels) + y * m_stride);
    return row[x];
}

std::uint32_t CPixelCanvas::ToPixel(COLORREF color)
{
    return kOpaque | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

std::uint32_t CPixelCanvas::Mix(int rop2, std::uint32_t pen, std::uint32_t destination)
{
    // Only the 24 colour bits take part and the result is forced opaque; codes not listed,
    // R2_COPYPEN among them, copy the pen. R2_XORPEN with a white pen turns 0x336699 into
    // 0xCC9966.
    const std::uint32_t p = pen & kRgb;
    const std::uint32_t d = destination & kRgb;
    std::uint32_t result = d;
    switch (rop2) {
    case R2_BLACK: result = 0; break;
    case R2_NOTMERGEPEN: result = ~(d | p); break;
    case R2_MASKNOTPEN: result = d & ~p; break;
    case R2_NOTCOPYPEN: result = ~p; break;
    case R2_MASKPENNOT: result = p & ~d; break;
    case R2_NOT: result = ~d; break;
    case R2_XORPEN: result = d ^ p; break;
    case R2_NOTMASKPEN: result = ~(d & p); break;
    case R2_MASKPEN: result = d & p; break;
    case R2_NOTXORPEN: result = ~(d ^ p); break;
    case R2_NOP: result = d; break;
    case R2_MERGENOTPEN: result = d | ~p; break;
    case R2_MERGEPENNOT: result = p | ~d; break;
    case R2_MERGEPEN: result = d | p; break;
    case R2_WHITE: result = kRgb; break;
    default: result = p; break;
    }
    return kOpaque | (result & kRgb);
}

void CPixelCanvas::Fill(const RECT& rect, COLORREF color, int rop2)
{
    const std::uint32_t pixel = ToPixel(color);
    for (int y = std::max<int>(rect.top, m_clip.top); y < std::min<int>(rect.bottom, m_clip.bottom); ++y)
        for (int x = std::max<int>(rect.left, m_clip.left); x < std::min<int>(rect.right, m_clip.right); ++x)
            At(x, y) = rop2 == R2_COPYPEN ? pixel : Mix(rop2, pixel, At(x, y));
}

void CPixelCanvas::Plot(int x, int y, std::uint32_t pen, int rop2, int width)
{
    // A square of `width` pixels round the point, with any extra pixel after it: width 3 covers
    // offsets −1 to 1, width 4 covers −1 to 2.
    const int before = (width - 1) / 2;
    for (int dy = -before; dy < width - before; ++dy)
        for (int dx = -before; dx < width - before; ++dx)
            if (Inside(x + dx, y + dy))
                At(x + dx, y + dy) = Mix(rop2, pen, At(x + dx, y + dy));
}

void CPixelCanvas::Line(POINT from, POINT to, COLORREF color, int rop2, int width, int style)
{
    const std::uint32_t pen = ToPixel(color);
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    int x = from.x;
    int y = from.y;
    // Dashes are 6 on and 2 off, dots 1 on and 1 off.
    const int period = style == PS_DASH ? 8 : style == PS_DOT ? 2 : 1;
    const int on = style == PS_DASH ? 6 : 1;
    // The walk stops on reaching `to` before plotting it, so the last point is left out and a line
    // from a point to itself draws nothing.
    for (int step = 0; x != to.x || y != to.y; ++step) {
        // Steps count from the start: dashes draw steps 0–5 of every 8, dots every other step, and
        // any other style every step.
        if (step % period < on)
            Plot(x, y, pen, rop2, width);
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void CPixelCanvas::FocusRect(const RECT& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    auto invert = [this](int x, int y) {
        // Only pixels with an even x + y flip, giving the dotted look; flipping twice restores
        // them, so drawing the same rectangle again erases it.
        if (Inside(x, y) && ((x + y) % 2 == 0))
            At(x, y) = kOpaque | (~At(x, y) & kRgb);
    };
    for (int x = rect.left; x < rect.right; ++x) {
        invert(x, rect.top);
        // A one-row or one-column rectangle must not visit its pixels twice, or the second
        // inversion would undo the first.
        if (rect.bottom - 1 != rect.top)
            invert(x, rect.bottom - 1);
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        invert(rect.left, y);
        if (rect.right - 1 != rect.left)
            invert(rect.right - 1, y);
    }
}

void CPixelCanvas::Picture(const CPicture& picture, const RECT& destination, POINT source, COLORREF transparentKey)
{
    // A key of 0 means none: ToPixel always sets alpha, so a real key is never 0, and only opaque
    // pixels can equal it.
    const std::uint32_t key = transparentKey == CLR_INVALID ? 0 : ToPixel(transparentKey);
    for (int y = destination.top; y < destination.bottom; ++y) {
        for (int x = destination.left; x < destination.right; ++x) {
            if (!Inside(x, y))
                continue;
            // Destination pixels map one to one onto the picture from `source`; positions outside
            // the picture read as transparent and are skipped.
            const std::uint32_t pixel = picture.Pixel(source.x + x - destination.left, source.y + y - destination.top);
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 0 || (key && pixel == key))
                continue;
            if (alpha == 255) {
                At(x, y) = pixel;
                continue;
            }
            const std::uint32_t under = At(x, y);
            std::uint32_t blended = kOpaque;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t top = (pixel >> shift) & 0xFF;
                const std::uint32_t bottom = (under >> shift) & 0xFF;
                // Each colour channel is weighted by alpha: alpha 128 over black turns a channel
                // of 255 into 255 × 128 / 255 = 128.
                blended |= ((top * alpha + bottom * (255 - alpha)) / 255) << shift;
            }
            At(x, y) = blended;
        }
    }
}

} // namespace plat

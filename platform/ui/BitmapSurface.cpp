/*
 * Keeps a bitmap in one of two layouts. A compatible surface holds one 32-bit word per pixel with
 * an opaque alpha byte. A DIB section holds 24-bit rows padded as DibRowBytes gives, with three
 * bytes per pixel in blue, green, red order. Pixel and SetPixel hide the layout behind 0x00RRGGBB
 * colours, and Draw and Snapshot build on them or on the 32-bit buffer.
 */
#include "platform/ui/BitmapSurface.h"

#include "platform/ui/Picture.h"
#include "platform/ui/Rasteriser.h"

#include <algorithm>
#include <new>

namespace plat {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgb = 0x00FFFFFFu;
} // namespace

std::shared_ptr<CBitmapSurface> CBitmapSurface::CreateCompatible(int width, int height)
{
    if (!ValidSize(width, height))
        return nullptr;
    // An invalid size or a failed allocation gives null rather than an exception.
    try {
        std::shared_ptr<CBitmapSurface> surface(new CBitmapSurface(width, height));
        // Each pixel starts as opaque black.
        surface->m_argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaque);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<CBitmapSurface> CBitmapSurface::CreateDibSection(int width, int height, bool topDown)
{
    if (!ValidSize(width, height))
        return nullptr;
    try {
        std::shared_ptr<CBitmapSurface> surface(new CBitmapSurface(width, height));
        surface->m_topDown = topDown;
        // Padded row bytes times height gives the buffer size, zeroed, so the surface starts
        // black.
        surface->m_dib.assign(static_cast<std::size_t>(DibRowBytes(width, 24)) * static_cast<std::size_t>(height), 0);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<CBitmapSurface> CBitmapSurface::FromPicture(const CPicture& picture)
{
    auto surface = CreateCompatible(picture.Width(), picture.Height());
    if (!surface)
        return nullptr;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            surface->SetPixel(x, y, picture.Pixel(x, y));
    return surface;
}

std::uint32_t CBitmapSurface::Pixel(int x, int y) const
{
    // Off-surface coordinates read as 0, and writes to them are ignored.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    if (!IsDibSection())
        return m_argb[static_cast<std::size_t>(y) * m_width + x] & kRgb;
    const std::uint8_t* pixel = &m_dib[DibOffset(x, y)];
    return (static_cast<std::uint32_t>(pixel[2]) << 16) | (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[0];
}

void CBitmapSurface::SetPixel(int x, int y, std::uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (!IsDibSection()) {
        m_argb[static_cast<std::size_t>(y) * m_width + x] = kOpaque | (rgb & kRgb);
        return;
    }
    std::uint8_t* pixel = &m_dib[DibOffset(x, y)];
    // The low byte of rgb, blue, goes first.
    pixel[0] = static_cast<std::uint8_t>(rgb);
    pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
    pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
}

void CBitmapSurface::Draw(const CDrawOp& op)
{
    const RECT whole{0, 0, m_width, m_height};
    if (!IsDibSection()) {
        // The stride is width times 4 because compatible rows carry no padding.
        CRasteriser(m_argb.data(), m_width, m_height, m_width * 4).Draw(op, POINT{}, whole);
        return;
    }
    // The rasteriser works on 32-bit rows; a DIB section's pixels go there and back.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            rows[static_cast<std::size_t>(y) * m_width + x] = kOpaque | Pixel(x, y);
    CRasteriser(rows.data(), m_width, m_height, m_width * 4).Draw(op, POINT{}, whole);
    // Copying back through SetPixel drops whatever alpha the rasteriser wrote.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetPixel(x, y, rows[static_cast<std::size_t>(y) * m_width + x]);
}

std::shared_ptr<CPicture> CBitmapSurface::Snapshot(int x, int y, int width, int height) const
{
    // The rectangle is clipped to the surface. With x = -2 and width 5 on a 10-wide surface, left
    // is 0 and right is 3, giving a picture 3 wide; a rectangle wholly outside gives an empty
    // picture.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + std::max(width, 0), m_width);
    const int bottom = std::min(y + std::max(height, 0), m_height);
    auto picture = std::make_shared<CPicture>(std::max(right - left, 0), std::max(bottom - top, 0));
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            picture->SetPixel(column - left, row - top, kOpaque | Pixel(column, row));
    return picture;
}

} // namespace plat

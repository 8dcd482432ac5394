#include "platform/ui/Picture.h"

#include <algorithm>

namespace plat {

CPicture::CPicture(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), kTransparent)
{
}

std::uint32_t CPicture::Pixel(int x, int y) const
{
    return Contains(x, y) ? m_pixels[static_cast<std::size_t>(y) * m_width + x] : kTransparent;
}

void CPicture::SetPixel(int x, int y, std::uint32_t argb)
{
    if (Contains(x, y))
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = argb;
}

void CPicture::Fill(int left, int top, int right, int bottom, std::uint32_t argb)
{
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x)
            m_pixels[static_cast<std::size_t>(y) * m_width + x] = argb;
}

} // namespace plat

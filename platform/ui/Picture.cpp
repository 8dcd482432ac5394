#include "platform/ui/Picture.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

// The source pixel nearest to the centre of destination pixel `index` of a
// run of `count` pixels that covers `length` source pixels from `start`
// (a negative length runs backwards: the first pixel is start − 1).
int SourceIndex(int start, int length, int count, int index)
{
    const auto offset = static_cast<int>((2 * static_cast<long long>(index) + 1) * std::abs(length) / (2LL * count));
    return length > 0 ? start + offset : start - 1 - offset;
}

} // namespace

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

std::shared_ptr<CPicture> CPicture::Stretched(int x, int y, int width, int height, int destinationWidth,
                                              int destinationHeight) const
{
    auto result = std::make_shared<CPicture>(destinationWidth, destinationHeight);
    if (width == 0 || height == 0)
        return result;
    for (int row = 0; row < result->Height(); ++row) {
        const int sourceY = SourceIndex(y, height, destinationHeight, row);
        for (int column = 0; column < result->Width(); ++column)
            result->SetPixel(column, row, Pixel(SourceIndex(x, width, destinationWidth, column), sourceY));
    }
    return result;
}

} // namespace plat

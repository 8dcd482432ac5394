#include "platform/ui/ScrollBarGeometry.h"

#include "platform/ui/Windowing.h"

#include <algorithm>

namespace plat {

CScrollBarGeometry::CScrollBarGeometry(int length, int thickness, const SCROLLINFO& info)
    : m_length(std::max(0, length)),
      m_arrow(std::min(thickness, m_length / 2)),
      m_min(info.nMin),
      m_last(std::max(info.nMin, info.nPage > 0 ? info.nMax - static_cast<int>(info.nPage) + 1 : info.nMax))
{
    const int track = m_length - 2 * m_arrow;
    const long long range = static_cast<long long>(info.nMax) - info.nMin + 1;
    const int wanted = info.nPage > 0 ? static_cast<int>(track * std::min<long long>(info.nPage, range) / range)
                                      : thickness;
    m_thumbLength = std::clamp(wanted, std::min(kMinThumb, track), std::max(0, track));
    const int span = m_last - m_min;
    const int room = track - m_thumbLength;
    const int offset = span > 0 ? static_cast<int>(static_cast<long long>(room) * (std::clamp(info.nPos, m_min, m_last) - m_min) / span) : 0;
    m_thumbStart = m_arrow + offset;
}

EScrollBarPart CScrollBarGeometry::PartAt(int offset) const
{
    if (offset < 0 || offset >= m_length)
        return EScrollBarPart::None;
    if (offset < m_arrow)
        return EScrollBarPart::LineUp;
    if (offset >= m_length - m_arrow)
        return EScrollBarPart::LineDown;
    if (offset < m_thumbStart)
        return EScrollBarPart::PageUp;
    if (offset >= m_thumbStart + m_thumbLength)
        return EScrollBarPart::PageDown;
    return EScrollBarPart::Thumb;
}

int CScrollBarGeometry::PositionAt(int thumbStart) const
{
    const int room = m_length - 2 * m_arrow - m_thumbLength;
    if (room <= 0)
        return m_min;
    const int along = std::clamp(thumbStart - m_arrow, 0, room);
    // Rounded to the nearest position, so that the thumb lands where it was dropped.
    const long long span = static_cast<long long>(m_last) - m_min;
    return m_min + static_cast<int>((span * along + room / 2) / room);
}

} // namespace plat

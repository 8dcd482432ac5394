/*
 * Lays out a scroll bar along its length from a SCROLLINFO. The constructor fixes the arrow
 * length, the thumb length and the thumb start once. PartAt maps a pixel offset to the part under
 * it, and PositionAt maps a dragged thumb start back to a position. Example: length 100, thickness
 * 17, range 0…99, page 10 and position 45 give arrows of 17, a track of 66 and a thumb of 8
 * starting at 46, and PositionAt(46) gives 45 again.
 */
#include "platform/ui/ScrollBarGeometry.h"

#include "platform/ui/Windowing.h"

#include <algorithm>

namespace plat {

namespace {

// The last position the thumb can show: max − page + 1 (max without a page), never below min.
int LastPosition(const SCROLLINFO& info)
{
    // An nMax below nMin counts as nMin, so an inverted range has a single position.
    const long long max = std::max(info.nMin, info.nMax);
    const long long last = info.nPage > 0 ? max - info.nPage + 1 : max;
    return static_cast<int>(std::clamp<long long>(last, info.nMin, max));
}

// part × numerator ÷ whole without overflow, truncated (rounded with `round`).
long long Scaled(long long part, long long numerator, long long whole, bool round = false)
{
    const double exact = static_cast<double>(part) * static_cast<double>(numerator) / static_cast<double>(whole);
    return static_cast<long long>(round ? exact + 0.5 : exact);
}

} // namespace

CScrollBarGeometry::CScrollBarGeometry(int length, int thickness, const SCROLLINFO& info)
    : m_length(std::max(0, length)),
      m_arrow(std::clamp(thickness, 0, m_length / 2)),
      m_min(info.nMin),
      m_last(LastPosition(info))
{
    const int track = m_length - 2 * m_arrow;
    // The range counts both ends and is at least 1. It is computed in long long so that max − min
    // + 1 cannot overflow int.
    const long long range = std::max<long long>(1, static_cast<long long>(info.nMax) - info.nMin + 1);
    const int wanted =
        info.nPage > 0 ? static_cast<int>(Scaled(track, std::min<long long>(info.nPage, range), range)) : thickness;
    // The thumb is at least kMinThumb long unless the track is shorter. Length 20 with thickness
    // 17 gives arrows of 10, a track of 0 and a thumb of 0.
    m_thumbLength = std::clamp(wanted, std::min(kMinThumb, track), track);
    const long long span = static_cast<long long>(m_last) - m_min;
    const long long along = static_cast<long long>(std::clamp(info.nPos, m_min, m_last)) - m_min;
    // With only one position to show (span 0), the thumb sits at the start of the track.
    m_thumbStart = m_arrow + (span > 0 ? static_cast<int>(Scaled(track - m_thumbLength, along, span)) : 0);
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
    // When the thumb cannot move, every thumb start means the first position.
    if (room <= 0)
        return m_min;
    const int along = std::clamp(thumbStart - m_arrow, 0, room);
    // Rounded to the nearest position, so that the thumb lands where it was dropped.
    return static_cast<int>(m_min + Scaled(static_cast<long long>(m_last) - m_min, along, room, true));
}

} // namespace plat

#pragma once
// Where the parts of a classic scroll bar lie along its length: an arrow
// button at each end (as long as the bar is thick, or half the length when
// the bar is too short), the track between them and the thumb in the
// track, whose length shows the page against the range (no page: as long
// as the bar is thick) and whose place shows the position.
#include "platform/ui/WindowTypes.h"

struct SCROLLINFO;

namespace plat {

enum class EScrollBarPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

class CScrollBarGeometry {
public:
    static constexpr int kMinThumb = 8;

    // `length` along the bar, `thickness` across; `info` with range, page and position.
    CScrollBarGeometry(int length, int thickness, const SCROLLINFO& info);

    int Arrow() const { return m_arrow; }
    int ThumbStart() const { return m_thumbStart; }
    int ThumbLength() const { return m_thumbLength; }
    // The part at an offset along the bar.
    EScrollBarPart PartAt(int offset) const;
    // The position the thumb shows when it starts at `thumbStart` (clamped to the range).
    int PositionAt(int thumbStart) const;

private:
    int m_length;
    int m_arrow;
    int m_thumbStart;
    int m_thumbLength;
    int m_min;
    // The last position the thumb can show.
    int m_last;
};

} // namespace plat

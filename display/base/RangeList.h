#pragma once
// CRangeList: the ranges a device description allows for a value, each
// with both bounds inclusive, in the order they arrived. A list without
// ranges allows every value: the description then restricts nothing.
#include <algorithm>
#include <utility>
#include <vector>

namespace display {

template <typename T>
class CRangeList {
public:
    struct SRange {
        T minimum;
        T maximum;
    };

    void Clear() { m_ranges.clear(); }
    void Add(T minimum, T maximum) { m_ranges.push_back(SRange{std::move(minimum), std::move(maximum)}); }
    const std::vector<SRange>& Ranges() const { return m_ranges; }

    // Whether both lists hold the same bounds in the same order, compared
    // as the check compares them (a NaN bound equals nothing).
    bool HasSameRanges(const CRangeList& other) const
    {
        const auto same = [](const T& left, const T& right) { return left <= right && right <= left; };
        return std::equal(m_ranges.begin(), m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end(),
                          [&same](const SRange& left, const SRange& right) {
                              return same(left.minimum, right.minimum) && same(left.maximum, right.maximum);
                          });
    }

    bool Contains(const T& value) const
    {
        return m_ranges.empty() || std::any_of(m_ranges.begin(), m_ranges.end(), [&value](const SRange& range) {
                   return range.minimum <= value && value <= range.maximum;
               });
    }

private:
    std::vector<SRange> m_ranges;
};

} // namespace display

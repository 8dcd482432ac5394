#pragma once
// SameText: whether two texts hold the same bytes, whatever comparison
// CStrPP::SetCompare chose for the texts' operators. A copy that would
// change nothing is skipped by this test, so it must not let a text differing
// only in case pass for the same.
#include "core/values/StrPP.h"

#include <cstddef>
#include <cstring>

// Two empty texts, as most error texts and helps are, need no comparison.
inline bool SameText(const CStrPP& left, const CStrPP& right)
{
    return left.Length() == right.Length()
        && (left.Length() == 0
            || std::memcmp(left.ptr(), right.ptr(), static_cast<std::size_t>(left.Length())) == 0);
}

#pragma once
// The pieces that the text services' scanners share: an 8-bit text seen as a
// std::string_view, and the digit test that ignores the locale.
#include "core/values/StrPP.h"

#include <cstddef>
#include <string_view>

inline std::string_view TextView(const CStrPP& text)
{
    return std::string_view(text.ptr(), static_cast<std::size_t>(text.Len()));
}

inline bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

#pragma once
// Name comparison as Windows does it for registry keys, value names,
// ProgIDs and automation member names: letters compare without regard to
// case. Folding covers ASCII and the letters of the Windows-1252 repertoire,
// which is every character the system's names can hold.
#include <string_view>

namespace plat {

// To the capital letter (the form names are compared in).
char16_t FoldCase(char16_t c);
// The other direction, with the same letters: Windows-1252's lower-case
// conversion of the system's ANSI code page.
char16_t LowerCase(char16_t c);

// <0, 0 or >0 like strcmp, after folding both sides.
int CompareNoCase(std::u16string_view left, std::u16string_view right);

inline bool EqualNoCase(std::u16string_view left, std::u16string_view right)
{
    return left.size() == right.size() && CompareNoCase(left, right) == 0;
}

struct SLessNoCase {
    using is_transparent = void;
    bool operator()(std::u16string_view left, std::u16string_view right) const
    {
        return CompareNoCase(left, right) < 0;
    }
};

} // namespace plat

#pragma once
// Name comparison as Windows does it for registry keys, value names,
// ProgIDs and automation member names: letters compare without regard to
// case. Folding covers ASCII and the letters of the Windows-1252 repertoire,
// which is every character the system's names can hold.
#include <cstddef>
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

// Hash and equality for unordered containers keyed by names compared without regard to case.
struct SHashNoCase {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const
    {
        std::size_t hash = 14695981039346656037ull;
        for (const char16_t c : name) {
            const char16_t folded = c < 0x80 ? (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c) : FoldCase(c);
            hash = (hash ^ folded) * 1099511628211ull;
        }
        return hash;
    }
};

struct SEqualNoCase {
    using is_transparent = void;
    bool operator()(std::u16string_view left, std::u16string_view right) const { return EqualNoCase(left, right); }
};

struct SLessNoCase {
    using is_transparent = void;
    bool operator()(std::u16string_view left, std::u16string_view right) const
    {
        return CompareNoCase(left, right) < 0;
    }
};

} // namespace plat

#include "platform/base/CaseFold.h"

namespace plat {

namespace {

// The Windows-1252 letters outside Latin-1, capital first.
struct SCasePair {
    char16_t upper;
    char16_t lower;
};
constexpr SCasePair kOutsideLatin1[] = {{0x178, 0xFF}, {0x152, 0x153}, {0x160, 0x161}, {0x17D, 0x17E}};

// Latin-1 letters sit 0x20 apart, capitals from 0xC0 to 0xDE, except the
// multiplication sign (and the division sign among the lower-case ones).
bool IsLatin1Capital(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool IsLatin1Small(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

} // namespace

char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    if (IsLatin1Small(c))
        return static_cast<char16_t>(c - 0x20);
    for (const SCasePair& pair : kOutsideLatin1)
        if (c == pair.lower)
            return pair.upper;
    return c;
}

char16_t LowerCase(char16_t c)
{
    if (IsLatin1Capital(c))
        return static_cast<char16_t>(c + 0x20);
    for (const SCasePair& pair : kOutsideLatin1)
        if (c == pair.upper)
            return pair.lower;
    return c;
}

int CompareNoCase(std::u16string_view left, std::u16string_view right)
{
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Keys mostly agree character for character: those need no folding.
        if (left[i] == right[i])
            continue;
        const char16_t a = FoldCase(left[i]);
        const char16_t b = FoldCase(right[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

} // namespace plat

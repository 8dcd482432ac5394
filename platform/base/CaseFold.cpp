#include "platform/base/CaseFold.h"

namespace plat {

char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    if (c < 0xE0)
        return c;
    // Latin-1 lower-case letters sit 0x20 above their capitals, except the
    // division sign; the few Windows-1252 letters outside Latin-1 pair up.
    if (c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    switch (c) {
    case 0xFF: return 0x178;
    case 0x153: return 0x152;
    case 0x161: return 0x160;
    case 0x17E: return 0x17D;
    default: return c;
    }
}

int CompareNoCase(std::u16string_view left, std::u16string_view right)
{
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i) {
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

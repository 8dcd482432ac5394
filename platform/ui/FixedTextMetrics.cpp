#include "platform/ui/FixedTextMetrics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace plat {

namespace {

constexpr double kReferenceEm = 11.0;
constexpr int kReferenceLineHeight = 13;
constexpr int kReferenceAscent = 10;

int Scaled(const CFontSpec& font, int referencePixels)
{
    return std::max(1, static_cast<int>(std::lround(referencePixels * font.PixelSize() / kReferenceEm)));
}

int ReferenceAdvance(char16_t ch)
{
    constexpr std::u16string_view narrow = u" !',.:;Iijl|`";
    constexpr std::u16string_view wide = u"MWmw@";
    if (narrow.find(ch) != std::u16string_view::npos)
        return 3;
    if (wide.find(ch) != std::u16string_view::npos)
        return 9;
    if (ch >= u'A' && ch <= u'Z')
        return 8;
    return 6;
}

} // namespace

int CFixedTextMetrics::LineHeight(const CFontSpec& font)
{
    return Scaled(font, kReferenceLineHeight);
}

int CFixedTextMetrics::Ascent(const CFontSpec& font)
{
    return Scaled(font, kReferenceAscent);
}

int CFixedTextMetrics::Advance(const CFontSpec& font, char16_t ch)
{
    return Scaled(font, ReferenceAdvance(ch)) + (font.Bold() ? 1 : 0);
}

int CFixedTextMetrics::TextWidth(const CFontSpec& font, std::u16string_view text)
{
    int width = 0;
    for (char16_t ch : text)
        width += Advance(font, ch);
    return width;
}

} // namespace plat

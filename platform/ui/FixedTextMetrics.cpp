/*
 * Computes fixed text metrics by scaling reference pixel values, set for an 11-pixel em, to the
 * font's em with rounding and a floor of 1; character advances come from a four-way class lookup,
 * with bold adding one pixel per character.
 */
#include "platform/ui/FixedTextMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace plat {

namespace {

constexpr double kReferenceEm = 11.0;
constexpr int kReferenceLineHeight = 13;
constexpr int kReferenceAscent = 10;

int Scaled(const CFontSpec& font, int referencePixels)
{
    // For example, 12 points is a 16-pixel em: the line height 13 becomes 13 × 16 / 11 ≈ 18.9,
    // which rounds to 19.
    return std::max(1, static_cast<int>(std::lround(referencePixels * font.PixelSize() / kReferenceEm)));
}

// The reference advances by class: narrow marks, wide letters, other
// capitals, everything else.
constexpr std::array kReferenceAdvances{3, 9, 8, 6};

// Indexes kReferenceAdvances; capitals other than I, M and W reach class 2 through the range test
// in default.
std::size_t AdvanceClass(char16_t ch)
{
    switch (ch) {
    case u' ':
    case u'!':
    case u'\'':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'I':
    case u'i':
    case u'j':
    case u'l':
    case u'|':
    case u'`':
        return 0;
    case u'M':
    case u'W':
    case u'm':
    case u'w':
    case u'@':
        return 1;
    default:
        return ch >= u'A' && ch <= u'Z' ? 2 : 3;
    }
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
    return Scaled(font, kReferenceAdvances[AdvanceClass(ch)]) + (font.Bold() ? 1 : 0);
}

int CFixedTextMetrics::TextWidth(const CFontSpec& font, std::u16string_view text)
{
    // Characters of one class advance alike: each class's advance is
    // scaled once for all of them.
    std::array<int, kReferenceAdvances.size()> counts{};
    for (char16_t ch : text)
        ++counts[AdvanceClass(ch)];
    // Bold's one extra pixel per character, plus each class's count times its scaled advance,
    // gives the same sum as adding Advance over every character.
    int width = font.Bold() ? static_cast<int>(text.size()) : 0;
    for (std::size_t index = 0; index < counts.size(); ++index)
        if (counts[index] > 0)
            width += counts[index] * Scaled(font, kReferenceAdvances[index]);
    return width;
}

} // namespace plat

/*
 * Checks the fixed text metrics, which measure text without a real font, and a metrics object
 * installed for a scope serving the drawing calls. Also checks the screen-unit conversions and the
 * font that the system parameters report. The fixed metrics give whole-pixel advances per
 * character and scale with the point size, so widths can be compared exactly.
 */
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <string_view>

using plat::CFixedTextMetrics;
using plat::CFontSpec;

TEST(TextMetrics, FixedMetricsAtTheReferenceSizeAndScaled)
{
    CFixedTextMetrics metrics;
    const CFontSpec reference;
    EXPECT_EQ(metrics.LineHeight(reference), 13);
    EXPECT_EQ(metrics.TextWidth(reference, u"a"), 6);
    EXPECT_EQ(metrics.TextWidth(reference, u"|"), 3);
    EXPECT_EQ(metrics.TextWidth(reference, u"Mi0"), 9 + 3 + 6);
    EXPECT_EQ(metrics.TextWidth(reference, u""), 0);

    CFontSpec bold = reference;
    bold.weight = 700;
    EXPECT_EQ(metrics.TextWidth(bold, u"ab"), 14);

    CFontSpec large = reference;
    large.pointSize = 16.5f; // twice the em size
    // Doubling 8.25 to 16.5 points doubles the line height from 13 to 26 and the width of "a" from
    // 6 to 12.
    EXPECT_EQ(metrics.LineHeight(large), 26);
    EXPECT_EQ(metrics.TextWidth(large, u"a"), 12);
    EXPECT_EQ(metrics.Ascent(large), 20);
}

// A text's width is the sum of its characters' advances, each rounded at
// its size on its own: at sizes whose scaling rounds, bold or not.
TEST(TextMetrics, FixedTextWidthIsTheSumOfTheAdvances)
{
    CFixedTextMetrics metrics;
    const std::u16string_view text = u"The quick, BROWN fox: jumps @ 12 lazy Mw|I`\u00E9\u20AC\t";
    // Sizes off the 8.25-point reference make the scaling round. The total must still equal the
    // advances rounded one by one, not the reference total scaled once.
    for (const float pointSize : {8.25f, 7.0f, 9.5f, 13.0f, 0.5f}) {
        for (const int weight : {400, 700}) {
            CFontSpec font;
            font.pointSize = pointSize;
            font.weight = weight;
            int sum = 0;
            for (const char16_t ch : text)
                sum += CFixedTextMetrics::Advance(font, ch);
            EXPECT_EQ(metrics.TextWidth(font, text), sum) << "size " << pointSize << ", weight " << weight;
        }
    }
}

namespace {
// Round, easily spotted numbers: 10 pixels per character and a line height of 20, which the fixed
// metrics never give.
class CWideMetrics : public plat::ITextMetrics {
public:
    int LineHeight(const CFontSpec&) override { return 20; }
    int Ascent(const CFontSpec&) override { return 15; }
    int TextWidth(const CFontSpec&, std::u16string_view text) override { return 10 * static_cast<int>(text.size()); }
};
} // namespace

TEST(TextMetrics, InstalledMetricsServeTheDrawingFunctions)
{
    CWideMetrics wide;
    {
        // The scope makes wide the current metrics until it is destroyed at the closing brace.
        // After it ends, the fixed metrics' 13 comes back.
        plat::CScopedTextMetrics scope(wide);
        HDC hdc = GetDC(nullptr);
        SIZE size;
        GetTextExtentPoint32W(hdc, u"abc", 3, &size);
        // Three characters × 10 gives 30, and the height is the line height, 20.
        EXPECT_EQ(size, (SIZE{30, 20}));
        ReleaseDC(nullptr, hdc);
    }
    EXPECT_EQ(plat::CTextMetrics::Current().LineHeight(CFontSpec{}), 13);
}

TEST(TextMetrics, ScreenUnitsAndFonts)
{
    // At 96 pixels per inch a pixel is 1440 / 96 = 15 twips, so 15225 / 15 = 1015; 423.33
    // hundredths of a millimetre is 1/6 inch, which is 16 pixels.
    EXPECT_DOUBLE_EQ(plat::TwipsToPixels(15225), 1015);
    EXPECT_DOUBLE_EQ(plat::PixelsToTwips(635), 9525);
    EXPECT_DOUBLE_EQ(plat::HimetricToPixels(423.3333333333333), 16.0);

    LOGFONTW logFont;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(logFont), &logFont, 0));
    EXPECT_EQ(logFont.lfHeight, -11);
    logFont.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&logFont);
    const CFontSpec spec = plat::FontSpecOf(font);
    EXPECT_EQ(spec.face, u"MS Sans Serif");
    // 11 pixels × 72 / 96 = 8.25 points.
    EXPECT_FLOAT_EQ(spec.pointSize, 8.25f);
    EXPECT_TRUE(spec.Bold());
    DeleteObject(font);
}

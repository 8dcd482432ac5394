// The texts of the page module: labels without their accelerator marks,
// the bound texts of value rules, the hexadecimal display format, and
// values through display formats in a "." and a "," locale, a format the
// core refuses among them.
#include "pages/stdparam/ValueText.h"

#include "pages/TextLanguage.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converting to UTF-8 lets results be compared with narrow literals and printed readably when a
// case fails.
std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// "&&&A" gives "&&A": the doubled mark is halved, then the single mark before A is dropped. Text
// split by "|de|" keeps only the part before the first bar while the page language is the default.
TEST(ValueText, DisplayLabelDropsSingleAmpersandsHalvesDoubledOnesAndLeavesALastOne)
{
    const struct {
        std::u16string_view text;
        const char* expected;
    } cases[] = {
        {u"&File", "File"}, {u"A&&B", "A&B"}, {u"AB&", "AB&"},   {u"&", "&"},
        {u"", ""},          {u"&&&A", "&&A"}, {u"x&y&z", "xyz"}, {u"Gain|de|Ver&st\u00E4rkung", "Gain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(DisplayLabel(c.text)), c.expected) << Utf8(c.text);
}

TEST(ValueText, DisplayLabelTakesThePageLanguage)
{
    // The page language is global state, so resetting it to empty keeps later tests on the default
    // part.
    plotwidgets::SetTextLanguage(u"de");
    EXPECT_EQ(Utf8(DisplayLabel(u"&Gain|de|Ver&st\u00E4rkung")), "Verst\xC3\xA4rkung") << "German part, mark dropped";
    plotwidgets::SetTextLanguage(u"");
}

// A large number such as 1e20 switches to exponent form and still keeps the leading blank.
TEST(ValueText, RuleNumberTextHasABlankBeforeNonNegativeNumbersAndADigitBeforeThePoint)
{
    const struct {
        double number;
        const char* expected;
    } cases[] = {
        {0.5, " 0.5"}, {-0.5, "-0.5"}, {12, " 12"}, {0, " 0"}, {-12.25, "-12.25"}, {1e20, " 1E+20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(RuleNumberText(c.number)), c.expected) << c.number;
}

TEST(ValueText, PrintFPutsThePercentInFrontAndShowsTheLocalesDecimalSeparator)
{
    // A copy of the US locale with the two separators swapped serves as the "," locale.
    plat::CComLocale comma = plat::CComLocale::UnitedStates();
    comma.decimalSeparator = u',';
    comma.thousandsSeparator = u'.';
    // Only floating values take the locale's decimal separator, and no thousands grouping is
    // added: 1234.25 with "%.1f" gives "1234,2". Integers and texts keep their own characters. An
    // unknown conversion shows the plain value, which is also in the locale's form.
    const struct {
        const char* what;
        const plat::CComLocale* locale;
        std::u16string_view format;
        plat::CVariant value;
        const char* expected;
    } cases[] = {
        {"with %", nullptr, u"%.2f", plat::CVariant(2.5), "2.50"},
        {"without %", nullptr, u".2f", plat::CVariant(2.5), "2.50"},
        {"a double in a , locale", &comma, u"%.1f", plat::CVariant(1234.25), "1234,2"},
        {"a single in a , locale", &comma, u"%.1f", plat::CVariant(FLOAT{0.5f}), "0,5"},
        {"an integer keeps its text", &comma, u"%d", plat::CVariant(INT{7}), "7"},
        {"a text keeps its points", &comma, u"%s", plat::CVariant(u"1.5"), "1.5"},
        {"an unknown conversion shows the plain value", nullptr, u"%q", plat::CVariant(2.5), "2.5"},
        {"plain in the locale's form", &comma, u"%q", plat::CVariant(2.5), "2,5"},
        {"the % alone", nullptr, u"", plat::CVariant(INT{3}), "3"},
    };
    for (const auto& c : cases) {
        // The locale is scoped to each case, so every case runs in its own locale.
        plat::CScopedComLocale locale(c.locale ? *c.locale : plat::CComLocale::UnitedStates());
        EXPECT_EQ(Utf8(modStdResources_PrintF(c.format, c.value)), c.expected) << c.what;
    }
}

class HexDisplayFormatTest : public CPageTest { };

// A format counts as hexadecimal when it holds an x or an X anywhere, even outside a conversion,
// as in "0x%d".
TEST_F(HexDisplayFormatTest, AnXOfEitherCaseAsksForHexadecimal)
{
    const struct {
        const char* format;
        bool expected;
    } cases[] = {{"%x", true}, {"%04X", true}, {"0x%d", true}, {"%d", false}, {"", false}};
    for (const auto& c : cases) {
        CDDType type(ddvTInt);
        type.putDisplayFormat(c.format);
        EXPECT_EQ(IsHexDisplayFormat(*Variable(type, CDDCommonVariant(1L))), c.expected) << c.format;
    }
}

} // namespace

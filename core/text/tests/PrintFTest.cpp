/*
 * Tests PrintF through a helper that wraps the format in a CBstr and reads back the result text.
 * The cases cover conversion of the value to each kind, the text form shown for refused formats,
 * the E_FAIL and E_POINTER returns, and the cut at 99 characters.
 */
#include "core/text/PrintF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::CBstr;
using plat::CVariant;

namespace {

struct SOutcome {
    HRESULT result;
    std::u16string text;
};

SOutcome Apply(const char16_t* format, const VARIANT& value)
{
    // text.Out() hands PrintF the result slot, and Text() reads it back, empty when PrintF leaves
    // it alone.
    const CBstr narrowFormat(format);
    CBstr text;
    const HRESULT result = PrintF(narrowFormat.Get(), value, text.Out());
    return {result, text.Text()};
}

struct SCase {
    const char16_t* format;
    CVariant value;
    const char16_t* expected;
};

void ExpectTexts(const std::vector<SCase>& cases)
{
    for (const SCase& c : cases) {
        const SOutcome outcome = Apply(c.format, c.value);
        EXPECT_EQ(outcome.result, S_OK) << plat::BstrToAnsi(CBstr(c.format).Get());
        EXPECT_EQ(outcome.text, c.expected) << plat::BstrToAnsi(CBstr(c.format).Get());
    }
}

} // namespace

TEST(PrintF, ConvertsTheValueToWhatTheLastCharacterAsksFor)
{
    // "abc" under %d converts to nothing and gives 0. -1.0 under %u does not fit unsigned 32 bits
    // and gives its low bits, 4294967295, while the text "-1" gives 0. 1e300 is a multiple of 2^32
    // as a double, so its low bits are 0.
    ExpectTexts({
        {u"%d", CVariant(INT(42)), u"42"},
        {u"Temp: %5.1f", CVariant(21.5), u"Temp:  21.5"},
        {u"%e", CVariant(u"1.5"), u"1.500000e+00"},
        {u"%s", CVariant(u"caf\u00e9"), u"caf\u00e9"},
        {u"%s", CVariant(INT(7)), u"7"},
        {u"%x", CVariant(INT(255)), u"ff"},
        {u"%c", CVariant(INT(65)), u"A"},
        {u"%d", CVariant(u"12"), u"12"},
        {u"%d", CVariant(u"abc"), u"0"},
        {u"%u", CVariant(-1.0), u"4294967295"},
        {u"%X", CVariant(-2.7), u"FFFFFFFE"},
        {u"%u", CVariant(4294967301.0), u"5"},
        {u"%u", CVariant(FLOAT(-1.5F)), u"4294967295"},
        {u"%u", CVariant(u"-1"), u"0"},
        {u"%u", CVariant(1e300), u"0"},
    });
}

TEST(PrintF, AFormatThatDoesNotFitShowsTheConvertedValue)
{
    // %S and %C are refused by the format check, so "wide" and the number 65 show as text.
    ExpectTexts({
        {u"%s%d", CVariant(INT(42)), u"42"},   {u"%n%d", CVariant(INT(42)), u"42"},
        {u"%*d", CVariant(INT(42)), u"42"},    {u"%d units", CVariant(INT(42)), u"42"},
        {u"%#d", CVariant(INT(42)), u"42"},    {u"%f%f", CVariant(2.5), u"2.5"},
        {u"%S", CVariant(u"wide"), u"wide"},   {u"%C", CVariant(INT(65)), u"65"},
        {u"%x%x", CVariant(-1.0), u"4294967295"},
    });
}

TEST(PrintF, FailsForEmptyFormatsUnknownConversionsAndEmptyResults)
{
    const struct {
        const char16_t* format;
        CVariant value;
    } cases[] = {
        {u"", CVariant(INT(1))},      {u"%dm", CVariant(INT(1))}, {u"%%", CVariant(INT(1))},
        {u"%n", CVariant(INT(1))},    {u"%s", CVariant(u"")},      {u"%c", CVariant(INT(0))},
    };
    // "%s" of "" gives an empty result, and "%c" of 0 gives a lone NUL that the cut removes, so
    // both fail.
    for (const auto& c : cases) {
        const SOutcome outcome = Apply(c.format, c.value);
        EXPECT_EQ(outcome.result, E_FAIL);
        EXPECT_EQ(outcome.text, u"");
    }
    // A null format fails like an empty one, and the preset null result stays untouched.
    BSTR text = nullptr;
    EXPECT_EQ(PrintF(nullptr, CVariant(INT(1)), &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    const CBstr format(u"%d");
    EXPECT_EQ(PrintF(format.Get(), CVariant(INT(1)), nullptr), E_POINTER);
}

TEST(PrintF, ResultsAreCutAfter99Characters)
{
    EXPECT_EQ(Apply(u"%999d", CVariant(INT(1))).text.size(), 99u);
    const std::u16string longText(300, u'x');
    EXPECT_EQ(Apply(u"%s", CVariant(std::u16string_view(longText))).text, std::u16string(99, u'x'));
}

// Trimming and the "%d" reading of wide texts.
#include "display/base/WideText.h"

#include <gtest/gtest.h>

namespace {

TEST(WideTextTest, ReadDecimalIntegerReadsAsPercentDWithin32Bits)
{
    struct SCase {
        const char16_t* text;
        std::optional<std::int32_t> value;
    };
    // Leading white space and one sign are accepted, and reading stops at the first non-digit. The
    // value must fit in 32 bits, otherwise the result is nullopt. Leading zeros do not count
    // toward overflow, and a blank between the sign and the digits fails.
    const SCase cases[] = {
        {u"42", 42},
        {u" \t-7", -7},
        {u"+3xyz", 3},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"0000000000000000000000012", 12},
        {u"99999999999999999999999999", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"+ 1", std::nullopt},
        {u"x1", std::nullopt},
    };
    for (const SCase& c : cases) {
        const std::u16string text = c.text;
        // Each char16_t is cut to a char, which is enough for these ASCII texts.
        EXPECT_EQ(display::ReadDecimalInteger(text), c.value) << std::string(text.begin(), text.end());
    }
}

TEST(WideTextTest, TrimmingRemovesTheCLibrarysWhiteSpace)
{
    // Every C library white-space character is removed from both ends.
    EXPECT_EQ(display::Trimmed(u" \t\r\n\v\fa b \n"), u"a b") << "both ends";
    EXPECT_EQ(display::TrimmedRight(u" a b \t"), u" a b") << "the end only";
    EXPECT_EQ(display::Trimmed(u"   "), u"") << "blanks only";
    // U+00A0 is not C library white space, so it stays.
    EXPECT_EQ(display::TrimmedRight(u"a\u00A0"), u"a\u00A0") << "a no-break space stays";
}

} // namespace

/*
 * Tests the C-runtime-like text helpers: decimal texts of 32- and 64-bit integers including their
 * extremes, a StrICmp that folds only ASCII letters, and AtoI and AtoF reading the leading number
 * of a text and giving zero where none is found.
 */
#include "platform/base/RuntimeText.h"

#include <gtest/gtest.h>

#include <climits>

using namespace plat;

TEST(RuntimeText, DecimalTexts)
{
    EXPECT_EQ(LongToText(0), "0");
    EXPECT_EQ(LongToText(-42), "-42");
    EXPECT_EQ(LongToText(INT32_MIN), "-2147483648");
    EXPECT_EQ(ULongToText(UINT32_MAX), "4294967295");
    EXPECT_EQ(DecimalText(0), u"0");
    EXPECT_EQ(DecimalText(-42), u"-42");
    EXPECT_EQ(DecimalText(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(DecimalText(UINT32_MAX), u"4294967295");
}

TEST(RuntimeText, StrICmpFoldsAsciiOnly)
{
    EXPECT_EQ(StrICmp("Name", "nAME"), 0);
    EXPECT_LT(StrICmp("abc", "abd"), 0);
    EXPECT_GT(StrICmp("b", "A"), 0);
    EXPECT_LT(StrICmp("_", "a"), 0) << "'_' sorts before letters once they are folded to lower case";
    EXPECT_NE(StrICmp("\xC4", "\xE4"), 0) << "non-ASCII letters are not folded";
    EXPECT_LT(StrICmp("ab", "abc"), 0);
}

TEST(RuntimeText, AtoIReadsThePrefix)
{
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"42", 42},      {"  -17xyz", -17}, {"+8", 8},        {"abc", 0},
                 {"", 0},         {nullptr, 0},      {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN},        {"\t\n 12", 12},  {"1 2", 1}};
    // AtoI skips leading whitespace, takes one sign, stops at the first non-digit, clamps overflow
    // to INT32_MAX or INT32_MIN, and gives 0 for null, empty or digitless text.
    for (const auto& c : cases)
        EXPECT_EQ(AtoI(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(RuntimeText, AtoFReadsThePrefixInTheClassicLocale)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.5", 1.5}, {" -2.25e2abc", -225.0}, {"1e", 1.0}, {"x", 0.0},
                 {"0x1A", 0.0}, {nullptr, 0.0},          {".5", 0.5}, {"3,5", 3.0}};
    // AtoF takes '.' as the decimal point whatever the locale, so "3,5" reads 3; the bare "1e"
    // reads 1, and "0x1A" reads 0 because the hexadecimal form is not taken.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AtoF(c.text), c.value) << (c.text ? c.text : "(null)");
}

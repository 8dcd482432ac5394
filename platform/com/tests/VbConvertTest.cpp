/*
 * Checks the VB-style conversion helpers: half-to-even rounding and the overflow codes of CInt and
 * CLng, Val's lenient prefix parsing, Like patterns, Str and CStr number text, and a subset of
 * Format. Each row is labelled with its input so a failure names it.
 */
#include "platform/com/VbConvert.h"

#include "testsupport/platform/ComTest.h"

#include <cmath>

using VbConvertTest = CComTest;

TEST_F(VbConvertTest, RoundHalfEvenAndIntegerOverflow)
{
    // -0.5 gives -0, which compares equal to 0; 2.4999 and 2.5001 show that only exact halves go
    // to even.
    const std::pair<double, double> rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto [in, out] : rounds)
        EXPECT_EQ(plat::RoundHalfEven(in), out) << in;
    SHORT small = 0;
    EXPECT_EQ(plat::VbCInt(32767.4, small), S_OK);
    EXPECT_EQ(small, 32767);
    // 32767.5 rounds to the even 32768, one past the SHORT range, while -32768.5 below rounds to
    // -32768 and still fits.
    EXPECT_EQ(plat::VbCInt(32767.5, small), VbError(kVbOverflow));
    EXPECT_EQ(plat::VbCInt(-32768.5, small), S_OK);
    LONG large = 0;
    EXPECT_EQ(plat::VbCLng(2147483648.0, large), static_cast<HRESULT>(0x800A0006));
    // NaN rounds to no integer and reports overflow.
    EXPECT_EQ(plat::VbCLng(NAN, large), VbError(kVbOverflow));
}

TEST_F(VbConvertTest, ValReadsTheNumericPrefix)
{
    // Blanks are skipped even between digits, so " 1 2 3" is 123. Reading stops at the first
    // character that cannot continue a number: "12abc" is 12, "1,5" is 1 and "1e" is 1. D is taken
    // as an exponent like E. &HFFFF fits 16 bits and is taken as -1, while &H1FFFF needs more and
    // stays 131071.
    const std::pair<const char16_t*, double> cases[] = {
        {u"12abc", 12}, {u"", 0}, {u"abc", 0}, {u" 1 2 3", 123}, {u"-3.5e2x", -350}, {u"1.5D1", 15},
        {u"1,5", 1}, {u"&HFF", 255}, {u"&HFFFF", -1}, {u"&O17", 15}, {u"&H1FFFF", 131071}, {u".5", 0.5},
        {u"+.25", 0.25}, {u"1e", 1}, {u"100000000", 100000000}, {u"\t\n7", 7}};
    for (auto [text, value] : cases)
        EXPECT_EQ(plat::VbVal(text), value) << std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST_F(VbConvertTest, LikePatterns)
{
    struct SCase {
        const char16_t* text;
        const char16_t* pattern;
        int expected; // 1 match, 0 no match, -1 malformed
    };
    // # is one digit, ? one character and * any run. [..] is a class, with ! negating it; a
    // leading - or a * inside it is literal. Matching is case-sensitive, and "[a-" is malformed.
    const SCase cases[] = {
        {u"01.50", u"##.##", 1}, {u"1.5", u"##.##", 0}, {u"abc", u"a*", 1}, {u"abc", u"*c", 1},
        {u"abc", u"a?c", 1}, {u"ac", u"a?c", 0}, {u"", u"*", 1}, {u"x", u"", 0}, {u"F", u"[0-9A-F]", 1},
        {u"f", u"[0-9A-F]", 0}, {u"f", u"[!0-9A-F]", 1}, {u"-", u"[-a]", 1}, {u"*", u"[*]", 1},
        {u"aXbXc", u"a*b*c", 1}, {u"abcabd", u"*abd", 1}, {u"abc", u"[a-", -1}, {u"ABC", u"abc", 0}};
    for (const SCase& c : cases) {
        const auto result = plat::VbLike(c.text, c.pattern);
        // An empty result marks a malformed pattern; otherwise it holds whether the text matched.
        const int got = result ? (*result ? 1 : 0) : -1;
        EXPECT_EQ(got, c.expected) << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
    }
}

TEST_F(VbConvertTest, StrAndCStrOfNumbers)
{
    // Str leaves a space for the sign of a non-negative number and drops the 0 before the point.
    EXPECT_EQ(plat::VbStr(0.5), u" .5");
    EXPECT_EQ(plat::VbStr(-0.25), u"-.25");
    EXPECT_EQ(plat::VbStr(LONGLONG{7}), u" 7");
    EXPECT_EQ(plat::VbStr(LONGLONG{-3}), u"-3");
    EXPECT_EQ(plat::VbStr(1e20), u" 1E+20");
    EXPECT_EQ(plat::VbStr(1.0 / 3.0), u" .333333333333333");
    // A single is printed from its own precision, so 0.1f gives .1 and not the longer form of its
    // double value.
    EXPECT_EQ(plat::VbStrSingle(0.1f), u" .1");
    EXPECT_EQ(plat::VbStr(INFINITY), u" 1.#INF");

    std::u16string text;
    // CStr adds no sign space, keeps the leading 0 and writes booleans as words; Null cannot
    // become text.
    EXPECT_EQ(plat::VbCStr(plat::CVariant(0.5), text), S_OK);
    EXPECT_EQ(text, u"0.5");
    EXPECT_EQ(plat::VbCStr(plat::CVariant(true), text), S_OK);
    EXPECT_EQ(text, u"True");
    EXPECT_EQ(plat::VbCStr(plat::CVariant::Null(), text), DISP_E_TYPEMISMATCH);
}

TEST_F(VbConvertTest, FormatSubset)
{
    struct SCase {
        plat::CVariant value;
        const char16_t* format;
        const char16_t* expected;
    };
    // "0" rounds 2.5 to 3 and -2.5 to -3, away from zero, unlike CInt. 0.0 through "#.##" leaves
    // only the point. ";" separates the positive, negative and zero sections. Text that reads as a
    // number is formatted, other text comes back unchanged, and Null gives "".
    const SCase cases[] = {
        {plat::CVariant(1234.5), u"#,##0.00", u"1,234.50"},
        {plat::CVariant(2.5), u"0", u"3"},
        {plat::CVariant(2.675), u"0.00", u"2.68"},
        {plat::CVariant(-2.5), u"0", u"-3"},
        {plat::CVariant(0.5), u"#.##", u".5"},
        {plat::CVariant(0.0), u"#.##", u"."},
        {plat::CVariant(5.0), u"000", u"005"},
        {plat::CVariant(0.256), u"0.0%", u"25.6%"},
        {plat::CVariant(-5.0), u"0;(0)", u"(5)"},
        {plat::CVariant(0.0), u"0;(0);\"zero\"", u"zero"},
        {plat::CVariant(12345.0), u"0.00E+00", u"1.23E+04"},
        {plat::CVariant(0.00012), u"0.0E-0", u"1.2E-4"},
        {plat::CVariant(42.0), u"\"Value: \"0 \"V\"", u"Value: 42 V"},
        {plat::CVariant(1234.567), u"Standard", u"1,234.57"},
        {plat::CVariant(1234.567), u"Fixed", u"1234.57"},
        {plat::CVariant(0.5), u"Percent", u"50.00%"},
        {plat::CVariant(3), u"Yes/No", u"Yes"},
        {plat::CVariant(0), u"On/Off", u"Off"},
        {plat::CVariant(u"12.5"), u"0.0", u"12.5"},
        {plat::CVariant(u"text"), u"0.0", u"text"},
        {plat::CVariant(0.5), u"", u"0.5"},
        {plat::CVariant::Null(), u"0", u""},
        {plat::CVariant::Date(37636.521527777775), u"yyyy-mm-dd hh:nn:ss", u"2003-01-15 12:31:00"},
        {plat::CVariant::Date(37636.521527777775), u"d/m/yy h:mm AM/PM", u"15/1/03 12:31 PM"},
        {plat::CVariant::Date(37636.0), u"dddd, mmmm d, yyyy", u"Wednesday, January 15, 2003"},
        {plat::CVariant::Date(37636.0), u"Short Date", u"1/15/2003"},
        {plat::CVariant::Date(37636.75), u"General Date", u"1/15/2003 6:00:00 PM"},
    };
    int row = 0;
    for (const SCase& c : cases) {
        ++row;
        std::u16string text;
        EXPECT_EQ(plat::VbFormat(c.value, c.format, text), S_OK) << "row " << row;
        EXPECT_EQ(text, std::u16string(c.expected)) << "row " << row;
    }
}

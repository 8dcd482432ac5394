/*
 * Tests CPrintfFormat: IsSafe accepts a format holding exactly one conversion that fits the
 * argument kind, with no width or precision taken from arguments, positional or %n conversions,
 * oversized fields, or flags the C library leaves undefined. The formatting calls print values
 * with 32-bit Windows widths and use the fallback format when the first is refused; the Try forms
 * answer nullopt instead.
 */
#include "platform/base/PrintfFormat.h"

#include <gtest/gtest.h>

using EArgument = CPrintfFormat::EArgument;

TEST(PrintfFormat, AcceptsExactlyOneMatchingConversion)
{
    const struct {
        const char* format;
        EArgument argument;
        bool safe;
    } cases[] = {
        {"%0.4lg", EArgument::Real, true},     {"%8.3f kg", EArgument::Real, true},
        {"100%% %e", EArgument::Real, true},   {"%d", EArgument::Real, false},
        {"%s", EArgument::Real, false},        {"%f%f", EArgument::Real, false},
        {"%*f", EArgument::Real, false},       {"%.*f", EArgument::Real, false},
        {"%n", EArgument::Integer, false},     {"%1$d", EArgument::Integer, false},
        {"%ld", EArgument::Integer, true},     {"%I64d", EArgument::Integer, true},
        {"%04X", EArgument::Integer, true},    {"%hd", EArgument::Integer, true},
        {"%d%d", EArgument::Integer, false},   {"%s", EArgument::Text, true},
        {"%-10.3s|", EArgument::Text, true},   {"%d", EArgument::Text, false},
        {"", EArgument::Integer, false},       {"plain", EArgument::Text, false},
        {"%", EArgument::Integer, false},      {"%99999d", EArgument::Integer, false},
        {"%.9999f", EArgument::Real, false},   {"%lls", EArgument::Text, true},
        // Flags and precisions the C library leaves undefined for the conversion.
        {"%#x", EArgument::Integer, true},     {"%#d", EArgument::Integer, false},
        {"%#s", EArgument::Text, false},       {"%05d", EArgument::Integer, true},
        {"%05s", EArgument::Text, false},      {"%0c", EArgument::Integer, false},
        {"%.3c", EArgument::Integer, false},   {"%#.3e", EArgument::Real, true},
    };
    // %% is literal text and does not count as the conversion; an empty or text-only format has
    // none and is refused.
    for (const auto& c : cases)
        EXPECT_EQ(CPrintfFormat::IsSafe(c.format, c.argument), c.safe) << c.format;
    // A null format is refused.
    EXPECT_FALSE(CPrintfFormat::IsSafe(nullptr, EArgument::Text));
}

TEST(PrintfFormat, FormatsThirtyTwoBitValuesAsWindowsDoes)
{
    EXPECT_EQ(CPrintfFormat::Integer("%ld", -1, "%d"), "-1");
    // Integer takes a 32-bit signed value: %u of -1 prints 4294967295, and %d of 4294967295u
    // prints -1.
    EXPECT_EQ(CPrintfFormat::Integer("%u", -1, "%d"), "4294967295");
    EXPECT_EQ(CPrintfFormat::Unsigned("%d", 4294967295u, "%u"), "-1");
    EXPECT_EQ(CPrintfFormat::Integer("%08lX", 0xBEEF, "%d"), "0000BEEF");
    // %hd narrows to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(CPrintfFormat::Integer("%hd", 70000, "%d"), "4464");
    EXPECT_EQ(CPrintfFormat::Integer("[%c]", 'A', "%d"), "[A]");
    // %0.4lg prints four significant digits of 1/3: 0.3333.
    EXPECT_EQ(CPrintfFormat::Real("%0.4lg", 1.0 / 3, "%g"), "0.3333");
    EXPECT_EQ(CPrintfFormat::Real("%.2f %%", 12.345, "%g"), "12.35 %");
    EXPECT_EQ(CPrintfFormat::Text("<%s>", "abc", "%s"), "<abc>");
    // A null text prints as nothing.
    EXPECT_EQ(CPrintfFormat::Text("%s", nullptr, "%s"), "");
}

TEST(PrintfFormat, HostileFormatsUseTheFallback)
{
    // The first format is refused, so 2.5 is printed with the fallback %g.
    EXPECT_EQ(CPrintfFormat::Real("%s", 2.5, "%g"), "2.5");
    EXPECT_EQ(CPrintfFormat::Integer("%n", 3, "%d"), "3");
    EXPECT_EQ(CPrintfFormat::Integer("%d%d", 3, "%d"), "3");
    EXPECT_EQ(CPrintfFormat::Text("%*s", "t", "%s"), "t");
    // %f of 1e300 gives 301 integer digits, the point and 6 decimals, 308 characters, all kept.
    EXPECT_EQ(CPrintfFormat::Real("%f", 1e300, "%g").size(), 308u) << "large values are formatted whole";
    // With the fallback refused as well, the result is empty.
    EXPECT_EQ(CPrintfFormat::Real("%s", 1.0, "%s"), "") << "an unsafe fallback gives nothing";
}

TEST(PrintfFormat, TryFormsAnswerNothingForAnUnsafeFormat)
{
    // The Try forms give the text when the format is accepted and nullopt when it is not.
    EXPECT_EQ(CPrintfFormat::TryInteger("%+d", 5), "+5");
    EXPECT_EQ(CPrintfFormat::TryUnsigned("%x", 255u), "ff");
    EXPECT_EQ(CPrintfFormat::TryReal("%.1f", 2.25), "2.2");
    EXPECT_EQ(CPrintfFormat::TryText("[%3s]", "a"), "[  a]");
    EXPECT_EQ(CPrintfFormat::TryInteger("%s", 5), std::nullopt);
    EXPECT_EQ(CPrintfFormat::TryReal("%n", 1.0), std::nullopt);
    EXPECT_EQ(CPrintfFormat::TryText("%s%s", "a"), std::nullopt);
    EXPECT_EQ(CPrintfFormat::TryText(nullptr, "a"), std::nullopt);
}

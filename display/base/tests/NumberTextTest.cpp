// Number texts in the user's format: normalising, the syntax check, reading
// with the C library, and the float formatting of the value item; and the
// locale settings they come from.
#include "display/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using display::CLocaleSettings;

// Sets only the two separators; every other setting is left as constructed.
CLocaleSettings Settings(std::u16string decimal, std::u16string thousands)
{
    CLocaleSettings settings;
    settings.decimalSeparator = std::move(decimal);
    settings.thousandsSeparator = std::move(thousands);
    return settings;
}

// The two settings swap the characters, so each case shows which character is read as the decimal
// point.
const CLocaleSettings kUnitedStates = Settings(u".", u",");
const CLocaleSettings kGerman = Settings(u",", u".");

// Converts each UTF-16 unit to a char, which is enough for the ASCII texts of failure messages.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// NormalizeNumberText trims blanks and drops a thousands character only where grouping fits.
// "1,23" keeps its comma because only two digits follow it, "1,234,567.25" loses both commas, an
// inner blank goes, and a run of eight commas loses one.
TEST(NumberTextTest, NormalisingTrimsAndRemovesThousandsCharactersAtTheirPositions)
{
    struct SCase {
        const char16_t* text;
        const CLocaleSettings& settings;
        const char16_t* normalized;
    };
    const SCase cases[] = {
        {u" 1.234,5 ", kGerman, u"1234,5"},
        {u"1,23", kUnitedStates, u"1,23"},
        {u"1,234,567.25", kUnitedStates, u"1234567.25"},
        {u"-1,234", kUnitedStates, u"-1234"},
        {u"12,345e3", kUnitedStates, u"12345e3"},
        {u"1 .5", kUnitedStates, u"1.5"},
        {u"", kUnitedStates, u""},
        {u"   ", kUnitedStates, u""},
        {u",,,,,,,,", kUnitedStates, u",,,,,,,"},
    };
    for (const SCase& c : cases) {
        std::u16string text = c.text;
        display::NormalizeNumberText(text, c.settings);
        EXPECT_EQ(text, c.normalized) << Narrow(c.text);
    }
}

// The check accepts a sign, a missing integer or fraction part, a bare trailing "e", outer blanks
// and an empty text. It rejects a second sign, point or exponent, letters, inner blanks and a
// thousands character out of place.
TEST(NumberTextTest, TheSyntaxCheckAcceptsNumbersInTheUsersFormat)
{
    for (const char16_t* text : {u"+1.5e-3", u".5", u"1.", u"-0", u"1e", u"", u"1,234.5", u" 42 "})
        EXPECT_TRUE(display::IsValidNumberText(text, kUnitedStates)) << Narrow(text);
    for (const char16_t* text : {u"e5", u"+-1", u"1.2.3", u"1e2e3", u"12a", u"1,23", u"1 2", u"--1"})
        EXPECT_FALSE(display::IsValidNumberText(text, kUnitedStates)) << Narrow(text);
    EXPECT_TRUE(display::IsValidNumberText(u" 1.234,5 ", kGerman)) << "German format";
    // In the German settings the dot is the thousands character, and "1.5" has only one digit
    // after it, so the dot cannot be a grouping.
    EXPECT_FALSE(display::IsValidNumberText(u"1.5", kGerman)) << "a dot not at a grouping position";
}

// ToRuntimeDecimalPoint removes grouping and replaces the user's decimal character with the C
// runtime's point, so the C library can read the text.
TEST(NumberTextTest, TextsAreReadWithTheRuntimeDecimalPoint)
{
    std::u16string text = u" 1.234,5 ";
    display::ToRuntimeDecimalPoint(text, kGerman);
    EXPECT_EQ(text, u"1234.5") << "runtime decimal point";

    struct SCase {
        const char16_t* text;
        const CLocaleSettings& settings;
        double value;
    };
    // ParseDoubleText reads a leading number and ignores what follows: "12abc" gives 12 and "1e"
    // gives 1. Texts with no number, hexadecimal texts and "nan" give 0, overflow gives HUGE_VAL,
    // and blanks alone still succeed with 0.
    const SCase cases[] = {
        {u" 1.234,5 ", kGerman, 1234.5},
        {u"-2.5e2", kUnitedStates, -250.0},
        {u"1e", kUnitedStates, 1.0},
        {u"12abc", kUnitedStates, 12.0},
        {u"abc", kUnitedStates, 0.0},
        {u"0x10", kUnitedStates, 0.0},
        {u"nan", kUnitedStates, 0.0},
        {u".", kUnitedStates, 0.0},
        {u"   ", kUnitedStates, 0.0},
        {u"1e999", kUnitedStates, HUGE_VAL},
    };
    for (const SCase& c : cases) {
        double value = -1.0;
        EXPECT_TRUE(display::ParseDoubleText(c.text, value, c.settings)) << Narrow(c.text);
        EXPECT_EQ(value, c.value) << Narrow(c.text);
    }
    // The value starts at 7, so the check shows that a failing read leaves it untouched.
    double untouched = 7.0;
    EXPECT_FALSE(display::ParseDoubleText(u"", untouched, kUnitedStates)) << "empty text";
    EXPECT_EQ(untouched, 7.0) << "empty text leaves the value";
}

struct SFormatCase {
    const char* what;
    plat::CVariant value;
    const char16_t* format;
    LONG flag;
    const char16_t* text;
};

// Each case starts from "before" so that an unchanged text would show; every case passes 7 and 3
// as the digit and exponent arguments.
void ExpectFormats(const std::vector<SFormatCase>& cases, const CLocaleSettings& settings)
{
    for (const SFormatCase& c : cases) {
        std::u16string text = u"before";
        display::FormatFloat(c.value, c.format, c.flag, 7, 3, text, settings);
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// Without a format the value shows seven significant digits in fixed form, or an exponent form
// such as 1.234568E+07 once fixed form needs more. 1234567.8 is cut, not rounded, to 1234567,
// 0.001 already takes the exponent form while 0.1 does not, and a three-digit exponent stays three
// digits.
TEST(NumberTextTest, TheDefaultFormShowsSevenSignificantDigitsOrAnExponentOfTwoDigits)
{
    ExpectFormats(
        {
            {"0", plat::CVariant(0.0), u"", 0, u"0.000000"},
            {"12.34", plat::CVariant(12.34), u"", 0, u"12.34000"},
            {"0.05", plat::CVariant(0.05), u"", 0, u"0.05000000"},
            {"1234567.8 cut", plat::CVariant(1234567.8), u"", 0, u"1234567"},
            {"12345678", plat::CVariant(12345678.0), u"", 0, u"1.234568E+07"},
            {"0.0001", plat::CVariant(0.0001), u"", 0, u"1.000000E-04"},
            {"1000 is 10^3 exactly", plat::CVariant(1000.0), u"", 0, u"1000.000"},
            {"0.001 is 10^-3 exactly", plat::CVariant(0.001), u"", 0, u"1.000000E-03"},
            {"0.1 is 10^-1 exactly", plat::CVariant(0.1), u"", 0, u"0.10000000"},
            {"negative", plat::CVariant(-12.34), u"", 0, u"-12.34000"},
            {"three exponent digits stay", plat::CVariant(1e100), u"", 0, u"1.000000E+100"},
            {"an integer value", plat::CVariant(5), u"", 0, u"5.000000"},
            {"g is the default", plat::CVariant(12.34), u"%G", 0, u"12.34000"},
            {"infinity", plat::CVariant(HUGE_VAL), u"", 0, u"inf"},
        },
        kUnitedStates);
}

// A format is used when it holds one floating conversion and no %n, %s, star or integer
// conversion; otherwise the default form applies. A missing percent sign is supplied, and a bare
// "f" shows 1e12 in exponent form unless the flag is 1.
TEST(NumberTextTest, AnItemsFormatIsUsedWhenItIsSafe)
{
    ExpectFormats(
        {
            {"without percent", plat::CVariant(2.5), u".2f", 0, u"2.50"},
            {"with percent", plat::CVariant(2.5), u"%.2f", 0, u"2.50"},
            {"long f with flag 0", plat::CVariant(1e12), u"f", 0, u"1.000000E+012"},
            {"long f with flag 1", plat::CVariant(1e12), u"f", 1, u"1000000000000.000000"},
            {"long .2f is no f", plat::CVariant(1e15), u".2f", 0, u"1000000000000000.00"},
            {"%n falls back", plat::CVariant(12.34), u"%n", 0, u"12.34000"},
            {"%s falls back", plat::CVariant(12.34), u"%s", 0, u"12.34000"},
            {"two conversions fall back", plat::CVariant(12.34), u"%f %f", 0, u"12.34000"},
            {"an integer conversion falls back", plat::CVariant(12.34), u"d", 0, u"12.34000"},
            {"a star falls back", plat::CVariant(12.34), u"%*f", 0, u"12.34000"},
            {"literal text", plat::CVariant(2.5), u"%.1f bar", 0, u"2.5 bar"},
        },
        kUnitedStates);
}

// The runtime point in the result becomes the user's decimal character. A variant that does not
// convert to a number keeps the old text but still has its points replaced, while a numeric text
// is converted and formatted.
TEST(NumberTextTest, TheUsersDecimalCharacterIsShownAndAValueThatIsNoNumberLeavesTheText)
{
    ExpectFormats({{"German", plat::CVariant(12.34), u"", 0, u"12,34000"},
                   {"German with format", plat::CVariant(2.5), u".2f", 0, u"2,50"}},
                  kGerman);
    std::u16string text = u"1.5 text";
    display::FormatFloat(plat::CVariant(u"no number"), u"", 0, 7, 3, text, kGerman);
    EXPECT_EQ(text, u"1,5 text") << "the text stays; only its decimal points change";
    text = u"1.5";
    display::FormatFloat(plat::CVariant(u"2.5"), u"", 0, 7, 3, text, kUnitedStates);
    EXPECT_EQ(text, u"2.500000") << "a text holding a number is converted";

    // Unfilled settings carry no decimal character, so the runtime point is left in place.
    CLocaleSettings noSeparator;
    text = u"x";
    display::FormatFloat(plat::CVariant(2.5), u"", 0, 7, 3, text, noSeparator);
    EXPECT_EQ(text, u"2.500000") << "without a decimal setting the runtime point stays";
}

// For any digit count, including 0, negative values and LONG max, and for any exponent count down
// to LONG min, the text stays between 1 and 63 characters.
TEST(NumberTextTest, ExtremeDigitsAndExponentsStayBounded)
{
    for (const LONG digits : {LONG{0}, LONG{-5}, LONG{1000000}, std::numeric_limits<LONG>::max()}) {
        for (const LONG exponent : {LONG{0}, LONG{-7}, std::numeric_limits<LONG>::min()}) {
            std::u16string text;
            display::FormatFloat(plat::CVariant(123.456), u"", 0, digits, exponent, text, kUnitedStates);
            EXPECT_FALSE(text.empty()) << digits << " digits, exponent " << exponent;
            EXPECT_LT(text.size(), 64u) << digits << " digits, exponent " << exponent;
        }
    }
}

// Fill writes only settings that are still empty. It falls back to fixed texts where the locale
// gives none, or gives a text too long for its buffer, as the 500-character AM designator shows.
TEST(NumberTextTest, SettingsAreFilledOnceWithFallbacksForUnreadableEntries)
{
    CLocaleSettings settings;
    settings.Fill(plat::CComLocale::Invariant());
    EXPECT_EQ(settings.decimalSeparator, u".") << "decimal";
    EXPECT_EQ(settings.thousandsSeparator, u"") << "the invariant locale has no thousands separator";
    // ThousandsChar answers ',' while the setting is empty.
    EXPECT_EQ(settings.ThousandsChar(), u',') << "the thousands character falls back";
    EXPECT_EQ(settings.shortDateFormat, u"yyyy-MM-dd") << "short date";
    EXPECT_EQ(settings.timeFormat, u"HH:mm:ss") << "time";
    EXPECT_EQ(settings.dateSeparator, u"-") << "date separator";

    plat::CComLocale german = plat::CComLocale::UnitedStates();
    german.decimalSeparator = u',';
    german.thousandsSeparator = u'.';
    german.shortDatePicture = u"dd.MM.yyyy";
    german.amDesignator = std::u16string(500, u'A');
    // The second Fill keeps "." and the short date from the first one, but takes the thousands
    // character because that setting was still empty.
    settings.Fill(german);
    EXPECT_EQ(settings.decimalSeparator, u".") << "a filled setting is kept";
    EXPECT_EQ(settings.thousandsSeparator, u".") << "an empty setting is read again";
    EXPECT_EQ(settings.shortDateFormat, u"yyyy-MM-dd") << "kept";
    EXPECT_EQ(settings.amDesignator, u"AM") << "a text longer than its buffer takes the fallback";

    {
        // The scope makes german the current locale while InitLocaleSettings fills the module's
        // settings; the C runtime point stays "." from the C locale.
        const plat::CScopedComLocale scope(german);
        display::InitLocaleSettings();
    }
    EXPECT_FALSE(display::ModuleLocaleSettings().decimalSeparator.empty()) << "the module's settings are filled";
    EXPECT_EQ(display::RuntimeDecimalPoint(), '.') << "the C locale";
}

} // namespace

/*
 * Runs VariantChangeType over tables of source values and target types, checking the returned
 * HRESULT and, on success, the result's type and its text form. AsText renders results with
 * booleans as words, while Decimal and Currency build the DECIMAL and CY sources. Further tests
 * cover converting a value onto itself, values already of the target type, a scoped locale that
 * changes separators and date forms, and arrays.
 */
#include "platform/com/ComLocale.h"
#include "platform/com/Variant.h"

#include "testsupport/platform/ComTest.h"

#include <cmath>

namespace {

// One row: the source, the target type, the expected HRESULT and, for successes, the expected
// text; failure rows carry null text.
struct SCase {
    plat::CVariant from;
    VARTYPE to;
    HRESULT hr;
    const char16_t* text; // the result converted to text, for comparison
};

// A text result is returned as it is; anything else goes through a second conversion with
// VARIANT_ALPHABOOL, so a boolean reads "True" or "False", and a value that cannot become text
// shows "<no text>".
std::u16string AsText(const VARIANT& value)
{
    plat::CVariant text;
    if (value.vt == VT_BSTR)
        return std::u16string(plat::BstrView(value.bstrVal));
    if (FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR)))
        return u"<no text>";
    return std::u16string(plat::BstrView(text.bstrVal));
}

// Builds the DECIMAL by parsing text through ChangeType; a failed parse shows up as a failure here
// rather than in the row that uses it.
DECIMAL Decimal(const char16_t* text)
{
    plat::CVariant value(text);
    EXPECT_EQ(value.ChangeType(VT_DECIMAL), S_OK);
    return value.decVal;
}

// CY holds the amount times 10000, so 25000 is 2.5 and 15000 is 1.5.
CY Currency(LONGLONG scaled)
{
    CY value{};
    value.int64 = scaled;
    return value;
}

} // namespace

using VariantChangeTypeTest = CComTest;

TEST_F(VariantChangeTypeTest, ConversionTable)
{
    // Worked rows: 2.5 and 3.5 round to the even 2 and 4. &HFFFF fills 16 bits, so as VT_I2 it is
    // -1. 32767.5 rounds to 32768, one past VT_I2, hence overflow. Currency(25000) is 2.5 and
    // becomes 2. "0.00005" to CY rounds at four places onto the even 0, while "0.00015" goes to
    // 0.0002. -1.25 as a date is one day before 12/30/1899, plus a quarter day, giving 6 AM.
    const SCase cases[] = {
        // Rounding to integers: half to even.
        {plat::CVariant(2.5), VT_I4, S_OK, u"2"},
        {plat::CVariant(3.5), VT_I4, S_OK, u"4"},
        {plat::CVariant(-2.5), VT_I2, S_OK, u"-2"},
        {plat::CVariant(u"1.5"), VT_I4, S_OK, u"2"},
        {plat::CVariant(u" 1,234 "), VT_I4, S_OK, u"1234"},
        {plat::CVariant(u"&HFF"), VT_I4, S_OK, u"255"},
        {plat::CVariant(u"&HFFFF"), VT_I2, S_OK, u"-1"},
        {plat::CVariant(u"1e3"), VT_I2, S_OK, u"1000"},
        {plat::CVariant(Currency(25000)), VT_I4, S_OK, u"2"},
        {plat::CVariant(Decimal(u"3.5")), VT_I4, S_OK, u"4"},
        // Overflow and type mismatch are told apart.
        {plat::CVariant(32767.5), VT_I2, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(2147483647.5), VT_I4, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(u"70000"), VT_I2, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(-1), VT_UI4, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(256), VT_UI1, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(1e300), VT_R4, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(1e300), VT_CY, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant(u""), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant::Null(), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant::Error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        // 64-bit integers stay exact through text.
        {plat::CVariant(u"9223372036854775807"), VT_I8, S_OK, u"9223372036854775807"},
        {plat::CVariant(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(u"18446744073709551615"), VT_UI8, S_OK, u"18446744073709551615"},
        // Empty is zero, empty text and false.
        {plat::CVariant(), VT_I4, S_OK, u"0"},
        {plat::CVariant(), VT_BSTR, S_OK, u""},
        {plat::CVariant(), VT_BOOL, S_OK, u"False"},
        // Booleans are -1 and 0; text of a boolean is "-1" unless asked for words.
        {plat::CVariant(true), VT_I4, S_OK, u"-1"},
        {plat::CVariant(u"true"), VT_BOOL, S_OK, u"True"},
        {plat::CVariant(u"0"), VT_BOOL, S_OK, u"False"},
        {plat::CVariant(u"maybe"), VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant(7), VT_BOOL, S_OK, u"True"},
        // Numbers to text.
        {plat::CVariant(0.5), VT_BSTR, S_OK, u"0.5"},
        {plat::CVariant(-0.25), VT_BSTR, S_OK, u"-0.25"},
        {plat::CVariant(1e20), VT_BSTR, S_OK, u"1E+20"},
        {plat::CVariant(1.5e-7), VT_BSTR, S_OK, u"1.5E-07"},
        {plat::CVariant(0.1f), VT_BSTR, S_OK, u"0.1"},
        {plat::CVariant(1.0 / 3.0), VT_BSTR, S_OK, u"0.333333333333333"},
        {plat::CVariant(INFINITY), VT_BSTR, S_OK, u"1.#INF"},
        {plat::CVariant(Currency(15000)), VT_BSTR, S_OK, u"1.5"},
        {plat::CVariant(Decimal(u"-12.50")), VT_BSTR, S_OK, u"-12.5"},
        {plat::CVariant(static_cast<BYTE>(200)), VT_BSTR, S_OK, u"200"},
        // Currency and DECIMAL.
        {plat::CVariant(u"1.23456"), VT_CY, S_OK, u"1.2346"},
        {plat::CVariant(u"0.00005"), VT_CY, S_OK, u"0"},
        {plat::CVariant(u"0.00015"), VT_CY, S_OK, u"0.0002"},
        {plat::CVariant(0.1), VT_DECIMAL, S_OK, u"0.1"},
        {plat::CVariant(u"79228162514264337593543950335"), VT_DECIMAL, S_OK, u"79228162514264337593543950335"},
        {plat::CVariant(u"79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, nullptr},
        // Dates.
        {plat::CVariant(u"1/15/2003 12:31:00 PM"), VT_DATE, S_OK, u"1/15/2003 12:31:00 PM"},
        {plat::CVariant(u"2000-01-01"), VT_DATE, S_OK, u"1/1/2000"},
        {plat::CVariant(u"13:05"), VT_DATE, S_OK, u"1:05:00 PM"},
        {plat::CVariant(u"2/30/2003"), VT_DATE, DISP_E_TYPEMISMATCH, nullptr},
        {plat::CVariant::Date(36526.0), VT_R8, S_OK, u"36526"},
        {plat::CVariant(-1.25), VT_DATE, S_OK, u"12/29/1899 6:00:00 AM"},
        {plat::CVariant(1e7), VT_DATE, DISP_E_OVERFLOW, nullptr},
    };
    // Rows are counted from 1 so a failing expectation names its row.
    int row = 0;
    for (const SCase& c : cases) {
        ++row;
        // A fresh, empty result for each row lets a failure be checked for leaving it VT_EMPTY.
        plat::CVariant result;
        EXPECT_EQ(VariantChangeType(&result, &c.from, 0, c.to), c.hr) << "row " << row;
        // Only successful rows carry a text to compare.
        if (c.text && SUCCEEDED(c.hr)) {
            EXPECT_EQ(result.vt, c.to) << "row " << row;
            EXPECT_EQ(AsText(result), std::u16string(c.text)) << "row " << row;
        }
        if (FAILED(c.hr)) {
            EXPECT_EQ(result.vt, VT_EMPTY) << "row " << row << ": a failed conversion leaves the destination";
        }
    }
}

TEST_F(VariantChangeTypeTest, InPlaceConversionAndFailureLeaveTheValueUsable)
{
    plat::CVariant value(u"42");
    // Source and destination are the same variant; its BSTR gives way to a VT_I2 holding 42.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I2), S_OK);
    EXPECT_EQ(value.vt, VT_I2);
    EXPECT_EQ(value.iVal, 42);

    plat::CVariant text(u"not a number");
    // After the failure the text is still there and readable, so a failed in-place conversion
    // leaves the source as it was.
    EXPECT_EQ(VariantChangeType(&text, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(plat::BstrView(text.bstrVal), u"not a number");
}

TEST_F(VariantChangeTypeTest, ToItsOwnTypeAValueStaysAsItIsOrIsChecked)
{
    // A VT_BOOL holding 1 instead of VARIANT_TRUE, and a VT_BSTR whose string is null because of
    // the zero-initialisation.
    VARIANT oddTrue{};
    oddTrue.vt = VT_BOOL;
    oddTrue.boolVal = static_cast<VARIANT_BOOL>(1);
    VARIANT nullText{};
    nullText.vt = VT_BSTR;
    const SCase cases[] = {
        {plat::CVariant(static_cast<BYTE>(255)), VT_UI1, S_OK, u"255"},
        {plat::CVariant(static_cast<SHORT>(-32768)), VT_I2, S_OK, u"-32768"},
        {plat::CVariant(-2147483647 - 1), VT_I4, S_OK, u"-2147483648"},
        {plat::CVariant(static_cast<LONGLONG>(-9223372036854775807LL)), VT_I8, S_OK, u"-9223372036854775807"},
        {plat::CVariant(-0.25), VT_R8, S_OK, u"-0.25"},
        {plat::CVariant(u" 12 "), VT_BSTR, S_OK, u" 12 "},
        {plat::CVariant(nullText), VT_BSTR, S_OK, u""},
        // A boolean is made -1 or 0, a date checked, a single past its range refused.
        {plat::CVariant(oddTrue), VT_BOOL, S_OK, u"True"},
        {plat::CVariant::Date(1e7), VT_DATE, DISP_E_OVERFLOW, nullptr},
        {plat::CVariant(static_cast<FLOAT>(INFINITY)), VT_R4, DISP_E_OVERFLOW, nullptr},
    };
    int row = 0;
    for (const SCase& c : cases) {
        ++row;
        plat::CVariant result;
        EXPECT_EQ(VariantChangeType(&result, &c.from, 0, c.to), c.hr) << "row " << row;
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(result.vt, c.to) << "row " << row;
            EXPECT_EQ(AsText(result), std::u16string(c.text)) << "row " << row;
        }
        // Each row is also run with source and destination the same, and must give the same
        // HRESULT and text.
        plat::CVariant inPlace(c.from);
        EXPECT_EQ(VariantChangeType(&inPlace, &inPlace, 0, c.to), c.hr) << "row " << row << ", in place";
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(AsText(inPlace), std::u16string(c.text)) << "row " << row << ", in place";
        }
    }
    plat::CVariant canonical;
    // Converting to its own type rewrites the odd 1 as VARIANT_TRUE instead of copying the bits.
    ASSERT_EQ(VariantChangeType(&canonical, &oddTrue, 0, VT_BOOL), S_OK);
    EXPECT_EQ(canonical.boolVal, VARIANT_TRUE) << "true as -1";
    plat::CVariant text(u"kept");
    plat::CVariant copy;
    // Even to its own type the text is duplicated, so each variant holds a string of its own.
    ASSERT_EQ(VariantChangeType(&copy, &text, 0, VT_BSTR), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal) << "a string of its own";
}

TEST_F(VariantChangeTypeTest, LocaleObjectDecidesTheTextForms)
{
    plat::CComLocale german;
    german.decimalSeparator = u',';
    german.thousandsSeparator = u'.';
    german.dateSeparator = u'.';
    german.dateOrder = plat::EDateOrder::DayMonthYear;
    german.use24HourClock = true;
    // While scope lives, conversions use the separators, the day-month-year order and the 24-hour
    // clock set on german.
    plat::CScopedComLocale scope(german);

    plat::CVariant half(0.5);
    ASSERT_EQ(half.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(plat::BstrView(half.bstrVal), u"0,5");
    plat::CVariant parsed(u"1.234,5");
    ASSERT_EQ(parsed.ChangeType(VT_R8), S_OK);
    // The dot is read as the thousands separator and the comma as the decimal one, so "1.234,5" is
    // 1234.5.
    EXPECT_EQ(parsed.dblVal, 1234.5);
    plat::CVariant date(u"15.01.2003 12:31");
    ASSERT_EQ(date.ChangeType(VT_DATE), S_OK);
    ASSERT_EQ(date.ChangeType(VT_BSTR), S_OK);
    // Day first, dot separated and no AM/PM because of the 24-hour clock; seconds are added on the
    // way out.
    EXPECT_EQ(plat::BstrView(date.bstrVal), u"15.01.2003 12:31:00");

    plat::CVariant invariant;
    plat::CVariant source(2.5);
    // An explicit LOCALE_INVARIANT overrides the scoped locale and gives a dot.
    ASSERT_EQ(VariantChangeTypeEx(&invariant, &source, LOCALE_INVARIANT, 0, VT_BSTR), S_OK);
    EXPECT_EQ(plat::BstrView(invariant.bstrVal), u"2.5");
}

TEST_F(VariantChangeTypeTest, ArraysConvertOnlyToTheirOwnType)
{
    plat::CVariant array = plat::CVariant::Array(VT_UI1, SafeArrayCreateVector(VT_UI1, 0, 2));
    plat::CVariant copy;
    // Converting to the same array type copies the array rather than sharing it.
    EXPECT_EQ(VariantChangeType(&copy, &array, 0, VT_ARRAY | VT_UI1), S_OK);
    EXPECT_NE(copy.parray, array.parray);
    // Neither text nor another element type can be reached from an array.
    EXPECT_EQ(VariantChangeType(&copy, &array, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&copy, &array, 0, VT_ARRAY | VT_I1), DISP_E_TYPEMISMATCH);
}

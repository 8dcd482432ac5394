// The parameter row's value conversion and validation: typed text read as
// Value, ValueText and ValueError under a "." and a "," locale, values
// shown by type, and ValueChanged of a bit-field row.
#include "widgets/edit/tests/RowTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/ComLocale.h"
#include "platform/com/ComErrors.h"
#include "platform/com/PropertyBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using plat::CVariant;

namespace {

// A locale with the decimal comma, the point as thousands separator and days first.
const plat::CComLocale& CommaLocale()
{
    // Built once, on the first call, and kept for the whole run. kLocales stores its address, and
    // ADateRowValidatesItsDayNumber compares against that address.
    static const plat::CComLocale locale = [] {
        plat::CComLocale comma;
        comma.decimalSeparator = u',';
        comma.thousandsSeparator = u'.';
        comma.dateSeparator = u'.';
        comma.dateOrder = plat::EDateOrder::DayMonthYear;
        comma.use24HourClock = true;
        comma.shortDatePicture = u"dd.MM.yyyy";
        comma.timeFormatPicture = u"HH:mm:ss";
        return comma;
    }();
    return locale;
}

struct SLocaleCase {
    const char* name;
    const plat::CComLocale* locale;
};

// Every locale-dependent test runs its cases under the United States locale ("." decimal) and then
// under the comma locale.
const SLocaleCase kLocales[] = {{"point", &plat::CComLocale::UnitedStates()}, {"comma", &CommaLocale()}};

// `text` with "{.}" standing for the locale's decimal separator.
std::u16string InLocale(std::u16string text, const plat::CComLocale& locale)
{
    // Replaces each "{.}" with the decimal separator. Example: "12{.}25" becomes "12,25" under the
    // comma locale. Each search starts again from the beginning, which works because the
    // replacement contains no "{.}".
    for (std::size_t at = text.find(u"{.}"); at != std::u16string::npos; at = text.find(u"{.}"))
        text.replace(at, 3, 1, locale.decimalSeparator);
    return text;
}

// Describes a value for failure messages as its VARTYPE number and its invariant-locale text. Null
// is named directly; a value that cannot become text shows only its type.
std::string Describe(const VARIANT& value)
{
    CVariant text;
    if (value.vt == VT_NULL)
        return "Null";
    if (FAILED(VariantChangeTypeEx(&text, &value, LOCALE_INVARIANT, 0, VT_BSTR)))
        return "vt " + std::to_string(value.vt);
    return "vt " + std::to_string(value.vt) + " " + plat::Utf16ToUtf8(plat::BstrView(text.bstrVal));
}

class RowValueTest : public CRowTest {
protected:
    // One reading of the row's three views of its input: Value, ValueText and ValueError.
    struct SRead {
        CVariant value;
        std::u16string text;
        kvxErrorCode error = kvxErrorNone;
    };

    // An empty rule is passed as an empty BSTR, which is how the cases spell "no rule".
    CKVXEdit& RowOf(kvxValueType type, std::u16string_view rule = {})
    {
        CKVXEdit& row = NewRow();
        EXPECT_EQ(row.put_ValueType(type), S_OK);
        EXPECT_EQ(row.put_ValueRule(plat::CBstr(rule).Get()), S_OK);
        return row;
    }
    // The text as the user typed it into the text box.
    static void Type(CKVXEdit& row, std::u16string_view text)
    {
        // Sets the text box's text directly, without keystrokes or key events, as if the user had
        // typed it.
        dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->SetText(std::u16string(text));
    }
    static std::u16string Shown(CKVXEdit& row)
    {
        return dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->Text();
    }
    static SRead Read(CKVXEdit& row)
    {
        SRead read;
        // Each getter is checked for S_OK. The BSTR is copied into the struct and then freed.
        EXPECT_EQ(row.get_Value(&read.value), S_OK) << "Value";
        BSTR text = nullptr;
        EXPECT_EQ(row.get_ValueText(&text), S_OK) << "ValueText";
        read.text = std::u16string(plat::BstrView(text));
        SysFreeString(text);
        EXPECT_EQ(row.get_ValueError(&read.error), S_OK) << "ValueError";
        return read;
    }
    // Whether the value is of the type and equal to `expected` (Null: Null).
    static bool Is(const VARIANT& value, VARTYPE type, double expected)
    {
        if (value.vt != type)
            return false;
        if (type == VT_NULL)
            return true;
        CVariant number;
        return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)) && number.dblVal == expected;
    }
};

} // namespace

// How typed text is read depends on the row type, the rule and the locale. A rule is ranges
// "low..high", joined by ";". Both bounds are inclusive, either may be missing, bounds are written
// with "." in any locale, and a rule without ".." sets no range. Outside every range the value is
// Null with kvxErrorRange.
TEST_F(RowValueTest, TypedNumbersReadByTypeRuleAndLocale)
{
    struct Case {
        const char* label;
        kvxValueType type;
        const char16_t* rule;
        const char16_t* typed;
        VARTYPE valueType;
        double value;
        kvxErrorCode error;
    };
    const Case cases[] = {
        {"70000 is no 16-bit number: its numeric prefix", kvxTypeInteger, u"", u"70000", VT_R8, 70000, kvxErrorNone},
        {"70000 outside -32768..32767", kvxTypeInteger, u"-32768..32767", u"70000", VT_NULL, 0, kvxErrorRange},
        {"12abc reads 12", kvxTypeInteger, u"", u"12abc", VT_R8, 12, kvxErrorNone},
        {"nothing typed reads 0", kvxTypeInteger, u"", u"", VT_R8, 0, kvxErrorNone},
        {"nothing typed, 0 excluded", kvxTypeInteger, u"1..9", u"", VT_NULL, 0, kvxErrorRange},
        {"a fraction rounds half to even", kvxTypeInteger, u"", u"2{.}5", VT_I2, 2, kvxErrorNone},
        {"a 32-bit number", kvxTypeLong, u"", u"70000", VT_I4, 70000, kvxErrorNone},
        {"a decimal in range", kvxTypeDecimal, u"1..20", u"12{.}25", VT_DECIMAL, 12.25, kvxErrorNone},
        {"a decimal below the range", kvxTypeDecimal, u"12.5..20", u"12{.}25", VT_NULL, 0, kvxErrorRange},
        {"7 is in neither range", kvxTypeDouble, u"1..5;10..20", u"7", VT_NULL, 0, kvxErrorRange},
        {"10: a lower bound is inclusive", kvxTypeDouble, u"1..5;10..20", u"10", VT_R8, 10, kvxErrorNone},
        {"20: an upper bound is inclusive", kvxTypeDouble, u"1..5;10..20", u"20", VT_R8, 20, kvxErrorNone},
        {"5.5 between the ranges", kvxTypeDouble, u"1..5;10..20", u"5{.}5", VT_NULL, 0, kvxErrorRange},
        {"bounds with a point in any locale", kvxTypeDouble, u"1.5..2.5", u"2", VT_R8, 2, kvxErrorNone},
        {"everything but 0", kvxTypeDouble, u"..-1;1..", u"0", VT_NULL, 0, kvxErrorRange},
        {"a rule without .. limits no number", kvxTypeDouble, u"5", u"7", VT_R8, 7, kvxErrorNone},
        {"a double row: nothing typed", kvxTypeDouble, u"", u"", VT_NULL, 0, kvxErrorTypeMismatch},
        {"a double row: no number", kvxTypeDouble, u"", u"abc", VT_NULL, 0, kvxErrorTypeMismatch},
        {"a double", kvxTypeDouble, u"", u"1{.}5", VT_R8, 1.5, kvxErrorNone},
        {"currency beyond its range", kvxTypeCurrency, u"", u"1000000000000000", VT_NULL, 0, kvxErrorRange},
        {"currency", kvxTypeCurrency, u"0..1", u"2{.}5", VT_CY, 2.5, kvxErrorNone},
        {"hexadecimal", kvxTypeHexadecimal, u"", u"FF", VT_I4, 255, kvxErrorNone},
        {"hexadecimal outside its range", kvxTypeHexadecimal, u"0..100", u"FF", VT_NULL, 0, kvxErrorRange},
        {"the largest hexadecimal", kvxTypeHexadecimal, u"", u"7FFFFFFF", VT_I4, 2147483647, kvxErrorNone},
    };
    for (const SLocaleCase& locale : kLocales) {
        plat::CScopedComLocale scope(*locale.locale);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(locale.name) + " locale: " + test.label);
            CKVXEdit& row = RowOf(test.type, test.rule);
            const std::u16string typed = InLocale(test.typed, *locale.locale);
            Type(row, typed);
            const SRead read = Read(row);
            EXPECT_TRUE(Is(read.value, test.valueType, test.value)) << Describe(read.value);
            EXPECT_EQ(read.error, test.error);
            // A hexadecimal row's ValueText is its decimal reading, so it is not compared with the
            // typed text.
            if (test.type != kvxTypeHexadecimal) {
                EXPECT_EQ(read.text, typed) << "ValueText is the raw text";
            }
        }
    }
}

// Hexadecimal text is read strictly. Only upper-case digits are accepted, with no blanks, and a
// result must fit in a positive 32-bit number. Otherwise the value is Null and ValueText is empty.
// Success gives the number as VT_I4 with its decimal text; "FF" gives 255 and "255".
TEST_F(RowValueTest, HexadecimalTextThatIsNoNumberReadsAsNoNumber)
{
    struct Case {
        const char* label;
        const char16_t* typed;
        VARTYPE valueType;
        double value;
        const char16_t* text;
        kvxErrorCode error;
    };
    const Case cases[] = {
        {"upper case digits", u"FF", VT_I4, 255, u"255", kvxErrorNone},
        {"lower case is no number, not -1", u"ff", VT_NULL, 0, u"", kvxErrorTypeMismatch},
        {"a blank", u" 1", VT_NULL, 0, u"", kvxErrorTypeMismatch},
        {"nine digits overflow, no decimal reading", u"100000000", VT_NULL, 0, u"", kvxErrorRange},
        {"eight F overflow, not 0", u"FFFFFFFF", VT_NULL, 0, u"", kvxErrorRange},
        {"nothing typed", u"", VT_I4, 0, u"0", kvxErrorNone},
    };
    for (const Case& test : cases) {
        CKVXEdit& row = RowOf(kvxTypeHexadecimal);
        Type(row, test.typed);
        const SRead read = Read(row);
        EXPECT_TRUE(Is(read.value, test.valueType, test.value)) << test.label << ": " << Describe(read.value);
        EXPECT_EQ(read.text, test.text) << test.label;
        EXPECT_EQ(read.error, test.error) << test.label;
    }
}

// A string row checks length, then characters, then rule, and reports the first failure. "abcd" is
// both too long and outside "0-9", yet reports kvxErrorLength. The character set takes ranges such
// as "0-9A-F", with a leading "!" meaning all characters but these. For a string row the rule is a
// pattern, matched as the cases show.
TEST_F(RowValueTest, TextIsCheckedForLengthThenCharactersThenRule)
{
    struct Case {
        const char* label;
        LONG maxLength;
        const char16_t* charSet;
        const char16_t* rule;
        const char16_t* typed;
        kvxErrorCode error;
    };
    const Case cases[] = {
        {"1.5 does not match ##.##", 65535, u"", u"##.##", u"1.5", kvxErrorSyntax},
        {"01.50 matches ##.##", 65535, u"", u"##.##", u"01.50", kvxErrorNone},
        {"the length first", 3, u"0-9", u"", u"abcd", kvxErrorLength},
        {"a character outside the set", 65535, u"0-9A-F", u"", u"1f", kvxErrorCharSet},
        {"every character in the set", 65535, u"0-9A-F", u"", u"1F", kvxErrorNone},
        {"! takes every other character", 65535, u"!0-9", u"", u"ab", kvxErrorNone},
        {"the rule 5 is a pattern here", 65535, u"", u"5", u"5", kvxErrorNone},
        {"which 6 does not match", 65535, u"", u"5", u"6", kvxErrorSyntax},
        {"a malformed pattern has no answer", 65535, u"", u"[a", u"a", kvxErrorUnknown},
        {"no limits", 65535, u"", u"", u"anything", kvxErrorNone},
    };
    for (const SLocaleCase& locale : kLocales) {
        plat::CScopedComLocale scope(*locale.locale);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(locale.name) + " locale: " + test.label);
            CKVXEdit& row = RowOf(kvxTypeString, test.rule);
            ASSERT_EQ(row.put_ValueMaxLength(test.maxLength), S_OK);
            ASSERT_EQ(row.put_ValueCharSet(plat::CBstr(test.charSet).Get()), S_OK);
            Type(row, test.typed);
            const SRead read = Read(row);
            EXPECT_EQ(read.error, test.error);
            // The value is the text when no check fails and Null otherwise. ValueText stays the
            // raw text either way.
            EXPECT_EQ(read.value.vt, test.error == kvxErrorNone ? VT_BSTR : VT_NULL);
            EXPECT_EQ(read.text, test.typed);
        }
    }
}

// The rule "36526.." sets only a lower bound on the date's day number. The cases show it is 1
// January 2000: that day itself passes, and 31 December 1999 fails. Text that is no date gives
// kvxErrorTypeMismatch instead.
TEST_F(RowValueTest, ADateRowValidatesItsDayNumber)
{
    struct Case {
        const char* label;
        const char16_t* point;
        const char16_t* comma;
        VARTYPE valueType;
        kvxErrorCode error;
    };
    const Case cases[] = {
        {"before 1 January 2000", u"12/31/1999", u"31.12.1999", VT_NULL, kvxErrorRange},
        {"1 January 2000 itself", u"1/1/2000", u"01.01.2000", VT_DATE, kvxErrorNone},
        {"later", u"6/15/2003", u"15.06.2003", VT_DATE, kvxErrorNone},
        {"no date", u"tomorrow", u"morgen", VT_NULL, kvxErrorTypeMismatch},
    };
    for (const SLocaleCase& locale : kLocales) {
        plat::CScopedComLocale scope(*locale.locale);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(locale.name) + " locale: " + test.label);
            CKVXEdit& row = RowOf(kvxTypeDate, u"36526..");
            // Each locale gets the date in its own order and separator.
            Type(row, locale.locale == &CommaLocale() ? test.comma : test.point);
            const SRead read = Read(row);
            EXPECT_EQ(read.value.vt, test.valueType) << Describe(read.value);
            EXPECT_EQ(read.error, test.error);
        }
    }
}

// An assigned value is shown as text. Numbers use the locale's separator, or ValueFormat when one
// is set; infinities and NaN get special "IEEE#:" texts. A hexadecimal row shows negative values
// in full two's complement width, 4 digits for a 16-bit value and 8 for a 32-bit one. It rounds a
// double half to even (254.5 to FE) and reads text as a number.
TEST_F(RowValueTest, NumbersAreShownInTheLocaleOrWithTheFormat)
{
    struct Case {
        const char* label;
        kvxValueType type;
        const char16_t* format;
        CVariant value;
        const char16_t* shown;
        // Hexadecimal rows keep the value itself as baseline, which a negative or fractional one is not.
        bool changed = false;
    };
    const Case cases[] = {
        {"a double", kvxTypeDouble, u"", CVariant(DOUBLE{1.5}), u"1{.}5"},
        {"formatted", kvxTypeDouble, u"0.00", CVariant(DOUBLE{1.5}), u"1{.}50"},
        {"an integer", kvxTypeInteger, u"", CVariant(SHORT{-7}), u"-7"},
        {"plus infinity", kvxTypeDouble, u"", CVariant(std::numeric_limits<double>::infinity()), u"IEEE#: +INFINITE"},
        {"minus infinity", kvxTypeDouble, u"", CVariant(-std::numeric_limits<double>::infinity()), u"IEEE#: -INFINITE"},
        {"not a number", kvxTypeDouble, u"", CVariant(std::numeric_limits<double>::quiet_NaN()), u"IEEE#: NOT A NUMBER"},
        {"hexadecimal", kvxTypeHexadecimal, u"", CVariant(INT{26}), u"1A"},
        {"a negative 16-bit number in four digits", kvxTypeHexadecimal, u"", CVariant(SHORT{-1}), u"FFFF", true},
        {"a negative 32-bit number in eight", kvxTypeHexadecimal, u"", CVariant(INT{-2}), u"FFFFFFFE", true},
        {"a double rounds half to even", kvxTypeHexadecimal, u"", CVariant(DOUBLE{254.5}), u"FE", true},
        {"a text is read as a number", kvxTypeHexadecimal, u"", CVariant(u"255"), u"FF"},
        {"a string", kvxTypeString, u"0.00", CVariant(DOUBLE{2.5}), u"2{.}5"},
    };
    for (const SLocaleCase& locale : kLocales) {
        plat::CScopedComLocale scope(*locale.locale);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(locale.name) + " locale: " + test.label);
            CKVXEdit& row = RowOf(test.type);
            ASSERT_EQ(row.put_ValueFormat(plat::CBstr(test.format).Get()), S_OK);
            // The assignment makes the shown text the baseline, so ValueChanged reads False except
            // where the case marks it True.
            ASSERT_EQ(row.put_Value(test.value), S_OK);
            EXPECT_EQ(Shown(row), InLocale(test.shown, *locale.locale));
            VARIANT_BOOL changed = VARIANT_FALSE;
            row.get_ValueChanged(&changed);
            EXPECT_EQ(changed != VARIANT_FALSE, test.changed) << "the shown value is the baseline";
        }
    }
}

// A special text has its own value. Assigning +infinity and reading it back returns that value
// with no range check against 0..1 and no error. Typing another special text reads as that text's
// value. A failed Null assignment leaves the text, which then reads as its own +infinity.
TEST_F(RowValueTest, ASpecialTextAnswersTheLastValueOnlyForItsOwnText)
{
    CKVXEdit& row = RowOf(kvxTypeDouble, u"0..1");
    ASSERT_EQ(row.put_Value(CVariant(std::numeric_limits<double>::infinity())), S_OK);
    SRead read = Read(row);
    EXPECT_TRUE(std::isinf(read.value.dblVal) && read.value.dblVal > 0) << "the last value, not range-checked";
    EXPECT_EQ(read.error, kvxErrorNone);
    Type(row, u"IEEE#: -INFINITE");
    read = Read(row);
    EXPECT_TRUE(std::isinf(read.value.dblVal) && read.value.dblVal < 0) << "the typed text's own value, not +inf";
    Type(row, u"IEEE#: NOT A NUMBER");
    EXPECT_TRUE(std::isnan(Read(row).value.dblVal));

    ASSERT_EQ(row.put_Value(CVariant(std::numeric_limits<double>::infinity())), S_OK);
    // Assigning Null fails with error 94, whose pending details TakeError reads and clears.
    EXPECT_EQ(row.put_Value(CVariant::Null()), VbError(94)) << "Null has no text";
    EXPECT_EQ(TakeError(VbError(94)), u"94 KVXEdit: Invalid use of Null");
    EXPECT_EQ(Shown(row), u"IEEE#: +INFINITE") << "the text stays";
    read = Read(row);
    EXPECT_TRUE(std::isinf(read.value.dblVal) && read.value.dblVal > 0) << "its own value, the last one being Null";
}

// Assigning Null to a string row fails with error 94. The row then sends the container no notice:
// the count is compared with the one taken before the assignment.
TEST_F(RowValueTest, AStringRowRefusesNull)
{
    CKVXEdit& row = RowOf(kvxTypeString);
    const std::size_t notices = m_container.Notices().size();
    EXPECT_EQ(row.put_Value(CVariant::Null()), VbError(94));
    EXPECT_EQ(TakeError(VbError(94)), u"94 KVXEdit: Invalid use of Null");
    EXPECT_EQ(m_container.Notices().size(), notices) << "no notice for a failed assignment";
}

// A list row takes either an index or an entry's text. A text that reads as a number is an index;
// otherwise it must match an entry exactly, case included. A text that matches no entry reads as
// −1. Value always reads back as a VT_I4 index.
TEST_F(RowValueTest, AListRowShowsAnEntryByNumberOrByText)
{
    CKVXEdit& row = RowOf(kvxTypeList);
    for (SHORT i = 0; i < 3; ++i)
        ASSERT_EQ(row.put_ValueNames(i, CVariant(i == 0 ? u"low" : i == 1 ? u"mid" : u"high")), S_OK);
    struct Case {
        const char* label;
        CVariant value;
        LONG index;
    };
    const Case cases[] = {
        {"a number", CVariant(INT{2}), 2},
        {"a text that is a number", CVariant(u"0"), 0},
        {"an entry's text", CVariant(u"mid"), 1},
        {"case matters", CVariant(u"HIGH"), -1},
        {"no entry", CVariant(u"none"), -1},
    };
    for (const Case& test : cases) {
        ASSERT_EQ(row.put_Value(test.value), S_OK) << test.label;
        const SRead read = Read(row);
        EXPECT_EQ(read.value.vt, VT_I4) << test.label;
        EXPECT_EQ(read.value.lVal, test.index) << test.label;
    }
    ASSERT_EQ(row.put_Value(CVariant(INT{1})), S_OK);
    EXPECT_EQ(Read(row).text, u"mid") << "ValueText is the entry's text";
    // Index 9 is past the three entries (0 to 2); the assignment fails with error 380, which
    // TakeError clears.
    EXPECT_EQ(row.put_Value(CVariant(INT{9})), VbError(380)) << "past the entries: the control refuses it";
    TakeError(VbError(380));
}

// The bit string puts entry 0 last. "101" with four entries checks entries 0 and 2. Read back, it
// is padded to one character per entry: "0101".
TEST_F(RowValueTest, ABitFieldRowShowsItsValueAsChecks)
{
    CKVXEdit& row = RowOf(kvxTypeBitfield);
    ASSERT_EQ(row.put_ValueCount(4), S_OK);
    ASSERT_EQ(row.put_Value(CVariant(u"101")), S_OK);
    CVariant item;
    const bool expected[] = {true, false, true, false};
    for (SHORT i = 0; i < 4; ++i) {
        row.get_ValueItems(i, &item);
        EXPECT_EQ(item.boolVal != VARIANT_FALSE, expected[i]) << "entry " << i;
    }
    const SRead read = Read(row);
    EXPECT_EQ(plat::BstrView(read.value.bstrVal), u"0101") << "one character per entry";
    EXPECT_EQ(read.text, u"0101");
}

// ValueChanged compares the current checks with the baseline bits. Setting ValueChanged to False
// makes the current checks the new baseline and raises exactly one StatusChange. Here that
// baseline is 1101, with entry 3 checked.
TEST_F(RowValueTest, ValueChangedOfABitFieldRowComparesChecksWithTheBaselineBits)
{
    CKVXEdit& row = RowOf(kvxTypeBitfield);
    ASSERT_EQ(row.put_ValueCount(4), S_OK);
    ASSERT_EQ(row.put_Value(CVariant(u"101")), S_OK);
    VARIANT_BOOL changed = VARIANT_TRUE;
    row.get_ValueChanged(&changed);
    EXPECT_EQ(changed, VARIANT_FALSE) << "the checks are the baseline's bits";
    ASSERT_EQ(row.put_ValueItems(3, CVariant(true)), S_OK);
    row.get_ValueChanged(&changed);
    EXPECT_EQ(changed, VARIANT_TRUE) << "entry 3 checked";
    std::size_t statusChanges = 0;
    // Counts StatusChange only from this point, so the events raised before do not count.
    m_container.OnAnyEvent([&](plat::CEventInfo& event) { statusChanges += event.Name() == u"StatusChange"; });
    ASSERT_EQ(row.put_ValueChanged(VARIANT_FALSE), S_OK);
    row.get_ValueChanged(&changed);
    EXPECT_EQ(changed, VARIANT_FALSE);
    EXPECT_EQ(statusChanges, 1u);
    ASSERT_EQ(row.put_ValueItems(3, CVariant(false)), S_OK);
    row.get_ValueChanged(&changed);
    EXPECT_EQ(changed, VARIANT_TRUE) << "against the new baseline 1101";
}

// A Boolean row takes any number, where non-zero checks the box, and the words True and False,
// which ValueText also accepts. Other text fails with error 13, which TakeError clears.
TEST_F(RowValueTest, ABooleanRowShowsAnyNumberAndTheWordsButNoOtherText)
{
    CKVXEdit& row = RowOf(kvxTypeBoolean);
    ASSERT_EQ(row.put_Value(CVariant(INT{5})), S_OK);
    SRead read = Read(row);
    EXPECT_EQ(read.value.vt, VT_BOOL);
    EXPECT_EQ(read.value.boolVal, VARIANT_TRUE) << "5 checks the box";
    EXPECT_EQ(read.text, u"True");
    ASSERT_EQ(row.put_ValueText(plat::CBstr(u"False").Get()), S_OK);
    EXPECT_EQ(Read(row).text, u"False");
    EXPECT_EQ(row.put_Value(CVariant(u"abc")), VbError(13)) << "a text that is no Boolean";
    TakeError(VbError(13));
}

// An array row's Value goes into the element at CurrentArrayValueIndex and is formatted with
// ValueFormat: 4 with "0.0" becomes the text "4.0" in element 1. A row never given an ArraySize
// has no storage, so ValueError reads kvxErrorUnknown.
TEST_F(RowValueTest, AnArrayRowShowsItsValueInTheCurrentElement)
{
    CKVXEdit& row = RowOf(kvxTypeArray);
    ASSERT_EQ(row.put_ArraySize(3), S_OK);
    ASSERT_EQ(row.put_CurrentArrayValueIndex(1), S_OK);
    ASSERT_EQ(row.put_ValueFormat(plat::CBstr(u"0.0").Get()), S_OK);
    ASSERT_EQ(row.put_Value(CVariant(INT{4})), S_OK);
    const SRead read = Read(row);
    EXPECT_EQ(plat::BstrView(read.value.bstrVal), u"4.0") << "formatted into element 1";
    EXPECT_EQ(read.error, kvxErrorNone);

    CKVXEdit& empty = RowOf(kvxTypeArray);
    ASSERT_EQ(empty.put_CurrentArrayValueIndex(0), S_OK);
    EXPECT_EQ(Read(empty).error, kvxErrorUnknown) << "a holder without storage";
}

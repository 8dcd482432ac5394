// A variable's value into a parameter row, for every kind of type: the
// row's value type, the value written and the edit's input limits; the
// enumeration list kept for a refresh of the same type; bit texts; date
// and time values decoded from their wire bytes; display formats in a ","
// locale and a format the core refuses; scaling that fails.
#include "pages/stdparam/ParamValue.h"

#include "core/model/DDElement.h"
#include "core/model/DDItemArray.h"
#include "core/values/DateTimeBytes.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComLocale.h"
#include "testsupport/platform/TestClock.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Returned by ValueType when the edit never got a ValueType. Cases expecting it also expect an
// empty edit journal.
constexpr int kUntouched = -1;

// Scaling and display format are the two type settings the kind cases vary.
CDDType TypeOf(enumDDVariableType kind, double scaling = 1.0, const char* format = "")
{
    CDDType type(kind);
    type.putScalingFactor(scaling);
    type.putDisplayFormat(format);
    return type;
}

CDDType SizedType(enumDDVariableType kind, std::int32_t size)
{
    CDDType type(kind);
    type.putSize(size);
    return type;
}

// Builds an index type whose array element set holds each (value, description) pair in the given
// order.
CDDType IndexType(std::initializer_list<std::pair<std::int32_t, const char*>> elements)
{
    CDDType type(ddvTIndex);
    for (const auto& [value, description] : elements) {
        CDDElement element;
        element.putValue(value);
        element.putDescription(description);
        type.getArrayObject()->getElementSet()->Insert(element);
    }
    return type;
}

CDDCommonVariant Stored(const CDateTimeBytes& bytes)
{
    return CDDCommonVariant(bytes.Stored());
}

// Turns three wire bytes into the stored date value a variable holds. The dereference assumes
// FromWire accepts the bytes.
CDDCommonVariant DateWire(std::array<std::uint8_t, 3> wire)
{
    return Stored(*CDateTimeBytes::FromWire(EDateTimeKind::Date, wire));
}

class ParamValueTest : public CPageTest {
protected:
    // ASSERT_EQ returns from Fill on failure, so SetParamValue is not called with a missing value.
    // The previous object is what lets a refresh compare types.
    void Fill(SRow& row, ICDDVariable& variable, ICDDObject* previous = nullptr)
    {
        plat::CComPtr<ICDDCommonVariant> value;
        ASSERT_EQ(variable.get_Value(value.Out()), S_OK) << "the variable's value";
        SetParamValue(*row.row, *row.edit, variable, *value, previous);
    }
    // Each call uses a fresh SRow, whose row starts with ParamError and ParamState set to 0.
    SRow Filled(const CDDType& type, const CDDCommonVariant& value)
    {
        SRow row;
        Fill(row, *Variable(type, value));
        return row;
    }

    static int ValueType(const SRow& row)
    {
        plat::CVariant type = row.edit->Value(u"ValueType");
        // The comma operator converts type to VT_I4 before reading lVal, so any integer variant is
        // compared as an int.
        return type.vt == VT_EMPTY ? kUntouched : (type.ChangeType(VT_I4), type.lVal);
    }
    // Shows the row's ParamValue in journal text; a value never written shows as Empty.
    static std::string Shown(const SRow& row) { return JournalText(row.row->Value(u"ParamValue")); }
};

struct SKindCase {
    const char* what;
    CDDType type;
    CDDCommonVariant value;
    int valueType;
    std::string shown;
};

// A table of cases, where each case gives the value type expected on the edit and the text
// expected in ParamValue.
TEST_F(ParamValueTest, EachKindOfTypeGivesItsValueTypeAndValue)
{
    // The date-and-time input is given as the exact bit pattern of a double, so the case fixes its
    // input to the bit.
    const double dateAndTime = std::bit_cast<double>(0x00EA601E0C2F0667ull);
    // Worked scalings: 2.5f times 2.0 shows 5, and 42 times 0.1 shows 4.2. In the hexadecimal
    // unsigned case, 3000000000 read as signed 32 bits is 3000000000 - 4294967296 = -1294967296.
    // In the time-value cases, each expected text equals its stored count over 32: (2764800000 +
    // 16) / 32 = 86400000.5, and -64 / 32 = -2.
    const SKindCase cases[] = {
        {"float, scaled", TypeOf(ddvTFloat, 2.0), CDDCommonVariant(2.5f), kvxTypeDouble, "5"},
        {"double through its format", TypeOf(ddvTDouble, 1.0, "%.2f"), CDDCommonVariant(2.5), kvxTypeDouble,
         "\"2.50\""},
        {"double, format without %", TypeOf(ddvTDouble, 1.0, "6.3e"), CDDCommonVariant(1500.0), kvxTypeDouble,
         "\"1.500e+03\""},
        {"int, unscaled", TypeOf(ddvTInt), CDDCommonVariant(42L), kvxTypeLong, "42"},
        {"int, scaled by 0.1", TypeOf(ddvTInt, 0.1), CDDCommonVariant(42L), kvxTypeDouble, "4.2"},
        {"int, scaled and formatted", TypeOf(ddvTInt, 0.5, "%.1f"), CDDCommonVariant(5L), kvxTypeDouble, "\"2.5\""},
        {"int, hexadecimal whatever the scaling", TypeOf(ddvTInt, 0.1, "%04X"), CDDCommonVariant(42L),
         kvxTypeHexadecimal, "42"},
        {"unsigned, hexadecimal keeps the raw 32 bits", TypeOf(ddvTUnsigned, 1.0, "%x"), CDDCommonVariant(3000000000UL),
         kvxTypeHexadecimal, "-1294967296"},
        {"unsigned beyond 31 bits shows unsigned", TypeOf(ddvTUnsigned), CDDCommonVariant(3000000000UL), kvxTypeLong,
         "3000000000"},
        {"ascii", SizedType(ddvTASCII, 8), CDDCommonVariant("abc"), kvxTypeString, "\"abc\""},
        {"date: wire 1F 0C 63", CDDType(ddvTDate), DateWire({0x1F, 0x0C, 0x63}), kvxTypeDate, "12/31/1999"},
        {"date that names no day: today", CDDType(ddvTDate), DateWire({0x00, 0x0C, 0x63}), kvxTypeDate, "1/1/2000"},
        {"date and time", CDDType(ddvTDateAndTime), CDDCommonVariant(dateAndTime), kvxTypeDate,
         "\"6/15/2003 12:31:00 PM\""},
        {"date and time that names no day", CDDType(ddvTDateAndTime), CDDCommonVariant(0.0), kvxTypeDate, "\"\""},
        {"time of day in milliseconds", CDDType(ddvTTime),
         Stored(CDateTimeBytes::FromTime({.milliseconds = 45296789, .days = 7321})), kvxTypeLong, "45296789"},
        {"a whole day of milliseconds", CDDType(ddvTDuration),
         Stored(CDateTimeBytes::FromDuration({.milliseconds = 86400000, .days = 2})), kvxTypeLong, "86400000"},
        {"time value in milliseconds", CDDType(ddvTTimeValue), Stored(CDateTimeBytes::FromTimeValue(2764800000LL + 16)),
         kvxTypeDouble, "86400000.5"},
        {"negative time value", CDDType(ddvTTimeValue), Stored(CDateTimeBytes::FromTimeValue(-64)), kvxTypeDouble,
         "-2"},
        {"euc", SizedType(ddvTEUC, 8), CDDCommonVariant("x"), kvxTypeString, "\"x\""},
        {"visible", SizedType(ddvTVisible, 8), CDDCommonVariant("PT-101"), kvxTypeString, "\"PT-101\""},
        {"octet", CDDType(ddvTOCtet), CDDCommonVariant("x"), kUntouched, "Empty"},
        {"object reference", CDDType(ddvTObjectRef), CDDCommonVariant(1L), kUntouched, "Empty"},
    };
    // The test clock fixes "today", so the date that names no day has one expected text.
    CTestClock<> clock;
    // The United States locale fixes the month/day/year dates and the '.' decimal point in the
    // expectations.
    plat::CScopedComLocale locale(plat::CComLocale::UnitedStates());
    for (const SKindCase& c : cases) {
        const SRow row = Filled(c.type, c.value);
        EXPECT_EQ(ValueType(row), c.valueType) << c.what;
        EXPECT_EQ(Shown(row), c.shown) << c.what;
        // When a kind sets no value type, the edit must get no property writes at all.
        if (c.valueType == kUntouched) {
            EXPECT_EQ(row.edit->Journal(), Lines{}) << c.what << ": the edit is left alone";
        }
    }
}

// Each case lists, in order, every property written to the edit for one text kind filled with
// "AB".
TEST_F(ParamValueTest, TextKindsSetTheirCharacterSetLengthCaseAndPassword)
{
    struct SCase {
        const char* what;
        CDDType type;
        Lines edit;
    };
    const SCase cases[] = {
        {"ascii", SizedType(ddvTASCII, 8), {"ValueType=0", "ValueCharSet=\"\"", "ValueMaxLength=8"}},
        {"packed ascii",
         SizedType(ddvTPackedASCII, 6),
         {"ValueType=0", "ValueCharSet=\"@-_ !-?\"", "ValueMaxLength=6", "ValueUpperCase=True"}},
        {"password",
         SizedType(ddvTPassword, 4),
         {"ValueType=0", "Password=True", "ValueCharSet=\"\"", "ValueMaxLength=4"}},
        {"bit string", SizedType(ddvTBitString, 4), {"ValueType=0", "ValueCharSet=\"01\""}},
        {"euc string as ascii", SizedType(ddvTEUC, 16), {"ValueType=0", "ValueCharSet=\"\"", "ValueMaxLength=16"}},
        {"visible string as ascii",
         SizedType(ddvTVisible, 32),
         {"ValueType=0", "ValueCharSet=\"\"", "ValueMaxLength=32"}},
    };
    for (const SCase& c : cases) {
        // The same text "AB" is used for every kind, so the shown value is the same and only the
        // edit settings differ.
        const SRow row = Filled(c.type, CDDCommonVariant("AB"));
        EXPECT_EQ(row.edit->Journal(), c.edit) << c.what;
        EXPECT_EQ(Shown(row), "\"AB\"") << c.what;
    }
}

// Checks that the edit's rule is written before the row's value, and that a date gets its year
// rule.
TEST_F(ParamValueTest, ARangedTypeGetsItsValueRuleBeforeItsValueAndADateTheRuleOfItsYears)
{
    const CDDCommonVariant low(0L);
    const CDDCommonVariant high(100L);
    SRow row = Filled(RangedType(ddvTInt, {{&low, &high}}), CDDCommonVariant(5L));
    // The rule is cleared to "" before the range text is written, so a rule left by an earlier
    // type is removed.
    EXPECT_EQ(row.edit->Journal(), (Lines{"ValueType=2", "ValueRule=\"\"", "ValueRule=\" 0.. 100\""})) << "int";
    EXPECT_EQ(row.row->Journal(), Lines{"ParamValue=5"}) << "then the value";

    row = Filled(CDDType(ddvTDate), DateWire({1, 1, 0}));
    // Only the journal on this new row is checked, because assigning a new SRow replaces the
    // earlier one.
    EXPECT_EQ(row.edit->Journal(), (Lines{"ValueType=6", "ValueRule=\"2..93503\""})) << "1900 to 2155";
}

// Fills one row four times, passing the first variable's object as previous, to see when the list
// is written again.
TEST_F(ParamValueTest, AnEnumerationListIsRebuiltOnlyForAnotherTypeOrAValueNotInIt)
{
    const CDDType type = EnumerationType(ddvTEnumerator, {{1, "Low|de|Niedrig"}, {2, "High"}, {3, "Off"}});
    SRow row;
    const plat::CComPtr<ICDDVariable> first = Variable(type, CDDCommonVariant(2L));
    Fill(row, *first);
    EXPECT_EQ(row.edit->Journal(),
              (Lines{"ValueType=8", "ValueCount=3", "ValueNames(0)=\"Low\"", "ValueItems(0)=1",
                     "ValueNames(1)=\"High\"", "ValueItems(1)=2", "ValueNames(2)=\"Off\"", "ValueItems(2)=3"}))
        << "first fill: the list";
    // ParamValue is the list position, not the enumerator value: value 2 is the second entry, so
    // position 1 is written.
    EXPECT_EQ(row.row->Journal(), (Lines{"ParamValue=1", "Tag=<object>"})) << "first fill: the selection";
    EXPECT_EQ(row.row->Value(u"Tag").pdispVal, static_cast<IDispatch*>(first.Get())) << "the variable in the Tag";

    row.edit->ClearJournal();
    row.row->ClearJournal();
    // Same type and value 3 is in the list, so only ValueType and the selection (position 2) are
    // written.
    Fill(row, *Variable(type, CDDCommonVariant(3L)), ObjectOf(first.Get()).Get());
    EXPECT_EQ(row.edit->Journal(), Lines{"ValueType=8"}) << "same type, value in the list: the list stays";
    EXPECT_EQ(row.row->Journal(), (Lines{"ParamValue=2", "Tag=<object>"})) << "only the selection moves";

    row.row->ClearJournal();
    // Filling value 3 again writes no ParamValue, because position 2 is already shown; only Tag is
    // written.
    Fill(row, *Variable(type, CDDCommonVariant(3L)), ObjectOf(first.Get()).Get());
    EXPECT_EQ(row.row->Journal(), Lines{"Tag=<object>"}) << "the selection shown already is not written again";

    row.edit->ClearJournal();
    // Value 7 has no entry, so the list is rebuilt with its 3 entries and ParamValue becomes -1.
    Fill(row, *Variable(type, CDDCommonVariant(7L)), ObjectOf(first.Get()).Get());
    EXPECT_EQ(row.edit->PutsOf(u"ValueCount"), Lines{"ValueCount=3"}) << "a value not in the list: rebuilt";
    EXPECT_EQ(Shown(row), "-1") << "and no entry selected";

    row.edit->ClearJournal();
    const CDDType other = EnumerationType(ddvTEnumerator, {{1, "On"}, {2, "Off"}});
    // The previous object still has the first type, so a type with other entries rebuilds the
    // names.
    Fill(row, *Variable(other, CDDCommonVariant(1L)), ObjectOf(first.Get()).Get());
    EXPECT_EQ(row.edit->PutsOf(u"ValueNames"), (Lines{"ValueNames(0)=\"On\"", "ValueNames(1)=\"Off\""}))
        << "another type: rebuilt";
}

TEST_F(ParamValueTest, EnumerationEntriesOfOneValueSelectTheLastAndTheGermanListTakesThePageLanguage)
{
    // The language is set only around the fill and then cleared, so the names are read in German
    // and nothing leaks to later tests.
    plotwidgets::SetTextLanguage(u"de");
    const SRow row =
        Filled(EnumerationType(ddvTEnumerator, {{1, "Low|de|Niedrig"}, {2, "High"}}), CDDCommonVariant(1L));
    plotwidgets::SetTextLanguage(u"");
    EXPECT_EQ(JournalText(row.edit->Indexed(u"ValueNames", 0)), "\"Niedrig\"") << "German";
    // Value 1 is the first entry, so position 0 is selected.
    EXPECT_EQ(Shown(row), "0") << "selected";
}

// Each bit text is one character per entry, with the first entry rightmost.
TEST_F(ParamValueTest, BitTextsPutTheFirstEntryRightmost)
{
    struct SCase {
        const char* what;
        std::initializer_list<std::pair<std::int32_t, const char*>> entries;
        long value;
        std::string shown;
    };
    // Value 5 against masks 1, 2 and 4 sets the first and third, giving "101". A mask of 0 always
    // counts as set. Mask 3 against value 1 is not fully set, so it shows "0".
    const SCase cases[] = {
        {"bits 1, 2, 4 and value 5", {{1, "B0"}, {2, "B1"}, {4, "B2"}}, 5, "\"101\""},
        {"an entry of value 0 is always set", {{0, "None"}, {1, "B0"}}, 0, "\"01\""},
        {"a mask of two bits needs both", {{3, "Both"}}, 1, "\"0\""},
        {"no entries: no value written", {}, 5, "Empty"},
    };
    for (const SCase& c : cases) {
        const SRow row = Filled(EnumerationType(ddvTBitEnumerator, c.entries), CDDCommonVariant(c.value));
        EXPECT_EQ(ValueType(row), kvxTypeBitfield) << c.what;
        EXPECT_EQ(Shown(row), c.shown) << c.what;
        // A bit field never writes ValueCount, not even when it has entries.
        EXPECT_EQ(row.edit->PutsOf(u"ValueCount"), Lines{}) << c.what << ": no count";
    }
    // Names follow the entry order, whatever the value selects.
    const SRow row = Filled(EnumerationType(ddvTBitEnumerator, {{1, "B0"}, {2, "B1"}}), CDDCommonVariant(2L));
    EXPECT_EQ(row.edit->PutsOf(u"ValueNames"), (Lines{"ValueNames(0)=\"B0\"", "ValueNames(1)=\"B1\""})) << "names";
}

TEST_F(ParamValueTest, AnIndexRowListsTheElementsAndSelectsTheOneOfTheValue)
{
    const CDDType type = IndexType({{0, "Zero"}, {5, "Five"}, {9, "Nine"}});
    SRow row = Filled(type, CDDCommonVariant(5L));
    // Unlike the enumerator list, the count comes after the entries here.
    EXPECT_EQ(row.edit->Journal(),
              (Lines{"ValueType=8", "ValueNames(0)=\"Zero\"", "ValueItems(0)=0", "ValueNames(1)=\"Five\"",
                     "ValueItems(1)=5", "ValueNames(2)=\"Nine\"", "ValueItems(2)=9", "ValueCount=3"}))
        << "every element, whatever its value, then the count";
    EXPECT_EQ(Shown(row), "1") << "the element of value 5";
    // Reassigning to a fresh row shows that a value with no element selects position -1.
    row = Filled(type, CDDCommonVariant(4L));
    EXPECT_EQ(Shown(row), "-1") << "no element of value 4";
}

// A locale with ',' as the decimal separator and '.' for thousands shows whose separator the
// formatted text uses.
TEST_F(ParamValueTest, FormatsShowTheLocalesSeparatorAndAFormatTheCoreRefusesThePlainValue)
{
    plat::CComLocale comma = plat::CComLocale::UnitedStates();
    comma.decimalSeparator = u',';
    comma.thousandsSeparator = u'.';
    plat::CScopedComLocale locale(comma);
    EXPECT_EQ(Shown(Filled(TypeOf(ddvTDouble, 1.0, "%.1f"), CDDCommonVariant(1.5))), "\"1,5\"") << "fixed point";
    // The core refuses "%q", so the plain value is shown, still with the locale's separator.
    EXPECT_EQ(Shown(Filled(TypeOf(ddvTDouble, 1.0, "%q"), CDDCommonVariant(2.5))), "\"2,5\"") << "refused format";
    // Scaling comes before formatting: 3 times 0.5 is 1.5, which "%.2f" shows as "1,50".
    EXPECT_EQ(Shown(Filled(TypeOf(ddvTInt, 0.5, "%.2f"), CDDCommonVariant(3L))), "\"1,50\"") << "scaled int";
}

TEST_F(ParamValueTest, AFloatScaledBeyondRangeShowsItsValueButAnIntEndsTheFillWithOverflow)
{
    const double huge = std::numeric_limits<double>::max();
    // Scaling the largest double by 10 would overflow, so the value is shown unscaled.
    EXPECT_EQ(Shown(Filled(TypeOf(ddvTDouble, 10.0), CDDCommonVariant(huge))), "1.79769313486232E+308")
        << "double: unscaled";
    try {
        // An infinite scaling factor makes the int fill end in an automation error rather than
        // write a value.
        Filled(TypeOf(ddvTInt, std::numeric_limits<double>::infinity()), CDDCommonVariant(2L));
        ADD_FAILURE() << "int: no error";
    } catch (const plat::EAutomationError& error) {
        // VB error 6 is the overflow error.
        EXPECT_EQ(error.Code(), VbError(6)) << "int: overflow";
    }
}

} // namespace

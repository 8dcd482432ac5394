/*
 * Checks the text shown for a variable's value, which depends on the variable's type kind. Numbers
 * are scaled and printed with the display format or a default; enumerations and indexes show their
 * descriptions; bit enumerations show one digit per enumerator; strings appear as they are, with
 * passwords masked; dates and durations are read from their stored values. Locale date and time
 * pictures are turned into strftime formats and then used to build text. Unsupported types and
 * values that do not convert raise exceptions.
 */
#include "core/model/DDBitEnumerator.h"
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDElement.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/CommonException.h"
#include "core/values/DateTimeBytes.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

// Builds a variable that owns a type with the given kind, scaling and display format. An empty
// format leaves the default formatting in use.
CDDVariable Variable(enumDDVariableType kind, const CDDCommonVariant& value, double scaling = 1.0,
                     const char* displayFormat = "")
{
    CDDVariable variable(CDDDefinition(1, "v", ddoKVariableDef));
    auto type = std::make_unique<CDDType>(kind);
    type->putScalingFactor(scaling);
    type->putDisplayFormat(displayFormat);
    variable.setTypeInfo(std::move(type));
    variable.putValue(value);
    return variable;
}

std::string Text(const CDDVariable& variable)
{
    return std::string(FormatVariableValue(variable));
}

// Adds one enumerator per listed mask, without descriptions; the masks alone decide the digits.
CDDVariable BitEnumerated(std::initializer_list<std::int32_t> bits, long value)
{
    CDDVariable variable = Variable(ddvTBitEnumerator, CDDCommonVariant(value));
    auto enumerators = std::make_unique<CDDBitEnumeratorSet>();
    for (const std::int32_t bit : bits)
        enumerators->Add(CDDBitEnumerator(bit));
    variable.getTypeInfo()->setBitEnumeratorSet(std::move(enumerators));
    return variable;
}

// Only value 3 has an enumerator, described as "three".
CDDVariable Enumerated(long value)
{
    CDDVariable variable = Variable(ddvTEnumerator, CDDCommonVariant(value));
    auto enumerators = std::make_unique<CDDEnumeratorSet>();
    CDDEnumerator enumerator(3);
    enumerator.putDescription("three");
    enumerators->Add(enumerator);
    variable.getTypeInfo()->setEnumeratorSet(std::move(enumerators));
    return variable;
}

// An index variable whose item array holds one element, number 2, described as "second".
CDDVariable Indexed(int value)
{
    CDDVariable variable = Variable(ddvTIndex, CDDCommonVariant(value));
    auto items = std::make_unique<CDDItemArray>(CDDDefinition(9, "items", ddoKItemArrayDef));
    auto elements = std::make_unique<CDDElementSet>();
    CDDElement element(2, CDDDefinition(10, "e", ddoKVariableDef));
    element.putDescription("second");
    elements->Add(element);
    items->setElementSet(std::move(elements));
    variable.getTypeInfo()->setArrayObject(std::move(items));
    return variable;
}

} // namespace

// 25 × 0.1 = 2.5 shows as 2, and −2.5 shows as −2. A format without a leading percent, such as 4d,
// still pads 7 to four places. Without a format, 123456 shows as 1.235e+05, while %u gives it in
// full.
TEST(ValueTextFormatting, NumbersAreScaledAndFormatted)
{
    EXPECT_EQ(Text(Variable(ddvTInt, CDDCommonVariant(25), 0.1)), "2");
    EXPECT_EQ(Text(Variable(ddvTInt, CDDCommonVariant(-25), 0.1)), "-2");
    EXPECT_EQ(Text(Variable(ddvTInt, CDDCommonVariant(7), 1.0, "%04d")), "0007");
    EXPECT_EQ(Text(Variable(ddvTInt, CDDCommonVariant(7), 1.0, "4d")), "   7");
    EXPECT_EQ(Text(Variable(ddvTFloat, CDDCommonVariant(1.5f), 2.0, "%.2f")), "3.00");
    EXPECT_EQ(Text(Variable(ddvTFloat, CDDCommonVariant(1.5f), 2.0)), "3");
    EXPECT_EQ(Text(Variable(ddvTDouble, CDDCommonVariant(0.125), 1.0)), "0.125");
    EXPECT_EQ(Text(Variable(ddvTUnsigned, CDDCommonVariant(7UL))), "7");
    EXPECT_EQ(Text(Variable(ddvTUnsigned, CDDCommonVariant(123456UL))), "1.235e+05");
    EXPECT_EQ(Text(Variable(ddvTUnsigned, CDDCommonVariant(123456UL), 1.0, "%u")), "123456");
    EXPECT_EQ(Text(Variable(ddvTInt, CDDCommonVariant(7), 1.0, "%s %n")), "7")
        << "a format that does not suit the value gives the default text";
}

// Unknown enumerator 4 and unknown index 3 both give empty text. Digits follow enumerator order,
// so masks 1, 2, 4 against 5 give 101.
TEST(ValueTextFormatting, EnumeratorsBitsAndIndexes)
{
    EXPECT_EQ(Text(Enumerated(3)), "three");
    EXPECT_EQ(Text(Enumerated(4)), "");
    EXPECT_EQ(Text(BitEnumerated({1, 2, 4}, 5)), "101");
    EXPECT_EQ(Text(BitEnumerated({1, 2, 4}, 0)), "000");
    EXPECT_EQ(Text(BitEnumerated({0, 6}, 2)), "10") << "a zero mask is always set; 6 needs both bits";
    EXPECT_EQ(Text(BitEnumerated({}, 5)), "");
    EXPECT_EQ(Text(Indexed(2)), "second");
    EXPECT_EQ(Text(Indexed(3)), "");
}

// Plain string kinds come back unchanged, "abc" as a password shows as "***", and an empty
// password stays empty. Octet, time value, object reference and undefined kinds give empty text
// whatever they hold.
TEST(ValueTextFormatting, TextKinds)
{
    const struct {
        const char* what;
        enumDDVariableType kind;
        const char* value;
        const char* text;
    } cases[] = {
        {"ascii", ddvTASCII, "m3/h", "m3/h"},
        {"packed ascii", ddvTPackedASCII, "AB", "AB"},
        {"bit string", ddvTBitString, "0101", "0101"},
        {"euc string", ddvTEUC, "PT-101", "PT-101"},
        {"visible string", ddvTVisible, "Feed pump discharge", "Feed pump discharge"},
        {"empty visible string", ddvTVisible, "", ""},
        {"password masked", ddvTPassword, "abc", "***"},
        {"empty password", ddvTPassword, "", ""},
        {"octet string shows none", ddvTOCtet, "x", ""},
        {"time value shows none", ddvTTimeValue, "x", ""},
        {"object reference shows none", ddvTObjectRef, "x", ""},
        {"undefined type shows none", ddvTUndefined, "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(Variable(c.kind, CDDCommonVariant(c.value))), c.text) << c.what;
}

TEST(ValueTextFormatting, DatesAndDurations)
{
    // A date held as seconds since 1970 prints as day-month-year, so 40 days of 86400 seconds past
    // 0 is 10-02-1970. A packed date's stored form prints the same way.
    EXPECT_EQ(Text(Variable(ddvTDate, CDDCommonVariant::FromDateTime(0))), "01-01-1970");
    EXPECT_EQ(Text(Variable(ddvTDate, CDDCommonVariant::FromDateTime(86400 * 40))), "10-02-1970");
    const CDateTimeBytes packed = CDateTimeBytes::FromDate({31, 12, 1999});
    EXPECT_EQ(Text(Variable(ddvTDate, CDDCommonVariant(packed.Stored()))), "31-12-1999");
    EXPECT_EQ(std::string(FormatDate(0)), "01-01-1970");

    // A plain duration prints its number. The packed {1500, 1} prints 86401500, which is one day
    // of 86400000 ms plus 1500.
    EXPECT_EQ(Text(Variable(ddvTDuration, CDDCommonVariant(90L))), "90");
    const CDateTimeBytes span = CDateTimeBytes::FromDuration({1500, 1});
    EXPECT_EQ(Text(Variable(ddvTDuration, CDDCommonVariant(span.Stored()))), "86401500");

    CDateTimeBytes::SDateAndTime fields;
    fields.year = 2003;
    fields.month = 6;
    fields.day = 15;
    fields.weekday = 7;
    fields.hour = 12;
    fields.minute = 31;
    fields.milliseconds = 5000;
    // Date and time prints as month/day/year then hour:minute:second, with 5000 ms showing as 05
    // seconds. A text that is not date bytes throws.
    const CDateTimeBytes stamp = CDateTimeBytes::FromDateAndTime(fields);
    EXPECT_EQ(Text(Variable(ddvTDateAndTime, CDDCommonVariant(stamp.Stored()))), "06/15/2003 12:31:05");
    EXPECT_THROW(Text(Variable(ddvTDateAndTime, CDDCommonVariant("no date"))), EVariantException);
}

// Time is refused with error number 2100 and the named source. The description starts with the
// variable's reference and names its unsupported type.
TEST(ValueTextFormatting, TimeIsRefusedWithItsError)
{
    try {
        Text(Variable(ddvTTime, CDDCommonVariant(1.0)));
        FAIL() << "Time is not supported";
    } catch (const ECommonException& error) {
        EXPECT_EQ(error.getErrorNumber(), 2100u);
        EXPECT_EQ(error.getErrorSource(), CStrPP("Tessary.DLL"));
        const std::string description(error.getErrorDescription());
        EXPECT_EQ(description.rfind("Variable \"VARIABLE{", 0), 0u) << description;
        EXPECT_NE(description.find("\" is of unsupported type \""), std::string::npos) << description;
    }
}

TEST(ValueTextFormatting, ValuesThatDoNotConvertRaiseTheirError)
{
    EXPECT_THROW(Text(Variable(ddvTInt, CDDCommonVariant("text"))), EVariantException);
}

// Single d and M print without a leading zero, while doubled they keep it; three or four letters
// give short or full names. yyy becomes %#Y, and five y's split into %Y plus %#y. A literal
// percent is doubled. Quoted text is still converted.
TEST(ValueTextFormatting, PicturesBecomeStrftimeFormats)
{
    struct SCase {
        const char* picture;
        const char* date;
        const char* time;
    };
    const SCase cases[] = {
        {"dd.MM.yy", "%d.%m.%y", nullptr},
        {"d/M/yyyy", "%#d/%#m/%Y", nullptr},
        {"dddd, MMMM d", "%A, %B %#d", nullptr},
        {"ddd MMM yyy", "%a %b %#Y", nullptr},
        {"yyyyy", "%Y%#y", nullptr},
        {"100% d", "100%% %#d", nullptr},
        {"h:mm:ss tt", nullptr, "%#I:%M:%S %p"},
        {"HH:m:s t", nullptr, "%H:%#M:%#S %p"},
        {"H 'h'", nullptr, "%#H '%#I'"},
    };
    for (const SCase& c : cases) {
        // Each case carries only the pattern it checks; the other one is null and skipped.
        if (c.date) {
            EXPECT_EQ(std::string(ConvertDatePattern(c.picture)), c.date) << c.picture;
        }
        if (c.time) {
            EXPECT_EQ(std::string(ConvertTimePattern(c.picture)), c.time) << c.picture;
        }
    }
}

// tm_year counts from 1900, so 103 is 2003, and tm_mon counts from 0, so 5 is June. hh with tt
// gives 02 PM. An empty time picture leaves only the blank after the date, and the percent sign
// comes out once.
TEST(ValueTextFormatting, LocaleTextUsesThePictures)
{
    std::tm fields{};
    fields.tm_year = 103;
    fields.tm_mon = 5;
    fields.tm_mday = 5;
    fields.tm_wday = 4;
    fields.tm_hour = 14;
    fields.tm_min = 7;
    fields.tm_sec = 9;
    EXPECT_EQ(std::string(FormatLocaleDateTime(fields)), "06/05/2003 14:07:09") << "default pictures, afternoon";
    EXPECT_EQ(std::string(FormatLocaleDateTime(fields, "MM/dd/yyyy", "hh:mm:ss tt")), "06/05/2003 02:07:09 PM");
    EXPECT_EQ(std::string(FormatLocaleDateTime(fields, "d.M.yyyy", "H:mm")), "5.6.2003 14:07");
    EXPECT_EQ(std::string(FormatLocaleDateTime(fields, "dddd 100%", "")), "Thursday 100% ");
}

/*
 * Tests the variable object: how its value is filled from the type on first read, availability and
 * handling, legality against ranges, enumerators and kinds, and display text built from type,
 * format and scaling. It also checks how copies share parts until one changes them, and its text,
 * XML, binary and run-time forms, including failed reads that must leave the target as it was. The
 * fixture is ValueObjectTest, which supplies the settable clock m_clock and FilledVariable. The
 * local helpers build variables of one kind, variables holding a value with display settings, and
 * enumerator or index types.
 */
#include "core/model/DDVariable.h"

#include "core/model/DDArray.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDUnit.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/model/tests/ValueObjects.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/DateTimeBytes.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace testing_elements;

namespace {

using DDVariable = ValueObjectTest;

// Creates a variable named speed with id 5 and puts the given type on it. The value stays null, so
// the type's default fills it on the first getValue.
CDDVariable OfType(const CDDType& type)
{
    CDDVariable variable(CDDDefinition(5, "speed", ddoKVariableDef));
    variable.putTypeInfo(type);
    return variable;
}

CDDVariable OfKind(enumDDVariableType kind)
{
    return OfType(CDDType(kind));
}

// The format and scaling factor are put on the type before the value, so getDisplayString sees
// both.
CDDVariable Holding(enumDDVariableType kind, const CDDCommonVariant& value, const char* format = "",
                    double scaling = 1.0)
{
    CDDType type(kind);
    type.putDisplayFormat(format);
    type.putScalingFactor(scaling);
    CDDVariable variable = OfType(type);
    variable.putValue(value);
    return variable;
}

CDDEnumerator Enumerator(std::int32_t value, const char* description)
{
    CDDEnumerator enumerator(value);
    enumerator.putDescription(description);
    return enumerator;
}

// Each member's description is "e" plus its value, so 7 gives e7, which the enumerated display
// prints.
CDDType EnumeratorType(std::initializer_list<std::int32_t> values)
{
    CDDType type(ddvTEnumerator);
    CDDEnumeratorSet set;
    for (const std::int32_t value : values)
        set.Add(Enumerator(value, ("e" + CStrPP(value)).ptr()));
    type.putEnumeratorSet(set);
    return type;
}

// Key 2 holds value 9, described "first", and key 5 holds value 3, described "second". The default
// takes 9 from the smallest key, while the display looks the variable's value up as a key, so 5
// shows "second".
CDDType IndexType()
{
    CDDType type(ddvTIndex);
    CDDItemArray items;
    CDDElement first(9, CDDDefinition(1, "a", ddoKVariableDef));
    first.putDescription("first");
    items.putItem(2, first);
    CDDElement second(3, CDDDefinition(2, "b", ddoKVariableDef));
    second.putDescription("second");
    items.putItem(5, second);
    type.putArrayObject(items);
    return type;
}

// Bits and BitsOf move a raw 64-bit pattern into and out of a double value without any numeric
// conversion.
CDDCommonVariant Bits(std::uint64_t bits)
{
    return CDDCommonVariant(std::bit_cast<double>(bits));
}

std::uint64_t BitsOf(const CDDCommonVariant& value)
{
    return std::bit_cast<std::uint64_t>(value.getDouble());
}

} // namespace

TEST_F(DDVariable, NewVariableHasANullValueAnUndefinedTypeAndBothHandlings)
{
    // A fresh variable has a null value, an undefined type, and read and write handling both on.
    const CDDVariable variable;
    EXPECT_EQ(variable.getcValuePlain()->getVariantType(), vtNull);
    ASSERT_NE(variable.getcTypeInfo(), nullptr);
    EXPECT_EQ(variable.getcTypeInfo()->getKind(), ddvTUndefined);
    EXPECT_TRUE(variable.getHandling(ddvhTRead));
    EXPECT_TRUE(variable.getHandling(ddvhTWrite));
    EXPECT_EQ(variable.getcDefinition()->getKind(), ddoKVariableDef);
    EXPECT_EQ(variable.getClassType(), enumDDVariableSign);
    EXPECT_EQ(variable.getClassVersion(), 1);
    EXPECT_EQ(variable.getTopObjectType(), ddoKVariableDef);
    ExpectThrows([] { CDDVariable().FromString(""); }, 0x80004001u, "CDDVariable.FromString",
                 "Method not yet implemented!");
}

TEST_F(DDVariable, AvailableWithoutReadHandlingAndWithExpiryOtherwise)
{
    // With read handling on, the variable is available only when its flag is set and the static
    // availability of 100 ticks has not run out, so advancing 101 ticks makes it unavailable
    // despite the flag. Without read handling, neither the flag nor the time matters.
    CDDVariable variable;
    variable.putStaticAvailability(100);
    EXPECT_FALSE(variable.getAvailable()) << "read handling: the flag decides";
    variable.putAvailable(true);
    m_clock.Advance(101);
    EXPECT_FALSE(variable.getAvailable());
    variable.putHandling(ddvhTRead, false);
    EXPECT_TRUE(variable.getAvailable()) << "a variable that is never read is always available";
    EXPECT_TRUE(static_cast<const CDDObjectVariable&>(variable).getAvailable()) << "also through the base";
    variable.putHandling(ddvhTRead, true);
    EXPECT_FALSE(variable.getAvailable());
}

TEST_F(DDVariable, PutValueStampsTheLastSetTime)
{
    CDDVariable variable = OfKind(ddvTInt);
    // The tick 0x100000007 is stored as the last set time 7.
    m_clock.Set(0x1'0000'0007u);
    variable.putValue(CDDCommonVariant(3));
    EXPECT_EQ(variable.getLastSetTime(), 7u) << "the tick count wraps at 32 bits";
    EXPECT_EQ(variable.getcValuePlain()->getInt(), 3);
}

// The first getValue on a null value fills it according to the kind. Float, double, int and
// unsigned get 1, bit enumerators get 0, text kinds get an empty string, and date, time, duration
// and time-value kinds get 0, while ObjectRef and undefined stay null. The returned pointer is the
// stored value itself.
TEST_F(DDVariable, NullValueIsFilledOnceFromTheDefaultByKind)
{
    const struct {
        enumDDVariableType kind;
        enumVariantType type;
        const char* text;
    } cases[] = {
        {ddvTFloat, vtFloat, "1"},           {ddvTDouble, vtDouble, "1"},     {ddvTInt, vtInteger, "1"},
        {ddvTUnsigned, vtUnsignedLong, "1"}, {ddvTBitEnumerator, vtInteger, "0"}, {ddvTASCII, vtString, ""},
        {ddvTPassword, vtString, ""},        {ddvTVisible, vtString, ""},     {ddvTDate, vtDouble, "0"},
        {ddvTTime, vtDouble, "0"},           {ddvTDuration, vtDouble, "0"},   {ddvTTimeValue, vtDouble, "0"},
        {ddvTObjectRef, vtNull, "Null"},     {ddvTUndefined, vtNull, "Null"},
    };
    for (const auto& c : cases) {
        CDDVariable variable = OfKind(c.kind);
        const CDDCommonVariant* value = variable.getValue();
        EXPECT_EQ(value, variable.getcValuePlain()) << c.kind;
        EXPECT_EQ(value->getVariantType(), c.type) << c.kind;
        EXPECT_STREQ(value->getString(), c.text) << c.kind;
    }

    CDDVariable dateAndTime = OfKind(ddvTDateAndTime);
    // The date-and-time default is checked bit for bit.
    EXPECT_EQ(BitsOf(*dateAndTime.getValue()), 0x210100u) << "Monday 1 January 1900";

    // An enumerator type defaults to its smallest enumerator as a long, so 3 from {7, 3}; with no
    // enumerators the default is 0, and an index type with no elements also gives 0.
    CDDVariable enumerated = OfType(EnumeratorType({7, 3}));
    EXPECT_EQ(enumerated.getValue()->getVariantType(), vtLong);
    EXPECT_EQ(enumerated.getcValue()->getLong(), 3) << "the enumerator with the smallest value";
    EXPECT_EQ(OfKind(ddvTEnumerator).getValue()->getLong(), 0) << "no enumerators";

    CDDVariable indexed = OfType(IndexType());
    EXPECT_EQ(indexed.getValue()->getVariantType(), vtInteger);
    EXPECT_EQ(indexed.getcValue()->getInt(), 9) << "the value of the element with the smallest key";
    EXPECT_EQ(OfKind(ddvTIndex).getValue()->getInt(), 0);
}

TEST_F(DDVariable, TheTypesDefaultComesBeforeItsInitialValue)
{
    // Without a type default, the initial value 2.5 serves as the default and stays a double,
    // while the value is converted to the float kind. Once the type has its own default of 4, that
    // default wins.
    CDDType type(ddvTFloat);
    type.putInitialValue(CDDCommonVariant(2.5));
    CDDVariable variable = OfType(type);
    EXPECT_EQ(variable.getDefaultValue()->getVariantType(), vtDouble);
    EXPECT_EQ(variable.getValue()->getVariantType(), vtFloat);
    EXPECT_FLOAT_EQ(variable.getcValue()->getFloat(), 2.5f);

    type.putDefaultValue(CDDCommonVariant(4));
    CDDVariable withDefault = OfType(type);
    EXPECT_EQ(withDefault.getDefaultValue(), withDefault.getTypeInfo()->getDefaultValue()) << "the type's own field";
    EXPECT_FLOAT_EQ(withDefault.getValue()->getFloat(), 4.0f);

    // Changing the type's default after the value was filled does not refill it.
    withDefault.getTypeInfo()->putDefaultValue(CDDCommonVariant(8));
    EXPECT_FLOAT_EQ(withDefault.getValue()->getFloat(), 4.0f) << "filled only once";
}

TEST_F(DDVariable, ADefaultThatDoesNotConvertThrowsAndLeavesTheValueNull)
{
    // A text default that cannot become a float makes getValue throw and leaves the value null, so
    // getDisplayString throws too. IsLegalValue answers false instead of throwing, and
    // IsDefaultValue still answers true.
    CDDType type(ddvTFloat);
    type.putDefaultValue(CDDCommonVariant("fast"));
    CDDVariable variable = OfType(type);
    EXPECT_THROW(variable.getValue(), EVariantException);
    EXPECT_EQ(variable.getcValuePlain()->getVariantType(), vtNull);
    EXPECT_THROW(variable.getDisplayString(), EVariantException);
    EXPECT_FALSE(variable.IsLegalValue(nullptr));
    EXPECT_TRUE(variable.IsDefaultValue());
}

TEST_F(DDVariable, TheWorkedOutDefaultIsNeitherCopiedNorWritten)
{
    // getDefaultValue works out a float default and keeps it in the variable. Switching the type
    // to ObjectRef leaves the kept value in place. Copy construction, binary reading and
    // assignment do not carry that kept default, so each target shows null.
    CDDVariable variable = OfKind(ddvTFloat);
    EXPECT_EQ(variable.getDefaultValue()->getVariantType(), vtFloat);
    variable.getTypeInfo()->putKind(ddvTObjectRef);
    EXPECT_EQ(variable.getDefaultValue()->getVariantType(), vtFloat) << "an ObjectRef type leaves it as it was";
    const CDDVariable copy(variable);
    EXPECT_EQ(copy.getcDefaultValue()->getVariantType(), vtNull);
    CDDVariable read;
    ReadFrom(BinaryOf(variable), read);
    EXPECT_EQ(read.getcDefaultValue()->getVariantType(), vtNull);
    CDDVariable assigned = OfKind(ddvTObjectRef);
    assigned = variable;
    EXPECT_EQ(assigned.getcDefaultValue()->getVariantType(), vtNull) << "assignment keeps its own";
}

TEST_F(DDVariable, IsDefaultValue)
{
    // The default 1, whether filled in or put explicitly, counts as the default value, while 2
    // does not. A text default against an Integer value makes the comparison throw.
    CDDVariable variable = OfKind(ddvTInt);
    EXPECT_TRUE(variable.IsDefaultValue());
    variable.putValue(CDDCommonVariant(1));
    EXPECT_TRUE(variable.IsDefaultValue());
    variable.putValue(CDDCommonVariant(2));
    EXPECT_FALSE(variable.IsDefaultValue());
    CDDType textDefault(ddvTInt);
    textDefault.putDefaultValue(CDDCommonVariant("one"));
    CDDVariable refused = OfType(textDefault);
    refused.putValue(CDDCommonVariant(5));
    EXPECT_THROW(refused.IsDefaultValue(), EVariantException) << "an Integer is not compared with a String";
}

TEST_F(DDVariable, LegalValuesByKind)
{
    // A max range number of 0 means one range at index 0, and 1 means ranges at 0 and 1. A value
    // is legal inside any range, bounds included, so 10 is legal in 0..10. A lower bound alone
    // leaves the top open, a null minimum leaves the bottom open, and no bounds at all accept any
    // number but refuse text.
    CDDType closed(ddvTInt);
    closed.putMaxRangeNo(0);
    closed.putMinMaxValue(0, CDDCommonVariant(0), CDDCommonVariant(10));
    CDDType lowerOnly(ddvTInt);
    lowerOnly.putMaxRangeNo(0);
    lowerOnly.putMinValues(0, CDDCommonVariant(0));
    CDDType open(ddvTInt);
    open.putMaxRangeNo(0);
    CDDType nullMinimum(ddvTInt);
    nullMinimum.putMaxRangeNo(0);
    nullMinimum.putMinMaxValue(0, CDDCommonVariant(), CDDCommonVariant(10));
    CDDType twoRanges(ddvTDouble);
    twoRanges.putMaxRangeNo(1);
    twoRanges.putMinMaxValue(0, CDDCommonVariant(0.0), CDDCommonVariant(1.0));
    twoRanges.putMinMaxValue(1, CDDCommonVariant(5.0), CDDCommonVariant(6.0));
    const CDDType enumerated = EnumeratorType({3, 7});
    const CDDType text(ddvTASCII);
    const CDDType duration(ddvTDuration);
    const CDDType date(ddvTDate);

    // Enumerator types need a long that matches an enumerator, so the text "7" is refused. Text
    // kinds also take numbers, duration refuses text, and a date type or a missing type accepts
    // anything.
    const struct {
        const CDDType* type;
        CDDCommonVariant value;
        bool legal;
    } cases[] = {
        {&closed, 10, true},
        {&closed, 11, false},
        {&closed, -1, false},
        {&lowerOnly, -1, false},
        {&lowerOnly, 1000, true},
        {&open, 123456, true},
        {&open, "x", false},
        {&nullMinimum, -50, true},
        {&nullMinimum, 11, false},
        {&twoRanges, 5.5, true},
        {&twoRanges, 3.0, false},
        {&enumerated, static_cast<long>(7), true},
        {&enumerated, static_cast<long>(5), false},
        {&enumerated, "7", false},
        {&text, "abc", true},
        {&text, 12, true},
        {&duration, 1.0, true},
        {&duration, "x", false},
        {&date, "anything", true},
        {nullptr, "anything", true},
    };
    // Each case is checked through the static check and, when a type exists, through a variable of
    // that type; both must give the same answer.
    int index = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(CDDVariable::IsLegalValueAccordingType(&c.value, c.type), c.legal) << "case " << index;
        if (c.type) {
            const CDDVariable variable = OfType(*c.type);
            EXPECT_EQ(variable.IsLegalValue(&c.value), c.legal) << "case " << index;
        }
        ++index;
    }
    // A null value is illegal for the static check.
    EXPECT_FALSE(CDDVariable::IsLegalValueAccordingType(nullptr, &closed));

    // IsLegalValue(nullptr) checks the variable's own value, filling it first: 1 lies within
    // 0..10, and 20 does not.
    CDDVariable own = OfType(closed);
    EXPECT_TRUE(own.IsLegalValue(nullptr)) << "the own value, filled with 1";
    own.putValue(CDDCommonVariant(20));
    EXPECT_FALSE(own.IsLegalValue(nullptr));
    // A pointer value cannot be converted, and the check reports it as illegal instead of
    // throwing.
    int pointed = 5;
    const CDDCommonVariant pointer(&pointed);
    EXPECT_FALSE(own.IsLegalValue(&pointer)) << "a refused conversion is illegal, not an exception";
}

// The value is multiplied by the scaling factor before formatting, and a format without a leading
// % behaves as if it had one, so 5.2f works like %5.2f.
TEST_F(DDVariable, ArithmeticDisplayUsesOnlyFormatsThatSuitTheValue)
{
    const struct {
        enumDDVariableType kind;
        CDDCommonVariant value;
        const char* format;
        double scaling;
        const char* shown;
    } cases[] = {
        {ddvTFloat, 1.5f, "", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "5.2f", 2.0, " 3.00"},
        {ddvTFloat, 1.5f, "%5.2f", 2.0, " 3.00"},
        {ddvTDouble, 12.34, "%.1f kg", 1.0, "12.3 kg"},
        {ddvTDouble, 12.34, "%g %%", 1.0, "12.34 %"},
        {ddvTInt, 42, "04d", 1.0, "0042"},
        {ddvTInt, 3, "%d", 2.5, "7"},
        {ddvTInt, -3, "%d", 2.5, "-7"},
        {ddvTInt, 255, "%X", 1.0, "FF"},
        {ddvTInt, 2000000000, "%d", 10.0, "2147483647"},
        {ddvTUnsigned, static_cast<unsigned long>(4000000000u), "%u", 1.0, "4000000000"},
        {ddvTUnsigned, static_cast<unsigned long>(4000000000u), "%d", 1.0, "-294967296"},
        // Formats that do not suit the value, or that would read what was
        // never passed, give the value's plain text.
        {ddvTFloat, 1.5f, "%n", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%s", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%d", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%f%f", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%*f", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%1$f", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "%.9999f", 1.0, "1.5"},
        {ddvTFloat, 1.5f, "kg", 1.0, "1.5"},
        {ddvTInt, 42, "%s", 1.0, "42"},
        {ddvTInt, 42, "%f", 2.0, "42"},
        {ddvTInt, 42, "%n%d", 1.0, "42"},
        {ddvTUnsigned, static_cast<unsigned long>(7), "%p", 1.0, "7"},
    };
    // Each case builds a fresh variable from its kind, value, format and scaling and compares the
    // display text.
    for (const auto& c : cases) {
        const CDDVariable variable = Holding(c.kind, c.value, c.format, c.scaling);
        EXPECT_STREQ(variable.getDisplayString(), c.shown) << c.format;
    }
}

TEST_F(DDVariable, SpecialFloatingValuesHaveTheirOwnTexts)
{
    // Infinities and NaN give fixed texts whatever the kind, before any format is applied. Integer
    // and unsigned kinds also recognise the text forms 1.#INF, -1.#INF and 1.#QNAN.
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        enumDDVariableType kind;
        CDDCommonVariant value;
        const char* shown;
    } cases[] = {
        {ddvTDouble, -infinity, "IEEE#: -INFINITE"},
        {ddvTDouble, infinity, "IEEE#: +INFINITE"},
        {ddvTDouble, std::numeric_limits<double>::quiet_NaN(), "IEEE#: NOT A NUMBER"},
        {ddvTFloat, -std::numeric_limits<float>::infinity(), "IEEE#: -INFINITE"},
        {ddvTInt, "1.#INF", "IEEE#: +INFINITE"},
        {ddvTInt, "-1.#INF", "IEEE#: -INFINITE"},
        {ddvTUnsigned, "1.#QNAN", "IEEE#: NOT A NUMBER"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Holding(c.kind, c.value).getDisplayString(), c.shown) << c.shown;
        EXPECT_STREQ(Holding(c.kind, c.value, "%.2f").getDisplayString(), c.shown) << "before any format";
    }
    EXPECT_STREQ(Holding(ddvTInt, "#1").getDisplayString(), "#1") << "a leading # is no special value";
}

TEST_F(DDVariable, DisplayTextsAreBounded)
{
    // Display text is capped at 511 characters, whether the length comes from a wide number
    // format, a wide string format, or a bit enumerator size of 1000000 at eight characters per
    // unit of size.
    EXPECT_EQ(Holding(ddvTDouble, 1e200, "%.400f").getDisplayString().Len(), 511);
    EXPECT_EQ(Holding(ddvTASCII, "abc", "%600s").getDisplayString().Len(), 511);
    CDDType wide(ddvTBitEnumerator);
    wide.putSize(1000000);
    CDDVariable bits = OfType(wide);
    bits.putValue(CDDCommonVariant(1));
    EXPECT_EQ(bits.getDisplayString().Len(), 511);
}

TEST_F(DDVariable, TextEnumeratedAndIndexDisplays)
{
    // Text kinds accept a %s format with width or precision and text after it, and a missing
    // leading % is treated as present, so -5s| pads abc to five. Bracketed text, two %s, %n or %d
    // fall back to the plain text. Octet, bit string, time value, ObjectRef and undefined kinds
    // show empty text.
    const struct {
        CDDVariable variable;
        const char* shown;
    } cases[] = {
        {Holding(ddvTASCII, "abc"), "abc"},
        {Holding(ddvTASCII, "abc", "%s!"), "abc!"},
        {Holding(ddvTASCII, "abc", "[%s]"), "abc"},
        {Holding(ddvTPackedASCII, "abc", "-5s|"), "abc  |"},
        {Holding(ddvTPassword, "abc", "%.1s"), "a"},
        {Holding(ddvTASCII, "abc", "%s%s"), "abc"},
        {Holding(ddvTASCII, "abc", "%n"), "abc"},
        {Holding(ddvTASCII, "abc", "%d"), "abc"},
        {Holding(ddvTVisible, "abc"), "abc"},
        {Holding(ddvTVisible, "abc", "%s!"), "abc!"},
        {Holding(ddvTEUC, "abc"), "abc"},
        {Holding(ddvTEUC, "abc", "%d"), "abc"},
        {Holding(ddvTOCtet, "abc"), ""},
        {Holding(ddvTBitString, "abc"), ""},
        {Holding(ddvTTimeValue, 1.0), ""},
        {Holding(ddvTObjectRef, 1), ""},
        {Holding(ddvTUndefined, 1), ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.variable.getDisplayString(), c.shown) << c.shown;

    // The display shows the description of the enumerator that matches the value, or the number
    // itself when none matches, as with 5.
    CDDVariable enumerated = OfType(EnumeratorType({3, 7}));
    enumerated.putValue(CDDCommonVariant(static_cast<long>(7)));
    EXPECT_STREQ(enumerated.getDisplayString(), "e7");
    enumerated.putValue(CDDCommonVariant(static_cast<long>(5)));
    EXPECT_STREQ(enumerated.getDisplayString(), "5");

    CDDVariable indexed = OfType(IndexType());
    indexed.putValue(CDDCommonVariant(5));
    EXPECT_STREQ(indexed.getDisplayString(), "second") << "looked up by key";
    // 9 is a value of the index type but not one of its keys, so the number itself is shown.
    indexed.putValue(CDDCommonVariant(9));
    EXPECT_STREQ(indexed.getDisplayString(), "9");
}

TEST_F(DDVariable, BitEnumeratorDisplayShowsTheNamedBitsOfTheValue)
{
    // Each bit enumerator value acts as a mask. A position prints 1 only when the value has that
    // bit and an enumerator has that mask, most significant bit first. Size 1 gives eight
    // characters: 7 holds the masks 1, 2 and 4, enumerators exist for 1 and 4, so the text is
    // 00000101, and 2 alone gives all zeros.
    CDDType type(ddvTBitEnumerator);
    CDDBitEnumeratorSet bits;
    bits.Add(CDDBitEnumerator(1));
    bits.Add(CDDBitEnumerator(4));
    bits.Add(CDDBitEnumerator(static_cast<std::int32_t>(0x80000000u)));
    type.setBitEnumeratorSet(std::make_unique<CDDBitEnumeratorSet>(bits));
    type.putSize(1);
    CDDVariable variable = OfType(type);
    variable.putValue(CDDCommonVariant(7));
    EXPECT_STREQ(variable.getDisplayString(), "00000101") << "bit 1 has no bit enumerator";
    variable.putValue(CDDCommonVariant(2));
    EXPECT_STREQ(variable.getDisplayString(), "00000000");

    // Size 5 gives 40 characters. 0x80000001 sets the masks 1 and 0x80000000, so after eight
    // leading zeros the mask 0x80000000 prints a 1 that lies 31 places left of the final 1.
    variable.getTypeInfo()->putSize(5);
    variable.putValue(CDDCommonVariant(static_cast<unsigned long>(0x80000001u)));
    const std::string shown(variable.getDisplayString());
    ASSERT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown, std::string(8, '0') + "1" + std::string(30, '0') + "1");

    // A size of 0 or below gives empty text.
    variable.getTypeInfo()->putSize(0);
    EXPECT_STREQ(variable.getDisplayString(), "");
    variable.getTypeInfo()->putSize(-1);
    EXPECT_STREQ(variable.getDisplayString(), "");
}

TEST_F(DDVariable, DateAndTimeDisplaysDecodeTheWireBytes)
{
    // The lambda turns raw wire bytes of the given kind into the stored double through
    // CDateTimeBytes::FromWire. The date, time and duration kinds decode that stored value into
    // the texts shown.
    const auto wire = [](EDateTimeKind kind, std::vector<std::uint8_t> bytes) {
        return CDDCommonVariant(CDateTimeBytes::FromWire(kind, bytes)->Stored());
    };
    const struct {
        enumDDVariableType kind;
        CDDCommonVariant value;
        const char* shown;
    } cases[] = {
        {ddvTDateAndTime, wire(EDateTimeKind::DateAndTime, {0x00, 0x00, 0x1E, 0x0C, 0x61, 0x03, 0x62}),
         "01-03-1998 wed 12:30,0"},
        {ddvTDateAndTime, Bits(0x00EA601E0C2F0667), "15-06-2003 mon 12:30,60000"},
        {ddvTDateAndTime, wire(EDateTimeKind::DateAndTime, {0x01, 0x2C, 0x9E, 0x97, 0xFF, 0xFF, 0xFF}),
         "31-63-2155 sun 23:30,300"},
        {ddvTDate, Bits(0x630C1F), "31-12-1999"},
        {ddvTDate, wire(EDateTimeKind::Date, {0x01, 0x01, 0x80}), "01-01-2028"},
        {ddvTDate, wire(EDateTimeKind::Date, {0x1C, 0x02, 0xFF}), "28-02-2155"},
        {ddvTTime, CDDCommonVariant(CDateTimeBytes::FromTime({45296789u, 7000}).Stored()), "7000,45296789"},
        {ddvTTime, wire(EDateTimeKind::Time, {0x00, 0x00, 0x00, 0x05, 0x00, 0x00}), "00,0005"},
        {ddvTDuration, CDDCommonVariant(CDateTimeBytes::FromDuration({1500u, 2}).Stored()), "02:1500"},
        {ddvTDuration, wire(EDateTimeKind::Duration, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}), "01:-001"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Holding(c.kind, c.value, "%s").getDisplayString(), c.shown) << c.shown;

    // The default values display as these base texts, and text that cannot convert makes the date
    // display throw.
    EXPECT_STREQ(OfKind(ddvTDateAndTime).getDisplayString(), "01-01-1900 mon 00:00,0") << "the default";
    EXPECT_STREQ(OfKind(ddvTDate).getDisplayString(), "00-00-1900");
    EXPECT_STREQ(OfKind(ddvTDuration).getDisplayString(), "00:0000");
    EXPECT_THROW(Holding(ddvTDate, "today").getDisplayString(), EVariantException);
}

TEST_F(DDVariable, WithoutATypeItBehavesAsUndefined)
{
    // Without a type, the variable acts as the undefined kind: null value and default, empty
    // display, any value legal, and no TYPE element in the XML. putTypeInfo then installs a new
    // type.
    CDDVariable variable;
    variable.setTypeInfo(nullptr);
    EXPECT_EQ(variable.getValue()->getVariantType(), vtNull);
    EXPECT_EQ(variable.getDefaultValue()->getVariantType(), vtNull);
    EXPECT_STREQ(variable.getDisplayString(), "");
    EXPECT_TRUE(variable.IsLegalValue(nullptr));
    EXPECT_STREQ(variable.ToString(2), "VARIABLE{DEFINITION{Name:unknown, Kind:0}, VALUE:NULL, Help:, Label:, "
                                       "ConstantUnit:, VariableUnit:, Available:0, ToBeWritten:0, ToBeEdited:0, "
                                       "Validity:1}");
    EXPECT_EQ(XmlOf(variable).find("<TYPE>"), std::string::npos);
    variable.putTypeInfo(CDDType(ddvTInt));
    ASSERT_NE(variable.getcTypeInfo(), nullptr);
    EXPECT_EQ(variable.getcTypeInfo()->getKind(), ddvTInt);
}

TEST_F(DDVariable, EqualityCopiesAndAssignment)
{
    // The last set time is copied back after each putValue, so only the value makes the variables
    // differ. 43 differs from 42, and so does the text "42", which cannot be compared with an
    // integer.
    const CDDVariable variable = FilledVariable();
    CDDVariable other = FilledVariable();
    EXPECT_TRUE(variable == other);
    other.putValue(CDDCommonVariant(43));
    other.putLastSetTime(variable.getLastSetTime());
    EXPECT_FALSE(variable == other);
    other.putValue(CDDCommonVariant("42"));
    other.putLastSetTime(variable.getLastSetTime());
    EXPECT_FALSE(variable == other) << "values that cannot be compared are unequal";
    // Write handling, the type's size and removing the type each break equality, in both
    // directions.
    other = variable;
    other.putHandling(ddvhTWrite, true);
    EXPECT_FALSE(variable == other);
    other = variable;
    other.getTypeInfo()->putSize(4);
    EXPECT_FALSE(variable == other);
    other.setTypeInfo(nullptr);
    EXPECT_FALSE(variable == other);
    EXPECT_FALSE(other == variable);

    // Assigning from a variable without a type leaves the target with none as well.
    CDDVariable assigned;
    assigned = variable;
    EXPECT_TRUE(assigned == variable);
    EXPECT_EQ(assigned.getcTypeInfo(), variable.getcTypeInfo()) << "assignment shares the type";
    assigned = other;
    EXPECT_EQ(assigned.getcTypeInfo(), nullptr);

    // CompareTo needs the same class: an array with the same id and name, and a unit built on a
    // variable definition, both compare false.
    const std::unique_ptr<CDDObject> copy = variable.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copy), typeid(CDDVariable));
    EXPECT_TRUE(variable.CompareTo(*copy));
    EXPECT_FALSE(variable.CompareTo(CDDArray(CDDDefinition(5, "speed", ddoKArrayDef))));
    EXPECT_FALSE(variable.CompareTo(CDDUnit(CDDDefinition(5, "speed", ddoKVariableDef))))
        << "another class with a variable's kind";
}

// Copies share the texts, the handling and the last response code of the
// original until one of them changes them: a change shows in that one only.
TEST_F(DDVariable, ACopysChangeOfASharedPartLeavesTheOriginalAsItWas)
{
    // Each entry changes one part through a put, a getter or a set to null. A fresh copy and a
    // fresh assignment target first share the last response code, class description and type with
    // the original. After the change, the copy's bytes differ while the original keeps its bytes
    // and still equals FilledVariable.
    const CDDVariable original = FilledVariable();
    const struct {
        const char* label;
        void (*change)(CDDVariable&);
    } changes[] = {
        {"label", [](CDDVariable& v) { v.putLabel("Other"); }},
        {"help", [](CDDVariable& v) { v.putHelp("other help"); }},
        {"constant unit", [](CDDVariable& v) { v.putConstantUnit("km"); }},
        {"handling", [](CDDVariable& v) { v.putHandling(ddvhTWrite, !v.getHandling(ddvhTWrite)); }},
        {"last response code put", [](CDDVariable& v) { v.putLastResponseCode(CDDResponseCode(9)); }},
        {"last response code changed in place", [](CDDVariable& v) { v.getLastResponseCode()->putDescription("x"); }},
        {"class", [](CDDVariable& v) { v.putClass(Classes({ddvCLocal})); }},
        {"class changed in place", [](CDDVariable& v) { v.getClass()->putClassInfo(ddvCLocal, true); }},
        {"class removed", [](CDDVariable& v) { v.setClass(nullptr); }},
        {"unit variable", [](CDDVariable& v) { v.putUnitVariable(CDDDefinition(10, "other", ddoKVariableDef)); }},
        {"unit variable removed", [](CDDVariable& v) { v.setUnitVariable(nullptr); }},
        {"response codes", [](CDDVariable& v) { v.putResponseCodes(CDDResponseCodeSpecifier()); }},
        {"response codes changed in place",
         [](CDDVariable& v) { v.getResponseCodes()->putDefinition(CDDDefinition(13, "other", ddoKResponseCodesDef)); }},
        {"pre-edit actions", [](CDDVariable& v) { v.putPreEditActions(Actions({99})); }},
        {"post-edit actions", [](CDDVariable& v) { v.putPostEditActions(Actions({99})); }},
        {"pre-read actions", [](CDDVariable& v) { v.putPreReadActions(Actions({99})); }},
        {"post-read actions", [](CDDVariable& v) { v.putPostReadActions(Actions({99})); }},
        {"pre-write actions", [](CDDVariable& v) { v.putPreWriteActions(Actions({99})); }},
        {"post-write actions", [](CDDVariable& v) { v.putPostWriteActions(Actions({99})); }},
        {"post-write actions changed in place",
         [](CDDVariable& v) { v.getPostWriteActions()->Add(CDDDefinition(99, "a99", ddoKMethodDef)); }},
        {"pre-edit actions removed", [](CDDVariable& v) { v.setPreEditActions(nullptr); }},
        {"relations", [](CDDVariable& v) { v.putRelations(VariableDefinitions({8})); }},
        {"relations removed", [](CDDVariable& v) { v.setRelations(nullptr); }},
        {"type", [](CDDVariable& v) { v.putTypeInfo(CDDType(ddvTFloat)); }},
        {"type changed in place", [](CDDVariable& v) { v.getTypeInfo()->putSize(4); }},
        {"type removed", [](CDDVariable& v) { v.setTypeInfo(nullptr); }},
    };
    const std::string originalForm = BinaryOf(original);
    for (const auto& [label, change] : changes) {
        CDDVariable copy = original;
        EXPECT_EQ(copy.getcLastResponseCode(), original.getcLastResponseCode()) << label << ": shared before";
        EXPECT_EQ(copy.getcClass(), original.getcClass()) << label << ": the description shared before";
        EXPECT_EQ(copy.getcTypeInfo(), original.getcTypeInfo()) << label << ": the type shared before";
        change(copy);
        EXPECT_NE(BinaryOf(copy), originalForm) << label << ": the copy changed";
        EXPECT_EQ(BinaryOf(original), originalForm) << label << ": the original stays";
        EXPECT_TRUE(original == FilledVariable()) << label << ": the original stays";
        CDDVariable assigned;
        assigned = original;
        change(assigned);
        EXPECT_EQ(BinaryOf(original), originalForm) << label << ": the original stays after an assignment";
        EXPECT_TRUE(original == FilledVariable()) << label << ": the original stays after an assignment";
    }
}

// A copy that is changed through a getter, whose parts the original shares,
// then copied on: the original, the first copy's change and the second copy
// each keep their own state.
TEST_F(DDVariable, ChangesThroughGettersStayWithTheirCopy)
{
    // first turns read handling off and, through getTypeInfo, changes the type size from 2 to 4;
    // second is copied from first and turns write handling on. The original keeps size 2 and first
    // keeps both handling values. Neither changed the type after the copy, so first and second
    // still point at the same type.
    const CDDVariable original = FilledVariable();
    const std::string originalForm = BinaryOf(original);
    CDDVariable first = original;
    first.putHandling(ddvhTRead, false);
    first.getTypeInfo()->putSize(4);
    CDDVariable second = first;
    second.putHandling(ddvhTWrite, true);
    EXPECT_EQ(BinaryOf(original), originalForm) << "original";
    EXPECT_FALSE(first.getHandling(ddvhTRead)) << "first keeps its read handling";
    EXPECT_FALSE(first.getHandling(ddvhTWrite)) << "first is not changed by the second";
    EXPECT_TRUE(second.getHandling(ddvhTWrite)) << "second changed";
    EXPECT_EQ(second.getcTypeInfo()->getSize(), 4) << "second copied the first's type";
    EXPECT_EQ(original.getcTypeInfo()->getSize(), 2) << "original type";
    EXPECT_EQ(second.getcTypeInfo(), first.getcTypeInfo()) << "the type stays shared while neither changes it";
}

TEST_F(DDVariable, Casts)
{
    // The casts follow the definition kind as well as the class. With an array kind the variable
    // cast gives null while the object-variable cast still returns the object, and a command kind
    // makes that one null too.
    CDDVariable variable;
    EXPECT_EQ(variable.CastToVariable(), &variable);
    EXPECT_EQ(variable.CastToObjectVariable(), &variable);
    EXPECT_EQ(variable.CastToObject(), &variable);
    EXPECT_EQ(variable.CastToArray(), nullptr);
    EXPECT_EQ(variable.CastToUnit(), nullptr);
    variable.putDefinition(CDDDefinition(1, "odd", ddoKArrayDef));
    EXPECT_EQ(variable.CastToVariable(), nullptr);
    EXPECT_EQ(variable.CastToArray(), nullptr) << "a variable is never an array";
    EXPECT_EQ(variable.CastToObjectVariable(), &variable);
    variable.putDefinition(CDDDefinition(1, "odd", ddoKCommandDef));
    EXPECT_EQ(variable.CastToObjectVariable(), nullptr);
}

TEST_F(DDVariable, TextForms)
{
    // Level 0 is empty and level 1 gives the name and value. Level 2 adds the texts, units, flags
    // and type kind. Level 3 adds the full type text, the error fields, times, timeouts, handling
    // as bits, the relations, the six action lists and the last response code.
    CDDVariable variable = FilledVariable();
    EXPECT_STREQ(variable.ToString(0), "");
    EXPECT_STREQ(variable.ToString(1), "VARIABLE{DEFINITION{Name:speed}, VALUE:42}");
    const std::string level2 = "VARIABLE{DEFINITION{Name:speed, Kind:0}, VALUE:42, Help:help, Label:Speed, "
                               "ConstantUnit:m, VariableUnit:bar, UnitVariable:DEFINITION{Name:unit}, "
                               "Available:0, ToBeWritten:1, ToBeEdited:1, Validity:0, TypeInfo:TYPE{Kind:2}";
    EXPECT_EQ(std::string(variable.ToString(2)), level2 + "}");
    std::string level3 = "VARIABLE{DEFINITION{Name:speed, Kind:0}, VALUE:42, Help:help, Label:Speed, "
                         "ConstantUnit:m, VariableUnit:bar, UnitVariable:DEFINITION{Name:unit, Kind:0}, "
                         "Available:0, ToBeWritten:1, ToBeEdited:1, Validity:0, TypeInfo:";
    level3 += variable.getcTypeInfo()->ToString(2);
    level3 += ", IsChecked:0, ErrorText:error, ErrorCode:-3, LastSetTime:16909060, ReadTimeout:100, "
              "WriteTimeout:200, Handling:01, Relations:SET{Count:2}";
    const std::string oneAction = ", ##ACTIONS#Actions:LIST{Count:1}";
    level3 += oneAction + oneAction + oneAction + oneAction + oneAction;
    level3 += ", ##ACTIONS#Actions:LIST{Count:2}, LastResponseCode:RESPONSE_CODE{}}";
    EXPECT_EQ(std::string(variable.ToString(3)), level3);

    // Removing these parts drops their entries, leaving five action lists.
    variable.setUnitVariable(nullptr);
    variable.setRelations(nullptr);
    variable.setPreEditActions(nullptr);
    variable.setLastResponseCode(nullptr);
    const std::string bare(variable.ToString(3));
    EXPECT_EQ(bare.find("UnitVariable"), std::string::npos);
    const std::string end = "WriteTimeout:200, Handling:01" + oneAction + oneAction + oneAction + oneAction
                          + ", ##ACTIONS#Actions:LIST{Count:2}}";
    ASSERT_GE(bare.size(), end.size());
    EXPECT_EQ(bare.substr(bare.size() - end.size()), end) << "absent parts are left out";
}

TEST_F(DDVariable, XmlForm)
{
    // Scalar fields are attributes on VARIABLE. Class, handling, type, value, the six action lists
    // with their method ids, the response codes and the last response code follow as child
    // elements.
    CDDVariable variable = FilledVariable();
    variable.putAvailablePlain(false);
    std::string expected = "<VARIABLE LABEL = \"Speed\" Available = \"0\" ToBeWritten = \"1\" ToBeEdited = \"1\" "
                           "AvailabilityTime = \"250\" UNIT = \"bar\" UNIT_VARIABLE = \"unit\" READ_TIMEOUT = \"100\" "
                           "WRITE_TIMEOUT = \"200\" VALIDITY = \"0\">";
    expected += XmlOf(*variable.getcClass());
    expected += "<HANDLING READ = \"1\" WRITE = \"0\"/>";
    expected += XmlOf(*variable.getcTypeInfo());
    expected += "<VALUE><NUMBER>42</NUMBER></VALUE>";
    expected += "<PRE_EDIT_ACTIONS><PRE_EDIT_ACTION id = \"m11\"/></PRE_EDIT_ACTIONS>"
                "<POST_EDIT_ACTIONS><POST_EDIT_ACTION id = \"m12\"/></POST_EDIT_ACTIONS>"
                "<PRE_READ_ACTIONS><PRE_READ_ACTION id = \"m13\"/></PRE_READ_ACTIONS>"
                "<POST_READ_ACTIONS><POST_READ_ACTION id = \"m14\"/></POST_READ_ACTIONS>"
                "<PRE_WRITE_ACTIONS><PRE_WRITE_ACTION id = \"m15\"/></PRE_WRITE_ACTIONS>"
                "<POST_WRITE_ACTIONS><POST_WRITE_ACTION id = \"m16\"/><POST_WRITE_ACTION id = \"m17\"/>"
                "</POST_WRITE_ACTIONS>";
    expected += XmlOf(*variable.getcResponseCodes());
    expected += XmlOf(*variable.getcLastResponseCode());
    expected += "</VARIABLE>";
    EXPECT_EQ(XmlOf(variable), expected);

    // With these parts removed, only handling, a STRING value and the pre-edit list, which is
    // still present but empty, remain. Unset timeouts and the availability time show -1.
    CDDVariable plain;
    plain.setClass(nullptr);
    plain.setResponseCodes(nullptr);
    plain.setLastResponseCode(nullptr);
    plain.setTypeInfo(nullptr);
    plain.setPostEditActions(nullptr);
    plain.setPreReadActions(nullptr);
    plain.setPostReadActions(nullptr);
    plain.setPreWriteActions(nullptr);
    plain.setPostWriteActions(nullptr);
    EXPECT_EQ(XmlOf(plain), "<VARIABLE LABEL = \"\" Available = \"0\" ToBeWritten = \"0\" ToBeEdited = \"0\" "
                            "AvailabilityTime = \"-1\" READ_TIMEOUT = \"-1\" WRITE_TIMEOUT = \"-1\" VALIDITY = \"1\">"
                            "<HANDLING READ = \"1\" WRITE = \"1\"/><VALUE><STRING/></VALUE>"
                            "<PRE_EDIT_ACTIONS></PRE_EDIT_ACTIONS></VARIABLE>");
}

TEST_F(DDVariable, FullFormInFieldOrder)
{
    // The full form is the sign, version 1, the framed definition, a zero byte and the fields
    // shared with the other object variables. Then come the framed value 42, the type, and a
    // two-bit handling array with mask 01, which reads back with write handling off.
    const CDDVariable written = FilledVariable();
    CBytes expected;
    expected.Int32(enumDDVariableSign).Int32(1).Frame(*written.getcDefinition()).Byte(0);
    SharedFields(expected, written);
    expected.Frame(CDDCommonVariant(42)).Frame(*written.getcTypeInfo());
    CDDBitArray handling;
    handling.SetArraySize(2);
    handling.SetStringMask("01");
    expected.Frame(handling);
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDVariable read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_FALSE(read.getHandling(ddvhTWrite));

    // Without a type, a single 32-bit marker takes the type's frame position, and reading it back
    // gives a null type.
    CDDVariable untyped(written);
    untyped.setTypeInfo(nullptr);
    const std::string bytes = BinaryOf(untyped);
    CBytes tail;
    tail.Frame(CDDCommonVariant(42)).Int32(4146).Frame(handling);
    EXPECT_EQ(bytes.substr(bytes.size() - tail.text.size()), tail.text);
    ReadFrom(bytes, read);
    EXPECT_EQ(read.getcTypeInfo(), nullptr);
}

TEST_F(DDVariable, WrongSignaturesInItsOwnFields)
{
    const CDDVariable written = FilledVariable();
    const std::string full = BinaryOf(written);
    CBytes value;
    value.Frame(CDDCommonVariant(42));
    // The value frame's offset is worked back from the end of the form by subtracting the framed
    // value, the type form and an empty bit array form. The type and handling offsets follow from
    // it.
    const std::size_t valueAt = full.size() - value.text.size() - BinaryOf(*written.getcTypeInfo()).size()
                              - BinaryOf(CDDBitArray()).size();
    const std::size_t typeAt = valueAt + value.text.size();
    const std::size_t handlingAt = typeAt + BinaryOf(*written.getcTypeInfo()).size();
    const struct {
        std::size_t at;
        const char* source;
        const char* description;
    } cases[] = {
        {valueAt, "CDDVariable::Deserialize", "CDDCommonVariant"},
        {typeAt, "Deserialize", "Deserialize_Object"},
        {handlingAt, "CDDVariable::Deserialize", "CDDVariable::m_Handling"},
    };
    // Overwriting the first byte at each offset with 0x7F must throw with the source and
    // description for that field, and the object read into must serialize as it did before.
    for (const auto& c : cases) {
        std::string damaged = full;
        damaged[c.at] = 0x7F;
        CDDVariable read;
        const std::string before = BinaryOf(read);
        ExpectThrows<ESerializeException>([&] { ReadFrom(damaged, read); }, 0x80005000u, c.source,
                                          c.description);
        EXPECT_EQ(BinaryOf(read), before);
    }
}

TEST_F(DDVariable, RunTimeFormIsTheValueAndTheStateRecord)
{
    // The run-time record carries the sign, the framed value, the definition and the unit
    // variable, two flag bytes, the error code -3 and the last set time; the type is not part of
    // it.
    CDDVariable written = FilledVariable();
    CBytes expected;
    expected.Int32(enumDDVariableSign).Frame(CDDCommonVariant(42)).Frame(*written.getcDefinition());
    expected.Frame(*written.getcUnitVariable()).Byte(1).Byte(1).Int32(-3).Int32(0x01020304);
    EXPECT_EQ(RunTimeFormOf(written), expected.text);

    CDDVariable read = OfKind(ddvTInt);
    ReadRunTimeForm(expected.text, read);
    EXPECT_EQ(read.getcValuePlain()->getInt(), 42);
    EXPECT_EQ(read.getcTypeInfo()->getSize(), 1) << "the type is not part of the record";

    // Byte 4 is the start of the value frame, right after the four-byte sign. Corrupting it must
    // throw from ReadObjectVariableData and leave the target's full binary form unchanged.
    std::string damaged = expected.text;
    damaged[4] = 0x30;
    CDDVariable target = FilledVariable();
    const std::string before = BinaryOf(target);
    ExpectThrows<ESerializeException>([&] { ReadRunTimeForm(damaged, target); }, 0x80005000u,
                                      "CDDVariable::ReadObjectVariableData", "CDDCommonVariant");
    EXPECT_EQ(BinaryOf(target), before);
}

TEST_F(DDVariable, CrossesApartmentsThroughTheObjectPointer)
{
    // The round trip through the object pointer keeps equality and the attributes-available flag,
    // but the change level and the last change level come back as 0.
    CDDVariable variable = FilledVariable();
    variable.putAttributesAvailable(true);
    variable.putChangeLevel(3);
    variable.putLastChangeLevel(4);
    const CDDObjectPtr read = ThroughObjectPtr(variable);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDVariable));
    const auto& back = static_cast<const CDDVariable&>(*read.getcPtr());
    EXPECT_TRUE(back == variable);
    EXPECT_TRUE(back.getAttributesAvailable());
    EXPECT_EQ(back.getChangeLevel(), 0);
    EXPECT_EQ(back.getLastChangeLevel(), 0);
    ExpectEveryTruncationThrows(CDDObjectPtr(variable.GetObjectCopy()), CDDObjectPtr());

    // The factory builds a CDDVariable from the variable class sign.
    const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDVariableSign);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(DynamicType(*created), typeid(CDDVariable));
}

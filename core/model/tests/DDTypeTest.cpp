/*
 * Tests CDDType through gtest: the parts that putKind builds for each kind, the range tables,
 * default and initial values cut to the size, assignment and copy, equality, the binary form, and
 * the ToString and XML text forms. The helpers in the anonymous namespace build fixture types and
 * part sets that the tests reuse. Filled gives a kind every sort of part that kind carries, so the
 * round-trip and equality tests can loop over kinds. The binary tests compare BinaryOf output with
 * byte rows built through CBytes, so each expected row fixes the order in which CDDType writes its
 * fields.
 */
#include "core/model/DDType.h"

#include "core/model/tests/TestElements.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace testing_elements;

namespace {

// Appends the eight bytes of the double's bit pattern to the builder, least significant byte
// first, and returns the same builder so calls can chain. For example, 1.0 has the bits
// 0x3FF0000000000000 and appends 00 00 00 00 00 00 F0 3F.
CBytes& Double(CBytes& bytes, double value)
{
    std::uint64_t bits = 0;
    // Copies the object representation into an integer so that the shifts below can read it one
    // byte at a time.
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting by 8 * i moves byte i to the bottom, and the cast keeps only that byte: i = 0 gives
    // the lowest byte and i = 7 the highest.
    for (int i = 0; i < 8; ++i)
        bytes.Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

// Wraps a variant in a dedicated value that carries a description, as in Named(0, "Off").
CDDDedicatedValue Named(const CDDCommonVariant& value, const char* description)
{
    CDDDedicatedValue named(value);
    named.putDescription(description);
    return named;
}

// Two dedicated values, 0 "Off" and 1 "On". Tests that put this set on a kind that keeps it expect
// getCount() to be 2.
CDDDedicatedValueSet DedicatedValues()
{
    CDDDedicatedValueSet values;
    values.Add(Named(0, "Off"));
    values.Add(Named(1, "On"));
    return values;
}

// A set holding one enumerator described as "On". The XML test shows it as INTNUMBER "1" with
// LABEL "On".
CDDEnumeratorSet Enumerators()
{
    CDDEnumerator on(1);
    on.putDescription("On");
    CDDEnumeratorSet set;
    set.Add(on);
    return set;
}

// A set holding one string option with the string value "A" and the description "Option A". The
// XML test shows both.
CDDStringOptionSet Options()
{
    CDDStringOption option(CDDCommonVariant("A"));
    option.putDescription("Option A");
    CDDStringOptionSet set;
    set.Add(option);
    return set;
}

// An item array whose definition carries the given name, with one element at 1. Tests read the
// name back through getcDefinition()->getName(), and the XML test uses it as the idref.
CDDItemArray NamedItemArray(const char* name)
{
    CDDItemArray array(CDDDefinition(40, name, ddoKItemArrayDef));
    array.putItem(1, CDDElement(1, CDDDefinition(41, "V", ddoKVariableDef)));
    return array;
}

// An Int type of size 2 without ranges and with two dedicated values.
CDDType IntType()
{
    CDDType type(ddvTInt);
    type.putSize(2);
    // No range count is put, so it stays -1. BinaryFormOfAnIntType expects that -1 in the row.
    type.putDedicatedValues(DedicatedValues());
    return type;
}

// A Float type with ranges 0 .. maxRangeNo, each with a minimum i and, for
// even i, a maximum 10 * i.
CDDType FloatWithRanges(std::int32_t maxRangeNo)
{
    CDDType type(ddvTFloat);
    type.putMaxRangeNo(maxRangeNo);
    // With maxRangeNo 2 this gives range 0 with min 0 and max 0, range 1 with min 1 and no max,
    // and range 2 with min 2 and max 20. RangeTables checks exactly these entries.
    for (std::int32_t i = 0; i <= maxRangeNo; ++i) {
        type.putMinValues(i, CDDCommonVariant(i));
        if (i % 2 == 0)
            type.putMaxValues(i, CDDCommonVariant(10 * i));
    }
    type.putScalingFactor(2.5);
    type.putDisplayFormat("%5.2f");
    return type;
}

// A type of the kind with a part of each sort that the kind carries.
CDDType Filled(enumDDVariableType kind)
{
    CDDType type(kind);
    // Set to true so the round-trip tests can check that the flag survives reading. In the binary
    // rows it shows as Byte(1), where types left at the default write Byte(0).
    type.setCheckForExactKind(true);
    type.putStringOptionSet(Options());
    type.putDefaultValue(CDDCommonVariant(1));
    type.putInitialValue(CDDCommonVariant(2));
    // The arithmetic kinds are the enum range from ddvTFloat to ddvTUnsigned. That range covers
    // Float, Double, Int and Unsigned, and only these kinds get ranges, a scaling factor and an
    // edit format here.
    if (kind >= ddvTFloat && kind <= ddvTUnsigned) {
        type.putMaxRangeNo(1);
        // Range 0 gets both bounds, -5 and 5. Range 1 gets only the maximum 9, so the binary row
        // covers a range without a minimum.
        type.putMinMaxValue(0, CDDCommonVariant(-5), CDDCommonVariant(5));
        type.putMaxValues(1, CDDCommonVariant(9));
        type.putScalingFactor(0.5);
        type.putEditFormat("%d");
    }
    // Put for every kind. For Undefined, Enumerator and BitEnumerator the type ignores it, as
    // DedicatedValuesBelongToTheirKinds shows.
    type.putDedicatedValues(DedicatedValues());
    if (kind == ddvTEnumerator)
        type.putEnumeratorSet(Enumerators());
    if (kind == ddvTBitEnumerator)
        type.getBitEnumeratorSet()->Add(CDDBitEnumerator(4));
    if (kind == ddvTEnumerator || kind == ddvTBitEnumerator)
        type.putMaxEnumIndex(6);
    if (kind == ddvTIndex)
        type.putArrayObject(NamedItemArray("IA"));
    // Put last because the set accessors above reset the size to 1. Putting it earlier would leave
    // Enumerator types at size 1 instead of the 3 that the binary rows expect.
    type.putSize(3);
    return type;
}

// The expected XML opening of a type whose default and initial values are both null: each is
// written as an empty STRING value.
const std::string kNullValues = "<TYPE><DEFAULT_VALUE><VALUE><STRING/></VALUE></DEFAULT_VALUE>"
                                "<INITIAL_VALUE><VALUE><STRING/></VALUE></INITIAL_VALUE>";
// The expected XML closing of a type with an empty string option set. It ends the TYPE element
// that kNullValues opens.
const std::string kNoOptions = "<STRING_OPTIONS ><StringOptionS></StringOptionS></STRING_OPTIONS></TYPE>";

} // namespace

TEST(DDType, DefaultsAndTheConstructorWithAKind)
{
    // A default-constructed type is Undefined, with size and range count -1, scaling factor 1,
    // empty formats, and null default and initial values. Only the string option set exists, and
    // it is empty.
    const CDDType type;
    EXPECT_EQ(type.getKind(), ddvTUndefined);
    EXPECT_EQ(type.getSize(), -1);
    EXPECT_EQ(type.getMaxRangeNo(), -1);
    EXPECT_EQ(type.getScalingFactor(), 1.0);
    EXPECT_STREQ(type.getDisplayFormat(), "");
    EXPECT_STREQ(type.getEditFormat(), "");
    EXPECT_EQ(type.getcDefaultValue()->getVariantType(), vtNull);
    EXPECT_EQ(type.getcInitialValue()->getVariantType(), vtNull);
    EXPECT_EQ(type.getMaxEnumIndex(), 1);
    EXPECT_EQ(type.getMaxBitEnumIndex(), 1);
    EXPECT_FALSE(type.getCheckForExactKind());
    ASSERT_NE(type.getcStringOptionSet(), nullptr);
    EXPECT_EQ(type.getcStringOptionSet()->getCount(), 0);
    EXPECT_EQ(type.getcEnumeratorSet(), nullptr);
    EXPECT_EQ(type.getcBitEnumeratorSet(), nullptr);
    EXPECT_EQ(type.getcArrayObject(), nullptr);
    EXPECT_EQ(type.getcDedicatedValues(), nullptr);
    EXPECT_EQ(type.getClassType(), enumDDTypeSign);

    // The kind constructor sets up the parts the same way putKind does: Float has no size, while
    // Int gets size 1 and a dedicated value set.
    EXPECT_EQ(CDDType(ddvTFloat).getSize(), -1);
    EXPECT_EQ(CDDType(ddvTInt).getSize(), 1);
    EXPECT_NE(CDDType(ddvTInt).getcDedicatedValues(), nullptr);

    // Setting the max bit enum index also changes getMaxEnumIndex, so the two names read and write
    // one value.
    CDDType both;
    both.putMaxBitEnumIndex(4);
    EXPECT_EQ(both.getMaxEnumIndex(), 4) << "one field under two names";
    // FromString is not implemented. ExpectThrows checks the thrown code, source and description
    // together.
    ExpectThrows([] { CDDType().FromString(""); }, 0x80004001u, "CDDType.FromString", "Method not yet implemented!");
}

TEST(DDType, PutKindBuildsThePartsOfTheKind)
{
    // Each row gives a kind, the size expected after putKind runs on a type of size 7, and which
    // part sets the kind should then hold.
    const struct {
        enumDDVariableType kind;
        std::int32_t size;
        bool dedicatedValues;
        bool enumerators;
        bool bitEnumerators;
        bool itemArray;
    } cases[] = {
        {ddvTUndefined, 7, false, false, false, false}, {ddvTFloat, 7, true, false, false, false},
        {ddvTDouble, 7, true, false, false, false},     {ddvTInt, 1, true, false, false, false},
        {ddvTUnsigned, 1, true, false, false, false},   {ddvTEnumerator, 1, false, true, false, false},
        {ddvTBitEnumerator, 1, false, false, true, false}, {ddvTIndex, -1, false, false, false, true},
        {ddvTASCII, -1, true, false, false, false},     {ddvTPackedASCII, -1, true, false, false, false},
        {ddvTPassword, -1, true, false, false, false},  {ddvTBitString, -1, true, false, false, false},
        {ddvTEUC, 7, false, false, false, false},       {ddvTOCtet, 7, false, false, false, false},
        {ddvTVisible, 7, false, false, false, false},   {ddvTDate, -1, false, false, false, false},
        {ddvTTime, -1, false, false, false, false},     {ddvTDateAndTime, -1, false, false, false, false},
        {ddvTDuration, -1, false, false, false, false}, {ddvTTimeValue, 7, false, false, false, false},
        {ddvTObjectRef, 7, false, false, false, false},
    };
    // Each case starts from a type holding ranges, string options, enumerators, bit enumerators,
    // an item array and size 7. This shows which parts putKind rebuilds, drops or keeps. Size 7 in
    // a row means the kind keeps the size; 1 or -1 means it resets it.
    for (const auto& c : cases) {
        CDDType type = FloatWithRanges(2);
        type.putStringOptionSet(Options());
        type.setEnumeratorSet(std::make_unique<CDDEnumeratorSet>(Enumerators()));
        type.setBitEnumeratorSet(std::make_unique<CDDBitEnumeratorSet>());
        type.setArrayObject(std::make_unique<CDDItemArray>());
        type.putSize(7);

        type.putKind(c.kind);
        EXPECT_EQ(type.getKind(), c.kind);
        EXPECT_EQ(type.getSize(), c.size) << c.kind;
        // Every kind, Undefined included, clears the display format, resets the scaling factor to
        // 1 and empties the string option set.
        EXPECT_STREQ(type.getDisplayFormat(), "") << c.kind;
        EXPECT_EQ(type.getScalingFactor(), 1.0) << c.kind;
        ASSERT_NE(type.getcStringOptionSet(), nullptr);
        EXPECT_EQ(type.getcStringOptionSet()->getCount(), 0) << c.kind;
        EXPECT_EQ(type.getcDedicatedValues() != nullptr, c.dedicatedValues) << c.kind;
        EXPECT_EQ(type.getcEnumeratorSet() != nullptr, c.enumerators) << c.kind;
        EXPECT_EQ(type.getcBitEnumeratorSet() != nullptr, c.bitEnumerators) << c.kind;
        EXPECT_EQ(type.getcArrayObject() != nullptr, c.itemArray) << c.kind;
        // Arithmetic kinds reset the range count from 2 to -1. All other kinds keep the ranges of
        // FloatWithRanges(2).
        const bool arithmetic = c.kind >= ddvTFloat && c.kind <= ddvTUnsigned;
        EXPECT_EQ(type.getMaxRangeNo(), arithmetic ? -1 : 2) << "only arithmetic kinds replace the ranges";
        // Part sets that the kind keeps come back freshly built and empty, not taken over from
        // before.
        if (c.dedicatedValues) {
            EXPECT_EQ(type.getcDedicatedValues()->getCount(), 0);
        }
        if (c.enumerators) {
            EXPECT_EQ(type.getcEnumeratorSet()->getCount(), 0);
        }
    }
}

TEST(DDType, RangeTables)
{
    // Starts from ranges 0..2 with min 1 but no max at index 1, and max 20 at index 2.
    CDDType type = FloatWithRanges(2);
    ASSERT_EQ(type.getMaxRangeNo(), 2);
    ASSERT_NE(type.getcMinValues(1), nullptr);
    EXPECT_EQ(type.getcMinValues(1)->getInt(), 1);
    EXPECT_EQ(type.getcMaxValues(1), nullptr);
    ASSERT_NE(type.getMaxValues(2), nullptr);
    EXPECT_EQ(type.getMaxValues(2)->getInt(), 20);

    // A put into an entry that exists assigns the value in place, so a pointer taken before the
    // put still points at the entry.
    const CDDCommonVariant* held = type.getcMinValues(1);
    type.putMinValues(1, CDDCommonVariant(11));
    EXPECT_EQ(type.getcMinValues(1), held) << "assigned into the present entry";
    // setMinMaxValue takes ownership of both pointers, and a null pointer removes that bound:
    // range 1 ends with no minimum and the maximum 12.
    type.setMinMaxValue(1, nullptr, std::make_unique<CDDCommonVariant>(12));
    EXPECT_EQ(type.getcMinValues(1), nullptr);
    EXPECT_EQ(type.getcMaxValues(1)->getInt(), 12);

    // -1 lies below the tables, 3 is one past maxRangeNo 2, and 100 is far outside. Reads there
    // return null, and every put and set there is ignored without growing the tables.
    for (const std::int32_t outside : {-1, 3, 100}) {
        EXPECT_EQ(type.getcMinValues(outside), nullptr);
        EXPECT_EQ(type.getMaxValues(outside), nullptr);
        type.putMinMaxValue(outside, CDDCommonVariant(1), CDDCommonVariant(2));
        type.setMinValues(outside, std::make_unique<CDDCommonVariant>(3));
        type.setMaxValues(outside, std::make_unique<CDDCommonVariant>(3));
    }
    EXPECT_EQ(type.getMaxRangeNo(), 2) << "indexes outside the tables change nothing";

    // A kind without ranges keeps them (the max 20 at index 2 is still there). Switching back to
    // an arithmetic kind clears them to -1.
    type.putKind(ddvTEnumerator);
    EXPECT_EQ(type.getMaxRangeNo(), 2) << "kept by a kind without ranges";
    EXPECT_EQ(type.getcMaxValues(2)->getInt(), 20);
    type.putKind(ddvTFloat);
    EXPECT_EQ(type.getMaxRangeNo(), -1);
    EXPECT_EQ(type.getcMinValues(0), nullptr);

    // putMaxRangeNo(0) makes one range with no bounds, and any count below -1, such as -7, reads
    // back as -1.
    type.putMaxRangeNo(0);
    EXPECT_EQ(type.getMaxRangeNo(), 0);
    EXPECT_EQ(type.getcMinValues(0), nullptr) << "a new empty range";
    type.putMaxRangeNo(-7);
    EXPECT_EQ(type.getMaxRangeNo(), -1);
}

TEST(DDType, DefaultAndInitialValuesAreCutToTheSize)
{
    // With size 4 the string "abcdef" is stored as its first four characters, "abcd", for both the
    // default and the initial value.
    CDDType type(ddvTASCII);
    type.putSize(4);
    type.putDefaultValue(CDDCommonVariant("abcdef"));
    type.putInitialValue(CDDCommonVariant("abcdef"));
    EXPECT_STREQ(type.getcDefaultValue()->getString(), "abcd");
    EXPECT_STREQ(type.getcInitialValue()->getString(), "abcd");
    // A value that is not a string is stored unchanged, long type included.
    type.putDefaultValue(CDDCommonVariant(123456L));
    EXPECT_EQ(type.getcDefaultValue()->getVariantType(), vtLong);
    EXPECT_EQ(type.getcDefaultValue()->getLong(), 123456);

    // Size 0 cuts every string to empty, while size -1 leaves the string whole.
    type.putSize(0);
    type.putDefaultValue(CDDCommonVariant("abc"));
    EXPECT_STREQ(type.getcDefaultValue()->getString(), "");
    type.putSize(-1);
    type.putDefaultValue(CDDCommonVariant("abcdef"));
    EXPECT_STREQ(type.getcDefaultValue()->getString(), "abcdef") << "no size, no cut";

    // Writing through the non-const getter skips the cut, so the type holds a string longer than
    // size 2. Reading the binary form back keeps all of it.
    type.putSize(2);
    *type.getDefaultValue() = CDDCommonVariant("long text");
    CDDType read;
    ReadFrom(BinaryOf(type), read);
    EXPECT_STREQ(read.getcDefaultValue()->getString(), "long text") << "reading cuts nothing";
}

TEST(DDType, SetAccessorsOfTheSetsSizeTheType)
{
    // Each set accessor for string options, enumerators (even with nullptr) and bit enumerators
    // resets the size to 1, whatever the kind. Each call is therefore preceded by putSize(32) so
    // that every reset shows on its own.
    CDDType type(ddvTASCII);
    type.putSize(32);
    type.setStringOptionSet(std::make_unique<CDDStringOptionSet>(Options()));
    EXPECT_EQ(type.getSize(), 1);
    type.putSize(32);
    type.putStringOptionSet(Options());
    EXPECT_EQ(type.getSize(), 1);
    type.putSize(32);
    type.setEnumeratorSet(nullptr);
    EXPECT_EQ(type.getSize(), 1);
    type.putSize(32);
    type.putEnumeratorSet(Enumerators());
    EXPECT_EQ(type.getSize(), 1);
    type.putSize(32);
    type.setBitEnumeratorSet(std::make_unique<CDDBitEnumeratorSet>());
    EXPECT_EQ(type.getSize(), 1);
    type.putSize(32);
    // Only the item array accessor leaves the size as it was.
    type.putArrayObject(NamedItemArray("IA"));
    EXPECT_EQ(type.getSize(), 32) << "the item array leaves the size";
    ASSERT_NE(type.getcArrayObject(), nullptr);
    EXPECT_STREQ(type.getcArrayObject()->getcDefinition()->getName(), "IA");
}

TEST(DDType, DedicatedValuesBelongToTheirKinds)
{
    // For these three kinds, both setDedicatedValues and putDedicatedValues are ignored, and both
    // getters return null.
    for (const enumDDVariableType kind : {ddvTUndefined, ddvTEnumerator, ddvTBitEnumerator}) {
        CDDType type(kind);
        type.setDedicatedValues(std::make_unique<CDDDedicatedValueSet>(DedicatedValues()));
        type.putDedicatedValues(DedicatedValues());
        EXPECT_EQ(type.getDedicatedValues(), nullptr) << kind;
        EXPECT_EQ(type.getcDedicatedValues(), nullptr) << kind;
    }
    // Date keeps dedicated values when they are put, even though putKind does not build them for
    // Date.
    CDDType date(ddvTDate);
    date.putDedicatedValues(DedicatedValues());
    ASSERT_NE(date.getcDedicatedValues(), nullptr);
    EXPECT_EQ(date.getcDedicatedValues()->getCount(), 2);
}

TEST(DDType, AssignmentTakesThePartsOfTheSourceKind)
{
    // The target holds an enumerator set, the exact-kind flag and max enum index 9 before it is
    // assigned a Date.
    CDDType target(ddvTEnumerator);
    target.putEnumeratorSet(Enumerators());
    target.setCheckForExactKind(true);
    target.putMaxEnumIndex(9);
    const CDDEnumeratorSet* enumerators = target.getcEnumeratorSet();
    // Date carries none of the part sets, so the assignment leaves the target's enumerator set
    // object in place. After the assignment the range count reads 0 and the size -1, while the
    // flag and max enum index are not taken from the source.
    target = CDDType(ddvTDate);
    EXPECT_EQ(target.getKind(), ddvTDate);
    EXPECT_EQ(target.getcEnumeratorSet(), enumerators) << "a kind without parts leaves them";
    EXPECT_EQ(target.getMaxRangeNo(), 0);
    EXPECT_EQ(target.getSize(), -1);
    EXPECT_TRUE(target.getCheckForExactKind()) << "the flag stays";
    EXPECT_EQ(target.getMaxEnumIndex(), 9) << "the max enum index stays";

    // Assigning a Filled Enumerator over a Float with ranges drops the ranges and dedicated values
    // and copies the enumerator set by value. The two types then compare equal.
    const CDDType source = Filled(ddvTEnumerator);
    target = FloatWithRanges(1);
    target = source;
    EXPECT_EQ(target.getKind(), ddvTEnumerator);
    EXPECT_EQ(target.getMaxRangeNo(), 0);
    EXPECT_EQ(target.getcDedicatedValues(), nullptr);
    ASSERT_NE(target.getcEnumeratorSet(), nullptr);
    EXPECT_TRUE(*target.getcEnumeratorSet() == *source.getcEnumeratorSet());
    EXPECT_TRUE(target == source);

    // An arithmetic source drops the enumerator set that the Enumerator kind had brought. Its
    // range entries are copied into new objects, so the pointers differ while the values compare
    // equal.
    const CDDType ranges = FloatWithRanges(2);
    target = ranges;
    EXPECT_EQ(target.getcEnumeratorSet(), nullptr) << "parts the source kind does not use are dropped";
    EXPECT_EQ(target.getMaxRangeNo(), 2);
    EXPECT_NE(target.getcMinValues(0), ranges.getcMinValues(0)) << "deep copies";
    EXPECT_TRUE(target == ranges);

    // An EUC source removes the Index kind's item array and brings its two dedicated values along.
    CDDType euc(ddvTEUC);
    euc.putDedicatedValues(DedicatedValues());
    target = Filled(ddvTIndex);
    target = euc;
    EXPECT_EQ(target.getcArrayObject(), nullptr);
    ASSERT_NE(target.getcDedicatedValues(), nullptr);
    EXPECT_EQ(target.getcDedicatedValues()->getCount(), 2) << "text kinds keep their dedicated values";

    // Self-assignment through *& leaves the type equal to a fresh Filled Int.
    CDDType self = Filled(ddvTInt);
    self = *&self;
    EXPECT_TRUE(self == Filled(ddvTInt));
}

TEST(DDType, CopiesHoldThePartsOfTheKind)
{
    // The copy constructor gives an equal type with the same binary form and its own range
    // entries. Unlike assignment, it also copies the exact-kind flag.
    const CDDType source = Filled(ddvTInt);
    const CDDType copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(BinaryOf(copy), BinaryOf(source));
    EXPECT_NE(copy.getcMinValues(0), source.getcMinValues(0));
    EXPECT_TRUE(copy.getCheckForExactKind());

    // The copy also takes the max enum index, so it reads 6 as Filled set it.
    CDDType enumerated = Filled(ddvTEnumerator);
    EXPECT_EQ(CDDType(enumerated).getMaxEnumIndex(), 6) << "the copy takes the max enum index";

    // Assigning a Date leaves the old enumerator set in place, but copy-constructing from that
    // object builds only the parts of Date: no enumerator set, no dedicated values and range count
    // -1.
    CDDType date(ddvTDate);
    date.putDedicatedValues(DedicatedValues());
    enumerated = date;
    ASSERT_NE(enumerated.getcEnumeratorSet(), nullptr);
    const CDDType dateCopy(enumerated);
    EXPECT_EQ(dateCopy.getcEnumeratorSet(), nullptr) << "no parts for a kind without parts";
    EXPECT_EQ(dateCopy.getcDedicatedValues(), nullptr);
    EXPECT_EQ(dateCopy.getMaxRangeNo(), -1);

    // A Visible type copies its put dedicated values, and the copy writes the same bytes as the
    // original.
    CDDType visible(ddvTVisible);
    visible.putDedicatedValues(DedicatedValues());
    ASSERT_NE(CDDType(visible).getcDedicatedValues(), nullptr);
    EXPECT_EQ(BinaryOf(CDDType(visible)), BinaryOf(visible)) << "a copy keeps what the binary form carries";
}

TEST(DDType, EqualityByKind)
{
    EXPECT_TRUE(Filled(ddvTInt) == Filled(ddvTInt));
    EXPECT_FALSE(Filled(ddvTInt) == Filled(ddvTUnsigned));

    // Copies Filled(kind), applies the change to the copy, and returns true when the copy no
    // longer compares equal to the original.
    const auto differsBy = [](enumDDVariableType kind, auto change) {
        const CDDType original = Filled(kind);
        CDDType changed(original);
        change(changed);
        return !(changed == original);
    };
    // Equality compares the size for Int, Enumerator, Index and ASCII, but not for Float, EUC or
    // ObjectRef.
    const auto size = [](CDDType& type) { type.putSize(99); };
    EXPECT_TRUE(differsBy(ddvTInt, size));
    EXPECT_FALSE(differsBy(ddvTFloat, size));
    EXPECT_TRUE(differsBy(ddvTEnumerator, size));
    EXPECT_TRUE(differsBy(ddvTIndex, size));
    EXPECT_TRUE(differsBy(ddvTASCII, size));
    EXPECT_FALSE(differsBy(ddvTEUC, size));
    EXPECT_FALSE(differsBy(ddvTObjectRef, size));

    // For each of these kinds the exact-kind flag and the max enum index are left out of equality,
    // while the default value, initial value and string option set are compared.
    for (const enumDDVariableType kind : {ddvTFloat, ddvTASCII, ddvTDate, ddvTEnumerator}) {
        EXPECT_FALSE(differsBy(kind, [](CDDType& type) { type.setCheckForExactKind(false); })) << kind;
        EXPECT_FALSE(differsBy(kind, [](CDDType& type) { type.putMaxEnumIndex(77); })) << kind;
        EXPECT_TRUE(differsBy(kind, [](CDDType& type) { type.putDefaultValue(CDDCommonVariant(8)); })) << kind;
        EXPECT_TRUE(differsBy(kind, [](CDDType& type) { type.putInitialValue(CDDCommonVariant(8)); })) << kind;
        EXPECT_TRUE(differsBy(kind, [](CDDType& type) { type.setStringOptionSet(nullptr); })) << kind;
    }
    // The scaling factor is compared exactly, so 0.5 and 0.5000001 count as different.
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.putScalingFactor(0.5000001); }));
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.putEditFormat("%x"); }));
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.setMinValues(0, nullptr); }));
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.putMaxValues(0, CDDCommonVariant(6)); }));
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.putMaxRangeNo(1); }));
    // Dedicated values count for Double and BitString. For Date, dropping them leaves the types
    // equal.
    EXPECT_TRUE(differsBy(ddvTDouble, [](CDDType& type) { type.setDedicatedValues(nullptr); }));
    EXPECT_TRUE(differsBy(ddvTBitString, [](CDDType& type) { type.setDedicatedValues(nullptr); }));
    EXPECT_FALSE(differsBy(ddvTDate, [](CDDType& type) { type.setDedicatedValues(nullptr); }));
    // Each kind compares its own part: added enumerators, a removed bit enumerator set, or a
    // changed label on the item array.
    EXPECT_TRUE(differsBy(ddvTEnumerator, [](CDDType& type) { type.getEnumeratorSet()->Add(CDDEnumerator(5)); }));
    EXPECT_TRUE(differsBy(ddvTBitEnumerator, [](CDDType& type) { type.setBitEnumeratorSet(nullptr); }));
    EXPECT_TRUE(differsBy(ddvTIndex, [](CDDType& type) { type.getArrayObject()->putLabel("other"); }));

    // A type whose kind is cast to -2 compares unequal even to itself.
    CDDType below;
    below.putKind(static_cast<enumDDVariableType>(-2));
    EXPECT_FALSE(below == below) << "a kind below -1 is never equal";

    // Comparing a numeric default value with a string default value throws EVariantException
    // instead of returning false.
    CDDType number(ddvTInt);
    number.putDefaultValue(CDDCommonVariant(1));
    CDDType text(ddvTInt);
    text.putDefaultValue(CDDCommonVariant("a"));
    EXPECT_THROW((void)(number == text), EVariantException);
}

TEST(DDType, BinaryFormOfAnIntType)
{
    const CDDType type = IntType();
    CBytes expected;
    // Row head: the class sign, an Int32 1, the kind, flag byte 0 (IntType leaves the flag false),
    // size 2, and then the dedicated value frame.
    expected.Int32(enumDDTypeSign).Int32(1).Int32(ddvTInt).Byte(0).Int32(2).Frame(*type.getcDedicatedValues());
    // Range count -1 with no range entries follows. The scaling factor comes next as eight bytes,
    // then the display and edit formats as texts, and then the dedicated values a second time, the
    // string options, and the default and initial values.
    expected.Int32(-1);
    Double(expected, 1.0);
    expected.Text("").Text("").Frame(*type.getcDedicatedValues()).Frame(*type.getcStringOptionSet());
    expected.Frame(*type.getcDefaultValue()).Frame(*type.getcInitialValue());
    EXPECT_EQ(BinaryOf(type), expected.text);

    // Reading into an Enumerator type replaces its kind and parts. The result is equal to IntType
    // and writes the same bytes again.
    CDDType read(ddvTEnumerator);
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == type);
    EXPECT_EQ(BinaryOf(read), expected.text);
}

TEST(DDType, BinaryRowsOfTheOtherKinds)
{
    const CDDType ranges = Filled(ddvTFloat);
    CBytes arithmetic;
    // The Float row has flag byte 1 from Filled, and unlike the Int row writes neither a size nor
    // a dedicated value frame before the range count 1.
    arithmetic.Int32(enumDDTypeSign).Int32(1).Int32(ddvTFloat).Byte(1).Int32(1);
    // Range 0 writes its minimum and maximum frames. Range 1, which Filled left without a minimum,
    // writes its own row before its maximum frame.
    arithmetic.Frame(*ranges.getcMinValues(0)).Frame(*ranges.getcMaxValues(0)).Int32(4145).Frame(*ranges.getcMaxValues(1));
    Double(arithmetic, 0.5);
    // Filled put the edit format "%d" and left the display format empty. The dedicated values
    // follow here, written only once for Float.
    arithmetic.Text("").Text("%d").Frame(*ranges.getcDedicatedValues()).Frame(*ranges.getcStringOptionSet());
    arithmetic.Frame(*ranges.getcDefaultValue()).Frame(*ranges.getcInitialValue());
    EXPECT_EQ(BinaryOf(ranges), arithmetic.text);

    const CDDType enumerated = Filled(ddvTEnumerator);
    // The Enumerator row holds size 3, then max enum index 6, then the enumerator set frame. It
    // has no ranges, formats or dedicated values.
    EXPECT_EQ(BinaryOf(enumerated), CBytes()
                                        .Int32(enumDDTypeSign)
                                        .Int32(1)
                                        .Int32(ddvTEnumerator)
                                        .Byte(1)
                                        .Int32(3)
                                        .Int32(6)
                                        .Frame(*enumerated.getcEnumeratorSet())
                                        .Frame(*enumerated.getcStringOptionSet())
                                        .Frame(*enumerated.getcDefaultValue())
                                        .Frame(*enumerated.getcInitialValue())
                                        .text);

    const CDDType index = Filled(ddvTIndex);
    // The Index row writes size 3 and then the item array frame in place of the enumerator fields.
    EXPECT_EQ(BinaryOf(index), CBytes()
                                   .Int32(enumDDTypeSign)
                                   .Int32(1)
                                   .Int32(ddvTIndex)
                                   .Byte(1)
                                   .Int32(3)
                                   .Frame(*index.getcArrayObject())
                                   .Frame(*index.getcStringOptionSet())
                                   .Frame(*index.getcDefaultValue())
                                   .Frame(*index.getcInitialValue())
                                   .text);

    CDDType euc(ddvTEUC);
    euc.putSize(8);
    // EUC writes its size 8 and then an Int32 before the string options. No dedicated values
    // appear because none were put.
    EXPECT_EQ(BinaryOf(euc), CBytes()
                                 .Int32(enumDDTypeSign)
                                 .Int32(1)
                                 .Int32(ddvTEUC)
                                 .Byte(0)
                                 .Int32(8)
                                 .Int32(4632)
                                 .Frame(*euc.getcStringOptionSet())
                                 .Frame(*euc.getcDefaultValue())
                                 .Frame(*euc.getcInitialValue())
                                 .text);

    const CDDType reference(ddvTObjectRef);
    // ObjectRef writes no size. Its frame is the one a default-constructed CDDReference gives.
    EXPECT_EQ(BinaryOf(reference), CBytes()
                                       .Int32(enumDDTypeSign)
                                       .Int32(1)
                                       .Int32(ddvTObjectRef)
                                       .Byte(0)
                                       .Frame(CDDReference())
                                       .Frame(*reference.getcStringOptionSet())
                                       .Frame(*reference.getcDefaultValue())
                                       .Frame(*reference.getcInitialValue())
                                       .text);

    CDDType date(ddvTDate);
    // Without a string option set, the Date row writes no options frame at all, so the default
    // value follows directly.
    date.setStringOptionSet(nullptr);
    EXPECT_EQ(BinaryOf(date), CBytes()
                                  .Int32(enumDDTypeSign)
                                  .Int32(1)
                                  .Int32(ddvTDate)
                                  .Byte(0)
                                  .Int32(4631)
                                  .Frame(*date.getcDefaultValue())
                                  .Frame(*date.getcInitialValue())
                                  .text);
}

TEST(DDType, EveryKindReadsBackEqual)
{
    // Runs from Undefined up to one past ddvTMax. Each kind is read into a Filled Int, so a kind
    // that fails to reset Int's parts would show up as unequal bytes.
    for (std::int32_t kind = ddvTUndefined; kind <= ddvTMax + 1; ++kind) {
        const CDDType written = Filled(static_cast<enumDDVariableType>(kind));
        CDDType read = Filled(ddvTInt);
        ReadFrom(BinaryOf(written), read);
        EXPECT_EQ(read.getKind(), kind);
        EXPECT_TRUE(read == written) << kind;
        EXPECT_EQ(BinaryOf(read), BinaryOf(written)) << kind;
        EXPECT_TRUE(read.getCheckForExactKind());
    }
}

TEST(DDType, ReadTakesOverAsPutKindWould)
{
    // The target holds ranges 0..2, max enum index 9 and size 7. Reading a row changes them the
    // way putKind with the row's kind would.
    CDDType target = FloatWithRanges(2);
    target.putMaxEnumIndex(9);
    target.putSize(7);

    CDDType read(target);
    // A Date row resets the size to -1 and clears the display format. It keeps the range count 2
    // and the max enum index 9 because the row carries neither.
    ReadFrom(BinaryOf(CDDType(ddvTDate)), read);
    EXPECT_EQ(read.getKind(), ddvTDate);
    EXPECT_EQ(read.getSize(), -1);
    EXPECT_EQ(read.getMaxRangeNo(), 2) << "the ranges of a kind without ranges stay";
    EXPECT_EQ(read.getMaxEnumIndex(), 9);
    EXPECT_STREQ(read.getDisplayFormat(), "");

    read = target;
    // TimeValue is one of the kinds that keep the size, so 7 stays.
    ReadFrom(BinaryOf(CDDType(ddvTTimeValue)), read);
    EXPECT_EQ(read.getSize(), 7) << "TimeValue keeps the size";

    CDDType enumerated = Filled(ddvTEnumerator);
    enumerated.putMaxEnumIndex(3);
    // The Enumerator row carries max enum index 3, which replaces 9, while the ranges still stay.
    ReadFrom(BinaryOf(enumerated), read);
    EXPECT_EQ(read.getMaxEnumIndex(), 3);
    EXPECT_EQ(read.getMaxRangeNo(), 2);

    // An Int row resets the ranges to -1 and drops the enumerator set, as putKind(ddvTInt) would.
    ReadFrom(BinaryOf(IntType()), read);
    EXPECT_EQ(read.getMaxRangeNo(), -1);
    EXPECT_EQ(read.getcEnumeratorSet(), nullptr);
}

TEST(DDType, ReadErrorsChangeNothing)
{
    // Each case breaks off a valid stream with a sign that does not fit there. After the throw,
    // the target must still write the same bytes as before.
    const CDDType target = Filled(ddvTIndex);
    const std::string written = BinaryOf(CDDType(ddvTDate));
    // The first 13 bytes of the Date row are three Int32 values plus the flag byte: 4 + 4 + 4 + 1
    // = 13.
    const std::string head = written.substr(0, 13);
    const std::string options = BinaryOf(*target.getcStringOptionSet());
    const std::string value = BinaryOf(CDDCommonVariant());

    const struct {
        std::string bytes;
        const char* source;
        const char* description;
    } cases[] = {
        {head + CBytes().Int32(enumDDStringOptionSign).text, "Deserialize", "Deserialize_Object"},
        {head + options + CBytes().Int32(enumDDNamedVariantSign).text, "CDDType::Deserialize",
         "CDDType::mDefaultValue"},
        {head + options + value + CBytes().Int32(4145).text, "CDDType::Deserialize", "CDDType::mInitialValue"},
        {CBytes().Int32(enumDDTypeSign).Int32(1).Int32(ddvTIndex).Byte(0).Int32(1).Int32(enumDDElementSetSign).text,
         "Deserialize", "Deserialize_Object"},
    };
    for (const auto& c : cases) {
        CDDType read(target);
        // ExpectThrows checks the exception type, code, source and description together.
        ExpectThrows<ESerializeException>([&] { ReadFrom(c.bytes, read); }, 0x80005000u, c.source, c.description);
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << c.description;
    }

    // For each of these kinds, the helper checks that cutting the stream short at each length
    // throws.
    for (const enumDDVariableType kind : {ddvTInt, ddvTEnumerator, ddvTBitEnumerator, ddvTIndex, ddvTObjectRef})
        ExpectEveryTruncationThrows(Filled(kind), target);
}

TEST(DDType, AHugeRangeCountFailsAtTheStreamsEnd)
{
    // The range count 0x7FFFFFFF is 2147483647, but the stream ends after one more Int32. Reading
    // fails with ESerializeException, and the target is left equal to IntType.
    const CBytes bytes = CBytes().Int32(enumDDTypeSign).Int32(1).Int32(ddvTFloat).Byte(0).Int32(0x7FFFFFFF).Int32(4145);
    CDDType read = IntType();
    EXPECT_THROW(ReadFrom(bytes.text, read), ESerializeException);
    EXPECT_TRUE(read == IntType());
}

TEST(DDType, TextForms)
{
    // The level argument selects the detail: 0 gives an empty string, 1 gives only the kind, and 2
    // adds the parts. Kinds print as numbers: Float 0, Int 2, Enumerator 4, BitEnumerator 5, Index
    // 6, ASCII 7, Date 14 and ObjectRef 19.
    CDDType integer(ddvTInt);
    integer.putSize(2);
    integer.getDedicatedValues()->Add(Named(0, "Off"));
    integer.putMaxRangeNo(0);
    integer.putMinValues(0, CDDCommonVariant(0));
    integer.putScalingFactor(2.5);
    integer.putDisplayFormat("%5.2f");
    EXPECT_STREQ(integer.ToString(0), "");
    EXPECT_STREQ(integer.ToString(1), "TYPE{Kind:2}");
    EXPECT_STREQ(integer.ToString(2), "TYPE{Kind:2, Size:2}, SET{Count:1, Items:map{VARIANTEX{Variant:0}}}, "
                                      "Ranges{Count:0, {0. Min: 0, Max: no}}, ScalingFactor:2.5, "
                                      "DisplayFormat:%5.2f, EditFormat:}, SET{Count:1, Items:map{VARIANTEX{Variant:0}}}, "
                                      "DefaultValue:NULL, InitialValue:NULL}");
    // A Float with no ranges and no size leaves out both the Size and Ranges fields, and prints
    // its empty dedicated value set as SET{Count:0}.
    EXPECT_STREQ(CDDType(ddvTFloat).ToString(2), "TYPE{Kind:0}, ScalingFactor:1, DisplayFormat:, EditFormat:}, "
                                                 "SET{Count:0}, DefaultValue:NULL, InitialValue:NULL}");

    CDDType enumerated(ddvTEnumerator);
    enumerated.putEnumeratorSet(Enumerators());
    enumerated.putDefaultValue(CDDCommonVariant(1));
    EXPECT_STREQ(enumerated.ToString(2),
                 "TYPE{Kind:4, Size:1, EnumeratorSet:SET{Count:1}, DefaultValue:1, InitialValue:NULL}");
    // Level 3 also lists the set items, so the enumerator description "On" appears.
    EXPECT_STREQ(enumerated.ToString(3), "TYPE{Kind:4, Size:1, EnumeratorSet:SET{Count:1, Items:map{"
                                         "ENUMERATOR{Description:On}}}, DefaultValue:1, InitialValue:NULL}");
    EXPECT_STREQ(CDDType(ddvTBitEnumerator).ToString(2),
                 "TYPE{Kind:5, Size:1, BitEnumeratorSet:SET{Count:0}, DefaultValue:NULL, InitialValue:NULL}");
    EXPECT_STREQ(CDDType(ddvTIndex).ToString(2), "TYPE{Kind:6, Size:-1, Array:ITEM_ARRAY{Definition:"
                                                 "DEFINITION{Name:unknown}}, DefaultValue:NULL, InitialValue:NULL}");
    CDDType ascii(ddvTASCII);
    ascii.putSize(8);
    EXPECT_STREQ(ascii.ToString(2), "TYPE{Kind:7, Size:8}, SET{Count:0}, DefaultValue:NULL, InitialValue:NULL}");
    const std::string reference =
        "TYPE{Kind:19, Reference:" + std::string(CDDReference().ToString(1)) + ", DefaultValue:NULL, InitialValue:NULL}";
    EXPECT_EQ(std::string(CDDType(ddvTObjectRef).ToString(2)), reference);
    EXPECT_STREQ(CDDType(ddvTDate).ToString(2), "TYPE{Kind:14, DefaultValue:NULL, InitialValue:NULL}");

    // A null enumerator set drops the EnumeratorSet field completely.
    CDDType withoutParts(ddvTEnumerator);
    withoutParts.setEnumeratorSet(nullptr);
    EXPECT_STREQ(withoutParts.ToString(2), "TYPE{Kind:4, Size:1, DefaultValue:NULL, InitialValue:NULL}");
}

TEST(DDType, XmlOfTheArithmeticKinds)
{
    // A Float with defaults writes ARITHMETIC_TYPE, SCALING_FACTOR and both formats but no
    // BYTE_LENGTH, and has an empty TYPE_ARITHMETIC body.
    EXPECT_EQ(XmlOf(CDDType(ddvTFloat)), kNullValues
                                             + "<TYPE_ARITHMETIC ARITHMETIC_TYPE = \"FLOAT\" SCALING_FACTOR = \"1\""
                                               " DISPLAY_FORMAT = \"\" EDIT_FORMAT = \"\"></TYPE_ARITHMETIC>"
                                             + kNoOptions);

    // Int writes its size as BYTE_LENGTH and one MIN_MAX_VALUE per range, with range 1 empty. The
    // dedicated values follow as VARIANT_EX after TYPE_ARITHMETIC, and the default value 3 is
    // written as a NUMBER.
    CDDType integer(ddvTInt);
    integer.putSize(2);
    integer.getDedicatedValues()->Add(Named(0, "Off"));
    integer.putMaxRangeNo(1);
    integer.putMinMaxValue(0, CDDCommonVariant(0), CDDCommonVariant(100));
    integer.putScalingFactor(2.5);
    integer.putDisplayFormat("%5.2f");
    integer.putDefaultValue(CDDCommonVariant(3));
    EXPECT_EQ(XmlOf(integer), "<TYPE><DEFAULT_VALUE><VALUE><NUMBER>3</NUMBER></VALUE></DEFAULT_VALUE>"
                              "<INITIAL_VALUE><VALUE><STRING/></VALUE></INITIAL_VALUE>"
                              "<TYPE_ARITHMETIC ARITHMETIC_TYPE = \"INTEGER\" BYTE_LENGTH = \"2\" SCALING_FACTOR = \"2.5\""
                              " DISPLAY_FORMAT = \"%5.2f\" EDIT_FORMAT = \"\"><MIN_MAX_VALUES>"
                              "<MIN_MAX_VALUE><MIN_VALUE>\"0\"</MIN_VALUE><MAX_VALUE>\"100\"</MAX_VALUE></MIN_MAX_VALUE>"
                              "<MIN_MAX_VALUE></MIN_MAX_VALUE></MIN_MAX_VALUES></TYPE_ARITHMETIC>"
                              "<VARIANT_EX> Description = \"Off\"</VARIANT_EX>"
                              + kNoOptions);

    // Double writes no BYTE_LENGTH, so SCALING follows the type name directly. Unsigned writes its
    // default size 1.
    const std::string double_ = XmlOf(CDDType(ddvTDouble));
    EXPECT_NE(double_.find("ARITHMETIC_TYPE = \"DOUBLE\" SCALING"), std::string::npos);
    const std::string unsigned_ = XmlOf(CDDType(ddvTUnsigned));
    EXPECT_NE(unsigned_.find("ARITHMETIC_TYPE = \"UNSIGNED_INTEGER\" BYTE_LENGTH = \"1\""), std::string::npos);
}

TEST(DDType, XmlOfTheOtherKinds)
{
    CDDType enumerated(ddvTEnumerator);
    enumerated.putEnumeratorSet(Enumerators());
    // Enumerators are written as ENUMERATED_ELEMENT entries with the number and label, and the
    // size as BYTE_LENGTH.
    EXPECT_EQ(XmlOf(enumerated), kNullValues
                                     + "<TYPE_ENUMERATED ENUMERATED_TYPE = \"ENUMERATED\" BYTE_LENGTH = \"1\">"
                                       "<ENUMERATORS><ENUMERATED_ELEMENT INTNUMBER = \"1\" LABEL = \"On\"/></ENUMERATORS>"
                                       "</TYPE_ENUMERATED>"
                                     + kNoOptions);
    EXPECT_EQ(XmlOf(CDDType(ddvTBitEnumerator)),
              kNullValues
                  + "<TYPE_ENUMERATED ENUMERATED_TYPE = \"BIT_ENUMERATED\" BYTE_LENGTH = \"1\">"
                    "<BIT_ENUMERATORS></BIT_ENUMERATORS></TYPE_ENUMERATED>"
                  + kNoOptions);

    CDDType index(ddvTIndex);
    // The item array name goes into idref with & escaped as &#38;. Without an item array, the
    // idref attribute is left out.
    index.putArrayObject(NamedItemArray("IA&1"));
    EXPECT_EQ(XmlOf(index), kNullValues + "<TYPE_INDEX BYTE_LENGTH = \"-1\" idref = \"IA&#38;1\"/>" + kNoOptions);
    index.setArrayObject(nullptr);
    EXPECT_EQ(XmlOf(index), kNullValues + "<TYPE_INDEX BYTE_LENGTH = \"-1\"/>" + kNoOptions);

    CDDType ascii(ddvTASCII);
    ascii.putSize(8);
    // The ASCII size becomes BYTE_LENGTH, and its dedicated values follow as VARIANT_EX.
    ascii.getDedicatedValues()->Add(Named(CDDCommonVariant("x"), "X"));
    EXPECT_EQ(XmlOf(ascii), kNullValues
                                + "<TYPE_STRING STRING_TYPE = \"ASCII\" BYTE_LENGTH = \"8\"></TYPE_STRING>"
                                  "<VARIANT_EX> Description = \"X\"</VARIANT_EX>"
                                + kNoOptions);
    // Each remaining kind with default parts writes one element between the value prefix and the
    // options. Undefined writes nothing there.
    const struct {
        enumDDVariableType kind;
        const char* xml;
    } cases[] = {
        {ddvTPackedASCII, "<TYPE_STRING STRING_TYPE = \"PACKED_ASCII\"></TYPE_STRING>"},
        {ddvTPassword, "<TYPE_STRING STRING_TYPE = \"PASSWORD\"></TYPE_STRING>"},
        {ddvTEUC, "<TYPE_STRING STRING_TYPE = \"EUC\"></TYPE_STRING>"},
        {ddvTOCtet, "<TYPE_STRING STRING_TYPE = \"OCTET\"></TYPE_STRING>"},
        {ddvTVisible, "<TYPE_STRING STRING_TYPE = \"VISIBLE\"></TYPE_STRING>"},
        {ddvTBitString, "<TYPE_BITSTRING BIT_LENGTH = \"-1\"/>"},
        {ddvTDate, "<TYPE_DATE_TIME DATE_TIME_TYPE = \"DATE\"/>"},
        {ddvTTime, "<TYPE_DATE_TIME DATE_TIME_TYPE = \"TIME\"/>"},
        {ddvTDateAndTime, "<TYPE_DATE_TIME DATE_TIME_TYPE = \"DATE_AND_TIME\"/>"},
        {ddvTDuration, "<TYPE_DATE_TIME DATE_TIME_TYPE = \"DURATION\"/>"},
        {ddvTTimeValue, "<TYPE_DATE_TIME DATE_TIME_TYPE = \"TIME_VALUE\"/>"},
        {ddvTObjectRef, "<OBJECT_REF><REFERENCE></REFERENCE></OBJECT_REF>"},
        {ddvTUndefined, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlOf(CDDType(c.kind)), kNullValues + c.xml + kNoOptions) << c.kind;

    CDDType withOptions(ddvTDate);
    withOptions.putStringOptionSet(Options());
    // Date with options lists each option as a StringOptionS_ELEMENT with its description and
    // value. With a null set, only an empty STRING_OPTIONS element is written.
    EXPECT_EQ(XmlOf(withOptions), kNullValues
                                      + "<TYPE_DATE_TIME DATE_TIME_TYPE = \"DATE\"/><STRING_OPTIONS ><StringOptionS>"
                                        "<StringOptionS_ELEMENT DESCRIPTION = \"Option A\"><VALUE><STRING>A</STRING>"
                                        "</VALUE></StringOptionS_ELEMENT></StringOptionS></STRING_OPTIONS></TYPE>");
    withOptions.setStringOptionSet(nullptr);
    EXPECT_EQ(XmlOf(withOptions), kNullValues + "<TYPE_DATE_TIME DATE_TIME_TYPE = \"DATE\"/>"
                                                "<STRING_OPTIONS ></STRING_OPTIONS></TYPE>");
}

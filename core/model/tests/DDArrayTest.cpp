/*
 * Checks CDDArray through its public methods: the default state, the element count and the bounds
 * of item access, equality, copying and assignment, the casts, and the text, XML, binary and
 * run-time forms. Expected binary streams are built by hand with CBytes, mostly from
 * FilledArrayHead, compared byte for byte with what the array writes, and read back to be compared
 * with the written array. Failing reads must throw with a given code, source and description and
 * leave the target's binary form as it was.
 */
#include "core/model/DDArray.h"

#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDUnit.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/model/tests/ValueObjects.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

using DDArray = ValueObjectTest;

CDDValueList Values(std::initializer_list<CDDCommonVariant> values)
{
    CDDValueList list;
    for (const CDDCommonVariant& value : values)
        list.Add(value);
    return list;
}

// The bytes of FilledArray up to its type variable.
CBytes FilledArrayHead(const CDDArray& array)
{
    CBytes bytes;
    bytes.Int32(enumDDArraySign).Int32(1).Frame(*array.getcDefinition()).Byte(0);
    SharedFields(bytes, array);
    bytes.Frame(*array.getcType()).Frame(Values({CDDCommonVariant(1.5), CDDCommonVariant("two")}));
    return bytes;
}

} // namespace

TEST_F(DDArray, NewArrayHasNoElementsAndADefaultElementType)
{
    const CDDArray array;
    EXPECT_EQ(array.getNumberOfElements(), 0);
    ASSERT_NE(array.getcType(), nullptr);
    EXPECT_EQ(array.getcType()->getKind(), ddoKUndefined);
    EXPECT_STREQ(array.getcType()->getName(), "unknown");
    EXPECT_EQ(array.getcType()->getID(), 0);
    EXPECT_EQ(array.getcTypeVariable(), nullptr);
    EXPECT_EQ(array.getcDefinition()->getKind(), ddoKArrayDef);
    EXPECT_EQ(array.getClassType(), enumDDArraySign);
    EXPECT_EQ(array.getClassVersion(), 1);
    EXPECT_EQ(array.getTopObjectType(), ddoKArrayDef);
    // The text form cannot be read back: FromString throws, with the source text as given here.
    ExpectThrows([] { CDDArray().FromString(""); }, 0x80004001u, "CDDBitEnumerator.FromString",
                 "Method not yet implemented!");
}

TEST_F(DDArray, NumberOfElementsReplacesTheValuesWhenItChanges)
{
    CDDArray array;
    // A new count replaces every value with a null one; a negative count is later taken as zero.
    array.putNumberOfElements(3);
    ASSERT_EQ(array.getNumberOfElements(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array.getcItem(i)->getVariantType(), vtNull);
    array.putItem(1, CDDCommonVariant(5));
    array.putNumberOfElements(3);
    EXPECT_EQ(array.getcItem(1)->getInt(), 5) << "the same count keeps the values";
    array.putNumberOfElements(2);
    ASSERT_EQ(array.getNumberOfElements(), 2);
    EXPECT_EQ(array.getcItem(1)->getVariantType(), vtNull);
    array.putNumberOfElements(0);
    EXPECT_EQ(array.getNumberOfElements(), 0);
    array.putNumberOfElements(2);
    array.putNumberOfElements(-4);
    EXPECT_EQ(array.getNumberOfElements(), 0);
}

TEST_F(DDArray, ElementsOutsideTheCountAreNotReached)
{
    CDDArray array;
    array.putNumberOfElements(2);
    // Index 2 is one past the end of a two-element array; neither it nor -1 is reached, and puts
    // at them are dropped without growing the array.
    EXPECT_EQ(array.getItem(2), nullptr);
    EXPECT_EQ(array.getItem(-1), nullptr);
    array.putItem(2, CDDCommonVariant(1));
    array.putItem(-1, CDDCommonVariant(1));
    EXPECT_EQ(array.getNumberOfElements(), 2);
    array.putItem(0, CDDCommonVariant("zero"));
    ASSERT_NE(array.getItem(0), nullptr);
    EXPECT_STREQ(array.getItem(0)->getString(), "zero");
}

TEST_F(DDArray, EqualityCopiesAndAssignment)
{
    const CDDArray array = FilledArray();
    EXPECT_TRUE(array == FilledArray());
    EXPECT_TRUE(array == array);

    CDDArray other = FilledArray();
    // Each change below, to an item, the element type, the type variable's label, or the presence
    // of the type variable or element type, breaks equality; a missing type variable breaks it
    // from either side.
    other.putItem(1, CDDCommonVariant("three"));
    EXPECT_FALSE(array == other);
    other = array;
    other.putType(CDDDefinition(6, "other", ddoKVariableDef));
    EXPECT_FALSE(array == other);
    other = array;
    other.getTypeVariable()->putLabel("other");
    EXPECT_FALSE(array == other);
    other.setTypeVariable(nullptr);
    EXPECT_FALSE(array == other);
    EXPECT_FALSE(other == array);
    other = array;
    other.setType(nullptr);
    EXPECT_FALSE(array == other);

    CDDArray assigned;
    // Assignment copies into the element type object already held, keeping its address, while the
    // type variable becomes a fresh copy at a new address.
    const CDDDefinition* elementType = assigned.getcType();
    assigned = array;
    EXPECT_TRUE(assigned == array);
    EXPECT_EQ(assigned.getcType(), elementType) << "assigned into the present element type";
    ASSERT_NE(assigned.getcTypeVariable(), nullptr);
    EXPECT_NE(assigned.getcTypeVariable(), array.getcTypeVariable());
    CDDArray bare(array);
    bare.setTypeVariable(nullptr);
    bare.setType(nullptr);
    // Assigning an array with neither part removes both, and putType and putTypeVariable create
    // them again afterwards.
    assigned = bare;
    EXPECT_EQ(assigned.getcTypeVariable(), nullptr);
    EXPECT_EQ(assigned.getcType(), nullptr);
    assigned.putType(CDDDefinition(1, "t", ddoKVariableDef));
    assigned.putTypeVariable(CDDVariable());
    ASSERT_NE(assigned.getcType(), nullptr);
    EXPECT_NE(assigned.getcTypeVariable(), nullptr);

    const CDDArray copy(array);
    EXPECT_TRUE(copy == array);
    EXPECT_NE(copy.getcTypeVariable(), array.getcTypeVariable());
    const std::unique_ptr<CDDObject> copied = array.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDArray));
    EXPECT_TRUE(array.CompareTo(*copied));
    // CompareTo refuses objects of another class, even a unit whose definition has the array kind.
    EXPECT_FALSE(array.CompareTo(CDDVariable(CDDDefinition(6, "table", ddoKVariableDef))));
    EXPECT_FALSE(array.CompareTo(CDDUnit(CDDDefinition(6, "table", ddoKArrayDef))));
}

TEST_F(DDArray, Casts)
{
    CDDArray array;
    EXPECT_EQ(array.CastToArray(), &array);
    EXPECT_EQ(array.CastToObjectVariable(), &array);
    EXPECT_EQ(array.CastToVariable(), nullptr);
    // CastToArray follows the definition's kind, whereas CastToObjectVariable gives the array in
    // both cases shown.
    array.putDefinition(CDDDefinition(1, "odd", ddoKVariableDef));
    EXPECT_EQ(array.CastToArray(), nullptr);
    EXPECT_EQ(array.CastToVariable(), nullptr) << "an array is never a variable";
    EXPECT_EQ(array.CastToObjectVariable(), &array);
}

TEST_F(DDArray, TextForms)
{
    CDDArray array = FilledArray();
    // Level 0 gives nothing, level 1 only the definition's name, level 2 every field; a missing
    // response-code part is left out and a missing element type leaves TypeReference empty after
    // its blank.
    EXPECT_STREQ(array.ToString(0), "");
    EXPECT_STREQ(array.ToString(1), "ARRAY{Definition:DEFINITION{Name:table}}");
    EXPECT_EQ(std::string(array.ToString(2)),
              "ARRAY{Definition:DEFINITION{Name:table, Kind:8}, Label:Speed, Help:help, TypeReference: speed, "
              "ValueList:LIST{Count:2}, ResponseCodes:RESPONSE_CODE_SPECIFIER{Kind:1}}");
    array.setResponseCodes(nullptr);
    array.setType(nullptr);
    EXPECT_EQ(std::string(array.ToString(2)), "ARRAY{Definition:DEFINITION{Name:table, Kind:8}, Label:Speed, "
                                               "Help:help, TypeReference: , ValueList:LIST{Count:2}}");
}

TEST_F(DDArray, XmlForm)
{
    CDDArray array = FilledArray();
    // The value list element stays empty although the array holds two values, and the response
    // codes' own XML follows it.
    EXPECT_EQ(XmlOf(array), "<ARRAY LABEL = \"Speed\" HELP = \"help\" NUMBER_OF_ELEMENTS = \"2\" "
                            "VARIABLE_REF = \"speed\"><VALUE_LIST></VALUE_LIST>"
                                + XmlOf(*array.getcResponseCodes()) + "</ARRAY>");
    // An empty help text drops the HELP attribute, a missing response-code part drops its element,
    // and the label is escaped, "<" becoming "&#60;".
    array.putHelp("");
    array.setResponseCodes(nullptr);
    array.putLabel("a<b");
    EXPECT_EQ(XmlOf(array), "<ARRAY LABEL = \"a&#60;b\" NUMBER_OF_ELEMENTS = \"2\" VARIABLE_REF = \"speed\">"
                            "<VALUE_LIST></VALUE_LIST></ARRAY>");
}

TEST_F(DDArray, FullFormEndsWithTheTypeVariableInAnObjectPointerFrame)
{
    CDDArray written = FilledArray();
    const CDDVariable* typeVariable = written.getcTypeVariable();
    CBytes expected = FilledArrayHead(written);
    // The tail is the object pointer's sign, version 1 and the type variable's own frame.
    expected.Int32(enumDDObjectPtrSign).Int32(1).Frame(*typeVariable);
    EXPECT_EQ(BinaryOf(written), expected.text);
    EXPECT_EQ(written.getcTypeVariable(), typeVariable) << "writing hands the type variable to no one";
    EXPECT_TRUE(*typeVariable == FilledVariable());

    CDDArray read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);

    written.setTypeVariable(nullptr);
    CBytes withoutVariable = FilledArrayHead(written);
    // Without a type variable the pointer frame holds the null sign after its version.
    withoutVariable.Int32(enumDDObjectPtrSign).Int32(1).Int32(enumNullSign);
    EXPECT_EQ(BinaryOf(written), withoutVariable.text);
    ReadFrom(withoutVariable.text, read);
    EXPECT_EQ(read.getcTypeVariable(), nullptr) << "the one held before is freed";
    EXPECT_TRUE(read == written);
}

TEST_F(DDArray, TypeVariableFramesThatHoldNoVariable)
{
    const CDDArray written = FilledArray();
    CBytes otherObject = FilledArrayHead(written);
    // A pointer frame that holds a unit reads as no type variable, even into an array that had
    // one.
    otherObject.Int32(enumDDObjectPtrSign).Int32(1).Frame(CDDUnit());
    CDDArray read = FilledArray();
    ReadFrom(otherObject.text, read);
    EXPECT_EQ(read.getcTypeVariable(), nullptr) << "an object of another class is discarded";

    CBytes noPointer = FilledArrayHead(written);
    // An unrelated number where the pointer sign should stand likewise leaves the type variable
    // empty.
    noPointer.Int32(4167);
    read = FilledArray();
    ReadFrom(noPointer.text, read);
    EXPECT_EQ(read.getcTypeVariable(), nullptr) << "no pointer frame, no type variable";

    CBytes absent;
    absent.Int32(enumDDArraySign).Int32(1).Frame(*written.getcDefinition()).Byte(0);
    SharedFields(absent, written);
    // The numbers 4103 and 4352 stand where the element type and value list frames go; they read
    // as no element type and no elements.
    absent.Int32(4103).Int32(4352).Int32(enumDDObjectPtrSign).Int32(1).Int32(enumNullSign);
    ReadFrom(absent.text, read);
    EXPECT_EQ(read.getcType(), nullptr);
    EXPECT_EQ(read.getNumberOfElements(), 0);
    EXPECT_EQ(read.getItem(0), nullptr);
    // With a count of zero this put is dropped, so the written form still matches.
    read.putItem(0, CDDCommonVariant(1));
    EXPECT_EQ(BinaryOf(read), absent.text) << "markers written back";
    // With no elements the XML has no VALUE_LIST element and an empty VARIABLE_REF.
    EXPECT_EQ(XmlOf(read), "<ARRAY LABEL = \"Speed\" HELP = \"help\" NUMBER_OF_ELEMENTS = \"0\" VARIABLE_REF = \"\">"
                               + XmlOf(*read.getcResponseCodes()) + "</ARRAY>");
    read.putNumberOfElements(1);
    EXPECT_EQ(read.getNumberOfElements(), 1);
}

TEST_F(DDArray, WrongMarkersAndRefusedObjectsChangeNothing)
{
    const CDDArray written = FilledArray();
    // The first two cases put other numbers where the element type and value list markers belong;
    // the third keeps both markers and puts a definition inside the object pointer frame.
    const struct {
        std::int32_t elementType;
        std::int32_t values;
        std::int32_t object;
        std::uint32_t number;
        const char* source;
        const char* description;
    } cases[] = {
        {256, 4352, 0, 0x80005000u, "Deserialize", "Deserialize_Object"},
        {4103, 7, 0, 0x80005000u, "Deserialize", "Deserialize_Object"},
        {4103, 4352, enumDDDefinitionSign, 0x8000FFFFu, "CDDObjectPtr::Read()",
         "The Object has the wrong kind for that action!"},
    };
    for (const auto& c : cases) {
        CBytes bytes;
        bytes.Int32(enumDDArraySign).Int32(1).Frame(*written.getcDefinition()).Byte(0);
        SharedFields(bytes, written);
        bytes.Int32(c.elementType).Int32(c.values).Int32(enumDDObjectPtrSign).Int32(1).Int32(c.object).Int32(1);
        CDDArray read = FilledArray();
        // A distinct label makes the before-and-after comparison notice whether the failed read
        // changed anything.
        read.putLabel("before");
        const std::string before = BinaryOf(read);
        ExpectThrows([&] { ReadFrom(bytes.text, read); }, c.number, c.source, c.description);
        EXPECT_EQ(BinaryOf(read), before);
    }
}

TEST_F(DDArray, RunTimeFormIsTheValueListAndTheStateRecord)
{
    const CDDArray written = FilledArray();
    CBytes expected;
    // The run-time form has no version after the sign: the value list, definition and
    // unit-variable frames, then a state record of two bytes and two 32-bit numbers.
    expected.Int32(enumDDArraySign).Frame(Values({CDDCommonVariant(1.5), CDDCommonVariant("two")}));
    expected.Frame(*written.getcDefinition()).Frame(*written.getcUnitVariable());
    expected.Byte(1).Byte(1).Int32(-3).Int32(0x01020304);
    EXPECT_EQ(RunTimeFormOf(written), expected.text);

    CDDArray read;
    ReadRunTimeForm(expected.text, read);
    ASSERT_EQ(read.getNumberOfElements(), 2);
    EXPECT_STREQ(read.getcItem(1)->getString(), "two");
    EXPECT_STREQ(read.getcType()->getName(), "unknown") << "the element type is not part of the record";
    EXPECT_EQ(read.getcTypeVariable(), nullptr);

    CBytes absent;
    // With markers in place of all three frames and a zeroed state record, the read leaves no
    // elements and writes the same bytes back.
    absent.Int32(enumDDArraySign).Int32(4352).Int32(4103).Int32(4103).Byte(0).Byte(0).Int32(0).Int32(0);
    ReadRunTimeForm(absent.text, read);
    EXPECT_EQ(read.getNumberOfElements(), 0);
    EXPECT_EQ(RunTimeFormOf(read), absent.text);

    std::string damaged = expected.text;
    // Index 4 is the first byte after the 4-byte sign, where the value list frame starts.
    damaged[4] = 0x01;
    CDDArray target = FilledArray();
    const std::string before = BinaryOf(target);
    ExpectThrows<ESerializeException>([&] { ReadRunTimeForm(damaged, target); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_EQ(BinaryOf(target), before);
}

TEST_F(DDArray, CrossesApartmentsThroughTheObjectPointer)
{
    CDDArray array = FilledArray();
    // Both are set before the trip: attributes-available comes back set, while the change level
    // comes back as 0.
    array.putAttributesAvailable(true);
    array.putChangeLevel(2);
    const CDDObjectPtr read = ThroughObjectPtr(array);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDArray));
    const auto& back = static_cast<const CDDArray&>(*read.getcPtr());
    EXPECT_TRUE(back == array);
    EXPECT_TRUE(back.getAttributesAvailable());
    EXPECT_EQ(back.getChangeLevel(), 0);
    ASSERT_NE(back.getcTypeVariable(), nullptr);
    EXPECT_TRUE(*back.getcTypeVariable() == FilledVariable());
    ExpectEveryTruncationThrows(CDDObjectPtr(array.GetObjectCopy()), CDDObjectPtr());

    // The factory maps the array sign back to a CDDArray.
    const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDArraySign);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(DynamicType(*created), typeid(CDDArray));
}

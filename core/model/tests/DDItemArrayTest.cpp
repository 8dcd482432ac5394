/*
 * Tests item-array elements, element sets, element lists and item arrays through their public
 * behaviour: construction defaults, equality, copying and assignment, ToString levels, XML output
 * and the binary stream form. Expected streams are assembled with CBytes and compared byte for
 * byte with what BinaryOf writes, and ReadFrom reads them back for round trips. Several tests feed
 * streams with a wrong marker and check that the read throws and leaves the target writing the
 * same bytes as before. The helpers build elements whose definition ID is 100 plus the index,
 * elements with no definition, and labelled item arrays.
 */
#include "core/model/DDElement.h"
#include "core/model/DDElementList.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDItemArray.h"

#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

using namespace testing_elements;

namespace {

// The index becomes the element's value and the definition ID is 100 plus the index, so Element(3,
// ...) has value 3 and definition ID 103.
CDDElement Element(std::int32_t index, const char* name, const char* description = "", const char* help = "")
{
    CDDElement element(index, CDDDefinition(100 + index, name, ddoKVariableDef));
    element.putDescription(description);
    element.putHelp(help);
    return element;
}

CDDElement WithoutDefinition(std::int32_t index)
{
    CDDElement element = Element(index, "");
    // A null definition is allowed; the tests use it to check the text, XML and binary forms
    // without one.
    element.setDefinition(nullptr);
    return element;
}

CDDItemArray ItemArray(std::int32_t id, const char* name, const char* label, const char* help = "")
{
    CDDItemArray array(CDDDefinition(id, name, ddoKItemArrayDef));
    array.putLabel(label);
    array.putHelp(help);
    return array;
}

} // namespace

TEST(DDElement, ConstructorsAndBinaryForm)
{
    const CDDElement plain;
    EXPECT_EQ(plain.getValue(), 0);
    ASSERT_NE(plain.getcDefinition(), nullptr);
    EXPECT_TRUE(*plain.getcDefinition() == CDDDefinition());

    const CDDElement written = Element(3, "V3", "third", "help");
    // Element layout: class marker, version 1, the value, the definition frame, then the
    // description and help texts.
    const CBytes expected = CBytes()
                                .Int32(enumDDElementSign)
                                .Int32(1)
                                .Int32(3)
                                .Frame(*written.getcDefinition())
                                .Text("third")
                                .Text("help");
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDElement read;
    ReadFrom(expected.text, read);
    // Reading the expected bytes into a default element gives one equal to the element written.
    EXPECT_TRUE(read == written);

    const std::string bare("\x26\0\0\0\x01\0\0\0\x03\0\0\0\x07\x10\0\0\0\0\0\0\0\0\0\0", 24);
    // An element with no definition has its own fixed byte form; reading it back keeps the
    // definition null and writes the same bytes again.
    EXPECT_EQ(BinaryOf(WithoutDefinition(3)), bare);
    ReadFrom(bare, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(BinaryOf(read), bare);
}

TEST(DDElement, TextAndXml)
{
    const CDDElement element = Element(3, "V<3>", "third", "help");
    // Level 0 prints nothing, level 1 only an empty Definition part, and level 2 adds the
    // definition name, value, description and help.
    EXPECT_STREQ(element.ToString(0), "");
    EXPECT_STREQ(element.ToString(1), "ELEMENT{Definition:}");
    EXPECT_STREQ(element.ToString(2), "ELEMENT{Definition:DEFINITION{Name:V<3>}, Value:3, Description:third, Help:help}");
    EXPECT_STREQ(WithoutDefinition(3).ToString(2), "ELEMENT{, Value:3, Description:, Help:}");
    // Angle brackets in the definition name are written as numeric character references in the id
    // attribute.
    EXPECT_EQ(XmlOf(element), "<ITEM_ARRAY_ELEMENT id = \"V&#60;3&#62;\" index = \"3\" DESCRIPTION = \"third\""
                              " HELP = \"help\"/>");
    // Empty description and help attributes are left out, and a negative index is written as it
    // is.
    EXPECT_EQ(XmlOf(Element(-1, "V")), "<ITEM_ARRAY_ELEMENT id = \"V\" index = \"-1\"/>");
    // With no definition the id attribute is left out and only the index remains.
    EXPECT_EQ(XmlOf(WithoutDefinition(2)), "<ITEM_ARRAY_ELEMENT index = \"2\"/>");
    ExpectThrows([] { CDDElement().FromString(""); }, 0x80004001u, "CDDElement.FromString",
                 "Method not yet implemented!");
}

TEST(DDElement, EqualityCopiesAndAssignment)
{
    const CDDElement element = Element(3, "V3", "third", "help");
    EXPECT_TRUE(element == CDDElement(element));
    // Element(4, ...) also has value 4, so the value differs too.
    EXPECT_FALSE(element == Element(4, "V3", "third", "help")) << "definition IDs differ";
    CDDElement otherValue(element);
    otherValue.putValue(9);
    EXPECT_FALSE(element == otherValue);
    // Description comparison is case sensitive.
    EXPECT_FALSE(element == Element(3, "V3", "Third", "help"));
    EXPECT_FALSE(element == Element(3, "V3", "third", ""));
    EXPECT_FALSE(element == WithoutDefinition(3));
    EXPECT_TRUE(WithoutDefinition(3) == WithoutDefinition(3));
    // Element 1 with definition ID 101 sorts before element 2 with definition ID 102.
    EXPECT_TRUE(Element(1, "a") < Element(2, "b"));

    CDDElement target;
    const CDDDefinition* held = target.getcDefinition();
    target = element;
    EXPECT_EQ(target.getcDefinition(), held) << "assigned into the held definition";
    EXPECT_TRUE(target == element);
    // Assigning an element with no definition drops the held one, and the next assignment from an
    // element with a definition creates a new one.
    target = WithoutDefinition(5);
    EXPECT_EQ(target.getcDefinition(), nullptr);
    target = element;
    ASSERT_NE(target.getcDefinition(), nullptr);
    EXPECT_STREQ(target.getcDefinition()->getName(), "V3");
}

TEST(DDElement, WrongMarkerAndTruncationsChangeNothing)
{
    const CDDElement target = Element(1, "old", "old", "old");
    // A reference marker stands where the definition frame is expected, so the read fails after
    // the value.
    const CBytes wrong = CBytes().Int32(enumDDElementSign).Int32(1).Int32(3).Int32(enumDDReferenceSign);
    CDDElement read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    ExpectEveryTruncationThrows(Element(3, "V3", "third", "help"), target);
}

TEST(DDElementSet, KeysFromTheElementOrTheCaller)
{
    CDDElementSet set;
    // Add without a key files the element under its own value, 7; Add with a key files it under
    // that key, so V9 is found at 3 and not at 9.
    set.Add(Element(7, "V7"));
    set.Add(3, Element(9, "V9"));
    EXPECT_EQ(set.getcItem(9), nullptr);
    ASSERT_NE(set.getcItem(3), nullptr);
    EXPECT_EQ(set.getcItem(3)->getValue(), 9);
    // The element under key 3 is written before the one under key 7.
    EXPECT_EQ(XmlOf(set), "<ITEM_ARRAY_ELEMENT id = \"V9\" index = \"9\"/><ITEM_ARRAY_ELEMENT id = \"V7\" index = \"7\"/>");

    CDDElementSet read;
    // The binary form carries the caller's key, so the read set finds V9 at 3 again.
    ReadFrom(BinaryOf(set), read);
    ASSERT_NE(read.getcItem(3), nullptr);
    EXPECT_EQ(read.getcItem(3)->getValue(), 9);
    EXPECT_TRUE(read == set);
}

TEST(DDElementList, OrderedElements)
{
    CDDElementList list;
    list.Add(Element(2, "B"));
    // Add with position 1 puts A ahead of B, as the XML order shows.
    list.Add(Element(1, "A"), 1);
    EXPECT_STREQ(list.ToString(1), "LIST{Count:2}");
    EXPECT_EQ(XmlOf(list), "<ITEM_ARRAY_ELEMENTS><ITEM_ARRAY_ELEMENT id = \"A\" index = \"1\"/>"
                           "<ITEM_ARRAY_ELEMENT id = \"B\" index = \"2\"/></ITEM_ARRAY_ELEMENTS>");
    CDDElementList read;
    ReadFrom(BinaryOf(list), read);
    EXPECT_TRUE(read == list);
    // The first 12 bytes are the list marker, version 1 and the element count 2.
    EXPECT_EQ(BinaryOf(list).substr(0, 12), CBytes().Int32(enumDDElementListSign).Int32(1).Int32(2).text);
}

TEST(DDItemArray, ConstructorsAndElements)
{
    CDDItemArray array;
    ASSERT_NE(array.getcDefinition(), nullptr);
    // A default item array has ID -1, name "unknown" and the item-array kind.
    EXPECT_EQ(array.getcDefinition()->getID(), -1);
    EXPECT_STREQ(array.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(array.getcDefinition()->getKind(), ddoKItemArrayDef);
    // Only the item-array cast returns the object; the response-codes cast gives null.
    EXPECT_EQ(array.CastToItemArray(), &array);
    EXPECT_EQ(array.CastToResponseCodes(), nullptr);
    EXPECT_EQ(array.getTopObjectType(), ddoKItemArrayDef);
    EXPECT_EQ(array.getClassType(), enumDDItemArraySign);
    EXPECT_EQ(array.getCount(), 0);

    array.putItem(3, Element(7, "V7"));
    EXPECT_EQ(array.getCount(), 1);
    ASSERT_NE(array.getItem(3), nullptr);
    EXPECT_EQ(array.getItem(3)->getValue(), 7);
    // putItem files by the given key 3, not by the element's value 7.
    EXPECT_EQ(array.getcItem(7), nullptr);
    // A second element under key 3 throws and the first stays in place.
    ExpectThrows([&] { array.putItem(3, Element(8, "V8")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    EXPECT_EQ(array.getItem(3)->getValue(), 7) << "unchanged";

    CDDItemArray read;
    ReadFrom(BinaryOf(array), read);
    ASSERT_NE(read.getcItem(3), nullptr);
    // The stream carries both the key 3 and the value 7, so neither is lost on reading.
    EXPECT_EQ(read.getcItem(3)->getValue(), 7) << "key and value both kept";

    // Dropping the element set empties the array, and putItem afterwards starts a new set.
    array.setElementSet(nullptr);
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.getItem(3), nullptr);
    array.putItem(4, Element(4, "V4"));
    EXPECT_EQ(array.getCount(), 1) << "a new set";
}

TEST(DDItemArray, CopiesAssignmentAndComparison)
{
    CDDItemArray source = ItemArray(20, "IA", "label", "help");
    source.putItem(1, Element(1, "V1"));
    source.putChangeLevel(5);

    const CDDItemArray copy(source);
    // Copy construction keeps the change level and gives the copy its own element set, while the
    // contents compare equal.
    EXPECT_EQ(copy.getChangeLevel(), 5);
    EXPECT_NE(copy.getcElementSet(), source.getcElementSet());
    EXPECT_TRUE(copy == source);

    CDDItemArray target;
    target.putAttributesAvailable(true);
    const CDDElementSet* held = target.getcElementSet();
    target = source;
    // Assignment leaves the change level at the target's 0 and copies into the set the target
    // already held instead of replacing it.
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_TRUE(target.getAttributesAvailable()) << "the assignment leaves the flag";
    EXPECT_EQ(target.getcElementSet(), held);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcDefinition()->getID(), 20);

    CDDItemArray otherLabel(source);
    otherLabel.putLabel("Label");
    EXPECT_FALSE(otherLabel == source);
    CDDItemArray otherHelp(source);
    otherHelp.putHelp("");
    EXPECT_FALSE(otherHelp == source);
    CDDItemArray otherElements(source);
    otherElements.putItem(2, Element(2, "V2"));
    EXPECT_FALSE(otherElements == source);
    // Different definition IDs and names make arrays unequal even with the same label and help.
    EXPECT_FALSE(ItemArray(21, "IB", "label", "help") == ItemArray(20, "IA", "label", "help"));

    EXPECT_TRUE(source.CompareTo(copy));
    // CompareTo is false for a response-codes object with the same definition, and for an item
    // array whose definition has another kind.
    EXPECT_FALSE(source.CompareTo(CDDResponseCodes(CDDDefinition(20, "IA", ddoKItemArrayDef))));
    CDDItemArray otherKind(source);
    otherKind.putDefinition(CDDDefinition(20, "IA", ddoKVariableDef));
    EXPECT_FALSE(source.CompareTo(otherKind));

    CDDItemArray withoutSet(source);
    withoutSet.setElementSet(nullptr);
    // Assigning an array with no set makes the target's set null too, and the two still compare
    // equal.
    target = withoutSet;
    EXPECT_EQ(target.getcElementSet(), nullptr);
    EXPECT_TRUE(target == withoutSet);
}

TEST(DDItemArray, TextAndXml)
{
    CDDItemArray array = ItemArray(20, "IA", "a \"label\"", "help");
    array.putItem(1, Element(1, "V1"));
    EXPECT_STREQ(array.ToString(0), "");
    EXPECT_STREQ(array.ToString(1), "ITEM_ARRAY{Definition:DEFINITION{Name:IA}}");
    EXPECT_STREQ(array.ToString(2), "ITEM_ARRAY{Definition:DEFINITION{Name:IA, Kind:10}, Label:a \"label\", "
                                    "Help:help, Elements:SET{Count:1}}");
    // Quotes in the label become &#34;, and each element is written inside the ITEM_ARRAY element.
    EXPECT_EQ(XmlOf(array), "<ITEM_ARRAY  LABEL = \"a &#34;label&#34;\" HELP = \"help\">"
                            "<ITEM_ARRAY_ELEMENT id = \"V1\" index = \"1\"/></ITEM_ARRAY>");
    // An empty help attribute is left out but an empty label is kept.
    EXPECT_EQ(XmlOf(ItemArray(20, "IA", "")), "<ITEM_ARRAY  LABEL = \"\"></ITEM_ARRAY>");

    std::ostringstream wrapped;
    ItemArray(20, "IA", "L").ObjectToXML(wrapped);
    // ObjectToXML wraps the array in a KVXObject element whose IDENTIFIER is the definition name.
    EXPECT_EQ(wrapped.str(), "<KVXObject IDENTIFIER = \"IA\"><ITEM_ARRAY  LABEL = \"L\"></ITEM_ARRAY></KVXObject>");

    CDDItemArray bare(array);
    bare.setDefinition(nullptr);
    bare.setElementSet(nullptr);
    // With no definition the Definition part is empty; with no set the Elements part and the
    // nested element XML are left out.
    EXPECT_STREQ(bare.ToString(2), "ITEM_ARRAY{Definition:, Label:a \"label\", Help:help}");
    EXPECT_EQ(XmlOf(bare), "<ITEM_ARRAY  LABEL = \"a &#34;label&#34;\" HELP = \"help\"></ITEM_ARRAY>");
    ExpectThrows([] { CDDItemArray().FromString(""); }, 0x80004001u, "CDDItemArray.FromString",
                 "Method not yet implemented!");
}

TEST(DDItemArray, BinaryFormAndTheFactory)
{
    CDDItemArray written = ItemArray(20, "IA", "label", "help");
    written.putItem(1, Element(1, "V1", "one"));
    written.putAttributesAvailable(true);
    // Item-array layout: the labelled head with marker, definition, label and help, then the
    // element-set frame.
    const CBytes expected = CBytes()
                                .LabelledHead(enumDDItemArraySign, *written.getcDefinition(), "label", "help")
                                .Frame(*written.getcElementSet());
    EXPECT_EQ(BinaryOf(written), expected.text);

    ASSERT_NE(CDDObjectFactory::Create(enumDDItemArraySign), nullptr);
    // The factory maps the item-array marker to a CDDItemArray, which is what lets the round trip
    // through CDDObjectPtr give back that class.
    EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDItemArraySign)), typeid(CDDItemArray));
    const CDDObjectPtr read = ThroughObjectPtr(written);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDItemArray));
    EXPECT_TRUE(*read.getcPtr() == written);

    written.setElementSet(nullptr);
    const CBytes bare =
        CBytes().LabelledHead(enumDDItemArraySign, *written.getcDefinition(), "label", "help").Int32(4630);
    EXPECT_EQ(BinaryOf(written), bare.text);
    CDDItemArray readBare;
    ReadFrom(bare.text, readBare);
    EXPECT_EQ(readBare.getcElementSet(), nullptr);
}

TEST(DDItemArray, WrongMarkersAndTruncationsChangeNothing)
{
    CDDItemArray target = ItemArray(1, "old", "old");
    target.putItem(5, Element(5, "V5"));
    const CBytes wrong = CBytes()
                             .Int32(enumDDItemArraySign)
                             .Int32(1)
                             .Int32(4103)
                             .Byte(0)
                             .Text("l")
                             .Text("")
                             .Int32(enumDDElementListSign);
    CDDItemArray read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    // The target still writes exactly its old bytes, so the label read before the failure did not
    // stick.
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    CDDItemArray written = ItemArray(20, "IA", "label", "help");
    written.putItem(1, Element(1, "V1", "one"));
    written.putItem(2, Element(2, "V2"));
    ExpectEveryTruncationThrows(written, target);
}

/*
 * Unit tests for plain and bit enumerators and their keyed sets. They check default members,
 * equality and ordering, ToString at each detail level, XML output, binary round trips, and what
 * reading bad input does. The Enumerator and Bit helpers build filled-in instances. Expected
 * binary forms are built with CBytes, compared with BinaryOf, then read back through ReadFrom to
 * confirm the object read equals the one written. Sets reject a second item with the same value
 * and list items by ascending value.
 */
#include "core/model/DDBitEnumerator.h"
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_elements;

namespace {

// Help defaults to empty so one-text calls still produce a complete enumerator.
CDDEnumerator Enumerator(std::int32_t value, const char* description, const char* help = "")
{
    CDDEnumerator enumerator(value);
    enumerator.putDescription(description);
    enumerator.putHelp(help);
    return enumerator;
}

// Every optional member gets a non-default value (method 30 "Reset", hardware status, diagnostic
// class), so equality, text and serialization checks cover each member.
CDDBitEnumerator Bit(std::int32_t value, const char* description, const char* help = "")
{
    CDDBitEnumerator bit(value);
    bit.putDescription(description);
    bit.putHelp(help);
    bit.putMethod(CDDDefinition(30, "Reset", ddoKMethodDef));
    bit.getStatusClass()->putOther(ddsoTHardware, true);
    bit.getVariableClass()->putClassInfo(ddvCDiagnostic, true);
    return bit;
}

} // namespace

TEST(DDEnumerator, FieldsAndBinaryForm)
{
    const CDDEnumerator plain;
    EXPECT_EQ(plain.getValue(), 0);
    // With no description or help set, the expected bytes hold an int32 zero in each text slot
    // after the sign, the 1 and the value.
    EXPECT_EQ(BinaryOf(CDDEnumerator(7)),
              CBytes().Int32(enumDDEnumeratorSign).Int32(1).Int32(7).Int32(0).Int32(0).text);

    const CDDEnumerator written = Enumerator(-3, "Off", "switched off");
    const CBytes expected = CBytes().Int32(enumDDEnumeratorSign).Int32(1).Int32(-3).Text("Off").Text("switched off");
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDEnumerator read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    // The target passed here differs in value and both texts from the written enumerator, so a
    // partly read result would not match it.
    ExpectEveryTruncationThrows(written, Enumerator(1, "old", "old"));

    CDDEnumerator changed(written);
    changed.putValue(4);
    EXPECT_EQ(changed.getValue(), 4);
}

TEST(DDEnumerator, EqualityAndOrder)
{
    const CDDEnumerator on = Enumerator(1, "On", "help");
    EXPECT_TRUE(on == CDDEnumerator(on));
    // Equality compares value, description and help, and the description comparison is
    // case-sensitive.
    EXPECT_FALSE(on == Enumerator(1, "on", "help")) << "letter case counts";
    EXPECT_FALSE(on == Enumerator(1, "On", "Help"));
    EXPECT_FALSE(on == Enumerator(2, "On", "help"));
    // Ordering follows the value alone: -1 sorts before 1 even though "b" follows "a", and equal
    // values are never less whatever the descriptions.
    EXPECT_TRUE(Enumerator(-1, "b") < Enumerator(1, "a"));
    EXPECT_FALSE(Enumerator(1, "a") < Enumerator(1, "b"));
    CDDEnumerator assigned;
    assigned = on;
    EXPECT_TRUE(assigned == on);
}

TEST(DDEnumerator, TextAndXml)
{
    const CDDEnumerator on = Enumerator(1, "a<b", "h\"x");
    // Level 0 gives empty text, level 1 only the description, and level 2 adds value and help.
    EXPECT_STREQ(on.ToString(0), "");
    EXPECT_STREQ(on.ToString(1), "ENUMERATOR{Description:a<b}");
    EXPECT_STREQ(on.ToString(2), "ENUMERATOR{Description:a<b, Value:1, Help:h\"x}");
    // Plain enumerator XML leaves < and " unescaped, and the next check shows an empty help drops
    // the HELP attribute.
    EXPECT_EQ(XmlOf(on), "<ENUMERATED_ELEMENT INTNUMBER = \"1\" LABEL = \"a<b\" HELP = \"h\"x\"/>")
        << "the texts stand as they are";
    EXPECT_EQ(XmlOf(Enumerator(-2, "Off")), "<ENUMERATED_ELEMENT INTNUMBER = \"-2\" LABEL = \"Off\"/>");
    // FromString has no parser and always throws, with a message saying so.
    ExpectThrows([] { CDDEnumerator().FromString(""); }, 0x80004001u, "CDDEnumerator.FromString",
                 "Method not yet implemented!");
}

TEST(DDEnumeratorSet, KeyedByValue)
{
    CDDEnumeratorSet set;
    set.Add(Enumerator(2, "Two"));
    set.Add(Enumerator(-1, "Minus"));
    // The key is the value, so 2 is refused even with a different description.
    ExpectThrows([&] { set.Add(Enumerator(2, "again")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    // Items come out ascending by value (-1 before 2), not in the order they were added.
    EXPECT_EQ(XmlOf(set), "<ENUMERATORS><ENUMERATED_ELEMENT INTNUMBER = \"-1\" LABEL = \"Minus\"/>"
                          "<ENUMERATED_ELEMENT INTNUMBER = \"2\" LABEL = \"Two\"/></ENUMERATORS>");
    EXPECT_STREQ(set.ToString(2), "SET{Count:2, Items:map{ENUMERATOR{Description:Minus}, ENUMERATOR{Description:Two}}}");
    // getcItem looks items up by value key, not by position.
    ASSERT_NE(set.getcItem(2), nullptr);
    EXPECT_STREQ(set.getcItem(2)->getDescription(), "Two");

    CDDEnumeratorSet read;
    ReadFrom(BinaryOf(set), read);
    EXPECT_TRUE(read == set);
    EXPECT_EQ(BinaryOf(read), BinaryOf(set));
}

TEST(DDBitEnumerator, DefaultMembersAndForms)
{
    const CDDBitEnumerator bit;
    EXPECT_EQ(bit.getValue(), 0);
    // A default bit still owns a method, status class and variable class, and the method reads ID
    // -1 and name "unknown".
    ASSERT_NE(bit.getcMethod(), nullptr);
    EXPECT_EQ(bit.getcMethod()->getID(), -1);
    EXPECT_STREQ(bit.getcMethod()->getName(), "unknown");
    ASSERT_NE(bit.getcStatusClass(), nullptr);
    EXPECT_TRUE(*bit.getcStatusClass() == CDDStatusClass());
    ASSERT_NE(bit.getcVariableClass(), nullptr);
    EXPECT_TRUE(*bit.getcVariableClass() == CDDVariableClass());

    EXPECT_STREQ(bit.ToString(0), "");
    EXPECT_STREQ(bit.ToString(1), "BITENUMERATOR{Description:}");
    // LABEL is written even when empty, unlike HELP, and the empty class and status containers
    // still appear.
    EXPECT_EQ(XmlOf(bit), "<BIT_ENUMERATED_ELEMENT INTNUMBER = \"0\" LABEL = \"\" METHOD_REF = \"unknown\">"
                          "<VARIABLE_CLASS></VARIABLE_CLASS><BIT_STATUSES></BIT_STATUSES>"
                          "</BIT_ENUMERATED_ELEMENT>");
    ExpectThrows([] { CDDBitEnumerator().FromString(""); }, 0x80004001u, "CDDBitEnumerator.FromString",
                 "Method not yet implemented!");
}

TEST(DDBitEnumerator, TextAndXmlOfAFullBit)
{
    const CDDBitEnumerator bit = Bit(4, "Fault <1>", "call \"service\"");
    // At level 2 the bit adds its variable class, status and method after the plain enumerator
    // fields.
    EXPECT_STREQ(bit.ToString(2), "BITENUMERATOR{Description:Fault <1>, Value:4, Help:call \"service\", "
                                  "Class:VariableClass{Type:00000000 00100000 000}, Status:STATUSCLASS{}, "
                                  "Method:DEFINITION{Name:Reset}}");
    // Unlike the plain enumerator, bit XML writes <, > and " as numeric character references.
    EXPECT_EQ(XmlOf(bit), "<BIT_ENUMERATED_ELEMENT INTNUMBER = \"4\" LABEL = \"Fault &#60;1&#62;\""
                          " HELP = \"call &#34;service&#34;\" METHOD_REF = \"Reset\">"
                          "<VARIABLE_CLASS><CLASS_TYPES CLASS_TYPE = \"DIAGNOSTIC\"/></VARIABLE_CLASS>"
                          "<BIT_STATUSES><BIT_STATUS STATUS_CLASS = \"HARDWARE\"/></BIT_STATUSES>"
                          "</BIT_ENUMERATED_ELEMENT>");
}

TEST(DDBitEnumerator, BinaryFormWritesTheVariableClassBeforeTheStatusClass)
{
    const CDDBitEnumerator bit = Bit(128, "Fault", "help");
    // The member frames follow the texts in the order method, variable class, status class.
    const CBytes expected = CBytes()
                                .Int32(enumDDBitEnumeratorSign)
                                .Int32(1)
                                .Int32(128)
                                .Text("Fault")
                                .Text("help")
                                .Frame(*bit.getcMethod())
                                .Frame(*bit.getcVariableClass())
                                .Frame(*bit.getcStatusClass());
    EXPECT_EQ(BinaryOf(bit), expected.text);
    CDDBitEnumerator read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == bit);
    EXPECT_EQ(read.getValue(), 128);
}

TEST(DDBitEnumerator, AbsentMembers)
{
    CDDBitEnumerator bit = Bit(2, "Fault");
    // Setting a member to null removes it, rather than resetting it to a default.
    bit.setStatusClass(nullptr);
    bit.setMethod(nullptr);
    // Each absent member's frame is replaced by a bare int32: 0x1007 in the method slot and 0x1005
    // in the status class slot.
    const CBytes expected = CBytes()
                                .Int32(enumDDBitEnumeratorSign)
                                .Int32(1)
                                .Int32(2)
                                .Text("Fault")
                                .Text("")
                                .Int32(0x1007)
                                .Frame(*bit.getcVariableClass())
                                .Int32(0x1005);
    EXPECT_EQ(BinaryOf(bit), expected.text);
    // The read starts from a bit whose members are all present, so the null checks show that
    // reading drops members absent from the input.
    CDDBitEnumerator read = Bit(1, "old");
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getcStatusClass(), nullptr);
    EXPECT_EQ(read.getcMethod(), nullptr);
    EXPECT_TRUE(read == bit);
    // An absent member compares unequal to a present one.
    EXPECT_FALSE(read == Bit(2, "Fault"));

    // Absent members are left out of ToString and XML: no Status or Method entry, no METHOD_REF
    // and no BIT_STATUSES.
    EXPECT_STREQ(bit.ToString(2), "BITENUMERATOR{Description:Fault, Value:2, Help:, "
                                  "Class:VariableClass{Type:00000000 00100000 000}}");
    EXPECT_EQ(XmlOf(bit), "<BIT_ENUMERATED_ELEMENT INTNUMBER = \"2\" LABEL = \"Fault\">"
                          "<VARIABLE_CLASS><CLASS_TYPES CLASS_TYPE = \"DIAGNOSTIC\"/></VARIABLE_CLASS>"
                          "</BIT_ENUMERATED_ELEMENT>");

    // Both copying and assignment carry the null status class over.
    const CDDBitEnumerator copy(bit);
    EXPECT_EQ(copy.getcStatusClass(), nullptr);
    CDDBitEnumerator assigned = Bit(9, "x");
    assigned = bit;
    EXPECT_EQ(assigned.getcStatusClass(), nullptr);
    EXPECT_TRUE(assigned == bit);

    bit.putStatusClass(CDDStatusClass());
    // putStatusClass creates the member when it is null.
    EXPECT_NE(bit.getcStatusClass(), nullptr) << "put stores a copy when there is none";
}

TEST(DDBitEnumerator, CopiesAssignmentAndEquality)
{
    const CDDBitEnumerator source = Bit(4, "Fault", "help");
    const CDDBitEnumerator copy(source);
    EXPECT_TRUE(copy == source);
    // A copy owns its own status class object, not the source's pointer.
    EXPECT_NE(copy.getcStatusClass(), source.getcStatusClass());

    CDDBitEnumerator target;
    // Assignment copies into the existing status class object, so its address stays the same.
    const CDDStatusClass* held = target.getcStatusClass();
    target = source;
    EXPECT_EQ(target.getcStatusClass(), held) << "assigned into the owned member";
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getValue(), 4);

    // Changing any one member (status, class, method or description) breaks equality.
    CDDBitEnumerator otherStatus(source);
    otherStatus.getStatusClass()->putOther(ddsoTMode, true);
    EXPECT_FALSE(otherStatus == source);
    CDDBitEnumerator otherClass(source);
    otherClass.getVariableClass()->putClassInfo(ddvCLocal, true);
    EXPECT_FALSE(otherClass == source);
    CDDBitEnumerator otherMethod(source);
    otherMethod.putMethod(CDDDefinition(31, "Other", ddoKMethodDef));
    EXPECT_FALSE(otherMethod == source);
    EXPECT_FALSE(Bit(4, "fault", "help") == source);
    EXPECT_TRUE(Bit(1, "b") < Bit(2, "a"));
}

TEST(DDBitEnumerator, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDBitEnumerator target = Bit(1, "old", "old");
    // After the absent-method marker, a status class sign stands where the variable class frame is
    // expected.
    const CBytes wrong = CBytes()
                             .Int32(enumDDBitEnumeratorSign)
                             .Int32(1)
                             .Int32(2)
                             .Text("new")
                             .Text("")
                             .Int32(0x1007)
                             .Int32(enumDDStatusClassSign);
    CDDBitEnumerator read(target);
    // Reading throws a serialize exception, and the following line confirms the target keeps
    // exactly its previous bytes.
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    ExpectEveryTruncationThrows(Bit(128, "Fault", "help"), target);
}

TEST(DDBitEnumeratorSet, KeyedByBitValue)
{
    CDDBitEnumeratorSet set;
    set.Add(Bit(128, "High"));
    set.Add(Bit(1, "Low"));
    // A text-less bit with value 1 is still a duplicate key.
    ExpectThrows([&] { set.Add(CDDBitEnumerator(1)); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");
    const std::string xml = XmlOf(set);
    // rfind with position 0 tests for a prefix: bit 1 comes first even though it was added second.
    EXPECT_EQ(xml.rfind("<BIT_ENUMERATORS><BIT_ENUMERATED_ELEMENT INTNUMBER = \"1\"", 0), 0u) << xml;
    EXPECT_NE(xml.find("</BIT_ENUMERATED_ELEMENT><BIT_ENUMERATED_ELEMENT INTNUMBER = \"128\""), std::string::npos);
    // 18 is the length of the closing tag "</BIT_ENUMERATORS>".
    EXPECT_EQ(xml.substr(xml.size() - 18), "</BIT_ENUMERATORS>");

    CDDBitEnumeratorSet read;
    ReadFrom(BinaryOf(set), read);
    EXPECT_TRUE(read == set);
}

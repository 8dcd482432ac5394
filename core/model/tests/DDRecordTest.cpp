/*
 * Tests CDDMember, its ordered list and ident-keyed set, and CDDRecord, which holds a definition,
 * label, help, a member list and response codes. A member may own a CDDVariable. The tests show it
 * is copied with the member but never written, read, printed or compared, and setVariable hands
 * back a variable whose definition differs from the one already held. Records are checked for copy
 * and assignment semantics, comparison, text and XML output, a binary layout built with CBytes,
 * and creation through CDDObjectFactory and CDDObjectPtr. Malformed streams must leave the target
 * unchanged. Tests that create variables run in ValueObjectTest fixtures.
 */
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDRecord.h"

#include "core/model/DDCollection.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/model/tests/ValueObjects.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Every member built here gets a variable-kind definition. Empty description or help are omitted
// from XML, which several expectations rely on.
CDDMember Member(const char* ident, std::int32_t id, const char* name, const char* description = "",
                 const char* help = "")
{
    CDDMember member(ident);
    member.putDefinition(CDDDefinition(id, name, ddoKVariableDef));
    member.putDescription(description);
    member.putHelp(help);
    return member;
}

// A default member already holds a definition, so it has to be cleared explicitly.
CDDMember WithoutDefinition(const char* ident)
{
    CDDMember member(ident);
    member.setDefinition(nullptr);
    return member;
}

std::unique_ptr<CDDVariable> Variable(std::int32_t id, const char* name, std::int32_t value)
{
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(id, name, ddoKVariableDef));
    variable->putValue(CDDCommonVariant(value));
    return variable;
}

// The variable must be non-null and hold an integer value.
std::int32_t ValueOf(const CDDVariable* variable)
{
    return variable->getcValuePlain()->getInt();
}

CDDRecord Record(std::int32_t id, const char* name, const char* label, const char* help = "")
{
    CDDRecord record(CDDDefinition(id, name, ddoKRecordDef));
    record.putLabel(label);
    record.putHelp(help);
    return record;
}

// The first member has only a description and the second only help, so the XML shows each
// attribute alone. ToString(2) prints these response codes as Kind:1.
CDDRecord FilledRecord()
{
    CDDRecord record = Record(30, "REC", "label", "help");
    record.getMembers()->Add(Member("first", 1, "v1", "one"));
    record.getMembers()->Add(Member("second", 2, "v2", "", "two"));
    CDDResponseCodeSpecifier codes;
    codes.putDefinition(CDDDefinition(12, "codes", ddoKResponseCodesDef));
    record.putResponseCodes(codes);
    return record;
}

// Fixtures with no members of their own. They give the variable tests the ValueObjectTest setup.
class DDMemberVariable : public ValueObjectTest {};
class DDRecordVariables : public ValueObjectTest {};

} // namespace

// A default member has an empty ident, a definition of undefined kind named "unknown", and no
// variable.
TEST(DDMember, ConstructorsAndBinaryForm)
{
    const CDDMember plain;
    EXPECT_STREQ(plain.getIdent(), "");
    ASSERT_NE(plain.getcDefinition(), nullptr);
    EXPECT_EQ(plain.getcDefinition()->getKind(), ddoKUndefined);
    EXPECT_STREQ(plain.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(plain.getcVariable(), nullptr);
    EXPECT_STREQ(CDDMember("id").getIdent(), "id");

    const CDDMember written = Member("first", 1, "v1", "one", "help");
    // Member layout: sign, the Int32 1, the ident text, the framed definition, then description
    // and help texts.
    const CBytes expected = CBytes()
                                .Int32(enumDDMemberSign)
                                .Int32(1)
                                .Text("first")
                                .Frame(*written.getcDefinition())
                                .Text("one")
                                .Text("help");
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDMember read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_STREQ(read.getIdent(), "first");

    // These 24 bytes are what BinaryOf writes for a member with no definition and empty texts.
    // Reading them clears read's definition.
    const std::string bare("\x33\0\0\0\x01\0\0\0\0\0\0\0\x07\x10\0\0\0\0\0\0\0\0\0\0", 24);
    EXPECT_EQ(BinaryOf(WithoutDefinition("")), bare);
    ReadFrom(bare, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_TRUE(read == WithoutDefinition(""));
}

// Depth 0 prints nothing and depth 1 only an empty definition. Depth 2 adds the definition name
// and texts, and depth 3 adds its kind. ToString escapes nothing.
TEST(DDMember, TextAndXml)
{
    const CDDMember member = Member("a&b", 1, "V<1>", "one \"1\"", "h/elp");
    EXPECT_STREQ(CDDMember().ToString(0), "");
    EXPECT_STREQ(CDDMember().ToString(1), "MEMBER{Definition:}");
    EXPECT_STREQ(member.ToString(2), "MEMBER{Definition:DEFINITION{Name:V<1>}, Ident:a&b, Description:one \"1\", "
                                     "Help:h/elp}");
    EXPECT_STREQ(member.ToString(3), "MEMBER{Definition:DEFINITION{Name:V<1>, Kind:0}, Ident:a&b, "
                                     "Description:one \"1\", Help:h/elp}");
    EXPECT_STREQ(WithoutDefinition("x").ToString(2), "MEMBER{Definition:, Ident:x, Description:, Help:}");

    // In XML, the quote and slash in description and help become numeric entities, while NAME and
    // id are written raw.
    EXPECT_EQ(XmlOf(member), "<MEMBERS_ELEMENT NAME = \"V<1>\" id = \"a&b\" DESCRIPTION = \"one &#34;1&#34;\""
                             " HELP = \"h&#47;elp\"/>");
    EXPECT_EQ(XmlOf(Member("m", 1, "v1")), "<MEMBERS_ELEMENT NAME = \"v1\" id = \"m\"/>");
    EXPECT_EQ(XmlOf(Member("m", 1, "v1", "", "h")), "<MEMBERS_ELEMENT NAME = \"v1\" id = \"m\" HELP = \"h\"/>");
    // Without a definition, the NAME attribute is omitted.
    EXPECT_EQ(XmlOf(WithoutDefinition("m")), "<MEMBERS_ELEMENT id = \"m\"/>");
    ExpectThrows([] { CDDMember().FromString(""); }, 0x80004001u, "CDDMember.FromString",
                 "Method not yet implemented!");
}

// Equality covers the definition, the ident, the description and the help, all case-sensitive. Two
// members without a definition are equal.
TEST(DDMember, EqualityCopiesAndAssignment)
{
    const CDDMember member = Member("first", 1, "v1", "one", "help");
    EXPECT_TRUE(member == CDDMember(member));
    EXPECT_FALSE(member == Member("first", 2, "v2", "one", "help"));
    EXPECT_FALSE(member == Member("First", 1, "v1", "one", "help"));
    EXPECT_FALSE(member == Member("first", 1, "v1", "One", "help"));
    EXPECT_FALSE(member == Member("first", 1, "v1", "one", ""));
    EXPECT_FALSE(member == WithoutDefinition("first"));
    EXPECT_TRUE(WithoutDefinition("x") == WithoutDefinition("x"));
    EXPECT_TRUE(member < member) << "orders nothing";

    // Assignment copies into the definition the target already owns, so its address stays the
    // same.
    CDDMember target;
    const CDDDefinition* held = target.getcDefinition();
    target = member;
    EXPECT_EQ(target.getcDefinition(), held) << "assigned into the held definition";
    EXPECT_TRUE(target == member);
    // Assigning a member without a definition frees the target's. A later assignment allocates a
    // new one.
    target = WithoutDefinition("none");
    EXPECT_EQ(target.getcDefinition(), nullptr);
    EXPECT_STREQ(target.getIdent(), "none");
    target = member;
    ASSERT_NE(target.getcDefinition(), nullptr);
    EXPECT_STREQ(target.getcDefinition()->getName(), "v1");

    // putDefinition replaces the held definition, also by a copy of itself.
    target.putDefinition(*target.getcDefinition());
    EXPECT_NE(target.getcDefinition(), held);
    EXPECT_STREQ(target.getcDefinition()->getName(), "v1");
    target.putDefinition(CDDDefinition(4, "v4", ddoKVariableDef));
    EXPECT_EQ(target.getcDefinition()->getID(), 4);
}

// Without a variable, the member takes any; once it holds one, only a variable with an equal
// definition replaces it.
TEST_F(DDMemberVariable, TheVariableRule)
{
    CDDMember member = Member("first", 1, "v1");
    EXPECT_EQ(member.setVariable(Variable(1, "v1", 10)), nullptr) << "a member without one takes any";
    ASSERT_NE(member.getcVariable(), nullptr);
    EXPECT_EQ(ValueOf(member.getcVariable()), 10);

    // A variable with a different definition is returned to the caller unchanged, and the held
    // value 10 stays.
    std::unique_ptr<CDDVariable> refused = member.setVariable(Variable(2, "v2", 20));
    ASSERT_NE(refused, nullptr) << "another definition is handed back";
    EXPECT_EQ(ValueOf(refused.get()), 20);
    EXPECT_EQ(ValueOf(member.getcVariable()), 10);

    EXPECT_EQ(member.setVariable(Variable(1, "v1", 11)), nullptr) << "an equal definition replaces";
    EXPECT_EQ(ValueOf(member.getcVariable()), 11);

    // Passing back the pointer the member already owns leaves it held, and nothing is returned.
    EXPECT_EQ(member.setVariable(std::unique_ptr<CDDVariable>(member.getVariable())), nullptr);
    ASSERT_NE(member.getcVariable(), nullptr) << "the very object held changes nothing";
    EXPECT_EQ(ValueOf(member.getcVariable()), 11);

    // putVariable copies into the held variable when the definitions match. With definition 2 the
    // call changes nothing, and the value stays 12.
    const CDDVariable* held = member.getcVariable();
    member.putVariable(*Variable(1, "v1", 12));
    EXPECT_EQ(member.getcVariable(), held) << "assigned into the held variable";
    EXPECT_EQ(ValueOf(held), 12);
    member.putVariable(*Variable(2, "v2", 13));
    EXPECT_EQ(ValueOf(member.getcVariable()), 12);

    // Passing null drops the variable and returns nothing.
    EXPECT_EQ(member.setVariable(nullptr), nullptr);
    EXPECT_EQ(member.getcVariable(), nullptr) << "null drops the variable";
    member.putVariable(*Variable(2, "v2", 14));
    ASSERT_NE(member.getcVariable(), nullptr) << "a member without one stores a copy of any";
    EXPECT_EQ(member.getcVariable()->getcDefinition()->getID(), 2);
}

// Attaching a variable changes neither the binary, XML or text form nor equality.
TEST_F(DDMemberVariable, NeverWrittenReadOrComparedButCopied)
{
    CDDMember member = Member("first", 1, "v1", "one");
    const std::string bytes = BinaryOf(member);
    member.setVariable(Variable(1, "v1", 10));
    EXPECT_EQ(BinaryOf(member), bytes);
    EXPECT_EQ(XmlOf(member), XmlOf(Member("first", 1, "v1", "one")));
    EXPECT_STREQ(member.ToString(3), Member("first", 1, "v1", "one").ToString(3));
    EXPECT_TRUE(member == Member("first", 1, "v1", "one"));

    // Reading replaces the description but leaves the attached variable in place.
    ReadFrom(BinaryOf(Member("first", 1, "v1", "changed")), member);
    ASSERT_NE(member.getcVariable(), nullptr) << "reading keeps the variable";
    EXPECT_STREQ(member.getDescription(), "changed");

    // Copies carry the variable, whatever the kind of its definition.
    auto odd = std::make_unique<CDDVariable>(CDDDefinition(1, "v1", ddoKArrayDef));
    CDDMember oddMember("odd");
    oddMember.setVariable(std::move(odd));
    // Each copy gets its own variable, equal to the source's, even when the definition has array
    // kind.
    for (const CDDMember* source : {&member, &oddMember}) {
        const CDDMember copy(*source);
        ASSERT_NE(copy.getcVariable(), nullptr);
        EXPECT_NE(copy.getcVariable(), source->getcVariable());
        EXPECT_TRUE(*copy.getcVariable() == *source->getcVariable());
    }

    // Assigning a member that has a variable copies into the target's held variable. It does not
    // replace the pointer.
    CDDMember target = Member("t", 1, "v1");
    target.setVariable(Variable(1, "v1", 99));
    const CDDVariable* held = target.getcVariable();
    target = member;
    EXPECT_EQ(target.getcVariable(), held) << "assigned into the held variable";
    EXPECT_EQ(ValueOf(held), 10);
    // Assigning a member without a variable drops the target's.
    target = Member("t", 1, "v1");
    EXPECT_EQ(target.getcVariable(), nullptr);
}

// A wrong marker after the new ident throws. The ident is still "old", so none of the fields read
// before the failure were applied.
TEST(DDMember, WrongMarkerAndTruncationsChangeNothing)
{
    const CDDMember target = Member("old", 9, "old", "old", "old");
    const CBytes wrong = CBytes().Int32(enumDDMemberSign).Int32(1).Text("new").Int32(enumDDReferenceSign);
    CDDMember read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    EXPECT_STREQ(read.getIdent(), "old");
    ExpectEveryTruncationThrows(Member("first", 1, "v1", "one", "help"), target);
}

// The XML lists a before b, so Add with the index 1 placed the second member ahead of the first.
TEST(DDMemberList, OrderedMembers)
{
    CDDMemberList list;
    list.Add(Member("b", 2, "v2"));
    list.Add(Member("a", 1, "v1"), 1);
    EXPECT_STREQ(list.ToString(1), "LIST{Count:2}");
    // At depth 2 the list prints its items one level down, where a member shows only an empty
    // definition.
    EXPECT_STREQ(list.ToString(2), "LIST{Count:2, Items:vector{MEMBER{Definition:}, MEMBER{Definition:}}}");
    EXPECT_EQ(XmlOf(list), "<MEMBER_LIST><MEMBERS_ELEMENT NAME = \"v1\" id = \"a\"/>"
                           "<MEMBERS_ELEMENT NAME = \"v2\" id = \"b\"/></MEMBER_LIST>");
    EXPECT_EQ(XmlOf(CDDMemberList()), "<MEMBER_LIST></MEMBER_LIST>");
    // List layout: sign, the Int32 1, the count, then each item framed.
    EXPECT_EQ(BinaryOf(list), CBytes()
                                  .Int32(enumDDMemberListSign)
                                  .Int32(1)
                                  .Int32(2)
                                  .Frame(*list.getcItem(0))
                                  .Frame(*list.getcItem(1))
                                  .text);
    CDDMemberList read;
    ReadFrom(BinaryOf(list), read);
    EXPECT_TRUE(read == list);

    // The second frame holds a definition instead of a member, so the list read throws.
    const CBytes wrong = CBytes()
                             .Int32(enumDDMemberListSign)
                             .Int32(1)
                             .Int32(2)
                             .Frame(Member("a", 1, "v1"))
                             .Frame(CDDDefinition());
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonList::Read(istream& stream)");
}

// Idents are compared byte for byte, so "a" and "A" are separate keys. Add rejects a duplicate
// key, while Insert replaces the entry under it.
TEST(DDMemberSet, KeyedByIdent)
{
    CDDMemberSet set;
    set.Add(Member("a", 1, "v1"));
    set.Add(Member("A", 2, "v2"));
    EXPECT_EQ(set.getCount(), 2) << "idents are keys byte for byte";
    ExpectThrows([&] { set.Add(Member("a", 3, "v3")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    EXPECT_EQ(set.getcItem("a")->getcDefinition()->getID(), 1);
    set.Insert(Member("a", 3, "v3"));
    EXPECT_EQ(set.getCount(), 2);
    EXPECT_EQ(set.getcItem("a")->getcDefinition()->getID(), 3);
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");

    // Set order is not fixed, so the XML is checked by its prefix, contained elements and suffix.
    const std::string xml = XmlOf(set);
    EXPECT_EQ(xml.rfind("<MEMBERS><MEMBERS_ELEMENT ", 0), 0u) << xml;
    EXPECT_NE(xml.find("<MEMBERS_ELEMENT NAME = \"v3\" id = \"a\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<MEMBERS_ELEMENT NAME = \"v2\" id = \"A\"/>"), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 10), "</MEMBERS>");
    EXPECT_EQ(XmlOf(CDDMemberSet()), "<MEMBERS></MEMBERS>");

    CDDMemberSet one;
    one.Add(Member("k", 1, "v1"));
    // Set layout: after the count, each entry writes its key text and then the framed member.
    EXPECT_EQ(BinaryOf(one),
              CBytes().Int32(enumDDMemberSetSign).Int32(1).Int32(1).Text("k").Frame(Member("k", 1, "v1")).text);
    CDDMemberSet read;
    ReadFrom(BinaryOf(set), read);
    EXPECT_TRUE(read == set);
    // Reading adds to a set that already holds these keys, so the second read hits the
    // duplicate-key error.
    ExpectThrows([&] { ReadFrom(BinaryOf(set), read); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
}

// A default record has definition ID -1 named "unknown" with record kind, an empty member list and
// default response codes.
TEST(DDRecord, ConstructorsAndMembers)
{
    CDDRecord record;
    ASSERT_NE(record.getcDefinition(), nullptr);
    EXPECT_EQ(record.getcDefinition()->getID(), -1);
    EXPECT_STREQ(record.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(record.getcDefinition()->getKind(), ddoKRecordDef);
    EXPECT_EQ(record.CastToRecord(), &record);
    EXPECT_EQ(record.CastToCollection(), nullptr);
    EXPECT_EQ(record.getTopObjectType(), ddoKRecordDef);
    EXPECT_EQ(record.getClassType(), enumDDRecordSign);
    ASSERT_NE(record.getcMembers(), nullptr);
    EXPECT_EQ(record.getcMembers()->getCount(), 0);
    ASSERT_NE(record.getcResponseCodes(), nullptr);
    EXPECT_TRUE(*record.getcResponseCodes() == CDDResponseCodeSpecifier());
    EXPECT_STREQ(record.getLabel(), "");

    const CDDRecord named(CDDDefinition(30, "REC", ddoKRecordDef));
    EXPECT_EQ(named.getcDefinition()->getID(), 30);
    EXPECT_NE(named.getcMembers(), nullptr);

    // putMembers copies into the held list. After setMembers(nullptr), it allocates a new copy.
    CDDMemberList list;
    list.Add(Member("a", 1, "v1"));
    const CDDMemberList* held = record.getcMembers();
    record.putMembers(list);
    EXPECT_EQ(record.getcMembers(), held) << "assigned into the held list";
    EXPECT_EQ(record.getcMembers()->getCount(), 1);
    record.setMembers(nullptr);
    EXPECT_EQ(record.getcMembers(), nullptr);
    record.putMembers(list);
    ASSERT_NE(record.getcMembers(), nullptr) << "a new copy";
    EXPECT_TRUE(*record.getcMembers() == list);
    record.setResponseCodes(nullptr);
    EXPECT_EQ(record.getcResponseCodes(), nullptr);
    record.putResponseCodes(CDDResponseCodeSpecifier());
    EXPECT_NE(record.getcResponseCodes(), nullptr);
}

// A copy keeps the change level and gets its own member list, including the variable on the first
// member.
TEST_F(DDRecordVariables, CopiesAssignmentAndComparison)
{
    CDDRecord source = FilledRecord();
    source.putChangeLevel(5);
    source.getMembers()->getItem(0)->setVariable(Variable(1, "v1", 10));

    const CDDRecord copy(source);
    EXPECT_EQ(copy.getChangeLevel(), 5);
    EXPECT_NE(copy.getcMembers(), source.getcMembers());
    ASSERT_NE(copy.getcMembers()->getcItem(0)->getcVariable(), nullptr);
    EXPECT_TRUE(copy == source);

    // Assignment resets the change level to 0, keeps the target's last change level and attributes
    // flag, and copies into the held member list and codes.
    CDDRecord target;
    target.putAttributesAvailable(true);
    target.putLastChangeLevel(7);
    const CDDMemberList* heldMembers = target.getcMembers();
    const CDDResponseCodeSpecifier* heldCodes = target.getcResponseCodes();
    target = source;
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_EQ(target.getLastChangeLevel(), 7);
    EXPECT_TRUE(target.getAttributesAvailable()) << "the assignment leaves the flag";
    EXPECT_EQ(target.getcMembers(), heldMembers);
    EXPECT_EQ(target.getcResponseCodes(), heldCodes);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcDefinition()->getID(), 30);

    CDDRecord otherVariables(source);
    otherVariables.getMembers()->getItem(0)->setVariable(nullptr);
    otherVariables.getMembers()->getItem(1)->setVariable(Variable(2, "v2", 20));
    EXPECT_TRUE(otherVariables == source) << "variables are not compared";

    // Each of these records differs from source in exactly one respect and must compare unequal.
    CDDRecord otherLabel(source);
    otherLabel.putLabel("Label");
    CDDRecord otherHelp(source);
    otherHelp.putHelp("");
    CDDRecord otherMembers(source);
    otherMembers.getMembers()->Remove(1);
    // Inserts a copy of the second member and removes one entry, so this member list differs from
    // the source's.
    CDDRecord otherOrder(source);
    otherOrder.getMembers()->Add(*source.getcMembers()->getcItem(1), 1);
    otherOrder.getMembers()->Remove(2);
    CDDRecord otherCodes(source);
    otherCodes.putResponseCodes(CDDResponseCodeSpecifier());
    CDDRecord withoutCodes(source);
    withoutCodes.setResponseCodes(nullptr);
    CDDRecord withoutMembers(source);
    withoutMembers.setMembers(nullptr);
    for (const CDDRecord* other : {&otherLabel, &otherHelp, &otherMembers, &otherOrder, &otherCodes, &withoutCodes,
                                   &withoutMembers})
        EXPECT_FALSE(*other == source) << other->ToString(3);
    EXPECT_FALSE(Record(31, "REC2", "label") == Record(30, "REC", "label"));

    // Assigning a record without members drops the list. Assigning source again allocates a new
    // one.
    target = withoutMembers;
    EXPECT_EQ(target.getcMembers(), nullptr);
    EXPECT_TRUE(target == withoutMembers);
    target = source;
    ASSERT_NE(target.getcMembers(), nullptr);
    EXPECT_TRUE(target == source);

    EXPECT_TRUE(source.CompareTo(copy));
    // Records order by ascending definition ID. Through the CDDObject base, equal records are not
    // less.
    EXPECT_TRUE(Record(1, "a", "") < Record(2, "b", ""));
    EXPECT_FALSE(static_cast<const CDDObject&>(source) < static_cast<const CDDObject&>(copy));
    // CompareTo fails for a collection with the same ID and name, and for a record whose
    // definition has collection kind.
    CDDCollection collection(CDDDefinition(30, "REC", ddoKCollectionDef));
    EXPECT_FALSE(source.CompareTo(collection));
    CDDRecord otherKind(source);
    otherKind.putDefinition(CDDDefinition(30, "REC", ddoKCollectionDef));
    EXPECT_FALSE(source.CompareTo(otherKind));
}

// Depth 0 prints nothing. Depth 2 adds definition kind 13, label, help, the member count and the
// codes kind.
TEST(DDRecord, TextAndXml)
{
    const CDDRecord record = FilledRecord();
    EXPECT_STREQ(record.ToString(0), "");
    EXPECT_STREQ(record.ToString(1), "RECORD{Definition:DEFINITION{Name:REC}}");
    EXPECT_STREQ(record.ToString(2), "RECORD{Definition:DEFINITION{Name:REC, Kind:13}, Label:label, Help:help, "
                                     "Members:LIST{Count:2}, ResponseCodes:RESPONSE_CODE_SPECIFIER{Kind:1}}");

    const std::string members = "<MEMBER_LIST><MEMBERS_ELEMENT NAME = \"v1\" id = \"first\" DESCRIPTION = \"one\"/>"
                                "<MEMBERS_ELEMENT NAME = \"v2\" id = \"second\" HELP = \"two\"/></MEMBER_LIST>";
    const std::string codes = XmlOf(*record.getcResponseCodes());
    EXPECT_EQ(XmlOf(record), "<RECORD LABEL = \"label\" HELP = \"help\">" + members + codes + "</RECORD>");
    // An empty label is still written as an attribute, while empty help is omitted. The default
    // codes print Kind -1.
    EXPECT_EQ(XmlOf(Record(30, "REC", "")),
              "<RECORD LABEL = \"\"><MEMBER_LIST></MEMBER_LIST><RESPONSE_CODE_SPECIFIER Kind = \"-1\">"
              "<RESPONSE_CODE_TYPE></RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER></RECORD>");

    // ObjectToXML wraps the record in a KVXObject element that carries the definition name.
    std::ostringstream wrapped;
    record.ObjectToXML(wrapped);
    EXPECT_EQ(wrapped.str(), "<KVXObject IDENTIFIER = \"REC\">" + XmlOf(record) + "</KVXObject>");

    // Without a definition, members and codes, only the label and help remain. The label's "<" is
    // escaped in XML only.
    CDDRecord bare = Record(30, "REC", "l<");
    bare.setDefinition(nullptr);
    bare.setMembers(nullptr);
    bare.setResponseCodes(nullptr);
    EXPECT_STREQ(bare.ToString(2), "RECORD{Definition:, Label:l<, Help:}");
    EXPECT_EQ(XmlOf(bare), "<RECORD LABEL = \"l&#60;\"></RECORD>");
    ExpectThrows([] { CDDRecord().FromString(""); }, 0x80004001u, "CDDRecord.FromString",
                 "Method not yet implemented!");
}

TEST(DDRecord, BinaryFormAndTheFactory)
{
    CDDRecord written = FilledRecord();
    written.putAttributesAvailable(true);
    // Record layout: the labelled head, then the framed member list and response codes.
    const CBytes expected = CBytes()
                                .LabelledHead(enumDDRecordSign, *written.getcDefinition(), "label", "help")
                                .Frame(*written.getcMembers())
                                .Frame(*written.getcResponseCodes());
    EXPECT_EQ(BinaryOf(written), expected.text);

    ASSERT_NE(CDDObjectFactory::Create(enumDDRecordSign), nullptr);
    EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDRecordSign)), typeid(CDDRecord));
    const CDDObjectPtr read = ThroughObjectPtr(written);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDRecord));
    EXPECT_TRUE(*read.getcPtr() == written);

    // Reading leaves the change levels 3 and 4 untouched.
    CDDRecord levels;
    levels.putChangeLevel(3);
    levels.putLastChangeLevel(4);
    ReadFrom(BinaryOf(written), levels);
    EXPECT_EQ(levels.getChangeLevel(), 3);
    EXPECT_EQ(levels.getLastChangeLevel(), 4);
    EXPECT_TRUE(static_cast<const CDDRecord&>(levels) == written);

    // An empty member list is written as a full list frame with count 0.
    const CBytes emptyList = CBytes().Int32(enumDDMemberListSign).Int32(1).Int32(0);
    EXPECT_NE(BinaryOf(Record(30, "REC", "")).find(emptyList.text), std::string::npos) << "not the null marker";

    // Without members and codes, the head is followed by one marker for each. Reading back gives a
    // record with both pointers null.
    written.setMembers(nullptr);
    written.setResponseCodes(nullptr);
    const CBytes bare =
        CBytes().LabelledHead(enumDDRecordSign, *written.getcDefinition(), "label", "help").Int32(0x1111).Int32(0x1054);
    const CDDRecord readBare = ExpectReadBackEqual(written, bare);
    EXPECT_EQ(readBare.getcMembers(), nullptr);
    EXPECT_EQ(readBare.getcResponseCodes(), nullptr);
}

// The list slot gets a set sign, or the codes slot a response-code sign. Both reads throw, and the
// target's bytes stay as before.
TEST(DDRecord, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDRecord target = Record(1, "old", "old");
    const CBytes head = CBytes().Int32(enumDDRecordSign).Int32(1).Int32(4103).Byte(0).Text("l").Text("");
    const CBytes wrongList = CBytes(head).Int32(enumDDMemberSetSign);
    const CBytes wrongCodes = CBytes(head).Frame(CDDMemberList()).Int32(enumDDResponseCodeSign);
    for (const CBytes* wrong : {&wrongList, &wrongCodes}) {
        CDDRecord read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(wrong->text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
    ExpectEveryTruncationThrows(FilledRecord(), target);
}

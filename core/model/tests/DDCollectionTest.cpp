/*
 * Tests CDDCollection and CDDVariableList: constructor defaults, the put and set accessors for
 * held member sets, sub types and response codes, and which fields copy and assignment carry. They
 * also cover equality, text and XML output, the binary layout with its factory round trip, and
 * reads of bad or truncated streams that must leave the target unchanged. CDDVariableList has no
 * label or help setters. Its helpers therefore build a list by reading bytes laid out with CBytes.
 * Unrecognized values thrown or compared here are matched as exact literals.
 */
#include "core/model/DDCollection.h"
#include "core/model/DDVariableList.h"

#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDRecord.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Gives the member a variable definition, so each member can be written and compared as a full
// object.
CDDMember Member(const char* ident, std::int32_t id, const char* name)
{
    CDDMember member(ident);
    member.putDefinition(CDDDefinition(id, name, ddoKVariableDef));
    return member;
}

// Ids count from 1 in argument order, and each ident doubles as the name. For example, {"a", "b"}
// yields a with id 1 and b with id 2.
CDDMemberSet Members(std::initializer_list<const char*> idents)
{
    CDDMemberSet set;
    std::int32_t id = 0;
    for (const char* ident : idents)
        set.Add(Member(ident, ++id, ident));
    return set;
}

// Help defaults to empty, which differs from a help written explicitly in FilledCollection and
// drives the help inequality cases.
CDDCollection Collection(std::int32_t id, const char* name, const char* label, const char* help = "")
{
    CDDCollection collection(CDDDefinition(id, name, ddoKCollectionDef));
    collection.putLabel(label);
    collection.putHelp(help);
    return collection;
}

// Holds id 40 and name COLL, one member "a" and a variable sub type, so every optional part of a
// collection is present.
CDDCollection FilledCollection()
{
    CDDCollection collection = Collection(40, "COLL", "label", "help");
    collection.putMemberSet(Members({"a"}));
    CDDSubType subType(ddoKVariableDef);
    collection.putSubType(subType);
    return collection;
}

// Giving the specifier a definition makes it differ from a default one, which the response-code
// inequality cases depend on.
CDDResponseCodeSpecifier ReferencedCodes()
{
    CDDResponseCodeSpecifier codes;
    codes.putDefinition(CDDDefinition(12, "codes", ddoKResponseCodesDef));
    return codes;
}

// The binary form of a variable list; its texts have no setters.
CBytes VariableListBytes(const char* label, const char* help, const CDDMemberSet& members,
                         const CDDResponseCodeSpecifier& codes)
{
    // Lays out the labelled head with fixed id 50 and name VL, then the member-set frame, then the
    // response-code frame.
    return CBytes()
        .LabelledHead(enumDDVariableListSign, CDDDefinition(50, "VL", ddoKVariableListDef), label, help)
        .Frame(members)
        .Frame(codes);
}

// Reading these bytes into a default list is the only way the tests set a variable list's label
// and help.
CDDVariableList VariableList(const char* label, const char* help, const CDDMemberSet& members = CDDMemberSet(),
                             const CDDResponseCodeSpecifier& codes = CDDResponseCodeSpecifier())
{
    CDDVariableList list;
    ReadFrom(VariableListBytes(label, help, members, codes).text, list);
    return list;
}

} // namespace

// A default collection has id -1 and name unknown. It holds an empty member set, no sub type and
// an undefined items type.
TEST(DDCollection, ConstructorsAndAccessors)
{
    CDDCollection collection;
    ASSERT_NE(collection.getcDefinition(), nullptr);
    EXPECT_EQ(collection.getcDefinition()->getID(), -1);
    EXPECT_STREQ(collection.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(collection.getcDefinition()->getKind(), ddoKCollectionDef);
    EXPECT_EQ(collection.CastToCollection(), &collection);
    EXPECT_EQ(collection.CastToRecord(), nullptr);
    EXPECT_EQ(collection.getTopObjectType(), ddoKCollectionDef);
    EXPECT_EQ(collection.getClassType(), enumDDCollectionSign);
    EXPECT_EQ(collection.getItemsType(), ddoKUndefined);
    EXPECT_EQ(collection.getcSubType(), nullptr);
    ASSERT_NE(collection.getcMemberSet(), nullptr);
    EXPECT_EQ(collection.getcMemberSet()->getCount(), 0);
    EXPECT_EQ(CDDCollection(CDDDefinition(40, "COLL", ddoKCollectionDef)).getItemsType(), ddoKUndefined);

    // setItemsType stores 99 unchanged, so any value passes.
    collection.setItemsType(static_cast<enumDDObjectKind>(99));
    EXPECT_EQ(collection.getItemsType(), 99) << "no range check";

    // putMemberSet assigns into the held set and keeps its address. Only after
    // setMemberSet(nullptr) does it allocate a new copy.
    const CDDMemberSet* held = collection.getcMemberSet();
    collection.putMemberSet(Members({"a", "b"}));
    EXPECT_EQ(collection.getcMemberSet(), held) << "assigned into the held set";
    EXPECT_EQ(collection.getcMemberSet()->getCount(), 2);
    collection.setMemberSet(nullptr);
    collection.putMemberSet(Members({"c"}));
    ASSERT_NE(collection.getcMemberSet(), nullptr) << "a new copy when none is held";
    EXPECT_NE(collection.getcMemberSet()->getcItem("c"), nullptr);

    // putSubType likewise assigns into an existing sub type, changing its kind in place, and
    // setSubType(nullptr) removes it.
    collection.putSubType(CDDSubType(ddoKMenuDef));
    const CDDSubType* heldSubType = collection.getcSubType();
    ASSERT_NE(heldSubType, nullptr);
    collection.putSubType(CDDSubType(ddoKVariableDef));
    EXPECT_EQ(collection.getcSubType(), heldSubType);
    EXPECT_EQ(collection.getcSubType()->getKind(), ddoKVariableDef);
    collection.setSubType(nullptr);
    EXPECT_EQ(collection.getcSubType(), nullptr);
}

// The copy constructor carries the change level and a deep sub type, but it leaves the items type
// undefined.
TEST(DDCollection, CopiesAssignmentAndComparison)
{
    CDDCollection source = FilledCollection();
    source.setItemsType(ddoKVariableDef);
    source.putChangeLevel(5);

    const CDDCollection copy(source);
    EXPECT_EQ(copy.getChangeLevel(), 5);
    EXPECT_EQ(copy.getItemsType(), ddoKUndefined) << "the items type is not copied";
    EXPECT_NE(copy.getcSubType(), source.getcSubType());
    EXPECT_TRUE(copy == source);

    // Assignment keeps the target's items type, attributes flag and member-set address. It does
    // not take the source's change level of 5, and it adds the missing sub type.
    CDDCollection target;
    target.setItemsType(ddoKMenuDef);
    target.putAttributesAvailable(true);
    const CDDMemberSet* heldSet = target.getcMemberSet();
    target = source;
    EXPECT_EQ(target.getItemsType(), ddoKMenuDef) << "the assignment leaves the items type";
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_TRUE(target.getAttributesAvailable());
    EXPECT_EQ(target.getcMemberSet(), heldSet);
    ASSERT_NE(target.getcSubType(), nullptr);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcDefinition()->getID(), 40);

    // Each variant alters one field of an equal copy: sub type present or kind, member count,
    // member-set presence, label or help. All must compare unequal.
    CDDCollection withoutSubType(source);
    withoutSubType.setSubType(nullptr);
    CDDCollection otherSubType(source);
    otherSubType.putSubType(CDDSubType(ddoKMenuDef));
    CDDCollection otherMembers(source);
    otherMembers.getMemberSet()->Add(Member("b", 2, "b"));
    CDDCollection withoutMembers(source);
    withoutMembers.setMemberSet(nullptr);
    CDDCollection otherLabel(source);
    otherLabel.putLabel("Label");
    CDDCollection otherHelp(source);
    otherHelp.putHelp("");
    for (const CDDCollection* other : {&withoutSubType, &otherSubType, &otherMembers, &withoutMembers, &otherLabel,
                                       &otherHelp})
        EXPECT_FALSE(*other == source) << other->ToString(3);
    EXPECT_FALSE(Collection(41, "C2", "label") == Collection(40, "COLL", "label"));
    // Two collections without sub types compare equal, so a null on both sides counts as a match.
    EXPECT_TRUE(Collection(40, "COLL", "l") == Collection(40, "COLL", "l")) << "both without sub types";

    // Assigning from an object with a null part nulls that part in the target. Assigning from
    // source again recreates it.
    target = withoutSubType;
    EXPECT_EQ(target.getcSubType(), nullptr);
    target = withoutMembers;
    EXPECT_EQ(target.getcMemberSet(), nullptr);
    EXPECT_TRUE(target == withoutMembers);
    target = source;
    EXPECT_TRUE(target == source);

    // CompareTo is false against a record and against a collection whose definition kind is a
    // record. Ordering follows the definition, so id 1 sorts before id 2.
    EXPECT_TRUE(source.CompareTo(copy));
    EXPECT_TRUE(Collection(1, "a", "") < Collection(2, "b", ""));
    EXPECT_FALSE(source.CompareTo(CDDRecord(CDDDefinition(40, "COLL", ddoKRecordDef))));
    CDDCollection otherKind(source);
    otherKind.putDefinition(CDDDefinition(40, "COLL", ddoKRecordDef));
    EXPECT_FALSE(source.CompareTo(otherKind));
}

// Level 0 prints nothing, level 1 prints only the definition name, and level 2 adds kind, sub
// type, texts and member count. The sub type is left out when it is null.
TEST(DDCollection, TextAndXml)
{
    const CDDCollection collection = FilledCollection();
    EXPECT_STREQ(collection.ToString(0), "");
    EXPECT_STREQ(collection.ToString(1), "COLLECTION{Definition:DEFINITION{Name:COLL}}");
    EXPECT_STREQ(collection.ToString(2), "COLLECTION{Definition:DEFINITION{Name:COLL, Kind:9}, "
                                         "SubType:SUBTYPE{Kind:0}, Label:label, Help:help, Members:SET{Count:1}}");
    EXPECT_STREQ(Collection(40, "COLL", "l").ToString(2),
                 "COLLECTION{Definition:DEFINITION{Name:COLL, Kind:9}, Label:l, Help:, Members:SET{Count:0}}");

    // The collection always writes HELP, even when it is empty, unlike a variable list. The sub
    // type appears as an OBJECT_TYPE attribute.
    EXPECT_EQ(XmlOf(collection), "<COLLECTION LABEL = \"label\" HELP = \"help\"><SUB_TYPE OBJECT_TYPE = \"VARIABLE\"/>"
                                 "<MEMBERS><MEMBERS_ELEMENT NAME = \"a\" id = \"a\"/></MEMBERS></COLLECTION>");
    EXPECT_EQ(XmlOf(Collection(40, "COLL", "")),
              "<COLLECTION LABEL = \"\" HELP = \"\"><MEMBERS></MEMBERS></COLLECTION>");

    // ObjectToXML wraps the plain XML in a KVXObject element named by the definition name.
    std::ostringstream wrapped;
    Collection(40, "COLL", "").ObjectToXML(wrapped);
    EXPECT_EQ(wrapped.str(), "<KVXObject IDENTIFIER = \"COLL\">" + XmlOf(Collection(40, "COLL", "")) + "</KVXObject>");

    // With definition, sub type and member set all null, the text prints an empty definition and
    // the XML keeps only the texts.
    CDDCollection bare(collection);
    bare.setDefinition(nullptr);
    bare.setSubType(nullptr);
    bare.setMemberSet(nullptr);
    EXPECT_STREQ(bare.ToString(2), "COLLECTION{Definition:, Label:label, Help:help}");
    EXPECT_EQ(XmlOf(bare), "<COLLECTION LABEL = \"label\" HELP = \"help\"></COLLECTION>");
    ExpectThrows([] { CDDCollection().FromString(""); }, 0x80004001u, "CDDCollection.FromString",
                 "Method not yet implemented!");
}

// The binary form is the labelled head, then the sub type frame, then the member-set frame. The
// items type never appears in it.
TEST(DDCollection, BinaryFormAndTheFactory)
{
    CDDCollection written = FilledCollection();
    written.putAttributesAvailable(true);
    written.setItemsType(ddoKMenuDef);
    const CBytes expected = CBytes()
                                .LabelledHead(enumDDCollectionSign, *written.getcDefinition(), "label", "help")
                                .Frame(*written.getcSubType())
                                .Frame(*written.getcMemberSet());
    EXPECT_EQ(BinaryOf(written), expected.text);

    // The factory builds a CDDCollection from its sign. A round trip through CDDObjectPtr
    // therefore restores the dynamic type and an undefined items type.
    EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDCollectionSign)), typeid(CDDCollection));
    const CDDObjectPtr read = ThroughObjectPtr(written);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDCollection));
    EXPECT_TRUE(*read.getcPtr() == written);
    EXPECT_EQ(static_cast<const CDDCollection*>(read.getcPtr())->getItemsType(), ddoKUndefined);

    // A read leaves the items type the target already had, because the stream does not carry it.
    CDDCollection target;
    target.setItemsType(ddoKMethodDef);
    ReadFrom(expected.text, target);
    EXPECT_EQ(target.getItemsType(), ddoKMethodDef) << "reading leaves the items type";

    // A null sub type and a null member set each become one fixed integer. The same 4613 appears
    // for an absent member set in the variable-list form below.
    written.setSubType(nullptr);
    written.setMemberSet(nullptr);
    const CBytes bare =
        CBytes().LabelledHead(enumDDCollectionSign, *written.getcDefinition(), "label", "help").Int32(4118).Int32(4613);
    const CDDCollection readBare = ExpectReadBackEqual(written, bare);
    EXPECT_EQ(readBare.getcSubType(), nullptr);
    EXPECT_EQ(readBare.getcMemberSet(), nullptr);
}

// Each stream keeps a valid head and then breaks at one point: a sub type sign off by one, a
// member-list sign where a member set is expected, or a set element with a default definition. The
// element error is reported from CDDCommonSet::Read instead of Deserialize_Object.
TEST(DDCollection, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDCollection target = FilledCollection();
    const CBytes head = CBytes().Int32(enumDDCollectionSign).Int32(1).Int32(4103).Byte(0).Text("l").Text("");
    const CBytes wrongSubType = CBytes(head).Int32(enumDDSubTypeSign + 1);
    const CBytes wrongSet = CBytes(head).Int32(4118).Int32(enumDDMemberListSign);
    const CBytes wrongElement =
        CBytes(head).Int32(4118).Int32(enumDDMemberSetSign).Int32(1).Int32(1).Text("a").Frame(CDDDefinition());
    for (const CBytes* wrong : {&wrongSubType, &wrongSet}) {
        CDDCollection read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(wrong->text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
    CDDCollection read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrongElement.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonSet::Read(istream& stream)");
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    // A second member lengthens the stream, so the truncation check also covers cuts inside the
    // set's elements.
    CDDCollection written = FilledCollection();
    written.getMemberSet()->Add(Member("b", 2, "b"));
    ExpectEveryTruncationThrows(written, Collection(1, "old", "old"));
}

// A default variable list has id -1 and name unknown, an empty member set, and a response-code
// specifier equal to a default one.
TEST(DDVariableList, ConstructorsAndAccessors)
{
    CDDVariableList list;
    ASSERT_NE(list.getcDefinition(), nullptr);
    EXPECT_EQ(list.getcDefinition()->getID(), -1);
    EXPECT_STREQ(list.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(list.getcDefinition()->getKind(), ddoKVariableListDef);
    EXPECT_EQ(list.CastToVariableList(), &list);
    EXPECT_EQ(list.CastToCollection(), nullptr);
    EXPECT_EQ(list.getTopObjectType(), ddoKVariableListDef);
    EXPECT_EQ(list.getClassType(), enumDDVariableListSign);
    ASSERT_NE(list.getcMembers(), nullptr);
    EXPECT_EQ(list.getcMembers()->getCount(), 0);
    ASSERT_NE(list.getcResponseCodes(), nullptr);
    EXPECT_TRUE(*list.getcResponseCodes() == CDDResponseCodeSpecifier());
    EXPECT_EQ(CDDVariableList(CDDDefinition(50, "VL", ddoKVariableListDef)).getcDefinition()->getID(), 50);

    // putMembers and putResponseCodes assign into the held objects and keep their addresses.
    // setMembers and setResponseCodes with nullptr remove them.
    const CDDMemberSet* held = list.getcMembers();
    list.putMembers(Members({"a"}));
    EXPECT_EQ(list.getcMembers(), held);
    EXPECT_EQ(list.getcMembers()->getCount(), 1);
    list.setMembers(nullptr);
    list.putMembers(Members({"b"}));
    ASSERT_NE(list.getcMembers(), nullptr);
    const CDDResponseCodeSpecifier* heldCodes = list.getcResponseCodes();
    list.putResponseCodes(ReferencedCodes());
    EXPECT_EQ(list.getcResponseCodes(), heldCodes);
    EXPECT_TRUE(*list.getcResponseCodes() == ReferencedCodes());
    list.setResponseCodes(nullptr);
    EXPECT_EQ(list.getcResponseCodes(), nullptr);
}

// Unlike a collection, the copy here carries the texts as well as the change level, so the two
// binary forms match byte for byte.
TEST(DDVariableList, CopiesAssignmentAndComparison)
{
    CDDVariableList source = VariableList("label", "help", Members({"a", "b"}), ReferencedCodes());
    source.putChangeLevel(5);
    const CDDVariableList copy(source);
    EXPECT_EQ(copy.getChangeLevel(), 5);
    EXPECT_NE(copy.getcMembers(), source.getcMembers());
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(BinaryOf(copy), BinaryOf(source)) << "the texts go with the copy";

    // Assignment keeps the target's attributes flag and member-set address but still makes the two
    // compare equal.
    CDDVariableList target;
    target.putAttributesAvailable(false);
    const CDDMemberSet* heldSet = target.getcMembers();
    target = source;
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_FALSE(target.getAttributesAvailable()) << "the assignment leaves the flag";
    EXPECT_EQ(target.getcMembers(), heldSet);
    EXPECT_TRUE(target == source);
    EXPECT_STREQ(target.ToString(1), "VARIABLE_LIST_ITEM{Label:label, Help:help}");

    const CDDVariableList otherLabel = VariableList("Label", "help", Members({"a", "b"}), ReferencedCodes());
    const CDDVariableList otherHelp = VariableList("label", "", Members({"a", "b"}), ReferencedCodes());
    const CDDVariableList otherMembers = VariableList("label", "help", Members({"a"}), ReferencedCodes());
    const CDDVariableList otherCodes = VariableList("label", "help", Members({"a", "b"}));
    CDDVariableList withoutCodes(source);
    withoutCodes.setResponseCodes(nullptr);
    CDDVariableList otherDefinition(source);
    otherDefinition.putDefinition(CDDDefinition(51, "VL2", ddoKVariableListDef));
    // The element type is spelled out because the list mixes pointers to const and non-const
    // lists, and a plain braced list could not deduce one type.
    for (const CDDVariableList* other : std::initializer_list<const CDDVariableList*>{&otherLabel, &otherHelp, &otherMembers, &otherCodes, &withoutCodes, &otherDefinition})
        EXPECT_FALSE(*other == source) << other->ToString(3);

    // Assigning from a list without codes nulls them, and assigning from source creates them anew.
    target = withoutCodes;
    EXPECT_EQ(target.getcResponseCodes(), nullptr);
    target = source;
    ASSERT_NE(target.getcResponseCodes(), nullptr);
    EXPECT_TRUE(target == source);

    // CompareTo is true between equal lists of the same class and false against a record. Neither
    // operand sorts before its equal copy.
    EXPECT_TRUE(source.CompareTo(copy));
    EXPECT_FALSE(source < copy);
    EXPECT_FALSE(source.CompareTo(CDDRecord(CDDDefinition(50, "VL", ddoKRecordDef))));
}

// ToString leaves the label's angle bracket raw, while XML writes it as a numeric entity.
TEST(DDVariableList, TextAndXml)
{
    const CDDVariableList list = VariableList("a<b", "help", Members({"m"}), ReferencedCodes());
    EXPECT_STREQ(list.ToString(0), "");
    EXPECT_STREQ(list.ToString(1), "VARIABLE_LIST_ITEM{Label:a<b, Help:help}");
    EXPECT_STREQ(list.ToString(2), "VARIABLE_LIST_ITEM{Label:a<b, Help:help, Members:SET{Count:1}, "
                                   "ResponseCode:RESPONSE_CODE_SPECIFIER{Kind:1}}");
    EXPECT_EQ(XmlOf(list), "<VARIABLE_LIST LABEL = \"a&#60;b\" HELP = \"help\"><MEMBERS>"
                           "<MEMBERS_ELEMENT NAME = \"m\" id = \"m\"/></MEMBERS>"
                               + XmlOf(ReferencedCodes()) + "</VARIABLE_LIST>");
    // A default list writes an empty LABEL and no HELP attribute. Its default specifier shows Kind
    // -1.
    EXPECT_EQ(XmlOf(CDDVariableList()), "<VARIABLE_LIST LABEL = \"\"><MEMBERS></MEMBERS>"
                                        "<RESPONSE_CODE_SPECIFIER Kind = \"-1\"><RESPONSE_CODE_TYPE>"
                                        "</RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER></VARIABLE_LIST>");

    std::ostringstream wrapped;
    list.ObjectToXML(wrapped);
    EXPECT_EQ(wrapped.str(), "<KVXObject IDENTIFIER = \"VL\">" + XmlOf(list) + "</KVXObject>");

    CDDVariableList bare(list);
    bare.setMembers(nullptr);
    bare.setResponseCodes(nullptr);
    EXPECT_STREQ(bare.ToString(2), "VARIABLE_LIST_ITEM{Label:a<b, Help:help}");
    EXPECT_EQ(XmlOf(bare), "<VARIABLE_LIST LABEL = \"a&#60;b\" HELP = \"help\"></VARIABLE_LIST>");
    ExpectThrows([] { CDDVariableList().FromString(""); }, 0x80004001u, "CDDVariableList.FromString",
                 "Method not yet implemented!");
}

// Reading the fixed bytes sets the attributes flag, and writing the list reproduces the same
// bytes. The factory and object-pointer round trip restore the dynamic type.
TEST(DDVariableList, BinaryFormAndTheFactory)
{
    const CBytes expected = VariableListBytes("label", "help", Members({"a", "b"}), ReferencedCodes());
    const CDDVariableList written = VariableList("label", "help", Members({"a", "b"}), ReferencedCodes());
    EXPECT_EQ(BinaryOf(written), expected.text);
    EXPECT_TRUE(written.getAttributesAvailable());

    EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDVariableListSign)), typeid(CDDVariableList));
    const CDDObjectPtr read = ThroughObjectPtr(written);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDVariableList));
    EXPECT_TRUE(*read.getcPtr() == written);
    EXPECT_EQ(BinaryOf(*read.getcPtr()), expected.text);

    // Null members and null response codes are each written as one fixed integer and read back as
    // nulls.
    CDDVariableList bare(written);
    bare.setMembers(nullptr);
    bare.setResponseCodes(nullptr);
    const CBytes bareBytes = CBytes()
                                 .LabelledHead(enumDDVariableListSign, *written.getcDefinition(), "label", "help")
                                 .Int32(4613)
                                 .Int32(4180);
    const CDDVariableList readBare = ExpectReadBackEqual(bare, bareBytes);
    EXPECT_EQ(readBare.getcMembers(), nullptr);
    EXPECT_EQ(readBare.getcResponseCodes(), nullptr);
}

// The head is followed by either a member-list sign where a member set belongs, or a response-code
// sign where its specifier belongs. Each must throw and leave the target's bytes as they were, and
// every truncation of a full list must throw too.
TEST(DDVariableList, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDVariableList target = VariableList("old", "old", Members({"x"}));
    const CBytes head = CBytes().Int32(enumDDVariableListSign).Int32(1).Int32(4103).Byte(0).Text("l").Text("");
    const CBytes wrongSet = CBytes(head).Int32(enumDDMemberListSign);
    const CBytes wrongCodes = CBytes(head).Int32(4613).Int32(enumDDResponseCodeSign);
    for (const CBytes* wrong : {&wrongSet, &wrongCodes}) {
        CDDVariableList read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(wrong->text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
    ExpectEveryTruncationThrows(VariableList("label", "help", Members({"a", "b"}), ReferencedCodes()), target);
}

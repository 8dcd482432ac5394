/*
 * Exercises the variable item and the write-as-one group as model objects: default state, text and
 * XML renderings, equality and ordering, copying and assignment, and the binary stream form. The
 * helpers build items and a full group. FullGroup sets the group's help and description through
 * WithTexts, which rewrites the tail of the group's serialized bytes and reads them back. The
 * binary tests build the expected stream with CBytes in the writer's field order, then check both
 * the write and the read. The bad-stream tests check that a failed read leaves the target's binary
 * form as it was.
 */
#include "core/model/DDWriteAsOne.h"

#include "core/model/DDArray.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/CommonException.h"
#include "core/values/SerializeException.h"
#include "platform/base/HResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Shared group definition with id 70 and the write-as-one kind. The binary tests frame this same
// object into their expected bytes, so FullGroup must keep using it.
const CDDDefinition kGroupDefinition(70, "group", ddoKWriteAsOneDef);

// Both item helpers build their definitions here, so an item's definition and its variable agree
// on id, name and the variable kind.
CDDDefinition VariableDefinition(std::int32_t id, const char* name)
{
    return CDDDefinition(id, name, ddoKVariableDef);
}

// The label becomes DISPLAY_VALUE in the item's XML, which is why the XML expectations repeat
// "Label".
CDDVariable Variable(std::int32_t id, const char* name, const char* label)
{
    CDDVariable variable(VariableDefinition(id, name));
    variable.putLabel(label);
    return variable;
}

// With withVariable false the variable pointer stays null, which gives the idref-only XML form.
// With true, a variable labelled "Label" is added. The equality tests rely on these two forms
// comparing unequal.
CDDVariableItem Item(std::int32_t id, const char* name, bool withVariable)
{
    CDDVariableItem item;
    item.putDefinition(VariableDefinition(id, name));
    if (withVariable)
        item.putVariable(Variable(id, name, "Label"));
    return item;
}

// The group with these texts: its binary form ends with its texts, which are
// replaced.
CDDWriteAsOne WithTexts(const CDDWriteAsOne& group, const char* help, const char* description)
{
    std::string bytes = BinaryOf(group);
    CBytes held;
    held.Text(group.getHelp()).Text(group.getDescription());
    // This check guards the splice: the stream must end with exactly the two texts as CBytes
    // encodes them, or the resize below would cut the wrong bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - held.text.size()), held.text);
    bytes.resize(bytes.size() - held.text.size());
    CBytes texts;
    texts.Text(help).Text(description);
    CDDWriteAsOne read;
    // The result equals the input in every field except help and description. The input group
    // itself is left unchanged.
    ReadFrom(bytes + texts.text, read);
    return read;
}

// One item has a variable and one has none, and InProgress is set, so the text, XML and binary
// tests cover both item forms. Each call builds a fresh group, so Equality compares separate
// instances.
CDDWriteAsOne FullGroup()
{
    CDDWriteAsOne group(kGroupDefinition);
    group.getModified()->Add(Item(1, "speed", true));
    group.getModified()->Add(Item(2, "torque", false));
    group.putInProgress(true);
    return WithTexts(group, "Written together", "Drive");
}

} // namespace

TEST(DDVariableItem, FormsOfAnItem)
{
    const CDDVariableItem empty;
    EXPECT_EQ(empty.getcDefinition(), nullptr);
    EXPECT_EQ(empty.getcVariable(), nullptr);
    EXPECT_EQ(empty.getClassType(), enumDDVariableItemSign);
    EXPECT_EQ(empty.getClassVersion(), 1);
    // Level 0 renders nothing. Level 1 shows only the definition name, with "unknown" when there
    // is none. Level 2 adds the kind and the variable's own level-2 text.
    EXPECT_STREQ(empty.ToString(0), "");
    EXPECT_STREQ(empty.ToString(1), "VARIABLEITEM{Definition:unknown}");
    EXPECT_STREQ(empty.ToString(2), "VARIABLEITEM{Definition:unknown}");
    EXPECT_EQ(XmlOf(empty), "<VARIABLE_MENU_ITEM/>");

    const CDDVariableItem named = Item(1, "speed", false);
    EXPECT_STREQ(named.ToString(1), "VARIABLEITEM{Definition:DEFINITION{Name:speed}}");
    EXPECT_EQ(XmlOf(named), "<VARIABLE_MENU_ITEM idref = \"speed\"/>");

    const CDDVariableItem full = Item(1, "speed", true);
    EXPECT_STREQ(full.ToString(1), "VARIABLEITEM{Definition:DEFINITION{Name:speed}}");
    EXPECT_EQ(full.ToString(2), "VARIABLEITEM{Definition:DEFINITION{Name:speed, Kind:0}, Variable:"
                                    + full.getcVariable()->ToString(2) + "}");
    // READ_ONLY follows the variable's ddvhTRead handling: notRead clears that flag and the
    // attribute disappears. An ampersand in the label is escaped as &#38;.
    EXPECT_EQ(XmlOf(full), "<VARIABLE_MENU_ITEM idref = \"speed\" DISPLAY_VALUE = \"Label\" READ_ONLY = \"1\"/>");

    CDDVariableItem notRead = full;
    notRead.getVariable()->putHandling(ddvhTRead, false);
    notRead.getVariable()->putLabel("a&b");
    EXPECT_EQ(XmlOf(notRead), "<VARIABLE_MENU_ITEM idref = \"speed\" DISPLAY_VALUE = \"a&#38;b\"/>");
    // Without a definition the idref attribute is left out, but the variable's attributes are
    // still written.
    CDDVariableItem anonymous;
    anonymous.putVariable(*full.getcVariable());
    EXPECT_EQ(XmlOf(anonymous), "<VARIABLE_MENU_ITEM DISPLAY_VALUE = \"Label\" READ_ONLY = \"1\"/>");

    ExpectThrows([] { CDDVariableItem().FromString(""); }, 0x80004001u, "CDDVariableItem.FromString",
                 "Method not yet implemented!");
}

TEST(DDVariableItem, EqualityOrderAndCopies)
{
    const CDDVariableItem full = Item(1, "speed", true);
    EXPECT_TRUE(full == Item(1, "speed", true));
    // Equality fails in both directions when only one side holds a variable.
    EXPECT_FALSE(full == Item(1, "speed", false));
    EXPECT_FALSE(Item(1, "speed", false) == full);
    EXPECT_FALSE(full == Item(2, "other", true));
    EXPECT_TRUE(CDDVariableItem() == CDDVariableItem());
    EXPECT_FALSE(CDDVariableItem() == Item(1, "speed", false));
    CDDVariableItem relabelled = full;
    relabelled.getVariable()->putLabel("other");
    EXPECT_FALSE(full == relabelled);

    EXPECT_TRUE(Item(1, "a", false) < Item(2, "b", false));
    EXPECT_FALSE(Item(2, "b", false) < Item(1, "a", false));
    // Ordering is by definition. When either side has no definition, neither is less than the
    // other, even against id -1.
    EXPECT_FALSE(Item(-1, "a", false) < CDDVariableItem());
    EXPECT_FALSE(CDDVariableItem() < Item(1, "a", false));

    // Assignment copies into the variable the target already holds instead of replacing it. A
    // pointer taken from getcVariable before the assignment still addresses the new contents.
    CDDVariableItem target = Item(5, "held", true);
    const CDDVariable* held = target.getcVariable();
    target = full;
    EXPECT_TRUE(target == full);
    EXPECT_EQ(target.getcVariable(), held) << "assigned into the held variable";
    // Assigning an empty item clears both the definition and the variable.
    target = CDDVariableItem();
    EXPECT_EQ(target.getcDefinition(), nullptr);
    EXPECT_EQ(target.getcVariable(), nullptr);

    const CDDVariableItem copy(full);
    EXPECT_TRUE(copy == full);
    // Copy construction gives the copy its own variable object, so changing one item never changes
    // the other.
    EXPECT_NE(copy.getcVariable(), full.getcVariable());

    // setDefinition and setVariable take ownership of the passed object. Passing null to
    // setVariable drops the held variable.
    target.setDefinition(std::make_unique<CDDDefinition>(CDDDefinition(9, "menu", ddoKMenuDef)));
    EXPECT_EQ(target.getcDefinition()->getKind(), ddoKMenuDef) << "the kind is not checked";
    target.setVariable(std::make_unique<CDDVariable>(Variable(9, "v", "l")));
    EXPECT_STREQ(target.getcVariable()->getLabel(), "l");
    target.setVariable(nullptr);
    EXPECT_EQ(target.getcVariable(), nullptr);
}

TEST(DDVariableItem, BinaryForm)
{
    const CDDVariableItem full = Item(1, "speed", true);
    CBytes expected;
    // Stream layout: class sign, version 1, the framed definition, then the framed variable.
    expected.Int32(enumDDVariableItemSign).Int32(1).Frame(*full.getcDefinition()).Frame(*full.getcVariable());
    EXPECT_EQ(BinaryOf(full), expected.text);
    CDDVariableItem read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == full);

    CBytes empty;
    // An absent definition and an absent variable are each written as a single int32 marker in
    // place of a frame. Reading that stream back sets both pointers to null.
    empty.Int32(enumDDVariableItemSign).Int32(1).Int32(0x1007).Int32(0x1017);
    EXPECT_EQ(BinaryOf(CDDVariableItem()), empty.text);
    ReadFrom(empty.text, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(read.getcVariable(), nullptr);

    const CDDVariableItem target = Item(3, "kept", true);
    CBytes wrong;
    // An unexpected marker in the variable slot makes the read throw. kept must still equal target
    // afterwards, so the read must not leave part of its result in the item.
    wrong.Int32(enumDDVariableItemSign).Int32(1).Frame(*full.getcDefinition()).Int32(0x1000);
    CDDVariableItem kept(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, kept); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(kept == target);
    ExpectEveryTruncationThrows(full, target);
}

// An array or a record can take the variable's place. getcVariable then returns null while
// getcObject returns the held object, and the binary form frames that object in the variable slot.
TEST(DDVariableItem, HoldsAnArrayOrARecordInTheVariablesPlace)
{
    CDDArray array(CDDDefinition(4, "table", ddoKArrayDef));
    array.putLabel("Table");
    array.putNumberOfElements(2);
    array.putItem(1, CDDCommonVariant(2.5));
    CDDRecord record(CDDDefinition(5, "pair", ddoKRecordDef));
    record.putLabel("Pair");
    for (const CDDObject* object : {static_cast<const CDDObject*>(&array), static_cast<const CDDObject*>(&record)}) {
        const char* label = object == &array ? "Table" : "Pair";
        CDDVariableItem item;
        item.putDefinition(*object->getcDefinition());
        item.setObject(object->GetObjectCopy());
        EXPECT_EQ(item.getcVariable(), nullptr) << label;

        CBytes expected;
        expected.Int32(enumDDVariableItemSign).Int32(1).Frame(*object->getcDefinition()).Frame(*object);
        EXPECT_EQ(BinaryOf(item), expected.text) << label;
        CDDVariableItem read;
        ReadFrom(expected.text, read);
        EXPECT_TRUE(read == item) << label;
        ASSERT_NE(read.getcObject(), nullptr) << label;
        // Reading restores the held object's concrete type, array or record, not just the base
        // object.
        EXPECT_EQ(DynamicType(*read.getcObject()), DynamicType(*object)) << label;

        const CDDVariableItem copy(item);
        EXPECT_TRUE(copy == item) << label;
        EXPECT_NE(copy.getcObject(), item.getcObject()) << label;
        // The object's label becomes DISPLAY_VALUE. No READ_ONLY appears for these objects.
        EXPECT_EQ(XmlOf(item), std::string("<VARIABLE_MENU_ITEM idref = \"") + object->getcDefinition()->getName().ptr()
                                   + "\" DISPLAY_VALUE = \"" + label + "\"/>")
            << label;
        EXPECT_NE(std::string(item.ToString(2).ptr()).find(", Variable:" + std::string(object->ToString(2).ptr())),
                  std::string::npos)
            << label;
    }

    CDDVariableItem variableItem = Item(1, "speed", true);
    CDDVariableItem arrayItem;
    arrayItem.setObject(array.GetObjectCopy());
    EXPECT_FALSE(arrayItem == variableItem);
    // Assigning an array item over a variable item replaces the variable with a copy of the array.
    variableItem = arrayItem;
    EXPECT_TRUE(variableItem == arrayItem) << "assignment takes the array";

    // setObject rejects any other kind of object, here a write-as-one group, with E_INVALIDARG and
    // keeps the variable already held.
    CDDVariableItem refusing = Item(2, "kept", true);
    ExpectThrows<ECommonException>(
        [&] { refusing.setObject(std::make_unique<CDDWriteAsOne>(kGroupDefinition)); },
        static_cast<std::uint32_t>(E_INVALIDARG), "CDDVariableItem.setObject",
        "An item holds a variable, an array or a record only!");
    EXPECT_STREQ(refusing.getcVariable()->getLabel(), "Label") << "the held variable stays";
}

TEST(DDWriteAsOne, NewGroupDefaults)
{
    const CDDWriteAsOne group;
    // A default group still has a definition (id -1, name "unknown", write-as-one kind) and an
    // empty Modified list, not a null one.
    ASSERT_NE(group.getcDefinition(), nullptr);
    EXPECT_EQ(group.getcDefinition()->getID(), -1);
    EXPECT_STREQ(group.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(group.getcDefinition()->getKind(), ddoKWriteAsOneDef);
    EXPECT_FALSE(group.getInProgress());
    EXPECT_FALSE(group.getIsComplete());
    EXPECT_STREQ(group.getHelp(), "");
    EXPECT_STREQ(group.getcDescription(), "");
    ASSERT_NE(group.getcModified(), nullptr);
    EXPECT_EQ(group.getcModified()->getCount(), 0);
    EXPECT_EQ(group.getClassType(), enumDDWriteAsOneSign);
    EXPECT_EQ(group.getClassVersion(), 1);
    EXPECT_EQ(group.getTopObjectType(), ddoKWriteAsOneDef);
    EXPECT_EQ(XmlOf(group), "<WRITE_AS_ONE></WRITE_AS_ONE>");

    const CDDWriteAsOne named(kGroupDefinition);
    EXPECT_EQ(named.getcDefinition()->getID(), 70);
    EXPECT_FALSE(named.getInProgress());
    EXPECT_FALSE(named.getIsComplete());
    EXPECT_TRUE(CDDWriteAsOne() == CDDWriteAsOne());
    ExpectThrows([] { CDDWriteAsOne().FromString(""); }, 0x80004001u, "CDDWriteAsOne.FromString",
                 "Method not yet implemented!");
}

TEST(DDWriteAsOne, TextAndXml)
{
    const CDDWriteAsOne group = FullGroup();
    EXPECT_STREQ(group.ToString(0), "");
    // Level 1 shows the two flags. Level 2 adds the list count. Level 3 adds each item rendered at
    // level 1.
    EXPECT_STREQ(group.ToString(1), "WRITE_AS_ONE{InProgress:true, IsComplete:false}");
    EXPECT_STREQ(group.ToString(2), "WRITE_AS_ONE{InProgress:true, IsComplete:false, Modified:LIST{Count:2}}");
    EXPECT_STREQ(group.ToString(3), "WRITE_AS_ONE{InProgress:true, IsComplete:false, Modified:LIST{Count:2, "
                                    "Items:vector{VARIABLEITEM{Definition:DEFINITION{Name:speed}}, "
                                    "VARIABLEITEM{Definition:DEFINITION{Name:torque}}}}}");
    CDDWriteAsOne bare;
    bare.putIsComplete(true);
    // With the Modified list set to null, the Modified part is left out of the text, and the XML
    // matches that of an empty list.
    bare.setModified(nullptr);
    EXPECT_STREQ(bare.ToString(2), "WRITE_AS_ONE{InProgress:false, IsComplete:true}");
    EXPECT_EQ(XmlOf(bare), "<WRITE_AS_ONE></WRITE_AS_ONE>");

    EXPECT_EQ(XmlOf(group), "<WRITE_AS_ONE><VARIABLE_MENU_ITEM idref = \"speed\" DISPLAY_VALUE = \"Label\" "
                            "READ_ONLY = \"1\"/><VARIABLE_MENU_ITEM idref = \"torque\"/></WRITE_AS_ONE>");
    // The group's XML is the list's XML wrapped in a WRITE_AS_ONE element.
    EXPECT_EQ(XmlOf(*group.getcModified()), "<VARIABLE_MENU_ITEM idref = \"speed\" DISPLAY_VALUE = \"Label\" "
                                            "READ_ONLY = \"1\"/><VARIABLE_MENU_ITEM idref = \"torque\"/>");
}

TEST(DDWriteAsOne, Equality)
{
    const CDDWriteAsOne group = FullGroup();
    EXPECT_TRUE(group == FullGroup());
    EXPECT_TRUE(group.CompareTo(FullGroup()));
    EXPECT_TRUE(static_cast<const CDDObject&>(group) == FullGroup());

    // Each change must break equality in both directions and through CompareTo. Every changed
    // field counts, including help and description.
    const auto differs = [&](auto change) {
        CDDWriteAsOne changed = FullGroup();
        change(changed);
        return !(group == changed) && !(changed == group) && !group.CompareTo(changed);
    };
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g.putInProgress(false); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g.putIsComplete(true); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g.getModified()->Remove(1); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g.setModified(nullptr); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g.putDefinition(CDDDefinition(71, "other", ddoKWriteAsOneDef)); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g = WithTexts(g, "other", "Drive"); }));
    EXPECT_TRUE(differs([](CDDWriteAsOne& g) { g = WithTexts(g, "Written together", "other"); }));

    CDDWriteAsOne misnamed = FullGroup();
    // CompareTo fails when only the definition's kind differs, and when the other object is an
    // edit display with the same id and name.
    misnamed.putDefinition(CDDDefinition(70, "group", ddoKEditDisplayDef));
    EXPECT_FALSE(group.CompareTo(misnamed));
    EXPECT_FALSE(group.CompareTo(CDDEditDisplay(CDDDefinition(70, "group", ddoKEditDisplayDef))));

    const CDDWriteAsOne later(CDDDefinition(71, "b", ddoKWriteAsOneDef));
    // Groups order by definition id, 70 before 71. A null definition on either side makes both
    // comparisons false.
    EXPECT_TRUE(group < later);
    EXPECT_FALSE(later < group);
    CDDWriteAsOne bare;
    bare.setDefinition(nullptr);
    EXPECT_FALSE(bare < group);
    EXPECT_FALSE(group < bare);
}

TEST(DDWriteAsOne, CopiesAndAssignment)
{
    CDDWriteAsOne source = FullGroup();
    source.putIsComplete(true);
    source.putChangeLevel(3);
    source.putLastChangeLevel(4);
    source.putAttributesAvailable(true);

    // Copy construction carries the change levels and AttributesAvailable and gives the copy its
    // own list.
    const CDDWriteAsOne copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getChangeLevel(), 3);
    EXPECT_TRUE(copy.getAttributesAvailable());
    EXPECT_NE(copy.getcModified(), source.getcModified());
    EXPECT_STREQ(copy.getHelp(), "Written together");

    CDDWriteAsOne target;
    const CDDVariableItemList* held = target.getcModified();
    // Assignment writes into the target's existing list and copies the flags and texts. It does
    // not carry ChangeLevel or AttributesAvailable, which stay 0 and false.
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcModified(), held) << "assigned into the present list";
    EXPECT_STREQ(target.getcDescription(), "Drive");
    EXPECT_TRUE(target.getInProgress());
    EXPECT_TRUE(target.getIsComplete());
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_FALSE(target.getAttributesAvailable());

    CDDWriteAsOne bare;
    bare.setModified(nullptr);
    // Assigning a group with no list nulls the target's list. putModified afterwards gives the
    // target a list again, holding the two copied items.
    target = bare;
    EXPECT_EQ(target.getcModified(), nullptr);
    target.putModified(*source.getcModified());
    ASSERT_NE(target.getcModified(), nullptr);
    EXPECT_EQ(target.getcModified()->getCount(), 2);

    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDWriteAsOne));
    EXPECT_TRUE(*copied == source);
}

TEST(DDWriteAsOne, BinaryForm)
{
    CDDWriteAsOne written = FullGroup();
    written.putAttributesAvailable(true);
    CBytes expected;
    // After the definition come three flag bytes in the order InProgress, AttributesAvailable,
    // IsComplete. For written these are true, true, false, so the bytes are 1, 1, 0. Then come the
    // framed list, the help and the description.
    expected.Int32(enumDDWriteAsOneSign).Int32(1).Frame(kGroupDefinition).Byte(1).Byte(1).Byte(0);
    expected.Frame(*written.getcModified()).Text("Written together").Text("Drive");
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDWriteAsOne read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(read.getInProgress());
    EXPECT_FALSE(read.getIsComplete());
    EXPECT_STREQ(read.getHelp(), "Written together");
    EXPECT_STREQ(read.getDescription(), "Drive");
    // After reading, the first item holds its variable and the second item's stays null, as
    // FullGroup built them.
    ASSERT_NE(read.getcModified()->getcItem(0)->getcVariable(), nullptr);
    EXPECT_STREQ(read.getcModified()->getcItem(0)->getcVariable()->getLabel(), "Label");
    EXPECT_EQ(read.getcModified()->getcItem(1)->getcVariable(), nullptr);

    CDDWriteAsOne bare;
    bare.setModified(nullptr);
    bare.putIsComplete(true);
    CBytes bareBytes;
    bareBytes.Int32(enumDDWriteAsOneSign).Int32(1).Frame(*bare.getcDefinition()).Byte(0).Byte(0).Byte(1);
    // A null list is written as a single int32 marker where the list frame would go. bare's flags
    // give bytes 0, 0, 1.
    bareBytes.Int32(0x1107).Text("").Text("");
    EXPECT_EQ(BinaryOf(bare), bareBytes.text);
    ReadFrom(bareBytes.text, read);
    EXPECT_TRUE(read == bare);
}

TEST(DDWriteAsOne, BadStreamsChangeNothing)
{
    const CDDWriteAsOne target = FullGroup();
    // Each of these values in the list slot is refused with a throw. The read group's binary form
    // must still match target's afterwards.
    for (const std::int32_t marker : {0x1000, 0x1108, 264, 67}) {
        CBytes bytes;
        bytes.Int32(enumDDWriteAsOneSign).Int32(1).Frame(kGroupDefinition).Byte(0).Byte(1).Byte(1);
        bytes.Int32(marker).Text("").Text("");
        CDDWriteAsOne read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    CBytes wrongElement;
    wrongElement.Int32(enumDDWriteAsOneSign).Int32(1).Frame(kGroupDefinition).Byte(0).Byte(1).Byte(1);
    // A list whose element is a definition frame instead of an item is refused by the list reader.
    // Again the target stays unchanged.
    wrongElement.Int32(enumDDVariableItemListSign).Int32(1).Int32(1).Frame(kGroupDefinition).Text("").Text("");
    CDDWriteAsOne read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrongElement.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonList::Read(istream& stream)");
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    ExpectEveryTruncationThrows(FullGroup(), CDDWriteAsOne());
}

TEST(DDWriteAsOne, CrossesApartmentsThroughTheObjectPointer)
{
    CDDWriteAsOne group = FullGroup();
    group.putChangeLevel(5);
    // A pass through the object pointer keeps the concrete type and the compared fields.
    // ChangeLevel is not carried, so 5 comes back as 0.
    const CDDObjectPtr read = ThroughObjectPtr(group);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDWriteAsOne));
    const CDDWriteAsOne& back = static_cast<const CDDWriteAsOne&>(*read.getcPtr());
    EXPECT_EQ(back.getChangeLevel(), 0);
    EXPECT_TRUE(back == group);
    ExpectEveryTruncationThrows(CDDObjectPtr(group.GetObjectCopy()), CDDObjectPtr());

    // The factory builds a write-as-one group from its class sign alone.
    const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDWriteAsOneSign);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(DynamicType(*created), typeid(CDDWriteAsOne));

    CDDWriteAsOne cast = FullGroup();
    EXPECT_EQ(cast.CastToWriteAsOne(), &cast);
    EXPECT_EQ(cast.CastToEditDisplay(), nullptr);
    // CastToWriteAsOne returns the group only while its definition has the write-as-one kind. Here
    // the variable kind makes it return null.
    cast.putDefinition(CDDDefinition(70, "group", ddoKVariableDef));
    EXPECT_EQ(cast.CastToWriteAsOne(), nullptr);
}

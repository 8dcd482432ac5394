/*
 * Checks the edit display and the items it lists. An item holds an optional definition and an
 * optional owned object whose kind must be variable, write-as-one or block. Setting a definition
 * of such a kind makes a new object of the matching class, and attaching an object copies that
 * object's definition into the item. The tests cover constructors, equality, copies and the text,
 * XML and binary forms of items, of the item list, and of the display with its label, two item
 * lists and two action lists, any of which may be absent. A helper splices new help and
 * description texts into an item's bytes, because these texts are set here only by reading.
 */
#include "core/model/DDEditDisplay.h"

#include "core/model/DDBlock.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Codes and messages the refused kinds, definitions and objects are expected to raise.
constexpr std::uint32_t kUnexpected = 0x8000FFFFu;
constexpr std::uint32_t kInvalidArg = 0x80070057u;
constexpr const char* kWrongKindText = "The Object has the wrong kind for that action!";
constexpr const char* kObjectSource = "CEditDisplayItem.Obj";

// One definition of each kind for which an item can hold an object.
const CDDDefinition kSpeed(5, "speed", ddoKVariableDef);
const CDDDefinition kGroup(7, "group", ddoKWriteAsOneDef);
const CDDDefinition kBlock(12, "AI", ddoKBlockDef);

// A block with a block kind set; a block without one cannot be copied.
CDDBlock PbBlock()
{
    CDDBlock block(kBlock, ddbKPB);
    block.putNumber(3);
    block.putType(ddbTFunction);
    return block;
}

// The label shows which copy of the variable an item ends up holding.
CDDVariable Speed()
{
    CDDVariable variable(kSpeed);
    variable.putLabel("Speed");
    return variable;
}

// The item with these texts: its binary form ends with its texts, which are
// replaced.
CDDEditDisplayItem WithTexts(const CDDEditDisplayItem& item, const char* help, const char* description)
{
    // The item is written, its bytes are checked to end with help and then description, those
    // texts are cut off and the new pair is appended, and the result is read into a fresh item.
    std::string bytes = BinaryOf(item);
    CBytes held;
    held.Text(item.getHelp()).Text(item.getDescription());
    EXPECT_EQ(bytes.substr(bytes.size() - held.text.size()), held.text);
    bytes.resize(bytes.size() - held.text.size());
    CBytes texts;
    texts.Text(help).Text(description);
    CDDEditDisplayItem read;
    ReadFrom(bytes + texts.text, read);
    return read;
}

CDDEditDisplayItem ItemWith(std::unique_ptr<CDDObject> object)
{
    return CDDEditDisplayItem(std::move(object));
}

// ID 30 and a label with angle brackets to show escaping; two display items (one holding a
// variable object, one a bare block definition), two edit items, and one action on each side.
CDDEditDisplay FullDisplay()
{
    CDDEditDisplay display(CDDDefinition(30, "setup", ddoKEditDisplayDef));
    display.putLabel("Set <up>");
    display.getDisplayItems()->Add(ItemWith(std::make_unique<CDDVariable>(Speed())));
    display.getDisplayItems()->Add(CDDEditDisplayItem(kBlock));
    display.getEditItems()->Add(CDDEditDisplayItem(kGroup));
    display.getEditItems()->Add(CDDEditDisplayItem(kSpeed));
    display.getPreEditActions()->Add(CDDDefinition(40, "before", ddoKMethodDef));
    display.getPostEditActions()->Add(CDDDefinition(41, "after", ddoKMethodDef));
    return display;
}

} // namespace

TEST(DDEditDisplayItem, ConstructorsCheckNoKind)
{
    const CDDEditDisplayItem empty;
    EXPECT_EQ(empty.getcDefinition(), nullptr);
    EXPECT_EQ(empty.getcObject(), nullptr);
    EXPECT_STREQ(empty.getHelp(), "");
    EXPECT_STREQ(empty.getcDescription(), "");
    EXPECT_EQ(empty.getClassType(), enumDDEditDisplayItemSign);
    EXPECT_EQ(empty.getClassVersion(), 1);

    // The three-value constructor builds only the definition and makes no object.
    const CDDEditDisplayItem fromValues(7, "group", ddoKWriteAsOneDef);
    ASSERT_NE(fromValues.getcDefinition(), nullptr);
    EXPECT_TRUE(*fromValues.getcDefinition() == kGroup);
    EXPECT_EQ(fromValues.getcObject(), nullptr);

    // A menu kind is accepted here without an object or an error; the kind is only checked when an
    // object would be made.
    const CDDEditDisplayItem menuKind(CDDDefinition(2, "menu", ddoKMenuDef));
    EXPECT_EQ(menuKind.getcDefinition()->getKind(), ddoKMenuDef);
    EXPECT_EQ(menuKind.getcObject(), nullptr);

    const CDDEditDisplayItem fromObject(std::make_unique<CDDVariable>(Speed()));
    ASSERT_NE(fromObject.getcObject(), nullptr);
    EXPECT_EQ(DynamicType(*fromObject.getcObject()), typeid(CDDVariable));
    EXPECT_TRUE(*fromObject.getcDefinition() == kSpeed);
    // The item keeps its own copy of the object's definition, not a pointer into the object.
    EXPECT_NE(fromObject.getcDefinition(), fromObject.getcObject()->getcDefinition());

    ExpectThrows([] { CDDEditDisplayItem().FromString(""); }, 0x80004001u, "CDDEditDisplayItem.FromString",
                 "Method not yet implemented!");
}

TEST(DDEditDisplayItem, SettingADefinitionRenewsTheObject)
{
    CDDEditDisplayItem item(7, "group", ddoKWriteAsOneDef);
    // putDefinition makes a new object of the kind's class, and that object carries its class's
    // default definition, named unknown, rather than the one given.
    item.putDefinition(kGroup);
    ASSERT_NE(item.getcObject(), nullptr);
    EXPECT_EQ(DynamicType(*item.getcObject()), typeid(CDDWriteAsOne));
    EXPECT_STREQ(item.getcObject()->getcDefinition()->getName(), "unknown") << "the class's own definition";
    EXPECT_EQ(item.getcObject()->getcDefinition()->getKind(), ddoKWriteAsOneDef);

    // setDefinition does the same, and the object's class follows the kind.
    item.setDefinition(std::make_unique<CDDDefinition>(kSpeed));
    EXPECT_EQ(DynamicType(*item.getcObject()), typeid(CDDVariable));
    EXPECT_TRUE(*item.getcDefinition() == kSpeed);
    item.putDefinition(kBlock);
    EXPECT_EQ(DynamicType(*item.getcObject()), typeid(CDDBlock));

    item.putDefinition(kSpeed);
    const CDDObject* held = item.getcObject();
    // For a kind with no object class, the new definition is stored before the throw and the old
    // object stays.
    ExpectThrows([&] { item.putDefinition(CDDDefinition(2, "menu", ddoKMenuDef)); }, kUnexpected,
                 "CDDEditDisplayItem::putDefinition()", kWrongKindText);
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKMenuDef) << "the new definition stays";
    EXPECT_EQ(item.getcObject(), held) << "and so does the old object";
    // Undefined, command, record and array kinds throw the same way, and each leaves the held
    // object in place.
    for (const enumDDObjectKind kind : {ddoKUndefined, ddoKCommandDef, ddoKRecordDef, ddoKArrayDef}) {
        ExpectThrows([&] { item.setDefinition(std::make_unique<CDDDefinition>(1, "x", kind)); }, kUnexpected,
                     "CDDEditDisplayItem::putDefinition()", kWrongKindText);
        EXPECT_EQ(item.getcObject(), held) << kind;
    }

    // A null definition clears both the definition and the object.
    item.setDefinition(nullptr);
    EXPECT_EQ(item.getcDefinition(), nullptr);
    EXPECT_EQ(item.getcObject(), nullptr);
}

TEST(DDEditDisplayItem, AttachingAnObjectChecksItsDefinition)
{
    CDDEditDisplayItem item(kSpeed);
    // An object whose definition does not equal the item's (ID 6 with another name, or another
    // kind) is refused with the invalid-argument code, and nothing is stored.
    ExpectThrows([&] { item.setObject(std::make_unique<CDDVariable>(CDDDefinition(6, "other", ddoKVariableDef))); },
                 kInvalidArg, kObjectSource, "No compatible Definition!");
    ExpectThrows([&] { item.putObject(CDDWriteAsOne(kGroup)); }, kInvalidArg, kObjectSource,
                 "No compatible Definition!");
    EXPECT_EQ(item.getcObject(), nullptr);
    EXPECT_TRUE(*item.getcDefinition() == kSpeed);

    CDDVariable renamed(CDDDefinition(5, "SPEED", ddoKVariableDef));
    // It is accepted because the IDs match, and the item takes a copy of the object's definition,
    // so the name becomes SPEED; the object itself is copied, not kept by address.
    item.putObject(renamed);
    EXPECT_STREQ(item.getcDefinition()->getName(), "SPEED") << "a copy of the object's definition";
    EXPECT_NE(item.getcObject(), &renamed);

    // Clearing the object keeps the definition.
    item.setObject(nullptr);
    EXPECT_EQ(item.getcObject(), nullptr);
    EXPECT_STREQ(item.getcDefinition()->getName(), "SPEED");

    // When the definition is missing or of undefined kind, any allowed object is taken and its
    // definition adopted.
    for (CDDEditDisplayItem open : {CDDEditDisplayItem(), CDDEditDisplayItem(1, "any", ddoKUndefined)}) {
        open.setObject(std::make_unique<CDDBlock>(PbBlock()));
        EXPECT_TRUE(*open.getcDefinition() == kBlock);
        EXPECT_EQ(DynamicType(*open.getcObject()), typeid(CDDBlock));
    }

    CDDEditDisplayItem self(std::make_unique<CDDVariable>(Speed()));
    // Putting the item's own object back into it keeps the label intact.
    self.putObject(*self.getcObject());
    EXPECT_EQ(static_cast<const CDDVariable*>(self.getcObject())->getLabel(), CStrPP("Speed"));
}

TEST(DDEditDisplayItem, OnlyObjectsThatCanBeReadBackAreTaken)
{
    CDDEditDisplayItem item;
    // The object's kind comes from its own definition: a method is refused, and so are a variable
    // whose definition says write-as-one and a variable with no definition.
    ExpectThrows([&] { item.setObject(std::make_unique<CDDMethod>()); }, kUnexpected, kObjectSource,
                 kWrongKindText);
    CDDVariable misnamed(CDDDefinition(5, "speed", ddoKWriteAsOneDef));
    ExpectThrows([&] { item.putObject(misnamed); }, kUnexpected, kObjectSource, kWrongKindText);
    CDDVariable bare;
    bare.setDefinition(nullptr);
    ExpectThrows([&] { item.putObject(bare); }, kUnexpected, kObjectSource, kWrongKindText);
    // The constructor applies the same check.
    ExpectThrows([] { CDDEditDisplayItem refused(std::make_unique<CDDMethod>()); }, kUnexpected, kObjectSource,
                 kWrongKindText);
    EXPECT_EQ(item.getcObject(), nullptr);
    EXPECT_EQ(item.getcDefinition(), nullptr);
}

TEST(DDEditDisplayItem, EqualityLooksAtDefinitionsAndTexts)
{
    const CDDEditDisplayItem plain(kSpeed);
    // When neither item holds an object, only the definitions count. When either holds one, help
    // and description count too, but the objects themselves are never compared.
    EXPECT_TRUE(plain == WithTexts(plain, "help", "")) << "no objects: the texts do not count";
    EXPECT_FALSE(plain == CDDEditDisplayItem(CDDDefinition(6, "other", ddoKVariableDef)));
    EXPECT_FALSE(plain == CDDEditDisplayItem());
    EXPECT_FALSE(CDDEditDisplayItem() == plain);
    // An empty item equals only another empty item.
    EXPECT_TRUE(CDDEditDisplayItem() == CDDEditDisplayItem());

    CDDVariable changed = Speed();
    changed.putLabel("changed");
    const CDDEditDisplayItem holding = WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())), "h", "d");
    EXPECT_TRUE(holding == WithTexts(ItemWith(std::make_unique<CDDVariable>(changed)), "h", "d"))
        << "the objects are not compared";
    EXPECT_FALSE(holding == WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())), "h", "other"));
    EXPECT_FALSE(holding == WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())), "other", "d"));
    EXPECT_TRUE(holding == holding);
    EXPECT_TRUE(holding == WithTexts(plain, "h", "d")) << "one object is enough for the texts to count";
    EXPECT_FALSE(holding == plain);

    EXPECT_TRUE(plain < plain);
    EXPECT_TRUE(plain < holding);
    EXPECT_TRUE(holding < plain);
}

TEST(DDEditDisplayItem, CopiesOwnTheirObjects)
{
    // Kept on the heap so it can be destroyed, which shows that the copies own objects of their
    // own.
    auto original = std::make_unique<CDDEditDisplayItem>(WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())),
                                                                    "help", "description"));
    const CDDEditDisplayItem copy(*original);
    ASSERT_NE(copy.getcObject(), nullptr);
    EXPECT_NE(copy.getcObject(), original->getcObject());
    CDDEditDisplayItem assigned(kBlock);
    assigned = *original;
    original.reset();
    EXPECT_EQ(static_cast<const CDDVariable&>(*copy.getcObject()).getLabel(), CStrPP("Speed"));
    EXPECT_STREQ(copy.getHelp(), "help");
    EXPECT_STREQ(assigned.getcDescription(), "description");
    EXPECT_TRUE(*assigned.getcDefinition() == kSpeed);
    EXPECT_EQ(DynamicType(*assigned.getcObject()), typeid(CDDVariable));

    // Assigning an empty item clears the definition, the object and the texts.
    assigned = CDDEditDisplayItem();
    EXPECT_EQ(assigned.getcDefinition(), nullptr);
    EXPECT_EQ(assigned.getcObject(), nullptr);
    EXPECT_STREQ(assigned.getHelp(), "");
}

TEST(DDEditDisplayItem, AnEmptyBlockCannotBeCopied)
{
    // A new block has no block kind yet, and such a block refuses to be
    // copied: so does the item holding it, and assigning it changes nothing.
    CDDEditDisplayItem item(kBlock);
    item.putDefinition(kBlock);
    ExpectThrows([&] { CDDEditDisplayItem copy(item); }, 0x80070008u, "CDDBlock::operator==(const CDDBlock& Block)",
                 kWrongKindText);
    CDDEditDisplayItem target = WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())), "h", "d");
    const std::string before = BinaryOf(target);
    // The failing assignment leaves the target's bytes exactly as before.
    EXPECT_THROW(target = item, ECommonException);
    EXPECT_EQ(BinaryOf(target), before);

    // Once the block has a kind, the copy succeeds and keeps that kind.
    item.getObject()->CastToBlock()->putBlockKind(ddbKPB);
    const CDDEditDisplayItem copy(item);
    EXPECT_EQ(static_cast<const CDDBlock&>(*copy.getcObject()).getBlockKind(), ddbKPB);
}

TEST(DDEditDisplayItem, TextForms)
{
    const CDDEditDisplayItem plain(kGroup);
    EXPECT_STREQ(plain.ToString(0), "");
    EXPECT_STREQ(plain.ToString(1), "EDITDISPLAYITEM{Definition:DEFINITION{Name:group}}");
    EXPECT_STREQ(plain.ToString(2), "EDITDISPLAYITEM{Definition:DEFINITION{Name:group, Kind:7}}");
    EXPECT_STREQ(CDDEditDisplayItem().ToString(2), "EDITDISPLAYITEM{}");

    const CDDEditDisplayItem holding(std::make_unique<CDDWriteAsOne>(kGroup));
    // Level 1 leaves the object out, and level 2 adds it.
    EXPECT_STREQ(holding.ToString(1), "EDITDISPLAYITEM{Definition:DEFINITION{Name:group}}");
    EXPECT_STREQ(holding.ToString(2), "EDITDISPLAYITEM{Definition:DEFINITION{Name:group, Kind:7}, "
                                      "Object:WRITE_AS_ONE{InProgress:false, IsComplete:false, "
                                      "Modified:LIST{Count:0}}}");
}

TEST(DDEditDisplayItem, XmlByKind)
{
    // Variable items write an empty element with an idref, write-as-one and block items wrap the
    // name, and other kinds or empty items write nothing.
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(kSpeed)), "<VARIABLE_MENU_ITEM idref = \"speed\"/>");
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(kGroup)), "<WRITE_AS_ONE_REF>group</WRITE_AS_ONE_REF>");
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(kBlock)), "<BLOCK_REF>AI</BLOCK_REF>");
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(1, "menu", ddoKMenuDef)), "");
    EXPECT_EQ(XmlOf(CDDEditDisplayItem()), "");
    // Neither the texts nor the object show in the XML.
    EXPECT_EQ(XmlOf(WithTexts(ItemWith(std::make_unique<CDDBlock>(PbBlock())), "h", "d")), "<BLOCK_REF>AI</BLOCK_REF>");

    // Names are escaped, so that the element stays well-formed.
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(1, "a<b&c", ddoKBlockDef)), "<BLOCK_REF>a&#60;b&#38;c</BLOCK_REF>");
    EXPECT_EQ(XmlOf(CDDEditDisplayItem(1, "a\"b", ddoKVariableDef)), "<VARIABLE_MENU_ITEM idref = \"a&#34;b\"/>");
}

TEST(DDEditDisplayItem, BinaryForms)
{
    const CDDEditDisplayItem written = WithTexts(ItemWith(std::make_unique<CDDWriteAsOne>(kGroup)), "help", "desc");
    CBytes expected;
    // Layout: sign, version, framed definition, framed object, help, description.
    expected.Int32(enumDDEditDisplayItemSign).Int32(1).Frame(kGroup).Frame(*written.getcObject());
    expected.Text("help").Text("desc");
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDEditDisplayItem read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    ASSERT_NE(read.getcObject(), nullptr);
    EXPECT_TRUE(static_cast<const CDDWriteAsOne&>(*read.getcObject()) == CDDWriteAsOne(kGroup));

    CBytes empty;
    // An empty item writes 0x1007 and 0x1000 where the definition and the object would be,
    // followed by two empty texts.
    empty.Int32(enumDDEditDisplayItemSign).Int32(1).Int32(0x1007).Int32(0x1000).Text("").Text("");
    EXPECT_EQ(BinaryOf(CDDEditDisplayItem()), empty.text);
    ReadFrom(empty.text, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(read.getcObject(), nullptr);

    // Variable and block objects both come back as their own classes, with the same bytes.
    for (const CDDEditDisplayItem& item :
         {ItemWith(std::make_unique<CDDVariable>(Speed())), ItemWith(std::make_unique<CDDBlock>(PbBlock()))}) {
        ReadFrom(BinaryOf(item), read);
        EXPECT_EQ(DynamicType(*read.getcObject()), DynamicType(*item.getcObject()));
        EXPECT_EQ(BinaryOf(read), BinaryOf(item));
    }

    // The object's class is not compared with the item's definition.
    CBytes mismatched;
    mismatched.Int32(enumDDEditDisplayItemSign).Int32(1).Frame(kSpeed).Frame(PbBlock()).Text("").Text("");
    // The block is taken even though the definition names a variable.
    ReadFrom(mismatched.text, read);
    EXPECT_EQ(DynamicType(*read.getcObject()), typeid(CDDBlock));
}

TEST(DDEditDisplayItem, BadStreamsChangeNothing)
{
    const CDDEditDisplayItem target = WithTexts(ItemWith(std::make_unique<CDDVariable>(Speed())), "kept", "kept");
    // An object of a kind an item cannot hold, here a method or an edit display, is refused by the
    // object pointer with the wrong-kind error.
    for (const std::string& object : {BinaryOf(CDDMethod()), BinaryOf(CDDEditDisplay())}) {
        CBytes bytes;
        bytes.Int32(enumDDEditDisplayItemSign).Int32(1).Frame(kSpeed);
        bytes.text += object;
        bytes.Text("").Text("");
        CDDEditDisplayItem read(target);
        ExpectThrows([&] { ReadFrom(bytes.text, read); }, kUnexpected, "CDDObjectPtr::Read()", kWrongKindText);
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
    // Each of these values in the definition's place makes the read throw, and the item keeps its
    // old bytes.
    for (const std::int32_t marker : {0x1000, 0x1008, 8, 23}) {
        CBytes bytes;
        bytes.Int32(enumDDEditDisplayItemSign).Int32(1).Int32(marker).Int32(0x1000).Text("").Text("");
        CDDEditDisplayItem read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    ExpectEveryTruncationThrows(WithTexts(ItemWith(std::make_unique<CDDBlock>(PbBlock())), "h", "d"), target);
}

TEST(DDEditDisplayItemList, ListFormsAndTheRefusedXml)
{
    CDDEditDisplayItemList list;
    list.Add(CDDEditDisplayItem(kSpeed));
    list.Add(CDDEditDisplayItem(kBlock));
    EXPECT_EQ(CDDEditDisplayItemList::ClassType, enumDDEditDisplayItemListSign);
    std::ostringstream xml;
    ExpectThrows([&] { list.ToXML(xml); }, 0x80004001u, "virtual void CDDEditDisplayItemList::ToXML(ostream& stream)",
                 "Method not yet implemented!");
    EXPECT_EQ(xml.str(), "");
    // ListToXML writes each item's XML in order, with no wrapper.
    list.ListToXML(xml);
    EXPECT_EQ(xml.str(), "<VARIABLE_MENU_ITEM idref = \"speed\"/><BLOCK_REF>AI</BLOCK_REF>");
    EXPECT_STREQ(list.ToString(2), "LIST{Count:2, Items:vector{EDITDISPLAYITEM{Definition:DEFINITION{Name:speed}}, "
                                   "EDITDISPLAYITEM{Definition:DEFINITION{Name:AI}}}}");

    CBytes expected;
    // Layout: sign, version, count, then each item framed in order.
    expected.Int32(enumDDEditDisplayItemListSign).Int32(1).Int32(2).Frame(*list[0]).Frame(*list[1]);
    EXPECT_EQ(BinaryOf(list), expected.text);
    CDDEditDisplayItemList read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == list);

    CBytes wrong;
    wrong.Int32(enumDDEditDisplayItemListSign).Int32(1).Int32(2).Frame(*list[0]).Frame(kSpeed);
    // A bare definition stands in the second item's place, so the read stops there, and the list
    // keeps only the one item read before it.
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonList::Read(istream& stream)");
    EXPECT_EQ(read.getCount(), 1);
    // FindFirst uses the item equality, so a plain block item finds index 1.
    EXPECT_EQ(list.FindFirst(CDDEditDisplayItem(kBlock)), 1);
}

TEST(DDEditDisplay, NewDisplayDefaults)
{
    const CDDEditDisplay display;
    ASSERT_NE(display.getcDefinition(), nullptr);
    EXPECT_EQ(display.getcDefinition()->getID(), -1);
    EXPECT_STREQ(display.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(display.getcDefinition()->getKind(), ddoKEditDisplayDef);
    EXPECT_STREQ(display.getLabel(), "");
    for (const CDDEditDisplayItemList* list : {display.getcDisplayItems(), display.getcEditItems()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getCount(), 0);
    }
    for (const CDDDefinitionList* list : {display.getcPreEditActions(), display.getcPostEditActions()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getCount(), 0);
    }
    EXPECT_EQ(display.getClassType(), enumDDEditDisplaySign);
    EXPECT_EQ(display.getClassVersion(), 1);
    EXPECT_EQ(display.getTopObjectType(), ddoKEditDisplayDef);
    // Empty lists still write their wrapper elements, and the empty label is still written.
    EXPECT_EQ(XmlOf(display), "<EDIT_DISPLAY  LABEL = \"\"><DISPLAY_ITEMS></DISPLAY_ITEMS><EDIT_ITEMS></EDIT_ITEMS>"
                              "<PRE_EDIT_ACTIONS></PRE_EDIT_ACTIONS><POST_EDIT_ACTIONS></POST_EDIT_ACTIONS>"
                              "</EDIT_DISPLAY>");

    const CDDEditDisplay named(CDDDefinition(30, "setup", ddoKEditDisplayDef));
    EXPECT_EQ(named.getcDefinition()->getID(), 30);
    EXPECT_NE(named.getcEditItems(), nullptr);
    ExpectThrows([] { CDDEditDisplay().FromString(""); }, 0x80004001u, "CDDEditDisplay.FromString",
                 "Method not yet implemented!");
}

TEST(DDEditDisplay, XmlWrapsOnlyTheEditItems)
{
    EXPECT_EQ(XmlOf(FullDisplay()),
              "<EDIT_DISPLAY  LABEL = \"Set &#60;up&#62;\"><DISPLAY_ITEMS><VARIABLE_MENU_ITEM idref = \"speed\"/>"
              "<BLOCK_REF>AI</BLOCK_REF></DISPLAY_ITEMS><EDIT_ITEMS><EDIT_ITEM><WRITE_AS_ONE_REF>group"
              "</WRITE_AS_ONE_REF></EDIT_ITEM><EDIT_ITEM><VARIABLE_MENU_ITEM idref = \"speed\"/></EDIT_ITEM>"
              "</EDIT_ITEMS><PRE_EDIT_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"before\"/></REFERENCE_LIST>"
              "</PRE_EDIT_ACTIONS><POST_EDIT_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"after\"/>"
              "</REFERENCE_LIST></POST_EDIT_ACTIONS></EDIT_DISPLAY>");

    CDDEditDisplay bare;
    bare.setDisplayItems(nullptr);
    bare.setEditItems(nullptr);
    bare.setPreEditActions(nullptr);
    bare.setPostEditActions(nullptr);
    // Absent lists write the same empty wrappers as empty lists.
    EXPECT_EQ(XmlOf(bare), XmlOf(CDDEditDisplay())) << "absent lists write what empty ones do";
}

TEST(DDEditDisplay, TextForms)
{
    const CDDEditDisplay display = FullDisplay();
    // At level 0 and below, only the label and an empty definition are printed.
    EXPECT_STREQ(display.ToString(0), "EDITDISPLAY{Label:Set <up>, Definition:}");
    EXPECT_STREQ(display.ToString(-2), "EDITDISPLAY{Label:Set <up>, Definition:}");
    EXPECT_STREQ(display.ToString(1), "EDITDISPLAY{Label:Set <up>, Definition:DEFINITION{Name:setup}, "
                                      "DisplayItems:, EditItems:, PreEditActions:, PostEditActions:}");
    // Level 2 adds counts; for the default display, empty action lists are left out but empty item
    // lists are not.
    EXPECT_STREQ(display.ToString(2),
                 "EDITDISPLAY{Label:Set <up>, Definition:DEFINITION{Name:setup, Kind:3}, DisplayItems:LIST{Count:2}, "
                 "EditItems:LIST{Count:2}, PreEditActions:LIST{Count:1}, PostEditActions:LIST{Count:1}}");
    EXPECT_STREQ(CDDEditDisplay().ToString(2), "EDITDISPLAY{Label:, Definition:DEFINITION{Name:unknown, Kind:3}, "
                                               "DisplayItems:LIST{Count:0}, EditItems:LIST{Count:0}}");
    CDDEditDisplay bare;
    bare.setDefinition(nullptr);
    bare.setDisplayItems(nullptr);
    bare.setEditItems(nullptr);
    bare.setPreEditActions(nullptr);
    // Absent lists are left out at any level, and an absent definition prints as empty.
    EXPECT_STREQ(bare.ToString(3), "EDITDISPLAY{Label:, Definition:}");
}

TEST(DDEditDisplay, Equality)
{
    const CDDEditDisplay display = FullDisplay();
    EXPECT_TRUE(display == FullDisplay());
    EXPECT_TRUE(display.CompareTo(FullDisplay()));
    EXPECT_TRUE(static_cast<const CDDObject&>(display) == FullDisplay());

    // A change counts only if both operators, in both orders, and CompareTo all report a
    // difference.
    const auto differs = [&](auto change) {
        CDDEditDisplay changed = FullDisplay();
        change(changed);
        return !(display == changed) && !(changed == display) && !display.CompareTo(changed);
    };
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.putLabel("other"); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.putDefinition(CDDDefinition(31, "other", ddoKEditDisplayDef)); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.setDefinition(nullptr); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.getDisplayItems()->Remove(0); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.setDisplayItems(nullptr); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.getEditItems()->Add(CDDEditDisplayItem(kBlock)); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.setEditItems(nullptr); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.setPreEditActions(nullptr); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.getPostEditActions()->Remove(0); }));
    EXPECT_TRUE(differs([](CDDEditDisplay& d) { d.setPostEditActions(nullptr); }));

    CDDEditDisplay absent;
    absent.setPreEditActions(nullptr);
    CDDEditDisplay alsoAbsent;
    alsoAbsent.setPreEditActions(nullptr);
    // Two absent lists compare equal.
    EXPECT_TRUE(absent == alsoAbsent);

    CDDEditDisplay misnamed = FullDisplay();
    misnamed.putDefinition(CDDDefinition(30, "setup", ddoKWriteAsOneDef));
    // CompareTo also requires the edit-display kind, so a display with a write-as-one definition,
    // or a write-as-one object, fails.
    EXPECT_FALSE(display.CompareTo(misnamed));
    EXPECT_FALSE(display.CompareTo(CDDWriteAsOne(CDDDefinition(30, "setup", ddoKWriteAsOneDef))));

    const CDDEditDisplay second(CDDDefinition(31, "b", ddoKEditDisplayDef));
    // Ordering follows the ID: 30 comes before 31, and equal IDs such as -1 and -1 give false in
    // both directions.
    EXPECT_TRUE(display < second);
    EXPECT_FALSE(second < display);
    EXPECT_FALSE(display < display);
    EXPECT_FALSE(absent < CDDEditDisplay()) << "IDs -1 and -1";
}

TEST(DDEditDisplay, CopiesAndAssignment)
{
    CDDEditDisplay source = FullDisplay();
    source.setPostEditActions(nullptr);
    source.putChangeLevel(3);
    source.putLastChangeLevel(4);
    source.putAttributesAvailable(true);

    const CDDEditDisplay copy(source);
    EXPECT_TRUE(copy == source);
    // Copy construction keeps the change levels and the attributes flag.
    EXPECT_EQ(copy.getChangeLevel(), 3);
    EXPECT_EQ(copy.getLastChangeLevel(), 4);
    EXPECT_TRUE(copy.getAttributesAvailable());
    EXPECT_EQ(copy.getcPostEditActions(), nullptr);
    EXPECT_NE(copy.getcDisplayItems(), source.getcDisplayItems());
    // The item lists and their objects are copied deeply, not shared.
    EXPECT_NE(copy.getcDisplayItems()->getcItem(0)->getcObject(), source.getcDisplayItems()->getcItem(0)->getcObject());

    CDDEditDisplay target;
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcPostEditActions(), nullptr);
    // Assignment does not copy the change levels or the attributes flag, so the target keeps 0, 0
    // and false.
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_EQ(target.getLastChangeLevel(), 0);
    EXPECT_FALSE(target.getAttributesAvailable());
    target = CDDEditDisplay();
    EXPECT_TRUE(target == CDDEditDisplay());
    const CDDEditDisplay& itself = target;
    target = itself;
    EXPECT_TRUE(target == CDDEditDisplay());

    // GetObjectCopy returns a copy of the same dynamic class that compares equal.
    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDEditDisplay));
    EXPECT_TRUE(*copied == source);

    // A list that cannot be copied leaves the target as it was.
    CDDEditDisplay refused = FullDisplay();
    // The edit items shrink to one, and that item gets a block definition, which creates a block
    // without a block kind; copying that item throws, and the failed assignment leaves the target
    // as it was.
    refused.getEditItems()->resize(1);
    refused.getEditItems()->getItem(0)->putDefinition(kBlock);
    target = FullDisplay();
    EXPECT_THROW(target = refused, ECommonException);
    EXPECT_TRUE(target == FullDisplay());
}

TEST(DDEditDisplay, BinaryForm)
{
    CDDEditDisplay written = FullDisplay();
    written.putAttributesAvailable(true);
    CBytes expected;
    // Layout: sign, version, framed definition, the attributes flag as one byte, label, the two
    // item lists, the two action lists.
    expected.Int32(enumDDEditDisplaySign).Int32(1).Frame(*written.getcDefinition()).Byte(1).Text("Set <up>");
    expected.Frame(*written.getcDisplayItems()).Frame(*written.getcEditItems());
    expected.Frame(*written.getcPreEditActions()).Frame(*written.getcPostEditActions());
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDEditDisplay read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(read.getAttributesAvailable());
    EXPECT_EQ(DynamicType(*read.getcDisplayItems()->getcItem(0)->getcObject()), typeid(CDDVariable));

    CDDEditDisplay bare;
    bare.setDisplayItems(nullptr);
    bare.setEditItems(nullptr);
    bare.setPreEditActions(nullptr);
    bare.setPostEditActions(nullptr);
    CBytes bareBytes;
    bareBytes.Int32(enumDDEditDisplaySign).Int32(1).Frame(*bare.getcDefinition()).Byte(0).Text("");
    // Absent item lists each write 0x1108, and absent action lists each write 0x1101.
    bareBytes.Int32(0x1108).Int32(0x1108).Int32(0x1101).Int32(0x1101);
    EXPECT_EQ(BinaryOf(bare), bareBytes.text);
    ReadFrom(bareBytes.text, read);
    EXPECT_TRUE(read == bare);
    EXPECT_EQ(read.getcEditItems(), nullptr);
}

TEST(DDEditDisplay, BadStreamsChangeNothing)
{
    const CDDEditDisplay target = FullDisplay();
    // Each of these values in the display items' place makes the read throw, and the target keeps
    // its old bytes.
    for (const std::int32_t marker : {0x1101, 0x1000, 257, 263}) {
        CBytes bytes;
        bytes.Int32(enumDDEditDisplaySign).Int32(1).Frame(kGroup).Byte(0).Text("new").Int32(marker);
        bytes.Int32(0x1108).Int32(0x1101).Int32(0x1101);
        CDDEditDisplay read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    // One block object and one action, so the cut stream passes through an object frame and a
    // definition list.
    CDDEditDisplay small(CDDDefinition(1, "s", ddoKEditDisplayDef));
    small.getDisplayItems()->Add(ItemWith(std::make_unique<CDDBlock>(PbBlock())));
    small.getPreEditActions()->Add(CDDDefinition(40, "before", ddoKMethodDef));
    ExpectEveryTruncationThrows(small, target);
}

TEST(DDEditDisplay, CrossesApartmentsThroughTheObjectPointer)
{
    CDDEditDisplay display = FullDisplay();
    display.putChangeLevel(5);
    const CDDObjectPtr read = ThroughObjectPtr(display);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDEditDisplay));
    const CDDEditDisplay& back = static_cast<const CDDEditDisplay&>(*read.getcPtr());
    // The change level is not carried across, yet the two still compare equal, so equality ignores
    // it.
    EXPECT_EQ(back.getChangeLevel(), 0);
    EXPECT_TRUE(back == display);
    ExpectEveryTruncationThrows(CDDObjectPtr(CDDEditDisplay().GetObjectCopy()), CDDObjectPtr());

    // The factory makes an edit display from its class sign.
    const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDEditDisplaySign);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(DynamicType(*created), typeid(CDDEditDisplay));

    CDDEditDisplay cast = FullDisplay();
    EXPECT_EQ(cast.CastToEditDisplay(), &cast);
    EXPECT_EQ(cast.CastToWriteAsOne(), nullptr);
    EXPECT_EQ(cast.CastToMenu(), nullptr);
    cast.putDefinition(CDDDefinition(30, "setup", ddoKMenuDef));
    // CastToEditDisplay follows the definition's kind, so with a menu kind it returns null.
    EXPECT_EQ(cast.CastToEditDisplay(), nullptr);
}

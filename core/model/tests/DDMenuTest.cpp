/*
 * Tests menu items, menu item lists and menus: defaults, which definition kinds an item accepts,
 * the four qualification flags, attaching held objects, equality and ordering, copying and
 * assignment, text and XML output and the binary stream form. Expected streams are built with
 * CBytes and compared byte for byte; reads that must fail are checked to throw with a given code,
 * source and message and to leave the target writing the same bytes as before. FullMenu sets every
 * menu field away from its default, so each equality, text, XML and binary check covers every
 * field. The last tests send nested menus through the object pointer and check that very deep
 * nesting in a stream is refused.
 */
#include "core/model/DDMenu.h"

#include "core/model/DDArray.h"
#include "core/model/DDCommand.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace testing_elements;

namespace {

// Codes thrown by the kind and definition checks, compared by ExpectThrows together with the
// source and message texts below.
constexpr std::uint32_t kUnexpected = 0x8000FFFFu;
constexpr std::uint32_t kInvalidArg = 0x80070057u;
constexpr const char* kWrongKindText = "The Object has the wrong kind for that action!";
// Kind errors raised from definition setters, from assignment and from comparison report this
// source rather than the menu item's own.
constexpr const char* kReadSource = "CDDObjectPtr::Read()";
constexpr const char* kObjectSource = "CMenuItem.Object";

// Shared definitions with distinct IDs and names: a variable, a method and a menu.
const CDDDefinition kSpeed(5, "speed", ddoKVariableDef);
const CDDDefinition kCalibrate(40, "calibrate", ddoKMethodDef);
const CDDDefinition kMainMenu(20, "main", ddoKMenuDef);

CDDVariable Speed(const char* label = "Speed")
{
    CDDVariable variable(kSpeed);
    variable.putLabel(label);
    return variable;
}

CDDMethod Calibrate()
{
    CDDMethod method(kCalibrate);
    method.putLabel("Calibrate");
    return method;
}

// A default item has an undefined definition kind, so putObject gives it the object's definition,
// as the attach tests show.
CDDMenuItem ItemHolding(const CDDObject& object)
{
    CDDMenuItem item;
    item.putObject(object);
    return item;
}

// One object of each class a menu item may hold, with its definition.
std::vector<std::unique_ptr<CDDObject>> OneOfEachItemClass()
{
    // Each object's class matches its definition's kind, which putObject requires.
    std::vector<std::unique_ptr<CDDObject>> objects;
    objects.push_back(std::make_unique<CDDVariable>(Speed()));
    objects.push_back(std::make_unique<CDDMenu>(CDDDefinition(21, "sub", ddoKMenuDef)));
    objects.push_back(std::make_unique<CDDEditDisplay>(CDDDefinition(30, "setup", ddoKEditDisplayDef)));
    objects.push_back(std::make_unique<CDDMethod>(Calibrate()));
    objects.push_back(std::make_unique<CDDArray>(CDDDefinition(6, "table", ddoKArrayDef)));
    objects.push_back(std::make_unique<CDDRecord>(CDDDefinition(13, "record", ddoKRecordDef)));
    return objects;
}

CDDMenu FullMenu()
{
    // Every field differs from the default menu: review on, offline access, dialog style and
    // validity off. The items are a read-only variable, a submenu given only by its definition,
    // and an item holding a Calibrate method object.
    CDDMenu menu(kMainMenu);
    menu.putLabel("Main <page>");
    menu.putHelp("The first page");
    menu.putReview(true);
    menu.putAccess(ddmaTOffline);
    menu.putStyle(ddmsTDialog);
    menu.putValidity(false);
    CDDMenuItem speed(kSpeed);
    speed.putQualification(ddmiqTReadOnly, true);
    menu.getMenuItems()->Add(speed);
    menu.getMenuItems()->Add(CDDMenuItem(CDDDefinition(21, "sub", ddoKMenuDef)));
    menu.getMenuItems()->Add(ItemHolding(Calibrate()));
    // Each action list gets one method, m50 to m55, in the order pre-read, post-read, pre-write,
    // post-write, pre-edit, post-edit; the XML test uses these names to show that XML writes the
    // edit actions first.
    std::int32_t id = 50;
    for (CDDDefinitionList* list : {menu.getPreReadActions(), menu.getPostReadActions(), menu.getPreWriteActions(),
                                    menu.getPostWriteActions(), menu.getPreEditActions(), menu.getPostEditActions()}) {
        list->Add(CDDDefinition(id, ("m" + CStrPP(id)).ptr(), ddoKMethodDef));
        ++id;
    }
    return menu;
}

// The frame of a menu item with these parts after its texts and definition.
CBytes ItemBytes(const CDDDefinition& definition)
{
    CBytes bytes;
    // Help is "help" and description empty; tests append qualification and object frames or bare
    // markers after the definition frame.
    bytes.Int32(enumDDMenuItemSign).Int32(1).Text("help").Text("").Frame(definition);
    return bytes;
}

} // namespace

TEST(DDMenuItem, NewItemDefaults)
{
    // A default item has an undefined kind, name "unknown", no object and a four-flag
    // qualification mask of zeros.
    const CDDMenuItem item;
    ASSERT_NE(item.getcDefinition(), nullptr);
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKUndefined);
    EXPECT_STREQ(item.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(item.getcObject(), nullptr);
    ASSERT_NE(item.getcQualificationObject(), nullptr);
    EXPECT_EQ(item.getcQualificationObject()->GetArraySize(), 4);
    EXPECT_STREQ(item.getcQualificationObject()->GetStringMask(), "0000");
    EXPECT_STREQ(item.getHelp(), "");
    EXPECT_STREQ(item.getDescription(), "");
    EXPECT_EQ(item.getClassType(), enumDDMenuItemSign);
    EXPECT_EQ(item.getClassVersion(), 1);
    EXPECT_STREQ(item.ToString(0), "MENUITEM{}");
    // ToString at level 0 or below still prints the empty braces, unlike menu and element text,
    // which print nothing at level 0.
    EXPECT_STREQ(item.ToString(-1), "MENUITEM{}");
    EXPECT_STREQ(item.ToString(1), "MENUITEM{Definition:DEFINITION{Name:unknown}}");
    EXPECT_STREQ(item.ToString(2), "MENUITEM{Definition:DEFINITION{Name:unknown, Kind:-1}, Qualification:0000}");
    // The undefined kind writes no inner element.
    EXPECT_EQ(XmlOf(item), "<MENU_ITEM></MENU_ITEM>");
    ExpectThrows([] { CDDMenuItem().FromString(""); }, 0x80004001u, "CDDMenuItem.FromString",
                 "Method not yet implemented!");
}

TEST(DDMenuItem, OnlyItemKindsMakeItems)
{
    // The loop starts at the undefined kind, which the constructor refuses although the default
    // item carries it.
    for (std::int32_t kind = ddoKUndefined; kind <= ddoKMax; ++kind) {
        const CDDDefinition definition(3, "x", static_cast<enumDDObjectKind>(kind));
        // The accepted kinds are 0, 2, 3, 4, 8 and 13; ToString shows the variable kind as 0, the
        // menu kind as 2 and the method kind as 4.
        const bool itemKind = kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 8 || kind == 13;
        EXPECT_EQ(CDDMenuItem::IsItemKind(definition.getKind()), itemKind) << kind;
        if (itemKind) {
            const CDDMenuItem item(definition);
            EXPECT_TRUE(*item.getcDefinition() == definition);
            EXPECT_EQ(item.getcObject(), nullptr);
            EXPECT_STREQ(item.getcQualificationObject()->GetStringMask(), "0000");
        } else {
            // Any other kind makes the constructor throw the kind error with the constructor as
            // source.
            ExpectThrows([&] { CDDMenuItem refused(definition); }, kUnexpected, "CDDMenuItem::CDDMenuItem()",
                         kWrongKindText);
        }
    }
}

TEST(DDMenuItem, DefinitionSettersStoreThenCheck)
{
    CDDMenuItem item(kSpeed);
    item.putDefinition(CDDDefinition(13, "record", ddoKRecordDef));
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKRecordDef);
    // The definition is stored before its kind is checked, so after the throw the item holds the
    // command definition.
    ExpectThrows([&] { item.putDefinition(CDDDefinition(1, "command", ddoKCommandDef)); }, kUnexpected, kReadSource,
                 kWrongKindText);
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKCommandDef) << "the definition stays in place";
    ExpectThrows([&] { item.setDefinition(std::make_unique<CDDDefinition>()); }, kUnexpected, kReadSource,
                 kWrongKindText);
    // setDefinition behaves the same: the undefined-kind definition stays after the throw.
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKUndefined);
    item.setDefinition(std::make_unique<CDDDefinition>(kMainMenu));
    EXPECT_TRUE(*item.getcDefinition() == kMainMenu);
    // A null definition is accepted and drops the Definition part from ToString and the inner
    // element from XML.
    item.setDefinition(nullptr);
    EXPECT_EQ(item.getcDefinition(), nullptr);
    EXPECT_STREQ(item.ToString(2), "MENUITEM{, Qualification:0000}");
    EXPECT_EQ(XmlOf(item), "<MENU_ITEM></MENU_ITEM>");
}

TEST(DDMenuItem, Qualification)
{
    CDDMenuItem item(kSpeed);
    // Hidden is the rightmost character of the mask, display value the leftmost and review the
    // third from the left.
    item.putQualification(ddmiqTHidden, true);
    EXPECT_STREQ(item.getcQualificationObject()->GetStringMask(), "0001");
    EXPECT_TRUE(item.getQualification(ddmiqTHidden));
    EXPECT_FALSE(item.getQualification(ddmiqTDisplayValue));
    // Qualification flags do not appear in the XML, only the kind and definition name.
    EXPECT_EQ(XmlOf(item), "<MENU_ITEM><VARIABLE_MENU_ITEM idref = \"speed\"/></MENU_ITEM>");
    item.putQualification(ddmiqTDisplayValue, true);
    item.putQualification(ddmiqTHidden, false);
    EXPECT_STREQ(item.ToString(2), "MENUITEM{Definition:DEFINITION{Name:speed, Kind:0}, Qualification:1000}");

    // Numbers outside the four flags follow the bit array's own bounds.
    item.putQualification(static_cast<enumDDMenuItemQualificationType>(9), true);
    // Flag 9 lies beyond the four bits: setting it changes nothing and reading it gives false.
    EXPECT_FALSE(item.getQualification(static_cast<enumDDMenuItemQualificationType>(9)));
    EXPECT_STREQ(item.getcQualificationObject()->GetStringMask(), "1000");

    CBytes bytes = ItemBytes(kSpeed);
    // 0x1002 stands in the qualification slot and 0x1000 in the object slot.
    bytes.Int32(0x1002).Int32(0x1000);
    CDDMenuItem read;
    ReadFrom(bytes.text, read);
    // After this read the item has no qualification object, so getQualification gives false and
    // the text shows an empty Qualification part.
    EXPECT_EQ(read.getcQualificationObject(), nullptr);
    EXPECT_FALSE(read.getQualification(ddmiqTReview));
    EXPECT_STREQ(read.ToString(2), "MENUITEM{Definition:DEFINITION{Name:speed, Kind:0}, Qualification:}");
    read.putQualification(ddmiqTReview, true);
    // putQualification then makes a new all-zero mask before setting the review flag.
    EXPECT_STREQ(read.getcQualificationObject()->GetStringMask(), "0010");
}

TEST(DDMenuItem, AttachingAnObjectChecksItsDefinition)
{
    CDDMenuItem item(kSpeed);
    // An object whose definition differs from the item's throws invalid argument whatever its
    // class, and the item keeps no object and its own definition.
    ExpectThrows([&] { item.putObject(CDDVariable(CDDDefinition(6, "other", ddoKVariableDef))); }, kInvalidArg,
                 kObjectSource, "No compatible Definition!");
    ExpectThrows([&] { item.setObject(std::make_unique<CDDMethod>(Calibrate())); }, kInvalidArg, kObjectSource,
                 "No compatible Definition!");
    EXPECT_EQ(item.getcObject(), nullptr);
    EXPECT_TRUE(*item.getcDefinition() == kSpeed);

    item.putObject(Speed("held"));
    ASSERT_NE(item.getcObject(), nullptr);
    EXPECT_STREQ(static_cast<const CDDVariable*>(item.getcObject())->getLabel(), "held");
    // Putting the item's own held object back in keeps its label.
    item.putObject(*item.getcObject());
    EXPECT_STREQ(static_cast<const CDDVariable*>(item.getcObject())->getLabel(), "held");
    // Clearing the object keeps the definition.
    item.setObject(nullptr);
    EXPECT_EQ(item.getcObject(), nullptr);
    EXPECT_TRUE(*item.getcDefinition() == kSpeed);

    for (const std::unique_ptr<CDDObject>& object : OneOfEachItemClass()) {
        CDDMenuItem open;
        // An item with undefined kind takes over the object's whole definition; an item with no
        // definition at all gets one of the object's kind.
        open.putObject(*object);
        EXPECT_TRUE(*open.getcDefinition() == *object->getcDefinition());
        EXPECT_EQ(DynamicType(*open.getcObject()), DynamicType(*object));
        CDDMenuItem bare;
        bare.setDefinition(nullptr);
        bare.setObject(object->GetObjectCopy());
        EXPECT_EQ(bare.getcDefinition()->getKind(), object->getcDefinition()->getKind());
    }
}

TEST(DDMenuItem, OnlyObjectsThatCanBeReadBackAreTaken)
{
    CDDMenuItem item;
    // A command object is refused, and so is a variable object whose definition has menu kind, so
    // the object's class must fit its definition's kind.
    ExpectThrows([&] { item.putObject(CDDCommand(CDDDefinition(1, "command", ddoKCommandDef))); }, kUnexpected,
                 kObjectSource, kWrongKindText);
    ExpectThrows([&] { item.putObject(CDDVariable(CDDDefinition(5, "speed", ddoKMenuDef))); }, kUnexpected,
                 kObjectSource, kWrongKindText);
    EXPECT_EQ(item.getcObject(), nullptr);
    // Both refusals leave the item with no object and its undefined kind.
    EXPECT_EQ(item.getcDefinition()->getKind(), ddoKUndefined);
}

TEST(DDMenuItem, EqualityAndOrder)
{
    CDDMenuItem item(kSpeed);
    item.putHelp("help");
    item.putDescription("description");
    const auto differs = [&](const std::function<void(CDDMenuItem&)>& change) {
        CDDMenuItem changed = item;
        change(changed);
        // Both directions are checked so a one-sided comparison would fail the test.
        return !(item == changed) && !(changed == item);
    };
    EXPECT_TRUE(item == CDDMenuItem(item));
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.putQualification(ddmiqTReview, true); }));
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.putHelp("other"); }));
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.putDescription("other"); }));
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.putDefinition(CDDDefinition(6, "other", ddoKVariableDef)); }));
    // A missing definition and an attached object each make the item unequal.
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.setDefinition(nullptr); }));
    EXPECT_TRUE(differs([](CDDMenuItem& i) { i.putObject(Speed()); }));

    const CDDMenuItem holding = ItemHolding(Speed());
    EXPECT_TRUE(holding == ItemHolding(Speed()));
    EXPECT_FALSE(holding == ItemHolding(Speed("other"))) << "held objects compare by their class's ==";

    CDDMenuItem open;
    open.setDefinition(nullptr);
    CDDMenuItem alsoOpen = open;
    open.putObject(Calibrate());
    // The variable object is taken while the item has no definition; the method-kind definition
    // set afterwards leaves it held, so both items end with kCalibrate but hold objects of
    // different classes.
    alsoOpen.putObject(CDDVariable(CDDDefinition(40, "calibrate", ddoKVariableDef)));
    alsoOpen.setDefinition(std::make_unique<CDDDefinition>(kCalibrate));
    EXPECT_FALSE(open == alsoOpen) << "objects of different kinds";

    // An object that does not fit its kind (only a stream can carry one)
    // cannot be compared.
    CBytes bytes = ItemBytes(kSpeed);
    // The stream carries a variable object whose definition has method kind, which putObject would
    // refuse; reading accepts it and only the comparison throws.
    bytes.Frame(*holding.getcQualificationObject()).Frame(CDDVariable(CDDDefinition(5, "speed", ddoKMethodDef)));
    CDDMenuItem misfit;
    ReadFrom(bytes.text, misfit);
    ExpectThrows([&] { (void)(misfit == misfit); }, kUnexpected, kReadSource, kWrongKindText);

    // speed sorts before calibrate although its name sorts after, so the order does not follow the
    // definition names.
    EXPECT_TRUE(CDDMenuItem(kSpeed) < CDDMenuItem(kCalibrate));
    EXPECT_FALSE(CDDMenuItem(kCalibrate) < CDDMenuItem(kSpeed));
    CDDMenuItem none;
    none.setDefinition(nullptr);
    // With no definition on one side neither item is less than the other.
    EXPECT_FALSE(none < CDDMenuItem(kSpeed));
    EXPECT_FALSE(CDDMenuItem(kSpeed) < none);
}

TEST(DDMenuItem, CopiesAndAssignment)
{
    auto source = std::make_unique<CDDMenuItem>(ItemHolding(Calibrate()));
    source->putHelp("help");
    source->putQualification(ddmiqTReadOnly, true);
    const CDDMenuItem copy(*source);
    CDDMenuItem assigned(kSpeed);
    const CDDDefinition* heldDefinition = assigned.getcDefinition();
    assigned = *source;
    EXPECT_EQ(assigned.getcDefinition(), heldDefinition) << "assigned into the held definition";
    // The held object is copied, so the assigned item stays usable after the source is destroyed.
    EXPECT_NE(assigned.getcObject(), source->getcObject());
    source.reset();
    EXPECT_TRUE(copy == assigned);
    EXPECT_STREQ(static_cast<const CDDMethod*>(assigned.getcObject())->getLabel(), "Calibrate");
    EXPECT_TRUE(assigned.getQualification(ddmiqTReadOnly));

    CDDMenuItem noDefinition = copy;
    noDefinition.setDefinition(nullptr);
    assigned = noDefinition;
    EXPECT_EQ(assigned.getcDefinition(), nullptr);
    EXPECT_EQ(assigned.getcObject(), nullptr) << "without a definition no object is taken";
    const CDDMenuItem& itself = assigned;
    assigned = itself;

    CBytes bytes = ItemBytes(kSpeed);
    bytes.Frame(*copy.getcQualificationObject()).Frame(CDDVariable(CDDDefinition(5, "speed", ddoKMethodDef)));
    CDDMenuItem misfit;
    ReadFrom(bytes.text, misfit);
    CDDMenuItem target = copy;
    // Assigning an item whose object misfits its kind throws the kind error; afterwards the target
    // keeps its definition and help but holds no object.
    ExpectThrows([&] { target = misfit; }, kUnexpected, kReadSource, kWrongKindText);
    EXPECT_TRUE(*target.getcDefinition() == kSpeed);
    EXPECT_STREQ(target.getHelp(), "help");
    EXPECT_EQ(target.getcObject(), nullptr);
}

TEST(DDMenuItem, XmlAndTextByKind)
{
    // The menu kind writes MENU_MENU_ITEM.
    EXPECT_EQ(XmlOf(CDDMenuItem(kMainMenu)), "<MENU_ITEM><MENU_MENU_ITEM idref = \"main\"/></MENU_ITEM>");
    // The other accepted kinds, apart from undefined, all write VARIABLE_MENU_ITEM.
    for (const enumDDObjectKind kind :
         {ddoKVariableDef, ddoKEditDisplayDef, ddoKMethodDef, ddoKArrayDef, ddoKRecordDef}) {
        EXPECT_EQ(XmlOf(CDDMenuItem(CDDDefinition(1, "it", kind))),
                  "<MENU_ITEM><VARIABLE_MENU_ITEM idref = \"it\"/></MENU_ITEM>")
            << kind;
    }
    // Quotes and angle brackets in the name are escaped in the idref attribute.
    EXPECT_EQ(XmlOf(CDDMenuItem(CDDDefinition(1, "a\"b<c", ddoKMenuDef))),
              "<MENU_ITEM><MENU_MENU_ITEM idref = \"a&#34;b&#60;c\"/></MENU_ITEM>");

    const CDDMenuItem holding = ItemHolding(Calibrate());
    EXPECT_STREQ(holding.ToString(1), "MENUITEM{Definition:DEFINITION{Name:calibrate}}");
    // Only level 2 adds the kind, the qualification mask and the held object's text.
    EXPECT_STREQ(holding.ToString(2), "MENUITEM{Definition:DEFINITION{Name:calibrate, Kind:4}, Qualification:0000, "
                                      "Object:METHOD{Definition:DEFINITION{Name:calibrate}}}");
    EXPECT_EQ(XmlOf(holding), "<MENU_ITEM><VARIABLE_MENU_ITEM idref = \"calibrate\"/></MENU_ITEM>");
}

TEST(DDMenuItem, BinaryForms)
{
    CDDMenuItem written = ItemHolding(Calibrate());
    written.putHelp("help");
    written.putDescription("description");
    written.putQualification(ddmiqTHidden, true);
    CBytes expected;
    // Item layout: marker, version 1, help, description, definition frame, qualification frame,
    // then the held object's frame.
    expected.Int32(enumDDMenuItemSign).Int32(1).Text("help").Text("description").Frame(kCalibrate);
    expected.Frame(*written.getcQualificationObject()).Frame(*written.getcObject());
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDMenuItem read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    // The held object comes back as its own class from the stream.
    EXPECT_EQ(DynamicType(*read.getcObject()), typeid(CDDMethod));

    // Each of the six object classes round trips with its dynamic type and compares equal to the
    // item written.
    for (const std::unique_ptr<CDDObject>& object : OneOfEachItemClass()) {
        const CDDMenuItem item = ItemHolding(*object);
        ReadFrom(BinaryOf(item), read);
        EXPECT_EQ(DynamicType(*read.getcObject()), DynamicType(*object));
        EXPECT_TRUE(read == item) << DynamicType(*object).name();
    }

    CDDMenuItem bare;
    bare.setDefinition(nullptr);
    CBytes bareBytes;
    // With no definition, 0x1007 stands in the definition slot, and with no object 0x1000 stands
    // in the object slot; reading gives back null for both.
    bareBytes.Int32(enumDDMenuItemSign).Int32(1).Text("").Text("").Int32(0x1007);
    bareBytes.Frame(*bare.getcQualificationObject()).Int32(0x1000);
    EXPECT_EQ(BinaryOf(bare), bareBytes.text);
    ReadFrom(bareBytes.text, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(read.getcObject(), nullptr);
}

TEST(DDMenuItem, BadStreamsChangeNothing)
{
    CDDMenuItem target = ItemHolding(Speed("kept"));
    target.putHelp("kept");
    // A command or write-as-one object in the object slot throws the kind error, and the copy of
    // the target still writes the target's bytes.
    for (const std::string& object : {BinaryOf(CDDCommand()), BinaryOf(CDDWriteAsOne())}) {
        CBytes bytes = ItemBytes(kSpeed);
        bytes.Frame(*target.getcQualificationObject());
        bytes.text += object;
        CDDMenuItem read(target);
        ExpectThrows([&] { ReadFrom(bytes.text, read); }, kUnexpected, kReadSource, kWrongKindText);
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
    // In the qualification slot 0x1000, 0x1007 and 7 are refused, while 0x1002 reads as no
    // qualification object.
    for (const std::int32_t marker : {0x1000, 0x1007, 7}) {
        CBytes bytes = ItemBytes(kSpeed);
        bytes.Int32(marker).Int32(0x1000);
        CDDMenuItem read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    CBytes wrongDefinition;
    // In the definition slot 0x1002 is refused, while 0x1007 reads as no definition.
    wrongDefinition.Int32(enumDDMenuItemSign).Int32(1).Text("").Text("").Int32(0x1002).Int32(0x1002).Int32(0x1000);
    CDDMenuItem read(target);
    EXPECT_THROW(ReadFrom(wrongDefinition.text, read), ESerializeException);
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    CDDMenuItem written = ItemHolding(Calibrate());
    written.putDescription("d");
    ExpectEveryTruncationThrows(written, target);
}

TEST(DDMenuItemList, ListForms)
{
    CDDMenuItemList list;
    list.Add(CDDMenuItem(kSpeed));
    // Add with position 1 puts the menu item first, so speed is found at index 1.
    list.Add(CDDMenuItem(kMainMenu), 1);
    EXPECT_EQ(XmlOf(list), "<MENU_ITEMS><MENU_ITEM><MENU_MENU_ITEM idref = \"main\"/></MENU_ITEM>"
                           "<MENU_ITEM><VARIABLE_MENU_ITEM idref = \"speed\"/></MENU_ITEM></MENU_ITEMS>");
    EXPECT_EQ(XmlOf(CDDMenuItemList()), "<MENU_ITEMS></MENU_ITEMS>");
    EXPECT_STREQ(list.ToString(1), "LIST{Count:2}");
    // Level 2 lists each item at level 1 inside the vector part.
    EXPECT_STREQ(list.ToString(2), "LIST{Count:2, Items:vector{MENUITEM{Definition:DEFINITION{Name:main}}, "
                                   "MENUITEM{Definition:DEFINITION{Name:speed}}}}");
    EXPECT_EQ(list.FindFirst(CDDMenuItem(kSpeed)), 1);

    CBytes expected;
    // List layout: marker, version 1, the count 2, then each item's frame in list order.
    expected.Int32(enumDDMenuItemListSign).Int32(1).Int32(2).Frame(*list[0]).Frame(*list[1]);
    EXPECT_EQ(BinaryOf(list), expected.text);
    CDDMenuItemList read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == list);

    CBytes wrong;
    // A bare definition frame where the second item should be makes the list read throw with the
    // list as source.
    wrong.Int32(enumDDMenuItemListSign).Int32(1).Int32(2).Frame(*list[0]).Frame(kSpeed);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonList::Read(istream& stream)");
    // Afterwards the list holds only the one item read before the failure, not the two it held
    // from the earlier read.
    EXPECT_EQ(read.getCount(), 1);
}

TEST(DDMenu, NewMenuDefaults)
{
    const CDDMenu menu;
    ASSERT_NE(menu.getcDefinition(), nullptr);
    // A default menu has ID -1, name "unknown", menu kind, online access, window style, review off
    // and validity on, with an empty item list and six empty action lists that all exist.
    EXPECT_EQ(menu.getcDefinition()->getID(), -1);
    EXPECT_STREQ(menu.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(menu.getcDefinition()->getKind(), ddoKMenuDef);
    EXPECT_EQ(menu.getAccess(), ddmaTOnline);
    EXPECT_EQ(menu.getStyle(), ddmsTWindow);
    EXPECT_FALSE(menu.getReview());
    EXPECT_TRUE(menu.getValidity());
    EXPECT_STREQ(menu.getLabel(), "");
    EXPECT_STREQ(menu.getHelp(), "");
    ASSERT_NE(menu.getcMenuItems(), nullptr);
    EXPECT_EQ(menu.getcMenuItems()->getCount(), 0);
    for (const CDDDefinitionList* list : {menu.getcPreReadActions(), menu.getcPostReadActions(),
                                          menu.getcPreWriteActions(), menu.getcPostWriteActions(),
                                          menu.getcPreEditActions(), menu.getcPostEditActions()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getCount(), 0);
    }
    EXPECT_EQ(menu.getClassType(), enumDDMenuSign);
    EXPECT_EQ(menu.getClassVersion(), 1);
    EXPECT_EQ(menu.getTopObjectType(), ddoKMenuDef);
    // XML writes the items, then the edit, read and write action lists, pre before post in each
    // pair.
    EXPECT_EQ(XmlOf(menu), "<MENU  LABEL = \"\" HELP = \"\" REVIEW = \"0\" STYLE = \"WINDOW\" ACCESS = \"ONLINE\" "
                           "VALIDITY = \"1\"><MENU_ITEMS></MENU_ITEMS><PRE_EDIT_ACTIONS></PRE_EDIT_ACTIONS>"
                           "<POST_EDIT_ACTIONS></POST_EDIT_ACTIONS><PRE_READ_ACTIONS></PRE_READ_ACTIONS>"
                           "<POST_READ_ACTIONS></POST_READ_ACTIONS><PRE_WRITE_ACTIONS></PRE_WRITE_ACTIONS>"
                           "<POST_WRITE_ACTIONS></POST_WRITE_ACTIONS></MENU>");
    // Text shows window style as 1 and online access as 0; the empty item list is printed while
    // empty action lists are left out.
    EXPECT_STREQ(menu.ToString(2), "MENU{Definition:DEFINITION{Name:unknown, Kind:2}, Label:, Help:, Review:0, "
                                   "Access:0, Validity:1, Style:1, Items:LIST{Count:0}}");

    const CDDMenu named(kMainMenu);
    EXPECT_EQ(named.getcDefinition()->getID(), 20);
    // Constructing from a definition keeps the other defaults and creates the action lists too.
    EXPECT_EQ(named.getStyle(), ddmsTWindow);
    EXPECT_NE(named.getcPostEditActions(), nullptr);
    ExpectThrows([] { CDDMenu().FromString(""); }, 0x80004001u, "CDDMenu.FromString", "Method not yet implemented!");
}

TEST(DDMenu, TextForms)
{
    const CDDMenu menu = FullMenu();
    EXPECT_STREQ(menu.ToString(0), "");
    EXPECT_STREQ(menu.ToString(1), "MENU{Definition:DEFINITION{Name:main}}");
    // Dialog style prints as 0 and offline access as 1; the edit-action parts carry a "p" prefix
    // in their labels.
    EXPECT_STREQ(menu.ToString(2),
                 "MENU{Definition:DEFINITION{Name:main, Kind:2}, Label:Main <page>, Help:The first page, Review:1, "
                 "Access:1, Validity:0, Style:0, Items:LIST{Count:3}, PreReadActions:LIST{Count:1}, "
                 "PostReadActions:LIST{Count:1}, PreWriteActions:LIST{Count:1}, PostWriteActions:LIST{Count:1}, "
                 "pPreEditActions:LIST{Count:1}, pPostEditActions:LIST{Count:1}}");

    CDDMenu odd;
    // Style 5 and unknown access -1 print as plain numbers; a null item list leaves Items out and
    // a null definition leaves Definition empty.
    odd.putStyle(static_cast<enumDDMenuStyleType>(5));
    odd.putAccess(ddmaTUnknown);
    odd.setMenuItems(nullptr);
    odd.setDefinition(nullptr);
    odd.getPostWriteActions()->Add(kCalibrate);
    EXPECT_STREQ(odd.ToString(3), "MENU{Definition:, Label:, Help:, Review:0, Access:-1, Validity:1, Style:5, "
                                  "PostWriteActions:LIST{Count:1, Items:vector{DEFINITION{Name:calibrate}}}}");
}

TEST(DDMenu, XmlForms)
{
    // Angle brackets in the label are escaped, and m54 and m55 come first in the XML although
    // added last.
    EXPECT_EQ(XmlOf(FullMenu()),
              "<MENU  LABEL = \"Main &#60;page&#62;\" HELP = \"The first page\" REVIEW = \"1\" STYLE = \"DIALOG\" "
              "ACCESS = \"OFFLINE\" VALIDITY = \"0\"><MENU_ITEMS><MENU_ITEM><VARIABLE_MENU_ITEM idref = \"speed\"/>"
              "</MENU_ITEM><MENU_ITEM><MENU_MENU_ITEM idref = \"sub\"/></MENU_ITEM><MENU_ITEM>"
              "<VARIABLE_MENU_ITEM idref = \"calibrate\"/></MENU_ITEM></MENU_ITEMS>"
              "<PRE_EDIT_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m54\"/></REFERENCE_LIST></PRE_EDIT_ACTIONS>"
              "<POST_EDIT_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m55\"/></REFERENCE_LIST></POST_EDIT_ACTIONS>"
              "<PRE_READ_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m50\"/></REFERENCE_LIST></PRE_READ_ACTIONS>"
              "<POST_READ_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m51\"/></REFERENCE_LIST></POST_READ_ACTIONS>"
              "<PRE_WRITE_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m52\"/></REFERENCE_LIST></PRE_WRITE_ACTIONS>"
              "<POST_WRITE_ACTIONS><REFERENCE_LIST><OBJECT_REF idref = \"m53\"/></REFERENCE_LIST>"
              "</POST_WRITE_ACTIONS></MENU>");

    // Style 2 with access 1 writes USER_DEFINE and OFFLINE and style 0 with access 0 writes DIALOG
    // and ONLINE, while both out-of-range pairs leave out both attributes.
    const struct {
        std::int32_t style;
        std::int32_t access;
        const char* attributes;
    } cases[] = {
        {2, 1, " STYLE = \"USER_DEFINE\" ACCESS = \"OFFLINE\""},
        {5, -1, ""},
        {-1, 2, ""},
        {0, 0, " STYLE = \"DIALOG\" ACCESS = \"ONLINE\""},
    };
    for (const auto& c : cases) {
        CDDMenu menu;
        menu.putStyle(static_cast<enumDDMenuStyleType>(c.style));
        menu.putAccess(static_cast<enumDDAccessType>(c.access));
        // A null item list leaves out the MENU_ITEMS element, which is why the expected text
        // starts with the edit actions.
        menu.setMenuItems(nullptr);
        EXPECT_EQ(XmlOf(menu), std::string("<MENU  LABEL = \"\" HELP = \"\" REVIEW = \"0\"") + c.attributes
                                   + " VALIDITY = \"1\"><PRE_EDIT_ACTIONS></PRE_EDIT_ACTIONS>"
                                     "<POST_EDIT_ACTIONS></POST_EDIT_ACTIONS><PRE_READ_ACTIONS></PRE_READ_ACTIONS>"
                                     "<POST_READ_ACTIONS></POST_READ_ACTIONS><PRE_WRITE_ACTIONS></PRE_WRITE_ACTIONS>"
                                     "<POST_WRITE_ACTIONS></POST_WRITE_ACTIONS></MENU>")
            << c.style << " " << c.access;
    }
}

TEST(DDMenu, Equality)
{
    const CDDMenu menu = FullMenu();
    EXPECT_TRUE(menu == FullMenu());
    EXPECT_TRUE(menu.CompareTo(FullMenu()));
    // ==, CompareTo and == through the base class all agree for two separately built equal menus.
    EXPECT_TRUE(static_cast<const CDDObject&>(menu) == FullMenu());

    // Each change touches one field, one item's flag or one action list, including removing a
    // list; every one must make all three comparisons false.
    const std::vector<std::function<void(CDDMenu&)>> changes = {
        [](CDDMenu& m) { m.putLabel("other"); },
        [](CDDMenu& m) { m.putHelp("other"); },
        [](CDDMenu& m) { m.putReview(false); },
        [](CDDMenu& m) { m.putAccess(ddmaTOnline); },
        [](CDDMenu& m) { m.putValidity(true); },
        [](CDDMenu& m) { m.putStyle(ddmsTWindow); },
        [](CDDMenu& m) { m.putDefinition(CDDDefinition(22, "other", ddoKMenuDef)); },
        [](CDDMenu& m) { m.setDefinition(nullptr); },
        [](CDDMenu& m) { m.getMenuItems()->getItem(0)->putQualification(ddmiqTHidden, true); },
        [](CDDMenu& m) { m.setMenuItems(nullptr); },
        [](CDDMenu& m) { m.getPreReadActions()->Remove(0); },
        [](CDDMenu& m) { m.setPostReadActions(nullptr); },
        [](CDDMenu& m) { m.getPreWriteActions()->Add(kCalibrate); },
        [](CDDMenu& m) { m.setPostWriteActions(nullptr); },
        [](CDDMenu& m) { m.setPreEditActions(nullptr); },
        [](CDDMenu& m) { m.getPostEditActions()->Remove(0); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        CDDMenu changed = FullMenu();
        changes[i](changed);
        EXPECT_FALSE(menu == changed) << i;
        EXPECT_FALSE(changed == menu) << i;
        EXPECT_FALSE(menu.CompareTo(changed)) << i;
    }
    CDDMenu absent;
    absent.setPreReadActions(nullptr);
    CDDMenu alsoAbsent;
    alsoAbsent.setPreReadActions(nullptr);
    // Two menus missing the same list still compare equal.
    EXPECT_TRUE(absent == alsoAbsent);

    CDDMenu misnamed = FullMenu();
    // CompareTo is false when only the definition kind differs, and for another class with the
    // same definition.
    misnamed.putDefinition(CDDDefinition(20, "main", ddoKEditDisplayDef));
    EXPECT_FALSE(menu.CompareTo(misnamed));
    EXPECT_FALSE(menu.CompareTo(CDDEditDisplay(CDDDefinition(20, "main", ddoKEditDisplayDef))));

    const CDDMenu later(CDDDefinition(21, "b", ddoKMenuDef));
    // ID 20 "main" sorts before ID 21 "b", so menus are not ordered by name.
    EXPECT_TRUE(menu < later);
    EXPECT_FALSE(later < menu);
    CDDMenu bare;
    bare.setDefinition(nullptr);
    // With no definition neither menu is less.
    EXPECT_FALSE(bare < menu);
    EXPECT_FALSE(menu < bare);
}

TEST(DDMenu, CopiesAndAssignment)
{
    CDDMenu source = FullMenu();
    source.setPostWriteActions(nullptr);
    source.putChangeLevel(3);
    source.putLastChangeLevel(4);
    source.putAttributesAvailable(true);

    const CDDMenu copy(source);
    EXPECT_TRUE(copy == source);
    // Copy construction keeps both change levels, the attributes flag and the missing list, and
    // copies the item list and its held objects anew.
    EXPECT_EQ(copy.getChangeLevel(), 3);
    EXPECT_EQ(copy.getLastChangeLevel(), 4);
    EXPECT_TRUE(copy.getAttributesAvailable());
    EXPECT_EQ(copy.getcPostWriteActions(), nullptr);
    EXPECT_NE(copy.getcMenuItems(), source.getcMenuItems());
    EXPECT_NE(copy.getcMenuItems()->getcItem(2)->getcObject(), source.getcMenuItems()->getcItem(2)->getcObject());

    CDDMenu target;
    const CDDMenuItemList* heldItems = target.getcMenuItems();
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcMenuItems(), heldItems) << "assigned into the held list";
    EXPECT_EQ(target.getcPostWriteActions(), nullptr);
    // Assignment leaves the change level and attributes flag at the default target's values and
    // copies the missing list as null.
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_FALSE(target.getAttributesAvailable());
    // putPostWriteActions on a null list creates one holding the given list's single definition.
    target.putPostWriteActions(*source.getcPreReadActions());
    EXPECT_EQ(target.getcPostWriteActions()->getCount(), 1);

    // Assigning a default menu resets every field, and self-assignment keeps them.
    target = CDDMenu();
    EXPECT_TRUE(target == CDDMenu());
    const CDDMenu& itself = target;
    target = itself;
    EXPECT_TRUE(target == CDDMenu());

    // GetObjectCopy returns a CDDMenu equal to the source.
    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDMenu));
    EXPECT_TRUE(*copied == source);
}

TEST(DDMenu, BinaryForm)
{
    CDDMenu written = FullMenu();
    written.putAttributesAvailable(true);
    CBytes expected;
    // Menu layout: marker, version 1, definition frame, attributes flag byte, label, help, access
    // (1), style (0), review byte, validity byte, the item list frame, then the six action lists
    // in read, write, edit order.
    expected.Int32(enumDDMenuSign).Int32(1).Frame(kMainMenu).Byte(1);
    expected.Text("Main <page>").Text("The first page").Int32(1).Int32(0).Byte(1).Byte(0);
    expected.Frame(*written.getcMenuItems());
    for (const CDDDefinitionList* list :
         {written.getcPreReadActions(), written.getcPostReadActions(), written.getcPreWriteActions(),
          written.getcPostWriteActions(), written.getcPreEditActions(), written.getcPostEditActions()})
        expected.Frame(*list);
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDMenu read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    // The attributes flag travels in the stream, unlike the change level.
    EXPECT_TRUE(read.getAttributesAvailable());
    EXPECT_EQ(DynamicType(*read.getcMenuItems()->getcItem(2)->getcObject()), typeid(CDDMethod));
    // The held method comes back as CDDMethod and the post-edit list keeps m55.
    EXPECT_STREQ(read.getcPostEditActions()->getcItem(0)->getName(), "m55");

    CDDMenu odd;
    odd.putStyle(static_cast<enumDDMenuStyleType>(5));
    odd.putAccess(ddmaTUnknown);
    odd.setMenuItems(nullptr);
    odd.setPreReadActions(nullptr);
    odd.setPostEditActions(nullptr);
    CBytes oddBytes;
    oddBytes.Int32(enumDDMenuSign).Int32(1).Frame(*odd.getcDefinition()).Byte(0);
    // Access -1 and style 5 are written as they are; 0x1104 stands where the item list goes and
    // 0x1101 where each missing action list goes, here pre-read first and post-edit last, with the
    // four present lists as empty frames between.
    oddBytes.Text("").Text("").Int32(-1).Int32(5).Byte(0).Byte(1).Int32(0x1104).Int32(0x1101);
    for (int i = 0; i < 4; ++i)
        oddBytes.Frame(CDDDefinitionList());
    oddBytes.Int32(0x1101);
    EXPECT_EQ(BinaryOf(odd), oddBytes.text);
    ReadFrom(oddBytes.text, read);
    EXPECT_TRUE(read == odd);
    EXPECT_EQ(read.getStyle(), 5);
    EXPECT_EQ(read.getAccess(), ddmaTUnknown);
    EXPECT_EQ(read.getcMenuItems(), nullptr);
    EXPECT_EQ(read.getcPostEditActions(), nullptr);
}

TEST(DDMenu, BadStreamsChangeNothing)
{
    const CDDMenu target = FullMenu();
    // Each marker in the item-list slot is refused, including 0x1101, which the action-list slots
    // accept; the new label must not reach the target.
    for (const std::int32_t marker : {0x1101, 0x1000, 257, 264}) {
        CBytes bytes;
        bytes.Int32(enumDDMenuSign).Int32(1).Frame(kMainMenu).Byte(0).Text("new").Text("").Int32(0).Int32(1);
        bytes.Byte(0).Byte(1).Int32(marker);
        for (int i = 0; i < 6; ++i)
            bytes.Int32(0x1101);
        CDDMenu read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    CBytes lastList;
    lastList.Int32(enumDDMenuSign).Int32(1).Frame(kMainMenu).Byte(0).Text("").Text("").Int32(0).Int32(1);
    lastList.Byte(0).Byte(1).Int32(0x1104);
    for (int i = 0; i < 5; ++i)
        lastList.Int32(0x1101);
    // 0x1104 in the last action-list slot is refused, so it is accepted only in the item-list
    // slot.
    lastList.Int32(0x1104);
    CDDMenu read(target);
    EXPECT_THROW(ReadFrom(lastList.text, read), ESerializeException);
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    CDDMenu small(CDDDefinition(1, "s", ddoKMenuDef));
    small.getMenuItems()->Add(ItemHolding(Speed()));
    small.getPostReadActions()->Add(kCalibrate);
    ExpectEveryTruncationThrows(small, target);
}

TEST(DDMenu, NestedMenusCrossApartmentsThroughTheObjectPointer)
{
    CDDMenu inner(CDDDefinition(21, "sub", ddoKMenuDef));
    inner.getMenuItems()->Add(ItemHolding(Speed()));
    CDDMenu menu = FullMenu();
    menu.getMenuItems()->Add(ItemHolding(inner));
    // Change level 5 is set so the read copy's 0 shows it does not travel through the object
    // pointer.
    menu.putChangeLevel(5);

    const CDDObjectPtr read = ThroughObjectPtr(menu);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDMenu));
    const CDDMenu& back = static_cast<const CDDMenu&>(*read.getcPtr());
    EXPECT_EQ(back.getChangeLevel(), 0);
    EXPECT_TRUE(back == menu);
    // The nested menu is the fourth item, after FullMenu's three, and its own held variable comes
    // back as CDDVariable.
    const CDDObject* nested = back.getcMenuItems()->getcItem(3)->getcObject();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(DynamicType(*nested), typeid(CDDMenu));
    EXPECT_EQ(DynamicType(*static_cast<const CDDMenu*>(nested)->getcMenuItems()->getcItem(0)->getcObject()),
              typeid(CDDVariable));
    ExpectEveryTruncationThrows(CDDObjectPtr(inner.GetObjectCopy()), CDDObjectPtr());

    const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDMenuSign);
    ASSERT_NE(created, nullptr);
    // The factory maps the menu marker to a CDDMenu, which the object-pointer read above depends
    // on.
    EXPECT_EQ(DynamicType(*created), typeid(CDDMenu));

    CDDMenu cast = FullMenu();
    EXPECT_EQ(cast.CastToMenu(), &cast);
    EXPECT_EQ(cast.CastToEditDisplay(), nullptr);
    // CastToMenu follows the definition kind, not the class: with a variable-kind definition the
    // menu casts to null.
    cast.putDefinition(CDDDefinition(20, "main", ddoKVariableDef));
    EXPECT_EQ(cast.CastToMenu(), nullptr);
}

TEST(DDMenu, DeeplyNestedStreamsAreRefused)
{
    // A menu whose single item holds a menu whose single item holds ...,
    // `depth` menus in all.
    const auto nested = [](int depth) {
        // 0x1000 fills the innermost object slot, read as no object.
        std::string object = CBytes().Int32(0x1000).text;
        for (int i = 0; i < depth; ++i) {
            CBytes menu;
            // Each level is a menu with 0x1007 in its definition slot, one item with 0x1007 for
            // its definition and 0x1002 for its qualification, the previous level as the held
            // object, then six 0x1101 action lists.
            menu.Int32(enumDDMenuSign).Int32(1).Int32(0x1007).Byte(0).Text("").Text("").Int32(0).Int32(1);
            menu.Byte(0).Byte(1).Int32(enumDDMenuItemListSign).Int32(1).Int32(1);
            menu.Int32(enumDDMenuItemSign).Int32(1).Text("").Text("").Int32(0x1007).Int32(0x1002);
            menu.text += object;
            for (int list = 0; list < 6; ++list)
                menu.Int32(0x1101);
            object = menu.text;
        }
        return object;
    };
    CDDMenu read;
    // Twenty levels read back, with a menu held by the first item.
    ReadFrom(nested(20), read);
    EXPECT_EQ(DynamicType(*read.getcMenuItems()->getcItem(0)->getcObject()), typeid(CDDMenu));
    const std::string kept = BinaryOf(read);
    // Two hundred levels throw a serialize exception and leave the menu read before writing the
    // same bytes.
    EXPECT_THROW(ReadFrom(nested(200), read), ESerializeException);
    EXPECT_EQ(BinaryOf(read), kept);
}

/*
 * Tests a data item that is either a constant holding a variant value or a reference holding a
 * reference and the object it resolves to, together with mask, index and info fields. The helpers
 * build one item of each kind: a constant with mask 0xF0 and index set, and a reference bound to
 * the "reset" method with info set. The tests cover how setters switch the kind and keep or drop
 * the other kind's parts, and how the reference follows the bound object's definition. They also
 * check that copies share the reference until one changes it, and cover equality, the text, XML
 * and binary forms, reads of bad streams, and the item list.
 */
#include "core/model/DDDataItem.h"

#include "core/model/DDDataItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDReferencePath.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

const CDDDefinition kMethodDefinition(31, "reset", ddoKMethodDef);

CDDMethod Resolved()
{
    CDDMethod method(kMethodDefinition);
    method.putLabel("Reset");
    return method;
}

CDDDataItem ConstantItem(int value)
{
    CDDDataItem item;
    item.putConstantValue(CDDCommonVariant(value));
    item.putMask(0xF0);
    item.putIndex(true);
    return item;
}

CDDDataItem ReferenceItem()
{
    CDDDataItem item;
    CDDReference reference;
    // An empty path is set so that tests can check that binding an object leaves the path in
    // place.
    reference.putReferencePath(CDDReferencePath());
    item.putReference(reference);
    // Binding the method gives the reference that method's definition, ID 31.
    item.putReferencedObject(Resolved());
    item.putInfo(true);
    return item;
}

} // namespace

TEST(DDDataItem, NewItem)
{
    const CDDDataItem item;
    // A new item has an undefined kind and a reference that names no definition yet.
    EXPECT_EQ(item.getKind(), dddiTUndefined);
    EXPECT_EQ(item.getMask(), 0);
    EXPECT_FALSE(item.getIndex());
    EXPECT_FALSE(item.getInfo());
    ASSERT_NE(item.getcReference(), nullptr);
    EXPECT_EQ(item.getcReference()->getcDefinition(), nullptr);
    EXPECT_EQ(item.getcConstantValue(), nullptr);
    EXPECT_EQ(item.getcReferencedObject(), nullptr);
    EXPECT_STREQ(item.ToString(0), "");
    EXPECT_STREQ(item.ToString(1), "DATAITEM{Reference:REFERENCE{}}");
    EXPECT_STREQ(item.ToString(2),
                 "DATAITEM{Reference:REFERENCE{}, Kind:-1, VARIABLE:{NULL}, Mask:0, Index:0, Info:0}");
    EXPECT_EQ(XmlOf(item), "<DATA_ITEM_SPECIFIER MASK = \"0\" INDEX = \"0\" INFO = \"0\"></DATA_ITEM_SPECIFIER>");
    EXPECT_EQ(CDDDataItem::ClassType, enumDDDataItemSign);
    ExpectThrows([] { CDDDataItem().FromString(""); }, 0x80004001u, "CDDDataItem.FromString",
                 "Method not yet implemented!");
}

TEST(DDDataItem, SettingAConstantKeepsTheObjectChangingTheKindDropsIt)
{
    CDDDataItem item = ReferenceItem();
    ASSERT_NE(item.getcReferencedObject(), nullptr);
    // Putting a constant switches the kind to constant but keeps the bound object. Only putKind
    // drops both the object and the constant.
    item.putConstantValue(CDDCommonVariant(3));
    EXPECT_EQ(item.getKind(), dddiTConstant);
    EXPECT_NE(item.getcReferencedObject(), nullptr) << "the object stays";
    item.putKind(dddiTConstant);
    EXPECT_EQ(item.getcReferencedObject(), nullptr);
    EXPECT_EQ(item.getcConstantValue(), nullptr);
    ASSERT_NE(item.getcReference(), nullptr) << "the reference stays";

    item.setConstantValue(std::make_unique<CDDCommonVariant>(4));
    // A kind outside the named values is stored as given, and it also drops the constant.
    item.putKind(static_cast<enumDDDataItemType>(9));
    EXPECT_EQ(static_cast<int>(item.getKind()), 9);
    EXPECT_EQ(item.getcConstantValue(), nullptr);

    // Clearing the reference switches the kind to reference.
    item.setReference(nullptr);
    EXPECT_EQ(item.getKind(), dddiTReference);
    item.putConstantValue(CDDCommonVariant(1));
    // Clearing the object switches back to the reference kind, and with no object there is no
    // reference either. The constant put just before stays.
    item.setReferencedObject(nullptr);
    EXPECT_EQ(item.getKind(), dddiTReference);
    EXPECT_EQ(item.getcReference(), nullptr) << "no object names no reference";
    EXPECT_NE(item.getcConstantValue(), nullptr);
}

TEST(DDDataItem, ReferencedObjectNamesTheReference)
{
    const CDDDataItem item = ReferenceItem();
    EXPECT_EQ(item.getKind(), dddiTReference);
    ASSERT_NE(item.getcReferencedObject(), nullptr);
    EXPECT_EQ(DynamicType(*item.getcReferencedObject()), typeid(CDDMethod));
    ASSERT_NE(item.getcReference()->getcDefinition(), nullptr);
    EXPECT_EQ(item.getcReference()->getcDefinition()->getID(), 31);
    EXPECT_NE(item.getcReference()->getcReferencePath(), nullptr) << "the path stays";

    CDDDataItem fresh;
    fresh.setReference(nullptr);
    auto object = std::make_unique<CDDMethod>(kMethodDefinition);
    const CDDObject* given = object.get();
    // Binding an object to an item without a reference makes a reference named after the object's
    // definition.
    fresh.setReferencedObject(std::move(object));
    EXPECT_EQ(fresh.getcReferencedObject(), given);
    ASSERT_NE(fresh.getcReference(), nullptr) << "a reference is made for the object";
    EXPECT_STREQ(fresh.getcReference()->getcDefinition()->getName(), "reset");

    // The item's own object may be given back to it.
    fresh.putReferencedObject(*fresh.getcReferencedObject());
    // Replacing the object with itself leaves an equal object in place.
    ASSERT_NE(fresh.getcReferencedObject(), nullptr);
    EXPECT_TRUE(*fresh.getcReferencedObject() == CDDMethod(kMethodDefinition));
}

// An object of the reference's own definition leaves the reference as it
// is; any difference a copy of the object's definition would bring renames it.
TEST(DDDataItem, ReferenceTakesTheObjectsDefinitionWhereItDiffers)
{
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("unit", "kg"));
    CDDDefinition withParameters(31, "reset", ddoKMethodDef);
    withParameters.putNamedParameters(parameters);
    struct SCase {
        const char* label;
        CDDDefinition objectDefinition;
    };
    const SCase cases[] = {
        {"the same definition", kMethodDefinition},
        {"another name under the ID", CDDDefinition(31, "restart", ddoKMethodDef)},
        {"a longer name under the ID", CDDDefinition(31, "reset2", ddoKMethodDef)},
        {"another kind", CDDDefinition(31, "reset", ddoKMenuDef)},
        {"another ID", CDDDefinition(32, "reset", ddoKMethodDef)},
        {"named parameters", withParameters},
    };
    // Each case starts from a reference that names kMethodDefinition and then binds an object of
    // the case's definition. The reference ends up matching the object in ID, kind, name and
    // number of named parameters.
    for (const SCase& c : cases) {
        CDDDataItem item;
        item.putReference(CDDReference());
        item.getReference()->putDefinition(kMethodDefinition);
        item.setReferencedObject(std::make_unique<CDDMethod>(c.objectDefinition));
        const CDDDefinition* named = item.getcReference()->getcDefinition();
        ASSERT_NE(named, nullptr) << c.label;
        EXPECT_EQ(named->getID(), c.objectDefinition.getID()) << c.label;
        EXPECT_EQ(named->getKind(), c.objectDefinition.getKind()) << c.label;
        EXPECT_STREQ(named->getName(), c.objectDefinition.getName()) << c.label;
        const CDDNamedVariantList* list = named->getcNamedParameters();
        ASSERT_NE(list, nullptr) << c.label;
        EXPECT_EQ(list->getCount(), c.objectDefinition.getcNamedParameters()->getCount()) << c.label;
    }
}

TEST(DDDataItem, CopiesCarryWhatTheKindUses)
{
    const CDDDataItem reference = ReferenceItem();
    const CDDDataItem copy(reference);
    EXPECT_TRUE(copy == reference);
    // A copy of a reference item holds an object of its own and does not share the pointer.
    EXPECT_NE(copy.getcReferencedObject(), reference.getcReferencedObject());

    CDDDataItem constant = ReferenceItem();
    constant.putConstantValue(CDDCommonVariant(8));
    const CDDDataItem constantCopy(constant);
    EXPECT_EQ(constantCopy.getcReferencedObject(), nullptr) << "a constant's copy carries no object";
    EXPECT_EQ(constantCopy.getcConstantValue()->getInt(), 8);
    // The source still holds its bound object while the copy carries none, so the two compare
    // unequal.
    EXPECT_FALSE(constantCopy == constant);

    CDDDataItem target = ConstantItem(1);
    // Assigning a reference item drops the target's constant, and assigning a constant item
    // afterwards drops its object.
    target = reference;
    EXPECT_TRUE(target == reference);
    EXPECT_EQ(target.getcConstantValue(), nullptr);
    target = ConstantItem(2);
    EXPECT_EQ(target.getcReferencedObject(), nullptr);
    EXPECT_TRUE(target == ConstantItem(2));
    const CDDDataItem& itself = target;
    // Self-assignment leaves the item equal to what it was.
    target = itself;
    EXPECT_TRUE(target == ConstantItem(2));
}

TEST(DDDataItem, CopiesShareTheReferenceUntilOneChangesIt)
{
    const CDDDataItem source = ReferenceItem();
    const std::string sourceBytes = BinaryOf(source);

    // Binding an object of the definition named already leaves the shared
    // reference alone; another definition renames only the copy's.
    CDDDataItem bound(source);
    EXPECT_EQ(bound.getcReference(), source.getcReference()) << "a copy shares the reference";
    bound.putReferencedObject(Resolved());
    EXPECT_EQ(bound.getcReference(), source.getcReference()) << "the same definition again";
    // ID 32 "restart" is a different definition, so only the copy's reference is renamed, and it
    // keeps the path.
    bound.putReferencedObject(CDDMethod(CDDDefinition(32, "restart", ddoKMethodDef)));
    EXPECT_NE(bound.getcReference(), source.getcReference()) << "a new name gives the copy its own";
    EXPECT_STREQ(bound.getcReference()->getcDefinition()->getName(), "restart");
    EXPECT_NE(bound.getcReference()->getcReferencePath(), nullptr) << "the copy keeps the path";
    EXPECT_EQ(BinaryOf(source), sourceBytes) << "the source is unchanged";

    // A reference handed out may still be changed through the pointer kept:
    // later copies take their own, which that change never reaches.
    CDDDataItem holder = ReferenceItem();
    CDDReference* kept = holder.getReference();
    const CDDDataItem copyAfterHandOut(holder);
    kept->putDefinition(CDDDefinition(33, "stop", ddoKMethodDef));
    EXPECT_STREQ(holder.getcReference()->getcDefinition()->getName(), "stop") << "the holder shows the change";
    EXPECT_STREQ(copyAfterHandOut.getcReference()->getcDefinition()->getName(), "reset") << "a copy does not";

    // An assignment keeps a handed-out reference and fills it; a put does too.
    holder = source;
    EXPECT_EQ(holder.getcReference(), kept) << "assigned into the handed-out reference";
    EXPECT_STREQ(kept->getcDefinition()->getName(), "reset");
    holder.putReference(CDDReference(CDDDefinition(34, "go", ddoKMethodDef)));
    EXPECT_EQ(holder.getcReference(), kept) << "put into the handed-out reference";
    EXPECT_STREQ(kept->getcDefinition()->getName(), "go");
    EXPECT_EQ(BinaryOf(source), sourceBytes) << "the assigned source is unchanged";

    // A reference taken over may be changed through the caller's pointer too.
    CDDDataItem taker;
    auto taken = std::make_unique<CDDReference>(kMethodDefinition);
    CDDReference* takenPointer = taken.get();
    taker.setReference(std::move(taken));
    const CDDDataItem copyOfTaker(taker);
    takenPointer->putDefinition(CDDDefinition(35, "halt", ddoKMethodDef));
    EXPECT_STREQ(copyOfTaker.getcReference()->getcDefinition()->getName(), "reset") << "the taker's copy keeps its own";
}

TEST(DDDataItem, Equality)
{
    const CDDDataItem item = ReferenceItem();
    // differs requires the change to break equality from both sides, not just from one.
    const auto differs = [&](auto change) {
        CDDDataItem changed = ReferenceItem();
        change(changed);
        return !(changed == item) && !(item == changed);
    };
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.putMask(1); }));
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.putIndex(true); }));
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.putInfo(false); }));
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.getReference()->setReferencePath(nullptr); }));
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.setReferencedObject(nullptr); }));
    // The bound object is the method from Resolved, so changing its UID changes the object that
    // equality compares.
    EXPECT_TRUE(differs([](CDDDataItem& i) { static_cast<CDDMethod*>(i.getReferencedObject())->putUID(2); }));
    // Putting a constant turns the item into a constant item, and that differs from the reference
    // form.
    EXPECT_TRUE(differs([](CDDDataItem& i) { i.putConstantValue(CDDCommonVariant(1)); }));
    EXPECT_FALSE(ConstantItem(1) == ConstantItem(2));
    EXPECT_TRUE(ConstantItem(1) == ConstantItem(1));
    EXPECT_TRUE(item < item);
    EXPECT_TRUE(ConstantItem(2) < ConstantItem(1));
}

TEST(DDDataItem, TextAndXmlForms)
{
    const CDDDataItem constant = ConstantItem(7);
    EXPECT_STREQ(constant.ToString(2), "DATAITEM{Reference:REFERENCE{}, Kind:0, VALUE:7, Mask:240, Index:1, Info:0}");
    EXPECT_EQ(XmlOf(constant), "<DATA_ITEM_SPECIFIER MASK = \"240\" INDEX = \"1\" INFO = \"0\">"
                               "<IntegerListEntry>7</IntegerListEntry></DATA_ITEM_SPECIFIER>");
    CDDDataItem empty = ConstantItem(7);
    empty.setConstantValue(nullptr);
    EXPECT_STREQ(empty.ToString(2), "DATAITEM{Reference:REFERENCE{}, Kind:0, VALUE:{NULL}, Mask:240, Index:1, Info:0}");
    EXPECT_EQ(XmlOf(empty), "<DATA_ITEM_SPECIFIER MASK = \"240\" INDEX = \"1\" INFO = \"0\"></DATA_ITEM_SPECIFIER>");

    const CDDDataItem reference = ReferenceItem();
    // The reference part is printed at the item's own depth, and the bound object one level
    // shallower.
    EXPECT_STREQ(reference.ToString(1), "DATAITEM{Reference:" + reference.getcReference()->ToString(1) + "}");
    EXPECT_STREQ(reference.ToString(2), "DATAITEM{Reference:" + reference.getcReference()->ToString(2)
                                            + ", Kind:1, VARIABLE:" + Resolved().ToString(1)
                                            + ", Mask:0, Index:0, Info:1}");
    // The bound object appears in XML only as a reference to its definition name.
    EXPECT_EQ(XmlOf(reference), "<DATA_ITEM_SPECIFIER MASK = \"0\" INDEX = \"0\" INFO = \"1\">"
                                "<OBJECT_REF idref = \"reset\"/></DATA_ITEM_SPECIFIER>");
    CDDDataItem unnamed;
    unnamed.setReference(nullptr);
    // With no reference, the XML has no inner element; the text form shows an empty Reference part
    // and VARIABLE as NULL.
    EXPECT_EQ(XmlOf(unnamed), "<DATA_ITEM_SPECIFIER MASK = \"0\" INDEX = \"0\" INFO = \"0\"></DATA_ITEM_SPECIFIER>");
    EXPECT_STREQ(unnamed.ToString(2), "DATAITEM{Reference:, Kind:1, VARIABLE:{NULL}, Mask:0, Index:0, Info:0}");
}

TEST(DDDataItem, BinaryForms)
{
    const CDDDataItem constant = ConstantItem(7);
    CBytes constantBytes;
    // The layout is the signature, a 1, the kind (0 for a constant), the mask, the index byte and
    // the info byte, then the variant frame and the reference frame.
    constantBytes.Int32(enumDDDataItemSign).Int32(1).Int32(0).Int32(0xF0).Byte(1).Byte(0);
    constantBytes.Frame(CDDCommonVariant(7)).Frame(CDDReference());
    EXPECT_EQ(BinaryOf(constant), constantBytes.text);

    const CDDDataItem reference = ReferenceItem();
    CBytes referenceBytes;
    // A reference item writes kind 1 and info 1, then the reference frame followed by an
    // object-pointer frame that holds a copy of the method.
    referenceBytes.Int32(enumDDDataItemSign).Int32(1).Int32(1).Int32(0).Byte(0).Byte(1);
    referenceBytes.Frame(*reference.getcReference()).Frame(CDDObjectPtr(Resolved().GetObjectCopy()));
    EXPECT_EQ(BinaryOf(reference), referenceBytes.text);

    CDDDataItem read;
    ReadFrom(referenceBytes.text, read);
    EXPECT_TRUE(read == reference);
    // Reading the constant stream into what was a reference item leaves it with no object.
    ReadFrom(constantBytes.text, read);
    EXPECT_TRUE(read == constant);
    EXPECT_EQ(read.getcReferencedObject(), nullptr);

    // A reference without an object writes the pointer frame of an empty
    // pointer; the null marker of the pointer reads as no object as well.
    CDDDataItem bare;
    bare.setReferencedObject(nullptr);
    CBytes bareBytes;
    bareBytes.Int32(enumDDDataItemSign).Int32(1).Int32(1).Int32(0).Byte(0).Byte(0).Frame(CDDReference());
    bareBytes.Int32(71).Int32(1).Int32(0x1000);
    EXPECT_EQ(BinaryOf(bare), bareBytes.text);
    read = reference;
    ReadFrom(bareBytes.text, read);
    EXPECT_EQ(read.getcReferencedObject(), nullptr);
    EXPECT_TRUE(read == bare);
    CBytes markers;
    markers.Int32(enumDDDataItemSign).Int32(1).Int32(1).Int32(0).Byte(0).Byte(0).Int32(0x1020).Int32(0x1047);
    ReadFrom(markers.text, read);
    // The markers leave the item with neither a reference nor an object.
    EXPECT_EQ(read.getcReference(), nullptr);
    EXPECT_EQ(read.getcReferencedObject(), nullptr);
    CBytes nullConstant;
    nullConstant.Int32(enumDDDataItemSign).Int32(1).Int32(0).Int32(0).Byte(0).Byte(0).Int32(0x1031).Int32(0x1020);
    ReadFrom(nullConstant.text, read);
    EXPECT_EQ(read.getKind(), dddiTConstant);
    EXPECT_EQ(read.getcConstantValue(), nullptr);
    // A constant kind with a null value reads as no constant value, and it writes back the same
    // bytes.
    EXPECT_EQ(BinaryOf(read), nullConstant.text);
}

TEST(DDDataItem, BadStreamsChangeNothing)
{
    const CDDDataItem target = ReferenceItem();
    // head writes the fixed part for a given kind, with mask 0 and both flags clear.
    const auto head = [](std::int32_t kind) {
        CBytes bytes;
        bytes.Int32(enumDDDataItemSign).Int32(1).Int32(kind).Int32(0).Byte(0).Byte(0);
        return bytes;
    };
    CBytes wrongConstant = head(0);
    wrongConstant.Int32(0x1020);
    CBytes wrongReference = head(1);
    wrongReference.Int32(0x1031);
    CBytes wrongObject = head(1);
    wrongObject.Frame(CDDReference()).Int32(0x1000);
    // Each stream has a wrong marker where the kind expects a frame. The read throws, and the item
    // still equals target, so a failed read changes nothing.
    for (const CBytes& bytes : {wrongConstant, wrongReference, wrongObject}) {
        CDDDataItem read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_TRUE(read == target);
    }
    CBytes definitionAsObject = head(1);
    // A definition frame stands where an object is expected, and the pointer reader refuses it
    // with a wrong-kind error.
    definitionAsObject.Frame(CDDReference()).Int32(71).Int32(1).Frame(kMethodDefinition);
    CDDDataItem read(target);
    ExpectThrows([&] { ReadFrom(definitionAsObject.text, read); }, 0x8000FFFFu, "CDDObjectPtr::Read()",
                 "The Object has the wrong kind for that action!");
    EXPECT_TRUE(read == target);
    ExpectEveryTruncationThrows(ReferenceItem(), ConstantItem(3));
    ExpectEveryTruncationThrows(ConstantItem(3), ReferenceItem());
}

TEST(DDDataItemList, CollectionForms)
{
    CDDDataItemList items;
    items.Add(ConstantItem(1));
    items.Add(ReferenceItem());
    EXPECT_EQ(CDDDataItemList::ClassType, enumDDDataItemListSign);
    // The list wraps its items' XML in DATA_ITEM_LIST, in the order added.
    EXPECT_EQ(XmlOf(items), "<DATA_ITEM_LIST>" + XmlOf(ConstantItem(1)) + XmlOf(ReferenceItem()) + "</DATA_ITEM_LIST>");
    EXPECT_STREQ(items.ToString(1), "LIST{Count:2}");
    // FindFirst matches by equality and gives the zero-based position, which is 1 here.
    EXPECT_EQ(items.FindFirst(ReferenceItem()), 1);
    CDDDataItemList read;
    ReadFrom(BinaryOf(items), read);
    EXPECT_TRUE(read == items);
}

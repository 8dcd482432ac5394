/*
 * Tests slots and indexes, each of which refers either to a number or to a variable definition,
 * with a type recording which of the two is in use. Two shared definitions serve as names: one of
 * the variable kind and one of the menu kind, which a slot refuses and an index accepts. The tests
 * cover constructors, putting a number or a variable, copies, equality and ordering, text, XML and
 * binary forms, and reads of bad or cut-short streams that must leave the target as it was.
 */
#include "core/model/DDIndex.h"
#include "core/model/DDSlot.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace testing_elements;

namespace {

const CDDDefinition kVariable(7, "slotVar", ddoKVariableDef);
const CDDDefinition kMenu(8, "menu", ddoKMenuDef);

} // namespace

TEST(DDSlotIndex, ConstructorsSetTypeNumberAndVariable)
{
    const CDDSlot slot;
    EXPECT_EQ(slot.getType(), ddiTUnknown);
    // An unknown slot has number -1 and no variable; building from a definition sets the name type
    // but also leaves the number at -1.
    EXPECT_EQ(slot.getNumber(), -1);
    EXPECT_EQ(slot.getcVariable(), nullptr);
    const CDDIndex index(12);
    EXPECT_EQ(index.getType(), ddiTIndex);
    EXPECT_EQ(index.getNumber(), 12);
    const CDDSlot named(kVariable);
    EXPECT_EQ(named.getType(), ddiTName);
    EXPECT_EQ(named.getNumber(), -1);
    ASSERT_NE(named.getcVariable(), nullptr);
    EXPECT_STREQ(named.getcVariable()->getName(), "slotVar");
    EXPECT_EQ(CDDSlot::ClassType, enumDDSlotSign);
    EXPECT_EQ(CDDIndex::ClassType, enumDDIndexSign);
    // The 1 written after the sign in the index binary forms below matches this class version.
    EXPECT_EQ(CDDIndex().getClassVersion(), 1);
    ExpectThrows([] { CDDSlot().FromString("x"); }, 0x80004001u, "CDDSlot.FromString", "Method not yet implemented!");
    ExpectThrows([] { CDDIndex().FromString("x"); }, 0x80004001u, "CDDIndex.FromString",
                 "Method not yet implemented!");
}

TEST(DDSlotIndex, PutVariableOfSlotTakesOnlyVariables)
{
    CDDSlot slot(4);
    // The refused menu leaves the slot untouched: the type stays index and no variable is set.
    slot.putVariable(kMenu);
    EXPECT_EQ(slot.getType(), ddiTIndex) << "a menu cannot give a slot";
    EXPECT_EQ(slot.getcVariable(), nullptr);
    slot.putVariable(kVariable);
    EXPECT_EQ(slot.getType(), ddiTName);
    ASSERT_NE(slot.getcVariable(), nullptr);
    // Passing the slot's own held variable back in still leaves the same name readable.
    slot.putVariable(*slot.getcVariable());
    EXPECT_STREQ(slot.getcVariable()->getName(), "slotVar");

    CDDIndex index(4);
    index.putVariable(kMenu);
    EXPECT_EQ(index.getType(), ddiTName);
    EXPECT_STREQ(index.getcVariable()->getName(), "menu");

    // putNumber switches to the index type and drops the variable, while setVariable(nullptr)
    // switches to the name type and keeps the number 9.
    index.putNumber(9);
    EXPECT_EQ(index.getType(), ddiTIndex);
    EXPECT_EQ(index.getcVariable(), nullptr) << "a number drops the variable";
    index.setVariable(nullptr);
    EXPECT_EQ(index.getType(), ddiTName);
    EXPECT_EQ(index.getNumber(), 9);
}

TEST(DDSlotIndex, CopiesAndEquality)
{
    const CDDSlot named(kVariable);
    CDDSlot copy(named);
    EXPECT_TRUE(copy == named);
    // The copy holds its own definition object, equal in content to the source's.
    EXPECT_NE(copy.getcVariable(), named.getcVariable());

    CDDSlot numbered(3);
    copy = numbered;
    EXPECT_EQ(copy.getcVariable(), nullptr);
    EXPECT_TRUE(copy == numbered);
    copy = named;
    EXPECT_TRUE(copy == named);

    EXPECT_FALSE(CDDSlot(3) == CDDSlot(4));
    EXPECT_FALSE(CDDSlot(3) == named);
    EXPECT_TRUE(CDDSlot() == CDDSlot());
    CDDSlot unnamed;
    unnamed.setVariable(nullptr);
    EXPECT_FALSE(unnamed == named) << "an absent variable equals only an absent one";
    CDDSlot otherUnnamed;
    otherUnnamed.setVariable(nullptr);
    EXPECT_TRUE(unnamed == otherUnnamed);
    CDDIndex indexUnnamed;
    indexUnnamed.setVariable(nullptr);
    EXPECT_FALSE(indexUnnamed == CDDIndex(kVariable));
    EXPECT_FALSE(CDDIndex(kVariable) == indexUnnamed);

    // Only the numbers order, whatever the types.
    CDDSlot low(kVariable);
    low.putNumber(1);
    // Here low has the name type and number 1, yet it still orders before a numbered slot 2.
    low.setVariable(std::make_unique<CDDDefinition>(kVariable));
    EXPECT_TRUE(low < CDDSlot(2));
    EXPECT_FALSE(CDDIndex(2) < CDDIndex(2));
}

TEST(DDSlotIndex, TextForms)
{
    // Level 0 empties a slot's text but not an index's, and negative levels print like positive
    // ones; a default index prints nothing.
    EXPECT_STREQ(CDDSlot(5).ToString(1), "SLOT{Number:5}");
    EXPECT_STREQ(CDDSlot(5).ToString(0), "");
    EXPECT_STREQ(CDDSlot(5).ToString(-1), "SLOT{Number:5}");
    EXPECT_STREQ(CDDSlot(kVariable).ToString(3), "SLOT{Name:slotVar}");
    EXPECT_STREQ(CDDSlot().ToString(1), "}");
    EXPECT_STREQ(CDDIndex(5).ToString(0), "INDEX{Number:5}");
    EXPECT_STREQ(CDDIndex(kVariable).ToString(-2), "INDEX{Name:slotVar}");
    EXPECT_STREQ(CDDIndex().ToString(1), "");
}

TEST(DDSlotIndex, XmlForms)
{
    // A slot wraps its number or name element in SLOT, and an unknown slot keeps only the wrapper;
    // an index writes one element, or nothing when unknown.
    EXPECT_EQ(XmlOf(CDDSlot(5)), "<SLOT><SLOT_NUMBER_INDEX SLOT_NUMBER = \"5\"/></SLOT>");
    EXPECT_EQ(XmlOf(CDDSlot(kVariable)), "<SLOT><SLOT_NAME_INDEX SLOT_NAME = \"slotVar\"/></SLOT>");
    EXPECT_EQ(XmlOf(CDDSlot()), "<SLOT></SLOT>");
    EXPECT_EQ(XmlOf(CDDIndex(-5)), "<BLOCKINDEX BLOCK_NUMBER =\"-5\"/>");
    EXPECT_EQ(XmlOf(CDDIndex(kVariable)), "<BLOCKINDEX BLOCK_NAME =\"slotVar\"/>");
    EXPECT_EQ(XmlOf(CDDIndex()), "");
}

TEST(DDSlotIndex, BinaryForms)
{
    CBytes numbered;
    // Slot binary form: the sign, 1, the type as an int32, 0 for a number, then the number; a name
    // writes type 1 and the framed definition, and an unknown type writes only -1.
    numbered.Int32(enumDDSlotSign).Int32(1).Int32(0).Int32(42);
    EXPECT_EQ(BinaryOf(CDDSlot(42)), numbered.text);
    CBytes named;
    named.Int32(enumDDIndexSign).Int32(1).Int32(1).Frame(kVariable);
    EXPECT_EQ(BinaryOf(CDDIndex(kVariable)), named.text);
    CBytes unknown;
    unknown.Int32(enumDDIndexSign).Int32(1).Int32(-1);
    EXPECT_EQ(BinaryOf(CDDIndex()), unknown.text);

    CDDSlot slot(kVariable);
    // Reading a numbered form drops the slot's variable; reading a named form into an index
    // numbered 3 keeps the 3.
    ReadFrom(numbered.text, slot);
    EXPECT_TRUE(slot == CDDSlot(42));
    EXPECT_EQ(slot.getcVariable(), nullptr);
    CDDIndex index(3);
    ReadFrom(named.text, index);
    EXPECT_TRUE(index == CDDIndex(kVariable));
    EXPECT_EQ(index.getNumber(), 3) << "a name leaves the number alone";

    // A type 1 with the null marker reads back without a variable and writes
    // the marker again; any type is taken as stored.
    CBytes nullVariable;
    nullVariable.Int32(enumDDIndexSign).Int32(1).Int32(1).Int32(0x1007);
    ReadFrom(nullVariable.text, index);
    EXPECT_EQ(index.getType(), ddiTName);
    EXPECT_EQ(index.getcVariable(), nullptr);
    EXPECT_EQ(BinaryOf(index), nullVariable.text);
    CBytes odd;
    // Type 7 is neither name nor number, so nothing follows it, and the same three int32s are
    // written back.
    odd.Int32(enumDDSlotSign).Int32(1).Int32(7);
    ReadFrom(odd.text, slot);
    EXPECT_EQ(static_cast<int>(slot.getType()), 7);
    EXPECT_EQ(BinaryOf(slot), odd.text);
}

TEST(DDSlotIndex, BadStreamsChangeNothing)
{
    const CDDIndex target(kMenu);
    // Each value is refused where a definition frame is expected, and the index keeps its menu
    // definition.
    for (const std::int32_t marker : {0x1000, 0x1014, 20, 0}) {
        CBytes bytes;
        bytes.Int32(enumDDIndexSign).Int32(1).Int32(1).Int32(marker);
        CDDIndex read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    ExpectEveryTruncationThrows(CDDIndex(kVariable), target);
    ExpectEveryTruncationThrows(CDDSlot(77), CDDSlot(kVariable));
}

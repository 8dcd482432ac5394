/*
 * Tests CDDSubType, an object kind that may hold one nested sub type of its own. Nested builds the
 * two-level chains used throughout. The tests cover changing the kind and dropping the nested
 * part, equality over the whole chain, and assignment that reuses the target's nested object. They
 * also cover the binary form, where a nested sub type is written inline, and reads that fail and
 * must leave the target as it was. The text and XML forms are checked too, including kinds that
 * have no XML name.
 */
#include "core/model/DDSubType.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Builds a sub type of the outer kind that holds one nested sub type of the inner kind.
CDDSubType Nested(enumDDObjectKind outer, enumDDObjectKind inner)
{
    CDDSubType subType(outer);
    subType.putSubType(CDDSubType(inner));
    return subType;
}

} // namespace

TEST(DDSubType, KindsAndNesting)
{
    const CDDSubType plain;
    EXPECT_EQ(plain.getKind(), ddoKUndefined);
    EXPECT_EQ(plain.getcSubType(), nullptr);
    EXPECT_EQ(plain.getClassType(), enumDDSubTypeSign);

    CDDSubType subType = Nested(ddoKCollectionDef, ddoKArrayDef);
    ASSERT_NE(subType.getcSubType(), nullptr);
    EXPECT_EQ(subType.getcSubType()->getKind(), ddoKArrayDef);
    subType.putKind(ddoKRecordDef);
    EXPECT_EQ(subType.getKind(), ddoKRecordDef);
    // setSubType with null drops the nested part entirely, so getcSubType returns null rather than
    // an empty sub type.
    subType.setSubType(nullptr);
    EXPECT_EQ(subType.getcSubType(), nullptr);
}

TEST(DDSubType, EqualityCopiesAndAssignment)
{
    EXPECT_TRUE(Nested(ddoKCollectionDef, ddoKArrayDef) == Nested(ddoKCollectionDef, ddoKArrayDef));
    EXPECT_FALSE(Nested(ddoKCollectionDef, ddoKArrayDef) == Nested(ddoKCollectionDef, ddoKRecordDef));
    // Equality covers the nested part: different inner kinds, or a nested part on one side only,
    // make two sub types unequal.
    EXPECT_FALSE(Nested(ddoKCollectionDef, ddoKArrayDef) == CDDSubType(ddoKCollectionDef));
    EXPECT_TRUE(CDDSubType() < CDDSubType());

    const CDDSubType source = Nested(ddoKCollectionDef, ddoKArrayDef);
    const CDDSubType copy(source);
    EXPECT_TRUE(copy == source);
    CDDSubType target = Nested(ddoKBlockDef, ddoKMenuDef);
    const CDDSubType* nested = target.getcSubType();
    // Assignment writes into the nested object the target already holds and keeps its address.
    // Assigning a source without a nested part leaves the target with none.
    target = source;
    EXPECT_EQ(target.getcSubType(), nested) << "assigned into the present nested sub type";
    EXPECT_TRUE(target == source);
    target = CDDSubType(ddoKUnitDef);
    EXPECT_EQ(target.getcSubType(), nullptr);

    CDDSubType chain = Nested(ddoKCollectionDef, ddoKArrayDef);
    *chain.getSubType() = chain;
    // After the chain is assigned into its own nested part, that part equals the whole chain as it
    // was before, two levels deep.
    EXPECT_TRUE(*chain.getcSubType() == Nested(ddoKCollectionDef, ddoKArrayDef));
}

TEST(DDSubType, BinaryForm)
{
    CBytes expected;
    // A default sub type writes its signature, version 1, kind -1 and the word 4118. When a nested
    // sub type is present, its whole frame takes the place of that last word, as the nested stream
    // below shows.
    expected.Int32(enumDDSubTypeSign).Int32(1).Int32(-1).Int32(4118);
    EXPECT_EQ(BinaryOf(CDDSubType()), expected.text);

    const CDDSubType written = Nested(ddoKCollectionDef, ddoKArrayDef);
    CBytes nested;
    nested.Int32(enumDDSubTypeSign).Int32(1).Int32(ddoKCollectionDef);
    nested.Int32(enumDDSubTypeSign).Int32(1).Int32(ddoKArrayDef).Int32(4118);
    EXPECT_EQ(BinaryOf(written), nested.text);
    CDDSubType read;
    ReadFrom(nested.text, read);
    EXPECT_TRUE(read == written);
}

TEST(DDSubType, WrongMarkerAndTruncationsChangeNothing)
{
    CBytes bytes;
    // The same layout with 4103 as the last word is rejected with a Deserialize_Object error, and
    // the target keeps its former nested chain.
    bytes.Int32(enumDDSubTypeSign).Int32(1).Int32(ddoKMenuDef).Int32(4103);
    CDDSubType read = Nested(ddoKBlockDef, ddoKMenuDef);
    ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == Nested(ddoKBlockDef, ddoKMenuDef));
    ExpectEveryTruncationThrows(Nested(ddoKCollectionDef, ddoKArrayDef), CDDSubType(ddoKUnitDef));
}

TEST(DDSubType, TextForm)
{
    EXPECT_STREQ(CDDSubType(ddoKCollectionDef).ToString(0), "");
    // At level 1 the nested sub type is named but left empty; level 2 prints one level deeper,
    // with kinds shown as numbers.
    EXPECT_STREQ(Nested(ddoKCollectionDef, ddoKArrayDef).ToString(1), "SUBTYPE{Kind:9, SubType:}");
    EXPECT_STREQ(Nested(ddoKCollectionDef, ddoKArrayDef).ToString(2), "SUBTYPE{Kind:9, SubType:SUBTYPE{Kind:8}}");
    EXPECT_STREQ(CDDSubType().ToString(1), "SUBTYPE{Kind:-1}");
    ExpectThrows([] { CDDSubType().FromString(""); }, 0x80004001u, "CDDSubType.FromString",
                 "Method not yet implemented!");
}

TEST(DDSubType, XmlNamesTheKinds)
{
    // Without a nested part the element closes itself; with one, the nested SUB_TYPE element sits
    // inside the outer one.
    EXPECT_EQ(XmlOf(CDDSubType(ddoKCollectionDef)), "<SUB_TYPE OBJECT_TYPE = \"COLLECTION\"/>");
    EXPECT_EQ(XmlOf(Nested(ddoKCollectionDef, ddoKEditDisplayDef)),
              "<SUB_TYPE OBJECT_TYPE = \"COLLECTION\"><SUB_TYPE OBJECT_TYPE = \"EDIT_DISPLAY\"/></SUB_TYPE>");
    const struct {
        enumDDObjectKind kind;
        const char* xml;
    } cases[] = {
        {ddoKVariableDef, "<SUB_TYPE OBJECT_TYPE = \"VARIABLE\"/>"},
        {ddoKProgramDef, "<SUB_TYPE OBJECT_TYPE = \"PROGRAM\"/>"},
        {ddoKTransactionDefDef, "<SUB_TYPE OBJECT_TYPE = \"TRANSACTION_DEF\"/>"},
        {ddoKResponseCodesDef, "<SUB_TYPE OBJECT_TYPE = \"RESPONSE_CODES\"/>"},
        {ddoKUndefined, "<SUB_TYPE OBJECT_TYPE = \"\"/>"},
        {static_cast<enumDDObjectKind>(99), "<SUB_TYPE OBJECT_TYPE = \"\"/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlOf(CDDSubType(c.kind)), c.xml) << c.kind;
}

/*
 * Checks CDDReferencePath, a path whose kind (value, collection member, array item by definition,
 * array item by index) decides which one field is written, compared and copied. Helpers build
 * paths of each kind, a two-step path with a nested path, and a chain of nested paths. The tests
 * pin the exact binary layout and round trips through ReadFrom. They also pin that any malformed
 * or truncated input leaves the target unchanged, the nesting limit on reads, and the ToString and
 * XML forms.
 */
#include "core/model/DDReferencePath.h"

#include "core/model/DDOwnedMember.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Builds a collection-member path, kind 1 in the binary form, under a collection definition with
// ID 10.
CDDReferencePath MemberPath(const char* member)
{
    CDDReferencePath path;
    path.putDefinition(CDDDefinition(10, "Coll", ddoKCollectionDef));
    path.putCollectionMember(member);
    return path;
}

// Builds an index path, kind 3 in the binary form, under an array definition with ID 20; the index
// may be negative.
CDDReferencePath IndexPath(std::int32_t index)
{
    CDDReferencePath path;
    path.putDefinition(CDDDefinition(20, "Arr", ddoKArrayDef));
    path.putArrayItemIndex(index);
    return path;
}

// A member of a collection, then the item of the array found there.
CDDReferencePath TwoSteps()
{
    CDDReferencePath path = MemberPath("Temp");
    CDDReferencePath item;
    item.putDefinition(CDDDefinition(20, "Arr", ddoKArrayDef));
    item.putArrayItemDefinition(CDDDefinition(21, "Item", ddoKVariableDef));
    // The top path keeps its member kind, so the nested array step only adds a level below it.
    path.putReferencePath(item);
    return path;
}

// `depth` paths, each nested in the one before.
CDDReferencePath NestedPath(int depth)
{
    // Each pass wraps the current path in a fresh one, so depth-1 passes give depth levels:
    // NestedPath(3) is outer(outer(default)); a depth of 1 or less returns a single default path.
    CDDReferencePath path;
    for (int i = 1; i < depth; ++i) {
        CDDReferencePath outer;
        outer.putReferencePath(path);
        path = outer;
    }
    return path;
}

} // namespace

TEST(DDReferencePath, NewPathIsTheValueOfADefaultDefinition)
{
    const CDDReferencePath path;
    // A fresh path has the value kind, written as 0, and owns a default definition rather than a
    // null one.
    EXPECT_EQ(path.getPathKind(), ddrpKValue);
    ASSERT_NE(path.getcDefinition(), nullptr);
    EXPECT_EQ(path.getcDefinition()->getID(), 0);
    EXPECT_EQ(path.getcDefinition()->getKind(), ddoKUndefined);
    EXPECT_EQ(path.getcReferencePath(), nullptr);
    EXPECT_EQ(path.getcArrayItemDefinition(), nullptr);
    EXPECT_EQ(path.getClassType(), enumDDReferencePathSign);

    CBytes expected;
    // Signature, version 1, the framed definition and 4129 come before the kind; the value kind
    // adds nothing after it.
    expected.Int32(enumDDReferencePathSign).Int32(1).Frame(CDDDefinition()).Int32(4129).Int32(0);
    EXPECT_EQ(BinaryOf(path), expected.text);
}

TEST(DDReferencePath, EachKindWritesOnlyItsOwnField)
{
    CDDReferencePath member = MemberPath("Temp");
    CBytes expected;
    expected.Int32(enumDDReferencePathSign).Int32(1).Frame(*member.getcDefinition()).Int32(4129).Int32(1).Text("Temp");
    EXPECT_EQ(BinaryOf(member), expected.text);

    // Switching to the index kind keeps the member name stored but no longer writes it; only the
    // index follows the kind.
    member.putArrayItemIndex(7);
    EXPECT_EQ(member.getPathKind(), ddrpKArrayRefByIndex);
    EXPECT_STREQ(member.getCollectionMember(), "Temp") << "still stored";
    CBytes index;
    index.Int32(enumDDReferencePathSign).Int32(1).Frame(*member.getcDefinition()).Int32(4129).Int32(3).Int32(7);
    EXPECT_EQ(BinaryOf(member), index.text);
    // The copy constructor carries only the field of the current kind, so the unused member name
    // does not reach the copy.
    EXPECT_STREQ(CDDReferencePath(member).getCollectionMember(), "") << "not copied";

    CDDReferencePath byDefinition;
    // A null item definition still selects the by-definition kind (2), and the absent definition
    // is written as the single integer 4103.
    byDefinition.setArrayItemDefinition(nullptr);
    EXPECT_EQ(byDefinition.getPathKind(), ddrpKArrayRefByDefinition);
    CBytes absent;
    absent.Int32(enumDDReferencePathSign).Int32(1).Frame(CDDDefinition()).Int32(4129).Int32(2).Int32(4103);
    EXPECT_EQ(BinaryOf(byDefinition), absent.text);
}

TEST(DDReferencePath, EqualityComparesOnlyTheFieldOfTheKind)
{
    EXPECT_TRUE(IndexPath(0) == IndexPath(0));
    EXPECT_FALSE(IndexPath(4) == IndexPath(5));
    EXPECT_TRUE(MemberPath("a") == MemberPath("a"));
    EXPECT_FALSE(MemberPath("a") == MemberPath("b"));
    EXPECT_FALSE(MemberPath("a") == IndexPath(0)) << "kinds and definitions differ";

    CDDReferencePath left;
    CDDReferencePath right;
    left.putCollectionMember("a");
    right.putCollectionMember("b");
    // Both paths start with different member names; once both are index paths with equal indices,
    // only the index takes part in the comparison.
    left.putArrayItemIndex(1);
    right.putArrayItemIndex(1);
    EXPECT_TRUE(left == right) << "kind 3 ignores the member names";

    CDDReferencePath plain;
    CDDReferencePath other;
    other.putArrayItemIndex(3);
    EXPECT_FALSE(plain == other);
    EXPECT_TRUE(TwoSteps() == TwoSteps());
    CDDReferencePath changed = TwoSteps();
    // Changing only the nested path's item definition makes the outer paths unequal.
    changed.getReferencePath()->putArrayItemDefinition(CDDDefinition(22, "Other", ddoKVariableDef));
    EXPECT_FALSE(changed == TwoSteps()) << "nested paths compare recursively";
    CDDReferencePath withoutDefinition;
    withoutDefinition.setDefinition(nullptr);
    // A path with a null definition does not equal one holding a default definition.
    EXPECT_FALSE(withoutDefinition == CDDReferencePath());
    // Pins that < holds for two equal index paths.
    EXPECT_TRUE(IndexPath(1) < IndexPath(1));
}

TEST(DDReferencePath, CopyAndAssignmentCarryTheFieldOfTheKind)
{
    const CDDReferencePath source = TwoSteps();
    const CDDReferencePath copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(BinaryOf(copy), BinaryOf(source));

    CDDReferencePath target;
    // Before the assignment the target holds both an item definition and a member name from
    // separate puts.
    target.putArrayItemDefinition(CDDDefinition(3, "Old", ddoKVariableDef));
    target.putCollectionMember("member");
    EXPECT_NE(target.getcArrayItemDefinition(), nullptr) << "put of one kind keeps the others' fields";
    // The assignment sets the kind and index and drops the item definition, but keeps the member
    // name the source does not carry.
    target = IndexPath(4);
    EXPECT_EQ(target.getPathKind(), ddrpKArrayRefByIndex);
    EXPECT_EQ(target.getArrayItemIndex(), 4);
    EXPECT_EQ(target.getcArrayItemDefinition(), nullptr) << "kind 3 drops the item definition";
    EXPECT_STREQ(target.getCollectionMember(), "member");
}

TEST(DDReferencePath, AssigningAPathThatContainsTheTarget)
{
    CDDReferencePath path = TwoSteps();
    // The nested path is overwritten with its own parent; afterward it keeps its address and holds
    // the parent's member name plus a copy of the original nested step, of by-definition kind.
    CDDReferencePath* nested = path.getReferencePath();
    *nested = path;
    EXPECT_EQ(path.getReferencePath(), nested);
    ASSERT_NE(nested->getcReferencePath(), nullptr);
    EXPECT_STREQ(nested->getCollectionMember(), "Temp");
    EXPECT_EQ(nested->getcReferencePath()->getPathKind(), ddrpKArrayRefByDefinition);

    // Putting a path into itself likewise leaves the member name in the new nested copy.
    path.putReferencePath(path);
    EXPECT_STREQ(path.getReferencePath()->getCollectionMember(), "Temp");
}

TEST(DDReferencePath, RoundTripsOfEveryKind)
{
    // Covers the value, member, negative index and nested kinds; the bytes written from the read
    // path must match the original bytes exactly.
    for (const CDDReferencePath& written : {CDDReferencePath(), MemberPath("m"), IndexPath(-3), TwoSteps()}) {
        CDDReferencePath read;
        ReadFrom(BinaryOf(written), read);
        EXPECT_TRUE(read == written);
        EXPECT_EQ(BinaryOf(read), BinaryOf(written));
    }
}

TEST(DDReferencePath, ReadKeepsTheFieldsOfOtherKinds)
{
    CDDReferencePath read;
    read.putCollectionMember("kept");
    // A read sets only the kind and its field, so a member name put earlier survives reading an
    // index path.
    ReadFrom(BinaryOf(IndexPath(9)), read);
    EXPECT_EQ(read.getArrayItemIndex(), 9);
    EXPECT_STREQ(read.getCollectionMember(), "kept");
}

TEST(DDReferencePath, WrongMarkersAreRefusedAndChangeNothing)
{
    const CDDReferencePath target = TwoSteps();
    CBytes nested;
    // After a default definition, 4103 stands where 4129 is written in every valid layout above.
    nested.Int32(enumDDReferencePathSign).Int32(1).Frame(CDDDefinition()).Int32(4103);
    CBytes item;
    // A null definition, 4129 and kind 2, then a reference signature where the item definition
    // should start.
    item.Int32(enumDDReferencePathSign).Int32(1).Int32(4103).Int32(4129).Int32(2).Int32(enumDDReferenceSign);
    for (const CBytes& bytes : {nested, item}) {
        CDDReferencePath read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        // Each refused read must leave the target byte-for-byte as it was.
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    }
}

TEST(DDReferencePath, EveryTruncationThrowsAndChangesNothing)
{
    ExpectEveryTruncationThrows(TwoSteps(), IndexPath(1));
}

TEST(DDReferencePath, NestingBeyondTheLimitIsRefused)
{
    // Half the read nesting limit still reads back equal.
    const CDDReferencePath deep = NestedPath(ddmember::kMaxReadNesting / 2);
    CDDReferencePath read;
    ReadFrom(BinaryOf(deep), read);
    EXPECT_TRUE(read == deep);

    // Twice the limit throws and leaves the target as it was.
    const CDDReferencePath tooDeep = NestedPath(ddmember::kMaxReadNesting * 2);
    CDDReferencePath target = MemberPath("kept");
    ExpectThrows<ESerializeException>([&] { ReadFrom(BinaryOf(tooDeep), target); }, 0x80005000u, "Deserialize",
                                      "Objects nested too deeply");
    EXPECT_TRUE(target == MemberPath("kept"));
    ReadFrom(BinaryOf(IndexPath(2)), target);
    EXPECT_TRUE(target == IndexPath(2)) << "the nesting count is back at zero";
}

TEST(DDReferencePath, TextAndXmlForms)
{
    const CDDReferencePath path = TwoSteps();
    // Level 0 gives an empty string, level 1 names the definition field without content, and level
    // 2 expands the definition name and shows the nested path at level 1.
    EXPECT_STREQ(path.ToString(0), "");
    EXPECT_STREQ(path.ToString(1), "REFERENCEPATH{Definition:}");
    EXPECT_STREQ(path.ToString(2),
                 "REFERENCEPATH{Definition:DEFINITION{Name:Coll}, ReferencePath:REFERENCEPATH{Definition:}}");
    // XML writes the definition name, '::', then the member name, the item definition name or the
    // index; a value path writes just its definition name, and nested paths nest their elements.
    EXPECT_EQ(XmlOf(path), "<REFERENCE_PATH>Coll::Temp<REFERENCE_PATH>Arr::Item</REFERENCE_PATH></REFERENCE_PATH>");
    EXPECT_EQ(XmlOf(IndexPath(-4)), "<REFERENCE_PATH>Arr::-4</REFERENCE_PATH>");
    EXPECT_EQ(XmlOf(CDDReferencePath()), "<REFERENCE_PATH>unknown</REFERENCE_PATH>");

    CDDReferencePath bare;
    // With both definitions null only the separator is left in XML, and ToString(3) lists no
    // fields.
    bare.setDefinition(nullptr);
    bare.setArrayItemDefinition(nullptr);
    EXPECT_EQ(XmlOf(bare), "<REFERENCE_PATH>::</REFERENCE_PATH>") << "absent definitions add no names";
    EXPECT_STREQ(bare.ToString(3), "REFERENCEPATH{}");
    // FromString is not implemented and throws with code 0x80004001.
    ExpectThrows([&] { bare.FromString(""); }, 0x80004001u, "CDDReferencePath.FromString",
                 "Method not yet implemented!");
}

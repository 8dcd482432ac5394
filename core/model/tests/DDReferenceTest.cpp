/*
 * Checks CDDReference, which holds an optional definition and an optional reference path, each
 * deep-copied. The tests cover which constructor sets which part and the binary form with a null
 * marker for each missing part. They also cover round trips, null-aware equality, the ordering
 * rule, and that bad or truncated input leaves the target unchanged. The text and XML forms are
 * checked last.
 */
#include "core/model/DDReference.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

CDDReferencePath MemberPath()
{
    CDDReferencePath path;
    path.putDefinition(CDDDefinition(10, "Coll", ddoKCollectionDef));
    path.putCollectionMember("Temp");
    return path;
}

// A reference with both parts: collection definition 10 and a member path under the same
// definition.
CDDReference Full()
{
    CDDReference reference(CDDDefinition(10, "Coll", ddoKCollectionDef));
    reference.putReferencePath(MemberPath());
    return reference;
}

} // namespace

TEST(DDReference, ConstructorsSetOnePartOrNone)
{
    const CDDReference none;
    EXPECT_EQ(none.getcDefinition(), nullptr);
    EXPECT_EQ(none.getcReferencePath(), nullptr);
    EXPECT_EQ(none.getClassType(), enumDDReferenceSign);

    const CDDReference byDefinition(CDDDefinition(4, "V", ddoKVariableDef));
    ASSERT_NE(byDefinition.getcDefinition(), nullptr);
    EXPECT_EQ(byDefinition.getcDefinition()->getID(), 4);
    EXPECT_EQ(byDefinition.getcReferencePath(), nullptr);

    const CDDReference byPath(MemberPath());
    EXPECT_EQ(byPath.getcDefinition(), nullptr);
    ASSERT_NE(byPath.getcReferencePath(), nullptr);
    EXPECT_TRUE(*byPath.getcReferencePath() == MemberPath());
}

TEST(DDReference, EmptyReferenceWritesBothNullMarkers)
{
    CBytes expected;
    // With both parts absent, only 4103 for the definition and 4129 for the path follow signature
    // and version.
    expected.Int32(enumDDReferenceSign).Int32(1).Int32(4103).Int32(4129);
    EXPECT_EQ(BinaryOf(CDDReference()), expected.text);

    CDDReference read = Full();
    // Reading the empty form into a full reference clears both parts.
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(read.getcReferencePath(), nullptr);
}

TEST(DDReference, RoundTripAndCopies)
{
    const CDDReference written = Full();
    CDDReference read;
    ReadFrom(BinaryOf(written), read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(BinaryOf(read), BinaryOf(written));

    CDDReference target(MemberPath());
    target = CDDReference(CDDDefinition(1, "D", ddoKMenuDef));
    EXPECT_EQ(target.getcReferencePath(), nullptr) << "a part the source lacks is dropped";
    const CDDReference copy(written);
    EXPECT_TRUE(copy == written);
    // The copy owns its own definition object rather than sharing the source's.
    EXPECT_NE(copy.getcDefinition(), written.getcDefinition());
}

TEST(DDReference, EqualityIsPairwiseAndNullAware)
{
    EXPECT_TRUE(CDDReference() == CDDReference());
    EXPECT_TRUE(Full() == Full());
    // A path-only reference differs from one with both parts even when the paths match.
    EXPECT_FALSE(CDDReference(MemberPath()) == Full());
    CDDReference otherPath = Full();
    otherPath.getReferencePath()->putCollectionMember("Other");
    EXPECT_FALSE(otherPath == Full());
}

TEST(DDReference, LessIsTrueWithoutDefinitionsElseById)
{
    const CDDReference none;
    // Less is true whenever either side lacks a definition, even for the same object; otherwise it
    // compares definition IDs as signed integers, so -5 < 3.
    EXPECT_TRUE(none < none);
    EXPECT_TRUE(none < Full());
    EXPECT_TRUE(Full() < none);
    const CDDReference low(CDDDefinition(-5, "a", ddoKVariableDef));
    const CDDReference high(CDDDefinition(3, "b", ddoKVariableDef));
    EXPECT_TRUE(low < high) << "signed comparison";
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(high < high);
}

TEST(DDReference, WrongMarkersAreRefusedAndChangeNothing)
{
    CBytes definition;
    // 4129 where the definition is expected, and then 4103 where the path is expected, are each
    // refused.
    definition.Int32(enumDDReferenceSign).Int32(1).Int32(4129);
    CBytes path;
    path.Int32(enumDDReferenceSign).Int32(1).Int32(4103).Int32(4103);
    for (const CBytes& bytes : {definition, path}) {
        CDDReference read = Full();
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(Full()));
    }
}

TEST(DDReference, EveryTruncationThrowsAndChangesNothing)
{
    // Per the test name, every truncated prefix must throw and change nothing; the full and
    // path-only forms are used.
    ExpectEveryTruncationThrows(Full(), CDDReference(MemberPath()));
}

TEST(DDReference, TextAndXmlForms)
{
    EXPECT_STREQ(Full().ToString(0), "");
    // At level 1 the definition field is named without content; level 3 expands a default path's
    // definition, named 'unknown'.
    EXPECT_STREQ(CDDReference(CDDDefinition(1, "V", ddoKVariableDef)).ToString(1), "REFERENCE{Definition:}");
    EXPECT_STREQ(CDDReference(CDDReferencePath()).ToString(3),
                 "REFERENCE{, ReferencePath:REFERENCEPATH{Definition:DEFINITION{Name:unknown}}}");
    EXPECT_STREQ(Full().ToString(2),
                 "REFERENCE{Definition:DEFINITION{Name:Coll}, ReferencePath:REFERENCEPATH{Definition:}}");
    // The definition is written as an OBJECT_REF by name and the path as its own element; an empty
    // reference writes only the outer tags.
    EXPECT_EQ(XmlOf(Full()),
              "<REFERENCE><OBJECT_REF idref = \"Coll\"/><REFERENCE_PATH>Coll::Temp</REFERENCE_PATH></REFERENCE>");
    EXPECT_EQ(XmlOf(CDDReference()), "<REFERENCE></REFERENCE>");
    ExpectThrows([] { CDDReference().FromString(""); }, 0x80004001u, "CDDReference.FromString",
                 "Method not yet implemented!");
}

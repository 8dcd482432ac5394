/*
 * Checks the definition, which is a kind, an ID and a name plus an owned named-parameter list that
 * may be absent. The tests cover defaults, the equality rules (kind first, then ID or name), how
 * the process-wide case setting affects name matching, and the binary layout with either the list
 * or its absent marker. They also check that bad or cut streams leave the target unchanged, the
 * text and XML forms, and how copying, assignment and putting parameters treat the owned list. A
 * fixture resets case sensitivity after each test, because one test turns it off for the whole
 * process.
 */
#include "core/model/DDDefinition.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Restores the string class's case-sensitive comparison a test changes.
class DDDefinition : public ::testing::Test {
protected:
    // TearDown also runs after a failed check, so the setting is restored even then.
    void TearDown() override { CStrPP::SetCaseSensitivity(1); }
};

// ID 42, name T1, and two parameters: min 0 and unit kg.
CDDDefinition WithParameters()
{
    CDDDefinition definition(42, "T1", ddoKVariableDef);
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("min", 0));
    parameters.Add(CDDNamedVariant("unit", "kg"));
    definition.putNamedParameters(parameters);
    return definition;
}

// The bytes an empty parameter list writes: sign, version 1, count 0.
CBytes EmptyListFrame()
{
    CBytes bytes;
    bytes.Int32(enumDDNamedVariantListSign).Int32(1).Int32(0);
    return bytes;
}

} // namespace

TEST_F(DDDefinition, DefaultAndConstructedValues)
{
    const CDDDefinition plain;
    EXPECT_EQ(plain.getKind(), ddoKUndefined);
    EXPECT_STREQ(plain.getName(), "unknown");
    EXPECT_EQ(plain.getID(), 0);
    ASSERT_NE(plain.getcNamedParameters(), nullptr);
    EXPECT_EQ(plain.getcNamedParameters()->getCount(), 0);
    EXPECT_EQ(plain.getClassType(), enumDDDefinitionSign);
    EXPECT_EQ(plain.getClassVersion(), 1);

    const CDDDefinition made(5, "Level", ddoKMenuDef);
    EXPECT_EQ(made.getID(), 5);
    EXPECT_STREQ(made.getName(), "Level");
    EXPECT_EQ(made.getKind(), ddoKMenuDef);
    // The key, taken through either the call operator or the static make_key, is the ID.
    EXPECT_EQ(CDDDefinition_makeKey()(made), 5);
    EXPECT_EQ(CDDDefinition_makeKey::make_key(made), 5);
}

TEST_F(DDDefinition, EqualityFollowsKindThenIdThenName)
{
    // The rows trace the rule. Two undefined kinds always match, and differing kinds never do.
    // Otherwise a matching ID or a matching name is enough, but when both IDs are 0 only the name
    // counts. So (5,T1) against (7,T1) match by name, while (0,T1) against (0,T2) do not. Names
    // compare case-sensitively by default, so T1 and t1 differ.
    const struct {
        CDDDefinition left;
        CDDDefinition right;
        bool equal;
        const char* why;
    } cases[] = {
        {CDDDefinition(1, "a", ddoKUndefined), CDDDefinition(2, "b", ddoKUndefined), true, "undefined kinds"},
        {CDDDefinition(5, "T", ddoKVariableDef), CDDDefinition(5, "T", ddoKCommandDef), false, "kinds differ"},
        {CDDDefinition(5, "T1", ddoKVariableDef), CDDDefinition(7, "T1", ddoKVariableDef), true, "names match"},
        {CDDDefinition(5, "T1", ddoKVariableDef), CDDDefinition(5, "T2", ddoKVariableDef), true, "IDs match"},
        {CDDDefinition(0, "T1", ddoKVariableDef), CDDDefinition(0, "T2", ddoKVariableDef), false, "IDs 0, names"},
        {CDDDefinition(0, "T1", ddoKVariableDef), CDDDefinition(0, "T1", ddoKVariableDef), true, "IDs 0, names match"},
        {CDDDefinition(5, "T1", ddoKVariableDef), CDDDefinition(7, "t1", ddoKVariableDef), false, "case counts"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.why;
        // Both orders are checked, so the rules must hold symmetrically.
        EXPECT_EQ(c.right == c.left, c.equal) << c.why;
    }
}

TEST_F(DDDefinition, NameMatchFollowsTheProcessWideCaseSetting)
{
    const CDDDefinition upper(5, "T1", ddoKVariableDef);
    const CDDDefinition lower(7, "t1", ddoKVariableDef);
    EXPECT_FALSE(upper == lower);
    // With case sensitivity off, T1 and t1 match; the fixture turns it back on.
    CStrPP::SetCaseSensitivity(0);
    EXPECT_TRUE(upper == lower);
}

TEST_F(DDDefinition, ParametersTakeNoPartInEquality)
{
    CDDDefinition bare(42, "T1", ddoKVariableDef);
    // One side has no list and the other has two parameters, yet they are equal.
    bare.setNamedParameters(nullptr);
    EXPECT_TRUE(bare == WithParameters());
}

TEST_F(DDDefinition, LessIsTrueForAnyPair)
{
    const CDDDefinition definition;
    EXPECT_TRUE(definition < definition);
    EXPECT_TRUE(CDDDefinition(9, "b", ddoKMenuDef) < CDDDefinition(1, "a", ddoKMenuDef));
    EXPECT_TRUE(CDDDefinition(1, "a", ddoKMenuDef) < CDDDefinition(9, "b", ddoKMenuDef));
}

TEST_F(DDDefinition, DefaultBinaryFormWritesTheIdBeforeTheName)
{
    CBytes expected;
    // A default definition writes kind -1, ID 0 and the name unknown, then an empty list frame.
    expected.Int32(enumDDDefinitionSign).Int32(1).Int32(-1).Int32(0).Text("unknown");
    expected.text += EmptyListFrame().text;
    EXPECT_EQ(BinaryOf(CDDDefinition()), expected.text);
    // The same first 16 bytes spelled out as little-endian 32-bit values: sign 7, version 1, kind
    // -1, ID 0.
    EXPECT_EQ(BinaryOf(CDDDefinition()).substr(0, 16),
              std::string("\x07\0\0\0\x01\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0", 16));
}

TEST_F(DDDefinition, RoundTripKeepsEveryFieldAndNamesTheParametersUnknown)
{
    const CDDDefinition written = WithParameters();
    CDDDefinition read;
    ReadFrom(BinaryOf(written), read);
    EXPECT_EQ(read.getKind(), ddoKVariableDef);
    EXPECT_EQ(read.getID(), 42);
    EXPECT_STREQ(read.getName(), "T1");
    ASSERT_NE(read.getcNamedParameters(), nullptr);
    ASSERT_EQ(read.getcNamedParameters()->getCount(), 2);
    // The read parameter is named unknown while its value kg survives, and the bytes still match,
    // so parameter names are not part of the binary form.
    EXPECT_STREQ(read.getcNamedParameters()->getcItem(1)->getcName(), "unknown");
    EXPECT_STREQ(read.getcNamedParameters()->getcItem(1)->getString(), "kg");
    EXPECT_EQ(BinaryOf(read), BinaryOf(written));
}

TEST_F(DDDefinition, AbsentParameterListTravelsAsItsNullMarker)
{
    CDDDefinition written(3, "x", ddoKArrayDef);
    written.setNamedParameters(nullptr);
    CBytes expected;
    // An absent list is written as the single value 4370 where the list frame would be, and
    // reading it gives back a null list.
    expected.Int32(enumDDDefinitionSign).Int32(1).Int32(ddoKArrayDef).Int32(3).Text("x").Int32(4370);
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDDefinition read;
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getcNamedParameters(), nullptr);
}

TEST_F(DDDefinition, WrongListMarkerIsRefusedAndChangesNothing)
{
    CBytes bytes;
    // A value list's sign stands where the parameter list belongs; the read must throw and leave
    // the target's bytes as they were.
    bytes.Int32(enumDDDefinitionSign).Int32(1).Int32(ddoKArrayDef).Int32(3).Text("x").Int32(enumDDValueListSign);
    CDDDefinition read = WithParameters();
    ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_EQ(BinaryOf(read), BinaryOf(WithParameters()));
}

TEST_F(DDDefinition, EveryTruncationThrowsAndChangesNothing)
{
    ExpectEveryTruncationThrows(WithParameters(), CDDDefinition(1, "old", ddoKMenuDef));
}

TEST_F(DDDefinition, CopiesMirrorAnAbsentList)
{
    CDDDefinition bare(1, "bare", ddoKUnitDef);
    bare.setNamedParameters(nullptr);
    const CDDDefinition copy(bare);
    // A copy keeps the list absent instead of making an empty one.
    EXPECT_EQ(copy.getcNamedParameters(), nullptr);

    CDDDefinition target = WithParameters();
    target = bare;
    // Assigning from a definition without a list drops the target's list and copies kind, ID and
    // name.
    EXPECT_EQ(target.getcNamedParameters(), nullptr);
    EXPECT_STREQ(target.getName(), "bare");
    EXPECT_EQ(target.getKind(), ddoKUnitDef);
    EXPECT_EQ(target.getID(), 1);

    // Assigning a definition that has a list to a target without one gives the target a new list
    // with both items.
    target = WithParameters();
    ASSERT_NE(target.getcNamedParameters(), nullptr);
    EXPECT_EQ(target.getcNamedParameters()->getCount(), 2);
}

TEST_F(DDDefinition, AssignmentAssignsIntoThePresentList)
{
    CDDDefinition target;
    const CDDNamedVariantList* list = target.getcNamedParameters();
    target = WithParameters();
    // Assigning into a target that already has a list reuses that list object and only replaces
    // its contents, so the pointer taken earlier stays valid; self-assignment keeps the two items.
    EXPECT_EQ(target.getcNamedParameters(), list);
    EXPECT_EQ(list->getCount(), 2);
    const CDDDefinition& itself = target;
    target = itself;
    EXPECT_EQ(list->getCount(), 2);
}

TEST_F(DDDefinition, PutParametersAssignsOrStoresACopy)
{
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("p", 1));
    CDDDefinition definition;
    const CDDNamedVariantList* present = definition.getcNamedParameters();
    definition.putNamedParameters(parameters);
    // When a list is present, putNamedParameters assigns into it and its address stays the same;
    // when none is present, it stores a copy equal to the argument.
    EXPECT_EQ(definition.getcNamedParameters(), present);
    EXPECT_EQ(present->getCount(), 1);

    definition.setNamedParameters(nullptr);
    definition.putNamedParameters(parameters);
    ASSERT_NE(definition.getcNamedParameters(), nullptr);
    EXPECT_TRUE(*definition.getcNamedParameters() == parameters);
}

TEST_F(DDDefinition, TextAndXmlForms)
{
    const CDDDefinition definition(5, "Level \"<x>\"", ddoKMenuDef);
    // Level 0 prints nothing, level 1 prints the name, and level 2 adds the kind; level 5 prints
    // no more than level 2.
    EXPECT_STREQ(definition.ToString(0), "");
    EXPECT_STREQ(definition.ToString(1), "DEFINITION{Name:Level \"<x>\"}");
    EXPECT_STREQ(definition.ToString(2), "DEFINITION{Name:Level \"<x>\", Kind:2}");
    EXPECT_STREQ(CDDDefinition().ToString(5), "DEFINITION{Name:unknown, Kind:-1}");
    EXPECT_EQ(XmlOf(definition), "<OBJECT_REF idref = \"Level \"<x>\"\"/>") << "the name is not escaped";
    ExpectThrows([&] { CDDDefinition().FromString("x"); }, 0x80004001u, "CDDDefinition.FromString",
                 "Method not yet implemented!");
}

TEST_F(DDDefinition, ChangedCopiesLeaveTheOriginalsParameters)
{
    const CDDDefinition original = WithParameters();
    CDDNamedVariantList single;
    single.Add(CDDNamedVariant("p", 1));

    CDDDefinition addedTo(original);
    // Each copy owns its own list: adding through one copy's pointer or putting into it leaves the
    // original at two, and changing a copy of a copy leaves its source at three.
    addedTo.getNamedParameters()->Add(CDDNamedVariant("max", 9));
    CDDDefinition putInto(original);
    putInto.putNamedParameters(single);
    CDDDefinition assignedThenChanged(7, "other", ddoKVariableDef);
    assignedThenChanged = original;
    assignedThenChanged.getNamedParameters()->Add(CDDNamedVariant("max", 9));
    CDDDefinition copyOfCopy(addedTo);
    copyOfCopy.putNamedParameters(single);

    ASSERT_NE(original.getcNamedParameters(), nullptr);
    EXPECT_EQ(original.getcNamedParameters()->getCount(), 2) << "original";
    EXPECT_EQ(addedTo.getcNamedParameters()->getCount(), 3) << "added to through the pointer";
    EXPECT_EQ(putInto.getcNamedParameters()->getCount(), 1) << "put into";
    EXPECT_EQ(assignedThenChanged.getcNamedParameters()->getCount(), 3) << "assigned, then added to";
    EXPECT_EQ(copyOfCopy.getcNamedParameters()->getCount(), 1) << "copy of a changed copy, put into";
    EXPECT_EQ(addedTo.getcNamedParameters()->getCount(), 3) << "the changed copy after its own copy changed";
}

/*
 * Checks the definition collections: a list that compares and searches by the loose definition
 * equality, sets keyed by definition ID, a relation set that differs from the plain set only in
 * its class sign and its XML wrapper, and sets of sets that take their keys only from the caller.
 * Helpers build a two-variable set and a nested set of sets. Each test builds the expected binary
 * form by hand, reads it back and compares, and the last test reads every shorter prefix of a full
 * stream.
 */
#include "core/model/DDDefinitionList.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDDefinitionSetSetSet.h"
#include "core/model/DDVariableDefinitionSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_elements;

namespace {

// Every variable has the same kind, so only the ID and the name tell two of them apart.
CDDDefinition Variable(std::int32_t id, const char* name)
{
    return CDDDefinition(id, name, ddoKVariableDef);
}

template <class Set>
Set TwoVariables()
{
    Set set;
    // The entries are added out of ID order, and the set writes them by ascending key, so A (ID 3)
    // comes out before B (ID 7).
    set.Add(Variable(7, "B"));
    set.Add(Variable(3, "A"));
    return set;
}

CDDDefinitionSetSet Nested()
{
    CDDDefinitionSetSet sets;
    // Keys 3 and 1 are given by the caller, because these sets refuse to draw a key from a value.
    sets.Add(3, TwoVariables<CDDDefinitionSet>());
    CDDDefinitionSet single;
    single.Add(Variable(1, "C"));
    sets.Add(1, single);
    return sets;
}

constexpr const char* kTwoVariablesXml = "<OBJECT_REF idref = \"A\"/><OBJECT_REF idref = \"B\"/>";

} // namespace

TEST(DDDefinitionCollections, ListsCompareByTheLooseDefinitionEquality)
{
    CDDDefinitionList left;
    CDDDefinitionList right;
    left.Add(Variable(5, "T1"));
    left.Add(Variable(6, "T2"));
    right.Add(Variable(15, "T1"));
    right.Add(Variable(16, "T2"));
    EXPECT_TRUE(left == right) << "same kinds and names, other IDs";
    // T1 is found at index 0 despite ID 9, because the names match; with the menu kind the kinds
    // differ and the search gives -1.
    EXPECT_EQ(left.FindFirst(Variable(9, "T1"), -1), 0);
    EXPECT_EQ(left.FindFirst(CDDDefinition(9, "T1", ddoKMenuDef), -1), -1);

    // Remove uses the same equality, so a definition with ID 99 and the name T2 still removes T2.
    left.Remove(Variable(99, "T2"));
    ASSERT_EQ(left.getCount(), 1);
    EXPECT_STREQ(left.getcItem(0)->getName(), "T1");
}

TEST(DDDefinitionCollections, EmptyListForms)
{
    const CDDDefinitionList list;
    // Even an empty list writes its sign, version 1 and a count of 0.
    EXPECT_EQ(BinaryOf(list), CBytes().Int32(enumDDDefinitionListSign).Int32(1).Int32(0).text);
    EXPECT_EQ(XmlOf(list), "<REFERENCE_LIST></REFERENCE_LIST>");
}

TEST(DDDefinitionCollections, ListRoundTrip)
{
    CDDDefinitionList list;
    list.Add(Variable(5, "T1"));
    list.Add(CDDDefinition(6, "M", ddoKMethodDef));
    CBytes expected;
    // Layout: sign, version, count, then each item framed in list order.
    expected.Int32(enumDDDefinitionListSign).Int32(1).Int32(2).Frame(*list.getcItem(0)).Frame(*list.getcItem(1));
    EXPECT_EQ(BinaryOf(list), expected.text);
    CDDDefinitionList read;
    ReadFrom(expected.text, read);
    EXPECT_EQ(BinaryOf(read), expected.text);
    EXPECT_EQ(XmlOf(list), "<REFERENCE_LIST><OBJECT_REF idref = \"T1\"/><OBJECT_REF idref = \"M\"/></REFERENCE_LIST>");
}

TEST(DDDefinitionCollections, SetsKeyByIdAndDifferOnlyInSignatureAndXml)
{
    const auto plain = TwoVariables<CDDDefinitionSet>();
    const auto relations = TwoVariables<CDDVariableDefinitionSet>();
    EXPECT_EQ(XmlOf(plain), kTwoVariablesXml);
    EXPECT_EQ(XmlOf(relations), std::string("<REFERENCE_LIST>") + kTwoVariablesXml + "</REFERENCE_LIST>");
    EXPECT_TRUE(plain.IsInSet(3));
    EXPECT_TRUE(relations.IsInSet(Variable(7, "other")));

    CBytes expected;
    // The plain set writes a count of 2, then a key and a framed definition for each entry with
    // the keys ascending: 3 then 7.
    expected.Int32(enumDDDefinitionSetSign).Int32(1).Int32(2);
    expected.Int32(3).Frame(*plain.getcItem(3)).Int32(7).Frame(*plain.getcItem(7));
    EXPECT_EQ(BinaryOf(plain), expected.text);
    std::string relationBytes = expected.text;
    // Only the first four bytes, the class sign, differ between the two set classes.
    relationBytes.replace(0, 4, CBytes().Int32(enumDDVariableDefinitionSetSign).text);
    EXPECT_EQ(BinaryOf(relations), relationBytes);

    CDDVariableDefinitionSet read;
    ReadFrom(relationBytes, read);
    EXPECT_TRUE(read == relations);
    CDDDefinitionSet wrongClass;
    // The sign is checked on read, so a plain set refuses the relation set's bytes.
    EXPECT_THROW(ReadFrom(relationBytes, wrongClass), ESerializeException);
}

TEST(DDDefinitionCollections, NestedSetsTakeKeysOnlyFromTheirCallers)
{
    CDDDefinitionSetSet sets;
    const auto element = TwoVariables<CDDDefinitionSet>();
    // Each call that would have to draw a key from a set value throws, and none of them adds
    // anything, so the count stays 0.
    for (const auto& refused : std::initializer_list<std::function<void()>>{
             [&] { sets.Add(element); }, [&] { sets.Insert(element); }, [&] { sets.Remove(element); },
             [&] { (void)sets.IsInSet(element); }}) {
        ExpectThrows(refused, 0x80070005u, "ExtractKey", "Use function Add(key, value).");
    }
    EXPECT_EQ(sets.getCount(), 0);
    sets.Add(3, element);
    EXPECT_TRUE(sets.IsInSet(3));
    EXPECT_TRUE(*sets.getcItem(3) == element);

    CDDDefinitionSetSetSet outer;
    ExpectThrows([&] { outer.Add(sets); }, 0x80070005u, "ExtractKey", "Use function Add(key, value).");
}

TEST(DDDefinitionCollections, NestedSetsWriteThePlainSequenceOfDefinitions)
{
    const CDDDefinitionSetSet sets = Nested();
    // The set of sets writes no wrapper, only its elements' XML in key order: key 1 (C) before key
    // 3 (A, B).
    EXPECT_EQ(XmlOf(sets), std::string("<OBJECT_REF idref = \"C\"/>") + kTwoVariablesXml);
    CDDDefinitionSetSetSet outer;
    outer.Add(2, sets);
    outer.Add(1, sets);
    EXPECT_EQ(XmlOf(outer), XmlOf(sets) + XmlOf(sets));

    CBytes expected;
    // The entries go out in key order 1 then 2, although 2 was added first.
    expected.Int32(enumDDDefinitionSetSetSetSign).Int32(1).Int32(2).Int32(1).Frame(sets).Int32(2).Frame(sets);
    EXPECT_EQ(BinaryOf(outer), expected.text);
    // In the nested set, bytes 0–11 hold the sign, version and count, so bytes 12–19 hold the
    // first key, 1, and the sign of that entry's inner set.
    EXPECT_EQ(BinaryOf(sets).substr(12, 8), CBytes().Int32(1).Int32(enumDDDefinitionSetSign).text);
    CDDDefinitionSetSetSet read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == outer);
    EXPECT_EQ(BinaryOf(read), expected.text);
}

TEST(DDDefinitionCollections, ReadsThatFailAtAnyByteThrow)
{
    CDDDefinitionSetSetSet outer;
    outer.Add(4, Nested());
    const std::string full = BinaryOf(outer);
    // Every prefix, from empty to one byte short, must throw.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        CDDDefinitionSetSetSet read;
        EXPECT_THROW(ReadFrom(full.substr(0, cut), read), ESerializeException) << cut;
    }
}

/*
 * Checks CDDRefresh, which owns a definition and two variable-definition sets, reread and changed.
 * A helper builds relations from an ID and the contents of both sets. The tests cover defaults,
 * the text and XML forms, and equality and order by definition. They also cover deep copies
 * against assignment into sets already held, the binary form including an absent set, bad markers
 * and truncation, and passage through CDDObjectPtr with the cast helpers.
 */
#include "core/model/DDRefresh.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDUnit.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Names the definition 'r' plus the ID, so Relation(3, {1, 2}, {5}) is 'r3' with reread {1, 2} and
// changed {5}.
CDDRefresh Relation(std::int32_t id, std::initializer_list<std::int32_t> reread,
                    std::initializer_list<std::int32_t> changed)
{
    CDDRefresh refresh(CDDDefinition(id, ("r" + CStrPP(id)).ptr(), ddoKRefreshDef));
    refresh.putReread(VariableDefinitions(reread));
    refresh.putChanged(VariableDefinitions(changed));
    return refresh;
}

} // namespace

TEST(DDRefresh, NewRelationHoldsTwoEmptySets)
{
    const CDDRefresh refresh;
    ASSERT_NE(refresh.getcDefinition(), nullptr);
    // A default relation gets ID -1, name 'unknown', the refresh kind and two empty sets rather
    // than null ones.
    EXPECT_EQ(refresh.getcDefinition()->getID(), -1);
    EXPECT_STREQ(refresh.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(refresh.getcDefinition()->getKind(), ddoKRefreshDef);
    ASSERT_NE(refresh.getcReread(), nullptr);
    ASSERT_NE(refresh.getcChanged(), nullptr);
    EXPECT_EQ(refresh.getcReread()->getCount(), 0);
    EXPECT_EQ(refresh.getcChanged()->getCount(), 0);
    EXPECT_EQ(refresh.getClassType(), enumDDRefreshSign);
    EXPECT_EQ(refresh.getClassVersion(), 1);
    EXPECT_EQ(refresh.getTopObjectType(), ddoKRefreshDef);

    const CDDRefresh named(CDDDefinition(3, "r", ddoKRefreshDef));
    EXPECT_EQ(named.getcDefinition()->getID(), 3);
    EXPECT_NE(named.getcChanged(), nullptr);
    ExpectThrows([] { CDDRefresh().FromString(""); }, 0x80004001u, "CDDRefresh.FromString",
                 "Method not yet implemented!");
}

TEST(DDRefresh, TextAndXmlForms)
{
    CDDRefresh refresh = Relation(3, {1, 2}, {5});
    EXPECT_STREQ(refresh.ToString(0), "");
    EXPECT_STREQ(refresh.ToString(1), "REFRESH{Definition:DEFINITION{Name:r3}}");
    // Level 1 shows only the definition name; level 2 adds its kind and both set counts.
    EXPECT_STREQ(refresh.ToString(2),
                 "REFRESH{Definition:DEFINITION{Name:r3, Kind:5}, Reread:SET{Count:2}, Changed:SET{Count:1}}");
    // XML puts reread on the left side and changed on the right, each as a list of references by
    // name.
    EXPECT_EQ(XmlOf(refresh), "<REFRESH><REFRESH_LEFT><REFERENCE_LIST><OBJECT_REF idref = \"v1\"/>"
                              "<OBJECT_REF idref = \"v2\"/></REFERENCE_LIST></REFRESH_LEFT><REFRESH_RIGHT>"
                              "<REFERENCE_LIST><OBJECT_REF idref = \"v5\"/></REFERENCE_LIST></REFRESH_RIGHT>"
                              "</REFRESH>");
    EXPECT_EQ(XmlOf(CDDRefresh()), "<REFRESH><REFRESH_LEFT><REFERENCE_LIST></REFERENCE_LIST></REFRESH_LEFT>"
                                   "<REFRESH_RIGHT><REFERENCE_LIST></REFERENCE_LIST></REFRESH_RIGHT></REFRESH>");

    // A null set drops its field from ToString and leaves its side element empty in XML.
    refresh.setReread(nullptr);
    EXPECT_STREQ(refresh.ToString(2), "REFRESH{Definition:DEFINITION{Name:r3, Kind:5}, Changed:SET{Count:1}}");
    refresh.setChanged(nullptr);
    EXPECT_STREQ(refresh.ToString(2), "REFRESH{Definition:DEFINITION{Name:r3, Kind:5}}");
    EXPECT_EQ(XmlOf(refresh), "<REFRESH><REFRESH_LEFT></REFRESH_LEFT><REFRESH_RIGHT></REFRESH_RIGHT></REFRESH>");
}

TEST(DDRefresh, EqualityAndOrder)
{
    const CDDRefresh refresh = Relation(3, {1, 2}, {5});
    EXPECT_TRUE(refresh == Relation(3, {1, 2}, {5}));
    EXPECT_FALSE(refresh == Relation(4, {1, 2}, {5}));
    // Equality needs equal definition IDs and equal sets; one missing set makes the relations
    // unequal in either order, while both missing counts as equal.
    EXPECT_FALSE(refresh == Relation(3, {1}, {5}));
    EXPECT_FALSE(refresh == Relation(3, {1, 2}, {6}));
    CDDRefresh absent = Relation(3, {1, 2}, {5});
    absent.setChanged(nullptr);
    EXPECT_FALSE(refresh == absent);
    EXPECT_FALSE(absent == refresh);
    CDDRefresh alsoAbsent(absent);
    EXPECT_TRUE(absent == alsoAbsent);

    // Order follows signed definition IDs; with a null definition neither side is less.
    EXPECT_TRUE(Relation(-5, {}, {}) < Relation(2, {}, {}));
    EXPECT_FALSE(Relation(2, {}, {}) < Relation(2, {}, {}));
    EXPECT_FALSE(Relation(3, {}, {}) < Relation(2, {}, {}));
    CDDRefresh bare;
    bare.setDefinition(nullptr);
    EXPECT_FALSE(bare < refresh);
    EXPECT_FALSE(refresh < bare);

    EXPECT_TRUE(refresh.CompareTo(Relation(3, {1, 2}, {5})));
    // CompareTo is false against a unit with the same ID and name, so the object type takes part.
    EXPECT_FALSE(refresh.CompareTo(CDDUnit(CDDDefinition(3, "r3", ddoKUnitDef))));
    // Equality through the CDDObject base reaches the refresh comparison.
    EXPECT_TRUE(static_cast<const CDDObject&>(refresh) == Relation(3, {1, 2}, {5}));
}

TEST(DDRefresh, CopiesAndAssignment)
{
    CDDRefresh source = Relation(3, {1, 2}, {5});
    // The copy constructor keeps this change level; the assignment below does not carry it, and
    // the target stays at 0.
    source.putChangeLevel(2);
    const CDDRefresh copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getChangeLevel(), 2);
    EXPECT_NE(copy.getcReread(), source.getcReread());

    CDDRefresh target;
    // Assignment writes into the set the target already owns, so its address stays.
    const CDDVariableDefinitionSet* reread = target.getcReread();
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcReread(), reread) << "assigned into the present set";
    EXPECT_EQ(target.getChangeLevel(), 0);

    CDDRefresh absent(source);
    absent.setReread(nullptr);
    // A source with a null reread set clears the target's set; the next assignment creates a new
    // one holding the source's two entries.
    target = absent;
    EXPECT_EQ(target.getcReread(), nullptr);
    target = source;
    ASSERT_NE(target.getcReread(), nullptr);
    EXPECT_EQ(target.getcReread()->getCount(), 2);

    // GetObjectCopy returns a full CDDRefresh behind the base pointer.
    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDRefresh));
    EXPECT_TRUE(*copied == source);
}

TEST(DDRefresh, BinaryForm)
{
    const CDDRefresh written = Relation(3, {1, 2}, {5});
    CBytes expected;
    // Signature, version 1, the framed definition, one byte, then the framed reread and changed
    // sets in that order.
    expected.Int32(enumDDRefreshSign).Int32(1).Frame(*written.getcDefinition()).Byte(0);
    expected.Frame(*written.getcReread()).Frame(*written.getcChanged());
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDRefresh read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);

    CBytes withoutChanged;
    // The byte after the definition is kept as read, so 1 here is written back unchanged; the
    // absent changed set is the single integer 0x1206.
    withoutChanged.Int32(enumDDRefreshSign).Int32(1).Frame(*written.getcDefinition()).Byte(1);
    withoutChanged.Frame(*written.getcReread()).Int32(0x1206);
    ReadFrom(withoutChanged.text, read);
    EXPECT_EQ(read.getcChanged(), nullptr);
    ASSERT_NE(read.getcReread(), nullptr);
    EXPECT_EQ(read.getcReread()->getCount(), 2);
    EXPECT_EQ(BinaryOf(read), withoutChanged.text);
}

TEST(DDRefresh, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDRefresh target = Relation(1, {9}, {8});
    // Each of these integers in place of the changed set is refused, and the target must keep its
    // bytes.
    for (const std::int32_t marker : {0x1000, 0x1007, 528, 7}) {
        CBytes bytes;
        bytes.Int32(enumDDRefreshSign).Int32(1).Frame(CDDDefinition(2, "new", ddoKRefreshDef)).Byte(1);
        bytes.Frame(VariableDefinitions({1})).Int32(marker);
        CDDRefresh read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    ExpectEveryTruncationThrows(Relation(3, {1, 2}, {5}), target);
}

TEST(DDRefresh, CrossesApartmentsThroughTheObjectPointer)
{
    const CDDRefresh refresh = Relation(3, {1, 2}, {5});
    // The object read back through the pointer must be a CDDRefresh equal to the source.
    const CDDObjectPtr read = ThroughObjectPtr(refresh);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDRefresh));
    EXPECT_TRUE(static_cast<const CDDRefresh&>(*read.getcPtr()) == refresh);
    // The object pointer's binary form must also refuse every truncation.
    ExpectEveryTruncationThrows(CDDObjectPtr(refresh.GetObjectCopy()), CDDObjectPtr());

    CDDRefresh cast;
    // CastToRefresh returns the object only while it has a definition; CastToUnit is null for a
    // refresh.
    EXPECT_EQ(cast.CastToRefresh(), &cast);
    EXPECT_EQ(cast.CastToUnit(), nullptr);
    cast.setDefinition(nullptr);
    EXPECT_EQ(cast.CastToRefresh(), nullptr);
}

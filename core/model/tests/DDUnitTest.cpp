/*
 * Exercises the unit relation object, which holds a definition, a reread variable set, a modified
 * variable set and a unit variable definition. The Relation helper builds one from ids. Each test
 * checks one side of the object: the defaults, the text at each detail level, the XML, equality
 * and order, copies and assignment, how copies share sets, the binary layout and its read-back,
 * the refusal of damaged input, and the round trip through the object pointer. Expected bytes are
 * built field by field with CBytes and compared with what BinaryOf writes.
 */
#include "core/model/DDUnit.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDRefresh.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Builds a relation whose definition has the given id and the name "u" plus the id. Its reread and
// modified sets come from VariableDefinitions over the listed ids, and its unit definition has
// unitId (20 unless given) with the name "unit" plus that id. For example, Relation(3, {1, 2},
// {5}) gives definition u3, two reread members, one modified member and unit20, which is what
// TextForms prints.
CDDUnit Relation(std::int32_t id, std::initializer_list<std::int32_t> reread,
                 std::initializer_list<std::int32_t> modified, std::int32_t unitId = 20)
{
    CDDUnit unit(CDDDefinition(id, ("u" + CStrPP(id)).ptr(), ddoKUnitDef));
    unit.putReread(VariableDefinitions(reread));
    unit.putModified(VariableDefinitions(modified));
    // The unit definition has variable kind, not unit kind, like the unit of a default relation.
    unit.putUnit(CDDDefinition(unitId, ("unit" + CStrPP(unitId)).ptr(), ddoKVariableDef));
    return unit;
}

} // namespace

// A default relation already has all four parts, each with id -1 and name "unknown", so every
// getter can be dereferenced until a setter removes its part.
TEST(DDUnit, NewRelationHoldsAnUnknownUnitAndTwoEmptySets)
{
    const CDDUnit unit;
    ASSERT_NE(unit.getcDefinition(), nullptr);
    EXPECT_EQ(unit.getcDefinition()->getID(), -1);
    EXPECT_STREQ(unit.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(unit.getcDefinition()->getKind(), ddoKUnitDef);
    ASSERT_NE(unit.getcUnit(), nullptr);
    EXPECT_EQ(unit.getcUnit()->getID(), -1);
    EXPECT_STREQ(unit.getcUnit()->getName(), "unknown");
    EXPECT_EQ(unit.getcUnit()->getKind(), ddoKVariableDef);
    ASSERT_NE(unit.getcReread(), nullptr);
    ASSERT_NE(unit.getcModified(), nullptr);
    EXPECT_EQ(unit.getcReread()->getCount(), 0);
    EXPECT_EQ(unit.getcModified()->getCount(), 0);
    EXPECT_EQ(unit.getClassType(), enumDDUnitSign);
    EXPECT_EQ(unit.getClassVersion(), 1);
    EXPECT_EQ(unit.getTopObjectType(), ddoKUnitDef);

    // Building from a definition takes that definition, yet still creates a unit of variable kind.
    const CDDUnit named(CDDDefinition(3, "u", ddoKUnitDef));
    EXPECT_EQ(named.getcDefinition()->getID(), 3);
    ASSERT_NE(named.getcUnit(), nullptr);
    EXPECT_EQ(named.getcUnit()->getKind(), ddoKVariableDef);
    // The test checks only that FromString throws with this error number, source and description.
    ExpectThrows([] { CDDUnit().FromString(""); }, 0x80004001u, "CDDUnit.FromString", "Method not yet implemented!");
}

// A negative level gives empty text. Level 0 gives the tag and the Definition label, level 1 adds
// the definition name, and level 2 adds its kind, both set counts and the unit name.
TEST(DDUnit, TextForms)
{
    CDDUnit unit = Relation(3, {1, 2}, {5});
    EXPECT_STREQ(unit.ToString(-1), "");
    EXPECT_STREQ(unit.ToString(0), "UNIT{Definition}");
    EXPECT_STREQ(unit.ToString(1), "UNIT{DefinitionDEFINITION{Name:u3}}");
    EXPECT_STREQ(unit.ToString(2), "UNIT{DefinitionDEFINITION{Name:u3, Kind:6}, Reread:SET{Count:2}, "
                                   "Modified:SET{Count:1}, Unit:DEFINITION{Name:unit20}}");
    // With the sets and the unit removed, level 2 leaves those entries out instead of printing
    // them empty.
    unit.setReread(nullptr);
    unit.setModified(nullptr);
    unit.setUnit(nullptr);
    EXPECT_STREQ(unit.ToString(2), "UNIT{DefinitionDEFINITION{Name:u3, Kind:6}}");
}

// Reread members go inside REFRESH_LEFT and modified members inside REFRESH_RIGHT, each as an
// OBJECT_REF whose idref is "v" plus the id. The unit definition is not written at all.
TEST(DDUnit, XmlLeavesTheUnitOutAndAnEmptyModifiedSet)
{
    const CDDUnit unit = Relation(3, {1}, {5});
    EXPECT_EQ(XmlOf(unit), "<UNIT><REFRESH_LEFT><REFERENCE_LIST><OBJECT_REF idref = \"v1\"/></REFERENCE_LIST>"
                           "</REFRESH_LEFT><REFRESH_RIGHT><REFERENCE_LIST><OBJECT_REF idref = \"v5\"/>"
                           "</REFERENCE_LIST></REFRESH_RIGHT></UNIT>");
    // An empty modified set still writes REFRESH_RIGHT, with no REFERENCE_LIST inside.
    EXPECT_EQ(XmlOf(Relation(3, {1}, {})), "<UNIT><REFRESH_LEFT><REFERENCE_LIST><OBJECT_REF idref = \"v1\"/>"
                                           "</REFERENCE_LIST></REFRESH_LEFT><REFRESH_RIGHT></REFRESH_RIGHT></UNIT>");
    // With both sets null, both wrappers are written empty.
    CDDUnit absent;
    absent.setReread(nullptr);
    absent.setModified(nullptr);
    EXPECT_EQ(XmlOf(absent), "<UNIT><REFRESH_LEFT></REFRESH_LEFT><REFRESH_RIGHT></REFRESH_RIGHT></UNIT>");
}

// Equality covers the definition, both sets and the unit definition, so changing any one of them,
// even just unit 20 to 21, makes the relations unequal.
TEST(DDUnit, EqualityAndOrder)
{
    const CDDUnit unit = Relation(3, {1, 2}, {5});
    EXPECT_TRUE(unit == Relation(3, {1, 2}, {5}));
    EXPECT_FALSE(unit == Relation(3, {1, 2}, {5}, 21)) << "only the unit definitions differ";
    EXPECT_FALSE(unit == Relation(4, {1, 2}, {5}));
    EXPECT_FALSE(unit == Relation(3, {2}, {5}));
    EXPECT_FALSE(unit == Relation(3, {1, 2}, {}));
    // A relation without a unit is unequal to one that has a unit, in both directions, but it
    // equals its own copy, which also has no unit.
    CDDUnit absent = Relation(3, {1, 2}, {5});
    absent.setUnit(nullptr);
    EXPECT_FALSE(unit == absent);
    EXPECT_FALSE(absent == unit);
    EXPECT_TRUE(absent == CDDUnit(absent));

    // Order follows the definition ids: 1 sorts before 2. A relation with no definition is not
    // less than one that has a definition.
    EXPECT_TRUE(Relation(1, {}, {}) < Relation(2, {}, {}));
    EXPECT_FALSE(Relation(2, {}, {}) < Relation(1, {}, {}));
    CDDUnit bare;
    bare.setDefinition(nullptr);
    EXPECT_FALSE(bare < unit);

    // CompareTo takes any object. A refresh relation with the same id and name compares false, so
    // the class is part of the comparison. Comparing through a CDDObject reference still sees the
    // differing unit.
    EXPECT_TRUE(unit.CompareTo(Relation(3, {1, 2}, {5})));
    EXPECT_FALSE(unit.CompareTo(CDDRefresh(CDDDefinition(3, "u3", ddoKRefreshDef))));
    EXPECT_FALSE(static_cast<const CDDObject&>(unit) == Relation(3, {1, 2}, {5}, 21));
}

TEST(DDUnit, CopiesAndAssignment)
{
    // The copy constructor keeps the attributes-available flag and gives the copy its own unit
    // definition object, since the pointers differ.
    CDDUnit source = Relation(3, {1, 2}, {5});
    source.putAttributesAvailable(true);
    const CDDUnit copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(copy.getAttributesAvailable());
    EXPECT_NE(copy.getcUnit(), source.getcUnit());

    // Assignment writes into the target's existing unit definition rather than replacing it, and
    // it leaves the target's attributes-available flag false, unlike the copy constructor.
    CDDUnit target;
    const CDDDefinition* unitDefinition = target.getcUnit();
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getcUnit(), unitDefinition) << "assigned into the present unit definition";
    EXPECT_FALSE(target.getAttributesAvailable());

    // Assigning from a relation with no modified set and no unit removes those parts from the
    // target. putUnit then makes a fresh unit from a value, and setUnit adopts an owned pointer.
    CDDUnit absent(source);
    absent.setModified(nullptr);
    absent.setUnit(nullptr);
    target = absent;
    EXPECT_EQ(target.getcModified(), nullptr);
    EXPECT_EQ(target.getcUnit(), nullptr);
    target.putUnit(CDDDefinition(9, "put", ddoKVariableDef));
    ASSERT_NE(target.getcUnit(), nullptr);
    EXPECT_EQ(target.getcUnit()->getID(), 9);
    target.setUnit(std::make_unique<CDDDefinition>(10, "set", ddoKVariableDef));
    EXPECT_EQ(target.getcUnit()->getID(), 10);

    // GetObjectCopy returns a CDDUnit through the base pointer, and the copy equals its source.
    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDUnit));
    EXPECT_TRUE(*copied == source);
}

// Copies read the sets of the relation they were copied from; a set changed
// through one copy, or given anew, is that copy's own and shows in no other.
TEST(DDUnit, CopiesShareTheSetsUntilOneChangesItsOwn)
{
    const CDDUnit source = Relation(3, {1, 2}, {5});
    CDDUnit reread(source);
    CDDUnit modified(source);
    CDDUnit replaced(source);
    // Right after copying, the copies point at the same set objects as the source.
    EXPECT_EQ(reread.getcReread(), source.getcReread()) << "shared";
    EXPECT_EQ(modified.getcModified(), source.getcModified()) << "shared";

    // A change through the non-const getters, or a new set given by putReread, shows only in that
    // copy; the source still equals a freshly built relation.
    reread.getReread()->Add(CDDDefinition(7, "v7", ddoKVariableDef));
    modified.getModified()->Remove(5);
    replaced.putReread(VariableDefinitions({9}));
    EXPECT_EQ(reread.getcReread()->getCount(), 3) << "the changed copy";
    EXPECT_EQ(modified.getcModified()->getCount(), 0) << "the changed copy";
    EXPECT_EQ(replaced.getcReread()->getCount(), 1) << "the copy given a set";
    EXPECT_TRUE(source == Relation(3, {1, 2}, {5})) << "the source";
    for (const CDDUnit* copy : {&reread, &modified, &replaced})
        EXPECT_FALSE(*copy == source) << "each copy changed";
    // modified changed only its modified set, so its reread set is still the source's object.
    EXPECT_EQ(modified.getcReread(), source.getcReread()) << "the set left alone stays shared";

    // The same holds after assignment: removing 7 through assigned leaves reread with 3 members
    // and assigned with 2.
    CDDUnit assigned;
    assigned = reread;
    assigned.getReread()->Remove(7);
    EXPECT_EQ(reread.getcReread()->getCount(), 3) << "assigned from, then changed";
    EXPECT_EQ(assigned.getcReread()->getCount(), 2);
}

TEST(DDUnit, AHeldRereadSetStaysAsItStoodWhileTheRelationChanges)
{
    CDDUnit relation = Relation(3, {1, 2}, {5});
    // getSharedReread hands out the set object itself. Once it is held, a change through getReread
    // or a new set from putReread leaves the holder's two members 1 and 2 as they were.
    const CDDSharedMember<CDDVariableDefinitionSet> held(relation.getSharedReread());
    EXPECT_EQ(held.get(), relation.getcReread()) << "held without a copy";

    relation.getReread()->Add(CDDDefinition(7, "v7", ddoKVariableDef));
    EXPECT_EQ(held->getCount(), 2) << "held after a change";
    EXPECT_EQ(relation.getcReread()->getCount(), 3) << "the relation's own";
    relation.putReread(VariableDefinitions({9}));
    EXPECT_EQ(held->getCount(), 2) << "held after a new set";
    EXPECT_TRUE(held->IsInSet(1) && held->IsInSet(2)) << "held members";
}

TEST(DDUnit, BinaryFormPutsTheUnitBetweenTheSets)
{
    // The layout is the class sign, version 1, the framed definition and a zero byte, then reread,
    // unit and modified in that order, so the unit is written here although the XML leaves it out.
    const CDDUnit written = Relation(3, {1, 2}, {5});
    CBytes expected;
    expected.Int32(enumDDUnitSign).Int32(1).Frame(*written.getcDefinition()).Byte(0);
    expected.Frame(*written.getcReread()).Frame(*written.getcUnit()).Frame(*written.getcModified());
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDUnit read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);

    // A null part is written as a single 32-bit marker in place of its frame. Reread and modified
    // use one marker value and the unit uses another, and reading the bytes back restores the null
    // parts.
    CDDUnit absent;
    absent.setReread(nullptr);
    absent.setUnit(nullptr);
    absent.setModified(nullptr);
    CBytes markers;
    markers.Int32(enumDDUnitSign).Int32(1).Frame(*absent.getcDefinition()).Byte(0);
    markers.Int32(0x1206).Int32(0x1007).Int32(0x1206);
    EXPECT_EQ(BinaryOf(absent), markers.text);
    ReadFrom(markers.text, read);
    EXPECT_TRUE(read == absent);
}

// Each case writes a valid start: a new definition, the byte 1 and a one-member reread set. It
// then places two 32-bit values at the unit and modified positions that the reader refuses: both
// reread-style markers, another value, both unit-style markers, or a bad second value.
TEST(DDUnit, WrongMarkersAndTruncationsChangeNothing)
{
    const CDDUnit target = Relation(1, {9}, {8}, 30);
    const struct {
        std::int32_t unitMarker;
        std::int32_t modifiedMarker;
    } cases[] = {{0x1206, 0x1206}, {518, 0x1206}, {0x1007, 0x1007}, {0x1007, 7}};
    for (const auto& c : cases) {
        CBytes bytes;
        bytes.Int32(enumDDUnitSign).Int32(1).Frame(CDDDefinition(2, "new", ddoKUnitDef)).Byte(1);
        bytes.Frame(VariableDefinitions({1})).Int32(c.unitMarker).Int32(c.modifiedMarker);
        CDDUnit read(target);
        // Every case must throw this error, and the target must then serialize exactly as before,
        // even though a new definition and set were already read.
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << c.unitMarker << " " << c.modifiedMarker;
    }
    ExpectEveryTruncationThrows(Relation(3, {1, 2}, {5}), target);
}

TEST(DDUnit, CrossesApartmentsThroughTheObjectPointer)
{
    // The attributes-available flag survives the object pointer, but the last change level 6 comes
    // back as 0.
    CDDUnit unit = Relation(3, {1, 2}, {5});
    unit.putAttributesAvailable(true);
    unit.putLastChangeLevel(6);
    const CDDObjectPtr read = ThroughObjectPtr(unit);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDUnit));
    const CDDUnit& back = static_cast<const CDDUnit&>(*read.getcPtr());
    EXPECT_TRUE(back == unit);
    EXPECT_TRUE(back.getAttributesAvailable());
    EXPECT_EQ(back.getLastChangeLevel(), 0);
    ExpectEveryTruncationThrows(CDDObjectPtr(unit.GetObjectCopy()), CDDObjectPtr());

    CDDUnit cast;
    // CastToUnit returns the object itself, while the refresh and method casts return null for a
    // unit.
    EXPECT_EQ(cast.CastToUnit(), &cast);
    EXPECT_EQ(cast.CastToRefresh(), nullptr);
    EXPECT_EQ(cast.CastToMethod(), nullptr);
}

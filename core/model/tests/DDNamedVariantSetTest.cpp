/*
 * Tests for CDDNamedVariantSet, a set keyed by each value's name. They cover lookup by name, Add
 * refusing a second value under a name, Insert replacing it, and Remove finding its target by name
 * alone. Equality compares the elements and ignores their keys. XML writes no content. The binary
 * form writes each key before the element's frame, so keys survive a round trip while the
 * elements' own names come back as "unknown".
 */
#include "core/model/DDNamedVariantSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"
#include "platform/base/HResult.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// This builds the same three entries as the list test; each one is keyed by its own name, as shown
// by getcItem("max").
CDDNamedVariantSet Cache()
{
    CDDNamedVariantSet set;
    set.Add(CDDNamedVariant("min", 0));
    set.Add(CDDNamedVariant("max", 100L));
    set.Add(CDDNamedVariant("unit", "kg"));
    return set;
}

// The frame of a Long: signature, version 1, kind, pointer flag, eight value bytes.
CBytes& LongFrame(CBytes& bytes, enumSignatureClassType signature, std::int32_t value)
{
    // The third word is the variant kind vtLong. It comes after the class signature and the
    // version.
    bytes.Int32(signature).Int32(1).Int32(vtLong);
    // This is a one-byte pointer flag, written as zero.
    bytes.text += '\0';
    // The eight value bytes are written as the value followed by a zero word, which is how the
    // callers here pass a small non-negative Long such as 5.
    return bytes.Int32(value).Int32(0);
}

} // namespace

TEST(DDNamedVariantSet, ReachesValuesByName)
{
    CDDNamedVariantSet set = Cache();
    EXPECT_EQ(set.getCount(), 3);
    EXPECT_TRUE(set.IsInSet("unit"));
    ASSERT_NE(set.getcItem("max"), nullptr);
    EXPECT_EQ(set.getcItem("max")->getLong(), 100);
    EXPECT_EQ(set.getItem("none"), nullptr);

    try {
        // "max" is already a key, so Add throws E_INVALIDARG from DDCommonSet.Add. The check after
        // the catch shows the stored 100 is untouched.
        set.Add(CDDNamedVariant("max", 5));
        FAIL() << "a second value under one name";
    } catch (const ECommonException& e) {
        EXPECT_EQ(e.getErrorNumber(), static_cast<std::uint32_t>(E_INVALIDARG));
        EXPECT_STREQ(e.getErrorSource(), "DDCommonSet.Add");
    }
    EXPECT_EQ(set.getcItem("max")->getLong(), 100);

    // Insert replaces the entry under an existing key. The count stays at 3, and the new value was
    // built from an int, so it reads back with getInt.
    set.Insert(CDDNamedVariant("max", 5));
    EXPECT_EQ(set.getCount(), 3);
    EXPECT_EQ(set.getcItem("max")->getInt(), 5);

    // Only the name is used to find the entry: the value 99 differs from the stored 0, yet "min"
    // is removed.
    set.Remove(CDDNamedVariant("min", 99));
    EXPECT_FALSE(set.IsInSet("min"));
    EXPECT_EQ(set.getCount(), 2);
}

TEST(DDNamedVariantSet, EqualSetsHoldEqualNamedValues)
{
    EXPECT_TRUE(Cache() == Cache());
    CDDNamedVariantSet renamed;
    renamed.Add(CDDNamedVariant("min", 0));
    renamed.Add(CDDNamedVariant("max", 100));
    // The explicit key differs from the element's name. Equality still holds because the elements
    // are compared by value and name, not by key.
    renamed.Add("other key", CDDNamedVariant("unit", "kg"));
    EXPECT_TRUE(Cache() == renamed) << "elements compare by value and name, whatever the key";
    // Insert replaces max with 101, so one element now differs and the sets are unequal.
    renamed.Insert(CDDNamedVariant("max", 101));
    EXPECT_FALSE(Cache() == renamed);
}

TEST(DDNamedVariantSet, XmlEnclosesNothing)
{
    EXPECT_EQ(XmlOf(Cache()), "<NAMED_VARIANTS></NAMED_VARIANTS>");
    EXPECT_EQ(XmlOf(CDDNamedVariantSet()), "<NAMED_VARIANTS></NAMED_VARIANTS>");
}

TEST(DDNamedVariantSet, BinaryFormKeepsTheKeysButNotTheNames)
{
    CDDNamedVariantSet set;
    set.Add(CDDNamedVariant("x", 5L));
    CBytes expected;
    // The header is the set signature, version 1 and the count 1. Then comes the key text "x", and
    // then the element's named-variant frame, which itself carries no name.
    expected.Int32(enumDDNamedVariantSetSign).Int32(1).Int32(1).Text("x");
    LongFrame(expected, enumDDNamedVariantSign, 5);
    EXPECT_EQ(BinaryOf(set), expected.text);

    CDDNamedVariantSet read;
    // The keys are read back from the key texts, so lookup by "unit" works, but the element's own
    // name is "unknown".
    ReadFrom(BinaryOf(Cache()), read);
    EXPECT_EQ(read.getCount(), 3);
    ASSERT_NE(read.getcItem("unit"), nullptr);
    EXPECT_STREQ(read.getcItem("unit")->getString(), "kg");
    EXPECT_STREQ(read.getcItem("unit")->getcName(), "unknown");
    EXPECT_FALSE(read == Cache()) << "the values read back are named unknown";
}

TEST(DDNamedVariantSet, ElementsMustBeNamedValues)
{
    CBytes bytes;
    bytes.Int32(enumDDNamedVariantSetSign).Int32(1).Int32(1).Text("x");
    // In the element's place is a plain variant frame (enumDDVariantSign), which the named set
    // refuses to read.
    LongFrame(bytes, enumDDVariantSign, 5);
    CDDNamedVariantSet set;
    EXPECT_THROW(ReadFrom(bytes.text, set), ESerializeException);
}

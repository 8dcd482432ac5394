/*
 * Tests for CDDNamedVariantList, built each time from the same three named values. They check the
 * list's forms: its XML is empty, its text form lists the items, and its binary form is a header
 * followed by each element's own frame. Reading that binary back keeps the values but names every
 * element "unknown". Equality and FindFirst look at names as well as values. Reading refuses a
 * frame that holds a plain typed value.
 */
#include "core/model/DDNamedVariantList.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Each call builds a new list of three named values, each of a different kind, so two calls can be
// compared as separate objects. The order fixes the indexes: min is 0, max is 1 and unit is 2.
CDDNamedVariantList Parameters()
{
    CDDNamedVariantList list;
    list.Add(CDDNamedVariant("min", 0));
    list.Add(CDDNamedVariant("max", 100L));
    list.Add(CDDNamedVariant("unit", "kg"));
    return list;
}

} // namespace

TEST(DDNamedVariantList, FormsOfTheList)
{
    const CDDNamedVariantList list = Parameters();
    EXPECT_EQ(XmlOf(list), "<LIST_ELEMENTS></LIST_ELEMENTS>") << "named values write no XML";
    EXPECT_STREQ(list.ToString(2),
                 "LIST{Count:3, Items:vector{NamedVariant{Name:min, Value:0}, NamedVariant{Name:max, Value:100}, "
                 "NamedVariant{Name:unit, Value:kg}}}");

    CBytes expected;
    // The header is the list signature, version 1 and the count 3. After it, each element's frame
    // follows in list order with nothing between frames, which the loop rebuilds.
    expected.Int32(enumDDNamedVariantListSign).Int32(1).Int32(3);
    for (auto value = list.getcBegin(); value != list.getcEnd(); ++value)
        expected.text += BinaryOf(*value);
    EXPECT_EQ(BinaryOf(list), expected.text);
    // Offset 12 is just past the three header words, so these four bytes are the signature that
    // opens the first element's frame.
    EXPECT_EQ(BinaryOf(list).substr(12, 4), std::string("\x51\0\0\0", 4)) << "elements in named-value frames";
}

TEST(DDNamedVariantList, ReadBackHoldsTheValuesNamedUnknown)
{
    const CDDNamedVariantList list = Parameters();
    CDDNamedVariantList read;
    // The binary frames hold no names, so each element comes back named "unknown"; the comparison
    // on the next lines shows that its value is kept.
    ReadFrom(BinaryOf(list), read);
    ASSERT_EQ(read.getCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(read.getcItem(i)->getcName(), "unknown");
        EXPECT_TRUE(*read.getcItem(i) == CDDNamedVariant("unknown", *list.getcItem(i))) << i;
    }
    EXPECT_FALSE(read == list) << "the names differ";
}

TEST(DDNamedVariantList, EqualityAndSearchLookAtNamesToo)
{
    const CDDNamedVariantList list = Parameters();
    EXPECT_TRUE(list == Parameters());
    // Index 1 is found only because the name and the value both match; "min" with 100 has the
    // right name and the wrong value, so the search gives -1.
    EXPECT_EQ(list.FindFirst(CDDNamedVariant("max", 100), -1), 1);
    EXPECT_EQ(list.FindFirst(CDDNamedVariant("min", 100), -1), -1);
    EXPECT_EQ(list.FindFirst(CDDNamedVariant("unit", 1), -1), -1)
        << "a number and a String cannot be compared, which ends the search";

    CDDNamedVariantList renamed = Parameters();
    // putItem replaces element 0 in place. The only change is the case of the name, and that alone
    // makes the lists unequal.
    renamed.putItem(0, CDDNamedVariant("MIN", 0));
    EXPECT_FALSE(renamed == list);
}

TEST(DDNamedVariantList, ReadRefusesPlainValues)
{
    CBytes bytes;
    // The header announces one element, but the frame that follows is a plain CDDCommonVariant
    // rather than a named one.
    bytes.Int32(enumDDNamedVariantListSign).Int32(1).Int32(1);
    bytes.text += BinaryOf(CDDCommonVariant(1));
    CDDNamedVariantList list = Parameters();
    try {
        ReadFrom(bytes.text, list);
        FAIL() << "a plain typed value is not a named value";
    } catch (const ESerializeException& e) {
        EXPECT_STREQ(e.getErrorDescription(), "CDDCommonList::Read(istream& stream)");
    }
    // The target started with three elements and the read failed at the first element. Its count
    // of 0 shows that reading clears the list before it reads any element.
    EXPECT_EQ(list.getCount(), 0) << "reading a list first empties it";
}

/*
 * Tests the list of typed values: its text, XML and binary forms, its equality and search, which
 * both rely on the typed values' own comparison, and how its reader handles a foreign element and
 * input cut short. ListOf fills a list by calling Add for each value in order.
 */
#include "core/model/DDValueList.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

CDDValueList ListOf(std::initializer_list<CDDCommonVariant> values)
{
    CDDValueList list;
    for (const CDDCommonVariant& value : values)
        list.Add(value);
    return list;
}

} // namespace

TEST(DDValueList, FormsOfTheList)
{
    const CDDValueList list = ListOf({CDDCommonVariant(1), CDDCommonVariant("abc"), CDDCommonVariant(2.5)});
    EXPECT_EQ(XmlOf(list), "<VALUE_LIST></VALUE_LIST>") << "typed values write no XML";
    EXPECT_STREQ(list.ToString(1), "LIST{Count:3}");
    EXPECT_STREQ(list.ToString(2), "LIST{Count:3, Items:vector{1, abc, 2.5}}");
    EXPECT_STREQ(CDDValueList().ToString(2), "LIST{Count:0}");

    // The binary form is the list sign, version 1 and the count 3, followed by each element's own
    // binary form back to back.
    CBytes expected;
    expected.Int32(enumDDValueListSign).Int32(1).Int32(3);
    for (auto value = list.getcBegin(); value != list.getcEnd(); ++value)
        expected.text += BinaryOf(*value);
    EXPECT_EQ(BinaryOf(list), expected.text);

    // Reading into a list that already holds 9 replaces its content, leaving exactly three
    // elements. Positions start at 0, so item 1 is the string and item 3, one past the end, is
    // null.
    CDDValueList read = ListOf({CDDCommonVariant(9)});
    ReadFrom(expected.text, read);
    ASSERT_EQ(read.getCount(), 3);
    EXPECT_TRUE(read == list);
    EXPECT_EQ(read.getcItem(1)->getVariantType(), vtString);
    EXPECT_EQ(read.getItem(3), nullptr);
}

TEST(DDValueList, ComparesByTheTypedValuesEquality)
{
    const CDDValueList list = ListOf({CDDCommonVariant(5), CDDCommonVariant("x"), CDDCommonVariant(5L)});
    EXPECT_TRUE(list == ListOf({CDDCommonVariant(5L), CDDCommonVariant("x"), CDDCommonVariant(5.0)}))
        << "numbers of different kinds compare by value";
    EXPECT_FALSE(list == ListOf({CDDCommonVariant(5), CDDCommonVariant("X"), CDDCommonVariant(5L)}));

    // The search starts after the given position. From -1 it begins at 0 and finds 5 there; from 1
    // it begins at 2 and finds the long 5.
    EXPECT_EQ(list.FindFirst(CDDCommonVariant(5.0), -1), 0);
    EXPECT_EQ(list.FindFirst(CDDCommonVariant(5.0), 1), 2);
    EXPECT_EQ(list.FindFirst(CDDCommonVariant("x"), -1), -1)
        << "the Integer at position 0 refuses to be compared with a String, which ends the search";
    EXPECT_EQ(list.FindFirst(CDDCommonVariant("x"), 1), 1);

    // Remove takes out only the first equal element: the Integer 5 at position 0 equals 5L, so the
    // long 5 at the end stays.
    CDDValueList shrinking(list);
    shrinking.Remove(CDDCommonVariant(5L));
    EXPECT_TRUE(shrinking == ListOf({CDDCommonVariant("x"), CDDCommonVariant(5L)}));
}

// The bytes announce two elements, but the second begins with the named variant sign, which the
// list reader refuses.
TEST(DDValueList, ReadRefusesElementsOfAnotherClass)
{
    const CDDValueList good = ListOf({CDDCommonVariant(1)});
    CBytes bytes;
    bytes.Int32(enumDDValueListSign).Int32(1).Int32(2);
    bytes.text += BinaryOf(CDDCommonVariant(1));
    bytes.Int32(enumDDNamedVariantSign).Int32(1);

    CDDValueList list;
    try {
        ReadFrom(bytes.text, list);
        FAIL() << "a named value is not a list element here";
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005000u);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
        EXPECT_STREQ(e.getErrorDescription(), "CDDCommonList::Read(istream& stream)");
    }
    EXPECT_TRUE(list == good) << "the element read before the failure is kept";

    const std::string whole = BinaryOf(ListOf({CDDCommonVariant("text"), CDDCommonVariant(2)}));
    // Every strict prefix of a valid two-element form, starting with zero bytes, must throw.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CDDValueList cut;
        EXPECT_THROW(ReadFrom(whole.substr(0, length), cut), ESerializeException) << length;
    }
}

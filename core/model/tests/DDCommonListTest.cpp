/*
 * Tests the list template through CTestList, a list of named CTestItem elements. It covers where
 * Add places an item given a before or after position, which positions throw std::out_of_range,
 * and how FindFirst, Remove and resize behave. It also covers equality, ordering, copies with
 * elements of their own, and the text, XML and binary forms. NamesOf and ListOf turn a list into
 * and out of a vector of names, so each test compares contents in one line. Stream tests check
 * that a read replaces the old content and, when it fails part way, keeps what it read so far.
 */
#include "core/model/DDCommonList.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

using namespace testing_elements;

namespace {

using Names = std::vector<std::string>;

// Names in list order, read through the const iterators.
Names NamesOf(const CTestList& list)
{
    Names names;
    for (auto item = list.getcBegin(); item != list.getcEnd(); ++item)
        names.emplace_back(static_cast<const char*>(item->m_name));
    return names;
}

// Every item gets number 0, so only the names tell them apart.
CTestList ListOf(std::initializer_list<const char*> names)
{
    CTestList list;
    for (const char* name : names)
        list.Add(CTestItem(0, name));
    return list;
}

// Passes only if action throws std::out_of_range with the message vector; any other exception
// escapes the try and fails the test.
void ExpectVectorRangeError(const std::function<void()>& action)
{
    try {
        action();
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector");
    }
}

} // namespace

TEST(DDCommonList, AddPlacesByBeforeOrAfterCountingFromOne)
{
    struct Case {
        std::int32_t before;
        std::int32_t after;
        Names expected;
    };
    // Worked on a, b, c: before counts from one, so before 2 puts new ahead of b; after counts the
    // items to skip, so after 1 puts it behind a and after 0 at the front. With -1 in both it goes
    // to the end, and when both are given before wins, as {2, 0} shows.
    const Case cases[] = {
        {-1, -1, {"a", "b", "c", "new"}},
        {1, -1, {"new", "a", "b", "c"}},
        {2, -1, {"a", "new", "b", "c"}},
        {4, -1, {"a", "b", "c", "new"}},
        {2, 0, {"a", "new", "b", "c"}},
        {-1, 0, {"new", "a", "b", "c"}},
        {-1, 1, {"a", "new", "b", "c"}},
        {-1, 3, {"a", "b", "c", "new"}},
    };
    for (const Case& c : cases) {
        CTestList list = ListOf({"a", "b", "c"});
        list.Add(CTestItem(0, "new"), c.before, c.after);
        EXPECT_EQ(NamesOf(list), c.expected) << c.before << ", " << c.after;
    }
}

TEST(DDCommonList, PositionsOutsideTheListAreRangeErrors)
{
    CTestList list = ListOf({"a", "b"});
    // With two items before may be 1 to 3 and after 0 to 2, so 0, 4, -2 and INT32_MIN for before
    // and 3 and -2 for after are outside.
    for (std::int32_t before : {0, 4, -2, INT32_MIN})
        ExpectVectorRangeError([&] { list.Add(CTestItem(), before, -1); });
    for (std::int32_t after : {3, -2})
        ExpectVectorRangeError([&] { list.Add(CTestItem(), -1, after); });
    for (std::int32_t index : {2, -1})
        ExpectVectorRangeError([&] { list.Remove(index); });
    for (std::int32_t index : {2, -1, 100})
        ExpectVectorRangeError([&] { list[index]; });
    // The const operator[] checks its index too.
    ExpectVectorRangeError([&] { std::as_const(list)[2]; });
    // resize(-1) throws and keeps both items.
    ExpectVectorRangeError([&] { list.resize(-1); });
    EXPECT_EQ(NamesOf(list), (Names{"a", "b"}));

    EXPECT_STREQ(list[1]->m_name, "b");
    // getItem, getcItem and putItem do not throw on a bad index: the getters return null and
    // putItem changes nothing.
    EXPECT_EQ(list.getItem(2), nullptr);
    EXPECT_EQ(list.getcItem(-1), nullptr);
    list.putItem(2, CTestItem(0, "ignored"));
    list.putItem(-1, CTestItem(0, "ignored"));
    list.putItem(0, CTestItem(0, "A"));
    EXPECT_EQ(NamesOf(list), (Names{"A", "b"}));
}

TEST(DDCommonList, RemoveFindFirstAndResize)
{
    CTestList list = ListOf({"a", "b", "a", "c"});
    // -1 searches the whole list; from 1 the a at index 2 is found, and from 3 or 10 none is.
    EXPECT_EQ(list.FindFirst(CTestItem(0, "a"), -1), 0);
    EXPECT_EQ(list.FindFirst(CTestItem(0, "a"), 1), 2);
    EXPECT_EQ(list.FindFirst(CTestItem(0, "a"), 3), -1);
    EXPECT_EQ(list.FindFirst(CTestItem(0, "a"), 10), -1);
    EXPECT_EQ(list.FindFirst(CTestItem(0, "z")), -1);

    // Removing by value drops only the first equal item, and a value not in the list changes
    // nothing.
    list.Remove(CTestItem(0, "a"));
    EXPECT_EQ(NamesOf(list), (Names{"b", "a", "c"}));
    list.Remove(CTestItem(0, "z"));
    list.Remove(1);
    EXPECT_EQ(NamesOf(list), (Names{"b", "c"}));

    // A comparison that fails ends the search as "not found".
    list.Add(CTestItem(0, "throw"), 1, -1);
    EXPECT_EQ(list.FindFirst(CTestItem(0, "c")), -1);
    list.Remove(CTestItem(0, "c"));
    EXPECT_EQ(list.getCount(), 3);

    list.resize(1);
    EXPECT_EQ(NamesOf(list), (Names{"throw"}));
    // Growing appends default items with empty names.
    list.resize(3);
    EXPECT_EQ(NamesOf(list), (Names{"throw", "", ""}));
}

TEST(DDCommonList, EqualityAndOrder)
{
    EXPECT_TRUE(ListOf({"a", "b"}) == ListOf({"a", "b"}));
    EXPECT_FALSE(ListOf({"a", "b"}) == ListOf({"b", "a"}));
    EXPECT_FALSE(ListOf({"a"}) == ListOf({"a", "b"}));
    // One element sorts before two whatever the names, and with equal counts a, b is still not
    // less than z, y.
    EXPECT_TRUE(ListOf({"z"}) < ListOf({"a", "b"}));
    EXPECT_FALSE(ListOf({"a", "b"}) < ListOf({"z", "y"}));

    CTestList copy = ListOf({"a"});
    const CTestList source = ListOf({"x", "y"});
    copy = source;
    const CTestList& itself = copy;
    // Assigning a list to itself keeps its content.
    copy = itself;
    EXPECT_EQ(NamesOf(copy), (Names{"x", "y"}));
    copy.getItem(0)->m_name = "changed";
    EXPECT_EQ(NamesOf(source), (Names{"x", "y"})) << "copies hold elements of their own";
}

// A copy's elements share one block: each stays its own element, a removal
// leaves the others in place, and a node handed out outlives the list.
TEST(DDCommonList, CopiedElementsLiveOnApartAndBeyondTheList)
{
    const CTestList source = ListOf({"a", "b", "c"});
    std::shared_ptr<CTestItem> kept;
    {
        CTestList copy(source);
        EXPECT_EQ(NamesOf(copy), (Names{"a", "b", "c"})) << "copied in order";
        copy.getItem(2)->m_name = "changed";
        EXPECT_EQ(NamesOf(source), (Names{"a", "b", "c"})) << "the source keeps its elements";
        // getNode shares ownership of the element, so kept stays valid after the copy is
        // destroyed.
        kept = copy.getNode(1);
        copy.Remove(0);
        EXPECT_EQ(NamesOf(copy), (Names{"b", "changed"})) << "the rest stay after a removal";
        EXPECT_EQ(copy.getItem(0), kept.get()) << "a removal moves no element";
        copy.Add(CTestItem(0, "d"));
        EXPECT_EQ(NamesOf(copy), (Names{"b", "changed", "d"})) << "an element added beside the block";
        // Copying an empty list gives an empty list.
        EXPECT_EQ(CTestList(CTestList()).getCount(), 0) << "an empty copy";
    }
    EXPECT_STREQ(static_cast<const char*>(kept->m_name), "b") << "the node outlives the copied list";
}

TEST(DDCommonList, TextAndXmlForms)
{
    CTestList list;
    // Level 1 gives the count, level 2 adds the items, and level 0 gives empty text.
    EXPECT_STREQ(list.ToString(2), "LIST{Count:0}");
    EXPECT_EQ(XmlOf(list), "<MEMBER_LIST></MEMBER_LIST>");
    list = ListOf({"a", "b"});
    EXPECT_STREQ(list.ToString(0), "");
    EXPECT_STREQ(list.ToString(1), "LIST{Count:2}");
    EXPECT_STREQ(list.ToString(2), "LIST{Count:2, Items:vector{a, b}}");
    EXPECT_EQ(XmlOf(list), "<MEMBER_LIST><I>a</I><I>b</I></MEMBER_LIST>");
    std::ostringstream bare;
    // ListToXML writes only the items, without the MEMBER_LIST element.
    list.ListToXML(bare);
    EXPECT_EQ(bare.str(), "<I>a</I><I>b</I>");
    EXPECT_EQ(CTestList::ClassType, enumDDMemberListSign);

    try {
        list.FromString("LIST{Count:0}");
        FAIL();
    } catch (const ECommonException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80004001u);
        EXPECT_STREQ(e.getErrorSource(), "CDDCommonList.FromString");
        EXPECT_STREQ(e.getErrorDescription(), "Method not yet implemented!");
    }
}

TEST(DDCommonList, BinaryFormAndReadReplacingTheContent)
{
    CTestList list;
    list.Add(CTestItem(2, "b"));
    list.Add(CTestItem(1, "a"));
    // The list writes the Int32 273, the Int32 1 and its count, then each item in list order.
    const std::string expected = CBytes().Int32(273).Int32(1).Int32(2).Item(2, "b").Item(1, "a").text;
    EXPECT_EQ(BinaryOf(list), expected);
    EXPECT_EQ(BinaryOf(CTestList()), CBytes().Int32(273).Int32(1).Int32(0).text);

    CTestList read = ListOf({"old"});
    // Reading replaces old instead of appending to it.
    ReadFrom(expected, read);
    EXPECT_TRUE(read == list);
}

TEST(DDCommonList, ReadFailingAtTheSecondElementKeepsTheFirst)
{
    // The second element is written with an argument sign where an item is expected, so the read
    // fails there.
    const std::string stream = CBytes()
                                   .Int32(273)
                                   .Int32(1)
                                   .Int32(2)
                                   .Item(1, "first")
                                   .Int32(enumDDArgumentSign)
                                   .Int32(1)
                                   .Int32(2)
                                   .Text("second")
                                   .text;
    CTestList list = ListOf({"old"});
    try {
        ReadFrom(stream, list);
        FAIL();
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005000u);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
        EXPECT_STREQ(e.getErrorDescription(), "CDDCommonList::Read(istream& stream)");
    }
    // The first element read stays, and the old content is gone.
    EXPECT_EQ(NamesOf(list), (Names{"first"}));
}

TEST(DDCommonList, DamagedStreamsFailCleanly)
{
    const std::string full = BinaryOf(ListOf({"a", "b", "c"}));
    // Every cut, from empty to one byte short, must throw a serialization error and leave fewer
    // than 3 items in a list that still accepts new ones.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        CTestList read;
        EXPECT_THROW(ReadFrom(full.substr(0, cut), read), ESerializeException) << cut;
        EXPECT_LT(read.getCount(), 3);
        read.Add(CTestItem(0, "still usable"));
    }

    // A count of the largest int32 with only one item behind it throws, keeping the item that was
    // read.
    const std::string huge = CBytes().Int32(273).Int32(1).Int32(0x7FFFFFFF).Item(1, "only").text;
    CTestList list;
    EXPECT_THROW(ReadFrom(huge, list), ESerializeException);
    EXPECT_EQ(NamesOf(list), (Names{"only"}));

    // A negative count is refused and leaves the list empty, the earlier item dropped.
    EXPECT_THROW(ReadFrom(CBytes().Int32(273).Int32(1).Int32(-5).text, list), ESerializeException);
    EXPECT_EQ(list.getCount(), 0);
}

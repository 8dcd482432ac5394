/*
 * Tests CKeyedList, a list of key and value entries that keeps insertion order and is searched by
 * key without regard to case or by 1-based position. Each test builds its own list, and RaisedCode
 * catches failures as EHostError so the tests can check both the code and that the list is left
 * unchanged.
 */
#include "host/comm/KeyedList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the call and answers the code of the EHostError it raises, or S_OK when it returns
// normally, so a call that should fail but does not shows up as S_OK; other exceptions leave the
// test.
HRESULT RaisedCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EHostError& error) {
        return error.Code();
    }
    return S_OK;
}

// Answers the keys in the order the list's iterator yields them, which the tests compare against
// insertion order.
std::vector<std::u16string> Keys(const CKeyedList<int>& list)
{
    std::vector<std::u16string> keys;
    for (const auto& entry : list)
        keys.push_back(entry.key);
    return keys;
}

} // namespace

TEST(KeyedList, KeepsInsertionOrderAndFindsByKeyWithoutRegardToCaseAndByPosition)
{
    CKeyedList<int> list;
    list.Add(u"b", 1);
    list.Add(u"A", 2);
    list.Add(u"c", 3);
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"b", u"A", u"c"})) << "insertion order, not key order";
    EXPECT_EQ(list.Item(u"B"), 1) << "keys compare without regard to case";
    // Position 2 is the second entry added, key "A" with value 2.
    EXPECT_EQ(list.ItemAt(2), 2) << "1-based positions in insertion order";
    EXPECT_EQ(list.First(), 1);
    EXPECT_EQ(list.FirstKey(), u"b");

    EXPECT_TRUE(list.Remove(u"A"));
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"b", u"c"})) << "removal keeps the others' order";
    EXPECT_FALSE(list.Remove(u"A")) << "a missing key is left alone";
    EXPECT_EQ(list.Find(u"A"), nullptr);
    list.Add(u"a", 4);
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"b", u"c", u"a"})) << "a key added again comes last";
}

TEST(KeyedList, FailuresLeaveTheListAsItWas)
{
    CKeyedList<int> list;
    list.Add(u"Key", 1);
    struct SCase {
        const char* label;
        std::function<void()> call;
        HRESULT expected;
    };
    const SCase cases[] = {
        {"a present key, in another case", [&] { list.Add(u"KEY", 2); }, VbError(457)},
        {"a missing key", [&] { list.Item(u"other"); }, VbError(kVbInvalidProcedureCall)},
        {"position 0", [&] { list.ItemAt(0); }, VbError(9)},
        {"a position past the end", [&] { list.ItemAt(2); }, VbError(9)},
    };
    // After each failing call the single entry must still be there and still be found under a
    // differently cased key.
    for (const SCase& c : cases) {
        EXPECT_EQ(RaisedCode(c.call), c.expected) << c.label;
        EXPECT_EQ(list.Count(), 1u) << c.label;
        EXPECT_EQ(list.Item(u"key"), 1) << c.label;
    }
}

TEST(KeyedList, SwapExchangesWholeListsWithTheirKeys)
{
    CKeyedList<int> parked;
    CKeyedList<int> queued;
    parked.Add(u"A", 1);
    queued.Add(u"C", 3);
    queued.Add(u"D", 4);
    // Swap exchanges both the entries and their key lookups, so parked holds C and D and queued
    // holds only A.
    parked.Swap(queued);
    EXPECT_EQ(Keys(parked), (std::vector<std::u16string>{u"C", u"D"}));
    EXPECT_EQ(queued.Item(u"a"), 1) << "the index moves with its list";
    EXPECT_FALSE(queued.Exists(u"C"));
}

// The oldest entry leaves with its key and value; its key is free again and
// the others keep their order and are still found by key.
TEST(KeyedList, TakeFirstTakesTheOldestEntryOutWithItsKey)
{
    CKeyedList<std::u16string> list;
    const std::u16string& stored = list.Add(u"First", u"one");
    EXPECT_EQ(stored, u"First") << "Add answers the entry's own key";
    list.Add(u"Second", u"two");
    list.Add(u"Third", u"three");

    const CKeyedList<std::u16string>::SEntry first = list.TakeFirst();
    EXPECT_EQ(first.key, u"First");
    EXPECT_EQ(first.value, u"one");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list.Exists(u"first")) << "the key left the index";
    EXPECT_EQ(list.FirstKey(), u"Second");
    ASSERT_NE(list.Find(u"THIRD"), nullptr) << "the others are still found by key";
    EXPECT_EQ(*list.Find(u"THIRD"), u"three");
    // "FIRST" is accepted because TakeFirst freed "First"; it goes behind Third, so the next three
    // takes come out as Second, Third, FIRST.
    list.Add(u"FIRST", u"again");
    EXPECT_EQ(list.TakeFirst().key, u"Second");
    EXPECT_EQ(list.TakeFirst().key, u"Third");
    EXPECT_EQ(list.TakeFirst().value, u"again");
    EXPECT_TRUE(list.Empty());
}

/*
 * Tests CVBCollection, a text-keyed value set that files keyless values under numbers drawn from
 * one process-wide counter and keeps the order of insertion for access by position. Because the
 * counter is shared, each test draws a number through NextCounterKey just before the keys it
 * predicts, and counts every later draw from there, including those made by keyless Add, Insert,
 * Remove by value and Union. The helpers read a collection in two ways, by table visit and by
 * position. Filled uses keys whose two orders differ, so the tests can tell them apart.
 */
#include "core/model/VBCollection.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_elements;

namespace {

using Texts = std::vector<std::string>;

// The counter is shared by the whole test process: every test reads where it
// stands by drawing a number itself.
std::int32_t NextCounterKey()
{
    // make_key uses up the number it returns, so the next draw gives one more: a draw of 7 means
    // the next keyless Add files its value under "8".
    return CVBCollection_makeKey::make_key(CDDCommonVariant()) + 1;
}

// Keys are text, so a counter number is looked up by its decimal text, for example 12 as "12".
CStrPP Key(std::int32_t number)
{
    return CStrPP(number);
}

// Follows the table's own iteration, which for these keys is not the order of insertion.
Texts KeysInVisitingOrder(const CVBCollection& collection)
{
    Texts keys;
    for (auto entry = collection.getcBegin(); entry != collection.getcEnd(); ++entry)
        keys.emplace_back(static_cast<const char*>(entry->first));
    return keys;
}

// Positions 0 to getCount()-1 through getcItemAt, which follow the order of insertion.
Texts TextsInInsertionOrder(const CVBCollection& collection)
{
    Texts texts;
    for (std::int32_t i = 0; i < collection.getCount(); ++i)
        texts.emplace_back(static_cast<const char*>(collection.getcItemAt(i)->getString()));
    return texts;
}

// The plain text-keyed set with the collection's signature: the collection
// must write exactly what it writes.
class CPlainValueSet : public CDDSetInstance<CStrPP, CDDCommonVariant, CDDKeyFromCaller<CStrPP, CDDCommonVariant>,
                                             enumVBCollectionSign, ""> {};

// Keys whose hash-table order differs from the order they are given in.
const char* const kKeys[] = {"s2", "s", "s1", "total", "10", "unit"};

CVBCollection Filled()
{
    CVBCollection collection;
    for (const char* key : kKeys)
        collection.Add(key, CDDCommonVariant(CStrPP("v_") << key));
    return collection;
}

// Each value Filled stores is "v_" and its key, so this gives the expected insertion-order texts
// without reading a collection.
Texts ValuesOfKeys()
{
    Texts texts;
    for (const char* key : kKeys)
        texts.emplace_back(std::string("v_") + key);
    return texts;
}

} // namespace

// Both collections draw from one counter: first takes next, second next+1, and first's Insert
// next+2, so first holds its two values under next and next+2.
TEST(VBCollection, ValuesWithoutKeysAreFiledUnderTheNextCounterNumber)
{
    const std::int32_t next = NextCounterKey();
    CVBCollection first;
    CVBCollection second;
    first.Add(CDDCommonVariant(10));
    second.Add(CDDCommonVariant(20));
    first.Insert(CDDCommonVariant(30));
    ASSERT_NE(first.getItem(Key(next)), nullptr);
    EXPECT_EQ(first.getItem(Key(next))->getInt(), 10);
    EXPECT_EQ(second.getItem(Key(next + 1))->getInt(), 20);
    EXPECT_EQ(first.getItem(Key(next + 2))->getInt(), 30);
    EXPECT_EQ(first.getCount(), 2);
}

// The caller files under next+1 ahead of the counter; the first keyless Add draws next and
// succeeds, and the second draws next+1 and fails as a duplicate, leaving the explicit value in
// place.
TEST(VBCollection, ACounterNumberTakenByACallerIsADuplicate)
{
    CVBCollection collection;
    const std::int32_t next = NextCounterKey();
    collection.Add(Key(next + 1), CDDCommonVariant("explicit"));
    collection.Add(CDDCommonVariant(1));
    try {
        collection.Add(CDDCommonVariant(2));
        FAIL() << "the drawn key is taken";
    } catch (const ECommonException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80070057u);
        EXPECT_STREQ(e.getErrorSource(), "DDCommonSet.Add");
    }
    EXPECT_STREQ(collection.getItem(Key(next + 1))->getString(), "explicit");
    collection.Add(CDDCommonVariant(3));
    // The failed Add still advanced the counter, so value 3 goes under next+2 and not next+1.
    EXPECT_EQ(collection.getItem(Key(next + 2))->getInt(), 3) << "the failed Add used up its number";
    EXPECT_EQ(collection.getCount(), 3);
}

TEST(VBCollection, RemoveByValueRemovesWhatTheNextNumberNames)
{
    CVBCollection collection;
    collection.Add("0", CDDCommonVariant(0));
    const std::int32_t next = NextCounterKey();
    collection.Add(Key(next + 1), CDDCommonVariant(1));

    // Remove with a value removes whatever the next drawn number names and never compares values:
    // Remove(0) draws next, where nothing is stored, and Remove(12345) draws next+1, taking the
    // entry filed there.
    collection.Remove(CDDCommonVariant(0));
    EXPECT_EQ(collection.getCount(), 2) << "nothing is stored under the number drawn";
    collection.Remove(CDDCommonVariant(12345));
    EXPECT_FALSE(collection.IsInSet(Key(next + 1))) << "the value itself is not looked at";
    EXPECT_TRUE(collection.IsInSet(CStrPP("0")));
    // The two removals drew next and next+1, so NextCounterKey draws next+2 and returns next+3.
    EXPECT_EQ(NextCounterKey(), next + 3);
}

TEST(VBCollection, UnionFilesTheOtherValuesUnderNewNumbers)
{
    const CVBCollection other = Filled();
    CVBCollection collection;
    collection.Add("own", CDDCommonVariant("mine"));
    const std::int32_t next = NextCounterKey();
    collection.Union(other);
    ASSERT_EQ(collection.getCount(), 7);
    std::int32_t number = next;
    // Union files each of other's values under a fresh number in other's visiting order, so the
    // six values land under next to next+5.
    for (auto entry = other.getcBegin(); entry != other.getcEnd(); ++entry, ++number)
        EXPECT_STREQ(collection.getItem(Key(number))->getString(), entry->second.getString()) << number;
}

TEST(VBCollection, PositionsFollowTheOrderOfInsertion)
{
    CVBCollection collection = Filled();
    // Guard: if these keys visited in the given order, the position checks below could not tell
    // insertion order from table order.
    ASSERT_NE(KeysInVisitingOrder(collection), Texts(std::begin(kKeys), std::end(kKeys)))
        << "the keys must visit in another order than they were given for this test to show anything";
    EXPECT_EQ(TextsInInsertionOrder(collection), ValuesOfKeys());
    // Positions outside 0 to getCount()-1 give nullptr; with six entries, both -1 and 6 are
    // outside.
    EXPECT_EQ(collection.getcItemAt(-1), nullptr);
    EXPECT_EQ(collection.getcItemAt(6), nullptr);
    EXPECT_EQ(collection.getItemAt(0), collection.getItem("s2")) << "positions reach the stored values";

    // Removing "s" closes its gap, and Insert on the present key "s2" replaces the value and moves
    // it behind all others.
    collection.Remove(CStrPP("s"));
    collection.Insert("s2", CDDCommonVariant("v_s2 again"));
    collection.Add("late", CDDCommonVariant("v_late"));
    EXPECT_EQ(TextsInInsertionOrder(collection), (Texts{"v_s1", "v_total", "v_10", "v_unit", "v_s2 again", "v_late"}))
        << "a removed entry leaves its place, a replaced one counts as the newest";

    // Enough entries to grow the table: the places stay.
    for (int i = 0; i < 400; ++i)
        collection.Add(CStrPP("k") << i, CDDCommonVariant(i));
    // Six entries precede the loop, so "k0" sits at position 6 and "k399" at 6 + 399; the entry at
    // position 4 is unmoved by the table's growth.
    EXPECT_STREQ(collection.getcItemAt(4)->getString(), "v_s2 again");
    EXPECT_EQ(collection.getcItemAt(6 + 399)->getInt(), 399);
}

TEST(VBCollection, CopiesKeepTheOrderOfInsertionAndOwnTheirValues)
{
    const CVBCollection source = Filled();
    CVBCollection copy(source);
    CVBCollection assigned;
    assigned.Add("x", CDDCommonVariant("gone"));
    assigned = source;
    EXPECT_EQ(TextsInInsertionOrder(copy), ValuesOfKeys());
    EXPECT_EQ(TextsInInsertionOrder(assigned), ValuesOfKeys());
    EXPECT_EQ(KeysInVisitingOrder(copy), KeysInVisitingOrder(source));

    *copy.getItemAt(0) = CDDCommonVariant("changed");
    // The write went through the copy's position 0, so source keeping "v_s2" shows that each copy
    // holds its own values.
    EXPECT_STREQ(source.getcItemAt(0)->getString(), "v_s2");
    EXPECT_STREQ(copy.getcItem("s2")->getString(), "changed");
    const CVBCollection& itself = assigned;
    // Assigning a collection to itself must leave its contents and order intact.
    assigned = itself;
    EXPECT_EQ(TextsInInsertionOrder(assigned), ValuesOfKeys());
}

TEST(VBCollection, FormsAreThoseOfThePlainTextKeyedSet)
{
    const CVBCollection collection = Filled();
    CPlainValueSet plain;
    for (const char* key : kKeys)
        plain.Add(key, CDDCommonVariant(CStrPP("v_") << key));
    EXPECT_EQ(BinaryOf(collection), BinaryOf(plain));
    // The binary form opens with the class signature in the four-byte Int32 form.
    EXPECT_EQ(BinaryOf(collection).substr(0, 4), std::string("\x11\x02\0\0", 4));
    EXPECT_STREQ(collection.ToString(2), plain.ToString(2));
    EXPECT_STREQ(CVBCollection().ToString(2), "SET{Count:0}");
    // The collection writes no XML of its own.
    EXPECT_EQ(XmlOf(collection), "");
    EXPECT_EQ(collection.getClassType(), enumVBCollectionSign);
    EXPECT_EQ(collection.getClassVersion(), 1);
}

TEST(VBCollection, ReadingAddsTheEntriesInTheStreamsOrder)
{
    const CVBCollection source = Filled();
    CVBCollection read;
    read.Add("own", CDDCommonVariant("v_own"));
    // Reading does not clear the target: "own" stays first, and the stream's entries follow in the
    // source's visiting order, which is the order they were written in.
    ReadFrom(BinaryOf(source), read);
    ASSERT_EQ(read.getCount(), 7);
    Texts expected{"v_own"};
    for (const std::string& key : KeysInVisitingOrder(source))
        expected.push_back("v_" + key);
    EXPECT_EQ(TextsInInsertionOrder(read), expected);

    const std::int32_t entriesBeforeClash = 3;
    CVBCollection clash;
    // clash already holds the key at read's visiting position 3, so reading read's form adds the
    // three entries at positions 0 to 2 and then throws on the fourth, keeping those three.
    clash.Add(KeysInVisitingOrder(read)[entriesBeforeClash].c_str(), CDDCommonVariant(1));
    EXPECT_THROW(ReadFrom(BinaryOf(read), clash), ECommonException);
    EXPECT_EQ(clash.getCount(), 1 + entriesBeforeClash) << "the entries before the clash are kept";
    for (std::int32_t i = 0; i < clash.getCount(); ++i)
        EXPECT_NE(clash.getcItemAt(i), nullptr);

    const std::string whole = BinaryOf(source);
    // Each proper prefix must fail, and whatever entries a cut read leaves behind, every position
    // must still reach a value.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CVBCollection cut;
        EXPECT_THROW(ReadFrom(whole.substr(0, length), cut), ESerializeException) << length;
        for (std::int32_t i = 0; i < cut.getCount(); ++i)
            EXPECT_NE(cut.getcItemAt(i), nullptr);
    }
}

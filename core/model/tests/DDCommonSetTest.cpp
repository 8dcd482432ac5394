/*
 * Tests the keyed set containers through the test element types: an ordered set keyed by each
 * element's signed value, a hash set keyed by element name, an ordered set keyed by caller-given
 * text, and a set of sets whose keys the caller always gives. Each test builds a set with Add or
 * Insert and then checks visiting order, lookups, equality, and the text, XML and binary forms.
 * Binary streams are read back with ReadFrom, both as round trips and to see how much survives a
 * conflicting or damaged stream before the read throws. CollidingSet is a fixed hash set whose
 * chain order several tests depend on.
 */
#include "core/model/DDCommonSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

using namespace testing_elements;

namespace {

using Names = std::vector<std::string>;

// Three names that share a bucket (hash 395), and three in buckets of their own.
CTestHashSet CollidingSet()
{
    CTestHashSet set;
    // "AF", "BA" and "C<" form the shared chain, and the expected orders show it in the reverse of
    // the order they are added here; "A", "a" and "b" follow in bucket order.
    for (const char* name : {"b", "AF", "A", "BA", "a", "C<"})
        set.Add(CTestItem(0, name));
    return set;
}

} // namespace

TEST(DDCommonSet, OrderedSetVisitsAscendingSignedKeys)
{
    CTestOrderedSet set;
    set.Add(CTestItem(2, "two"));
    set.Add(CTestItem(-5, "minus five"));
    // The explicit key 7 is stored even though the element's own value is 0, so the element-based
    // IsInSet below looks up key 0, which is absent.
    set.Add(7, CTestItem(0, "seven"));
    // Visiting is by ascending signed key: -5, then 2, then 7, whatever order the entries were
    // added in.
    EXPECT_EQ(NamesOf(set), (Names{"minus five", "two", "seven"}));
    EXPECT_EQ(set.getCount(), 3);
    ASSERT_NE(set.getItem(7), nullptr);
    EXPECT_STREQ(set.getcItem(7)->m_name, "seven");
    EXPECT_EQ(set.getItem(0), nullptr);
    EXPECT_TRUE(set.IsInSet(-5));
    // An element lookup takes its key from the element's value only, so the name plays no part.
    EXPECT_TRUE(set.IsInSet(CTestItem(2, "any name")));
    EXPECT_FALSE(set.IsInSet(CTestItem(0, "seven")));
    // The ordered set's iterators can step backwards, so the entry just before the end has the
    // largest key.
    EXPECT_EQ(std::prev(set.getcEnd())->first, 7) << "an ordered set walks back from its end";
}

TEST(DDCommonSet, HashSetVisitsBucketsInOrderAndCollisionsNewestFirst)
{
    const CTestHashSet set = CollidingSet();
    const Names expected{"C<", "BA", "AF", "A", "a", "b"};
    EXPECT_EQ(NamesOf(set), expected);

    const CTestHashSet copy(set);
    EXPECT_EQ(NamesOf(copy), expected);
    CTestHashSet assigned;
    // The target is first filled to 400 entries, so the check below shows that assignment gives
    // the source's order and not one left over from the target's larger table.
    for (int i = 0; i < 400; ++i)
        assigned.Add(CTestItem(i, CStrPP("grown") << i));
    assigned = set;
    EXPECT_EQ(NamesOf(assigned), expected);

    // The copies have the source's bucket count: the same additions grow
    // them at the same point and leave the same order.
    CTestHashSet grown(set);
    // The same 200 elements go into both copies in the same order, so equal bucket counts must
    // give equal visiting orders.
    for (int i = 0; i < 200; ++i) {
        const CTestItem item(i, CStrPP("more") << i);
        grown.Add(item);
        assigned.Add(item);
    }
    EXPECT_EQ(NamesOf(assigned), NamesOf(grown));
    // With 6 + 200 = 206 entries the table has passed 193, and after the rehash "C<" is no longer
    // visited first.
    EXPECT_NE(NamesOf(grown)[0], "C<") << "growing past 193 entries rehashes";
}

TEST(DDCommonSet, DuplicateKeyIsRefusedAndLeavesTheSetAsItWas)
{
    CTestOrderedSet ordered;
    ordered.Add(CTestItem(1, "one"));
    CTestHashSet hashed = CollidingSet();
    const Names before = NamesOf(hashed);

    try {
        ordered.Add(CTestItem(1, "other one"));
        FAIL();
    } catch (const ECommonException& e) {
        // A duplicate key on Add raises this code, source and text. Reads that meet a duplicate
        // later in this file raise the same error.
        ExpectError(e, 0x80070057u, "DDCommonSet.Add", "Set Required unique key value!");
    }
    // The explicit-key Add refuses key 1 as well, even though the element's own value is 9.
    EXPECT_THROW(ordered.Add(1, CTestItem(9, "nine")), ECommonException);
    // In the hash set the key is the name, so "AF" clashes with the stored entry although its
    // value is 5 and not 0.
    EXPECT_THROW(hashed.Add(CTestItem(5, "AF")), ECommonException);
    EXPECT_EQ(ordered.getCount(), 1);
    EXPECT_STREQ(ordered.getItem(1)->m_name, "one");
    EXPECT_EQ(NamesOf(hashed), before);
    EXPECT_EQ(hashed.getItem("AF")->m_value, 0);
}

TEST(DDCommonSet, InsertReplacesAndRemoveDeletes)
{
    CTestHashSet set = CollidingSet();
    // Insert replaces the element under an existing key instead of throwing, so the count stays 6.
    set.Insert(CTestItem(7, "AF"));
    EXPECT_EQ(set.getCount(), 6);
    EXPECT_EQ(set.getItem("AF")->m_value, 7);
    EXPECT_EQ(NamesOf(set), (Names{"AF", "C<", "BA", "A", "a", "b"})) << "the replacement is the newest in its chain";

    // The element and the key may be the stored entry itself.
    set.Insert(*set.getItem("BA"));
    // After the previous Insert, "BA" heads the chain. This call stores a copy of the "C<" element
    // under key "BA", taking the key from one stored entry and the element from another.
    set.Insert(set.getcBegin()->first, *set.getItem("C<"));
    EXPECT_EQ(set.getCount(), 6);
    // The names are element names, so "C<" appears twice: once under its own key and once under
    // "BA", where the value 0 comes from the "C<" element.
    EXPECT_EQ(NamesOf(set), (Names{"C<", "AF", "C<", "A", "a", "b"}));
    EXPECT_EQ(set.getItem("BA")->m_value, 0);
    EXPECT_EQ(set.getcBegin()->first, CStrPP("BA"));

    set.Remove(CStrPP("A"));
    // Removing a key that is not present is a silent no-op; the count below still drops by exactly
    // 2, from 6 to 4.
    set.Remove(CStrPP("missing"));
    // Removing by element uses the element's key, here the name "a"; the value 0 does not matter.
    set.Remove(CTestItem(0, "a"));
    EXPECT_FALSE(set.IsInSet(CStrPP("A")));
    EXPECT_FALSE(set.IsInSet(CStrPP("a")));
    EXPECT_EQ(set.getCount(), 4);

    CTestOrderedSet ordered;
    ordered.Add(CTestItem(3, "three"));
    // Insert replaces key 3's element in place, and the explicit-key Insert that follows adds key
    // 4 even though that element's value is 3.
    ordered.Insert(CTestItem(3, "THREE"));
    ordered.Insert(4, CTestItem(3, "four"));
    EXPECT_EQ(NamesOf(ordered), (Names{"THREE", "four"}));
    // The element's value 3 is the key removed; the name "whatever" is ignored, and the missing
    // key 99 is ignored as well.
    ordered.Remove(CTestItem(3, "whatever"));
    ordered.Remove(99);
    EXPECT_EQ(NamesOf(ordered), (Names{"four"}));
}

TEST(DDCommonSet, EqualityIgnoresKeysAndOrderAndLooksFromTheOtherSide)
{
    CTestOrderedSet left;
    left.Add(1, CTestItem(0, "x"));
    left.Add(2, CTestItem(0, "y"));
    CTestOrderedSet right;
    right.Add(8, CTestItem(0, "y"));
    right.Add(9, CTestItem(0, "x"));
    // Equality compares elements only, so keys 1 and 2 against keys 8 and 9, and the different
    // order of "x" and "y", do not matter.
    EXPECT_TRUE(left == right);
    EXPECT_TRUE(CTestOrderedSet() == CTestOrderedSet());

    right.Add(10, CTestItem(0, "z"));
    // "z" has no equal in left, so equality fails even though every element of left has an equal
    // in right.
    EXPECT_FALSE(left == right);

    // Every element of the other set must have an equal here, not the reverse.
    CTestOrderedSet twice;
    twice.Add(1, CTestItem(0, "x"));
    twice.Add(2, CTestItem(0, "x"));
    // twice == left fails because left's "y" has no equal in twice. left == twice holds because
    // both of twice's "x" entries equal left's "x".
    EXPECT_FALSE(twice == left);
    EXPECT_TRUE(left == twice);
}

TEST(DDCommonSet, FindItemGivesTheFirstEqualEntryInVisitingOrder)
{
    CTestOrderedSet set;
    set.Add(5, CTestItem(1, "same"));
    set.Add(3, CTestItem(1, "same"));
    set.Add(4, CTestItem(2, "other"));
    // Keys 5 and 3 both hold an equal element. Ascending order visits 3 first, so that is the
    // entry found.
    const auto found = set.FindItem(CTestItem(1, "same"));
    ASSERT_NE(found, set.getEnd());
    EXPECT_EQ(found->first, 3);
    // The const overload returns the const end when no element is equal.
    EXPECT_EQ(std::as_const(set).FindItem(CTestItem(9, "none")), set.getcEnd());
}

TEST(DDCommonSet, UnionInsertsTheOtherSetsElements)
{
    CTestHashSet set;
    set.Add(CTestItem(1, "a"));
    set.Add(CTestItem(2, "b"));
    CTestHashSet other;
    other.Add(CTestItem(20, "b"));
    other.Add(CTestItem(30, "c"));
    // Union inserts, so the other set's "b" replaces the existing one (its value goes from 2 to
    // 20) and "c" is added, which gives 3 entries.
    set.Union(other);
    EXPECT_EQ(set.getCount(), 3);
    EXPECT_EQ(set.getItem("b")->m_value, 20);
    EXPECT_EQ(set.getItem("c")->m_value, 30);

    const CTestHashSet before(set);
    // A union with itself replaces every entry by its own element, which leaves contents and count
    // unchanged.
    set.Union(set);
    EXPECT_TRUE(set == before);
    EXPECT_EQ(set.getCount(), 3);
}

TEST(DDCommonSet, TextForms)
{
    CTestOrderedSet set;
    // Even at depth 2, an empty set prints only its count.
    EXPECT_STREQ(set.ToString(2), "SET{Count:0}");
    set.Add(CTestItem(2, "second"));
    set.Add(CTestItem(1, "first"));
    // A depth of zero or below prints nothing. Depth 1 gives the count, and depth 2 adds the
    // elements in visiting order.
    EXPECT_STREQ(set.ToString(0), "");
    EXPECT_STREQ(set.ToString(-3), "");
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");
    EXPECT_STREQ(set.ToString(2), "SET{Count:2, Items:map{first, second}}");

    CTestSetSet nested;
    nested.Add(4, set);
    // Elements are printed one level shallower: at depth 2 the inner set shows only its count, and
    // at depth 3 it shows its items as well.
    EXPECT_STREQ(nested.ToString(2), "SET{Count:1, Items:map{SET{Count:2}}}");
    EXPECT_STREQ(nested.ToString(3), "SET{Count:1, Items:map{SET{Count:2, Items:map{first, second}}}}");

    try {
        // Parsing from text is not supported, and every call throws this error.
        set.FromString("SET{Count:0}");
        FAIL();
    } catch (const ECommonException& e) {
        ExpectError(e, 0x80004001u, "CDDCommonSet.FromString", "Method not yet implemented!");
    }
}

TEST(DDCommonSet, XmlFormsWithAndWithoutEnclosingElement)
{
    CTestOrderedSet set;
    // The ordered set wraps its elements in ENUMERATORS, and an empty set still writes the pair of
    // tags.
    EXPECT_EQ(XmlOf(set), "<ENUMERATORS></ENUMERATORS>");
    set.Add(CTestItem(2, "b"));
    set.Add(CTestItem(1, "a"));
    EXPECT_EQ(XmlOf(set), "<ENUMERATORS><I>a</I><I>b</I></ENUMERATORS>");
    // The hash set wraps its elements in MEMBERS, in the same chain-first visiting order as
    // NamesOf.
    EXPECT_EQ(XmlOf(CollidingSet()), "<MEMBERS><I>C<</I><I>BA</I><I>AF</I><I>A</I><I>a</I><I>b</I></MEMBERS>");

    CTestSetSet nested;
    nested.Add(2, set);
    nested.Add(1, set);
    // A set of sets writes no enclosing element of its own. The inner sets' XML simply follows one
    // another in key order.
    EXPECT_EQ(XmlOf(nested), "<ENUMERATORS><I>a</I><I>b</I></ENUMERATORS><ENUMERATORS><I>a</I><I>b</I></ENUMERATORS>");
    EXPECT_EQ(CTestOrderedSet::ClassType, enumDDEnumeratorSetSign);
}

TEST(DDCommonSet, BinaryForms)
{
    CTestOrderedSet ordered;
    // The layout is the set's signature, a 1, the count, and then a key and an element for each
    // entry.
    EXPECT_EQ(BinaryOf(ordered), CBytes().Int32(516).Int32(1).Int32(0).text);
    ordered.Add(CTestItem(2, "b"));
    ordered.Add(CTestItem(-1, "a"));
    // Ordered entries are written by ascending key, so -1 comes before 2, and each key is a 32-bit
    // integer.
    EXPECT_EQ(BinaryOf(ordered),
              CBytes().Int32(516).Int32(1).Int32(2).Int32(-1).Item(-1, "a").Int32(2).Item(2, "b").text);

    CTestHashSet hashed;
    hashed.Add(CTestItem(2, "b"));
    hashed.Add(CTestItem(1, "a"));
    // Hash keys are written as text, in visiting order, so "a" comes before "b" here although "b"
    // was added first.
    EXPECT_EQ(BinaryOf(hashed),
              CBytes().Int32(517).Int32(1).Int32(2).Text("a").Item(1, "a").Text("b").Item(2, "b").text);

    CTestTextOrderedSet texts;
    texts.Add("b", CTestItem(1, "x"));
    texts.Add("B", CTestItem(2, "y"));
    // "B" is written before "b" because the comparison this set was made with puts uppercase
    // first.
    EXPECT_EQ(BinaryOf(texts),
              CBytes().Int32(520).Int32(1).Int32(2).Text("B").Item(2, "y").Text("b").Item(1, "x").text);
}

TEST(DDCommonSet, RoundTripsKeepKeysAndElements)
{
    CTestSetSet nested;
    CTestOrderedSet inner;
    inner.Add(CTestItem(1, "one"));
    // Add stores a copy, so key 7 keeps the one-element set, and the later addition of "two"
    // reaches only the copy under key 3.
    nested.Add(7, inner);
    inner.Add(CTestItem(2, "two"));
    nested.Add(3, inner);

    CTestSetSet read;
    ReadFrom(BinaryOf(nested), read);
    EXPECT_EQ(read.getCount(), 2);
    ASSERT_NE(read.getItem(3), nullptr);
    EXPECT_EQ(NamesOf(*read.getItem(3)), (Names{"one", "two"}));
    EXPECT_EQ(NamesOf(*read.getItem(7)), (Names{"one"}));
    // Writing what was read gives the same bytes as the source.
    EXPECT_EQ(BinaryOf(read), BinaryOf(nested));
}

TEST(DDCommonSet, ReadingAHashSetAddsInStreamOrder)
{
    const CTestHashSet source = CollidingSet();
    CTestHashSet read;
    // The existing entry "kept" survives the read, so the count is 6 + 1 = 7.
    read.Add(CTestItem(1, "kept"));
    ReadFrom(BinaryOf(source), read);
    EXPECT_EQ(read.getCount(), 7);
    // Each entry read goes to the front of its chain, so a chain comes back
    // reversed.
    EXPECT_EQ(NamesOf(read), (Names{"AF", "BA", "C<", "A", "a", "b", "kept"}));
}

TEST(DDCommonSet, ReadingAnOrderedSetReplacesItsContent)
{
    CTestOrderedSet source;
    source.Add(CTestItem(1, "new"));
    CTestOrderedSet read;
    read.Add(CTestItem(9, "old"));
    // Reading an ordered set clears it first, so "old" is gone, unlike the hash set in the test
    // above.
    ReadFrom(BinaryOf(source), read);
    EXPECT_EQ(NamesOf(read), (Names{"new"}));
}

TEST(DDCommonSet, ReadStopsAtADuplicateKeyKeepingWhatItRead)
{
    CTestHashSet source;
    source.Add(CTestItem(1, "b"));
    source.Add(CTestItem(2, "a"));
    CTestHashSet read;
    // read already holds key "b". The stream gives "a" and then "b", so "a" is added and the read
    // throws at "b", leaving the old "b" with value 0.
    read.Add(CTestItem(0, "b"));
    try {
        ReadFrom(BinaryOf(source), read);
        FAIL();
    } catch (const ECommonException& e) {
        ExpectError(e, 0x80070057u, "DDCommonSet.Add", "Set Required unique key value!");
    }
    EXPECT_EQ(NamesOf(read), (Names{"a", "b"}));
    EXPECT_EQ(read.getItem("b")->m_value, 0);

    // An ordered-set stream that repeats a key.
    const std::string repeated =
        CBytes().Int32(516).Int32(1).Int32(2).Int32(4).Item(4, "first").Int32(4).Item(4, "again").text;
    CTestOrderedSet ordered;
    // Only "first" is kept: the ordered set was cleared, then the repeated key 4 throws at
    // "again".
    EXPECT_THROW(ReadFrom(repeated, ordered), ECommonException);
    EXPECT_EQ(NamesOf(ordered), (Names{"first"}));
}

TEST(DDCommonSet, WrongElementSignatureStopsTheReadAfterTheFirstElement)
{
    // The second entry has key 2 but a member signature instead of a test item, so the read throws
    // after the first entry has been added.
    const std::string stream = CBytes()
                                   .Int32(516)
                                   .Int32(1)
                                   .Int32(2)
                                   .Int32(1)
                                   .Item(1, "first")
                                   .Int32(2)
                                   .Int32(enumDDMemberSign)
                                   .Int32(1)
                                   .Int32(2)
                                   .Text("second")
                                   .text;
    CTestOrderedSet set;
    try {
        ReadFrom(stream, set);
        FAIL();
    } catch (const ESerializeException& e) {
        ExpectError(e, 0x80005000u, "Deserialize", "CDDCommonSet::Read(istream& stream)");
    }
    EXPECT_EQ(NamesOf(set), (Names{"first"}));
}

TEST(DDCommonSet, DamagedStreamsFailCleanly)
{
    CTestHashSet source = CollidingSet();
    const std::string full = BinaryOf(source);
    // Every prefix shorter than the full stream must throw a serialize error, leave fewer than the
    // 6 entries, and leave the set able to take a new element.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        CTestHashSet read;
        EXPECT_THROW(ReadFrom(full.substr(0, cut), read), ESerializeException) << cut;
        EXPECT_LT(read.getCount(), 6);
        read.Add(CTestItem(0, "still usable"));
    }

    // A damaged count announces far more entries than the stream holds.
    const std::string huge = CBytes().Int32(516).Int32(1).Int32(0x7FFFFFFF).Int32(1).Item(1, "only").text;
    CTestOrderedSet set;
    // The single entry present is added, and the read then fails at the end of the stream instead
    // of finding the other announced entries.
    EXPECT_THROW(ReadFrom(huge, set), ESerializeException);
    EXPECT_EQ(NamesOf(set), (Names{"only"}));

    try {
        // A negative count is rejected. The set has already been cleared by then, so "only" is
        // gone as well.
        ReadFrom(CBytes().Int32(516).Int32(1).Int32(-1).text, set);
        FAIL();
    } catch (const ESerializeException& e) {
        ExpectError(e, 0x80005000u, "Deserialize", "CDDCommonSet::Read(istream& stream)");
    }
    EXPECT_EQ(set.getCount(), 0);
}

TEST(DDCommonSet, CallerKeyedSetsRefuseKeysFromElements)
{
    CTestSetSet nested;
    const CTestOrderedSet element;
    nested.Add(3, element);
    // The element-keyed Add, Insert, Remove and IsInSet all throw on a set of sets; only Add's
    // error is checked in detail.
    const auto refused = [](const ECommonException& e) {
        ExpectError(e, 0x80070005u, "ExtractKey", "Use function Add(key, value).");
    };
    try {
        nested.Add(element);
        FAIL();
    } catch (const ECommonException& e) {
        refused(e);
    }
    EXPECT_THROW(nested.Insert(element), ECommonException);
    EXPECT_THROW(nested.Remove(element), ECommonException);
    EXPECT_THROW(nested.IsInSet(element), ECommonException);
    // None of the refused calls changed the set, and the explicit-key forms still work.
    EXPECT_EQ(nested.getCount(), 1);
    EXPECT_TRUE(nested.IsInSet(3));
    nested.Insert(3, element);
    nested.Remove(3);
    EXPECT_EQ(nested.getCount(), 0);
}

TEST(DDCommonSet, TextKeyedOrderedSetKeepsTheComparisonItWasMadeWith)
{
    // The current string comparison is saved so that it can be restored after switching to a
    // case-insensitive one.
    const CStrPP::CompareFn saved = CStrPP::Compare();
    CTestTextOrderedSet set;
    for (const char* key : {"b", "B", "a"})
        set.Add(key, CTestItem(0, key));
    // The comparison at the time sorts uppercase first, so the order is "B", "a", "b".
    EXPECT_EQ(NamesOf(set), (Names{"B", "a", "b"}));

    // set already exists and keeps its case-sensitive order. caseless is made after this call and
    // sorts "a", "b", "C".
    CStrPP::SetCaseSensitivity(0);
    CTestTextOrderedSet caseless;
    for (const char* key : {"b", "C", "a"})
        caseless.Add(key, CTestItem(0, key));
    // "A" is added while the caseless comparison is current, yet it sorts by set's own comparison
    // and lands before "B".
    set.Add("A", CTestItem(0, "A"));
    // This is restored before the checks so that tests run after this one see the saved
    // comparison.
    CStrPP::SetCompare(saved);

    EXPECT_EQ(NamesOf(caseless), (Names{"a", "b", "C"}));
    EXPECT_EQ(NamesOf(set), (Names{"A", "B", "a", "b"}));
    EXPECT_TRUE(set.IsInSet(CStrPP("b")));

    CTestTextOrderedSet read;
    // read is made under the restored comparison, the same one as set's, so the order after
    // reading matches.
    ReadFrom(BinaryOf(set), read);
    EXPECT_EQ(NamesOf(read), NamesOf(set));
}

// Element pointers and node handles taken from a set, in both containers:
// the set grows (a hash table rehashes), replaces and removes entries, and
// goes; each held element stays as it was. The sanitizer build checks that
// nothing reads freed memory.
TEST(DDCommonSet, NodesKeepElementsAliveThroughGrowthReplacementAndRemoval)
{
    auto hashed = std::make_unique<CTestHashSet>(CollidingSet());
    auto ordered = std::make_unique<CTestOrderedSet>();
    ordered->Add(CTestItem(1, "one"));
    ordered->Add(CTestItem(2, "two"));

    // getItem gives a raw pointer into the stored element, while getNode gives a shared_ptr that
    // keeps the element after the set replaces or drops it.
    const CTestItem* pointer = hashed->getItem("AF");
    const std::shared_ptr<CTestItem> replaced = hashed->getNode("AF");
    const std::shared_ptr<CTestItem> removed = hashed->getNode("b");
    // An iterator hands out the same kind of node; the first visited entry is "C<".
    const std::shared_ptr<CTestItem> fromIterator = hashed->getBegin().getNode();
    const std::shared_ptr<CTestItem> orderedRemoved = ordered->getNode(1);
    const std::shared_ptr<CTestItem> orderedReplaced = ordered->getNode(2);
    ASSERT_TRUE(replaced && removed && fromIterator && orderedRemoved && orderedReplaced);
    // A key that is not present gives an empty node.
    EXPECT_EQ(hashed->getNode("missing"), nullptr);

    for (int i = 0; i < 500; ++i)
        hashed->Add(CTestItem(i, CStrPP("grown") << i));
    EXPECT_EQ(hashed->getItem("AF"), pointer) << "growing the hash table moves no element";

    hashed->Insert(CTestItem(7, "AF"));
    hashed->Remove(CStrPP("b"));
    ordered->Remove(1);
    ordered->Insert(CTestItem(2, "TWO"));
    EXPECT_EQ(hashed->getItem("AF")->m_value, 7);
    EXPECT_STREQ(ordered->getItem(2)->m_name, "TWO");

    // The cases hold references to the shared_ptrs above, so they read the held nodes and not
    // copies made later.
    const struct {
        const char* label;
        const std::shared_ptr<CTestItem>& node;
        const char* name;
    } cases[] = {
        {"replaced in the hash set", replaced, "AF"},
        {"removed from the hash set", removed, "b"},
        {"taken through an iterator", fromIterator, "C<"},
        {"removed from the ordered set", orderedRemoved, "one"},
        {"replaced in the ordered set", orderedReplaced, "two"},
    };
    // After both sets are destroyed, each node must still show the element it had when taken, not
    // the replacement.
    hashed.reset();
    ordered.reset();
    for (const auto& held : cases)
        EXPECT_STREQ(held.node->m_name, held.name) << held.label;
}

TEST(DDCommonSet, CopiesHoldElementsOfTheirOwn)
{
    CTestHashSet set = CollidingSet();
    CTestHashSet copy(set);
    CTestHashSet assigned;
    assigned = set;
    // Through a non-const set the element can be written. The change must not reach either copy,
    // because copies hold elements of their own.
    set.getItem("AF")->m_value = 9;
    EXPECT_EQ(copy.getItem("AF")->m_value, 0) << "copied";
    EXPECT_EQ(assigned.getItem("AF")->m_value, 0) << "assigned";
    EXPECT_NE(copy.getNode("AF"), set.getNode("AF"));
}

TEST(DDCommonSet, InsertTakesItsCopyBeforeReplacingTheElementItWasGiven)
{
    CTestOrderedSet set;
    set.Add(CTestItem(3, "three"));
    // The argument is the stored element itself. Insert takes its copy before the old entry goes,
    // so the name survives and the count stays 1.
    set.Insert(*set.getItem(3));
    ASSERT_NE(set.getItem(3), nullptr);
    EXPECT_STREQ(set.getItem(3)->m_name, "three");
    EXPECT_EQ(set.getCount(), 1);
}

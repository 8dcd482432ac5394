/*
 * Checks the string-keyed hash table's bucket sizing, growth points, iteration order, copying,
 * erasure and key matching, mostly through the order in which iteration yields keys. The helpers
 * collect keys in iteration order, optionally keeping only the three colliding keys, and add
 * numbered filler keys until the table reaches a chosen size so that growth points are hit
 * exactly.
 */
#include "core/model/DDHashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CTable = CDDHashTable<int>;

// "AF", "BA" and "C<" share the hash 395 (h = 5h + b), so they share a
// bucket whatever the bucket count.
const char* const kColliding[] = {"AF", "BA", "C<"};

// Collects keys in the order the table's iterator yields them, which the order tests compare
// against.
std::vector<std::string> KeysOf(const CTable& table)
{
    std::vector<std::string> keys;
    for (const auto& entry : table)
        keys.emplace_back(static_cast<const char*>(entry.first));
    return keys;
}

// Keeps only the three colliding keys, in iteration order, so their chain order can be read among
// many fillers.
std::vector<std::string> CollidingKeysOf(const CTable& table)
{
    std::vector<std::string> keys;
    for (const std::string& key : KeysOf(table)) {
        if (key == "AF" || key == "BA" || key == "C<")
            keys.push_back(key);
    }
    return keys;
}

void FillUpTo(CTable& table, std::size_t count)
{
    // Starts i at zero on every call, so filler keys from an earlier fill are refused by
    // try_emplace and skipped; the loop stops as soon as size reaches count and never adds more.
    for (int i = 0; table.size() < count; ++i)
        table.try_emplace(CStrPP("filler") << i, i);
}

} // namespace

TEST(DDHashTable, BucketCountsComeFromTheFixedPrimes)
{
    // A request is rounded up to the next fixed prime: 100 gives 193, 193 stays 193 and 194 gives
    // 389, while 0 gives 53.
    EXPECT_EQ(ddhash::BucketCountFor(0), 53u);
    EXPECT_EQ(ddhash::BucketCountFor(100), 193u);
    EXPECT_EQ(ddhash::BucketCountFor(193), 193u);
    EXPECT_EQ(ddhash::BucketCountFor(194), 389u);
    EXPECT_EQ(ddhash::BucketCountFor(3221225474u), 4294967291u);
    // A request above 4294967291 is not rounded up further and also gets 4294967291.
    EXPECT_EQ(ddhash::BucketCountFor(4294967292u), 4294967291u);
}

TEST(DDHashTable, GrowsWhenTheEntriesWouldOutnumberTheBuckets)
{
    CTable table;
    // A default table has 193 buckets; the 194th entry grows it to 389 and the 390th to 769, so
    // growth comes only when entries would outnumber buckets.
    EXPECT_EQ(table.bucket_count(), 193u);
    FillUpTo(table, 193);
    EXPECT_EQ(table.bucket_count(), 193u);
    EXPECT_FALSE(table.try_emplace("filler0", 0).second) << "a key already present adds nothing";
    EXPECT_EQ(table.bucket_count(), 193u) << "and does not grow the table";
    FillUpTo(table, 194);
    EXPECT_EQ(table.bucket_count(), 389u);
    FillUpTo(table, 389);
    EXPECT_EQ(table.bucket_count(), 389u);
    FillUpTo(table, 390);
    EXPECT_EQ(table.bucket_count(), 769u);

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.bucket_count(), 769u) << "the table never shrinks";
    EXPECT_EQ(table.begin(), table.end());
}

TEST(DDHashTable, VisitsBucketsInOrderAndEachChainNewestFirst)
{
    CTable table;
    // Buckets 98, 9 (the colliding keys), 65, 97 at 193 buckets.
    for (const char* key : {"b", "AF", "A", "BA", "a", "C<"})
        table.try_emplace(key, 0);
    // Buckets are walked from low to high index and each chain from its latest insertion, so
    // bucket 9 yields C<, BA, AF before A (65), a (97) and b (98).
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"C<", "BA", "AF", "A", "a", "b"}));
}

TEST(DDHashTable, GrowingReversesTheOrderOfAChainThatStaysTogether)
{
    CTable table;
    for (const char* key : kColliding)
        table.try_emplace(key, 0);
    // At 193 buckets 395 falls in bucket 9 and the chain is newest first.
    EXPECT_EQ(CollidingKeysOf(table), (std::vector<std::string>{"C<", "BA", "AF"}));
    FillUpTo(table, 194);
    ASSERT_EQ(table.bucket_count(), 389u);
    // At 389 buckets 395 falls in bucket 6, so the three keys still share one chain, now in
    // insertion order.
    EXPECT_EQ(CollidingKeysOf(table), (std::vector<std::string>{"AF", "BA", "C<"}));
}

TEST(DDHashTable, CopiesKeepBucketCountAndChainOrder)
{
    CTable source;
    for (const char* key : kColliding)
        source.try_emplace(key, 0);
    FillUpTo(source, 250);

    const CTable copy(source);
    EXPECT_EQ(copy.bucket_count(), source.bucket_count());
    // Equal key lists show the copy has the same chains in the same order, not only the same keys.
    EXPECT_EQ(KeysOf(copy), KeysOf(source));

    CTable assigned;
    FillUpTo(assigned, 800);
    ASSERT_GT(assigned.bucket_count(), source.bucket_count());
    assigned = source;
    // Assignment takes the source's bucket count even though the target had grown to more buckets.
    EXPECT_EQ(assigned.bucket_count(), source.bucket_count());
    EXPECT_EQ(KeysOf(assigned), KeysOf(source));
}

TEST(DDHashTable, EraseUnlinksOnlyTheKeyAndKeepsTheChain)
{
    CTable table;
    for (const char* key : kColliding)
        table.try_emplace(key, 0);
    // A present key erases with count 1 and a repeat gives 0; removing the middle of the chain
    // leaves both neighbours reachable.
    EXPECT_EQ(table.erase("BA"), 1u);
    EXPECT_EQ(table.erase("BA"), 0u);
    // A key differing only by a trailing space is another key.
    EXPECT_EQ(table.erase("AF "), 0u);
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"C<", "AF"}));
    EXPECT_EQ(table.find("BA"), table.end());
    ASSERT_NE(table.find("AF"), table.end());
    EXPECT_STREQ(table.find("AF")->first, "AF");
}

TEST(DDHashTable, KeysAreCaseSensitiveAndByteExact)
{
    CTable table;
    EXPECT_TRUE(table.try_emplace("Key", 1).second);
    EXPECT_TRUE(table.try_emplace("key", 2).second);
    // A single non-ASCII byte is a valid key and is matched by its exact byte value.
    EXPECT_TRUE(table.try_emplace("\xE4", 3).second);
    EXPECT_FALSE(table.try_emplace("Key", 4).second);
    EXPECT_EQ(table.find("Key")->second, 1);
    EXPECT_EQ(table.find("key")->second, 2);
    EXPECT_EQ(table.find("\xE4")->second, 3);
}

#include "core/processing/NameIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The IDs under the hash in the order the index visits them.
std::vector<std::int32_t> Visited(CNameIndex& index, std::uint32_t hash)
{
    std::vector<std::int32_t> ids;
    index.Find(hash, [&ids](std::int32_t id) {
        ids.push_back(id);
        return false;
    });
    return ids;
}

} // namespace

// Hashes that meet in one slot, in runs that wrap round the table's end, and
// the hash that marks a free slot, which is filed with 1.
TEST(NameIndex, VisitsTheIdsOfOneHashInTheOrderAddedWhileTheTableGrows)
{
    CNameIndex index;
    const std::vector<std::uint32_t> hashes = {0, 1, 63, 127, 64, 0xFFFFFFFF, 192};
    std::vector<std::vector<std::int32_t>> added(hashes.size());
    for (std::int32_t id = 0; id < 600; ++id) {
        const std::size_t which = static_cast<std::size_t>(id) % hashes.size();
        index.Add(hashes[which], id - 300);
        added[std::max<std::size_t>(which, 1)].push_back(id - 300);
    }
    EXPECT_EQ(index.Size(), 600u);
    EXPECT_EQ(Visited(index, 0), added[1]) << "0 visits what 1 does";
    for (std::size_t which = 1; which < hashes.size(); ++which)
        EXPECT_EQ(Visited(index, hashes[which]), added[which]) << hashes[which];
    EXPECT_TRUE(Visited(index, 2).empty()) << "a hash never added";
}

// Room made while entries of one hash wrap round the table's end keeps their
// order; a smaller count changes nothing.
TEST(NameIndex, ReservingKeepsTheOrderOfOneHash)
{
    for (const std::size_t reserveAt : {0, 20, 50}) {
        CNameIndex index;
        std::vector<std::int32_t> added;
        for (std::int32_t id = 0; id < 60; ++id) {
            if (static_cast<std::size_t>(id) == reserveAt)
                index.Reserve(400);
            index.Reserve(5);
            index.Add(id % 2 == 0 ? 63 : 62, id);
            if (id % 2 == 0)
                added.push_back(id);
        }
        EXPECT_EQ(index.Size(), 60u) << reserveAt;
        EXPECT_EQ(Visited(index, 63), added) << "room made before entry " << reserveAt;
    }
}

TEST(NameIndex, TheMatchChoosesAndTheFoundIdCanBeReplaced)
{
    CNameIndex index;
    const std::uint32_t hash = CNameIndex::Hash("twin");
    EXPECT_EQ(index.Find(hash, [](std::int32_t) { return true; }), nullptr) << "empty index";
    index.Add(hash, 7);
    index.Add(hash, 9);
    std::int32_t* nine = index.Find(hash, [](std::int32_t id) { return id == 9; });
    ASSERT_NE(nine, nullptr);
    *nine = 11;
    EXPECT_EQ(Visited(index, hash), (std::vector<std::int32_t> {7, 11}));
    EXPECT_NE(CNameIndex::Hash(""), 0u) << "no name hashes to the free mark";
}

// Indexes that take the entries of an index in its order follow its shared
// table; one that departs from it (an entry the table does not hold, more
// room than it has, an entry changed) takes a copy of its own, and neither
// the table, nor the index that shared it, nor another follower sees what
// it does, even after the index that shared it is gone. A follower visits
// the entries it has not added too: its caller's match turns them down.
TEST(NameIndex, FollowersOfASharedTableStayApartFromEachOtherAndTheIndexThatSharedIt)
{
    auto first = std::make_unique<CNameIndex>();
    for (std::int32_t id = 0; id < 100; ++id)
        first->Add(static_cast<std::uint32_t>(id % 40) * 7919u, id);
    const std::shared_ptr<const CNameTable> table = first->ShareTable();
    const CNameTable before = *table;

    struct SCase {
        const char* name;
        void (*depart)(CNameIndex& index);
        bool stillFollowing;
    };
    const SCase cases[] = {
        {"the same entries in the same order", [](CNameIndex&) {}, true},
        {"an entry the table does not hold", [](CNameIndex& index) { index.Add(5 * 7919u, 1000); }, false},
        {"more room than the table has", [](CNameIndex& index) { index.Reserve(1000); }, false},
        {"an entry changed",
         [](CNameIndex& index) { *index.Find(5 * 7919u, [](std::int32_t id) { return id == 45; }) = 2000; }, false},
    };
    std::vector<std::unique_ptr<CNameIndex>> followers;
    for (const SCase& each : cases) {
        SCOPED_TRACE(each.name);
        auto follower = std::make_unique<CNameIndex>();
        follower->Follow(table);
        follower->Reserve(100);
        for (std::int32_t id = 0; id < 100; ++id)
            follower->Add(static_cast<std::uint32_t>(id % 40) * 7919u, id);
        EXPECT_TRUE(follower->IsFollowing()) << "in step";
        each.depart(*follower);
        EXPECT_EQ(follower->IsFollowing(), each.stillFollowing) << "following after the step";
        followers.push_back(std::move(follower));
    }
    first.reset();

    EXPECT_EQ(*table, before) << "the shared table";
    const std::vector<std::vector<std::int32_t>> underFive = {
        {5, 45, 85}, {5, 45, 85, 1000}, {5, 45, 85}, {5, 2000, 85}};
    for (std::size_t at = 0; at < followers.size(); ++at)
        EXPECT_EQ(Visited(*followers[at], 5 * 7919u), underFive[at]) << cases[at].name;

    CNameIndex holding;
    holding.Add(1, 1);
    holding.Follow(table);
    EXPECT_FALSE(holding.IsFollowing()) << "an index holding entries keeps its own table";
}

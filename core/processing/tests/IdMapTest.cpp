#include "core/processing/IdMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// IDs at the ends of the range, around zero and in runs that share the high
// bits the table's hash keeps.
const std::vector<std::int32_t> kAwkwardIds = {
    0, 1, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
    64, 128, 1 << 16, 1 << 24, -(1 << 24), 5000, 5001, 5002,
};

TEST(IdMap, FindsEveryIdAddedAndNoOther)
{
    CIdMap<std::int32_t> map;
    for (const std::int32_t id : kAwkwardIds)
        map.InsertOrAssign(id, id / 2 + 7);
    for (const std::int32_t id : kAwkwardIds) {
        const std::int32_t* found = map.Find(id);
        ASSERT_NE(found, nullptr) << id << ": added";
        EXPECT_EQ(*found, id / 2 + 7) << id << ": its own value";
    }
    for (const std::int32_t absent : {2, -2, 63, 4999, 1 << 20})
        EXPECT_FALSE(map.Contains(absent)) << absent << ": never added";
    EXPECT_EQ(map.Size(), kAwkwardIds.size()) << "one value per ID";
}

TEST(IdMap, AValueStaysWhereItIsWhileTheTableGrows)
{
    CIdMap<std::int32_t> map;
    std::int32_t* first = &map.InsertOrAssign(42, 1);
    std::vector<std::int32_t*> held;
    for (std::int32_t id = 0; id < 10000; ++id)
        held.push_back(&map.TryInsert(id * 7919, id));
    EXPECT_EQ(map.Find(42), first) << "the first value kept its place";
    EXPECT_EQ(*first, 1) << "and its content";
    for (std::int32_t id = 0; id < 10000; id += 997) {
        EXPECT_EQ(map.Find(id * 7919), held[static_cast<std::size_t>(id)]) << id << ": same place";
        EXPECT_EQ(*map.Find(id * 7919), id) << id << ": same value";
    }
}

// Room made ahead, before, between and after the IDs it is meant for: the
// IDs held keep their values and places, and a smaller count changes nothing.
TEST(IdMap, ReservingKeepsWhatIsHeldWhereItIs)
{
    CIdMap<std::int32_t> map;
    map.Reserve(3);
    std::vector<std::int32_t*> held;
    for (std::int32_t id = 0; id < 300; ++id) {
        if (id == 40)
            map.Reserve(250);
        if (id == 280)
            map.Reserve(10);
        held.push_back(&map.InsertOrAssign(id * 31 - 4000, id));
    }
    EXPECT_EQ(map.Size(), 300u) << "one value per ID";
    for (std::int32_t id = 0; id < 300; ++id) {
        EXPECT_EQ(map.Find(id * 31 - 4000), held[static_cast<std::size_t>(id)]) << id << ": same place";
        EXPECT_EQ(*map.Find(id * 31 - 4000), id) << id << ": same value";
    }
    EXPECT_FALSE(map.Contains(-3999)) << "never added";
}

TEST(IdMap, AssigningReplacesAndTryingKeeps)
{
    CIdMap<std::int32_t> map;
    map.InsertOrAssign(3, 30);
    EXPECT_EQ(map.TryInsert(3, 99), 30) << "an ID held keeps its value";
    EXPECT_EQ(map.InsertOrAssign(3, 31), 31) << "assigning replaces it";
    EXPECT_EQ(*map.Find(3), 31) << "as the lookup sees it";
    EXPECT_EQ(map.Size(), 1u) << "still one ID";
}

TEST(IdMap, ClearedMapHoldsNothingAndTakesIdsAgain)
{
    CIdMap<bool> map;
    for (std::int32_t id = -50; id < 50; ++id)
        map.InsertOrAssign(id, true);
    map.Clear();
    EXPECT_EQ(map.Size(), 0u) << "empty";
    EXPECT_FALSE(map.Contains(0)) << "nothing found";
    map.InsertOrAssign(-7, true);
    EXPECT_TRUE(map.Contains(-7)) << "added after the clear";
    EXPECT_FALSE(map.Contains(7)) << "no leftover";
}

// Maps that take the IDs of a map in its order follow its shared table: each
// finds only what it added itself, and whatever one of them does (another
// ID, an ID out of order, more room than the table has) gives it a table of
// its own and reaches neither the map that shared the table nor the others
// following it, even after that map is gone.
TEST(IdMap, FollowersOfASharedTableStayApartFromEachOtherAndTheMapThatSharedIt)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < 200; ++n)
        ids.push_back(n * 37 - 3000);
    auto first = std::make_unique<CIdMap<std::int32_t>>();
    for (const std::int32_t id : ids)
        first->InsertOrAssign(id, id + 1);
    const std::shared_ptr<const CIdTable> table = first->ShareTable();

    struct SCase {
        const char* name;
        // Called once the follower took the first 100 IDs.
        void (*depart)(CIdMap<std::int32_t>& map);
        bool stillFollowing;
    };
    const SCase cases[] = {
        {"the same IDs in the same order", [](CIdMap<std::int32_t>&) {}, true},
        {"an ID the table does not hold", [](CIdMap<std::int32_t>& map) { map.InsertOrAssign(5, -5); }, false},
        {"an ID of the table out of its order",
         [](CIdMap<std::int32_t>& map) { map.InsertOrAssign(150 * 37 - 3000, -150); }, false},
        {"more room than the table has", [](CIdMap<std::int32_t>& map) { map.Reserve(1000); }, false},
    };
    std::vector<std::unique_ptr<CIdMap<std::int32_t>>> followers;
    for (const SCase& each : cases) {
        SCOPED_TRACE(each.name);
        auto follower = std::make_unique<CIdMap<std::int32_t>>();
        follower->Follow(table);
        follower->Reserve(ids.size());
        for (std::size_t n = 0; n < 100; ++n)
            follower->InsertOrAssign(ids[n], static_cast<std::int32_t>(n));
        EXPECT_TRUE(follower->IsFollowing()) << "in step so far";
        EXPECT_FALSE(follower->Contains(ids[100])) << "an ID of the table it did not add";
        each.depart(*follower);
        EXPECT_EQ(follower->IsFollowing(), each.stillFollowing) << "following after the step";
        for (std::size_t n = 100; n < ids.size(); ++n)
            follower->TryInsert(ids[n], static_cast<std::int32_t>(n));
        followers.push_back(std::move(follower));
    }
    first.reset();

    EXPECT_EQ(table->Slots().size(), 512u) << "the shared table";
    for (std::size_t at = 0; at < followers.size(); ++at) {
        SCOPED_TRACE(cases[at].name);
        const CIdMap<std::int32_t>& follower = *followers[at];
        for (std::size_t n = 0; n < ids.size(); ++n) {
            const std::int32_t* found = follower.Find(ids[n]);
            ASSERT_NE(found, nullptr) << ids[n] << ": added";
            if (n < 100 || n > 150) {
                EXPECT_EQ(*found, static_cast<std::int32_t>(n)) << ids[n] << ": its own value";
            }
        }
        EXPECT_EQ(follower.Contains(5), at == 1) << "the ID only one of them added";
        EXPECT_EQ(follower.Size(), ids.size() + (at == 1 ? 1 : 0)) << "one value per ID";
    }
}

// A store fills the values of a followed table in place (Insert): each ID
// in the table's order takes the next value, across the value blocks; an
// ID held answers its value, an ID out of order departs from the table.
TEST(IdMap, InsertingInTheFollowedTablesOrderFillsTheNextValues)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < 100; ++n)
        ids.push_back(n * 11 + 7);
    CIdMap<std::int32_t> shared;
    for (const std::int32_t id : ids)
        shared.Insert(id) = id;
    CIdMap<std::int32_t> follower;
    follower.Follow(shared.ShareTable());
    for (std::size_t n = 0; n < 70; ++n)
        follower.Insert(ids[n]) = static_cast<std::int32_t>(n);
    EXPECT_TRUE(follower.IsFollowing()) << "in step";
    EXPECT_EQ(follower.Size(), 70u);
    EXPECT_EQ(follower.Insert(ids[3]), 3) << "an ID held answers its value";
    EXPECT_FALSE(follower.Contains(ids[70])) << "an ID of the table not added yet";
    follower.Insert(ids[80]) = 80;
    EXPECT_FALSE(follower.IsFollowing()) << "an ID out of the table's order";
    for (std::size_t n = 70; n < ids.size(); ++n) {
        if (n != 80)
            follower.Insert(ids[n]) = static_cast<std::int32_t>(n);
    }
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const std::int32_t* found = follower.Find(ids[n]);
        ASSERT_NE(found, nullptr) << ids[n];
        EXPECT_EQ(*found, static_cast<std::int32_t>(n)) << ids[n];
    }
    EXPECT_EQ(follower.Size(), ids.size());
    EXPECT_EQ(*shared.Find(ids[5]), ids[5]) << "the shared map untouched";
}

TEST(IdMap, AMapHoldingIdsOrClearedFollowsNoTable)
{
    CIdMap<bool> shared;
    for (std::int32_t id = 0; id < 40; ++id)
        shared.InsertOrAssign(id, true);
    CIdMap<bool> holding;
    holding.InsertOrAssign(99, true);
    holding.Follow(shared.ShareTable());
    EXPECT_FALSE(holding.IsFollowing()) << "a map holding IDs keeps its own table";
    EXPECT_FALSE(holding.Contains(0)) << "and sees none of the other's IDs";

    CIdMap<bool> follower;
    follower.Follow(shared.ShareTable());
    follower.InsertOrAssign(0, false);
    follower.Clear();
    EXPECT_FALSE(follower.IsFollowing()) << "cleared";
    follower.InsertOrAssign(7, true);
    EXPECT_TRUE(follower.Contains(7)) << "added after the clear";
    EXPECT_FALSE(follower.Contains(0)) << "no leftover";
}

} // namespace

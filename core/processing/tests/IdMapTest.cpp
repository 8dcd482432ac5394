#include "core/processing/IdMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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

} // namespace

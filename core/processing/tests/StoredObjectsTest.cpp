/*
 * Tests CStoredObjects, a table of CDDObjectPtr entries keyed by signed ID, against a plain sorted
 * list of the IDs that were added. Objects enter in four ways: Add takes an owned object,
 * AddShared takes a shared one, AddBorrowed takes an uncounted one, and AddBorrowedRun takes a
 * CSharedStoreRun into an empty table. Whatever the order of adding, a walk from getcBegin to
 * getcEnd, getcItem lookups and Serialize must all see the IDs in ascending order. An ID held
 * already makes each add throw ECommonException and leaves the table as it was. Entry addresses
 * must stay valid across growth and Reserve, and TakeAll replaces the whole contents with a
 * CDDObjectSet.
 */
#include "core/processing/StoredObjects.h"

#include "core/model/DDObjectSet.h"
#include "core/processing/SharedStoreRun.h"
#include "core/values/CommonException.h"
#include "testsupport/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds an owned integer variable whose ID and value are both id, so any entry can be checked
// against the key it was stored under.
CDDObjectPtr Variable(std::int32_t id)
{
    return CDDObjectPtr(std::make_unique<CDDVariable>(MakeVariable(id, "v", ddvTInt, CDDCommonVariant(id))));
}

// Each entry is a pair with the ID in first, so this records the walk's order exactly as a caller
// iterating the table would see it.
std::vector<std::int32_t> IdsInOrder(const CStoredObjects& objects)
{
    std::vector<std::int32_t> ids;
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry)
        ids.push_back(entry->first);
    return ids;
}

} // namespace

// The third order checks signed sorting: {3, -4, 8, 0, -9} must walk as {-9, -4, 0, 3, 8}.
TEST(StoredObjects, VisitsInSignedIdOrderWhateverTheOrderOfAdding)
{
    const std::vector<std::vector<std::int32_t>> orders = {
        {1, 2, 3, 5, 8},
        {8, 5, 3, 2, 1},
        {3, -4, 8, 0, -9},
    };
    for (const auto& order : orders) {
        CStoredObjects objects;
        for (const std::int32_t id : order)
            objects.Add(id, Variable(id));
        std::vector<std::int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(IdsInOrder(objects), sorted) << "added from " << order.front();
        for (const std::int32_t id : order) {
            ASSERT_NE(objects.getcItem(id), nullptr) << id;
            EXPECT_EQ(objects.getcItem(id)->getID(), id) << id << ": its own object";
        }
        // None of the three orders adds 4; the -4 in the third must not match it.
        EXPECT_EQ(objects.getcItem(4), nullptr) << "an ID never added";
    }
}

TEST(StoredObjects, AnIdHeldAlreadyThrowsAndChangesNothing)
{
    CStoredObjects objects;
    // The returned reference is the entry's address, compared at the end to show that a refused
    // duplicate did not replace the first object.
    const CDDObjectPtr& first = objects.Add(4, Variable(4));
    objects.Add(9, Variable(9));
    // 4 sits before the last key and 9 is the last key, so both the interior and the end-of-table
    // duplicate paths are exercised.
    EXPECT_THROW(objects.Add(4, Variable(4)), ECommonException) << "in the middle";
    EXPECT_THROW(objects.Add(9, Variable(9)), ECommonException) << "at the end";
    EXPECT_EQ(IdsInOrder(objects), (std::vector<std::int32_t> {4, 9}));
    EXPECT_EQ(objects.getcItem(4), &first) << "the first entry kept";
}

TEST(StoredObjects, AnObjectAddedSharedIsReadInItsPlaceAndAnIdHeldAlreadyIsRefused)
{
    CStoredObjects objects;
    objects.Add(4, Variable(4));
    // Detach hands the owned object over to a shared_ptr, so the caller and the table can both
    // point at it.
    const std::shared_ptr<const CDDObject> shared = Variable(-2).Detach();
    const CDDObjectPtr& entry = objects.AddShared(-2, shared);
    EXPECT_TRUE(entry.IsShared()) << "the entry shares the object";
    EXPECT_EQ(entry.getcPtr(), shared.get()) << "the very object, not a copy";
    EXPECT_EQ(IdsInOrder(objects), (std::vector<std::int32_t> {-2, 4})) << "in its place in the ID order";
    EXPECT_EQ(objects.getcItem(-2), &entry);

    EXPECT_THROW(objects.AddShared(4, shared), ECommonException) << "an ID held by an own object";
    EXPECT_THROW(objects.AddShared(-2, shared), ECommonException) << "an ID held by a shared object";
    EXPECT_EQ(IdsInOrder(objects), (std::vector<std::int32_t> {-2, 4})) << "nothing added";
    EXPECT_EQ(objects.getcItem(4)->getcPtr()->getDefinitionID(), 4) << "the own object kept";
    // A count of 2 shows the two refused AddShared calls kept no extra copy of the shared_ptr.
    EXPECT_EQ(shared.use_count(), 2) << "held by the caller and the one entry alone";
}

// IDs before the ones held wait in a tail of the order: every walk, lookup
// and save sees them in their places, and an ID held already is refused
// whether it lies in the sorted part, in the tail or both come in the tail.
TEST(StoredObjects, IdsAddedOutOfOrderShowInTheirPlacesAtEveryStep)
{
    struct SCase {
        const char* label;
        std::vector<std::int32_t> ids;
    };
    // 0..99 ascending and then -1..-149 descending makes 249 IDs, and each negative one arrives
    // below everything held.
    std::vector<std::int32_t> longTail;
    for (std::int32_t id = 0; id < 100; ++id)
        longTail.push_back(id);
    for (std::int32_t id = -1; id > -150; --id)
        longTail.push_back(id);
    const SCase cases[] = {
        {"a group of reserved IDs after the description", {3, 5, 9, 12, -1, -7, -3, -30}},
        {"a tail that mixes both sides", {10, 20, 30, 15, -4, 35, 25}},
        {"a tail longer than the longest kept", longTail},
    };
    for (const SCase& test : cases) {
        CStoredObjects objects;
        std::vector<std::int32_t> sorted;
        for (const std::int32_t id : test.ids) {
            objects.Add(id, Variable(id));
            // upper_bound keeps the reference list sorted as each ID arrives, so getCount is
            // checked after every single add.
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), id), id);
            EXPECT_EQ(objects.getCount(), static_cast<std::int32_t>(sorted.size())) << test.label << ": " << id;
        }
        // The first, last and middle IDs in adding order, which together cover the sorted part and
        // the tail.
        for (const std::int32_t id : {test.ids.front(), test.ids.back(), test.ids[test.ids.size() / 2]})
            EXPECT_THROW(objects.Add(id, Variable(id)), ECommonException) << test.label << ": " << id << " again";
        // The last-added ID is looked up before any walk, so the lookup itself must find entries
        // still waiting in the tail.
        ASSERT_NE(objects.getcItem(test.ids.back()), nullptr) << test.label << ": the last ID looked up first";
        EXPECT_EQ(objects.getcItem(test.ids.back())->getID(), test.ids.back()) << test.label;
        EXPECT_EQ(IdsInOrder(objects), sorted) << test.label;
        for (const std::int32_t id : test.ids)
            EXPECT_EQ(objects.getcItem(id)->getID(), id) << test.label << ": " << id;
        // The key is the smallest ID while the object's own ID is 0, so the refusal must come from
        // the key alone.
        EXPECT_THROW(objects.Add(sorted.front(), Variable(0)), ECommonException) << test.label << ": after the walk";
        // One ID just below the minimum and one just above the maximum; in the first case that is
        // -31 and 13.
        objects.Add(sorted.front() - 1, Variable(sorted.front() - 1));
        objects.Add(sorted.back() + 1, Variable(sorted.back() + 1));
        sorted.insert(sorted.begin(), sorted.front() - 1);
        sorted.push_back(sorted.back() + 1);
        EXPECT_EQ(IdsInOrder(objects), sorted) << test.label << ": added after the walk";

        // The reference set is filled in ascending ID order, so its bytes give the expected
        // layout.
        CDDObjectSet set;
        for (const std::int32_t id : sorted)
            set.Add(Variable(id));
        std::ostringstream fromSet;
        std::ostringstream fromTable;
        set.Serialize(fromSet);
        CStoredObjects saved;
        // Adding in reverse order (the first case gives -30, -3, -7, -1, 12, 9, 5, 3) and then the
        // two extremes leaves the tail unsorted when Serialize runs.
        for (auto id = test.ids.rbegin(); id != test.ids.rend(); ++id)
            saved.Add(*id, Variable(*id));
        saved.Add(sorted.front(), Variable(sorted.front()));
        saved.Add(sorted.back(), Variable(sorted.back()));
        saved.Serialize(fromTable);
        EXPECT_EQ(fromTable.str(), fromSet.str()) << test.label << ": saved with its tail unsorted";
    }
}

// A borrowed object is read in place, as a shared one, and the table holds
// no count of it: its first change copies it and leaves the object as it was.
TEST(StoredObjects, ABorrowedObjectIsReadInPlaceWithoutACountAndCopiedAtItsFirstChange)
{
    // The shared_ptr is the only owner, so any count the table took would show in use_count.
    const std::shared_ptr<const CDDObject> lent = Variable(6).Detach();
    CStoredObjects objects;
    objects.Add(2, Variable(2));
    CDDObjectPtr& entry = objects.AddBorrowed(6, *lent);
    EXPECT_TRUE(entry.IsShared()) << "read as a shared object";
    EXPECT_EQ(entry.getcPtr(), lent.get()) << "the very object";
    EXPECT_EQ(lent.use_count(), 1) << "no count held by the table";
    EXPECT_EQ(objects.getcItem(6), &entry);
    EXPECT_THROW(objects.AddBorrowed(2, *lent), ECommonException) << "an ID held already";

    // A text snapshot taken before the change, compared afterwards to show the lent object was
    // never written.
    const std::string before = lent->ToString(1).ptr();
    // The non-const getPtr is what turns the borrowed entry into a private copy.
    CDDObject* own = entry.getPtr();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, lent.get()) << "a copy of its own at the first change";
    EXPECT_FALSE(entry.IsShared());
    // Writing 60 into the copy would show up in lent's text if the copy and the lent object were
    // the same.
    static_cast<CDDVariable&>(*own).putValue(CDDCommonVariant(60));
    EXPECT_EQ(lent->ToString(1).ptr(), before) << "the borrowed object unchanged";
}

// A later instance's store takes the description's run in one pass: each
// entry as AddBorrowed makes it, in ID order, at an address of its own; the
// objects added after it (the reserved ones, below and above) find their
// places; a table holding entries takes no run.
TEST(StoredObjects, AnEmptyTableTakesARunAsItWouldTakeEachObjectBorrowed)
{
    // The set holds sharing pointers to the lent objects, and the run is built from it.
    CDDObjectSet delivered;
    std::vector<std::shared_ptr<const CDDObject>> lent;
    const std::vector<std::int32_t> ids = {2, 5, 9, 40, 41};
    for (std::int32_t id : ids) {
        const std::string name = "v" + std::to_string(id);
        lent.push_back(std::make_shared<CDDVariable>(MakeVariable(id, name.c_str(), ddvTInt, CDDCommonVariant(id))));
        delivered.Add(CDDObjectPtr::Sharing(lent.back()));
    }
    const std::shared_ptr<const CSharedStoreRun> run = CSharedStoreRun::Of(delivered);
    ASSERT_NE(run, nullptr);
    // Clearing the set leaves the run and lent as the only holders, which is why each use_count
    // below is 2.
    delivered = CDDObjectSet();

    CStoredObjects objects;
    // The reservation of 3 is smaller than the 5-entry run, so taking the run must not rely on the
    // reserved space.
    objects.Reserve(3);
    // The returned span covers the taken entries in ID order, and each one's address must match
    // what getcItem returns.
    const std::span<CStoredObjects::SEntry> taken = objects.AddBorrowedRun(*run);
    ASSERT_EQ(taken.size(), lent.size());
    for (std::size_t n = 0; n < lent.size(); ++n) {
        const std::int32_t id = ids[n];
        EXPECT_EQ(taken[n].first, id);
        EXPECT_TRUE(taken[n].second.IsShared()) << id << ": read as a shared object";
        EXPECT_EQ(taken[n].second.getcPtr(), lent[n].get()) << id << ": the very object";
        EXPECT_EQ(lent[n].use_count(), 2) << id << ": no count held by the table, the run's alone";
        EXPECT_EQ(objects.getcItem(id), &taken[n].second) << id;
    }
    // The first run entry's address, kept to show that the later adds do not move it.
    const CDDObjectPtr* first = &taken[0].second;
    // -3 lands below the run, 7 between its entries and 100 above it.
    objects.Add(-3, Variable(-3));
    objects.Add(7, Variable(7));
    objects.Add(100, Variable(100));
    EXPECT_THROW(objects.Add(9, Variable(9)), ECommonException) << "an ID of the run";
    EXPECT_EQ(IdsInOrder(objects), (std::vector<std::int32_t> {-3, 2, 5, 7, 9, 40, 41, 100}));
    EXPECT_EQ(objects.getcItem(2), first) << "the run's entries stay where they are";
    // A table that already holds entries gets an empty span back and takes nothing from the run.
    EXPECT_TRUE(objects.AddBorrowedRun(*run).empty()) << "a table holding entries takes no run";
    // The count of 8 is the 5 run entries plus the 3 added ones.
    EXPECT_EQ(objects.getCount(), 8);
}

// The store's indexes hold entry addresses while the table grows past its
// blocks and IDs arrive before the ones held.
TEST(StoredObjects, AnEntryKeepsItsAddressWhileTheTableGrows)
{
    CStoredObjects objects;
    std::vector<std::pair<std::int32_t, const CDDObjectPtr*>> held;
    // Even n keeps its sign and odd n is negated (0, -1, 2, -3, ...), so every odd step adds an ID
    // below all held ones.
    for (std::int32_t n = 0; n < 300; ++n) {
        if (n == 100)
            objects.Reserve(250);
        const std::int32_t id = n % 2 == 0 ? n : -n;
        held.emplace_back(id, &objects.Add(id, Variable(id)));
    }
    // Every address recorded when its object was added must still be the one getcItem returns.
    for (const auto& [id, entry] : held) {
        EXPECT_EQ(objects.getcItem(id), entry) << id;
        EXPECT_EQ(entry->getID(), id) << id;
    }
    EXPECT_EQ(objects.getCount(), 300);
}

// A store reserves for its whole description before the first object
// arrives; a reservation may come again, be smaller than what the table
// holds, or be passed: every entry keeps its address and its place.
TEST(StoredObjects, AReservedTableKeepsEveryAddressWithinAndPastTheReservation)
{
    struct SCase {
        const char* label;
        // Each pair means: reserve count as soon as atCount entries have been added.
        std::vector<std::pair<std::int32_t, std::size_t>> reserveAtCount;
        std::int32_t added;
    };
    const SCase cases[] = {
        {"reserved whole, then filled exactly", {{0, 270}}, 270},
        {"reserved whole, then passed", {{0, 270}}, 310},
        {"reserved twice, the second larger", {{0, 10}, {5, 100}}, 120},
        {"reserved below what is held", {{40, 20}}, 80},
        {"reserved at a block's end", {{32, 64}}, 70},
    };
    for (const SCase& test : cases) {
        CStoredObjects objects;
        std::vector<std::pair<std::int32_t, const CDDObjectPtr*>> held;
        for (std::int32_t n = 0; n < test.added; ++n) {
            for (const auto& [atCount, count] : test.reserveAtCount) {
                if (atCount == n)
                    objects.Reserve(count);
            }
            // Every third n is negated (0, -3, -6, ...), and the others stay positive, so
            // out-of-order IDs keep arriving.
            const std::int32_t id = n % 3 == 0 ? -n : n;
            held.emplace_back(id, &objects.Add(id, Variable(id)));
        }
        for (const auto& [id, entry] : held) {
            EXPECT_EQ(objects.getcItem(id), entry) << test.label << ": " << id;
            EXPECT_EQ(entry->getID(), id) << test.label << ": " << id;
        }
        EXPECT_EQ(objects.getCount(), test.added) << test.label;
        const std::vector<std::int32_t> ids = IdsInOrder(objects);
        // Reservations must not disturb the walk's order.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << test.label;
    }
}

// A saved store state is read back as an object set.
TEST(StoredObjects, WritesTheBytesOfAnObjectSetAndTakesOneWhole)
{
    // Both containers receive 7, -2 and 30 in the same order, and then an entry with an empty
    // pointer at 11.
    CDDObjectSet set;
    CStoredObjects objects;
    for (const std::int32_t id : {7, -2, 30}) {
        set.Add(Variable(id));
        objects.Add(id, Variable(id));
    }
    objects.Add(11, CDDObjectPtr());
    set.Add(11, CDDObjectPtr());
    std::ostringstream fromSet;
    std::ostringstream fromTable;
    set.Serialize(fromSet);
    objects.Serialize(fromTable);
    // The bytes must match even though the table and the set were built separately.
    EXPECT_EQ(fromTable.str(), fromSet.str()) << "same frame, entries and order";

    CStoredObjects taken;
    // The entry for 99 is held before TakeAll, and its absence afterwards shows that the set
    // replaces the table's contents.
    taken.Add(99, Variable(99));
    taken.TakeAll(std::move(set));
    EXPECT_EQ(IdsInOrder(taken), (std::vector<std::int32_t> {-2, 7, 11, 30})) << "the set's entries only";
    EXPECT_EQ(taken.getcItem(7)->getID(), 7);
    // The entry for 11 survives the transfer with its pointer still empty.
    EXPECT_EQ(taken.getcItem(11)->getcPtr(), nullptr) << "an empty pointer stays empty";
}

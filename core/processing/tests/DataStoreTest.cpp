/*
 * Tests CDataStore, the per-access object store, mostly through CStorePair, which holds an offline
 * and an online store over one recording model and GUI. The stores index objects by ID and by name
 * and hand out copies. They guard writes with CObjectLock tokens that release when destroyed and
 * keep availability and attribute flags that expire by the clock. They mirror single-storage
 * variables to the other store of the pair and save and restore state. Later tests compare stores
 * sharing const objects or a shared run with stores given copies, and check the one-pass take of a
 * bound reply.
 */
#include "core/model/DDMenu.h"
#include "core/model/DDRecord.h"
#include "core/processing/SharedStoreRun.h"
#include "core/processing/StoreAssignments.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/SerializeException.h"
#include "platform/base/Clock.h"
#include "testsupport/RecordingDataStore.h"
#include "testsupport/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Empty name: these definitions serve lookups by ID and lock keys.
CDDDefinition VariableDefinition(std::int32_t id)
{
    return CDDDefinition(id, "", ddoKVariableDef);
}

CDDDefinition ArrayDefinition(std::int32_t id)
{
    return CDDDefinition(id, "", ddoKArrayDef);
}

class DataStoreTest : public ::testing::Test {
protected:
    // m_scopedClock is declared after m_clock and before m_stores. The virtual clock therefore
    // exists when it is installed, and the stores are made while it is current.
    DataStoreTest() : m_scopedClock(m_clock) {}

    CDataStore& Offline() { return m_stores.m_offline; }
    CDataStore& Online() { return m_stores.m_online; }

    // Starts at tick 1000; the tests move it only with Advance.
    plat::CVirtualClock m_clock{1000};
    plat::CScopedClock m_scopedClock;
    CStorePair m_stores;
};

} // namespace

TEST_F(DataStoreTest, NameResolvesToTheFirstObjectUnlessALaterOneHasAPositiveId)
{
    struct SCase {
        std::vector<std::int32_t> ids;
        std::int32_t resolved;
    };
    // Each case adds two variables named "twin" in order, and a later object replaces the earlier
    // one only with a positive ID. So {-5, 7} gives 7 and {7, 9} gives 9, while {-5, -3} keeps -5
    // and {3, 0} keeps 3, since 0 is not positive.
    const SCase cases[] = {
        {{7, -5}, 7},
        {{-5, 7}, 7},
        {{7, 9}, 9},
        {{-5, -3}, -5},
        {{0, 3}, 3},
        {{3, 0}, 3},
    };
    for (const SCase& c : cases) {
        // A fresh store per case, so the names of one case never meet those of another.
        CDataStore store(i_ddmaTOffline);
        for (const std::int32_t id : c.ids)
            store.AddObject(MakeVariable(id, "twin", ddvTInt, CDDCommonVariant(1)));
        const std::unique_ptr<CDDDefinition> found = store.GetDefinition("twin");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getID(), c.resolved) << c.ids[0] << ", " << c.ids[1];
    }
}

TEST_F(DataStoreTest, DuplicateIdThrowsAndKeepsTheNameIndex)
{
    Offline().AddObject(MakeVariable(4, "first", ddvTInt, CDDCommonVariant(1)));
    // The refused object must not leave its name behind, and the first object keeps ID 4.
    EXPECT_THROW(Offline().AddObject(MakeVariable(4, "second", ddvTInt, CDDCommonVariant(2))), ECommonException);
    EXPECT_EQ(Offline().GetDefinition("second"), nullptr);
    ASSERT_NE(Offline().GetDefinition("first"), nullptr);
    EXPECT_EQ(Offline().GetDefinitionById(4)->getName(), CStrPP("first"));
}

// Room made for objects to come: those held and those added later are found
// by ID and by name, in ID order.
TEST_F(DataStoreTest, ReservedRoomKeepsEveryObjectFound)
{
    for (std::int32_t id = 1; id <= 20; ++id)
        Offline().AddObject(MakeVariable(id, CStrPP("held") + CStrPP(id), ddvTInt, CDDCommonVariant(id)));
    // Reserves room after 20 objects are in, so both the entries held before and those added
    // afterwards are checked.
    Offline().ReserveObjects(200);
    for (std::int32_t id = -200; id < 0; ++id)
        Offline().AddObject(MakeVariable(id, CStrPP("later") + CStrPP(id), ddvTInt, CDDCommonVariant(id)));
    // ID 0 was never added.
    for (std::int32_t id = -200; id <= 20; ++id) {
        if (id == 0)
            continue;
        const CStrPP name = CStrPP(id < 0 ? "later" : "held") + CStrPP(id);
        const std::unique_ptr<CDDDefinition> byName = Offline().GetDefinition(name);
        ASSERT_NE(byName, nullptr) << id;
        EXPECT_EQ(byName->getID(), id);
        EXPECT_EQ(Offline().GetDefinitionById(id)->getName(), name);
    }
    // -1 asks for every kind, as the counts at the end of the next test show.
    const std::unique_ptr<CDDDefinitionSet> all = Offline().GetDefinitionSet(-1);
    EXPECT_EQ(all->getCount(), 220);
    // The set's first entry has the lowest ID, -200, although the negative IDs were added after 1
    // to 20.
    EXPECT_EQ(all->getcBegin()->second.getID(), -200) << "ID order";
}

// The model hashes a shared object's name once for both stores: the store
// files it as its own hashing would, and refuses an object without a
// definition either way.
TEST_F(DataStoreTest, ASharedObjectAddedWithItsHashIsFoundByName)
{
    const std::shared_ptr<const CDDObject> shared(MakeVariable(12, "hashed", ddvTInt, CDDCommonVariant(3)).GetObjectCopy());
    // The offline store is handed the name's hash from CNameIndex::Hash, while the online store
    // hashes the name itself. Both must find ID 12 by name.
    Offline().AddSharedObjectHashed(shared, CNameIndex::Hash("hashed"));
    Online().AddSharedObject(shared);
    for (CDataStore* store : {&Offline(), &Online()}) {
        const std::unique_ptr<CDDDefinition> found = store->GetDefinition("hashed");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getID(), 12);
    }
    EXPECT_THROW(Offline().AddSharedObjectHashed(nullptr, 0), ECommonException);
    EXPECT_THROW(Offline().AddSharedObject(nullptr), ECommonException);
    // Only the shared object is in the offline store after the two refused adds.
    EXPECT_EQ(Offline().GetDefinitionSet(-1)->getCount(), 1) << "nothing added by the refusals";
}

TEST_F(DataStoreTest, AddObjectGivesVariablesTheStoreAvailabilities)
{
    // The limits are set before AddObject, and the added variable takes both.
    Offline().SetDynamicAvailability(300);
    Offline().SetStaticAvailability(500);
    Offline().AddObject(MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1)));
    const CDDVariable stored = m_stores.Variable(i_ddmaTOffline, 1);
    EXPECT_EQ(stored.getDynamicAvailability(), 300);
    EXPECT_EQ(stored.getStaticAvailability(), 500);
    // getAvailability answers 500 here, the static value.
    EXPECT_EQ(stored.getAvailability(), 500);
}

TEST_F(DataStoreTest, LookupsHandOutCopies)
{
    const CDDVariable original = MakeVariable(3, "level", ddvTInt, CDDCommonVariant(10));
    Offline().AddObject(original);
    Offline().AddObject(CDDMenu(CDDDefinition(8, "menu", ddoKMenuDef)));

    // Neither the copy's new value nor the renamed definition may reach the store.
    std::unique_ptr<CDDObject> copy = Offline().ReadObject(VariableDefinition(3));
    copy->CastToVariable()->putValue(CDDCommonVariant(99));
    std::unique_ptr<CDDDefinition> definition = Offline().GetDefinition("level");
    *definition = CDDDefinition(3, "renamed", ddoKVariableDef);
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 3).getcValuePlain()->getInt(), 10);
    EXPECT_EQ(Offline().GetDefinitionById(3)->getName(), CStrPP("level"));

    EXPECT_EQ(Offline().ReadObject(VariableDefinition(77)), nullptr);
    EXPECT_EQ(Offline().GetDefinitionById(77), nullptr);
    EXPECT_EQ(Offline().GetDefinition("missing"), nullptr);
    EXPECT_EQ(Offline().GetDefinitionSet(-1)->getCount(), 2);
    // GetDefinitionSet filters by kind: one menu, no arrays, two objects in all.
    EXPECT_EQ(Offline().GetDefinitionSet(ddoKMenuDef)->getCount(), 1);
    EXPECT_EQ(Offline().GetDefinitionSet(ddoKArrayDef)->getCount(), 0);
}

TEST_F(DataStoreTest, LocksRefuseUntilTheTokenGoesOnEveryPath)
{
    const CDDDefinition definition = VariableDefinition(5);
    {
        // The token is the lock. While it lives, a second request for the same definition is
        // refused and QueryDisconnect answers false.
        const std::unique_ptr<CObjectLock> first = Offline().LockObject(definition);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Offline().LockObject(definition), nullptr);
        EXPECT_TRUE(Offline().IsLocked(definition));
        EXPECT_FALSE(Offline().QueryDisconnect());
        EXPECT_FALSE(Online().IsLocked(definition)) << "each store has its own locks";
    }
    EXPECT_FALSE(Offline().IsLocked(definition));
    EXPECT_TRUE(Offline().QueryDisconnect());

    // The exception unwinds through the token's destructor, which must hand the lock back.
    try {
        const std::unique_ptr<CObjectLock> held = Offline().LockObject(definition);
        throw std::runtime_error("fails while locked");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(Offline().IsLocked(definition));
}

TEST_F(DataStoreTest, LocksGoBackInAnyOrderAndLeaveTheOthersHeld)
{
    const CDDDefinition definitions[] {VariableDefinition(5), VariableDefinition(6), VariableDefinition(7)};
    // Locks on IDs 5 to 7, none of which the store holds; locking needs only the definition.
    std::unique_ptr<CObjectLock> locks[3];
    for (std::size_t at = 0; at < 3; ++at)
        locks[at] = Offline().LockObject(definitions[at]);
    const auto held = [&] {
        std::vector<bool> answer;
        for (const CDDDefinition& definition : definitions)
            answer.push_back(Offline().IsLocked(definition));
        return answer;
    };

    locks[0].reset();
    EXPECT_EQ(held(), (std::vector<bool> {false, true, true})) << "the first taken goes back first";
    locks[2].reset();
    EXPECT_EQ(held(), (std::vector<bool> {false, true, false})) << "the last taken goes back";
    // The token from this LockObject is a temporary, destroyed at the end of the statement, so
    // lock 0 is free again before the last check.
    EXPECT_NE(Offline().LockObject(definitions[0]), nullptr) << "a lock given back can be taken again";
    locks[1].reset();
    EXPECT_TRUE(Offline().QueryDisconnect()) << "none is left";
}

TEST_F(DataStoreTest, WriteObjectResults)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    // Fill puts variable 1 into the pair; there is no variable 2.
    m_stores.Fill({&variable});
    const std::unique_ptr<CObjectLock> lock = Offline().LockObject(VariableDefinition(1));
    const std::unique_ptr<CObjectLock> otherLock = Offline().LockObject(VariableDefinition(2));

    // A lock on ID 2 does not cover a write of ID 1. The write is refused with NotLocked and the
    // stored value stays 1.
    EXPECT_EQ(Offline().WriteObject(*otherLock, MakeVariable(1, "v", ddvTInt, CDDCommonVariant(5))),
              i_kvxwoRNotLocked);
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 1).getcValuePlain()->getInt(), 1);
    // The lock on ID 2 matches, but the store holds no object 2, so the result is Undefined.
    EXPECT_EQ(Offline().WriteObject(*otherLock, MakeVariable(2, "w", ddvTInt, CDDCommonVariant(5))),
              i_kvxwoRUndefined);

    // Writing the stored value again is Ok and leaves the store unmodified. A new value gives
    // StatusChanged, sets the modified flag and is stored.
    EXPECT_EQ(Offline().WriteObject(*lock, MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1))), i_kvxwoROk);
    EXPECT_FALSE(Offline().GetModified());
    EXPECT_EQ(Offline().WriteObject(*lock, MakeVariable(1, "v", ddvTInt, CDDCommonVariant(6))),
              i_kvxwoRStatusChanged);
    EXPECT_TRUE(Offline().GetModified());
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 1).getcValuePlain()->getInt(), 6);
    // Reset so that the last write's change shows on its own.
    Offline().PutModified(false);
    // An int is stored and a string written. The two cannot be compared, so the write counts as a
    // change.
    EXPECT_EQ(Offline().WriteObject(*lock, MakeVariable(1, "v", ddvTInt, CDDCommonVariant("text"))),
              i_kvxwoRStatusChanged)
        << "values that cannot be compared count as changed";
}

namespace {

std::string BytesOf(const CDDObject& object)
{
    std::ostringstream stream;
    // The serialized bytes compare every serialized part of two objects at once.
    object.Serialize(stream);
    return stream.str();
}

// A variable that differs from MakeVariable's in every part a copy carries.
CDDVariable RichVariable(std::int32_t id, const char* name)
{
    CDDVariable variable = MakeVariable(id, name, ddvTASCII, CDDCommonVariant("a value longer than the inline buffer"));
    variable.putLabel("A label longer than twenty characters");
    variable.putHelp("Help text that needs a heap buffer of its own, as most help texts do.");
    variable.putConstantUnit("mbar");
    variable.putErrorText("An error text");
    variable.putErrorCode(7);
    variable.putToBeWritten(true);
    variable.putChangeLevel(3);
    variable.putLastChangeLevel(2);
    variable.putAttributesAvailable(true);
    return variable;
}

} // namespace

// A store takes a write into its own object in place and replaces a shared
// one by a copy: both must end as the same stored object.
TEST_F(DataStoreTest, WrittenVariableShowsTheSameInPlaceAsByCopy)
{
    // One pair owns a copy of the variable; the other refers to the shared object. The three
    // writes run in order on both pairs, each starting from the state the previous write left.
    const auto shared = std::make_shared<const CDDVariable>(MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1)));
    CStorePair owning;
    CStorePair sharing;
    owning.m_online.AddObject(*shared);
    sharing.m_online.AddSharedObject(shared);
    struct SCase {
        const char* name;
        CDDVariable written;
    };
    SCase cases[] = {
        {"every part changed", RichVariable(1, "v")},
        {"parts dropped again", MakeVariable(1, "v", ddvTInt, CDDCommonVariant(5))},
        {"same value", MakeVariable(1, "v", ddvTInt, CDDCommonVariant(5))},
    };
    for (SCase& entry : cases) {
        // The write result, the stored bytes and the ToBeWritten flag must agree after each write.
        // "same value" writes the 5 the previous case already wrote.
        EXPECT_EQ(owning.Write(i_ddmaTOnline, entry.written), sharing.Write(i_ddmaTOnline, entry.written))
            << entry.name;
        EXPECT_EQ(BytesOf(*owning.m_online.ReadObject(*shared->getcDefinition())),
                  BytesOf(*sharing.m_online.ReadObject(*shared->getcDefinition())))
            << entry.name;
        EXPECT_EQ(owning.m_online.GetVariableToBeWritten(*shared->getcDefinition()),
                  sharing.m_online.GetVariableToBeWritten(*shared->getcDefinition()))
            << entry.name;
    }
}

TEST_F(DataStoreTest, ReadObjectIntoShowsWhatReadObjectHandsOut)
{
    // Three entries: an owned variable, a shared one marked available, and an array.
    const auto shared = std::make_shared<const CDDVariable>(RichVariable(2, "shared"));
    const CDDVariable owned = RichVariable(1, "owned");
    Online().AddObject(owned);
    Online().AddSharedObject(shared);
    Online().AddObject(MakeArray(3, "array", {1, 2}));
    Online().SetVariableAvailable(true, shared->getcDefinition());
    struct SCase {
        const char* name;
        CDDDefinition definition;
    };
    const SCase cases[] = {
        {"own variable", VariableDefinition(1)},
        {"shared variable", *shared->getcDefinition()},
    };
    for (const SCase& entry : cases) {
        // The target starts as another variable of another type, so any part ReadObjectInto leaves
        // unset shows in the comparison.
        CDDVariable target = MakeVariable(9, "other", ddvTFloat, CDDCommonVariant(1.5f));
        ASSERT_TRUE(Online().ReadObjectInto(entry.definition, target)) << entry.name;
        EXPECT_EQ(BytesOf(target), BytesOf(*Online().ReadObject(entry.definition))) << entry.name;
        EXPECT_EQ(target.getAvailablePlain(), Online().GetVariableAvailable(entry.definition)) << entry.name;
    }
    // Reading into an object must not replace the shared entry with an owned copy.
    EXPECT_TRUE(Online().getcObjects().getcItem(2)->IsShared()) << "reading into an object keeps the share";

    CDDVariable untouched = MakeVariable(9, "other", ddvTFloat, CDDCommonVariant(1.5f));
    const std::string before = BytesOf(untouched);
    // An array is not read into a variable, and a missing ID fails too. In both cases the target
    // stays byte for byte as it was.
    EXPECT_FALSE(Online().ReadObjectInto(ArrayDefinition(3), untouched)) << "an array is read as a copy";
    EXPECT_FALSE(Online().ReadObjectInto(VariableDefinition(77), untouched)) << "no such object";
    EXPECT_EQ(BytesOf(untouched), before);
}

// A refresh of the object written with its mark must end as a read into it
// would, whatever changed in the store since the write: flags only, or the
// stored object's content.
TEST_F(DataStoreTest, RefreshWithTheWriteMarkShowsWhatReadObjectHandsOut)
{
    const CDDDefinition definition = VariableDefinition(1);
    struct SCase {
        const char* name;
        std::function<void(CDataStore&)> change;
    };
    const SCase cases[] = {
        {"nothing changed", [](CDataStore&) {}},
        {"flags changed",
         [&](CDataStore& store) {
             m_clock.Advance(250);
             store.SetVariableAvailable(false, &definition);
             store.SetVariableToBeWritten(true, &definition);
             store.SetAttributesAvailable(false, &definition);
             store.SetStaticAvailability(60000);
         }},
        {"written again",
         [&](CDataStore& store) {
             CDDVariable other = RichVariable(1, "v");
             other.putLabel("Another label");
             const std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
             store.WriteObject(*lock, other);
         }},
        {"state read back",
         [&](CDataStore& store) {
             CDataStore source(i_ddmaTOnline);
             CDDVariable other = RichVariable(1, "v");
             other.putHelp("Help of the state read back");
             source.AddObject(other);
             std::stringstream state;
             source.WriteState(state);
             store.ReadState(state);
         }},
    };
    // A new store per case, so every case starts from the same written object.
    for (const SCase& entry : cases) {
        CDataStore store(i_ddmaTOnline);
        store.AddObject(MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1)));
        CDDVariable written = RichVariable(1, "v");
        // WriteObjectMarked is checked not to leave this 0.
        std::uint64_t mark = 0;
        {
            // The lock goes at the end of this block, before the change runs. The "written again"
            // case takes its own lock on the same definition, and LockObject would answer null
            // while this lock lived.
            const std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
            store.WriteObjectMarked(*lock, written, mark);
        }
        ASSERT_NE(mark, 0U) << entry.name;
        entry.change(store);
        // written still holds what was written. The refresh must bring it to what ReadObject gives
        // now, whichever change ran.
        ASSERT_TRUE(store.RefreshObjectInto(definition, written, mark)) << entry.name;
        EXPECT_EQ(BytesOf(written), BytesOf(*store.ReadObject(definition))) << entry.name;
        EXPECT_EQ(written.getAvailablePlain(), store.GetVariableAvailable(definition)) << entry.name;
        // This lock is declared after the store, so it is released before the store is destroyed
        // at the end of the loop body.
        std::uint64_t again = 0;
        const std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
        store.WriteObjectMarked(*lock, written, again);
        EXPECT_GT(again, mark) << entry.name << ": every write makes a new mark";
    }
}

// The reply's refresh in one step ends where setting the availability and
// refreshing end: in the object, in the store and in the mirrored store.
TEST_F(DataStoreTest, RefreshAvailableIntoEndsAsItsTwoStepsEnd)
{
    // Compares the one-step RefreshAvailableInto with the base IDataStore version over seven
    // cases. Both runs must match in the written object, in the stored object and in the other
    // store's availability.
    const CDDDefinition definition = VariableDefinition(1);
    struct SCase {
        const char* name;
        bool available;
        bool singleStorage;
        bool local;
        bool stale;
        std::int32_t staticLimit;
    };
    const SCase cases[] = {
        {"available", true, false, false, false, CDataStore::kInitialAvailability},
        {"unavailable", false, false, false, false, CDataStore::kInitialAvailability},
        {"mirrored", true, true, false, false, CDataStore::kInitialAvailability},
        {"mirrored unavailable", false, true, false, false, CDataStore::kInitialAvailability},
        {"expired under the store's limit", true, false, false, false, 100},
        {"local", false, false, true, false, 100},
        {"written again since", true, true, false, true, CDataStore::kInitialAvailability},
    };
    struct SOutcome {
        std::string object;
        std::string stored;
        bool mirroredAvailable;
    };
    // Each run builds its own clock and pair, so the one-step and the two-step runs start from the
    // same state.
    const auto refresh = [&](const SCase& entry, bool oneStep) {
        // This clock, scoped to the lambda, stands in for the fixture's clock during the run.
        plat::CVirtualClock clock(1000);
        const plat::CScopedClock scopedClock(clock);
        CStorePair stores;
        CDDVariable variable = RichVariable(1, "v");
        if (entry.local)
            PutClass(variable, ddvCLocal);
        stores.Fill({&variable});
        // The model's CheckDataCategory answer decides whether the variable counts as
        // single-storage and is therefore mirrored to the offline store.
        stores.m_model.AnswerAlways("CheckDataCategory", entry.singleStorage);
        CDataStore& store = stores.m_online;
        store.SetStaticAvailability(entry.staticLimit);
        // The object carries the same static limit as the store it is written to.
        variable.putStaticAvailability(entry.staticLimit);
        variable.putAvailable(entry.available);
        // The mark names this write. The stale case writes again through the pair, so the store no
        // longer holds what this mark names.
        const std::uint64_t mark = store.WriteObjectUnderOwnLock(variable);
        if (entry.stale)
            stores.Write(i_ddmaTOnline, RichVariable(1, "v"));
        // 250 ticks pass before the refresh. With the limit 100, a value set at tick 1000 has
        // expired by tick 1250.
        clock.Advance(250);
        const std::uint32_t now = plat::CClock::TickCount();
        // The qualified call IDataStore::RefreshAvailableInto bypasses virtual dispatch and runs
        // the base class's version. This two-step path is compared with CDataStore's own.
        const bool refreshed = oneStep ? store.RefreshAvailableInto(definition, variable, mark, now)
                                       : store.IDataStore::RefreshAvailableInto(definition, variable, mark, now);
        EXPECT_TRUE(refreshed) << entry.name;
        return SOutcome{BytesOf(variable), BytesOf(*store.ReadObject(definition)),
                        stores.m_offline.GetVariableAvailable(definition)};
    };
    for (const SCase& entry : cases) {
        const SOutcome oneStep = refresh(entry, true);
        const SOutcome twoSteps = refresh(entry, false);
        EXPECT_EQ(oneStep.object, twoSteps.object) << entry.name << ": the object";
        EXPECT_EQ(oneStep.stored, twoSteps.stored) << entry.name << ": the stored object";
        EXPECT_EQ(oneStep.mirroredAvailable, twoSteps.mirroredAvailable) << entry.name << ": the other store";
        // Only a mirrored, still current write sets the other store's availability to the value
        // written.
        if (entry.singleStorage && !entry.stale) {
            EXPECT_EQ(oneStep.mirroredAvailable, entry.available) << entry.name << ": mirrored";
        }
    }
}

TEST_F(DataStoreTest, WriteObjectComparesArraysElementByElementAndRecordsWhole)
{
    // Array 2 has three elements, and record 3 is empty.
    const CDDArray array = MakeArray(2, "a", {1, 2, 3});
    CDDRecord record(CDDDefinition(3, "r", ddoKRecordDef));
    m_stores.Fill({&array, &record});
    // Equal elements give Ok, while a fourth element or a changed element gives StatusChanged. The
    // record is compared as a whole, so only the label change counts.
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, MakeArray(2, "a", {1, 2, 3})), i_kvxwoROk);
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, MakeArray(2, "a", {1, 2, 3, 4})), i_kvxwoRStatusChanged);
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, MakeArray(2, "a", {1, 9, 3, 4})), i_kvxwoRStatusChanged);
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, record), i_kvxwoROk);
    CDDRecord renamed(CDDDefinition(3, "r", ddoKRecordDef));
    renamed.putLabel("other");
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, renamed), i_kvxwoRStatusChanged);
}

TEST_F(DataStoreTest, LocalVariableIsAvailableOnceWritten)
{
    // A LOCAL variable: written as unavailable, yet stored as available.
    CDDVariable local = MakeVariable(1, "local", ddvTInt, CDDCommonVariant(1));
    PutClass(local, ddvCLocal);
    m_stores.Fill({&local});
    local.putAvailablePlain(false);
    m_stores.Write(i_ddmaTOffline, local);
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(1)));
}

// The writer's object takes the store's limits and, LOCAL, its
// availability stamp, as the stored copy does: a read after the write gives
// what the writer holds.
TEST_F(DataStoreTest, TheWrittenVariableTakesTheStoresLimitsAsTheStoredCopy)
{
    // The clock now reads 6000, so the LOCAL stamp can be told apart from the start tick.
    m_clock.Advance(5000);
    CDDVariable local = MakeVariable(1, "local", ddvTInt, CDDCommonVariant(1));
    PutClass(local, ddvCLocal);
    CDDVariable plain = MakeVariable(2, "plain", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&local, &plain});
    // The limits are set after Fill, so the writes, not the adds, must hand them to the objects.
    Offline().SetDynamicAvailability(300);
    Offline().SetStaticAvailability(900);
    // Both variables are written as unavailable with the new value 7. The writer's object must
    // come back with the store's limits, availability and last set time.
    for (CDDVariable* written : {&local, &plain}) {
        const std::string name(written->getcDefinition()->getName().ptr());
        written->putAvailablePlain(false);
        written->putValue(CDDCommonVariant(7));
        ASSERT_EQ(m_stores.Write(i_ddmaTOffline, *written), i_kvxwoRStatusChanged) << name;
        const CDDVariable stored = m_stores.Variable(i_ddmaTOffline, written->getcDefinition()->getID());
        EXPECT_EQ(written->getDynamicAvailability(), 300) << name;
        EXPECT_EQ(written->getStaticAvailability(), 900) << name;
        EXPECT_EQ(written->getAvailablePlain(), stored.getAvailablePlain()) << name;
        EXPECT_EQ(written->getLastSetTime(), stored.getLastSetTime()) << name;
        EXPECT_EQ(stored.getDynamicAvailability(), 300) << name;
    }
    EXPECT_TRUE(local.getAvailablePlain()) << "a LOCAL variable is available once written";
    EXPECT_EQ(local.getLastSetTime(), plat::CClock::TickCount()) << "stamped now";
    EXPECT_FALSE(plain.getAvailablePlain()) << "only a LOCAL one";
}

// A commit writes each value under a lock of the write's own: refused while
// someone holds the definition locked, handed back after the write, with
// the mark a locked write would give.
TEST_F(DataStoreTest, WriteObjectUnderOwnLockHoldsTheLockForTheWriteOnly)
{
    const CDDDefinition definition = VariableDefinition(1);
    CDataStore store(i_ddmaTOnline);
    store.AddObject(MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1)));
    {
        const std::unique_ptr<CObjectLock> held = store.LockObject(definition);
        // Refused while another token holds the definition: the answer is 0 and nothing is
        // written.
        EXPECT_EQ(store.WriteObjectUnderOwnLock(MakeVariable(1, "v", ddvTInt, CDDCommonVariant(2))), 0U)
            << "refused while locked";
        EXPECT_TRUE(store.IsLocked(definition)) << "the holder keeps its lock";
    }
    EXPECT_EQ(store.ReadValue(definition)->getInt(), 1) << "nothing written while locked";

    CDDVariable written = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(3));
    // With the definition free, the call locks, writes, answers a nonzero mark and hands the lock
    // back.
    const std::uint64_t mark = store.WriteObjectUnderOwnLock(written);
    EXPECT_NE(mark, 0U) << "a written object has a mark";
    EXPECT_EQ(store.ReadValue(definition)->getInt(), 3) << "the value written";
    EXPECT_FALSE(store.IsLocked(definition)) << "the lock is handed back";
    // The mark is one that RefreshObjectInto accepts for the stored object.
    EXPECT_TRUE(store.RefreshObjectInto(definition, written, mark)) << "the mark is the stored object's";
    // ID 2 is not in the store, so the answer is 0 again.
    EXPECT_EQ(store.WriteObjectUnderOwnLock(MakeVariable(2, "none", ddvTInt, CDDCommonVariant(1))), 0U)
        << "an object the store lacks";
}

TEST_F(DataStoreTest, LockObjectInPlaceHoldsTheLockUntilTheTokenGoes)
{
    const CDDDefinition definition = VariableDefinition(1);
    // An empty store: locking in place needs no object.
    CDataStore store(i_ddmaTOnline);
    std::optional<CObjectLock> lock;
    // On success the token is built inside the optional and holds the lock until it is reset or
    // destroyed.
    ASSERT_TRUE(store.LockObjectInPlace(definition, lock));
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->getID(), 1);
    EXPECT_TRUE(store.IsLocked(definition));
    // A heap token is refused while the in-place token holds the definition, and the other way
    // round at the end of the test.
    EXPECT_EQ(store.LockObject(definition), nullptr) << "a token on the stack locks as one on the heap";
    std::optional<CObjectLock> second;
    EXPECT_FALSE(store.LockObjectInPlace(definition, second)) << "refused while locked";
    EXPECT_FALSE(second.has_value()) << "a refused lock leaves no token";
    lock.reset();
    EXPECT_FALSE(store.IsLocked(definition)) << "handed back with the token";

    const std::unique_ptr<CObjectLock> held = store.LockObject(definition);
    EXPECT_FALSE(store.LockObjectInPlace(definition, lock)) << "refused while a heap token holds it";
}

// A store that makes its tokens only through LockObject keeps that token
// inside the one made in place.
TEST_F(DataStoreTest, LockObjectInPlaceOfAStoreWithHeapTokensOnly)
{
    const CDDDefinition definition = VariableDefinition(4);
    // The recording store makes its tokens only through LockObject and records each call.
    // LockObjectInPlace must lock through it and release through ReleaseLock when the optional's
    // token goes.
    CRecordingDataStore store;
    {
        std::optional<CObjectLock> lock;
        ASSERT_TRUE(store.LockObjectInPlace(definition, lock));
        EXPECT_EQ(lock->getID(), 4);
        EXPECT_EQ(store.CallNames(), std::vector<std::string> {"LockObject"}) << "not released yet";
    }
    EXPECT_EQ(store.CallNames(), (std::vector<std::string> {"LockObject", "ReleaseLock"}))
        << "released with the token";

    store.ClearCalls();
    // Queues false as the answer to the next LockObject, so the lock is refused and no token is
    // built.
    store.Queue("LockObject", false);
    std::optional<CObjectLock> refused;
    EXPECT_FALSE(store.LockObjectInPlace(definition, refused));
    EXPECT_FALSE(refused.has_value());
}

// A getter that runs nothing under the lock only asks whether it would be
// granted: the core's store answers without locking, any other store locks
// and hands the lock back at once.
TEST_F(DataStoreTest, LockToCheckAnswersWithoutHoldingTheLock)
{
    const CDDDefinition definition = VariableDefinition(1);
    CDataStore store(i_ddmaTOnline);
    // The core store answers from its own lock table and leaves no lock behind.
    EXPECT_TRUE(store.LockToCheck(definition)) << "granted while free";
    EXPECT_FALSE(store.IsLocked(definition)) << "no lock left behind";
    {
        const std::unique_ptr<CObjectLock> held = store.LockObject(definition);
        EXPECT_FALSE(store.LockToCheck(definition)) << "refused while locked";
        EXPECT_TRUE(store.IsLocked(definition)) << "the holder keeps its lock";
    }
    EXPECT_TRUE(store.LockToCheck(definition)) << "granted once handed back";

    CRecordingDataStore recording;
    // A store without that answer locks and releases at once, as the recorded calls show.
    EXPECT_TRUE(recording.LockToCheck(definition));
    EXPECT_EQ(recording.CallNames(), (std::vector<std::string> {"LockObject", "ReleaseLock"}))
        << "locked and handed back at once";
    recording.ClearCalls();
    recording.Queue("LockObject", false);
    EXPECT_FALSE(recording.LockToCheck(definition)) << "a refusal of the store";
}

TEST_F(DataStoreTest, SingleStorageVariableIsMirroredOnceAndNotWhileLockedThere)
{
    const CDDVariable variable = MakeVariable(1, "shared", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&variable});
    // Every variable is treated as single-storage.
    m_stores.m_model.AnswerAlways("CheckDataCategory", true);

    // The offline write is mirrored: online holds 2 and is not left locked by the mirror.
    EXPECT_EQ(m_stores.Write(i_ddmaTOffline, MakeVariable(1, "shared", ddvTInt, CDDCommonVariant(2))),
              i_kvxwoRStatusChanged);
    EXPECT_EQ(m_stores.Variable(i_ddmaTOnline, 1).getcValuePlain()->getInt(), 2);
    EXPECT_FALSE(Online().IsLocked(VariableDefinition(1)));

    // While online is locked, the mirror is skipped: offline takes 3 and online keeps 2.
    const std::unique_ptr<CObjectLock> onlineLock = Online().LockObject(VariableDefinition(1));
    m_stores.Write(i_ddmaTOffline, MakeVariable(1, "shared", ddvTInt, CDDCommonVariant(3)));
    EXPECT_EQ(m_stores.Variable(i_ddmaTOnline, 1).getcValuePlain()->getInt(), 2);
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 1).getcValuePlain()->getInt(), 3);
}

TEST_F(DataStoreTest, ClearingAvailabilityOfAllMirrorsEachSingleStorageVariable)
{
    const CDDVariable shared = MakeVariable(1, "shared", ddvTInt, CDDCommonVariant(1));
    const CDDVariable own = MakeVariable(2, "own", ddvTInt, CDDCommonVariant(1));
    const CDDArray array = MakeArray(3, "array", {1});
    m_stores.Fill({&shared, &own, &array});
    // Every object starts available in both stores.
    for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline})
        m_stores.Store(access).SetVariableAvailable(true, nullptr);
    // Each CheckDataCategory call queues the answer true only for ID 1, so only that variable
    // counts as single-storage.
    m_stores.m_model.OnCall("CheckDataCategory", [this](const SRecordedCall& call) {
        const auto* definition = static_cast<const CDDDefinition*>(call.objects[0]);
        m_stores.m_model.Queue("CheckDataCategory", definition->getID() == 1);
    });

    // Clearing all offline flags makes every offline object unavailable, the array included.
    // Online, only ID 1 follows, while ID 2 and the array stay available.
    Offline().SetVariableAvailable(false, nullptr);
    for (std::int32_t id : {1, 2})
        EXPECT_FALSE(Offline().GetVariableAvailable(VariableDefinition(id)));
    EXPECT_FALSE(Offline().GetVariableAvailable(ArrayDefinition(3)));
    EXPECT_FALSE(Online().GetVariableAvailable(VariableDefinition(1)));
    EXPECT_TRUE(Online().GetVariableAvailable(VariableDefinition(2)));
    EXPECT_TRUE(Online().GetVariableAvailable(ArrayDefinition(3)));
}

TEST_F(DataStoreTest, FlagsThatCannotTakeTheValueDoNotBounceBetweenTheStores)
{
    CDDVariable unread = MakeVariable(1, "unread", ddvTInt, CDDCommonVariant(1));
    // This variable may not be read.
    unread.putHandling(ddvhTRead, false);
    m_stores.Fill({&unread});
    m_stores.m_model.AnswerAlways("CheckDataCategory", true);

    // Clearing availability has no effect on it: the variable stays available.
    Offline().SetVariableAvailable(false, unread.getcDefinition());
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(1)));
    // Bounds the CheckDataCategory calls, so the flag does not travel back and forth between the
    // stores.
    EXPECT_LE(m_stores.m_model.Count("CheckDataCategory"), 2u);
}

TEST_F(DataStoreTest, OtherFlagsAreKeptAndMirrored)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    const CDDMenu menu(CDDDefinition(2, "menu", ddoKMenuDef));
    m_stores.Fill({&variable, &menu});
    m_stores.m_model.AnswerAlways("CheckDataCategory", true);
    const CDDDefinition definition = VariableDefinition(1);
    const CDDDefinition menuDefinition(2, "menu", ddoKMenuDef);

    // ToBeWritten, IsChecked and the menu's attribute flag, all set offline, show online.
    Offline().SetVariableToBeWritten(true, &definition);
    Offline().SetVariableIsChecked(false, &definition);
    Offline().SetAttributesAvailable(true, &menuDefinition);
    EXPECT_TRUE(Online().GetVariableToBeWritten(definition));
    EXPECT_FALSE(Online().GetVariableIsChecked(definition));
    EXPECT_TRUE(Online().GetAttributesAvailable(menuDefinition));

    // A menu takes IsChecked false and, not being a variable, answers unavailable.
    Offline().SetVariableIsChecked(false, &menuDefinition);
    EXPECT_FALSE(Offline().GetVariableIsChecked(menuDefinition));
    EXPECT_FALSE(Offline().GetVariableAvailable(menuDefinition));
    // Clearing attributes for all with a null definition reaches the online menu too.
    Offline().SetAttributesAvailable(false, nullptr);
    EXPECT_FALSE(Online().GetAttributesAvailable(menuDefinition));
}

TEST_F(DataStoreTest, AvailabilityLimitsClearTheirClassOfVariables)
{
    CDDVariable dynamic = MakeVariable(1, "dynamic", ddvTInt, CDDCommonVariant(1));
    PutClass(dynamic, ddvCDynamic);
    const CDDVariable plain = MakeVariable(2, "plain", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&dynamic, &plain});
    Offline().SetVariableAvailable(true, nullptr);

    // Setting the dynamic limit to its initial value changes nothing, so the dynamic variable
    // stays available.
    Offline().SetDynamicAvailability(CDataStore::kInitialAvailability);
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(1))) << "the same value touches nothing";

    // A dynamic limit of 100 clears only dynamic variables and is given to them. The static limit
    // of 200 then clears only the plain variable.
    Offline().SetDynamicAvailability(100);
    EXPECT_FALSE(Offline().GetVariableAvailable(VariableDefinition(1)));
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(2)));
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 1).getDynamicAvailability(), 100);

    Offline().SetVariableAvailable(true, nullptr);
    Offline().SetStaticAvailability(200);
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(1)));
    EXPECT_FALSE(Offline().GetVariableAvailable(VariableDefinition(2)));
    EXPECT_EQ(Offline().GetStaticAvailability(), 200);

    Offline().SetVariableAvailable(true, nullptr);
    // Both variables were made available at tick 1000. At 1150 the dynamic one is past its 100 and
    // expires, while the plain one is still within its 200.
    m_clock.Advance(150);
    EXPECT_FALSE(Offline().GetVariableAvailable(VariableDefinition(1))) << "dynamic values expire after 100 ms";
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDefinition(2)));
}

TEST_F(DataStoreTest, UnregisteredObjectsHaveNoAttributesUntilDependenciesAreRecorded)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&variable});
    // Setting attributes for all does not reach a definition that was never registered.
    Offline().SetAttributesAvailable(true, nullptr);
    EXPECT_FALSE(Offline().ReadObject(VariableDefinition(1))->getAttributesAvailable());
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(1)));

    // The first registration answers false and a repeated one true. Only after registration does
    // setting attributes reach the object.
    EXPECT_FALSE(Offline().RegisterDefinition(VariableDefinition(1)));
    EXPECT_TRUE(Offline().RegisterDefinition(VariableDefinition(1)));
    Offline().SetAttributesAvailable(true, nullptr);
    EXPECT_TRUE(Offline().ReadObject(VariableDefinition(1))->getAttributesAvailable());
}

// The read checks take the registration from the object's index entry,
// which an object added after its definition was registered must carry too.
TEST_F(DataStoreTest, ADefinitionRegisteredBeforeItsObjectIsAddedReadsWithAttributes)
{
    // Registered while the store holds no object 2; the object added afterwards must keep the
    // registration.
    EXPECT_FALSE(Offline().RegisterDefinition(VariableDefinition(2)));
    const CDDVariable registered = MakeVariable(2, "registered", ddvTInt, CDDCommonVariant(1));
    const CDDVariable other = MakeVariable(3, "other", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&registered, &other});
    Offline().SetAttributesAvailable(true, nullptr);

    EXPECT_TRUE(Offline().ReadValue(VariableDefinition(2)).has_value());
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDefinition(2))) << "registered before it was added";
    // The registered value can be read without changing the store.
    EXPECT_TRUE(Offline().ValueReadChangesNothing(VariableDefinition(2)));
    EXPECT_TRUE(Offline().ReadValue(VariableDefinition(3)).has_value());
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(3))) << "never registered";
}

TEST_F(DataStoreTest, ExpiredDynamicDependencyMarksTheObjectReadOnce)
{
    CDDVariable dynamic = MakeVariable(1, "dynamic", ddvTInt, CDDCommonVariant(1));
    PutClass(dynamic, ddvCDynamic);
    const CDDVariable target = MakeVariable(2, "target", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&dynamic, &target});
    // Variable 2's read depends on the dynamic variable 1, which is available from tick 1000 with
    // limit 100.
    Offline().SetDynamicAvailability(100);
    Offline().SetVariableAvailable(true, nullptr);
    Offline().SetAttributesAvailable(true, nullptr);
    Offline().AddReadDependency(VariableDefinition(2), VariableDefinition(1));

    EXPECT_TRUE(Offline().ReadObject(VariableDefinition(2))->getAttributesAvailable());
    // At 1101 the dependency has expired, and reading 2 clears its attributes.
    m_clock.Advance(101);
    EXPECT_FALSE(Offline().ReadObject(VariableDefinition(2))->getAttributesAvailable());
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(2)));

    // The dependency entry is dropped once it has fired, so attributes set again stay set.
    Offline().SetAttributesAvailable(true, nullptr);
    EXPECT_TRUE(Offline().ReadObject(VariableDefinition(2))->getAttributesAvailable())
        << "the entry is gone until it is recorded again";
}

TEST_F(DataStoreTest, ChangedVariableMarksTheObjectsThatReadIt)
{
    CDDVariable source = MakeVariable(1, "source", ddvTInt, CDDCommonVariant(1));
    const CDDVariable first = MakeVariable(2, "first", ddvTInt, CDDCommonVariant(1));
    const CDDVariable second = MakeVariable(3, "second", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&source, &first, &second});
    // Variables 2 and 3 depend on writes of 1; the repeated entry for 3 changes no outcome below.
    Offline().AddWriteDependency(VariableDefinition(2), VariableDefinition(1));
    Offline().AddWriteDependency(VariableDefinition(3), VariableDefinition(1));
    Offline().AddWriteDependency(VariableDefinition(3), VariableDefinition(1));
    Offline().SetAttributesAvailable(true, nullptr);

    // source is written with its stored value, so no reader is marked.
    m_stores.Write(i_ddmaTOffline, source);
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDefinition(2))) << "an unchanged value marks nothing";

    CDDVariable changed = source;
    changed.putAttributesAvailable(true);
    changed.putValue(CDDCommonVariant(2));
    changed.putToBeWritten(true);
    // A new value with ToBeWritten set marks both readers but not the source.
    m_stores.Write(i_ddmaTOffline, changed);
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(2)));
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(3)));
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDefinition(1)));

    Offline().SetAttributesAvailable(true, nullptr);
    // The same value 2 is written again, now with ToBeWritten cleared. The only difference for the
    // store is that the write went out, and the readers are marked.
    changed.putToBeWritten(false);
    m_stores.Write(i_ddmaTOffline, changed);
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(2))) << "a write that went out marks them";
}

TEST_F(DataStoreTest, SavedMethodValuesAreShownExceptTheSkippedOne)
{
    const CDDVariable first = MakeVariable(1, "first", ddvTInt, CDDCommonVariant(1));
    const CDDVariable second = MakeVariable(2, "second", ddvTInt, CDDCommonVariant(1));
    const CDDMenu menu(CDDDefinition(3, "menu", ddoKMenuDef));
    m_stores.Fill({&first, &second, &menu});
    // GetMethodObject caches each variable for the method, reading each once through the model. A
    // menu is not cached.
    ASSERT_NE(Offline().GetMethodObject(VariableDefinition(1)), nullptr);
    ASSERT_NE(Offline().GetMethodObject(VariableDefinition(2)), nullptr);
    EXPECT_EQ(Offline().GetMethodObject(CDDDefinition(3, "menu", ddoKMenuDef)), nullptr);
    EXPECT_EQ(m_stores.m_model.Count("ReadVariable"), 2u);

    std::vector<std::int32_t> shown;
    // Records each object shown; every call must carry the argument "1".
    m_stores.m_gui.OnCall("ShowObject", [&shown](const SRecordedCall& call) {
        shown.push_back(static_cast<CDDObject*>(call.objects[0])->getcDefinition()->getID());
        EXPECT_EQ(call.arguments[0], "1");
    });
    const CDDDefinition skip = VariableDefinition(2);
    // Saving with variable 2 skipped shows only variable 1.
    Offline().SaveMethodValues(nullptr, &skip);
    EXPECT_EQ(shown, std::vector<std::int32_t>{1});
    // The first save emptied the cache, so the second shows nothing.
    Offline().SaveMethodValues(nullptr, nullptr);
    EXPECT_EQ(shown.size(), 1u) << "the cache is empty after saving";
}

TEST_F(DataStoreTest, DiscardedMethodValuesArePutBack)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    const CDDVariable untouched = MakeVariable(2, "u", ddvTInt, CDDCommonVariant(1));
    const CDDArray array = MakeArray(3, "a", {1, 2});
    m_stores.Fill({&variable, &untouched, &array});
    Offline().SetVariableAvailable(true, nullptr);
    Offline().GetMethodObject(VariableDefinition(1));
    Offline().GetMethodObject(VariableDefinition(2));
    Offline().GetMethodObject(ArrayDefinition(3));

    // After caching, variable 1 is assigned 5 and the array's element 1 is set to 9.
    AssignVariableValue(m_stores.m_context, i_ddmaTOffline, variable, CDDCommonVariant(5));
    EXPECT_TRUE(Offline().GetVariableToBeWritten(VariableDefinition(1)));
    AssignArrayItem(m_stores.m_context, i_ddmaTOffline, array, 1, CDDCommonVariant(9L));
    EXPECT_EQ(m_stores.Array(i_ddmaTOffline, 3).getcItem(1)->getLong(), 9);
    // Cleared so that the counts below are those of the discard alone.
    m_stores.m_model.ClearCalls();

    // The discard puts back the cached values. Variable 1 returns to 1, no longer to be written
    // and unavailable, and variable 2, never changed, is not put back. The array element returns
    // to 2 through one WriteArray.
    Offline().DiscardMethodValues(nullptr);
    const CDDVariable restored = m_stores.Variable(i_ddmaTOffline, 1);
    EXPECT_EQ(restored.getcValuePlain()->getInt(), 1);
    EXPECT_FALSE(restored.getToBeWritten());
    EXPECT_FALSE(restored.getAvailablePlain()) << "a restored value is read again";
    EXPECT_EQ(m_stores.m_model.Count("PutVariableToStore"), 1u) << "only the changed variable";
    const CDDArray restoredArray = m_stores.Array(i_ddmaTOffline, 3);
    EXPECT_EQ(restoredArray.getcItem(1)->getLong(), 2);
    EXPECT_FALSE(restoredArray.getToBeWritten());
    EXPECT_EQ(m_stores.m_model.Count("WriteArray"), 1u);
}

TEST_F(DataStoreTest, DiscardAfterDisconnectKeepsTheCache)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    m_stores.Fill({&variable});
    Offline().GetMethodObject(VariableDefinition(1));
    // After Disconnect the discard leaves the cache as it is. Once the store is initialized again,
    // saving shows the cached variable.
    Offline().Disconnect();
    Offline().DiscardMethodValues(nullptr);
    Offline().Initialize(&m_stores.m_context);
    std::size_t shown = 0;
    m_stores.m_gui.OnCall("ShowObject", [&shown](const SRecordedCall&) { ++shown; });
    CDDDefinitionSet only;
    only.Add(VariableDefinition(1));
    Offline().SaveMethodValues(&only, nullptr);
    EXPECT_EQ(shown, 1u);
}

TEST_F(DataStoreTest, AssignmentsRespectHandlingAndClass)
{
    CDDVariable readOnly = MakeVariable(1, "r", ddvTInt, CDDCommonVariant(1));
    // This variable may not be written.
    readOnly.putHandling(ddvhTWrite, false);
    CDDVariable local = MakeVariable(2, "l", ddvTInt, CDDCommonVariant(1));
    PutClass(local, ddvCLocal);
    m_stores.Fill({&readOnly, &local});
    Offline().SetVariableAvailable(true, nullptr);
    Offline().SetAttributesAvailable(true, nullptr);

    // Neither assignment marks its variable to be written: one variable is read-only, the other
    // LOCAL, and the LOCAL value is still stored.
    AssignVariableValue(m_stores.m_context, i_ddmaTOffline, readOnly, CDDCommonVariant(3));
    AssignVariableValue(m_stores.m_context, i_ddmaTOffline, local, CDDCommonVariant(4));
    EXPECT_FALSE(Offline().GetVariableToBeWritten(VariableDefinition(1)));
    EXPECT_FALSE(Offline().GetVariableToBeWritten(VariableDefinition(2)));
    EXPECT_EQ(m_stores.Variable(i_ddmaTOffline, 2).getcValuePlain()->getInt(), 4);

    // Invalidating the LOCAL variable keeps it available but clears its attributes.
    InvalidateVariable(m_stores.m_context, i_ddmaTOffline, m_stores.Variable(i_ddmaTOffline, 2));
    EXPECT_TRUE(m_stores.Variable(i_ddmaTOffline, 2).getAvailablePlain()) << "a LOCAL value stays";
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(2)));
}

TEST_F(DataStoreTest, PutArrayDoesNothingWhileTheArrayIsLocked)
{
    const CDDArray array = MakeArray(3, "a", {1, 2});
    m_stores.Fill({&array});
    CDDArray changed = MakeArray(3, "a", {7, 7});
    {
        // While the array is locked, PutArray refuses, changes nothing and runs no dependency.
        const std::unique_ptr<CObjectLock> lock = Offline().LockObject(ArrayDefinition(3));
        EXPECT_FALSE(PutArray(m_stores.m_context, i_ddmaTOffline, changed));
    }
    EXPECT_EQ(m_stores.Array(i_ddmaTOffline, 3).getcItem(0)->getLong(), 1);
    EXPECT_EQ(m_stores.m_model.Count("ExecuteAttributeDependecies"), 0u);
    // Unlocked, PutArray writes, runs the dependencies once and leaves no lock behind.
    EXPECT_TRUE(PutArray(m_stores.m_context, i_ddmaTOffline, changed));
    EXPECT_EQ(m_stores.Array(i_ddmaTOffline, 3).getcItem(0)->getLong(), 7);
    EXPECT_EQ(m_stores.m_model.Count("ExecuteAttributeDependecies"), 1u);
    EXPECT_FALSE(Offline().IsLocked(ArrayDefinition(3)));
}

TEST_F(DataStoreTest, StateRoundTripAndRefusedObjectsField)
{
    const CDDVariable variable = MakeVariable(1, "v", ddvTInt, CDDCommonVariant(1));
    Offline().AddObject(variable);
    Offline().SetDynamicAvailability(11);
    Offline().SetStaticAvailability(22);
    Offline().PutModified(true);
    std::stringstream state;
    // Writing the state clears the modified flag, and reading it into another store clears that
    // store's flag too.
    Offline().WriteState(state);
    EXPECT_FALSE(Offline().GetModified());

    CDataStore restored(i_ddmaTOffline);
    restored.PutModified(true);
    restored.ReadState(state);
    EXPECT_FALSE(restored.GetModified());
    EXPECT_EQ(restored.GetDynamicAvailability(), 11);
    EXPECT_EQ(restored.GetStaticAvailability(), 22);
    const std::unique_ptr<CDDObject> object = restored.ReadObject(VariableDefinition(1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->CastToVariable()->getcValuePlain()->getInt(), 1);

    // A hand-built stream the store refuses. ReadState throws ESerializeException, and the limit
    // read earlier stays 11.
    std::stringstream refused;
    binio::WriteInt32(refused, 1);
    binio::WriteInt32(refused, 77);
    binio::WriteInt32(refused, 5);
    binio::WriteInt32(refused, 6);
    EXPECT_THROW(restored.ReadState(refused), ESerializeException);
    EXPECT_EQ(restored.GetDynamicAvailability(), 11);

    std::stringstream again;
    Offline().WriteState(again);
    std::string cut = again.str();
    // Cutting two bytes off the end makes the read throw, and nothing of the cut state is taken.
    cut.resize(cut.size() - 2);
    std::stringstream truncated(cut);
    CDataStore untouched(i_ddmaTOffline);
    EXPECT_THROW(untouched.ReadState(truncated), ECommonException);
    EXPECT_EQ(untouched.ReadObject(VariableDefinition(1)), nullptr) << "nothing is taken from a cut state";
}

TEST(DataStoreFactory, MakesStoresOfTheirAccess)
{
    EXPECT_EQ(NewOnlineDataStore()->getAccess(), i_ddmaTOnline);
    EXPECT_EQ(NewOfflineDataStore()->getAccess(), i_ddmaTOffline);
    const std::unique_ptr<IDataStore> store = NewOfflineDataStore();
    // A new store starts with both limits at -1000 and is not modified.
    EXPECT_EQ(store->GetDynamicAvailability(), -1000);
    EXPECT_EQ(store->GetStaticAvailability(), -1000);
    EXPECT_FALSE(store->GetModified());
}

namespace {

// Three store pairs over the same description: one given copies, two
// sharing one set of objects. Each step runs on the copying pair and on the
// first sharing pair; both must show the same, the second sharing pair and
// the shared objects must show nothing of it.
class SharedObjectsTest : public DataStoreTest {
protected:
    // Five objects of different kinds: plain, dynamic and LOCAL variables, an array and a menu.
    // Each goes into both stores of the three pairs: as a copy in m_copying, and as the same
    // shared object in the other two.
    SharedObjectsTest()
    {
        CDDVariable dynamic = MakeVariable(2, "dynamic", ddvTInt, CDDCommonVariant(2));
        PutClass(dynamic, ddvCDynamic);
        CDDVariable local = MakeVariable(3, "local", ddvTInt, CDDCommonVariant(3));
        PutClass(local, ddvCLocal);
        m_objects.push_back(std::make_shared<CDDVariable>(MakeVariable(1, "plain", ddvTInt, CDDCommonVariant(1))));
        m_objects.push_back(std::make_shared<CDDVariable>(dynamic));
        m_objects.push_back(std::make_shared<CDDVariable>(local));
        m_objects.push_back(std::make_shared<CDDArray>(MakeArray(4, "array", {4, 5})));
        m_objects.push_back(std::make_shared<CDDMenu>(CDDDefinition(5, "menu", ddoKMenuDef)));
        for (const auto& object : m_objects) {
            // The bytes of each shared object before any step; ExpectSame checks that no step
            // changes them.
            m_sharedBytes.push_back(Bytes(*object));
            for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
                m_copying.Store(access).AddObject(*object);
                m_sharing.Store(access).AddSharedObject(object);
                m_bystander.Store(access).AddSharedObject(object);
            }
        }
        // The bystander pair's view before any step; this pair never runs a step and must keep
        // showing this view.
        m_untouched = Shows(m_bystander);
    }

    static std::string Bytes(const CDDObject& object)
    {
        std::ostringstream stream;
        object.Serialize(stream);
        return stream.str();
    }

    // ReadState, which must answer what the copy ReadObject hands out
    // answers, before the flag getters below clear what has expired.
    static std::string ReadStateShown(CDataStore& store, const CDDDefinition& definition)
    {
        // The read state is taken first, before ReadObject and the flag getters, which may clear
        // expired flags.
        const std::optional<SStoredReadState> state = store.ReadState(definition);
        const std::unique_ptr<CDDObject> copy = store.ReadObject(definition);
        CDDObjectVariable* variable = copy->CastToVariable();
        // Arrays carry the same flags; a menu is neither a variable nor an array and must have no
        // state.
        if (!variable)
            variable = copy->CastToArray();
        const std::string name(definition.getcName().ptr());
        if (!variable) {
            EXPECT_FALSE(state) << name << ": no variable, no state";
            return "none";
        }
        if (!state) {
            ADD_FAILURE() << name << ": no state";
            return "none";
        }
        EXPECT_EQ(state->available, variable->getAvailable()) << name << ": Available";
        EXPECT_EQ(state->lastSetTime, variable->getLastSetTime()) << name << ": LastSetTime";
        // Availability and stamp as one string, so Shows can compare them.
        return std::to_string(state->available) + " at " + std::to_string(state->lastSetTime);
    }

    // The steps each pair under test goes through, in order.
    struct SStep {
        const char* name;
        std::function<void(CStorePair&)> run;
    };
    // The clock steps advance the one shared clock each time they run, and every pair runs every
    // step. "time passes" therefore moves the clock 100 and "limits expire" 400, the same for both
    // pairs. The "visited" step uses a visitor that changes nothing, so the visit must change
    // nothing either.
    std::vector<SStep> Steps()
    {
        return {
            {"as added", [](CStorePair&) {}},
            {"all offline available", [](CStorePair& pair) { pair.m_offline.SetVariableAvailable(true, nullptr); }},
            {"time passes", [this](CStorePair&) { m_clock.Advance(50); }},
            {"availability limits",
             [](CStorePair& pair) {
                 // Limits of 100 and 400, set at tick 1100, which the clock reached after "time
                 // passes".
                 pair.m_offline.SetDynamicAvailability(100);
                 pair.m_offline.SetStaticAvailability(400);
             }},
            {"limits expire", [this](CStorePair&) { m_clock.Advance(200); }},
            {"one flag each",
             [this](CStorePair& pair) {
                 // One flag on each of three objects; the dynamic variable is made available
                 // again.
                 pair.m_online.SetVariableIsChecked(false, &m_plain);
                 pair.m_online.SetVariableToBeWritten(true, &m_array);
                 pair.m_online.SetVariableAvailable(true, &m_dynamic);
             }},
            {"attributes of all", [](CStorePair& pair) { pair.m_online.SetAttributesAvailable(false, nullptr); }},
            {"attributes of one", [this](CStorePair& pair) { pair.m_online.SetAttributesAvailable(true, &m_array); }},
            {"value written",
             [](CStorePair& pair) {
                 // The pair's Write of a new value 77 to the plain variable through the online
                 // store.
                 pair.Write(i_ddmaTOnline, MakeVariable(1, "plain", ddvTInt, CDDCommonVariant(77)));
             }},
            {"visited", [](CStorePair& pair) { pair.m_online.VisitObject(4, [](CDDObject&) {}); }},
            {"data set loaded",
             [](CStorePair& pair) {
                 // The data set comes from a separate pair holding variable 2 with value 22 and is
                 // loaded into the offline store only.
                 CStorePair source;
                 const CDDVariable saved = MakeVariable(2, "dynamic", ddvTInt, CDDCommonVariant(22));
                 source.Fill({&saved});
                 std::stringstream bytes;
                 source.m_offline.WritePersistentData(bytes);
                 pair.m_offline.ReadPersistentData(bytes);
             }},
        };
    }

    // Every object as read, every flag and the data set, in both stores.
    std::vector<std::string> Shows(CStorePair& pair)
    {
        // For the offline and then the online store: each object's read state, serialized bytes
        // and four flags, then the store's persistent data.
        std::vector<std::string> shown;
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            CDataStore& store = pair.Store(access);
            for (const auto& object : m_objects) {
                const CDDDefinition& definition = *object->getcDefinition();
                shown.push_back(ReadStateShown(store, definition));
                shown.push_back(Bytes(*store.ReadObject(definition)));
                shown.push_back(std::to_string(store.GetVariableAvailable(definition))
                                + std::to_string(store.GetVariableIsChecked(definition))
                                + std::to_string(store.GetVariableToBeWritten(definition))
                                + std::to_string(store.GetAttributesAvailable(definition)));
            }
            std::ostringstream dataSet;
            store.WritePersistentData(dataSet);
            shown.push_back(dataSet.str());
        }
        return shown;
    }

    void ExpectSame(const char* step)
    {
        // Shows runs the getters, which can clear expired flags, on each pair; the two calls
        // compare pairs with the same history.
        EXPECT_EQ(Shows(m_sharing), Shows(m_copying)) << step;
        EXPECT_EQ(Shows(m_bystander), m_untouched) << step;
        for (std::size_t index = 0; index < m_objects.size(); ++index)
            EXPECT_EQ(Bytes(*m_objects[index]), m_sharedBytes[index]) << step << ": shared object " << index;
    }

    const CDDDefinition m_plain {1, "plain", ddoKVariableDef};
    const CDDDefinition m_dynamic {2, "dynamic", ddoKVariableDef};
    const CDDDefinition m_array {4, "array", ddoKArrayDef};
    std::vector<std::shared_ptr<const CDDObject>> m_objects;
    std::vector<std::string> m_sharedBytes;
    CStorePair m_copying;
    CStorePair m_sharing;
    CStorePair m_bystander;
    std::vector<std::string> m_untouched;
};

} // namespace

TEST_F(SharedObjectsTest, ShowWhatCopiesShowAndKeepChangesToTheirInstance)
{
    const std::vector<SStep> steps = Steps();
    for (const SStep& step : steps) {
        // The copying pair runs the step first, then the sharing pair, so the clock steps advance
        // twice per step.
        step.run(m_copying);
        step.run(m_sharing);
        ExpectSame(step.name);
    }
    std::ostringstream copyingState;
    std::ostringstream sharingState;
    m_copying.m_online.WriteState(copyingState);
    m_sharing.m_online.WriteState(sharingState);
    // Finally, the online states written by both pairs must be equal byte for byte.
    EXPECT_EQ(sharingState.str(), copyingState.str()) << "the state of every object";
}

// Stores that take the objects as one run (a later instance's stores
// handed the objects the first instance was) answer as stores that added
// them one by one, through every step; a store that took the same run
// beside them sees nothing of it.
TEST_F(SharedObjectsTest, StoresThatTookARunShowWhatStoresAddedToOneByOneShow)
{
    // The delivered set refers to the fixture's shared objects, not to copies.
    CDDObjectSet delivered;
    for (const auto& object : m_objects)
        delivered.Add(CDDObjectPtr::Sharing(object));
    const std::shared_ptr<const CSharedStoreRun> run = CSharedStoreRun::Of(delivered);
    ASSERT_NE(run, nullptr);
    CStorePair taking;
    CStorePair takingBystander;
    // Both stores of both pairs start empty, so each store takes the run.
    for (CStorePair* pair : {&taking, &takingBystander}) {
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline})
            EXPECT_TRUE(pair->Store(access).TakeSharedRun(*run)) << access << ": an empty store takes the run";
    }
    // The second taking pair never runs a step; its view is compared at every step.
    const std::vector<std::string> bystanderUntouched = Shows(takingBystander);
    EXPECT_EQ(bystanderUntouched, m_untouched) << "as taken";
    // Only m_sharing and taking run each step here, so the clock steps again advance twice per
    // step.
    for (const SStep& step : Steps()) {
        step.run(m_sharing);
        step.run(taking);
        EXPECT_EQ(Shows(taking), Shows(m_sharing)) << step.name;
        EXPECT_EQ(Shows(takingBystander), bystanderUntouched) << step.name << ": the other store that took it";
        for (std::size_t index = 0; index < m_objects.size(); ++index)
            EXPECT_EQ(Bytes(*m_objects[index]), m_sharedBytes[index]) << step.name << ": shared object " << index;
    }
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        std::ostringstream takingState;
        std::ostringstream sharingState;
        taking.Store(access).WriteState(takingState);
        m_sharing.Store(access).WriteState(sharingState);
        EXPECT_EQ(takingState.str(), sharingState.str()) << access << ": the state of every object";
        // After taking the run, the name index finds the array.
        EXPECT_EQ(taking.Store(access).GetDefinition("array")->getID(), 4) << access << ": found by name";
    }
}

// A store reads the run's objects without a count of each: it keeps the
// run, and so the objects, alive after everyone else let go of them.
TEST(SharedStoreRunTest, AStoreThatTookARunKeepsItsObjectsAliveAlone)
{
    auto pair = std::make_unique<CStorePair>();
    std::weak_ptr<const CDDObject> watched;
    {
        std::shared_ptr<const CDDObject> plain =
            std::make_shared<CDDVariable>(MakeVariable(1, "plain", ddvTInt, CDDCommonVariant(41)));
        watched = plain;
        CDDObjectSet delivered;
        // Moving plain into the set leaves only the set, and after Of also the run, holding the
        // variable.
        delivered.Add(CDDObjectPtr::Sharing(std::move(plain)));
        delivered.Add(CDDObjectPtr::Sharing(std::make_shared<CDDMenu>(CDDDefinition(5, "menu", ddoKMenuDef))));
        const std::shared_ptr<const CSharedStoreRun> run = CSharedStoreRun::Of(delivered);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(pair->m_online.TakeSharedRun(*run));
        // The store reads the run's objects without adding to their count, so the count is 2 right
        // after the take.
        EXPECT_EQ(watched.use_count(), 2) << "held by the set and the run alone";
    }
    // The set and the run are out of scope; only the store's hold on the run keeps the variable.
    EXPECT_FALSE(watched.expired()) << "the store keeps the run";
    ASSERT_NE(pair->m_online.getcObjects().getcItem(1), nullptr);
    EXPECT_TRUE(pair->m_online.getcObjects().getcItem(1)->IsShared()) << "still read in place";
    EXPECT_EQ(pair->m_online.getcObjects().getcItem(1)->getcPtr(), watched.lock().get());
    const std::unique_ptr<CDDDefinition> definition = pair->m_online.GetDefinition("plain");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(pair->m_online.ReadValue(*definition), CDDCommonVariant(41)) << "read as delivered";
    // Destroying the pair destroys the store and its run, and with them the last owner of the
    // variable.
    pair.reset();
    EXPECT_TRUE(watched.expired()) << "given back with the store";
}

// A run is made only where an empty store can take it without the checks of
// adding one by one; a store holding objects already refuses it untouched.
TEST_F(SharedObjectsTest, ARunHoldsSharedObjectsOfDistinctNamesAndGoesOnlyIntoAnEmptyStore)
{
    const auto setOf = [](std::initializer_list<std::shared_ptr<const CDDObject>> objects) {
        CDDObjectSet set;
        for (const auto& object : objects)
            set.Add(CDDObjectPtr::Sharing(object));
        return set;
    };
    const std::shared_ptr<const CDDObject> sameName =
        std::make_shared<CDDVariable>(MakeVariable(9, "plain", ddvTInt, CDDCommonVariant(9)));
    // One shared object and one owned copy in the same set.
    CDDObjectSet withOwnObject = setOf({m_objects[0]});
    withOwnObject.Add(CDDObjectPtr(m_objects[1]->GetObjectCopy()));
    struct SCase {
        const char* name;
        CDDObjectSet set;
        bool made;
    };
    // A run is made only from shared objects with distinct names. An owned copy, a second "plain"
    // or an empty set each yield none.
    SCase cases[] = {
        {"shared objects", setOf({m_objects[0], m_objects[3], m_objects[4]}), true},
        {"an object not shared", std::move(withOwnObject), false},
        {"a name twice", setOf({m_objects[0], sameName}), false},
        {"no objects", CDDObjectSet(), false},
    };
    for (const SCase& each : cases)
        EXPECT_EQ(CSharedStoreRun::Of(each.set) != nullptr, each.made) << each.name;

    const CDDObjectSet delivered = setOf({m_objects[0], m_objects[3]});
    const std::shared_ptr<const CSharedStoreRun> run = CSharedStoreRun::Of(delivered);
    ASSERT_NE(run, nullptr);
    // Holds asks for the very same objects, in whatever set. An equal copy or a subset does not
    // count.
    EXPECT_TRUE(run->Holds(delivered)) << "the very objects";
    EXPECT_TRUE(run->Holds(setOf({m_objects[0], m_objects[3]}))) << "the same objects in another set";
    const std::shared_ptr<const CDDObject> equalCopy(m_objects[3]->GetObjectCopy());
    EXPECT_FALSE(run->Holds(setOf({m_objects[0], equalCopy}))) << "an equal copy is not the object";
    EXPECT_FALSE(run->Holds(setOf({m_objects[0]}))) << "fewer objects";

    CStorePair holding;
    // The store already holds the menu, so it refuses the run and keeps only the menu.
    holding.m_online.AddSharedObject(m_objects[4]);
    EXPECT_FALSE(holding.m_online.TakeSharedRun(*run)) << "a store holding an object";
    EXPECT_EQ(holding.m_online.getcObjects().getCount(), 1) << "nothing taken";
    EXPECT_EQ(holding.m_online.GetDefinition("plain"), nullptr) << "not found by name";
    EXPECT_NE(holding.m_online.GetDefinition("menu"), nullptr) << "the object held";
}

// A data set loaded into a store that shares its variables keeps the loaded
// fields beside the shared objects: every read, write and save must show
// what the store given copies shows, and the shared objects stay untouched.
namespace {

std::string ObjectBytes(const CDDObject& object)
{
    std::ostringstream stream;
    object.Serialize(stream);
    return stream.str();
}

} // namespace

TEST(SharedObjectsLoadTest, LoadedFieldsShowAsInACopyWhereverTheVariableIsReached)
{
    plat::CVirtualClock clock{1000};
    plat::CScopedClock scopedClock(clock);
    // The shared variable has a unit and error code 3. The data set gives it value 11, error code
    // 7 and ToBeWritten.
    CDDVariable withUnit = MakeVariable(1, "withUnit", ddvTInt, CDDCommonVariant(1));
    withUnit.putVariableUnit("mA");
    withUnit.putErrorCode(3);
    const auto shared = std::make_shared<CDDVariable>(withUnit);
    const auto sharedText = std::make_shared<CDDVariable>(MakeVariable(2, "text", ddvTASCII, CDDCommonVariant("a")));
    const std::string sharedBytes = ObjectBytes(*shared);
    CStorePair copying;
    CStorePair sharing;
    // Both offline stores get the two variables: copies in one pair, the shared objects in the
    // other.
    for (const std::shared_ptr<CDDVariable>& object : {shared, sharedText}) {
        copying.m_offline.AddObject(*object);
        sharing.m_offline.AddSharedObject(object);
    }

    CStorePair source;
    CDDVariable saved = MakeVariable(1, "withUnit", ddvTInt, CDDCommonVariant(11));
    saved.putErrorCode(7);
    saved.putToBeWritten(true);
    const CDDVariable savedText = MakeVariable(2, "text", ddvTASCII, CDDCommonVariant("loaded"));
    source.Fill({&saved, &savedText});
    std::stringstream dataSet;
    // The data set's bytes are kept so that the steps can load them more than once.
    source.m_offline.WritePersistentData(dataSet);
    const std::string bytes = dataSet.str();

    const CDDDefinition first(1, "withUnit", ddoKVariableDef);
    const CDDDefinition second(2, "text", ddoKVariableDef);
    struct SStep {
        const char* name;
        std::function<std::string(CDataStore&)> run;
    };
    const auto read = [](CDataStore& store, const CDDDefinition& definition) {
        return ObjectBytes(*store.ReadObject(definition));
    };
    // Takes the variable by value, locks its definition for the write and answers the write result
    // as a string.
    const auto write = [](CDataStore& store, CDDVariable variable) {
        const std::unique_ptr<CObjectLock> lock = store.LockObject(*variable.getcDefinition());
        return std::to_string(store.WriteObject(*lock, variable));
    };
    // The steps run in order on both stores. "loaded value written again" writes back the loaded
    // variable as read, which the sharing store must take as the copying store does.
    const SStep steps[] = {
        {"loaded",
         [&](CDataStore& store) {
             std::istringstream in(bytes);
             store.ReadPersistentData(in);
             return read(store, first) + read(store, second);
         }},
        {"value read",
         [&](CDataStore& store) {
             return std::string(store.ReadValue(first)->getString().ptr()) + "|" + store.ReadValue(second)->getString().ptr();
         }},
        {"read into an object",
         [&](CDataStore& store) {
             CDDVariable into;
             store.ReadObjectInto(first, into);
             return ObjectBytes(into);
         }},
        {"flags", [&](CDataStore& store) { return std::to_string(store.GetVariableToBeWritten(first)); }},
        {"saved",
         [&](CDataStore& store) {
             std::ostringstream out;
             store.WritePersistentData(out);
             return out.str();
         }},
        {"loaded value written again",
         [&](CDataStore& store) { return write(store, *store.ReadObject(first)->CastToVariable()); }},
        {"loaded again and visited",
         [&](CDataStore& store) {
             // Loads the data set again and compares what a visitor sees of variable 2 with what a
             // read hands out.
             std::istringstream in(bytes);
             store.ReadPersistentData(in);
             std::string visited;
             store.VisitObject(2, [&visited](CDDObject& object) { visited = ObjectBytes(object); });
             return visited + read(store, second);
         }},
        {"other value written",
         [&](CDataStore& store) {
             return write(store, MakeVariable(2, "text", ddvTASCII, CDDCommonVariant("other"))) + read(store, second);
         }},
        {"state",
         [&](CDataStore& store) {
             std::ostringstream out;
             store.WriteState(out);
             return out.str();
         }},
    };
    for (const SStep& step : steps) {
        // Both sides run the step, each on its own store, so the unspecified order in which the
        // two arguments are evaluated does not matter. The shared object must stay as it was made.
        EXPECT_EQ(step.run(sharing.m_offline), step.run(copying.m_offline)) << step.name;
        EXPECT_EQ(ObjectBytes(*shared), sharedBytes) << step.name << ": the shared object";
    }
}

// A reply skips the value read of a variable whose relations run nothing:
// the store allows it only where ReadValue would leave the store as it is.
TEST_F(DataStoreTest, AValueReadChangesNothingOnlyWhereReadValueLeavesTheStoreAsItIs)
{
    CDDVariable dynamic = MakeVariable(1, "dynamic", ddvTInt, CDDCommonVariant(1));
    PutClass(dynamic, ddvCDynamic);
    const CDDVariable plain = MakeVariable(2, "plain", ddvTInt, CDDCommonVariant(1));
    const CDDVariable reader = MakeVariable(3, "reader", ddvTInt, CDDCommonVariant(1));
    // The value is then made Null.
    CDDVariable unfilled = MakeVariable(4, "unfilled", ddvTInt, CDDCommonVariant(1));
    *unfilled.getValuePlain() = CDDCommonVariant();
    m_stores.Fill({&dynamic, &plain, &reader, &unfilled});
    Offline().SetAttributesAvailable(true, nullptr);
    const auto untouched = [&](std::int32_t id) { return Offline().ValueReadChangesNothing(VariableDefinition(id)); };

    // ID 77 is not held, so a read would read nothing.
    EXPECT_TRUE(untouched(77)) << "not held: ReadValue reads nothing";
    // Before registration, a read of 2 clears its attributes, so that read does change the store.
    EXPECT_FALSE(untouched(2)) << "unregistered before any dependency is recorded";
    EXPECT_TRUE(Offline().ReadValue(VariableDefinition(2)).has_value());
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(2))) << "the read marked it";
    // All four are registered, so only the value and the dependencies decide below.
    for (const std::int32_t id : {1, 2, 3, 4})
        Offline().RegisterDefinition(VariableDefinition(id));
    EXPECT_TRUE(untouched(2)) << "registered";

    // The read fills in a Null value, so the first read changes the store and the second does not.
    EXPECT_FALSE(untouched(4)) << "a Null value is filled in by the read";
    EXPECT_NE(Offline().ReadValue(VariableDefinition(4))->getVariantType(), vtNull);
    EXPECT_TRUE(untouched(4)) << "filled in";

    // Variable 3's read now depends on the dynamic variable 1, with limit 100 from tick 1000.
    Offline().SetDynamicAvailability(100);
    Offline().SetVariableAvailable(true, nullptr);
    Offline().SetAttributesAvailable(true, nullptr);
    Offline().AddReadDependency(VariableDefinition(3), VariableDefinition(1));
    EXPECT_FALSE(untouched(3)) << "a recorded dependency is checked by the read";
    EXPECT_TRUE(untouched(2)) << "no dependency recorded for it";
    // At 1101 the dependency has expired: reading 2 keeps its attributes, while reading 3 clears
    // them.
    m_clock.Advance(101);
    Offline().ReadValue(VariableDefinition(2));
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDefinition(2)));
    Offline().ReadValue(VariableDefinition(3));
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDefinition(3))) << "the expired dependency marked it";

    CRecordingDataStore base;
    // A store that cannot tell answers false.
    EXPECT_FALSE(base.ValueReadChangesNothing(VariableDefinition(2))) << "a store that cannot tell";
}

// A bound reply is taken in one pass or not at all: a store that holds a
// checked read dependency for one of its variables, no variable of its own
// for one, or a lock on one, changes none of them and leaves every decoded
// value to the steps the caller then takes one by one.
TEST_F(DataStoreTest, ABoundReplyIsTakenWholeOrNotAtAll)
{
    struct SCase {
        const char* label;
        std::vector<std::int32_t> ids;
        bool dependency;
        bool taken;
        bool locked = false;
    };
    // Four cases: three plain variables, a read dependency on 2, an ID 9 the store lacks, and
    // variable 3 locked. Only the first reply is taken; in the others none of the variables
    // changes.
    const SCase cases[] = {
        {"plain variables", {1, 2, 3}, false, true},
        {"a read dependency on the second", {1, 2, 3}, true, false},
        {"a variable the store lacks", {1, 2, 9}, false, false},
        {"the third locked", {1, 2, 3}, false, false, true},
    };
    for (const SCase& c : cases) {
        CStorePair stores;
        CDDVariable first = MakeVariable(1, "first", ddvTInt, CDDCommonVariant(10));
        CDDVariable second = MakeVariable(2, "second", ddvTInt, CDDCommonVariant(20));
        CDDVariable third = MakeVariable(3, "third", ddvTInt, CDDCommonVariant(30));
        stores.Fill({&first, &second, &third});
        CDataStore& store = stores.m_online;
        // All variables start unavailable, so a taken item shows by becoming available.
        store.SetVariableAvailable(false, nullptr);
        if (c.dependency)
            store.AddReadDependency(VariableDefinition(2), VariableDefinition(1));
        std::vector<CDDDefinition> definitions;
        std::vector<CDDStoreBoundItems::SItem> decoded(c.ids.size());
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            definitions.push_back(VariableDefinition(c.ids[i]));
            decoded[i].position = static_cast<std::int32_t>(i);
            decoded[i].decoded = CDDStoreBoundItems::EDecoded::Value;
            // The decoded values are 100 plus the ID, e.g. 102 for variable 2; the stored values
            // are 10 times the ID.
            decoded[i].value = CDDCommonVariant(100 + c.ids[i]);
            decoded[i].tick = 1000;
        }
        std::vector<IDataStore::SBoundReplyItem> items;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            items.push_back({&definitions[i], &decoded[i], static_cast<std::int32_t>(i)});
        std::int32_t changes = 0;
        // Counts the calls and makes the variable available with the item's tick, so the checks
        // below see which variables the pass reached.
        const IDataStore::BoundChange change = [&](CDDVariable& stored, const CDDStoreBoundItems::SItem& item) {
            ++changes;
            stored.putAvailablePlain(true);
            stored.putLastSetTime(item.tick);
        };
        // The lock on 3 is held through the take.
        const std::unique_ptr<CObjectLock> lock = c.locked ? store.LockObject(VariableDefinition(3)) : nullptr;

        EXPECT_EQ(store.TakeBoundReply(items, change, 1000), c.taken) << c.label;
        EXPECT_EQ(changes, c.taken ? 3 : 0) << c.label << ": changes applied";
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            const std::int32_t id = c.ids[i];
            const std::string label = std::string(c.label) + ", variable " + std::to_string(id);
            // A taken item is marked Nothing; a refused one keeps its Value for the caller's later
            // steps.
            EXPECT_EQ(decoded[i].decoded, c.taken ? CDDStoreBoundItems::EDecoded::Nothing
                                                  : CDDStoreBoundItems::EDecoded::Value)
                << label << ": left to apply";
            EXPECT_FALSE(items[i].failed) << label;
            // ID 9 has no stored variable to check.
            if (id > 3)
                continue;
            const std::optional<CDDCommonVariant> value = store.ReadValue(VariableDefinition(id));
            ASSERT_TRUE(value.has_value()) << label;
            EXPECT_EQ(value->getLong(), c.taken ? 100 + id : 10 * id) << label << ": stored value";
            EXPECT_EQ(store.GetVariableAvailable(VariableDefinition(id)), c.taken) << label << ": available";
        }
    }
}

// The one pass writes a decoded value as a write of the variable would: a
// value equal to the stored one modifies nothing and marks no object that
// reads the variable, a value that differs does both, and an equal value of
// other bits (a negative zero for a zero) is taken all the same.
TEST_F(DataStoreTest, ABoundReplyWritesAValueAsAWriteWould)
{
    struct SCase {
        const char* label;
        CDDCommonVariant stored;
        CDDCommonVariant decoded;
        bool modified;
    };
    // The same int leaves the store unmodified and the reader unmarked; a different int changes
    // both. -0.0 for 0.0 and 1.0 for 1 count as equal, yet the decoded bits and type are what the
    // store keeps.
    const SCase cases[] = {
        {"the same number", CDDCommonVariant(10), CDDCommonVariant(10), false},
        {"another number", CDDCommonVariant(10), CDDCommonVariant(11), true},
        {"a negative zero for a zero", CDDCommonVariant(0.0F), CDDCommonVariant(-0.0F), false},
        {"a float for an integer of that value", CDDCommonVariant(1), CDDCommonVariant(1.0F), false},
    };
    for (const SCase& c : cases) {
        CStorePair stores;
        CDDVariable source = MakeVariable(1, "source", ddvTInt, c.stored);
        const CDDVariable reader = MakeVariable(2, "reader", ddvTInt, CDDCommonVariant(1));
        stores.Fill({&source, &reader});
        CDataStore& store = stores.m_online;
        // Variable 2 depends on writes of 1, so only a change marks it.
        store.AddWriteDependency(VariableDefinition(2), VariableDefinition(1));
        store.SetAttributesAvailable(true, nullptr);
        // Cleared so that only the take's change counts.
        store.PutModified(false);
        const CDDDefinition definition = VariableDefinition(1);
        CDDStoreBoundItems::SItem decoded;
        decoded.decoded = CDDStoreBoundItems::EDecoded::Value;
        decoded.value = c.decoded;
        std::vector<IDataStore::SBoundReplyItem> items {{&definition, &decoded, 0}};

        // The change callback does nothing, so the outcome rests on the take's own write.
        ASSERT_TRUE(store.TakeBoundReply(items, [](CDDVariable&, const CDDStoreBoundItems::SItem&) {}, 1000))
            << c.label;
        EXPECT_EQ(store.GetModified(), c.modified) << c.label << ": store modified";
        EXPECT_EQ(store.GetAttributesAvailable(VariableDefinition(2)), !c.modified) << c.label << ": reader marked";
        const std::optional<CDDCommonVariant> value = store.ReadValue(definition);
        ASSERT_TRUE(value.has_value()) << c.label;
        EXPECT_EQ(value->getVariantType(), c.decoded.getVariantType()) << c.label << ": stored type";
        EXPECT_EQ(value->StoredBytes(), c.decoded.StoredBytes()) << c.label << ": stored bits";
    }
}

// A bound item keeps the store's note of where its variable is from the bind
// to the take. Whatever changed the store meanwhile, the item reaches the
// variable the store holds then: through the note while the store's index
// stands, by a lookup once the index was built anew or when the note is the
// other store's, and not at all once the store holds no such variable, when
// the reply is left to the steps one by one.
TEST_F(DataStoreTest, ABoundItemReachesTheVariableTheStoreHoldsAtTheTake)
{
    // Serializes a store holding the given IDs, with values 7 times the ID, to be read into the
    // store under test.
    const auto stateOf = [](std::vector<std::int32_t> ids) {
        CDataStore source(i_ddmaTOnline);
        for (const std::int32_t id : ids)
            source.AddObject(MakeVariable(id, CStrPP("state") + CStrPP(id), ddvTInt, CDDCommonVariant(7 * id)));
        auto state = std::make_shared<std::stringstream>();
        source.WriteState(*state);
        return state;
    };
    struct SCase {
        const char* label;
        std::function<void(CDataStore&)> change;
        bool noteOfTheOtherStore;
        bool taken;
    };
    // Only the state read in without variable 1 leaves the reply untaken. The note from the
    // offline store is still taken by the online one.
    const SCase cases[] = {
        {"nothing changed", [](CDataStore&) {}, false, true},
        {"the variable written again",
         [](CDataStore& store) {
             CDDVariable other = MakeVariable(1, "first", ddvTInt, CDDCommonVariant(50));
             const std::unique_ptr<CObjectLock> lock = store.LockObject(VariableDefinition(1));
             store.WriteObject(*lock, other);
         },
         false, true},
        {"a state read in that holds the variable",
         [&](CDataStore& store) { store.ReadState(*stateOf({1, 2})); }, false, true},
        {"a state read in without the variable",
         [&](CDataStore& store) { store.ReadState(*stateOf({2})); }, false, false},
        {"the note of the other store", [](CDataStore&) {}, true, true},
    };
    for (const SCase& c : cases) {
        CStorePair stores;
        CDDVariable first = MakeVariable(1, "first", ddvTInt, CDDCommonVariant(10));
        CDDVariable second = MakeVariable(2, "second", ddvTInt, CDDCommonVariant(20));
        stores.Fill({&first, &second});
        CDataStore& store = stores.m_online;
        // In the last case the note comes from the offline store, while the take runs on the
        // online one.
        CDataStore& noting = c.noteOfTheOtherStore ? stores.m_offline : store;
        const CDDDefinition definition = VariableDefinition(1);
        CDDStoreBoundItems::SItem decoded;
        // BindVariable fills the note and must answer the variable.
        ASSERT_NE(noting.BindVariable(definition, decoded.note), nullptr) << c.label;
        EXPECT_NE(decoded.note.entry, nullptr) << c.label << ": noted";

        c.change(store);
        // After the change, peeking the bound item must reach what a plain peek by ID reaches.
        EXPECT_EQ(store.PeekBoundItem(1, decoded), store.PeekBoundVariable(1)) << c.label << ": peeked";
        decoded.decoded = CDDStoreBoundItems::EDecoded::Value;
        decoded.value = CDDCommonVariant(101);
        std::vector<IDataStore::SBoundReplyItem> items {{&definition, &decoded, 0}};
        EXPECT_EQ(store.TakeBoundReply(items, [](CDDVariable&, const CDDStoreBoundItems::SItem&) {}, 1000), c.taken)
            << c.label;

        // Where the reply is taken, the online store holds 101; where it is not, the store holds
        // no variable 1 at all.
        const std::optional<CDDCommonVariant> value = store.ReadValue(definition);
        EXPECT_EQ(value.has_value(), c.taken) << c.label << ": held";
        if (value) {
            EXPECT_EQ(value->getLong(), 101) << c.label << ": stored value";
        }
        EXPECT_EQ(decoded.decoded, c.taken ? CDDStoreBoundItems::EDecoded::Nothing : CDDStoreBoundItems::EDecoded::Value)
            << c.label << ": left to apply";
        // The offline store keeps 10 in every case, including the one whose note came from it.
        const std::optional<CDDCommonVariant> other = stores.m_offline.ReadValue(definition);
        ASSERT_TRUE(other.has_value()) << c.label;
        EXPECT_EQ(other->getLong(), 10) << c.label << ": the other store's value";
    }
}

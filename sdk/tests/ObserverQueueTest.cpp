// The observer queue: its records by definition ID and the service ring's
// operations as tables of ring states before and after; and the observer
// manager's two faces towards the object observers, their slots and
// dispatch ids, called late-bound.
#include "sdk/ObserverQueue.h"
#include "sdk/tests/ObserverTestDoubles.h"

#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using sdktest::CCountedDefinition;
using sdktest::CRecordingObserverUpdate;

// Ring states as text: "A0 B1 * C1" is the online slot of the entry with
// ID 'A', the offline slot of 'B', the cycle marker, the offline slot of
// 'C'.
std::string PairText(const SServicePair& pair)
{
    // The marker is recognised by its access type alone, whatever its ID.
    if (pair.access == ServiceRing::kMarkerAccessType)
        return "*";
    // The ID is written as a character, so test IDs are character codes such as 'A'. "B1" is the
    // entry with ID 'B', access 1.
    return std::string(1, static_cast<char>(pair.id)) + std::to_string(pair.access);
}

// Walks the ring from front to back. Pairs whose entry was erased still appear, as the table's
// "after" states show.
std::string RingText(const ObserverQueue& queue)
{
    std::string text;
    for (const SServicePair& pair : queue.Ring())
        text += (text.empty() ? "" : " ") + PairText(pair);
    return text;
}

// Splits on whitespace, so several blanks or leading blanks produce no empty words.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// An entry whose definition carries the ID, so that a result names it.
ObserverEntry EntryFor(std::int32_t id)
{
    ObserverEntry entry;
    // The definition carries the ID, so EntryText can name the entry back from it.
    entry.definition = sdktest::MakeDefinition(id).Get();
    return entry;
}

void InsertPair(ObserverQueue& queue, const std::string& word)
{
    // The first character is the ID and the second a digit for the access type: "A0" becomes ID
    // 65, access 0.
    const std::int32_t id = word.at(0);
    queue.Insert(id, EntryFor(id), word.at(1) - '0');
}

// The pairs in front of the marker are inserted first and the marker then
// advanced behind them; the pairs after it are inserted last. The entries
// of `erased` go afterwards, leaving their pairs stale.
void Build(ObserverQueue& queue, const std::string& ring, const std::string& erased)
{
    const std::vector<std::string> words = Words(ring);
    bool beforeMarker = true;
    for (const std::string& word : words) {
        // A new queue holds only the marker at the front. When pairs were inserted before the "*",
        // one Advance sends the marker behind them all: "* A0 B1" becomes "A0 B1 *". When the "*"
        // comes first, the ring is idle and nothing moves.
        if (word == "*") {
            beforeMarker = false;
            if (!queue.IsIdle())
                queue.Advance();
        } else {
            InsertPair(queue, word);
        }
    }
    // A ring text without "*" cannot be built, since the marker's place would be unknown.
    ASSERT_FALSE(beforeMarker && !words.empty()) << "a ring text names the marker";
    // Entries are erased only after the ring is built, so their pairs stay in the ring as stale
    // pairs.
    for (char id : erased)
        queue.Erase(id);
}

std::string EntryText(const ObserverEntry* entry)
{
    // A null entry is written as "-".
    if (!entry)
        return "-";
    LONG id = 0;
    entry->definition->get_ID(&id);
    return std::string(1, static_cast<char>(id));
}

// Runs the operations ("Advance, FirstEntryOfAccess 1, ...") and gives the
// answers of the queries, separated by blanks.
std::string RunOperations(ObserverQueue& queue, const std::string& operations)
{
    std::vector<std::string> answers;
    std::istringstream stream(operations);
    // Operations are separated by commas and their arguments by blanks. Only queries add an
    // answer, so "Insert A1" contributes nothing.
    for (std::string operation; std::getline(stream, operation, ',');) {
        const std::vector<std::string> words = Words(operation);
        const std::string& name = words.at(0);
        if (name == "Insert")
            InsertPair(queue, words.at(1));
        else if (name == "MoveToFront")
            queue.MoveToFront(words.at(1).at(0), words.at(1).at(1) - '0');
        else if (name == "Advance")
            queue.Advance();
        else if (name == "FrontEntry")
            answers.push_back(EntryText(queue.FrontEntry()));
        else if (name == "FirstEntryOfAccess")
            answers.push_back(EntryText(queue.FirstEntryOfAccess(std::stoi(words.at(1)))));
        else if (name == "IsIdle")
            answers.push_back(queue.IsIdle() ? "true" : "false");
        else if (name == "HasNothingToServe")
            answers.push_back(queue.HasNothingToServe() ? "true" : "false");
        else
            throw std::invalid_argument("unknown operation " + name);
    }
    std::string text;
    for (const std::string& answer : answers)
        text += (text.empty() ? "" : " ") + answer;
    return text;
}

// One row of the table: the ring before, the IDs erased after building, the operations to run, the
// answers the queries must give and the ring afterwards.
struct SRingCase {
    const char* name;
    const char* before;
    const char* erased;
    const char* operations;
    const char* answers;
    const char* after;
};

class ObserverQueueTest : public CComTest { };

TEST_F(ObserverQueueTest, OperationsTurnRingStatesAsTheTableSays)
{
    // The table shows the following. Insert adds a pair at the back only if that pair is new.
    // Advance sends the front pair, or the marker, to the back and drops a stale front pair.
    // FrontEntry drops stale pairs up to the marker and answers "-" when the marker is in front.
    // FirstEntryOfAccess pulls the first live pair of that access type in front of the marker to
    // the front. HasNothingToServe is true when the marker is in front and at most one entry
    // stands behind it, or when only stale pairs remain.
    const SRingCase cases[] = {
        {"a new queue", "", "", "IsIdle, HasNothingToServe, FrontEntry", "true true -", "*"},
        {"advancing the marker alone", "", "", "Advance, IsIdle", "true", "*"},
        {"insert appends a new pair at the back", "A0 * B1", "", "Insert A1", "", "A0 * B1 A1"},
        {"insert of a pair behind the marker", "A0 * B1", "", "Insert B1", "", "A0 * B1"},
        {"insert of a pair in front of the marker", "A0 B1 *", "", "Insert A0", "", "A0 B1 *"},
        {"move to front from behind the marker", "A0 * B1", "", "MoveToFront B1", "", "B1 A0 *"},
        {"move to front of the front pair", "A0 B1 *", "", "MoveToFront A0", "", "A0 B1 *"},
        {"move to front of a pair not in the ring", "A0 B1 *", "", "MoveToFront A1, MoveToFront C0", "", "A0 B1 *"},
        {"advance sends the front pair to the back", "A0 B1 *", "", "Advance", "", "B1 * A0"},
        {"marker then A: no front entry, advance", "* A0", "", "FrontEntry, Advance, FrontEntry", "- A", "A0 *"},
        {"a stale pair stays until it reaches the front", "A0 B0 C0 *", "B", "Advance, IsIdle", "false", "B0 C0 * A0"},
        {"advance drops a stale front pair", "B0 C0 * A0", "B", "Advance", "", "C0 * A0"},
        {"front entry drops stale front pairs", "B0 C0 * A0", "B", "FrontEntry", "C", "C0 * A0"},
        {"front entry stops at the marker", "A0 B0 * C0", "AB", "FrontEntry, IsIdle", "- false", "* C0"},
        {"stale pairs behind the marker wait", "A0 * B0", "B", "Advance, Advance, FrontEntry", "A", "A0 *"},
        {"first offline entry pulled forward", "A0 B1 * C1", "", "FirstEntryOfAccess 1", "B", "B1 A0 * C1"},
        {"first offline entry twice", "A0 B1 * C1", "", "FirstEntryOfAccess 1, FirstEntryOfAccess 1", "B B",
         "B1 A0 * C1"},
        {"none once B stands behind the marker", "A0 B1 * C1", "",
         "FirstEntryOfAccess 1, Advance, FirstEntryOfAccess 1", "B -", "A0 * C1 B1"},
        {"a front pair of that access type stays", "A1 B1 *", "", "FirstEntryOfAccess 1", "A", "A1 B1 *"},
        {"first online entry", "A1 B0 C0 *", "", "FirstEntryOfAccess 0", "B", "B0 A1 C0 *"},
        {"first entry of access past a stale pair", "A0 B1 C1 *", "B", "FirstEntryOfAccess 1", "C", "C1 A0 *"},
        {"first entry of access with only stale ones", "A1 *", "A", "FirstEntryOfAccess 1, IsIdle", "- true", "*"},
        {"first entry of the marker's access type", "A0 B1 *", "", "FirstEntryOfAccess -1", "-", "A0 B1 *"},
        {"one entry with the marker in front", "* A0", "", "HasNothingToServe, IsIdle", "true false", "* A0"},
        {"one entry with both slots", "* A0 A1", "", "HasNothingToServe", "true", "* A0 A1"},
        {"one entry with the marker behind it", "A0 *", "", "HasNothingToServe", "false", "A0 *"},
        {"two entries with the marker in front", "* A0 B1", "", "HasNothingToServe", "false", "* A0 B1"},
        {"only stale pairs", "A0 *", "A", "HasNothingToServe, IsIdle", "true false", "A0 *"},
    };
    for (const SRingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new queue, so no case depends on the one before.
        ObserverQueue queue;
        Build(queue, c.before, c.erased);
        EXPECT_EQ(RunOperations(queue, c.operations), c.answers) << c.name;
        EXPECT_EQ(RingText(queue), c.after) << c.name;
    }
}

TEST_F(ObserverQueueTest, InsertKeepsAnExistingEntryUnchanged)
{
    ObserverQueue queue;
    ObserverEntry first = EntryFor('A');
    first.Slot(0).attachCount = 2;
    // The second Insert for 'A' also answers true and adds the pair A1, but keeps the first
    // entry's definition and fields; nothing of `second` is stored.
    ASSERT_TRUE(queue.Insert('A', first, 0)) << "first insert";

    ObserverEntry second = EntryFor('A');
    second.Slot(1).updateNeeded = true;
    ASSERT_TRUE(queue.Insert('A', second, 1)) << "second insert";

    const ObserverEntry* kept = queue.Find('A');
    ASSERT_NE(kept, nullptr) << "entry A";
    EXPECT_EQ(kept->definition.Get(), first.definition.Get()) << "the first entry's definition";
    EXPECT_EQ(kept->Slot(0).attachCount, 2) << "the first entry's fields";
    EXPECT_FALSE(kept->Slot(1).updateNeeded) << "nothing of the second entry";
    EXPECT_EQ(RingText(queue), "* A0 A1") << "both pairs joined the ring";
}

TEST_F(ObserverQueueTest, OnlyOnlineAndOfflinePairsJoinAndMove)
{
    // Only access types 0 and 1 are accepted. For any other type, Insert answers false and adds
    // neither an entry nor a pair.
    for (std::int32_t access : {-1, 2, 5}) {
        SCOPED_TRACE(access);
        ObserverQueue queue;
        EXPECT_FALSE(queue.Insert('A', EntryFor('A'), access)) << "access type " << access;
        EXPECT_EQ(queue.EntryCount(), 0u) << "no entry for access type " << access;
        EXPECT_EQ(RingText(queue), "*") << "no pair for access type " << access;
    }
    ObserverQueue queue;
    queue.Insert('A', EntryFor('A'), 0);
    // Moving the marker's own pair is ignored, so the ring keeps "* A0".
    queue.MoveToFront(ServiceRing::kMarkerId, ServiceRing::kMarkerAccessType);
    EXPECT_EQ(RingText(queue), "* A0") << "the marker is no pair a caller moves";
}

TEST_F(ObserverQueueTest, EntriesIterateInAscendingIdOrderAndEraseLeavesTheirPairs)
{
    ObserverQueue queue;
    // Keys are signed, so -2000000000 comes first in ascending order.
    for (std::int32_t id : {7, -3, 42, 0, -2000000000})
        queue.Insert(id, EntryFor(id), 1);
    std::vector<std::int32_t> order;
    for (const auto& [id, entry] : queue)
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::int32_t>{-2000000000, -3, 0, 7, 42})) << "ascending, signed";

    EXPECT_TRUE(queue.Erase(0)) << "erase 0";
    EXPECT_FALSE(queue.Erase(0)) << "erase 0 again";
    EXPECT_EQ(queue.Find(0), nullptr) << "0 is gone";
    EXPECT_NE(queue.Find(42), nullptr) << "42 stays";
    EXPECT_EQ(queue.EntryCount(), 4u) << "entries left";
    // Five pairs and the marker make 6: erasing entry 0 leaves its pair behind as a stale pair.
    EXPECT_EQ(queue.Ring().Size(), 6u) << "the erased entry's pair stays in the ring";
    for (auto position = queue.begin(); position != queue.end();)
        position = position->first < 0 ? queue.Erase(position) : std::next(position);
    EXPECT_EQ(queue.EntryCount(), 2u) << "erased while iterating";
}

TEST_F(ObserverQueueTest, EntriesAreValuesThatHoldTheirReferences)
{
    const long definitions = CCountedDefinition::Live();
    const long faces = CRecordingObserverUpdate::Live();
    {
        ObserverQueue queue;
        {
            ObserverEntry entry = EntryFor('A');
            // The temporary's reference ends with the statement, so the slot's own reference is
            // what keeps each face alive.
            entry.Slot(0).updateFace = plat::CreateComObject<CRecordingObserverUpdate>().Get();
            entry.Slot(1).updateFace = plat::CreateComObject<CRecordingObserverUpdate>().Get();
            queue.Insert('A', entry, 0);
            ObserverEntry copy = entry;
            EXPECT_EQ(copy.definition.Get(), entry.definition.Get()) << "a copy shares the definition";
            // The count of 3 includes no temporary, since the one from EntryFor was already
            // released.
            EXPECT_EQ(static_cast<CCountedDefinition*>(entry.definition.Get())->RefCount(), 3)
                << "the entry, its copy and the queue's copy each hold one";
        }
        EXPECT_EQ(CCountedDefinition::Live() - definitions, 1) << "the queue's entry keeps the definition";
        EXPECT_EQ(CRecordingObserverUpdate::Live() - faces, 2) << "and both update faces";
        queue.Erase('A');
        EXPECT_EQ(CCountedDefinition::Live(), definitions) << "an erased entry releases its definition";
        EXPECT_EQ(CRecordingObserverUpdate::Live(), faces) << "and its update faces";
        // Only access types 0 and 1 have slots, so Slot(2) throws.
        EXPECT_THROW(EntryFor('B').Slot(2), std::out_of_range) << "access type 2 has no slot";
    }
}

// The observer manager's faces towards its object observers.
TEST(SDKObserverInterfaces, MembersSitAtTheirSlotsWithTheirDispatchIds)
{
    // Each row gives the interface, the member, its expected vtable slot, its name and its
    // dispatch ID. Own members start at slot 7, after the three of IUnknown and the four of
    // IDispatch.
    const joinery::SMemberCase cases[] = {
        JOINERY_MEMBER(ISDKObserverManagerCB, Attach, 7, u"Attach", 1),
        JOINERY_MEMBER(ISDKObserverManagerCB, Enable, 8, u"Enable", 2),
        JOINERY_MEMBER(ISDKObserverManagerCB, Disable, 9, u"Disable", 3),
        JOINERY_MEMBER(ISDKObserverManagerCB, Detach, 10, u"Detach", 4),
        JOINERY_MEMBER(ISDKObjectObserverUpdate, Update, 7, u"Update", 1),
        JOINERY_MEMBER(ISDKObjectObserverUpdate, Initialize, 8, u"Initialize", 2),
    };
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
    // Pins both interface IDs to fixed GUIDs.
    EXPECT_EQ(ISDKObserverManagerCB::kIid, plat::MakeGuid("E9B6E87E-0BC3-426F-ADB6-A18269F3416C")) << "manager IID";
    EXPECT_EQ(ISDKObjectObserverUpdate::kIid, plat::MakeGuid("F21A9822-AF23-49B4-BE64-B3E8114C1A8C")) << "update IID";
}

class SDKObserverInterfacesTest : public CComTest { };

TEST_F(SDKObserverInterfacesTest, ManagerCallbacksArriveLateBound)
{
    auto manager = plat::CreateComObject<sdktest::CRecordingObserverManagerCB>();
    // Dispatch IDs 1 to 4 are called with the arguments 100+dispid and dispid%2: ID 1 gets (101,
    // 1) and ID 2 gets (102, 0).
    for (DISPID dispid = 1; dispid <= 4; ++dispid)
        EXPECT_EQ(joinery::InvokeByDispid(manager.Get(), dispid, DISPATCH_METHOD,
                                          {plat::CVariant(INT{100 + dispid}), plat::CVariant(INT{dispid % 2})}),
                  S_OK)
            << "dispid " << dispid;
    EXPECT_EQ(manager->calls.CallTexts(),
              (std::vector<std::string>{"Attach(101, 1)", "Enable(102, 0)", "Disable(103, 1)", "Detach(104, 0)"}))
        << "members by dispatch id, arguments in order";
}

TEST_F(SDKObserverInterfacesTest, UpdateAndInitializeArriveLateBound)
{
    auto observer = plat::CreateComObject<CRecordingObserverUpdate>();
    // Shell objects supply bare implementations of each interface; the test only needs them as
    // arguments.
    auto object = plat::CreateComObject<dtm::CObjectShell<ICDDObject>>();
    auto objectId = plat::CreateComObject<sdktest::CTestObjectID>();
    auto manager = plat::CreateComObject<sdktest::CRecordingObserverManagerCB>();
    auto context = plat::CreateComObject<dtm::CObjectShell<IDDContext>>();

    EXPECT_EQ(joinery::InvokeByDispid(observer.Get(), 1, DISPATCH_METHOD,
                                      {plat::CVariant(static_cast<IDispatch*>(object.Get()))}),
              S_OK)
        << "Update";
    EXPECT_EQ(joinery::InvokeByDispid(observer.Get(), 2, DISPATCH_METHOD,
                                      {plat::CVariant(static_cast<IDispatch*>(objectId.Get())), plat::CVariant(INT{17}),
                                       plat::CVariant(static_cast<IDispatch*>(manager.Get())),
                                       plat::CVariant(static_cast<IDispatch*>(context.Get()))}),
              S_OK)
        << "Initialize";

    const std::vector<SRecordedCall>& calls = observer->calls.Calls();
    ASSERT_EQ(calls.size(), 2u) << "two calls";
    EXPECT_EQ(calls[0].Text(), "Update(object)") << "Update";
    // The recorded pointer equals the object seen as ICDDObject, so the IDispatch argument reached
    // Update through that interface.
    EXPECT_EQ(calls[0].objects.at(0), static_cast<void*>(static_cast<ICDDObject*>(object.Get()))) << "Update's object";
    EXPECT_EQ(calls[1].Text(), "Initialize(object, 17, object, object)") << "Initialize";
    // Each object argument was recorded through its own interface, in argument order; the integer
    // 17 appears only in the text.
    EXPECT_EQ(calls[1].objects, (std::vector<void*>{static_cast<ISDKDDObjectID*>(objectId.Get()),
                                                    static_cast<ISDKObserverManagerCB*>(manager.Get()),
                                                    static_cast<IDDContext*>(context.Get())}))
        << "Initialize's objects, each by its own interface";
    // The manager callback object does not expose ICDDObject, so Update's argument cannot be
    // converted and the call fails with DISP_E_TYPEMISMATCH.
    EXPECT_EQ(joinery::InvokeByDispid(observer.Get(), 1, DISPATCH_METHOD,
                                      {plat::CVariant(static_cast<IDispatch*>(manager.Get()))}),
              DISP_E_TYPEMISMATCH)
        << "an object that is no ICDDObject";
}

} // namespace

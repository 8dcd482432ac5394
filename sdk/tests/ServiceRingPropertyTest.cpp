// The observer queue under random sequences of its operations and
// erasures (fixed seeds): after every step the ring holds exactly one
// marker and each pair at most once, every entry found is one that was
// inserted and not erased, each operation changed the ring only as it may,
// and the entries hold exactly the references they were given, none of
// which outlives the queue.
#include "sdk/ObserverQueue.h"
#include "sdk/tests/ObserverTestDoubles.h"

#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using sdktest::CCountedDefinition;
using sdktest::CRecordingObserverUpdate;
using CPairs = std::vector<SServicePair>;

// Steps per seed. The run stops earlier at its first failure.
constexpr int kStepsPerSeed = 3000;
// A small pool of IDs, negative ones among them, so that pairs meet again,
// go stale and come back.
constexpr std::int32_t kLowestId = -4;
// With kLowestId this gives 14 IDs and, with two access types, 28 possible pairs, so random picks
// often hit pairs that are already present or stale.
constexpr std::int32_t kHighestId = 9;

// Copies the ring front to back, so expected rings can be built with vector operations.
CPairs Pairs(const ObserverQueue& queue)
{
    return {queue.Ring().begin(), queue.Ring().end()};
}

// Shows the marker as " *" and every other pair as " id/access". For example, pair 3/1 followed by
// the marker gives " 3/1 *". Comparing these strings prints both rings readably when they differ.
std::string Text(const CPairs& pairs)
{
    std::string text;
    for (const SServicePair& pair : pairs)
        text += pair.access == ServiceRing::kMarkerAccessType
                    ? std::string(" *")
                    : " " + std::to_string(pair.id) + "/" + std::to_string(pair.access);
    return text;
}

// Scans from the front and answers true only if the pair comes before the marker. For the ring "
// 2/0 * 5/1", 2/0 gives true, while 5/1 gives false, as does any absent pair.
bool InFrontOfMarker(const CPairs& pairs, const SServicePair& pair)
{
    for (const SServicePair& each : pairs) {
        if (each.access == ServiceRing::kMarkerAccessType)
            return false;
        if (each == pair)
            return true;
    }
    return false;
}

// Keeps m_live, the set of IDs inserted and not yet erased, as the model. Each step snapshots the
// ring, runs one random operation, compares the result with what the model and snapshot allow,
// then checks the invariants.
class CRandomRun {
public:
    explicit CRandomRun(unsigned seed) : m_random(seed) { }

    void Step(int step)
    {
        const CPairs before = Pairs(m_queue);
        const std::string label = "step " + std::to_string(step) + " on" + Text(before);
        // Eight outcomes: 0 to 5 test one operation each, while 6 and 7 both fall to Erase, so
        // erasing is picked a quarter of the time.
        switch (Pick(0, 7)) {
        case 0:
            CheckInsert(before, label);
            break;
        case 1:
            CheckMoveToFront(before, label);
            break;
        case 2:
            CheckAdvance(before, label);
            break;
        case 3:
            CheckFrontEntry(before, label);
            break;
        case 4:
            CheckFirstEntryOfAccess(before, label);
            break;
        case 5:
            // Idle means the ring holds only the marker.
            EXPECT_EQ(m_queue.IsIdle(), before.size() == 1) << label << ": IsIdle";
            // Nothing to serve when no ID is live, or when the one live ID is there and the marker
            // stands at the front.
            EXPECT_EQ(m_queue.HasNothingToServe(), m_live.empty() || (m_live.size() == 1 && m_queue.MarkerAtFront()))
                << label << ": HasNothingToServe";
            break;
        default:
            CheckErase(label);
            break;
        }
        CheckInvariants(label);
    }

    const ObserverQueue& Queue() const { return m_queue; }

private:
    // Both ends inclusive. Every draw comes from the one seeded engine, so a seed always replays
    // the same sequence.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::int32_t PickId() { return Pick(kLowestId, kHighestId); }
    std::int32_t PickAccess() { return Pick(0, 1); }

    // Each of the entry's slots gets an update face with probability one half, so entries holding
    // zero, one or two faces all occur. CheckInvariants counts those faces.
    ObserverEntry NewEntry(std::int32_t id)
    {
        ObserverEntry entry;
        entry.definition = sdktest::MakeDefinition(id).Get();
        for (SObserverSlot& slot : entry.slots)
            if (Pick(0, 1))
                slot.updateFace = plat::CreateComObject<CRecordingObserverUpdate>().Get();
        return entry;
    }

    // The entry found must be the live one of that ID.
    void CheckFound(const ObserverEntry* entry, const std::string& label)
    {
        // Reads the front pair, relying on the lookup under test having left the pair it found at
        // the front.
        const std::int32_t id = m_queue.FrontPair().id;
        EXPECT_TRUE(m_live.contains(id)) << label << ": an entry of an erased ID";
        EXPECT_EQ(entry, m_queue.Find(id)) << label << ": the front pair's entry";
        LONG definitionId = 0;
        entry->definition->get_ID(&definitionId);
        EXPECT_EQ(definitionId, id) << label << ": the entry of another definition";
    }

    // Only stale pairs left the front.
    void CheckDroppedStalePrefix(const CPairs& before, const CPairs& after, const std::string& label)
    {
        // ASSERT, because if the ring had grown, the subtraction below would wrap around as an
        // unsigned value.
        ASSERT_LE(after.size(), before.size()) << label;
        const std::size_t dropped = before.size() - after.size();
        // What remains must be the old ring with its first `dropped` pairs cut off. For example, "
        // 2/0 5/1 *" with ID 2 erased may become " 5/1 *", where dropped is 1.
        EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin() + static_cast<std::ptrdiff_t>(dropped)))
            << label << ": only the front pairs may go";
        for (std::size_t i = 0; i < dropped; ++i)
            EXPECT_FALSE(m_live.contains(before[i].id)) << label << ": a live pair was dropped";
    }

    void CheckInsert(const CPairs& before, const std::string& label)
    {
        const std::int32_t id = PickId();
        const std::int32_t access = PickAccess();
        // Taken before Insert changes anything, so a repeated insert of a live ID can be told
        // apart from a new one.
        const bool known = m_live.contains(id);
        const ObserverEntry* existing = m_queue.Find(id);
        const ICDDDefinition* kept = existing ? existing->definition.Get() : nullptr;
        // Insert must succeed even for an ID that is already live.
        ASSERT_TRUE(m_queue.Insert(id, NewEntry(id), access)) << label;
        m_live.insert(id);
        if (known) {
            EXPECT_EQ(m_queue.Find(id)->definition.Get(), kept) << label << ": the existing entry stays";
        }
        // The pair goes to the back unless the ring already holds it, in which case the ring stays
        // unchanged. For example, " * 3/0" stays as it is for 3/0 and becomes " * 3/0 3/1" for
        // 3/1.
        CPairs expected = before;
        if (std::find(before.begin(), before.end(), SServicePair{id, access}) == before.end())
            expected.push_back({id, access});
        EXPECT_EQ(Text(Pairs(m_queue)), Text(expected)) << label << ": Insert " << id << "/" << access;
    }

    void CheckMoveToFront(const CPairs& before, const std::string& label)
    {
        const SServicePair pair{PickId(), PickAccess()};
        m_queue.MoveToFront(pair.id, pair.access);
        CPairs expected = before;
        const auto found = std::find(expected.begin(), expected.end(), pair);
        if (found != expected.end())
            std::rotate(expected.begin(), found, found + 1);
        EXPECT_EQ(Text(Pairs(m_queue)), Text(expected)) << label << ": MoveToFront " << pair.id << "/" << pair.access;
    }

    void CheckAdvance(const CPairs& before, const std::string& label)
    {
        m_queue.Advance();
        // The ring always holds the marker, so before is never empty. The front pair goes to the
        // back if it is the marker or live, and is dropped if its ID was erased. For example, "
        // 7/0 *" with 7 erased becomes " *".
        const SServicePair front = before.front();
        CPairs expected(before.begin() + 1, before.end());
        if (front.access == ServiceRing::kMarkerAccessType || m_live.contains(front.id))
            expected.push_back(front);
        EXPECT_EQ(Text(Pairs(m_queue)), Text(expected)) << label << ": Advance";
    }

    void CheckFrontEntry(const CPairs& before, const std::string& label)
    {
        const ObserverEntry* entry = m_queue.FrontEntry();
        CheckDroppedStalePrefix(before, Pairs(m_queue), label + ": FrontEntry");
        // Stale front pairs may be dropped, but the result may be null only when the marker is
        // reached.
        EXPECT_EQ(entry == nullptr, m_queue.MarkerAtFront()) << label << ": FrontEntry is none at the marker only";
        if (entry)
            CheckFound(entry, label + ": FrontEntry");
    }

    void CheckFirstEntryOfAccess(const CPairs& before, const std::string& label)
    {
        const std::int32_t access = PickAccess();
        // Computed from the snapshot, since the call may drop pairs or move one to the front.
        const bool anyLive = std::any_of(before.begin(), before.end(), [&](const SServicePair& pair) {
            return pair.access == access && m_live.contains(pair.id) && InFrontOfMarker(before, pair);
        });
        const ObserverEntry* entry = m_queue.FirstEntryOfAccess(access);
        const std::string what = label + ": FirstEntryOfAccess " + std::to_string(access);
        EXPECT_EQ(entry != nullptr, anyLive) << what << ": found exactly when a live pair precedes the marker";
        if (!entry)
            return;
        // After a hit, the pair found must stand at the front, have the requested access type and
        // have come from in front of the marker.
        const SServicePair front = m_queue.FrontPair();
        EXPECT_EQ(front.access, access) << what << ": the front pair's access type";
        EXPECT_TRUE(InFrontOfMarker(before, front)) << what << ": a pair that stood in front of the marker";
        CheckFound(entry, what);
    }

    void CheckErase(const std::string& label)
    {
        const std::int32_t id = PickId();
        // std::set::erase returns the number removed, so Erase must answer true exactly when the
        // ID was live.
        EXPECT_EQ(m_queue.Erase(id), m_live.erase(id) == 1) << label << ": Erase " << id;
    }

    void CheckInvariants(const std::string& label)
    {
        const CPairs pairs = Pairs(m_queue);
        EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(),
                                [](const SServicePair& pair) { return pair.access == ServiceRing::kMarkerAccessType; }),
                  1)
            << label << ": exactly one marker";
        std::set<std::pair<std::int32_t, std::int32_t>> distinct;
        for (const SServicePair& pair : pairs)
            EXPECT_TRUE(distinct.emplace(pair.id, pair.access).second)
                << label << ": pair " << pair.id << "/" << pair.access << " twice";

        long faces = 0;
        std::set<std::int32_t> ids;
        // Iterating the queue yields ID and entry pairs. The IDs must match the model, and the
        // faces held across both slots are counted.
        for (const auto& [id, entry] : m_queue) {
            ids.insert(id);
            faces += (entry.slots[0].updateFace ? 1 : 0) + (entry.slots[1].updateFace ? 1 : 0);
        }
        EXPECT_EQ(ids, m_live) << label << ": the entries are those inserted and not erased";
        // The test doubles count the live objects. The increase since construction must equal the
        // entries and faces held, so a leaked or early-released reference shows up here.
        EXPECT_EQ(CCountedDefinition::Live() - m_definitionsBefore, static_cast<long>(m_live.size()))
            << label << ": one live definition per entry";
        EXPECT_EQ(CRecordingObserverUpdate::Live() - m_facesBefore, faces)
            << label << ": one live update face per face held";
    }

    std::mt19937 m_random;
    // Declared before m_queue, so the baselines are taken before the queue exists.
    const long m_definitionsBefore = CCountedDefinition::Live();
    const long m_facesBefore = CRecordingObserverUpdate::Live();
    std::set<std::int32_t> m_live;
    ObserverQueue m_queue;
};

class ServiceRingPropertyTest : public CComTest { };

TEST_F(ServiceRingPropertyTest, RandomSequencesKeepTheRingsInvariantsAndReleaseEverything)
{
    // Fixed seeds, so any failure replays exactly.
    for (unsigned seed : {1u, 7u, 42u, 2024u, 65537u}) {
        // Puts the seed into every failure message from this iteration.
        SCOPED_TRACE("seed " + std::to_string(seed));
        const long definitions = CCountedDefinition::Live();
        const long faces = CRecordingObserverUpdate::Live();
        {
            CRandomRun run(seed);
            // Stops at the first failure, so one bad step does not bury it under thousands of
            // follow-on failures.
            for (int step = 0; step < kStepsPerSeed && !HasFailure(); ++step)
                run.Step(step);
            // Makes sure the release checks below have something the queue must let go of.
            EXPECT_GT(run.Queue().EntryCount(), 0u) << "the run ends with entries to release";
        }
        EXPECT_EQ(CCountedDefinition::Live(), definitions) << "definitions left once the queue went";
        EXPECT_EQ(CRecordingObserverUpdate::Live(), faces) << "update faces left once the queue went";
    }
}

} // namespace

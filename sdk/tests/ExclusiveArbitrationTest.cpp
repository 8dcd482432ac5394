// Exclusive communication arbitrated by the observer manager over the
// scripted context: requests of recording host comm servers queued and
// granted one at a time, the observer cycles owed after a release, the
// host's upload or download holding requests back, and grants that the
// host fails or refuses.
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "sdk/tests/CommServerDoubles.h"
#include "sdk/tests/ObserverManagerFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using sdktest::CRecordingHostCommServer;
using Statuses = std::vector<LONG>;

constexpr LONG kActionStateId = 90;
constexpr char16_t kActionState[] = u"__KVX__ONLINEACTIONSTATE";
// A read that spends a batch's whole budget.
constexpr std::uint32_t kOverBudgetMs = 40;

// Each test starts with the action-state variable registered and set to 1, a value at which
// requests are not held back. Tests then count host grants through the recording servers rather
// than through the manager.
class ExclusiveArbitrationTest : public CObserverManagerFixture {
protected:
    // The name has to be mapped to its ID in the online names, because SetActionState writes the
    // model's number by ID only.
    void SetUp() override
    {
        CObserverManagerFixture::SetUp();
        m_context->online->names[kActionState] = kActionStateId;
        SetActionState(1);
    }
    // A new manager over a new context, with new servers and status objects,
    // for the next case of a table.
    void Renew()
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        m_manager->Disconnect(&answer);
        m_manager = plat::CreateComObject<CKVXObserverManager>();
        m_faces.clear();
        m_context = plat::CreateComObject<sdktest::CBatchContext>();
        // The new context gets the same name mapping and action state 1 before Initialize, as
        // SetUp gives the first context.
        m_context->online->names[kActionState] = kActionStateId;
        SetActionState(1);
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), nullptr), S_OK) << "Initialize";
        m_a = plat::CreateComObject<CRecordingHostCommServer>();
        m_b = plat::CreateComObject<CRecordingHostCommServer>();
        m_statusA = NewStatus();
        m_statusB = NewStatus();
    }
    // The test's own server pointers are reset before the base teardown, so the Live check
    // afterwards counts only references still held elsewhere. Zero means the manager kept none.
    void TearDown() override
    {
        m_a.Reset();
        m_b.Reset();
        m_c.Reset();
        CObserverManagerFixture::TearDown();
        EXPECT_EQ(CRecordingHostCommServer::Live(), 0) << "every host comm server given back";
    }

    void SetActionState(LONG state) { m_context->model->numbers[kActionStateId] = state; }
    static plat::CComPtr<CRecordingAsyncStatus> NewStatus() { return plat::CreateComObject<CRecordingAsyncStatus>(); }
    // Returns whether the manager took the request, which is not the same as a grant: a queued or
    // held-back request still answers true while Grants stays 0.
    bool Request(CRecordingHostCommServer& server, CRecordingAsyncStatus* status)
    {
        return m_manager->RequestExclusive(&server, status);
    }
    // Counts how often the manager passed a grant on to this host server. Each grant shows up as
    // one recorded RequestExclusive call.
    static std::size_t Grants(const CRecordingHostCommServer& server)
    {
        return server.calls.Count("RequestExclusive");
    }
    // The ring's order with the marker written as -1. For example, {2, -1, 1} means slot 2 comes
    // next, then the marker, then slot 1.
    std::vector<LONG> RingIds() const
    {
        std::vector<LONG> ids;
        for (const SServicePair& pair : m_manager->Queue().Ring())
            ids.push_back(pair.access == ServiceRing::kMarkerAccessType ? -1 : pair.id);
        return ids;
    }
    // A holds exclusive communication, B waits.
    void AHoldsAndBWaits()
    {
        ASSERT_TRUE(Request(*m_a, m_statusA.Get())) << "A";
        ASSERT_TRUE(Request(*m_b, m_statusB.Get())) << "B";
        ASSERT_EQ(m_manager->ExclusiveOwner(), m_a.Get()) << "A holds";
        ASSERT_EQ(Grants(*m_b), 0u) << "B waits";
    }

    plat::CComPtr<CRecordingHostCommServer> m_a = plat::CreateComObject<CRecordingHostCommServer>();
    plat::CComPtr<CRecordingHostCommServer> m_b = plat::CreateComObject<CRecordingHostCommServer>();
    // m_c is not renewed by Renew. Only the cancelled-request test asks for it; the manager's-end
    // test checks it is the sole server still alive.
    plat::CComPtr<CRecordingHostCommServer> m_c = plat::CreateComObject<CRecordingHostCommServer>();
    plat::CComPtr<CRecordingAsyncStatus> m_statusA = NewStatus();
    plat::CComPtr<CRecordingAsyncStatus> m_statusB = NewStatus();
};

// In the host-failure case the manager answers false, reports 2 then -1 on the status, and keeps
// neither an owner nor a queued request.
TEST_F(ExclusiveArbitrationTest, TheFirstRequestIsGrantedAtOnceAndAFailedGrantEndsTheExclusivePhase)
{
    struct SCase {
        const char* name;
        HRESULT hostAnswer;
        bool answer;
        Statuses statuses;
        bool owned;
    };
    const SCase cases[] = {
        {"the host accepts", S_OK, true, {2}, true},
        {"the host fails the grant", E_FAIL, false, {2, -1}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto server = plat::CreateComObject<CRecordingHostCommServer>();
        server->requestAnswer = c.hostAnswer;
        const auto status = NewStatus();
        EXPECT_EQ(Request(*server, status.Get()), c.answer) << "answer";
        EXPECT_EQ(server->calls.CallTexts(), std::vector<std::string>{"RequestExclusive(status)"})
            << "passed on with the module's status object";
        EXPECT_EQ(status->Statuses(), c.statuses) << "statuses";
        EXPECT_EQ(m_manager->IsExclusive(), c.owned) << "owner";
        EXPECT_EQ(m_manager->ExclusiveQueueLength(), 0u) << "nothing left queued";
        // Releases whatever is held (a no-op for a failed grant), sets no wait cycles and runs one
        // batch, so the next case's request finds the manager free and is granted at once.
        m_manager->ReleaseExclusive(server.Get());
        m_manager->SetWaitCycleSetting(0);
        m_manager->OnTimer();
    }
}

TEST_F(ExclusiveArbitrationTest, WhileARequestIsHeldNoSlotIsServedAndOnlyTheOwnerReleases)
{
    Observe(1, 1);
    Observe(2, 1);
    StartCycle();
    AHoldsAndBWaits();
    EXPECT_EQ(m_statusB->Statuses(), Statuses{2}) << "B hears that it is queued";

    // With A holding, the batch makes no model calls at all, so neither observed slot is read.
    EXPECT_EQ(m_manager->OnTimer(), 0) << "a batch";
    EXPECT_TRUE(m_context->model->calls.Calls().empty()) << "no slot served while A holds";
    EXPECT_EQ(Grants(*m_b), 0u) << "B still waits";

    // A release from a server that does not own exclusive communication is refused without
    // reaching its host server.
    EXPECT_FALSE(m_manager->ReleaseExclusive(m_b.Get())) << "B holds nothing";
    EXPECT_EQ(m_b->calls.Count("ReleaseExclusive"), 0u) << "B's host server not called";
    // A release that the host fails leaves A as owner, so A can try again.
    m_a->releaseAnswer = E_FAIL;
    EXPECT_FALSE(m_manager->ReleaseExclusive(m_a.Get())) << "the host fails the release";
    EXPECT_EQ(m_manager->ExclusiveOwner(), m_a.Get()) << "A still holds";
    m_a->releaseAnswer = S_OK;
    EXPECT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "A releases";
    EXPECT_FALSE(m_manager->IsExclusive()) << "nobody holds";
    // After the successful release a further release is refused before the host is called: the
    // count stays at 2, the failed release and the successful one.
    EXPECT_FALSE(m_manager->ReleaseExclusive(m_a.Get())) << "a second release";
    EXPECT_EQ(m_a->calls.Count("ReleaseExclusive"), 2u) << "one failed, one done";
}

// The owed cycles equal the wait setting right after the release, and B is granted only at the end
// of a batch. For example, setting 2 without a clock means each batch serves both slots, so two
// batches. Setting 1 with the clock means each batch serves one slot, so one cycle takes two
// batches.
TEST_F(ExclusiveArbitrationTest, AfterAReleaseTheNextRequestWaitsForTheOwedCycles)
{
    struct SCase {
        const char* name;
        std::int32_t setting;
        // Each batch serves one slot of two, or all of them.
        bool halfCycles;
        int batchesUntilGranted;
    };
    const SCase cases[] = {
        {"no cycle owed: the next batch", 0, false, 1},
        {"one cycle, completed by one batch", 1, false, 1},
        {"two cycles", 2, false, 2},
        {"one cycle of two batches", 1, true, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        m_manager->SetWaitCycleSetting(c.setting);
        Observe(1, 1);
        Observe(2, 1);
        StartCycle();
        AHoldsAndBWaits();
        ASSERT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "released";
        EXPECT_EQ(m_manager->ExclusiveObserversUpdate(), c.setting) << "cycles owed";
        EXPECT_EQ(Grants(*m_b), 0u) << "not granted by the release";
        // With the clock, a read of kOverBudgetMs uses up the batch after one slot. Without it,
        // the read time is not counted and a batch serves every slot.
        m_context->model->clock = c.halfCycles ? &m_clock : nullptr;
        m_context->model->msPerRead = kOverBudgetMs;
        int batches = 0;
        // The limit of 5 stops a case that never grants; that case then fails on the batch count.
        while (Grants(*m_b) == 0 && batches < 5) {
            m_manager->OnTimer();
            ++batches;
        }
        EXPECT_EQ(batches, c.batchesUntilGranted) << "batches until B is granted";
        EXPECT_EQ(m_manager->ExclusiveOwner(), m_b.Get()) << "B holds";
    }
}

TEST_F(ExclusiveArbitrationTest, AReleaseStartsAFullCycleUnlessTheMarkerIsAtTheFront)
{
    // One slot per batch: the marker stands between the two slots.
    Observe(1, 1);
    Observe(2, 1);
    StartCycle();
    m_context->model->clock = &m_clock;
    m_context->model->msPerRead = kOverBudgetMs;
    m_manager->OnTimer();
    // One slot is served, so slot 1 moves behind the marker and the ring becomes {2, -1, 1}.
    ASSERT_EQ(RingIds(), (std::vector<LONG>{2, -1, 1})) << "one slot served";
    AHoldsAndBWaits();
    ASSERT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "released";
    // The release rotates the ring to {1, 2, -1} so that a whole cycle of both slots runs before
    // B.
    EXPECT_EQ(RingIds(), (std::vector<LONG>{1, 2, -1})) << "a full cycle starts, the marker at the back";

    // The marker at the front with two entries: the ring stays, and the next
    // batch completes the cycle at once, serving nothing, and grants.
    Renew();
    // StartCycle is not called after Renew, so the ring still starts with the marker, {-1, 1, 2}.
    Observe(1, 1);
    Observe(2, 1);
    AHoldsAndBWaits();
    ASSERT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "released";
    EXPECT_EQ(RingIds(), (std::vector<LONG>{-1, 1, 2})) << "the ring is not touched";
    m_manager->OnTimer();
    EXPECT_TRUE(m_context->model->calls.Calls().empty()) << "nothing served";
    EXPECT_EQ(m_manager->ExclusiveObserversUpdate(), 0) << "the cycle counted";
    EXPECT_EQ(Grants(*m_b), 1u) << "B granted at the end of the batch";
}

// The state's value alone decides: only 1 lets the request through, 0 and 2 hold it back. With the
// name missing, the variable cannot be found and nothing is held back. A held request is still
// taken and is tried again at the end of each batch.
TEST_F(ExclusiveArbitrationTest, AnUploadOrDownloadHoldsRequestsBack)
{
    struct SCase {
        const char* name;
        std::optional<LONG> state;
        bool granted;
    };
    const SCase cases[] = {
        {"no upload or download", 1, true},
        {"an upload runs", 0, false},
        {"another value", 2, false},
        {"no such variable", std::nullopt, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        if (c.state)
            SetActionState(*c.state);
        else
            m_context->online->names.clear();
        EXPECT_TRUE(Request(*m_a, m_statusA.Get())) << "taken";
        EXPECT_EQ(Grants(*m_a), c.granted ? 1u : 0u) << "granted at once";
        m_manager->OnTimer();
        EXPECT_EQ(Grants(*m_a), c.granted ? 1u : 0u) << "the end of a batch tries again";
        // In the case without the name this write is never read, and the grant from the first
        // attempt stands. Grants stays at 1 in every case, so a granted request is not granted
        // twice.
        SetActionState(1);
        m_manager->OnTimer();
        EXPECT_EQ(Grants(*m_a), 1u) << "granted once the host is done";
    }
}

// No wait cycles, so the first batch after A's release hands the grant on.
TEST_F(ExclusiveArbitrationTest, ARequestNoLongerQueuedIsDroppedWithoutACall)
{
    m_manager->SetWaitCycleSetting(0);
    AHoldsAndBWaits();
    const auto statusC = NewStatus();
    ASSERT_TRUE(Request(*m_c, statusC.Get())) << "C queued";
    // B's status is set to 3 from outside while B waits in the queue. The batch then skips B
    // without any call and grants C, the next request in the queue.
    m_statusB->putStatus(3);
    ASSERT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "released";
    m_manager->OnTimer();
    EXPECT_TRUE(m_b->calls.Calls().empty()) << "B, which cancelled, is not called";
    EXPECT_EQ(m_statusB->Statuses(), (Statuses{2, 3})) << "B hears nothing more";
    EXPECT_EQ(m_manager->ExclusiveOwner(), m_c.Get()) << "C granted";
    EXPECT_EQ(m_manager->ExclusiveQueueLength(), 0u) << "queue empty";
}

TEST_F(ExclusiveArbitrationTest, ARequestFromInsideABatchIsGrantedAtTheBatchsEnd)
{
    Observe(1, 1);
    Observe(2, 1);
    StartCycle();
    bool answer = false;
    // The hook runs during the first face's Update inside OnTimer, so the request arrives in the
    // middle of a batch.
    m_faces.at(0)->calls.OnCall("Update", [&](const SRecordedCall&) {
        answer = Request(*m_a, m_statusA.Get());
        EXPECT_EQ(Grants(*m_a), 0u) << "not granted inside the batch";
    });
    m_manager->OnTimer();
    EXPECT_TRUE(answer) << "the request was taken";
    // Two reads mean the batch served both slots after the request was taken instead of stopping
    // for it.
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 2u) << "the batch went on";
    EXPECT_EQ(Grants(*m_a), 1u) << "granted at the end of the batch";
}

TEST_F(ExclusiveArbitrationTest, ARefusedGrantFreesTheCycleAtTheNextBatch)
{
    Observe(1, 1);
    Observe(2, 1);
    StartCycle();
    AHoldsAndBWaits();
    // The host refuses A's grant later (a final -1), which its transparent
    // server reports.
    m_manager->AbandonExclusive(m_b.Get());
    // Abandoning a server that does not own exclusive communication changes nothing.
    EXPECT_EQ(m_manager->ExclusiveOwner(), m_a.Get()) << "only the owner is abandoned";
    m_manager->AbandonExclusive(m_a.Get());
    EXPECT_FALSE(m_manager->IsExclusive()) << "A dropped";
    // Unlike a release, abandoning the owner calls nothing on its host server and owes no cycles.
    // The next batch therefore serves both slots (two reads) and then grants B.
    EXPECT_EQ(m_manager->ExclusiveObserversUpdate(), 0) << "no cycle owed";
    EXPECT_EQ(m_a->calls.Count("ReleaseExclusive"), 0u) << "no release call";
    m_manager->OnTimer();
    EXPECT_EQ(m_context->model->calls.Count("ReadVariable"), 2u) << "the slots are served again";
    EXPECT_EQ(Grants(*m_b), 1u) << "B granted at the end of the batch";
}

TEST_F(ExclusiveArbitrationTest, WithNothingToServeEachBatchCountsAsACycle)
{
    // Nothing is observed, so each batch has no slot to serve and counts as one whole cycle. Two
    // owed cycles go 2 to 1 to 0 over two batches, and B is granted at the end of the second.
    m_manager->SetWaitCycleSetting(2);
    AHoldsAndBWaits();
    ASSERT_TRUE(m_manager->ReleaseExclusive(m_a.Get())) << "released";
    m_manager->OnTimer();
    EXPECT_EQ(m_manager->ExclusiveObserversUpdate(), 1) << "one batch, one cycle";
    EXPECT_EQ(Grants(*m_b), 0u) << "B waits";
    m_manager->OnTimer();
    EXPECT_EQ(Grants(*m_b), 1u) << "B granted after the second";
}

TEST_F(ExclusiveArbitrationTest, TheManagersEndLetsRequestsAndOwnerGoWithoutCalls)
{
    AHoldsAndBWaits();
    VARIANT_BOOL answer = VARIANT_FALSE;
    // Disconnecting and destroying the manager drops A's ownership and B's queued request without
    // releasing A on its host or calling B.
    m_manager->Disconnect(&answer);
    m_manager.Reset();
    EXPECT_EQ(m_a->calls.CallTexts(), std::vector<std::string>{"RequestExclusive(status)"}) << "A: no release";
    EXPECT_TRUE(m_b->calls.Calls().empty()) << "B: no call";
    EXPECT_EQ(m_statusB->Statuses(), Statuses{2}) << "B's status untouched";
    m_a.Reset();
    m_b.Reset();
    // After the test drops A and B, one recording server is still live. Only m_c remains, so the
    // manager held no reference to A or B.
    EXPECT_EQ(CRecordingHostCommServer::Live(), 1) << "only C is left";
}

} // namespace

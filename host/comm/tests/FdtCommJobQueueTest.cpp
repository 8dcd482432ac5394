// The proxy's two job lists and the operations its clients call on them.
#include "host/comm/tests/ProxyFixture.h"

#include "platform/joinery/testing/RecordingAsyncStatus.h"

namespace {

using Keys = std::vector<std::u16string>;

// Adds a builder for jobs made without going through the proxy's request calls.
class JobQueueTest : public ProxyTest {
protected:
    // A transaction-request job with the given invoke id and kReadRequest as its frame; UserID and
    // isSpecial stay as the job was constructed.
    FdtCommJobPtr WrapperJob(const std::u16string& invokeId)
    {
        auto job = std::make_shared<clsFdtCommJob>();
        job->Initialize(jidTransactionRequest, invokeId, plat::CBstr(kReadRequest));
        return job;
    }
};

} // namespace

TEST_F(JobQueueTest, InitializeStampsTheJobAndClearsTheErrorOnly)
{
    // The clock is advanced first so the stamp must come out as exactly 1234.
    m_clock.Advance(1234);
    clsFdtCommJob job;
    // Sets both the error fields Initialize has to reset and the client fields it has to keep.
    job.errorCode = -2;
    job.errorDesc = u"old";
    job.UserID = u"module";
    job.isSpecial = true;
    job.Initialize(jidConnectResponse, u"id", plat::CBstr(u"<doc/>"));
    EXPECT_EQ(job.ID, jidConnectResponse);
    EXPECT_EQ(job.InvokeID, u"id");
    EXPECT_EQ(job.CommFrame.View(), u"<doc/>");
    EXPECT_EQ(job.TimeStamp, 1234u);
    EXPECT_EQ(job.errorCode, 0);
    EXPECT_EQ(job.errorDesc, u"");
    EXPECT_EQ(job.UserID, u"module") << "the client's members stay";
    EXPECT_TRUE(job.isSpecial) << "the client's members stay";
}

TEST_F(JobQueueTest, ADuplicateKeyLeavesTheQueueAsItWasAndIsStillSignalled)
{
    const FdtCommJobPtr first = WrapperJob(u"A");
    m_proxy->AddJob(first);
    // "A" and "a" count as the same key: the second AddJob adds nothing.
    m_proxy->AddJob(WrapperJob(u"a"));
    ASSERT_EQ(m_proxy->Jobs().Count(), 1u);
    EXPECT_EQ(m_proxy->Jobs().First(), first) << "the job queued first stays";
    // The caller's signal still goes out, so its later delivery finds the first job rather than
    // its own.
    EXPECT_EQ(m_async->Signalled(), (Keys{u"A", u"a"})) << "the caller's signal is still sent";
}

TEST_F(JobQueueTest, DeleteJobSignalsTheNextJobOnlyWhenAJobIsPending)
{
    Connected();
    Transaction(u"T1");
    Transaction(u"T2");
    Transaction(u"T3");
    // The first delivery sends T1 and makes it pending; the next two find T1 pending and leave no
    // signal waiting, while T2 and T3 stay queued.
    m_async->DeliverNext();
    ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"T1");
    m_async->DeliverNext();
    m_async->DeliverNext();
    ASSERT_TRUE(m_async->Waiting().empty());

    // Nothing is removed, but because T1 is pending the head of the queue, T2, is signalled again.
    m_proxy->DeleteJob(u"unknown");
    EXPECT_EQ(m_async->Waiting(), (Keys{u"T2"})) << "another job pending: the first queued job is signalled";
    EXPECT_EQ(m_proxy->PendingJob()->InvokeID, u"T1");

    m_proxy->DeleteJob(u"T3");
    EXPECT_EQ(QueueKeys(m_proxy->Jobs()), (Keys{u"T2"})) << "a queued job leaves the queue";

    // Deleting the pending job clears PendingJob, so the T2 signal from before can now send T2.
    m_proxy->DeleteJob(u"T1");
    EXPECT_EQ(m_proxy->PendingJob(), nullptr) << "the pending job is dropped";
    Settle();
    EXPECT_EQ(m_channel->RequestedIds(), (std::vector<std::string>{"T1", "T2"})) << "and the next one goes out";

    // With nothing pending, even an unknown id brings no signal.
    m_proxy->DeleteJob(u"T2");
    m_async->DeliverNext();
    const std::size_t signals = m_async->Signalled().size();
    m_proxy->DeleteJob(u"unknown");
    EXPECT_EQ(m_async->Signalled().size(), signals) << "nothing pending: nothing signalled";
}

TEST_F(JobQueueTest, AbortCommJobTakesAQueuedOrParkedJobAndLeavesThePendingOne)
{
    Connected();
    Transaction(u"T1");
    Transaction(u"T2");
    Settle();
    ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"T1");

    // T1 has already gone to the channel, so aborting it leaves it pending until its response ends
    // it.
    m_proxy->AbortCommJob(u"T1");
    EXPECT_EQ(m_proxy->PendingJob()->InvokeID, u"T1") << "a sent job is not touched";
    m_proxy->AbortCommJob(u"T2");
    EXPECT_TRUE(m_proxy->Jobs().Empty()) << "a queued job is removed";
}

// ResumeFdtSuspendedCommJobs runs when the owner of exclusive communication
// releases it: the parked jobs come back at the head of the queue.
TEST_F(JobQueueTest, ReleasingExclusiveCommunicationPutsTheParkedJobsFirst)
{
    // Rows: jobs parked during exclusive communication, jobs queued after the release, and the
    // queue order expected once the release is treated.
    struct SCase {
        const char* label;
        Keys parked;
        Keys queuedAfter;
        Keys expected;
    };
    const SCase cases[] = {
        {"both lists empty", {}, {}, {}},
        {"only queued jobs", {}, {u"C", u"D"}, {u"C", u"D"}},
        {"parked A, B and queued C, D", {u"A", u"B"}, {u"C", u"D"}, {u"A", u"B", u"C", u"D"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets its own proxy so parked jobs cannot carry over; Last returns the
        // asynchronizer made for it.
        auto proxy = clsFDTComm::Create();
        CStepAsynchronizer* async = CStepAsynchronizer::Last();
        proxy->putref_CommunicationDTM(m_channel.Get());
        const plat::CBstr id(u"C0");
        const plat::CBstr text(u"");
        VARIANT_BOOL taken = VARIANT_FALSE;
        // The connect request makes m_client known; its job is deleted before its signal is
        // delivered.
        proxy->ConnectRequest(m_client.Get(), id.Get(), text.Get(), text.Get(), &taken);
        proxy->DeleteJob(u"C0");
        async->DeliverNext();

        const auto server = plat::CreateComObject<CRecordingCommServer>();
        proxy->RegisterCommServer(u"owner", server.Get());
        const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        // Delivering the owner's exclusive request makes "owner" the exclusive user.
        proxy->AddJob(ModuleJob(jidRequestExclusive, u"X1", u"owner", status.Get()));
        async->DeliverNext();
        ASSERT_EQ(proxy->ExclusiveUserID(), u"owner");

        for (const std::u16string& key : c.parked) {
            // An empty UserID is not the owner's, so each job, delivered on its own, is moved to
            // the suspended list in order.
            proxy->AddJob(ModuleJob(jidTransactionRequest, key, u"", nullptr));
            async->Deliver(key);
        }
        EXPECT_EQ(QueueKeys(proxy->SuspendedJobs()), c.parked) << "parked while another client holds exclusive";
        // The release is queued ahead of C and D, yet once it is treated the parked jobs come
        // first: parked A, B and queued C, D give A, B, C, D, and X2 itself is gone.
        proxy->AddJob(ModuleJob(jidReleaseExclusive, u"X2", u"owner", nullptr));
        for (const std::u16string& key : c.queuedAfter)
            proxy->AddJob(ModuleJob(jidTransactionRequest, key, u"", nullptr));
        async->Deliver(u"X2");

        EXPECT_EQ(proxy->ExclusiveUserID(), u"");
        EXPECT_EQ(QueueKeys(proxy->Jobs()), c.expected);
        EXPECT_TRUE(proxy->SuspendedJobs().Empty());
        // Detaches the shared channel from this row's proxy before the next row makes another.
        proxy->putref_CommunicationDTM(nullptr);
    }
}

TEST_F(JobQueueTest, TriggeringOnAnEmptyQueueSendsNoSignal)
{
    Connected();
    Transaction(u"T1");
    Settle();
    const std::size_t signals = m_async->Signalled().size();
    // Queuing the response signals once, for the response itself.
    m_channel->Respond("TransactionRequest", u"T1");
    EXPECT_EQ(m_async->Signalled().size(), signals + 1) << "the response's own signal";
    // Treating the response ends T1's exchange; the queue is then empty, so no further signal is
    // sent.
    m_async->DeliverNext();
    EXPECT_EQ(m_proxy->PendingJob(), nullptr);
    EXPECT_EQ(m_async->Signalled().size(), signals + 1) << "the queue is empty: no further signal";
}

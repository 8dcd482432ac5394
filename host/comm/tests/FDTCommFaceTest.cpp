// The proxy as its clients and the channel see it: every call becomes a job,
// treated later, never inside the call that brought it.
#include "host/comm/tests/ProxyFixture.h"

#include "platform/joinery/testing/RecordingAsyncStatus.h"

namespace {

using Keys = std::vector<std::u16string>;
using Ids = std::vector<std::string>;

// Adds nothing to ProxyTest; the tests here drive the fixture's proxy, scripted channel, recording
// client, business object and step asynchronizer directly.
class FDTCommFaceTest : public ProxyTest {};

} // namespace

// Connect, Disconnect and Transaction each only put a job on the queue under its invoke id and
// signal that id to the asynchronizer, in call order; the channel is reached only once a signal is
// delivered.
TEST_F(FDTCommFaceTest, RequestsAreQueuedAndSignalledAndNothingReachesTheChannelInsideTheCall)
{
    Wire();
    Connect(u"C1");
    Disconnect(u"D1");
    Transaction(u"T1");
    // Checked before any signal is delivered, so any channel call here would have come from inside
    // one of the three calls.
    EXPECT_TRUE(m_channel->Recorder().Calls().empty()) << "nothing is treated inside the calls";
    EXPECT_EQ(QueueKeys(m_proxy->Jobs()), (Keys{u"C1", u"D1", u"T1"}));
    EXPECT_EQ(m_async->Signalled(), (Keys{u"C1", u"D1", u"T1"}));
    // The interval the proxy gave the asynchronizer's timer, whose ticks drive the time-out
    // checks.
    EXPECT_EQ(m_async->TimerInterval(), 1000) << "the proxy's timer";

    // One delivery treats only the head of the queue, so by now the connect request is the one and
    // only channel call, while D1 and T1 stay queued.
    m_async->DeliverNext();
    EXPECT_EQ(m_channel->Recorder().CallTexts(),
              (Ids{"ConnectRequest(C1, 036D1499-387B-11D4-86E1-00E0987270B9, <ConnectRequest/>)"}))
        << "the channel is always asked for PROFIBUS DP-V1";
    // The channel is handed the business object as its callback, not the proxy; the business
    // object passes the events on to the proxy.
    EXPECT_EQ(m_channel->Callback(), static_cast<IFdtCommunicationEvents*>(m_business.Get()))
        << "the channel calls the business object back";
}

TEST_F(FDTCommFaceTest, OnlyALeadingPsdPrefixMarksADirectoryRead)
{
    // One row per invoke id: the id as given, the key the job is stored and signalled under, and
    // whether it is marked special.
    struct SCase {
        std::u16string invokeId;
        std::u16string key;
        bool special;
    };
    // "PSD-17" is stored under "17" and marked special, because the prefix leads and is stripped;
    // "X-PSD-17" and "17PSD-" keep their whole id as key and stay ordinary.
    const SCase cases[] = {
        {u"PSD-17", u"17", true},
        {u"X-PSD-17", u"X-PSD-17", false},
        {u"17PSD-", u"17PSD-", false},
    };
    for (const SCase& c : cases) {
        Transaction(c.invokeId);
        // Looked up by the stripped key; the signal also carries the stripped key, so any later
        // lookup must use "17", not "PSD-17".
        const FdtCommJobPtr* job = m_proxy->Jobs().Find(c.key);
        ASSERT_NE(job, nullptr) << Narrow(c.invokeId);
        EXPECT_EQ((*job)->InvokeID, c.key) << Narrow(c.invokeId);
        EXPECT_EQ((*job)->isSpecial, c.special) << Narrow(c.invokeId);
        EXPECT_EQ(m_async->Signalled().back(), c.key) << Narrow(c.invokeId);
    }
}

TEST_F(FDTCommFaceTest, ARequestWaitsUntilTheChannelAndTheConnectingClientAreKnown)
{
    // Queued before any channel is set, so the first Settle has nowhere to send it.
    Transaction(u"T1");
    Settle();
    // With the channel now known, re-adding the head job signals it again; the duplicate key keeps
    // the queue at one entry.
    m_proxy->putref_CommunicationDTM(m_channel.Get());
    m_proxy->AddJob(m_proxy->Jobs().First());
    Settle();
    // A known channel is not enough: without a connecting client the job stays queued.
    EXPECT_TRUE(m_channel->Recorder().Calls().empty()) << "no client has connected";
    EXPECT_EQ(QueueKeys(m_proxy->Jobs()), (Keys{u"T1"}));
}

TEST_F(FDTCommFaceTest, TheCommunicationReferenceComesWithTheConnectResponseAndGoesWithDisconnectOrAbort)
{
    // Connected leaves the proxy with the reference taken from the connect response, REF-1 here,
    // and the client told of that response.
    Connected();
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"REF-1");
    EXPECT_EQ(m_client->Calls(), (Ids{"OnConnectResponse(C1)"}));

    Disconnect(u"D1");
    Settle();
    m_channel->Respond("DisconnectRequest", u"D1");
    // Cleared as soon as the disconnect response is put on the queue, before Settle forwards it to
    // the client.
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"") << "cleared once the response is queued";
    Settle();
    Transaction(u"T1");
    Settle();
    // With an empty reference the transaction is answered with an error document and never reaches
    // the channel.
    EXPECT_EQ(m_channel->Recorder().Count("TransactionRequest"), 0u);
    const SCommunicationError error = ReadError(m_client->Documents().back());
    EXPECT_EQ(error.errorCode, u"FFFFFFFE");
    EXPECT_EQ(error.descriptor,
              u"Cannot communicate with the communication DTM. The communication reference is empty.");

    Connect(u"C2");
    Settle();
    // A new connect response brings the reference back.
    m_channel->Respond("ConnectRequest", u"C2");
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"REF-1");
    // An abort carrying the reference clears it at once, with no Settle.
    m_channel->SendAbort(u"REF-1");
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"");
}

TEST_F(FDTCommFaceTest, AConnectResponseWithoutItsElementLeavesNoReference)
{
    Wire();
    Connect();
    Settle();
    // The FDT element holds no connect-response element, so no reference can be read from it.
    m_channel->Respond("ConnectRequest", u"C1",
                       u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\"><Other/></FDT>");
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"");
    Settle();
    // Forwarded all the same, with the reference left empty.
    EXPECT_EQ(m_client->Calls(), (Ids{"OnConnectResponse(C1)"})) << "the response still reaches the client";
}

TEST_F(FDTCommFaceTest, SequencesAbortAndProtocolsNeverReachTheChannel)
{
    Connected();
    const plat::CBstr document(u"<Sequence/>");
    // Preset to VARIANT_TRUE before each call, so the test fails if a call leaves its result
    // unwritten.
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(m_proxy->SequenceBegin(document.Get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    result = VARIANT_TRUE;
    EXPECT_EQ(m_proxy->SequenceStart(document.Get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    result = VARIANT_TRUE;
    EXPECT_EQ(m_proxy->SequenceEnd(document.Get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_FALSE);
    // A client's abort and the protocol query both return S_OK, yet neither queues a job nor calls
    // the channel.
    EXPECT_EQ(m_proxy->Abort(document.Get()), S_OK);
    plat::CBstr protocols;
    EXPECT_EQ(m_proxy->GetSupportedProtocols(protocols.Out()), S_OK);
    EXPECT_EQ(protocols.Text(), u"");
    Settle();
    EXPECT_TRUE(m_channel->Recorder().Calls().empty());
    EXPECT_TRUE(m_proxy->Jobs().Empty());
}

TEST_F(FDTCommFaceTest, AResponseBelongsToTheClientOfWhateverJobIsPending)
{
    Connected();
    const auto server = plat::CreateComObject<CRecordingCommServer>();
    m_proxy->RegisterCommServer(u"module", server.Get());
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // A module job carries its UserID and status object; it completes on the server registered
    // under that UserID.
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M1", u"module", status.Get()));
    Settle();
    ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"M1");

    // The response's invoke id matches no job, yet it is queued as one job that takes its UserID
    // from the pending M1.
    m_channel->Respond("TransactionRequest", u"other-id");
    ASSERT_EQ(m_proxy->Jobs().Count(), 1u);
    EXPECT_EQ(m_proxy->Jobs().First()->UserID, u"module") << "taken from the pending job, not by the invoke id";
    Settle();
    // The server receives the response's own invoke id, not M1.
    EXPECT_EQ(server->Calls(), (Ids{"CompleteJob(6, other-id)"}));
    // The status object rides along as the job's UserData.
    EXPECT_EQ(server->Jobs().back()->UserData.Get(), static_cast<ISDKAsyncStatus*>(status.Get()));
    // Only the OnConnectResponse from Connected: a module's response is not also sent to the
    // client.
    EXPECT_TRUE(m_client->Calls().size() == 1u) << "the wrapper hears nothing of the module's response";
}

TEST_F(FDTCommFaceTest, AnAbortEmptiesTheQueueTellsWaitingModulesAndTheClientAtOnce)
{
    Connected();
    const auto queuedStatus = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const auto pendingStatus = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M1", u"module", pendingStatus.Get()));
    // Only M1's signal is delivered, so M1 is pending; M2 and T1 are then queued behind it with
    // their signals undelivered.
    m_async->DeliverNext();
    ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"M1");
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M2", u"module", queuedStatus.Get()));
    Transaction(u"T1");

    // Treated inside the call: the queue and the pending job are cleared before it returns.
    m_channel->SendAbort(u"REF-1");
    EXPECT_TRUE(m_proxy->Jobs().Empty());
    EXPECT_EQ(m_proxy->PendingJob(), nullptr);
    EXPECT_EQ(m_client->Calls().back(), "OnAbort(REF-1)") << "not queued: the client hears at once";
    // Both module jobs, pending and queued, get -1 as their status and the text in slot 11; T1 has
    // no status object and is only dropped.
    for (const auto* status : {queuedStatus.Get(), pendingStatus.Get()}) {
        EXPECT_EQ(status->Statuses(), (std::vector<LONG>{-1}));
        ASSERT_NE(status->LastPutAtSlot(11), nullptr);
        EXPECT_EQ(plat::BstrView(status->LastPutAtSlot(11)->value.bstrVal), u"Communication aborted!");
    }
    // The signals still waiting find an empty queue, so nothing more goes out.
    Settle();
    EXPECT_EQ(m_channel->Recorder().Count("TransactionRequest"), 1u) << "only M1 ever went out";
}

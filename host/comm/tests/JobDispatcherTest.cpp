// The dispatcher: which queued job goes next, one request at the channel at a
// time, the answers to requests that cannot go out, and the time-outs.
#include "host/comm/tests/ProxyFixture.h"

#include "platform/joinery/testing/RecordingAsyncStatus.h"

namespace {

using Keys = std::vector<std::u16string>;
using Ids = std::vector<std::string>;

class JobDispatcherTest : public ProxyTest {
protected:
    // A proxy made after the registry's settings are in place.
    // A new proxy, channel and client.
    void Renew()
    {
        // The old proxy is detached from its channel and event sink before it is replaced.
        m_proxy->putref_CommunicationDTM(nullptr);
        m_proxy->SetChannelEventSink(nullptr);
        m_proxy = clsFDTComm::Create();
        m_async = CStepAsynchronizer::Last();
        // Channel events from the business object go on to the new proxy.
        m_business->ForwardTo(m_proxy.Get());
        m_channel = plat::CreateComObject<CScriptedParentChannel>();
        // The new channel never answers these three requests itself; each test answers with
        // Respond or scripts one answer with Queue.
        for (const char* member : {"ConnectRequest", "DisconnectRequest", "TransactionRequest"})
            m_channel->AnswerAlways(member, CScriptedParentChannel::kAnswerNever);
        m_client = plat::CreateComObject<CRecordingCommClient>();
    }
    // Writes a DWORD value, creating the key first; a failing ASSERT leaves only this helper, not
    // the test.
    void SetSetting(std::u16string_view path, std::u16string_view name, std::uint32_t value)
    {
        ASSERT_EQ(m_store.CreateKey(path), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(path, name, plat::CRegistryValue::FromDWord(value)), plat::ERegistryResult::Ok);
    }
    // Module jobs whose UserID equals userId complete on the returned recording server.
    plat::CComPtr<CRecordingCommServer> Server(const std::u16string& userId)
    {
        auto server = plat::CreateComObject<CRecordingCommServer>();
        m_proxy->RegisterCommServer(userId, server.Get());
        return server;
    }
};

} // namespace

TEST_F(JobDispatcherTest, TheCheckStateDecidesWhichQueuedRequestGoesOut)
{
    struct SCase {
        const char* label;
        CheckConnectionState state;
        Keys transactions;
        bool connectQueued;
        Ids sent;
    };
    // In the rows, ccsConnecting with C9 queued last sends C9 ahead of T1 and T2, and
    // ccsCheckRequest sends the PSD job, seen on the channel as S1; when the job a state calls for
    // is missing, nothing goes out.
    const SCase cases[] = {
        {"checked: queue order", ccsChecked, {u"T1", u"T2"}, false, {"T1"}},
        {"connecting: the connect request first", ccsConnecting, {u"T1", u"T2"}, true, {"C9"}},
        {"connecting without a connect request: nothing", ccsConnecting, {u"T1"}, false, {}},
        {"check requested: the directory read first", ccsCheckRequest, {u"T1", u"PSD-S1"}, false, {"S1"}},
        {"check requested without a directory read: nothing", ccsCheckRequest, {u"T1"}, false, {}},
        {"not active: the signalled job in queue order", ccsNotActive, {u"T1", u"T2"}, false, {"T1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from a new proxy, channel and client, so no earlier request is counted.
        Renew();
        Connected();
        // Set after Connected, so the state does not affect the connect itself.
        m_client->SetState(c.state);
        for (const std::u16string& id : c.transactions)
            Transaction(id);
        if (c.connectQueued)
            Connect(u"C9");
        Settle();
        EXPECT_EQ(m_channel->RequestedIds(), c.sent);
        // The peak number of requests the channel held unanswered at the same time.
        EXPECT_EQ(m_channel->MostOutstanding(), 1u) << "one request at the channel at a time";
    }
}

TEST_F(JobDispatcherTest, RequestsLeaveInQueueOrderOneAtATime)
{
    Connected();
    Transaction(u"A");
    Transaction(u"B");
    // Delivering B's signal while A heads the queue sends nothing and signals A instead; A's own
    // signal is still waiting, hence A twice.
    m_async->Deliver(u"B");
    EXPECT_TRUE(m_channel->Recorder().Calls().empty()) << "B is not first: nothing is sent";
    EXPECT_EQ(m_async->Waiting(), (Keys{u"A", u"A"})) << "A is signalled instead";

    m_async->DeliverNext();
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"A"}));
    // The second A signal finds A pending, so B stays queued.
    m_async->DeliverNext();
    EXPECT_EQ(QueueKeys(m_proxy->Jobs()), (Keys{u"B"})) << "B waits while A is pending";

    m_channel->Respond("TransactionRequest", u"A");
    Settle();
    EXPECT_EQ(m_client->Calls(), (Ids{"OnConnectResponse(C1)", "OnTransactionResponse(A)"}));
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"A", "B"})) << "the response triggers the next request";
    EXPECT_EQ(m_proxy->PendingJob()->InvokeID, u"B");
}

TEST_F(JobDispatcherTest, AResponseFromInsideTheChannelCallFindsItsPendingRequest)
{
    // The channel answers from inside its own request call, while the proxy is still treating the
    // job.
    m_channel->AnswerAlways("ConnectRequest", CScriptedParentChannel::kAnswerInsideCall);
    m_channel->AnswerAlways("TransactionRequest", CScriptedParentChannel::kAnswerInsideCall);
    Wire();
    Connect();
    Transaction(u"T1");
    Transaction(u"T2");
    Settle();
    EXPECT_EQ(m_client->Calls(),
              (Ids{"OnConnectResponse(C1)", "OnTransactionResponse(T1)", "OnTransactionResponse(T2)"}));
    // The next request goes out from a later delivery, never nested inside the channel's call.
    EXPECT_EQ(m_channel->NestedCalls(), 0u) << "no request is sent from inside the channel's call";
    EXPECT_EQ(m_proxy->PendingJob(), nullptr);
}

TEST_F(JobDispatcherTest, ARequestThatCannotGoOutIsAnsweredWithAnErrorDocumentUnderItsOwnId)
{
    struct SCase {
        const char* label;
        CScriptedParentChannel::EAnswer answer;
        std::u16string errorCode;
        std::u16string descriptor;
    };
    const SCase cases[] = {
        {"the channel answers False", CScriptedParentChannel::kAnswerFalse, u"FFFFFFFF",
         u"Transaction Request Failed"},
        {"the channel raises", CScriptedParentChannel::kAnswerRaise, u"80004005",
         u"Transaction Request Failed : The channel is gone"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Renew();
        Connected();
        // Scripts the answer to the next TransactionRequest only; T2 then goes out the normal way.
        m_channel->Queue("TransactionRequest", c.answer);
        Transaction(u"T1");
        Transaction(u"T2");
        Settle();
        ASSERT_GE(m_client->Calls().size(), 2u);
        // The error document reaches the client under T1's own id, as if the channel had answered.
        EXPECT_EQ(m_client->Calls().back(), "OnTransactionResponse(T1)");
        const SCommunicationError error = ReadError(m_client->Documents().back());
        EXPECT_EQ(error.communicationError, u"unknownError");
        EXPECT_EQ(error.tag, u"PT-101");
        EXPECT_EQ(error.errorCode, c.errorCode);
        EXPECT_EQ(error.descriptor, c.descriptor);
        // The failure does not stop the queue: T2 is sent next.
        EXPECT_EQ(m_channel->RequestedIds().back(), "T2") << "the queue goes on";
    }
}

TEST_F(JobDispatcherTest, TheErrorDocumentIsThreeLinesWithTheTagEscaped)
{
    // A tag holding quotes, an ampersand and angle brackets tests the escaping of the attribute.
    m_business->SetSystemTag(u"PT \"1\" & <2>");
    Wire();
    Connect();
    Settle();
    // A connect response without its element leaves the reference empty, so T1 is refused with the
    // empty-reference error.
    m_channel->Respond("ConnectRequest", u"C1",
                       u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\"><Nothing/></FDT>");
    Settle();
    Transaction(u"T1");
    Settle();
    // Three lines joined by CRLF: the XML declaration, the FDT start tag with both namespaces,
    // then the error element and the closing tag.
    EXPECT_EQ(m_client->Documents().back(),
              u"<?xml version=\"1.0\"?>\r\n"
              u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
              u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
              u"<fdt:CommunicationError communicationError=\"unknownError\" "
              u"tag=\"PT &quot;1&quot; &amp; &lt;2&gt;\" errorCode=\"FFFFFFFE\" "
              u"descriptor=\"Cannot communicate with the communication DTM. The communication reference is "
              u"empty.\"/></FDT>");
    EXPECT_EQ(ReadError(m_client->Documents().back()).tag, u"PT \"1\" & <2>") << "the tag reads back as it was";
}

// With the wrong device, or none, every queued request but a disconnect is
// answered at once, responses still reach their clients, and the disconnect
// goes out once nothing is pending.
TEST_F(JobDispatcherTest, WithTheWrongDeviceQueuedRequestsAreAnsweredAndTheDisconnectGoesOut)
{
    // Both states are checked with the same steps.
    for (const CheckConnectionState state : {ccsWrongDevice, ccsNoDevice}) {
        SCOPED_TRACE(state);
        Renew();
        Connected();
        Transaction(u"T1");
        m_async->DeliverNext();
        ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"T1");
        // Set while T1 is pending, so T1 stays with the channel and only T2 and D1 are met with
        // the new state.
        m_client->SetState(state);
        Transaction(u"T2");
        Disconnect(u"D1");
        m_channel->Respond("TransactionRequest", u"T1");
        Settle();

        // T2 is refused as soon as it is treated, ahead of T1's response, which was queued after
        // it.
        EXPECT_EQ(m_client->Calls(),
                  (Ids{"OnConnectResponse(C1)", "OnTransactionResponse(T2)", "OnTransactionResponse(T1)"}))
            << "the refused request and the pending one are both answered";
        // The second document belongs to the refused T2.
        const SCommunicationError refused = ReadError(m_client->Documents()[1]);
        EXPECT_EQ(refused.errorCode, u"FFFFFFFF");
        EXPECT_EQ(refused.descriptor, u"Wrong Device. Identcheck Failed");
        EXPECT_EQ(m_channel->RequestedIds(), (Ids{"T1", "D1"})) << "the disconnect goes out after T1 ends";
        EXPECT_TRUE(m_proxy->Jobs().Empty());
    }
}

TEST_F(JobDispatcherTest, AFailingResponseHandlerDoesNotStallTheQueue)
{
    Connected();
    Transaction(u"T1");
    Transaction(u"T2");
    Settle();
    // The client's next response handler fails once.
    m_client->FailNextResponse();
    m_channel->Respond("TransactionRequest", u"T1");
    Settle();
    EXPECT_EQ(m_client->Calls().back(), "OnTransactionResponse(T1)");
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"T1", "T2"})) << "the next request still goes out";
    EXPECT_EQ(m_proxy->PendingJob()->InvokeID, u"T2");
}

TEST_F(JobDispatcherTest, ALateResponseIsTakenForWhateverIsPendingOrForwarded)
{
    Connected();
    Transaction(u"T1");
    Transaction(u"T2");
    Settle();
    // Deleting the pending T1 lets T2 go out in its place.
    m_proxy->DeleteJob(u"T1");
    Settle();
    ASSERT_EQ(m_proxy->PendingJob()->InvokeID, u"T2");
    // T1's response arrives while T2 is pending; it is taken as the answer to that exchange but
    // reaches the client under T1's id.
    m_channel->Respond("TransactionRequest", u"T1");
    Settle();
    EXPECT_EQ(m_proxy->PendingJob(), nullptr) << "T1's late response ends the exchange of T2";
    EXPECT_EQ(m_client->Calls().back(), "OnTransactionResponse(T1)");
    // With nothing pending, the response is still forwarded.
    m_channel->Respond("TransactionRequest", u"T2");
    Settle();
    EXPECT_EQ(m_client->Calls().back(), "OnTransactionResponse(T2)") << "nothing pending: forwarded all the same";
}

TEST_F(JobDispatcherTest, AModulesRequestTimesOutAfterTheTimeoutSettingTheWrappersNever)
{
    // A 5000 ms limit for module jobs; Renew makes a proxy that reads it.
    SetSetting(u"SOFTWARE\\Kavex\\PB", u"Timeout", 5000);
    Renew();
    Connected();
    const auto server = Server(u"module");
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    Transaction(u"T1");
    Settle();
    // Far past the limit, yet the wrapper's T1 stays pending.
    m_clock.Advance(120000);
    m_async->Tick();
    Settle();
    EXPECT_EQ(m_proxy->PendingJob()->InvokeID, u"T1") << "the wrapper's own watch ends its requests";

    // T1 is answered so that M1 can go out next.
    m_channel->Respond("TransactionRequest", u"T1");
    Settle();
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M1", u"module", status.Get()));
    Settle();
    // Exactly 5000 ms is not yet a time-out; one more millisecond (5001) is.
    m_clock.Advance(5000);
    m_async->Tick();
    Settle();
    EXPECT_TRUE(server->Calls().empty()) << "not later than the setting";
    m_clock.Advance(1);
    // A second tick after the expiry must not answer the job twice.
    m_async->Tick();
    m_async->Tick();
    Settle();
    ASSERT_EQ(server->Calls(), (Ids{"CompleteJob(6, M1)"})) << "answered once";
    // The time-out document travels in the completed job's CommFrame.
    const SCommunicationError error = ReadError(std::u16string(server->Jobs().back()->CommFrame.View()));
    EXPECT_EQ(error.errorCode, u"FFFFFFFD");
    EXPECT_EQ(error.descriptor, u"Timeout");
    EXPECT_EQ(m_proxy->PendingJob(), nullptr);
}

TEST_F(JobDispatcherTest, AModuleThatAsksToCancelHasItsJobCompletedOrToldItFailed)
{
    Connected();
    const auto server = Server(u"served");
    const auto servedStatus = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const auto orphanStatus = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // Both status objects start at 3, and the proxy reads it before sending the job to the
    // channel.
    servedStatus->putStatus(3);
    orphanStatus->putStatus(3);
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M1", u"served", servedStatus.Get()));
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M2", u"gone", orphanStatus.Get()));
    Settle();
    // M1 is handed back to its server with the status it read, and is never sent.
    EXPECT_EQ(server->Calls(), (Ids{"CompleteJob(3, M1)"}));
    // Nothing is registered under "gone", so -1 is added after the preset 3.
    EXPECT_EQ(orphanStatus->Statuses(), (std::vector<LONG>{3, -1})) << "no server: the status object is told";
    EXPECT_TRUE(m_proxy->Jobs().Empty());
    EXPECT_TRUE(m_channel->RequestedIds().empty());
}

TEST_F(JobDispatcherTest, WhileAModuleHoldsExclusiveCommunicationOnlyItsRequestsGoOut)
{
    Connected();
    const auto server = Server(u"owner");
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    m_proxy->AddJob(ModuleJob(jidRequestExclusive, u"X1", u"owner", status.Get()));
    Settle();
    ASSERT_EQ(m_proxy->ExclusiveUserID(), u"owner");
    // The server is told at once that its exclusive request is done.
    EXPECT_EQ(server->Calls(), (Ids{"CompleteJob(100, X1)"}));

    Transaction(u"T1");
    // The wrapper's T1 is parked, while the owner's M1 goes out.
    m_proxy->AddJob(ModuleJob(jidTransactionRequest, u"M1", u"owner", status.Get()));
    Settle();
    EXPECT_EQ(QueueKeys(m_proxy->SuspendedJobs()), (Keys{u"T1"})) << "the wrapper's request is parked";
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"M1"}));

    m_channel->Respond("TransactionRequest", u"M1");
    // The release follows M1's response, and the parked T1 is then sent.
    m_proxy->AddJob(ModuleJob(jidReleaseExclusive, u"X2", u"owner", nullptr));
    Settle();
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"M1", "T1"})) << "parked jobs resume after the release";
}

TEST_F(JobDispatcherTest, TheTransactionRequestModeIsReadAndLimitedAndChangesNothing)
{
    // With no value in the registry the mode reads as 0.
    EXPECT_EQ(m_proxy->TransactionRequestMode(), 0) << "missing";
    SetSetting(u"SOFTWARE\\Kavex\\PB\\FDT12", u"TransactionRequestMode", 7);
    Renew();
    // The stored 7 is read back as 3.
    EXPECT_EQ(m_proxy->TransactionRequestMode(), 3);
    Connected();
    Transaction(u"T1");
    Transaction(u"T2");
    Settle();
    // The mode does not lift the limit of one request at the channel.
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"T1"})) << "still one request at a time";
}

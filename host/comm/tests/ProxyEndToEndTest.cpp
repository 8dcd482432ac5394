// The proxy on the real asynchronizer and the thread's loop, on virtual time:
// a client's requests reach the scripted channel one at a time, never from
// inside the call that brought them, and every request is answered once, in
// order, however the channel answers.
#include "host/comm/FDTComm.h"
#include "host/comm/tests/ProxyDoubles.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Ids = std::vector<std::string>;

// Runs the proxy on the real asynchronizer module and the thread's event loop, with time on a
// virtual clock. Signals and timers therefore run through RunLoop rather than being delivered by
// the test.
class ProxyEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Lets COM unload any module an earlier test left unused before the asynchronizer module
        // is registered again.
        CoFreeUnusedLibraries();
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        // Both schema files get the same empty schema text, built once per process.
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        m_proxy = clsFDTComm::Create();
        // The business object sends channel events back into the proxy. The proxy sends requests
        // to the scripted channel and reports the channel's events to the business object, which
        // closes the loop.
        m_business->ForwardTo(m_proxy.Get());
        m_proxy->putref_CommunicationDTM(m_channel.Get());
        m_proxy->SetChannelEventSink(m_business.Get());
    }
    void TearDown() override
    {
        // Unwiring happens before the loop is pumped, so queued work finds no channel or sink. The
        // proxy is released only after that pass, and then unused modules are freed.
        m_proxy->putref_CommunicationDTM(nullptr);
        m_proxy->SetChannelEventSink(nullptr);
        m_business->ForwardTo(nullptr);
        RunLoop();
        m_proxy.Reset();
        CoFreeUnusedLibraries();
        SetHostSchemaPath(m_previousSchemaPath);
    }

    void Connect(const std::u16string& invokeId)
    {
        const plat::CBstr id(invokeId);
        const plat::CBstr text(u"<ConnectRequest/>");
        VARIANT_BOOL taken = VARIANT_FALSE;
        // The same text serves as protocol and document here; only the HRESULT is checked, not
        // whether the request was taken.
        ASSERT_EQ(m_proxy->ConnectRequest(m_client.Get(), id.Get(), text.Get(), text.Get(), &taken), S_OK);
    }
    // A transaction request; nothing may reach the channel inside the call.
    void Transaction(const std::u16string& invokeId)
    {
        // The count is taken before the call and compared after it, which shows the proxy only
        // queues the request and sends it on a later loop pass.
        const std::size_t before = m_channel->Recorder().Calls().size();
        const plat::CBstr id(invokeId);
        const plat::CBstr text(u"<ReadRequest/>");
        VARIANT_BOOL taken = VARIANT_FALSE;
        ASSERT_EQ(m_proxy->TransactionRequest(id.Get(), text.Get(), &taken), S_OK);
        ASSERT_EQ(m_channel->Recorder().Calls().size(), before) << "treated inside the call that brought it";
    }

    CTestRegistry m_store;
    // Moves only when Advance is called, so the time-out test can step exactly across its limit.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    CTempFolder m_schemas{"hostlink-comm-e2e"};
    // Read when the fixture is constructed, before SetUp overwrites the path.
    std::u16string m_previousSchemaPath = HostSchemaPath();
    plat::CComPtr<clsFDTComm> m_proxy;
    plat::CComPtr<CScriptedParentChannel> m_channel = plat::CreateComObject<CScriptedParentChannel>();
    plat::CComPtr<CRecordingCommClient> m_client = plat::CreateComObject<CRecordingCommClient>();
    plat::CComPtr<CForwardingBusinessObject> m_business = plat::CreateComObject<CForwardingBusinessObject>();
};

} // namespace

TEST_F(ProxyEndToEndTest, AConnectAndTwoTransactionsReachTheChannelOneAtATimeAndAreAnsweredInOrder)
{
    // The client reports connecting until its first call, the connect response, has been recorded.
    // The hook then switches it to checked before the transactions go on.
    m_client->SetState(ccsConnecting);
    Connect(u"C1");
    Transaction(u"T1");
    Transaction(u"T2");
    m_client->OnResponse([this] {
        if (m_client->Calls().size() == 1)
            m_client->SetState(ccsChecked);
    });
    RunLoop();
    EXPECT_EQ(m_channel->RequestedIds(), (Ids{"C1", "T1", "T2"}));
    EXPECT_EQ(m_client->Calls(), (Ids{"OnConnectResponse(C1)", "OnTransactionResponse(T1)", "OnTransactionResponse(T2)"}));
    // At most one request was outstanding at the channel at any time, and none arrived while the
    // channel was inside a call.
    EXPECT_EQ(m_channel->MostOutstanding(), 1u);
    EXPECT_EQ(m_channel->NestedCalls(), 0u);
    EXPECT_EQ(m_proxy->getCommunicationReference(), u"REF-1");
}

// Random runs: requests arrive between loop passes, the channel answers each
// one later, from inside the call, with False or by raising, and the client
// sometimes sends its next request from inside a response handler.
TEST_F(ProxyEndToEndTest, AnyMixOfAnswersKeepsOneRequestAtTheChannelAndAnswersEveryRequestOnceInOrder)
{
    // Each answer is chosen by random() modulo 5; kAnswerLater fills two of the five slots, so it
    // comes up about 40% of the time.
    const CScriptedParentChannel::EAnswer answers[] = {
        CScriptedParentChannel::kAnswerLater, CScriptedParentChannel::kAnswerLater,
        CScriptedParentChannel::kAnswerInsideCall, CScriptedParentChannel::kAnswerFalse,
        CScriptedParentChannel::kAnswerRaise};
    // The first connect goes to the original channel; each seed then swaps in a fresh channel and
    // client.
    Connect(u"C0");
    RunLoop();
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded per run, so a failure can be reproduced from the seed that SCOPED_TRACE prints.
        std::mt19937 random(seed);
        const auto channel = plat::CreateComObject<CScriptedParentChannel>();
        const auto client = plat::CreateComObject<CRecordingCommClient>();
        // The fixture members are replaced so that Transaction checks the new channel's recorder
        // and TearDown unwires the current objects.
        m_channel = channel;
        m_client = client;
        m_proxy->putref_CommunicationDTM(channel.Get());
        Connect(u"C" + plat::Utf8ToUtf16(std::to_string(seed)));
        RunLoop();
        Ids expected;
        // Caps the requests sent from inside handlers at 40 per seed.
        int next = 0;
        client->OnResponse([&] {
            // About one response in four sends a new request from inside the handler. Its expected
            // entry is appended before it is sent, which keeps the list in sending order.
            if (random() % 4 == 0 && next < 40) {
                const std::string id = "N" + std::to_string(next++);
                // The answer is queued before the request goes out, so the channel has a script
                // entry when the request arrives.
                channel->Queue("TransactionRequest", answers[random() % std::size(answers)]);
                expected.push_back("OnTransactionResponse(" + id + ")");
                Transaction(plat::Utf8ToUtf16(id));
            }
        });
        for (int request = 0; request < 12; ++request) {
            const std::string id = "T" + std::to_string(request);
            channel->Queue("TransactionRequest", answers[random() % std::size(answers)]);
            expected.push_back("OnTransactionResponse(" + id + ")");
            Transaction(plat::Utf8ToUtf16(id));
            // Runs zero to two loop passes between requests, so some requests arrive while earlier
            // ones are still queued or outstanding.
            for (unsigned passes = random() % 3; passes > 0; --passes)
                m_loop.PumpOnce();
        }
        RunLoop();
        // The hook captures these locals by reference, so it is cleared before they go out of
        // scope.
        client->OnResponse(nullptr);
        // Skips the client's first call, which is the connect response.
        Ids transactions(client->Calls().begin() + 1, client->Calls().end());
        EXPECT_EQ(transactions, expected) << "every request answered once, in the order sent";
        EXPECT_LE(channel->MostOutstanding(), 1u);
        EXPECT_EQ(channel->NestedCalls(), 0u);
        EXPECT_EQ(m_proxy->PendingJob(), nullptr);
        EXPECT_TRUE(m_proxy->Jobs().Empty());
    }
}

TEST_F(ProxyEndToEndTest, ASilentChannelFailsAModulesRequestOnTheProxysTimerAfterTheTimeout)
{
    m_channel->AnswerAlways("TransactionRequest", CScriptedParentChannel::kAnswerNever);
    Connect(u"C1");
    RunLoop();
    const auto server = plat::CreateComObject<CRecordingCommServer>();
    // Registered under the same name as the job's UserID, which routes the job's completion to
    // this server.
    m_proxy->RegisterCommServer(u"module", server.Get());
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    auto job = std::make_shared<clsFdtCommJob>();
    job->Initialize(jidTransactionRequest, u"M1", plat::CBstr(u"<ReadRequest/>"));
    job->UserID = u"module";
    job->UserData = status.Get();
    m_proxy->AddJob(job);
    RunLoop();
    ASSERT_EQ(m_channel->RequestedIds(), (Ids{"C1", "M1"}));

    // At 60000 ms the job is still pending. One more second brings the total to 61000 ms, past the
    // time-out, and RunLoop then lets the proxy's timer complete the job.
    m_clock.Advance(60000);
    EXPECT_TRUE(server->Calls().empty()) << "60000 ms is still within the time-out";
    m_clock.Advance(1000);
    RunLoop();
    EXPECT_EQ(server->Calls(), (Ids{"CompleteJob(6, M1)"}));
    EXPECT_EQ(m_proxy->PendingJob(), nullptr) << "the queue is free again";
}

// The communication server of an extension module over the proxy and a
// scripted parent channel: how a module's protocol data becomes a request
// document, what the module's status object hears, exclusive communication
// on the module's behalf, and how the server leaves the proxy.
#include "host/comm/Dpv1Documents.h"
#include "host/comm/SDKCommServ.h"
#include "host/comm/tests/ProxyFixture.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/ScriptedCommClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using joinery::CRecordingProtocolData;
using joinery::CScriptedCommClient;
using Bytes = std::vector<std::uint8_t>;
using Statuses = std::vector<LONG>;

// Prologue and opening FDT root of each response document the channel is made to answer with;
// Document appends the body and closes the root, so the cases differ only in their body.
constexpr char16_t kHead[] = u"<?xml version=\"1.0\"?>\r\n<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                             u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">";

std::u16string Document(std::u16string_view body)
{
    return kHead + std::u16string(body) + u"</FDT>";
}

class SDKCommServTest : public ProxyTest {
protected:
    // Servers come from the proxy so that it registers them, and the result is cast down to
    // clsSDKCommServ to reach UserID, IsExclusive and HasProxy. EXPECT is used rather than ASSERT
    // because gtest's fatal assertions need a function returning void.
    plat::CComPtr<clsSDKCommServ> NewServer()
    {
        plat::CComPtr<ISDKCommServer> server;
        EXPECT_EQ(m_proxy->CreateCommServer(server.Out()), S_OK);
        return plat::CComPtr<clsSDKCommServ>(static_cast<clsSDKCommServ*>(server.Get()));
    }
    static plat::CComPtr<CRecordingAsyncStatus> NewStatus()
    {
        return plat::CreateComObject<CRecordingAsyncStatus>();
    }
    // AsynchronousTransaction takes the protocol data as a VARIANT holding its IDispatch.
    static plat::CVariant Holding(CRecordingProtocolData* data)
    {
        return plat::CVariant(static_cast<IDispatch*>(data));
    }
    // The texts the status object was given, in order.
    static std::vector<std::u16string> Texts(const CRecordingAsyncStatus& status)
    {
        // Only puts to putText are kept; puts to other members are skipped.
        std::vector<std::u16string> texts;
        for (const joinery::SStatusPut& put : status.Puts())
            if (put.member == u"putText")
                texts.emplace_back(plat::BstrView(put.value.bstrVal));
        return texts;
    }
    // The document of the last request the channel took.
    std::u16string LastRequestDocument() const
    {
        // Argument 1 of the recorded call is taken as the request document, converted from UTF-8.
        // With no request yet the text is empty, so a comparison fails instead of dereferencing
        // null.
        const SRecordedCall* call = m_channel->Recorder().Last("TransactionRequest");
        return call ? plat::Utf8ToUtf16(call->arguments.at(1)) : std::u16string();
    }
    std::u16string LastRequestId() const
    {
        // The id that Respond answers with is the last one the channel was asked for; it is empty
        // when there is none.
        const std::vector<std::string> ids = m_channel->RequestedIds();
        return ids.empty() ? std::u16string() : plat::Utf8ToUtf16(ids.back());
    }

    // Built anew for every test, after the fixture base has made m_proxy.
    plat::CComPtr<clsSDKCommServ> m_server = NewServer();
};

// Every server has a 36-character id unlike any other's and is found under it; removing an id
// nobody holds must leave the registered servers in place.
TEST_F(SDKCommServTest, EachServerGetsAUserIdOfItsOwnAndIsKeptUnderIt)
{
    const plat::CComPtr<clsSDKCommServ> second = NewServer();
    EXPECT_EQ(m_server->UserID().size(), 36u);
    EXPECT_NE(m_server->UserID(), second->UserID());
    EXPECT_TRUE(m_proxy->CommServerExists(m_server->UserID()));
    EXPECT_TRUE(m_proxy->CommServerExists(second->UserID()));
    m_proxy->RemoveCommServer(u"unknown");
    EXPECT_TRUE(m_proxy->CommServerExists(second->UserID())) << "an unknown id changes nothing";
}

TEST_F(SDKCommServTest, AReadBecomesAReadRequestAndItsResponseLandsInTheProtocolData)
{
    Connected();
    // Counted before the module's transaction, so the last check can show that the wrapper client
    // got no call from it.
    const std::size_t wrapperCalls = m_client->Calls().size();
    const auto data = CRecordingProtocolData::Read(1, 16);
    const auto status = NewStatus();

    // The call only queues a job: status 2 is put at once, and the request reaches the channel
    // only when Settle lets the proxy treat its queue.
    ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), Holding(data.Get())), S_OK);
    EXPECT_EQ(status->Statuses(), (Statuses{2})) << "queued";
    Settle();

    EXPECT_EQ(LastRequestDocument(), CDpv1Documents::ReadRequest(u"REF-1", 1, 16));
    // Answered with the recorded id so the response is matched to this job; the byte text 0A FF 01
    // ends up as three response bytes.
    m_channel->Respond("TransactionRequest", LastRequestId(),
                       Document(u"<ReadResponse><fdt:CommunicationData byteArray=\"0A FF 01\"/></ReadResponse>"));
    Settle();

    EXPECT_EQ(data->ResponseBytes(), (Bytes{0x0A, 0xFF, 0x01}));
    EXPECT_EQ(data->ErrorBytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF})) << "no errorCode reads as -1";
    EXPECT_EQ(status->PutSlots(), (std::vector<int>{13, 9, 15, 9})) << "worker data, accepted, result, completed";
    EXPECT_EQ(status->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(status->LastPutAtSlot(15)->value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(m_client->Calls().size(), wrapperCalls) << "the wrapper hears nothing of a module's exchange";
}

// A write request carries its CommunicationData element even when the module gives no bytes, and
// then it is written as byteArray="".
TEST_F(SDKCommServTest, AWriteAlwaysCarriesItsDataElement)
{
    Connected();
    struct SCase {
        const char* label;
        Bytes bytes;
        std::u16string byteArray;
    } const cases[] = {
        {"two bytes", {0x01, 0xA0}, u"01A0"},
        {"no data", {}, u""},
    };
    // All cases share one connection, so each expects the same reference REF-1 with a fresh
    // status, and each is answered before the next is queued.
    for (const SCase& c : cases) {
        const auto status = NewStatus();
        ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), Holding(CRecordingProtocolData::Write(2, 30, c.bytes).Get())),
                  S_OK)
            << c.label;
        Settle();
        const std::u16string document = LastRequestDocument();
        EXPECT_EQ(document, CDpv1Documents::WriteRequestWithData(u"REF-1", 2, 30, c.byteArray)) << c.label;
        // Looks for the attribute in the raw text, independent of how CDpv1Documents builds the
        // expected document.
        EXPECT_NE(document.find(u"byteArray=\"" + c.byteArray + u"\""), std::u16string::npos) << c.label;
        m_channel->Respond("TransactionRequest", LastRequestId(), Document(u"<WriteResponse errorCode=\"0\"/>"));
        Settle();
        EXPECT_EQ(status->Statuses(), (Statuses{2, 5})) << c.label;
    }
}

// Each refused access still returns S_OK. The refusal reaches the module as two texts and status
// -1 twice, and the proxy's job queue stays empty. For example, type 5 gives the not-yet-supported
// text, while 9 and -1 give the unknown-type text.
TEST_F(SDKCommServTest, AnAccessThatCannotBeBuiltIsReportedAndQueuesNothing)
{
    const auto typed = [](LONG type) {
        auto data = CRecordingProtocolData::Read(1, 16);
        data->put_ProtocolType(type);
        return data;
    };
    struct SCase {
        const char* label;
        bool connected;
        plat::CComPtr<CRecordingProtocolData> data;
        std::u16string message;
    } const cases[] = {
        {"before any connection", false, CRecordingProtocolData::Read(1, 16), u"Wrong protocol object!"},
        {"no protocol object", true, nullptr, u"Wrong protocol object!"},
        {"a reserved type", true, typed(5), u"This protocol type is not yet supported!"},
        {"an unknown type", true, typed(9), u"Unknown protocol type specified!"},
        {"a negative type", true, typed(-1), u"Unknown protocol type specified!"},
    };
    // Wired but not connected, so the first case finds no communication reference.
    Wire();
    for (const SCase& c : cases) {
        // Connects once, in the first case that needs it; the reference then stays set for every
        // later case.
        if (c.connected && m_proxy->getCommunicationReference().empty())
            Connected();
        const auto status = NewStatus();
        // The case without a protocol object passes an empty VARIANT.
        const plat::CVariant data = c.data ? Holding(c.data.Get()) : plat::CVariant();
        ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), data), S_OK) << c.label;
        EXPECT_EQ(Texts(*status), (std::vector<std::u16string>{c.message, u"Job could not be created!"})) << c.label;
        EXPECT_EQ(status->Statuses(), (Statuses{-1, -1})) << c.label;
        EXPECT_TRUE(m_proxy->Jobs().Empty()) << c.label;
    }
    const auto status = NewStatus();
    // Argument failures come back as HRESULTs instead: a null status gives E_POINTER, and the
    // synchronous call returns E_NOTIMPL and puts nothing on its status.
    EXPECT_EQ(m_server->AsynchronousTransaction(nullptr, Holding(CRecordingProtocolData::Read(1, 16).Get())), E_POINTER);
    EXPECT_EQ(m_server->SynchronousTransaction(status.Get(), Holding(CRecordingProtocolData::Read(1, 16).Get())),
              E_NOTIMPL);
    EXPECT_TRUE(status->Puts().empty()) << "a synchronous transaction touches nothing";
    EXPECT_TRUE(m_proxy->Jobs().Empty());
}

// The cancel is put on the status after the request went out. When the response arrives the module
// gets statuses 3 and 4 after 2, and its protocol data is never written.
TEST_F(SDKCommServTest, AModuleThatAskedForACancelGetsCancelledAndNoData)
{
    Connected();
    const auto data = CRecordingProtocolData::Read(1, 16);
    const auto status = NewStatus();
    ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), Holding(data.Get())), S_OK);
    Settle();
    status->putStatus(clsSDKCommServ::kStatusCancelRequested);

    m_channel->Respond("TransactionRequest", LastRequestId(),
                       Document(u"<ReadResponse><fdt:CommunicationData byteArray=\"0A\"/></ReadResponse>"));
    Settle();

    EXPECT_EQ(status->Statuses(), (Statuses{2, 3, 4}));
    EXPECT_TRUE(data->Puts().empty());
}

// T1, a wrapper transaction, is queued first, so the module's job is still waiting when it
// cancels. Treating the queue must end that job with the same statuses without ever sending its
// request.
TEST_F(SDKCommServTest, AModuleThatCancelsBeforeItsRequestIsSentHearsTheCancelToo)
{
    Connected();
    Transaction(u"T1");
    const auto data = CRecordingProtocolData::Read(1, 16);
    const auto status = NewStatus();
    ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), Holding(data.Get())), S_OK);
    status->putStatus(clsSDKCommServ::kStatusCancelRequested);

    Settle();

    EXPECT_EQ(status->Statuses(), (Statuses{2, 3, 4})) << "never left waiting";
    EXPECT_EQ(m_channel->RequestedIds(), (std::vector<std::string>{"T1"})) << "the module's request never went out";
    EXPECT_TRUE(data->Puts().empty());
}

// The grant happens when the proxy treats the queued request, not on the call. A second request by
// the holder is answered at once with a text and false in slot 15. ReleaseExclusive clears the
// server's flag at once, but the proxy's flag only after Settle.
TEST_F(SDKCommServTest, ExclusiveCommunicationIsGrantedOnceAndGivenBack)
{
    Connected();
    const auto client = plat::CreateComObject<CScriptedCommClient>();
    ASSERT_EQ(m_server->Attach(client.Get()), S_OK);
    const auto status = NewStatus();

    ASSERT_EQ(m_server->RequestExclusive(status.Get()), S_OK);
    EXPECT_EQ(status->Statuses(), (Statuses{2}));
    EXPECT_FALSE(m_proxy->IsExclusive()) << "not before the request is treated";
    Settle();
    EXPECT_TRUE(m_proxy->IsExclusive());
    EXPECT_EQ(m_proxy->ExclusiveUserID(), m_server->UserID());
    EXPECT_TRUE(m_server->IsExclusive());
    EXPECT_EQ(status->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(status->LastPutAtSlot(15)->value.boolVal, VARIANT_TRUE);

    const auto again = NewStatus();
    ASSERT_EQ(m_server->RequestExclusive(again.Get()), S_OK);
    EXPECT_EQ(Texts(*again), (std::vector<std::u16string>{u"Exclusive Communication already granted"}));
    EXPECT_EQ(again->LastPutAtSlot(15)->value.boolVal, VARIANT_FALSE);
    EXPECT_EQ(again->Statuses(), (Statuses{5})) << "answered at once";

    ASSERT_EQ(m_server->ReleaseExclusive(), S_OK);
    EXPECT_FALSE(m_server->IsExclusive());
    EXPECT_TRUE(m_proxy->IsExclusive()) << "until the release is treated";
    Settle();
    EXPECT_FALSE(m_proxy->IsExclusive());
    EXPECT_TRUE(client->Calls().empty());
}

// A grant taken while the wrapper's T1 is at the channel still lets T1's response through to the
// wrapper.
TEST_F(SDKCommServTest, TheWrappersOutstandingRequestIsStillAnsweredAfterAGrant)
{
    Connected();
    Transaction(u"T1");
    Settle();
    ASSERT_EQ(m_channel->RequestedIds(), (std::vector<std::string>{"T1"}));
    const auto status = NewStatus();
    ASSERT_EQ(m_server->RequestExclusive(status.Get()), S_OK);
    Settle();
    ASSERT_TRUE(m_proxy->IsExclusive()) << "granted while T1 is at the channel";

    m_channel->Respond("TransactionRequest", u"T1");
    Settle();

    EXPECT_EQ(m_client->Calls().back(), "OnTransactionResponse(T1)") << "responses always pass";
}

// Both requests are queued before either is treated. The first one grants; the second, treated
// after it, finds its own server already holding, and gets false still with statuses 2 and 5.
TEST_F(SDKCommServTest, AnOwnersSecondQueuedRequestIsAnsweredFalse)
{
    Connected();
    const auto first = NewStatus();
    const auto second = NewStatus();
    ASSERT_EQ(m_server->RequestExclusive(first.Get()), S_OK);
    ASSERT_EQ(m_server->RequestExclusive(second.Get()), S_OK);
    Settle();
    EXPECT_EQ(first->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(second->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(second->LastPutAtSlot(15)->value.boolVal, VARIANT_FALSE);
    EXPECT_EQ(m_proxy->ExclusiveUserID(), m_server->UserID());
}

// A second Attach fails with E_FAIL and keeps the first client, so only that client hears
// OnPreparedToRelease.
TEST_F(SDKCommServTest, AttachKeepsTheFirstClient)
{
    const auto first = plat::CreateComObject<CScriptedCommClient>();
    const auto second = plat::CreateComObject<CScriptedCommClient>();
    ASSERT_EQ(m_server->Attach(first.Get()), S_OK);
    EXPECT_EQ(m_server->Attach(second.Get()), E_FAIL);
    ASSERT_EQ(m_server->OnPreparedToReleaseCommServer(), S_OK);
    EXPECT_EQ(first->Calls(), (std::vector<std::string>{"OnPreparedToRelease"}));
    EXPECT_TRUE(second->Calls().empty());
}

// Detach takes the server out of the proxy's registry at once, but the release of exclusivity is
// queued and treated at the next Settle, and the attached client is told nothing.
TEST_F(SDKCommServTest, DetachingAnOwnerQueuesTheReleaseAndLeavesTheProxyQuietly)
{
    Connected();
    const auto client = plat::CreateComObject<CScriptedCommClient>();
    ASSERT_EQ(m_server->Attach(client.Get()), S_OK);
    ASSERT_EQ(m_server->RequestExclusive(NewStatus().Get()), S_OK);
    Settle();
    ASSERT_TRUE(m_proxy->IsExclusive());

    ASSERT_EQ(m_server->Detach(), S_OK);
    EXPECT_FALSE(m_proxy->CommServerExists(m_server->UserID()));
    EXPECT_FALSE(m_server->HasProxy());
    Settle();
    EXPECT_FALSE(m_proxy->IsExclusive()) << "the release was queued";
    EXPECT_TRUE(client->Calls().empty()) << "the client is not told";

    const auto status = NewStatus();
    // A detached server still accepts the call, and it reports the missing connection as the first
    // text.
    ASSERT_EQ(m_server->AsynchronousTransaction(status.Get(), Holding(CRecordingProtocolData::Read(1, 16).Get())), S_OK);
    EXPECT_EQ(Texts(*status).front(), u"Connection is not established!");
}

// Removing the communication DTM from the proxy detaches each server and tells its client, yet the
// proxy keeps the server registered. The status object then shows 2 from the request made before
// the removal and -1 from the one made after it.
TEST_F(SDKCommServTest, TakingTheChannelAwayDetachesEveryServerButKeepsThem)
{
    Connected();
    const auto client = plat::CreateComObject<CScriptedCommClient>();
    ASSERT_EQ(m_server->Attach(client.Get()), S_OK);
    const auto status = NewStatus();
    ASSERT_EQ(m_server->RequestExclusive(status.Get()), S_OK);

    m_proxy->putref_CommunicationDTM(nullptr);

    EXPECT_EQ(client->Calls(), (std::vector<std::string>{"OnCommServerReleased"}));
    EXPECT_FALSE(m_server->HasProxy());
    EXPECT_TRUE(m_proxy->CommServerExists(m_server->UserID()));
    ASSERT_EQ(m_server->RequestExclusive(status.Get()), S_OK);
    EXPECT_EQ(Texts(*status), (std::vector<std::u16string>{u"No connection to communication object!"}));
    EXPECT_EQ(status->Statuses(), (Statuses{2, -1}));
}

// ResponseToProtocolData is called directly on a hand-built response job. A missing or unreadable
// code gives FF FF FF FF, unreadable data gives no response bytes, and a reserved type gives empty
// data and error. Both puts happen in every case, and ResponseData is always a byte array.
TEST_F(SDKCommServTest, ResponsesBecomeResponseAndErrorBytes)
{
    struct SCase {
        const char* label;
        LONG protocolType;
        std::u16string document;
        Bytes data;
        Bytes error;
    } const cases[] = {
        {"read with data", 0, Document(u"<ReadResponse><fdt:CommunicationData byteArray=\"01 02\"/></ReadResponse>"),
         {0x01, 0x02}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"read with data and code", 0,
         Document(u"<ReadResponse errorCode=\"00\"><fdt:CommunicationData byteArray=\"01\"/></ReadResponse>"), {0x01},
         {0x00}},
        {"read refused", 0, Document(u"<ReadResponse errorCode=\"DE80B5\"/>"), {}, {0xDE, 0x80, 0xB5}},
        {"write answered", 1, Document(u"<WriteResponse errorCode=\"0\"/>"), {}, {0x00}},
        {"communication error", 0,
         Document(u"<fdt:CommunicationError communicationError=\"unknownError\" errorCode=\"FFFFFFFD\"/>"), {},
         {0xFF, 0xFF, 0xFF, 0xFD}},
        {"communication error without code", 1,
         Document(u"<fdt:CommunicationError communicationError=\"abort\"/>"), {}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a code that is no byte text", 0, Document(u"<ReadResponse errorCode=\"XYZ\"/>"), {}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"data that is no byte text", 0,
         Document(u"<ReadResponse><fdt:CommunicationData byteArray=\"ZZ\"/></ReadResponse>"), {},
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a reserved type", 5, Document(u"<ReadResponse errorCode=\"01\"/>"), {}, {}},
        {"no document", 0, u"", {}, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const SCase& c : cases) {
        // A new protocol object for each case; only its protocol type is taken from the case.
        auto data = CRecordingProtocolData::Read(0, 0);
        data->put_ProtocolType(c.protocolType);
        clsFdtCommJob job;
        // A transaction-response job that holds the case's document as a BSTR; the last case hands
        // it an empty text.
        job.Initialize(jidTransactionResponse, u"R1", plat::CBstr(c.document));
        clsSDKCommServ::ResponseToProtocolData(*data, job);
        EXPECT_EQ(data->ResponseBytes(), c.data) << c.label;
        EXPECT_EQ(data->ErrorBytes(), c.error) << c.label;
        EXPECT_EQ(data->Puts(), (std::vector<std::string>{"ResponseData", "ErrorData"})) << c.label;
        EXPECT_EQ(data->ResponseData().vt, VT_ARRAY | VT_UI1) << c.label;
    }
}

} // namespace

// The simulated DP-V1 channel: every answer later on the loop under the
// request's invoke id, reads and writes from and into the image, DP-V1
// error codes for missing records and wrong lengths, and the scripted
// behaviours (silent, refusing, delayed on the clock, aborting).
#include "devices/simulator/SimulatedChannel.h"

#include "devices/simulator/SimulatedDeviceSide.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/RecordingCommunicationEvents.h"
#include "testsupport/platform/TestClock.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The head every test document shares: the XML declaration and an FDT root whose two schema
// namespaces name the files the fixture writes into its temporary folder.
constexpr char16_t kChannelTestHead[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

// Wraps a request body into a whole document; one bad-document case passes an unwrapped fragment
// to get text that is not XML.
std::u16string ChannelTestDocument(std::u16string_view body)
{
    return std::u16string(kChannelTestHead) + std::u16string(body) + u"\r\n</FDT>";
}

class SimulatedChannelTest : public testing::Test {
protected:
    // Both schema files are written with the same empty schema text into the folder the channel is
    // created with. Record 2/25 then holds four bytes that the reads expect back as 44BB8000.
    SimulatedChannelTest()
    {
        // Static, so the schema text is built once for all tests in the run.
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        m_channel = plat::CreateComObject<CSimulatedChannel>(m_schemas.Path());
        m_channel->Image().Put(2, 25, {0x44, 0xBB, 0x80, 0x00});
    }

    // Runs the loop's pending work before returning, so OnConnectResponse(C1) is already recorded
    // when a test goes on.
    bool Connect()
    {
        VARIANT_BOOL taken = VARIANT_FALSE;
        m_channel->ConnectRequest(m_events.Get(), plat::CBstr(u"C1").Get(), plat::CBstr(u"").Get(),
                                  plat::CBstr(ChannelTestDocument(u"<ConnectRequest api=\"0\" busAddress=\"3\"/>")).Get(),
                                  &taken);
        m_loop.RunPending();
        return taken == VARIANT_TRUE;
    }
    // Only submits the request and does not run the loop, so a test decides when the answer may go
    // out.
    bool Transaction(const std::u16string& id, std::u16string_view body)
    {
        VARIANT_BOOL taken = VARIANT_FALSE;
        m_channel->TransactionRequest(plat::CBstr(id).Get(), plat::CBstr(ChannelTestDocument(body)).Get(), &taken);
        return taken == VARIANT_TRUE;
    }
    // A read of slot 2; passing kReference addresses the connected channel, and any other
    // reference draws invalidCommunicationReference.
    static std::u16string Read(std::u16string_view reference, int index)
    {
        return u"<ReadRequest slot=\"2\" index=\"" + plat::Utf8ToUtf16(std::to_string(index)) +
               u"\" communicationReference=\"" + std::u16string(reference) + u"\"/>";
    }
    // A write to slot 2 under SIMREF-1, the reference the connect response reports; the bytes are
    // hex text with two digits per byte, so "437A0000" is four bytes.
    static std::u16string Write(int index, std::u16string_view bytes)
    {
        return u"<WriteRequest slot=\"2\" index=\"" + plat::Utf8ToUtf16(std::to_string(index)) +
               u"\" communicationReference=\"SIMREF-1\">\r\n<fdt:CommunicationData byteArray=\"" +
               std::u16string(bytes) + u"\"/>\r\n</WriteRequest>";
    }

    // Delayed answers go out as the clock advances, with no RunPending needed, as the delay tests
    // show.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    // The loop the channel answers on; RunPending delivers what is due now.
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    CTempFolder m_schemas {"simulated-channel-schemas"};
    plat::CComPtr<CSimulatedChannel> m_channel;
    // Records each callback as "Name(id)" in calls, and its document at the same position in
    // documents.
    plat::CComPtr<CRecordingCommunicationEvents> m_events = plat::CreateComObject<CRecordingCommunicationEvents>();
};

// Only the connect response exists before the loop runs, which shows the transaction is never
// answered inside TransactionRequest.
TEST_F(SimulatedChannelTest, AnswersLaterOnTheLoopUnderTheRequestsInvokeId)
{
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_events->calls, std::vector<std::string>{"OnConnectResponse(C1)"});
    EXPECT_NE(m_events->documents[0].find("communicationReference=\"SIMREF-1\""), std::string::npos);

    ASSERT_TRUE(Transaction(u"T1", Read(CSimulatedChannel::kReference, 25)));
    EXPECT_EQ(m_events->calls.size(), 1u) << "nothing inside the call";
    m_loop.RunPending();

    ASSERT_EQ(m_events->calls.size(), 2u);
    EXPECT_EQ(m_events->calls[1], "OnTransactionResponse(T1)");
    EXPECT_NE(m_events->documents[1].find("<fdt:CommunicationData byteArray=\"44BB8000\"/>"), std::string::npos)
        << m_events->documents[1];
}

// The cases run in order on one connection, so the first write has already set record 25 when the
// later ones run. Index 26 holds no record and gets 80B000; a two-byte write to the four-byte
// record gets 80B100.
TEST_F(SimulatedChannelTest, WritesLandInTheImageAndErrorsAnswerTheirCodes)
{
    ASSERT_TRUE(Connect());
    const struct {
        const char* label;
        std::u16string body;
        std::string expected;
    } cases[] = {
        {"write of the record's length", Write(25, u"437A0000"), "<WriteResponse "},
        {"read of a missing record", Read(CSimulatedChannel::kReference, 26), "errorCode=\"80B000\""},
        {"write of a missing record", Write(26, u"00"), "errorCode=\"80B000\""},
        {"write of another length", Write(25, u"0471"), "errorCode=\"80B100\""},
        {"another reference", Read(u"OTHER", 25), "communicationError=\"invalidCommunicationReference\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Transaction(u"T", c.body)) << c.label;
        m_loop.RunPending();
        EXPECT_NE(m_events->documents.back().find(c.expected), std::string::npos)
            << c.label << ": " << m_events->documents.back();
    }
    // The image holds only the first write, because the write of the wrong length changed nothing.
    EXPECT_EQ(*m_channel->Image().Read(2, 25), (CDeviceImage::CBytes {0x43, 0x7A, 0x00, 0x00}));
    // The last case used another reference, and its answer carries a communication error with no
    // DP-V1 errorCode.
    EXPECT_EQ(m_events->documents.back().find("errorCode"), std::string::npos) << "no DP-V1 error for a reference";
}

// The call itself still returns S_OK and only reports through taken that the request was refused,
// and nothing is queued for the client.
TEST_F(SimulatedChannelTest, BadDocumentsAreRefused)
{
    ASSERT_TRUE(Connect());
    const struct {
        const char* label;
        std::u16string document;
    } cases[] = {
        {"not XML", u"<ReadRequest"},
        {"no request", ChannelTestDocument(u"<Nothing/>")},
        {"slot not a number", ChannelTestDocument(u"<ReadRequest slot=\"x\" index=\"1\" communicationReference=\"SIMREF-1\"/>")},
        {"odd byte text", ChannelTestDocument(Write(25, u"437"))},
        {"bytes not hexadecimal", ChannelTestDocument(Write(25, u"43ZZ0000"))},
        {"a connect as transaction", ChannelTestDocument(u"<ConnectRequest api=\"0\" busAddress=\"3\"/>")},
    };
    for (const auto& c : cases) {
        // taken starts as VARIANT_TRUE, so the test sees the channel set it to false.
        VARIANT_BOOL taken = VARIANT_TRUE;
        EXPECT_EQ(m_channel->TransactionRequest(plat::CBstr(u"T").Get(), plat::CBstr(c.document).Get(), &taken), S_OK)
            << c.label;
        EXPECT_EQ(taken, VARIANT_FALSE) << c.label;
    }
    m_loop.RunPending();
    EXPECT_EQ(m_events->calls.size(), 1u) << "only the connect was answered";
}

// The behaviours are scripted one after another on one connection, each switched back off before
// the next.
TEST_F(SimulatedChannelTest, ScriptedBehaviours)
{
    ASSERT_TRUE(Connect());

    m_channel->putRefusing(true);
    EXPECT_FALSE(Transaction(u"R", Read(CSimulatedChannel::kReference, 25))) << "refusing";
    m_channel->putRefusing(false);

    m_channel->putSilent(true);
    EXPECT_TRUE(Transaction(u"S", Read(CSimulatedChannel::kReference, 25)));
    // 100 seconds of virtual time pass without a response, so a silent channel does not answer
    // late either.
    m_clock.Advance(100000);
    EXPECT_EQ(m_events->calls.size(), 1u) << "silent: never answered";
    m_channel->putSilent(false);

    // The answer goes out exactly 500 ms after the request: not at 499 ms, but at 500 ms.
    m_channel->putAnswerDelay(500);
    EXPECT_TRUE(Transaction(u"D", Read(CSimulatedChannel::kReference, 25)));
    m_clock.Advance(499);
    EXPECT_EQ(m_events->calls.size(), 1u) << "delayed: not yet";
    m_clock.Advance(1);
    ASSERT_EQ(m_events->calls.size(), 2u);
    EXPECT_EQ(m_events->calls.back(), "OnTransactionResponse(D)");
    m_channel->putAnswerDelay(0);

    // The next request is taken but answered by OnAbort under the connection's reference, which
    // ends the connection. A later request is still taken, and the document last recorded then
    // carries noConnection.
    m_channel->AbortNext();
    EXPECT_TRUE(Transaction(u"A", Read(CSimulatedChannel::kReference, 25)));
    m_loop.RunPending();
    EXPECT_EQ(m_events->calls.back(), "OnAbort(SIMREF-1)");
    EXPECT_FALSE(m_channel->IsConnected());
    EXPECT_TRUE(Transaction(u"N", Read(CSimulatedChannel::kReference, 25)));
    m_loop.RunPending();
    EXPECT_NE(m_events->documents.back().find("communicationError=\"noConnection\""), std::string::npos);
}

// A request the quick reader does not take (a comment, a character
// reference) is read by the parser library and answered alike.
TEST_F(SimulatedChannelTest, ARequestOnlyTheParserLibraryReadsIsAnsweredAlike)
{
    ASSERT_TRUE(Connect());
    // A two-byte record at index 26, read by the first case and overwritten by the second.
    m_channel->Image().Put(2, 26, {0x01, 0x02});
    const struct {
        const char* label;
        std::u16string body;
        std::string expected;
    } cases[] = {
        {"a read after a comment", u"<!-- next -->" + Read(CSimulatedChannel::kReference, 26),
         "<fdt:CommunicationData byteArray=\"0102\"/>"},
        {"a write whose bytes hold a reference",
         u"<WriteRequest slot=\"2\" index=\"26\" communicationReference=\"SIMREF-1\">\r\n"
         u"<fdt:CommunicationData byteArray=\"0&#x33;04\"/>\r\n</WriteRequest>",
         "<WriteResponse slot=\"2\" index=\"26\" communicationReference=\"SIMREF-1\"/>"},
        {"a reference of another channel", u"<!-- x -->" + Read(u"SIMREF-10", 26),
         "communicationError=\"invalidCommunicationReference\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Transaction(u"P", c.body)) << c.label;
        m_loop.RunPending();
        EXPECT_NE(m_events->documents.back().find(c.expected), std::string::npos)
            << c.label << ": " << m_events->documents.back();
    }
    // The character reference &#x33; stands for '3', so "0&#x33;04" reads as 0304 and lands as
    // bytes 03 04.
    EXPECT_EQ(*m_channel->Image().Read(2, 26), (CDeviceImage::CBytes {0x03, 0x04})) << "the write landed";
}

// Answers wait on the clock each for the delay of its own request: the later
// request with the shorter delay is answered first, each under its own
// invoke id, with its own record.
TEST_F(SimulatedChannelTest, AnswersOfDifferentDelaysGoOutInTheirOwnTimeUnderTheirOwnIds)
{
    // The delay is taken per request when it is submitted: SLOW waits 300 ms and FAST, sent after
    // it, waits 100 ms.
    ASSERT_TRUE(Connect());
    m_channel->Image().Put(2, 26, {0x0A});
    m_channel->putAnswerDelay(300);
    ASSERT_TRUE(Transaction(u"SLOW", Read(CSimulatedChannel::kReference, 25)));
    m_channel->putAnswerDelay(100);
    ASSERT_TRUE(Transaction(u"FAST", Read(CSimulatedChannel::kReference, 26)));
    EXPECT_EQ(m_channel->PendingAnswers(), 2u);
    // 100 ms sends FAST with record 26; 200 ms more brings the total to 300 and sends SLOW with
    // record 25.
    m_clock.Advance(100);
    ASSERT_EQ(m_events->calls.size(), 2u) << "the shorter delay first";
    EXPECT_EQ(m_events->calls[1], "OnTransactionResponse(FAST)");
    EXPECT_NE(m_events->documents[1].find("byteArray=\"0A\""), std::string::npos) << m_events->documents[1];
    EXPECT_EQ(m_channel->PendingAnswers(), 1u);
    m_clock.Advance(200);
    ASSERT_EQ(m_events->calls.size(), 3u);
    EXPECT_EQ(m_events->calls[2], "OnTransactionResponse(SLOW)");
    EXPECT_NE(m_events->documents[2].find("byteArray=\"44BB8000\""), std::string::npos) << m_events->documents[2];
    EXPECT_EQ(m_channel->PendingAnswers(), 0u);
}

// The log holds the reads the device worked, in order, each at the time its
// answer went out; writes and refused or dropped requests are not reads.
TEST_F(SimulatedChannelTest, TheDeviceLogsEachReadItWorkedWithItsTime)
{
    // The clock stands at 1000 before the first requests, so the read run by the loop is logged at
    // 1000 and the write next to it is not logged.
    ASSERT_TRUE(Connect());
    m_clock.Advance(1000);
    ASSERT_TRUE(Transaction(u"R1", Read(CSimulatedChannel::kReference, 25)));
    ASSERT_TRUE(Transaction(u"W1", Write(25, u"437A0000")));
    m_loop.RunPending();
    // The delay of 250 ms stays set for R4 too, so R4 is still pending when AbortConnection drops
    // it, and advancing the clock afterwards logs nothing more.
    m_channel->putAnswerDelay(250);
    ASSERT_TRUE(Transaction(u"R2", Read(CSimulatedChannel::kReference, 26)));
    m_clock.Advance(250);
    m_channel->putRefusing(true);
    EXPECT_FALSE(Transaction(u"R3", Read(CSimulatedChannel::kReference, 25))) << "refused";
    m_channel->putRefusing(false);
    ASSERT_TRUE(Transaction(u"R4", Read(CSimulatedChannel::kReference, 25)));
    m_channel->AbortConnection();
    m_clock.Advance(1000);

    using SRead = CSimulatedChannel::SRecordRead;
    // Each entry is slot, index and the time in ms its answer went out; R2 reads missing index 26
    // at 1000 + 250 = 1250 and is logged even though it failed.
    const std::vector<SRead> expected = {{2, 25, 1000}, {2, 26, 1250}};
    EXPECT_EQ(m_channel->Reads(), expected) << "the read, the late read of a missing record; not the refused or dropped one";
}

// A client lives as long as its connection: the channel lets it go once the
// disconnect is answered, so that a released DTM is not kept by its channel.
TEST_F(SimulatedChannelTest, TheDisconnectLetsTheClientGo)
{
    // AddRef followed by Release returns the current count while leaving it unchanged.
    const auto references = [&] {
        m_events->AddRef();
        return m_events->Release();
    };
    const ULONG alone = references();
    ASSERT_TRUE(Connect());
    EXPECT_GT(references(), alone) << "held while connected";
    VARIANT_BOOL taken = VARIANT_FALSE;
    m_channel->DisconnectRequest(plat::CBstr(u"D1").Get(), plat::CBstr(ChannelTestDocument(u"<DisconnectRequest/>")).Get(),
                                 &taken);
    ASSERT_EQ(taken, VARIANT_TRUE);
    m_loop.RunPending();
    EXPECT_EQ(m_events->calls.back(), "OnDisconnectResponse(D1)") << "answered";
    EXPECT_EQ(references(), alone) << "let go";
    // The request is still taken after the disconnect, but its answer never reaches the released
    // client.
    ASSERT_TRUE(Transaction(u"T", Read(CSimulatedChannel::kReference, 25)));
    m_loop.RunPending();
    EXPECT_EQ(m_events->calls.back(), "OnDisconnectResponse(D1)") << "nothing reaches a client let go";
}

// The 500 ms delay keeps the answer pending when the connection is aborted, so the abort has
// something to drop. Advancing past the delay delivers nothing, and a second abort tells the
// client nothing.
TEST_F(SimulatedChannelTest, AnAbortedConnectionDropsItsAnswersAndTellsItsClientOnce)
{
    ASSERT_TRUE(Connect());
    m_channel->putAnswerDelay(500);
    EXPECT_TRUE(Transaction(u"L", Read(CSimulatedChannel::kReference, 25)));
    EXPECT_EQ(m_channel->PendingAnswers(), 1u);
    m_channel->AbortConnection();
    EXPECT_EQ(m_channel->PendingAnswers(), 0u) << "the late answer dropped";
    EXPECT_FALSE(m_channel->IsConnected());
    EXPECT_EQ(m_events->calls.back(), "OnAbort(SIMREF-1)");
    const std::size_t told = m_events->calls.size();
    m_clock.Advance(1000);
    m_channel->AbortConnection();
    EXPECT_EQ(m_events->calls.size(), told) << "nothing more: the client was let go";
}

} // namespace

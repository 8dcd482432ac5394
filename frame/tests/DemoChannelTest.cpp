// The frame's DP-V1 channel to the sample device: the device's records, PA
// directory and identification answer the host's request documents, whose
// schemas come from the build's schema folder; the command line decides
// whether and when the device answers.
#include "frame/DemoChannel.h"

#include "frame/DemoOptions.h"
#include "frame/DemoRecords.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/RecordingCommunicationEvents.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A request document as the host writes it.
std::u16string Request(const std::string& element)
{
    // The FDT root carries the two schema namespaces the channel's schemas are found by, with CRLF
    // line breaks; the text is built in UTF-8 and converted to UTF-16 because the channel takes it
    // as a BSTR.
    return plat::Utf8ToUtf16("<?xml version=\"1.0\"?>\r\n"
                             "<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                             "xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n" +
                             element + "\r\n</FDT>");
}

// The byteArray attribute of a read response; none when it has none.
std::optional<std::string> ByteArray(const std::string& response)
{
    static const std::string attribute = "byteArray=\"";
    // Only the first byteArray attribute in the response is taken.
    const std::size_t start = response.find(attribute);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t first = start + attribute.size();
    // The value runs from just after the opening quote to the next quote, so a response holding
    // byteArray="3F000000" gives "3F000000".
    return response.substr(first, response.find('"', first) - first);
}

class DemoChannelTest : public testing::Test {
protected:
    // Each call replaces both the channel and the recorder, so every case of a loop starts on a
    // fresh device with no recorded calls; only the device behaviour of the parsed options reaches
    // the channel.
    void Open(const std::vector<std::string>& arguments)
    {
        m_channel = CreateDemoChannel(CDemoOptions::Parse(arguments).device, FRAME_SCHEMA_FOLDER);
        m_events = plat::CreateComObject<CRecordingCommunicationEvents>();
    }
    // Whether the channel took the connect request.
    bool Connect()
    {
        // Starting at false means that a channel which never sets the flag counts as refusing.
        VARIANT_BOOL taken = VARIANT_FALSE;
        // The invoke id "C" comes back in the recorded call as OnConnectResponse(C).
        m_channel->ConnectRequest(m_events.Get(), plat::CBstr(u"C").Get(), plat::CBstr(u"").Get(),
                                  plat::CBstr(Request("<ConnectRequest api=\"0\" busAddress=\"5\"/>")).Get(), &taken);
        return taken == VARIANT_TRUE;
    }
    // The bytes of the record as the device answers them.
    std::optional<std::string> Read(int slot, int index)
    {
        VARIANT_BOOL taken = VARIANT_FALSE;
        const std::string element = "<ReadRequest slot=\"" + std::to_string(slot) + "\" index=\"" +
                                    std::to_string(index) + "\" communicationReference=\"SIMREF-1\"/>";
        m_channel->TransactionRequest(plat::CBstr(u"R").Get(), plat::CBstr(Request(element)).Get(), &taken);
        // The device answers through the event loop, not inside the request, so the pending work
        // must run before the response can be recorded.
        m_loop.RunPending();
        // A refused request, or a last recorded call that is not this read's response, gives no
        // bytes.
        if (taken != VARIANT_TRUE || m_events->calls.back() != "OnTransactionResponse(R)")
            return std::nullopt;
        // The last recorded document is the one that came with the last call, the read response
        // just checked.
        return ByteArray(m_events->documents.back());
    }

    // Advancing this clock moves the loop's virtual time, so delays and time-outs pass without
    // real waiting.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<CRecordingCommunicationEvents> m_events;
};

TEST_F(DemoChannelTest, TheSampleDeviceAnswersWithItsRecordsDirectoryAndIdentification)
{
    Open({});
    ASSERT_TRUE(Connect());
    // The sample device answers at once, so one pass of the loop delivers the connect response.
    m_loop.RunPending();
    ASSERT_EQ(m_events->calls, std::vector<std::string>{"OnConnectResponse(C)"});

    struct SCase {
        const char* label;
        int slot;
        int index;
        const char* bytes;
    };
    // Each case reads one slot and index and compares the hex text of the response's byteArray
    // with the expected text; the label names the record.
    const SCase cases[] = {
        {"directory header: 3 list entries and 3 blocks", 1, 0, "000000000001000600010003"},
        {"composite list: physical, transducer, function block", 1, 1, "010400010105000101060001011000290210001E03100023"},
        {"physical block object", 1, 16, "00010101"},
        {"transducer block object", 2, 16, "00030302"},
        {"analog input block object", 3, 16, "00020101"},
        {"manufacturer", 1, 26, "00DE"},
        {"ident number", 1, 56, "0DE1"},
        {"software revision", 1, 24, "312E3032202020202020202020202020"},
        {"output filter time 0.5 s", kFilterTimeRecord.slot, kFilterTimeRecord.index, "3F000000"},
    };
    // All reads share the one connection, and a read that fails gives no value, which never equals
    // an expected string.
    for (const SCase& test : cases)
        EXPECT_EQ(Read(test.slot, test.index), std::optional<std::string>(test.bytes)) << test.label;
}

TEST_F(DemoChannelTest, TheCommandLineDecidesWhetherAndWhenTheDeviceAnswers)
{
    struct SCase {
        const char* label;
        std::vector<std::string> arguments;
        bool taken;
        // Never answered when none.
        std::optional<std::uint64_t> answeredAfterMs;
    };
    // An answeredAfterMs of 0 means answered at the next loop pass with no time passing; none
    // means never answered.
    const SCase cases[] = {
        {"a device: answered on the loop at once", {}, true, 0},
        {"--no-device: refused", {"--no-device"}, false, std::nullopt},
        {"--silent-device: taken, never answered", {"--silent-device"}, true, std::nullopt},
        {"--answer-delay 250: answered 250 ms later", {"--answer-delay", "250"}, true, 250},
    };
    for (const SCase& test : cases) {
        // Virtual time keeps running across the cases, but each case measures only from its own
        // connect.
        Open(test.arguments);
        EXPECT_EQ(Connect(), test.taken) << test.label;
        // No response may arrive inside ConnectRequest itself; every answer goes through the loop.
        EXPECT_TRUE(m_events->calls.empty()) << test.label << ": never inside the request";
        // The 0 case skips this step. With 250 the clock moves 249 ms, one short of the answer. A
        // case without an answer moves 99999 ms and must still see nothing.
        if (test.answeredAfterMs.value_or(1) > 0) {
            m_clock.Advance(test.answeredAfterMs.value_or(100000) - 1);
            EXPECT_TRUE(m_events->calls.empty()) << test.label << ": not yet";
        }
        // The last millisecond brings the 250 ms case to its answer and the immediate case to its
        // loop pass. The never-answering cases reach 100000 ms and stay silent.
        m_clock.Advance(1);
        m_loop.RunPending();
        const std::vector<std::string> expected =
            test.answeredAfterMs ? std::vector<std::string>{"OnConnectResponse(C)"} : std::vector<std::string>{};
        EXPECT_EQ(m_events->calls, expected) << test.label;
    }
}

} // namespace

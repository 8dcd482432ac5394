// The DP-V1 request documents byte for byte, the reading of error codes and
// communication errors, and a transaction's road through PreExecuteCommand
// and PostExecuteCommand with a recording core callback.
#include "host/comm/Dpv1Documents.h"
#include "host/comm/tests/RecordTestDoubles.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every request document starts with this head and every response is wrapped in it; its two schema
// names are the files that the fixture writes into the schema folder.
constexpr char16_t kDpv1Head[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

// Wraps a body into a complete response document: the head, the body, then a closing FDT element
// between line ends.
std::u16string Dpv1Response(std::u16string_view body)
{
    return std::u16string(kDpv1Head) + std::u16string(body) + u"\r\n</FDT>\r\n";
}

// Converts UTF-16 text to UTF-8, so that gtest can print it and std::string::find can search it.
std::string Ansi(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

// A block mapper that answers as scripted and records the command it got.
class CDpv1TestBlocks final : public IBlockAddressMap {
public:
    // Writes slot 3 and index 88 whatever maps is set to; only the return value tells whether the
    // block mapped, and asked records whether a command was passed at all.
    bool MapBlock(ICDDCommand* command, LONG& slot, LONG& index) override
    {
        asked = command != nullptr;
        slot = 3;
        index = 88;
        return maps;
    }
    bool maps = true;
    bool asked = false;
};

// The FDT schemas in the thread's schema folder, so that responses load,
// and parse errors reported into a folder of the test and a recorded
// message box.
class Dpv1DocumentsTest : public testing::Test {
protected:
    // Both schema names get the same empty XDR schema text so that responses naming them load, and
    // the schema path is pointed at the temporary folder; the message box service is installed so
    // that parse-error boxes are recorded rather than shown.
    Dpv1DocumentsTest()
    {
        // The schema text is built once and kept for every later fixture.
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        plat::CMessageBoxService::Install(&m_boxes);
    }
    // The destructor undoes the constructor in reverse order: the message box service goes first,
    // then the saved schema path is restored.
    ~Dpv1DocumentsTest() override
    {
        plat::CMessageBoxService::Install(nullptr);
        SetHostSchemaPath(m_previousSchemaPath);
    }

    // The parse-error reports in the host library's folder.
    static std::vector<std::filesystem::path> ParserReports()
    {
        // Lists the Hostlink_Err_ files in the host library's folder; the tests compare this list
        // before and after so that they remove only the reports they caused.
        std::vector<std::filesystem::path> reports;
        for (const auto& entry : std::filesystem::directory_iterator(plat::Utf16ToUtf8(CHostModule::Folder())))
            if (entry.path().filename().string().starts_with("Hostlink_Err_"))
                reports.push_back(entry.path());
        return reports;
    }


    // This member is initialised before the constructor body runs, so it keeps the path that was
    // in place before the test changed it.
    std::u16string m_previousSchemaPath = HostSchemaPath();
    CTempFolder m_schemas;
    plat::CRecordingMessageBox m_boxes;
    plat::CComPtr<CRecordTestCallBack> m_callBack = plat::CreateComObject<CRecordTestCallBack>();
};

} // namespace

TEST_F(Dpv1DocumentsTest, RequestDocumentsByteForByte)
{
    const std::u16string head = kDpv1Head;
    // A connect request always carries api 0, and its document ends with a line end.
    EXPECT_EQ(CDpv1Documents::ConnectRequest(5), head + u"<ConnectRequest api=\"0\" busAddress=\"5\"/>\r\n</FDT>\r\n");
    EXPECT_EQ(CDpv1Documents::DisconnectRequest(u"0815", 126),
              head + u"<DisconnectRequest api=\"0\" busAddress=\"126\" communicationReference=\"0815\"/>\r\n</FDT>\r\n");
    // A read request's document stops right after </FDT>, without the line end that the other
    // requests have.
    EXPECT_EQ(CDpv1Documents::ReadRequest(u"0815", 0, 16),
              head + u"<ReadRequest slot=\"0\" index=\"16\" communicationReference=\"0815\"/>\r\n</FDT>")
        << "no line end after a read request";
    // A write removes the blanks from the byte text, so "01 A0 FF" goes out as byteArray "01A0FF".
    EXPECT_EQ(CDpv1Documents::WriteRequest(u"0815", 1, 18, u"01 A0 FF"),
              head + u"<WriteRequest slot=\"1\" index=\"18\" communicationReference=\"0815\">\r\n"
                     u"<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n</WriteRequest>\r\n</FDT>\r\n");
    // An empty reference stays an empty attribute, and byte text that is only a blank gives an
    // empty line instead of a data element.
    EXPECT_EQ(CDpv1Documents::WriteRequest(u"", 1, 18, u" "),
              head + u"<WriteRequest slot=\"1\" index=\"18\" communicationReference=\"\">\r\n"
                     u"\r\n</WriteRequest>\r\n</FDT>\r\n")
        << "no bytes: an empty data line";
}

TEST_F(Dpv1DocumentsTest, TheReferenceIsAttributeTextAndPlaceholdersFillInTheirOrder)
{
    // The quote, slash, angle brackets, equals sign and ampersand of the reference are all written
    // as entities, so the text cannot close the attribute or the element.
    EXPECT_NE(Ansi(CDpv1Documents::ReadRequest(u"a\"/><x y=\"&", 0, 1)).find(
                  "communicationReference=\"a&quot;&#47;&gt;&lt;x y&#61;&quot;&amp;\"/>"),
              std::string::npos)
        << "escaped, the document keeps its shape";
    // The reference is inserted before the slot placeholder is filled, so "$SLOT" inside the
    // reference becomes the slot and "R$SLOT" turns into "R4".
    EXPECT_NE(Ansi(CDpv1Documents::ReadRequest(u"R$SLOT", 4, 1)).find("communicationReference=\"R4\""),
              std::string::npos)
        << "the reference first, then the slot";
    // In the same way, "$API" inside a disconnect reference takes the api value 0.
    EXPECT_NE(Ansi(CDpv1Documents::DisconnectRequest(u"$API", 3)).find("communicationReference=\"0\""),
              std::string::npos)
        << "the reference before the API";
}

TEST_F(Dpv1DocumentsTest, ErrorCodesAndErrorNames)
{
    // Hex codes are trimmed of blanks, empty or blank text gives 0, and " 1A " gives 26 while "1a"
    // gives -1; non-hex text, values above 0x7FFFFFFF and nine or more digits also give -1.
    const struct {
        std::u16string_view text;
        std::int32_t code;
    } codes[] = {{u"", 0},    {u"0", 0},   {u"  ", 0},        {u" 1A ", 26},     {u"1a", -1},
                 {u"B5", 181}, {u"x", -1}, {u"7FFFFFFF", 0x7FFFFFFF}, {u"80000000", -1}, {u"123456789", -1}};
    for (const auto& c : codes)
        EXPECT_EQ(CDpv1Documents::ErrorCode(c.text), c.code) << Ansi(std::u16string(c.text));

    // Names outside the table, such as somethingElse, give i_BI_ERROR, as do dtmSpecific and
    // notSupportedFeature.
    const struct {
        std::u16string_view name;
        i_enumDDBuiltinResponses response;
    } names[] = {{u"abort", i_BI_ABORT},
                 {u"Busy", i_BI_RETRY},
                 {u"invalidCommunicationReference", i_BI_COMM_ERR},
                 {u"noConnection", i_BI_NO_DEVICE},
                 {u"noParallelServices", i_BI_COMM_ERR},
                 {u"noPendingRequest", i_BI_ERROR},
                 {u"unknownError", i_BI_ERROR},
                 {u"TIMEOUT", i_BI_ABORT},
                 {u"dtmSpecific", i_BI_ERROR},
                 {u"notSupportedFeature", i_BI_ERROR},
                 {u"somethingElse", i_BI_ERROR}};
    for (const auto& c : names)
        EXPECT_EQ(CDpv1Documents::BuiltinResponseOf(c.name), c.response) << Ansi(std::u16string(c.name));
}

TEST_F(Dpv1DocumentsTest, PreExecuteCommandAddressesByKind)
{
    CDpv1TestBlocks blocks;
    // Addressing by number gives slot 0 and index 16, addressing by slot gives the transaction's
    // slot 1 and index 18, and addressing by block gives the mapper's 3 and 88, but only when the
    // block maps.
    const struct {
        const char* label;
        enumDDCommandClassType kind;
        bool maps;
        bool ok;
        std::string slotAndIndex;
    } cases[] = {
        {"by number", ddcTNumber, true, true, "slot=\"0\" index=\"16\""},
        {"by slot", ddcTSlot, true, true, "slot=\"1\" index=\"18\""},
        {"by block", ddcTBlock, true, true, "slot=\"3\" index=\"88\""},
        {"by block, not mapped", ddcTBlock, false, false, ""},
    };
    for (const auto& c : cases) {
        CRecordTestTransaction transaction(ddcoTRead, c.kind);
        blocks.maps = c.maps;
        // ok starts as the opposite of the expected value, so the check proves PreExecuteCommand
        // writes it.
        bool ok = !c.ok;
        const std::u16string document =
            CDpv1Documents::PreExecuteCommand(*transaction.Wrapper(), u"7", m_callBack.Get(), &blocks, ok);
        EXPECT_EQ(ok, c.ok) << c.label;
        if (c.ok)
            EXPECT_NE(Ansi(document).find("<ReadRequest " + c.slotAndIndex + " communicationReference=\"7\"/>"),
                      std::string::npos)
                << c.label;
        else
            EXPECT_TRUE(document.empty()) << c.label;
    }
    // A block-addressed read with no mapper at all gives an empty document and ok false.
    CRecordTestTransaction byBlock(ddcoTRead, ddcTBlock);
    bool ok = true;
    EXPECT_TRUE(CDpv1Documents::PreExecuteCommand(*byBlock.Wrapper(), u"7", m_callBack.Get(), nullptr, ok).empty());
    EXPECT_FALSE(ok) << "a block address without a directory";
    // None of these reads asked the callback for anything.
    EXPECT_TRUE(m_callBack->calls.empty()) << "a read never asks for the request frame";
}

TEST_F(Dpv1DocumentsTest, AWriteCarriesTheCoresRequestFrameOrFailsBeforeSending)
{
    // Each case sets the frame text the core callback returns, whether the callback builds a
    // frame, and whether its call fails.
    const struct {
        const char* label;
        std::u16string frame;
        bool builds;
        bool fails;
        bool ok;
        std::string dataLine;
    } cases[] = {
        {"bytes", u"01 A0 FF", true, false, true, "\r\n<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n"},
        {"no bytes", u"", true, false, true, "\">\r\n\r\n</WriteRequest>"},
        {"refused", u"01", false, false, false, ""},
        {"failing", u"01", true, true, false, ""},
    };
    for (const auto& c : cases) {
        CRecordTestTransaction transaction(ddcoTWrite, ddcTSlot);
        m_callBack->requestFrame = c.frame;
        m_callBack->builds = c.builds;
        m_callBack->requestFails = c.fails;
        bool ok = !c.ok;
        const std::u16string document =
            CDpv1Documents::PreExecuteCommand(*transaction.Wrapper(), u"7", m_callBack.Get(), nullptr, ok);
        EXPECT_EQ(ok, c.ok) << c.label;
        if (c.ok) {
            EXPECT_NE(Ansi(document).find(c.dataLine), std::string::npos) << c.label;
            // A write that builds its document leaves BI_SUCCESS on the transaction, while a
            // refusal or a failure gives an empty document and BI_ERROR before anything is sent.
            EXPECT_EQ(transaction.Transaction().getCommunicationResult(), BI_SUCCESS) << c.label;
        } else {
            EXPECT_TRUE(document.empty()) << c.label << ": nothing to send";
            EXPECT_EQ(transaction.Transaction().getCommunicationResult(), BI_ERROR) << c.label;
        }
    }
}

TEST_F(Dpv1DocumentsTest, ResponsesGiveTheTransactionItsResults)
{
    const struct {
        const char* label;
        enumDDCommandOperationType operation;
        std::u16string body;
        bool answer;
        enumDDBuiltinResponses result;
        std::int32_t code;
        std::vector<std::string> calls;
    } cases[] = {
        {"read with data", ddcoTRead,
         u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"01a0ff\"/></ReadResponse>", true,
         BI_SUCCESS, 0, {"SetReplyFrame(01a0ff)"}},
        {"read, code absent", ddcoTRead, u"<ReadResponse><fdt:CommunicationData byteArray=\"\"/></ReadResponse>", true,
         BI_SUCCESS, 0, {"SetReplyFrame()"}},
        {"read without data element", ddcoTRead, u"<ReadResponse errorCode=\"\"/>", true, BI_SUCCESS, 0, {}},
        {"read error 1A", ddcoTRead, u"<ReadResponse errorCode=\"1A\"/>", false, BI_COMM_ERR, 26, {}},
        {"read error 1a", ddcoTRead, u"<ReadResponse errorCode=\"1a\"/>", false, BI_COMM_ERR, -1, {}},
        {"write", ddcoTWrite, u"<WriteResponse errorCode=\" 0 \"/>", true, BI_SUCCESS, 0, {}},
        {"write error", ddcoTWrite, u"<WriteResponse errorCode=\"B6\"/>", false, BI_COMM_ERR, 0xB6, {}},
        {"write answered by a read response", ddcoTWrite, u"<ReadResponse errorCode=\"B6\"/>", true, BI_SUCCESS, 0,
         {}},
        {"busy", ddcoTRead, u"<fdt:CommunicationError communicationError=\"Busy\"/>", false, BI_RETRY, -1, {}},
        {"the proxy's error", ddcoTWrite, u"<fdt:CommunicationError communicationError=\"unknownError\"/>", false,
         BI_ERROR, -1, {}},
        {"no connection", ddcoTRead, u"<fdt:CommunicationError communicationError=\"noConnection\"/>", false,
         BI_NO_DEVICE, -1, {}},
        {"an error name outside the table", ddcoTRead,
         u"<fdt:CommunicationError communicationError=\"lineBroken\"/>", false, BI_ERROR, -1, {}},
        {"a command checks the communication error only", ddcoTCommand, u"<WriteResponse errorCode=\"B6\"/>", true,
         BI_SUCCESS, 0, {}},
    };
    for (const auto& c : cases) {
        CRecordTestTransaction transaction(c.operation, ddcTSlot);
        // BI_CONTINUE and 99 are written first so that each case shows both values overwritten.
        transaction.Transaction().putCommunicationResult(BI_CONTINUE);
        transaction.Transaction().putCommandResponseCode(99);
        m_callBack->calls.clear();
        EXPECT_EQ(CDpv1Documents::PostExecuteCommand(*transaction.Wrapper(), Dpv1Response(c.body), m_callBack.Get()),
                  c.answer)
            << c.label;
        EXPECT_EQ(transaction.Transaction().getCommunicationResult(), c.result) << c.label;
        EXPECT_EQ(transaction.Transaction().getCommandResponseCode(), c.code) << c.label;
        EXPECT_EQ(m_callBack->calls, c.calls) << c.label;
    }
}

TEST_F(Dpv1DocumentsTest, AResponseThatDoesNotParseChangesNothing)
{
    CRecordTestTransaction transaction(ddcoTRead, ddcTSlot);
    transaction.Transaction().putCommunicationResult(BI_CONTINUE);
    const std::vector<std::filesystem::path> reportsBefore = ParserReports();
    // A response cut off mid-tag throws EHostError and puts up one message box, but leaves the
    // transaction's result and the callback untouched.
    EXPECT_THROW(CDpv1Documents::PostExecuteCommand(*transaction.Wrapper(), u"<FDT><ReadResponse", m_callBack.Get()),
                 EHostError);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u) << "reported";
    // Only the report files that appeared during this test are removed.
    for (const std::filesystem::path& report : ParserReports())
        if (std::find(reportsBefore.begin(), reportsBefore.end(), report) == reportsBefore.end())
            std::filesystem::remove(report);
    EXPECT_EQ(transaction.Transaction().getCommunicationResult(), BI_CONTINUE);
    EXPECT_TRUE(m_callBack->calls.empty());
}

// A plain response is read without the parser library, any other through
// it: both give the same answer.
TEST_F(Dpv1DocumentsTest, AReadAnswerIsTheSameWhicheverRoadItsResponseTakes)
{
    const struct {
        const char* label;
        std::u16string body;
        std::u16string errorCode;
        // errorCode is the raw attribute text and not a parsed number, and bytes is empty when no
        // read response carries a data element.
        std::optional<std::u16string> bytes;
    } cases[] = {
        {"plain", u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"01 A0\"/></ReadResponse>", u"0",
         u"01 A0"},
        {"a character reference", u"<ReadResponse><fdt:CommunicationData byteArray=\"01&#32;A0\"/></ReadResponse>", u"",
         u"01 A0"},
        {"a comment before", u"<!-- read --><ReadResponse errorCode=\"B6\"/>", u"B6", std::nullopt},
        {"plain, no data element", u"<ReadResponse errorCode=\"181\"/>", u"181", std::nullopt},
        {"data of a write response", u"<WriteResponse><fdt:CommunicationData byteArray=\"01\"/></WriteResponse>", u"",
         std::nullopt},
        {"the first data of any read response, the first one's code",
         u"<ReadResponse errorCode=\"1\"/><ReadResponse><fdt:CommunicationData byteArray=\"02\"/></ReadResponse>",
         u"1", u"02"},
    };
    for (const auto& c : cases) {
        const CDpv1Documents::SReadAnswer answer = CDpv1Documents::ReadAnswer(Dpv1Response(c.body));
        EXPECT_EQ(Ansi(answer.errorCode), Ansi(c.errorCode)) << c.label;
        EXPECT_EQ(answer.bytes ? Ansi(*answer.bytes) : "no data", c.bytes ? Ansi(*c.bytes) : "no data") << c.label;
    }
}

// The communication error and the DP-V1 error code of a response are what
// the parser library reads at their paths, whichever road the response
// takes; a response that does not parse fails on both roads and is
// reported by each.
TEST_F(Dpv1DocumentsTest, AReadAnswersErrorsAreWhatTheParserLibraryReadsAtTheirPaths)
{
    // Holds whether the response parsed, how many message boxes the read put up, and the two error
    // texts it found.
    struct SRead {
        bool parsed = false;
        std::size_t reports = 0;
        std::string communicationError;
        std::string errorCode;
    };
    // As the reference, clsXml loads the response with the host schema path and reads the values
    // at the paths of the communication error and the read response's code.
    const auto byParserLibrary = [this](const std::u16string& response) {
        SRead read;
        const std::size_t boxes = m_boxes.Boxes().size();
        try {
            clsXml document;
            document.putSchemaPath(HostSchemaPath());
            document.putXmlStream(response);
            read.parsed = true;
            read.communicationError = Ansi(document.GetInformation(u"FDT/fdt:CommunicationError/communicationError"));
            read.errorCode = Ansi(document.GetInformation(u"FDT/ReadResponse/errorCode"));
        } catch (const EHostError&) {
        }
        read.reports = m_boxes.Boxes().size() - boxes;
        return read;
    };
    // Reads the same response through ReadAnswer, which must match the reference on every field,
    // the number of reports included.
    const auto asAnswered = [this](const std::u16string& response) {
        SRead read;
        const std::size_t boxes = m_boxes.Boxes().size();
        try {
            const CDpv1Documents::SReadAnswer answer = CDpv1Documents::ReadAnswer(response);
            read.parsed = true;
            read.communicationError = Ansi(answer.communicationError);
            read.errorCode = Ansi(answer.errorCode);
        } catch (const EHostError&) {
        }
        read.reports = m_boxes.Boxes().size() - boxes;
        return read;
    };
    const struct {
        const char* label;
        std::u16string response;
    } cases[] = {
        {"plain, no error", Dpv1Response(u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"01\"/>"
                                         u"</ReadResponse>")},
        {"plain, a DP-V1 error", Dpv1Response(u"<ReadResponse errorCode=\"B6\"/>")},
        {"plain, a communication error", Dpv1Response(u"<fdt:CommunicationError communicationError=\"abort\"/>")},
        {"plain, both", Dpv1Response(u"<fdt:CommunicationError communicationError=\"busError\"/>"
                                     u"<ReadResponse errorCode=\"181\"/>")},
        {"the first of two of each", Dpv1Response(u"<fdt:CommunicationError communicationError=\"abort\"/>"
                                                  u"<ReadResponse errorCode=\"1\"/>"
                                                  u"<fdt:CommunicationError communicationError=\"busError\"/>"
                                                  u"<ReadResponse errorCode=\"2\"/>")},
        {"a communication error inside the read response",
         Dpv1Response(u"<ReadResponse><fdt:CommunicationError communicationError=\"abort\"/></ReadResponse>")},
        {"a write response's code", Dpv1Response(u"<WriteResponse errorCode=\"B6\"/>")},
        {"blanks kept", Dpv1Response(u"<ReadResponse errorCode=\" B6 \"/>")},
        {"a character reference", Dpv1Response(u"<ReadResponse errorCode=\"B&#54;\"/>")},
        {"a comment before", Dpv1Response(u"<!-- read --><ReadResponse errorCode=\"B6\"/>")},
        {"another document element", u"<?xml version=\"1.0\"?>\r\n<Other><ReadResponse errorCode=\"1\"/></Other>\r\n"},
        {"not closed", Dpv1Response(u"<ReadResponse errorCode=\"1\">")},
        {"cut off", u"<FDT><ReadResponse"},
        {"empty", u""},
    };
    // The reports existing before the loop are listed so that only the ones both reading roads
    // produce are removed afterwards.
    const std::vector<std::filesystem::path> reportsBefore = ParserReports();
    for (const auto& c : cases) {
        const SRead expected = byParserLibrary(c.response);
        const SRead read = asAnswered(c.response);
        EXPECT_EQ(read.parsed, expected.parsed) << c.label;
        EXPECT_EQ(read.reports, expected.reports) << c.label;
        EXPECT_EQ(read.communicationError, expected.communicationError) << c.label;
        EXPECT_EQ(read.errorCode, expected.errorCode) << c.label;
    }
    for (const std::filesystem::path& report : ParserReports())
        if (std::find(reportsBefore.begin(), reportsBefore.end(), report) == reportsBefore.end())
            std::filesystem::remove(report);
}

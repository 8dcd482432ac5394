// The device-management directory on its own: the read chain driven by
// hand with the channel's read responses, the positions of the block
// entries, the mapping of block addresses, the block objects written into
// the description's block-structure collections, and the directories a
// device must not be able to use against the host (short, inconsistent,
// endless).
#include "host/comm/PBDeviceManagement.h"
#include "host/comm/tests/RecordTestDoubles.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "testsupport/BlockStructureContext.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using CDirectoryBytes = std::vector<std::uint8_t>;

// Spells the bytes as uppercase two-digit hex separated by single blanks, e.g. {0, 255} gives "00
// FF" and no bytes give an empty string; the byteArray of a read response uses this form, and so
// does the directory message when it quotes bytes.
std::u16string ByteText(const CDirectoryBytes& bytes)
{
    std::string text;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return plat::Utf8ToUtf16(text);
}

// Wraps the bytes in a ReadResponse document that names the two schemas the fixture writes; the
// errorCode attribute is written only when a code is given, so an empty code means no attribute at
// all rather than an empty one.
std::u16string ReadResponse(const CDirectoryBytes& bytes, std::u16string_view errorCode = u"")
{
    std::u16string document = u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                              u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><ReadResponse";
    if (!errorCode.empty())
        document += u" errorCode=\"" + std::u16string(errorCode) + u"\"";
    document += u"><fdt:CommunicationData byteArray=\"" + ByteText(bytes) + u"\"/></ReadResponse></FDT>";
    return document;
}

// Builds twelve header bytes: five zero bytes and a 1, then the entry count, the index of the
// first directory object and the number of composite-list entries, each as a big-endian 16-bit
// value. Header(9, 1, 3) ends 0 9 0 1 0 3, and the tests show the next read going to the index
// given as first.
CDirectoryBytes Header(std::uint16_t entries, std::uint16_t first, std::uint16_t listEntries)
{
    return {0, 0, 0, 0, 0, 1, std::uint8_t(entries >> 8), std::uint8_t(entries), std::uint8_t(first >> 8),
            std::uint8_t(first), std::uint8_t(listEntries >> 8), std::uint8_t(listEntries)};
}

// The directory of the worked example: physical offset 4, one block;
// transducer offset 5, two blocks; function offset 7, three blocks; all in
// the first directory object (36 bytes).
CDirectoryBytes ExampleDirectory()
{
    // Three 4-byte list entries come first, then six block entries. A list offset counts 4-byte
    // entries from 1, so offset 4 lands on byte 12, 5 on byte 16 and 7 on byte 24. Each block
    // entry gives a slot, a start index and a 16-bit size.
    return {1, 4, 0, 1, 1, 5, 0, 2, 1, 7, 0, 3,
            1, 16, 0, 40,  // physical 1
            1, 60, 0, 10,  // transducer 1, at byte 16
            1, 80, 0, 20,  // transducer 2, at byte 20
            2, 16, 0, 30,  // function 1
            3, 16, 0, 30,  // function 2
            4, 16, 0, 30}; // function 3
}

// The core's error handler: records the evaluation errors.
class CDirectoryTestErrors final
    : public plat::CDispatchObject<CDirectoryTestErrors, plat::CPlainRefCount, IDDError> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDirectoryTestErrors, IDDError>();
    }
    HRESULT ObjectError(ICDDObject*, LONG, BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT ResponseCodeError(ICDDTransactionDef*, ICDDResponseCode*, i_enumHandlerResult*) override { return S_OK; }
    // Only evaluation errors are recorded; the other handlers succeed without keeping anything, so
    // a test can check that MapBlock reported exactly one message.
    HRESULT EvaluationError(BSTR errorMessage, i_enumHandlerResult*) override
    {
        messages.emplace_back(plat::BstrView(errorMessage));
        return S_OK;
    }
    HRESULT RuntimeError(LONG, BSTR, BSTR, i_enumHandlerResult*) override { return S_OK; }
    HRESULT put_SilentMode(VARIANT_BOOL) override { return S_OK; }
    // Silent mode is always reported as off, and setting it has no effect.
    HRESULT get_SilentMode(VARIANT_BOOL* result) override
    {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    std::vector<std::u16string> messages;
};

class CDirectoryTestContext final
    : public plat::CDispatchObject<CDirectoryTestContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDirectoryTestContext, IDDContext>();
    }
    // Each getter hands out a new reference through a temporary CComPtr that Detach leaves
    // unreleased, so the caller owns one reference, as COM getters require.
    HRESULT get_ErrorHandler(IDDError** result) override
    {
        *result = plat::CComPtr<IDDError>(errors.Get()).Detach();
        return S_OK;
    }
    HRESULT get_Tracer(IDDTracer** result) override
    {
        *result = plat::CComPtr<IDDTracer>(tracer.Get()).Detach();
        return S_OK;
    }
    // The same handler and tracer are handed out on every call, so a test reads what the directory
    // reported through these two members.
    plat::CComPtr<CDirectoryTestErrors> errors = plat::CreateComObject<CDirectoryTestErrors>();
    plat::CComPtr<CRecordTestTracer> tracer = plat::CreateComObject<CRecordTestTracer>();
};

// A command addressed by block: block type and number, index in the block.
class CDirectoryTestCommand {
public:
    // Builds a command whose block is a PB block of the given type and number and whose index lies
    // inside that block, then wraps it for MapBlock; the wrapper is given the addresses of
    // m_command and m_registry.
    CDirectoryTestCommand(enumDDBlockType type, std::int32_t number, std::int32_t relativeIndex)
        : m_command(CDDDefinition(60, "BlockCommand", ddoKCommandDef))
    {
        CDDBlock block(CDDDefinition(61, "BLOCK", ddoKBlockDef), ddbKPB);
        block.putType(type);
        block.putNumber(number);
        m_command.putBlock(block);
        m_command.putIndex(CDDIndex(relativeIndex));
        m_wrapper = plat::CComPtr<ICDDCommand>::Adopt(WrapCDDCommand(&m_command, &m_registry, nullptr));
    }
    // Releases the wrapper before the command and registry it was given are destroyed.
    ~CDirectoryTestCommand() { m_wrapper.Reset(); }
    ICDDCommand* Get() const { return m_wrapper.Get(); }

private:
    CObjectRegistry m_registry;
    CDDCommand m_command;
    plat::CComPtr<ICDDCommand> m_wrapper;
};

class PBDeviceManagementTest : public testing::Test, protected IDeviceManagementEvents {
protected:
    PBDeviceManagementTest()
    {
        // Both schemas that the read responses name are written as empty XDR schemas into a
        // temporary folder, and the host is pointed there. The earlier path is taken in
        // m_previousSchemaPath's initializer, which runs before this body, and the destructor puts
        // it back.
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        // The channel never answers transaction requests itself, so every read stays open until a
        // test answers it.
        m_channel->AnswerAlways("TransactionRequest", CScriptedParentChannel::kAnswerNever);
    }
    ~PBDeviceManagementTest() override { SetHostSchemaPath(m_previousSchemaPath); }

    void OnLoaded() override { ++m_loaded; }
    void OnLoadError(const std::u16string& message) override { m_loadErrors.push_back(message); }

    // The directory adds its open read records to m_requests, keyed by invoke id, and sends them
    // through the scripted channel.
    bool Start() { return m_directory.Start(m_requests, m_channel.Get(), u"REF-1", m_context.Get()); }

    // Answers the oldest read the directory has in progress, as the
    // wrapper's transaction road does.
    bool Answer(const std::u16string& document)
    {
        EXPECT_FALSE(m_requests.Empty()) << "no read in progress";
        if (m_requests.Empty())
            return false;
        // Taking the oldest record first answers the reads in the order they were sent; reply
        // answers false when the directory refuses the reply.
        const CommunicationObjectPtr record = m_requests.First();
        m_requests.Remove(record->InvokeID);
        return m_directory.reply(record->InvokeID, document, *record);
    }

    // The slot and index of every read sent so far.
    std::vector<std::string> Reads() const
    {
        std::vector<std::string> reads;
        for (const SRecordedCall& call : m_channel->Recorder().Calls()) {
            // The second argument of each recorded call is the request document. The slot and
            // index values are cut out up to the next quote, 6 and 7 being the lengths of slot="
            // and index=", giving e.g. "1/5".
            const std::string& document = call.arguments.at(1);
            const auto slot = document.find("slot=\"");
            const auto index = document.find("index=\"");
            reads.push_back(document.substr(slot + 6, document.find('"', slot + 6) - slot - 6) + "/" +
                            document.substr(index + 7, document.find('"', index + 7) - index - 7));
        }
        return reads;
    }

    bool Map(enumDDBlockType type, std::int32_t number, std::int32_t relativeIndex, LONG& slot, LONG& index)
    {
        // The command lives only for this call; MapBlock writes the slot and index it computes
        // into the caller's variables.
        const CDirectoryTestCommand command(type, number, relativeIndex);
        return m_directory.MapBlock(command.Get(), slot, index);
    }

    CTempFolder m_schemas;
    std::u16string m_previousSchemaPath = HostSchemaPath();
    plat::CComPtr<CScriptedParentChannel> m_channel = plat::CreateComObject<CScriptedParentChannel>();
    plat::CComPtr<CDirectoryTestContext> m_context = plat::CreateComObject<CDirectoryTestContext>();
    CKeyedList<CommunicationObjectPtr> m_requests;
    // The fixture itself receives OnLoaded and OnLoadError, which fill m_loaded and m_loadErrors.
    PBDeviceManagement m_directory {*this};
    int m_loaded = 0;
    std::vector<std::u16string> m_loadErrors;
};

TEST_F(PBDeviceManagementTest, TheChainReadsHeaderAndListAndMapsTheExamplesEntries)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_directory.State(), PBDeviceManagement::kReadingHeader);
    ASSERT_EQ(m_requests.Count(), 1u);
    // The header read is marked special, and its id goes out on the channel with the PSD- prefix.
    EXPECT_TRUE(m_requests.First()->isSpecial);
    EXPECT_EQ(m_channel->RequestedIds().at(0), "PSD-" + plat::Utf16ToUtf8(m_requests.First()->InvokeID))
        << "the proxy sends it before other jobs";

    // Header(9, 1, 3) gives nine entries, the list at index 1 and three list entries; the
    // directory then reads index 1.
    ASSERT_TRUE(Answer(ReadResponse(Header(9, 1, 3))));
    EXPECT_EQ(m_directory.State(), PBDeviceManagement::kReadingCompositeList);
    ASSERT_TRUE(Answer(ReadResponse(ExampleDirectory())));

    // The 36 bytes from index 1 hold all nine entries, so the chain ends without reading index 2.
    EXPECT_EQ(Reads(), std::vector<std::string>({"1/0", "1/1"})) << "no further directory object";
    EXPECT_EQ(m_directory.State(), PBDeviceManagement::kRunning);
    EXPECT_EQ(m_loaded, 1);
    EXPECT_TRUE(m_loadErrors.empty());
    EXPECT_TRUE(m_requests.Empty());

    struct SMapCase {
        const char* label;
        enumDDBlockType type;
        std::int32_t number;
        std::int32_t relativeIndex;
        bool mapped;
        LONG slot;
        LONG index;
    };
    // Transducer 2 is slot 1, start 80, size 20, so relative index 8 maps to index 88, and 20,
    // equal to the size, still maps to 100. Physical 1 (slot 1, start 16) gives 16 + 13 = 29, and
    // function 3 (slot 4, start 16) gives index 21. Block number 0, and a second physical block
    // where there is only one, are refused, and the outputs keep their -7.
    const SMapCase cases[] = {
        {"transducer 2 at byte 20", ddbTTransducer, 2, 8, true, 1, 88},
        {"the block's last parameter", ddbTTransducer, 2, 20, true, 1, 100},
        {"transducer 1 at byte 16", ddbTTransducer, 1, 0, true, 1, 60},
        {"physical 1", ddbTPhysical, 1, 13, true, 1, 29},
        {"function 3", ddbTFunction, 3, 5, true, 4, 21},
        {"block number 0", ddbTTransducer, 0, 1, false, -7, -7},
        {"a number above the count", ddbTPhysical, 2, 1, false, -7, -7},
    };
    for (const SMapCase& row : cases) {
        LONG slot = -7;
        LONG index = -7;
        EXPECT_EQ(Map(row.type, row.number, row.relativeIndex, slot, index), row.mapped) << row.label;
        EXPECT_EQ(slot, row.slot) << row.label;
        EXPECT_EQ(index, row.index) << row.label;
    }
    EXPECT_TRUE(m_context->errors->messages.empty());
}

TEST_F(PBDeviceManagementTest, AnIndexBeyondTheBlockIsReportedUnlessTheCheckIsOff)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Answer(ReadResponse(Header(9, 1, 3))));
    ASSERT_TRUE(Answer(ReadResponse(ExampleDirectory())));
    LONG slot = 0;
    LONG index = 0;

    // Index 21 is past transducer 2's size of 20. MapBlock fails but still writes slot 1 and index
    // 80 + 21 = 101, and it sends the same text to the core's error handler and to OnLoadError.
    EXPECT_FALSE(Map(ddbTTransducer, 2, 21, slot, index));

    EXPECT_EQ(slot, 1) << "set all the same";
    EXPECT_EQ(index, 101) << "set all the same";
    const std::u16string text =
        u"PBDeviceManagement::MapBlock Transducer block=2\r\n index=21 TO slot=1 index=101\r\n >> result illegal: "
        u"size=20";
    EXPECT_EQ(m_context->errors->messages, std::vector<std::u16string>({text}));
    EXPECT_EQ(m_loadErrors, std::vector<std::u16string>({text}));

    // With the check off, the same mapping succeeds with the same index.
    m_directory.putCheckIndex(false);
    EXPECT_TRUE(Map(ddbTTransducer, 2, 21, slot, index)) << "no check";
    EXPECT_EQ(index, 101);
}

TEST_F(PBDeviceManagementTest, EntriesSpreadOverFurtherObjectsAreReadInTurn)
{
    ASSERT_TRUE(Start());
    const CDirectoryBytes all = ExampleDirectory();
    // Header(9, 5, 3) puts the list at index 5; the first object carries only the list and the
    // physical entry, so indexes 6 and 7 are read for the rest.
    ASSERT_TRUE(Answer(ReadResponse(Header(9, 5, 3))));
    // The list and one entry, then two entries, then the last three.
    ASSERT_TRUE(Answer(ReadResponse(CDirectoryBytes(all.begin(), all.begin() + 16))));
    ASSERT_TRUE(Answer(ReadResponse(CDirectoryBytes(all.begin() + 16, all.begin() + 24))));
    ASSERT_TRUE(Answer(ReadResponse(CDirectoryBytes(all.begin() + 24, all.end()))));

    EXPECT_EQ(Reads(), std::vector<std::string>({"1/0", "1/5", "1/6", "1/7"}));
    EXPECT_EQ(m_directory.State(), PBDeviceManagement::kRunning);
    LONG slot = 0;
    LONG index = 0;
    // Function 3 is the last entry and arrives in the third object: slot 4, start 16.
    EXPECT_TRUE(Map(ddbTFunction, 3, 0, slot, index));
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(index, 16);
}

struct SBadDirectoryRow {
    const char* label;
    CDirectoryBytes header;
    CDirectoryBytes firstObject; // empty: the header alone fails
    std::u16string message;
};

TEST_F(PBDeviceManagementTest, DirectoriesThatCannotBeUsedRaiseTheDirectoryMessage)
{
    const std::u16string directory = PBDeviceManagement::DirectoryMessage();
    EXPECT_EQ(directory, u"The device has no or sends inconsistent directory information.\r\nFurther communication "
                         u"with the device is not possible.");
    // The rows are: a header two bytes short, quoted in hex after the message; a list one byte
    // short of three 4-byte entries, also quoted; an entry count of 4 where the function offset
    // 200 points past the 16 bytes received; and a physical offset of 0.
    const SBadDirectoryRow rows[] = {
        {"a header of 10 bytes", {0, 0, 0, 0, 0, 1, 0, 9, 0, 1}, {}, directory + u"\r\n00 00 00 00 00 01 00 09 00 01"},
        {"a list of 11 bytes", Header(9, 1, 3), {1, 4, 0, 1, 1, 5, 0, 2, 1, 7, 0}, directory + u"\r\n01 04 00 01 01 05 00 02 01 07 00"},
        {"entries beyond the received bytes", Header(4, 1, 3), {1, 4, 0, 1, 1, 5, 0, 2, 1, 200, 0, 3, 1, 16, 0, 4},
         directory},
        {"an offset of 0", Header(4, 1, 3), {1, 0, 0, 1, 1, 5, 0, 0, 1, 5, 0, 0, 1, 16, 0, 4}, directory},
    };
    for (const SBadDirectoryRow& row : rows) {
        // Each row gets a fresh directory and request list so that it starts at the header read;
        // the shared load errors are cleared for the same reason.
        PBDeviceManagement directoryObject(*this);
        CKeyedList<CommunicationObjectPtr> requests;
        m_loadErrors.clear();
        ASSERT_TRUE(directoryObject.Start(requests, m_channel.Get(), u"REF-1", m_context.Get())) << row.label;
        const auto answer = [&](const CDirectoryBytes& bytes) {
            const CommunicationObjectPtr record = requests.First();
            requests.Remove(record->InvokeID);
            return directoryObject.reply(record->InvokeID, ReadResponse(bytes), *record);
        };
        // A row without a first object fails on the header itself; otherwise the header must be
        // accepted and the failure comes with the list.
        bool result = answer(row.header);
        if (!row.firstObject.empty()) {
            ASSERT_TRUE(result) << row.label;
            result = answer(row.firstObject);
        }

        EXPECT_FALSE(result) << row.label;
        EXPECT_EQ(m_loadErrors, std::vector<std::u16string>({row.message})) << row.label;
        // After a refusal, no further read is left open.
        EXPECT_TRUE(requests.Empty()) << row.label << ": nothing more read";
    }
}

// The counts of the composite list come from the device: a list that
// claims far more blocks than its bytes hold is refused as a whole, and
// none of its blocks is mapped.
TEST_F(PBDeviceManagementTest, AListClaimingMoreBlocksThanItsBytesHoldMapsNone)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Answer(ReadResponse(Header(4, 1, 3))));
    // Offset 1 lands on byte 0, inside the bytes, but 0xFFFF entries of four bytes each cannot fit
    // in 16 bytes.
    EXPECT_FALSE(Answer(ReadResponse({1, 1, 0xFF, 0xFF, 1, 5, 0, 0, 1, 5, 0, 0, 1, 16, 0, 4})));

    EXPECT_EQ(m_loadErrors, std::vector<std::u16string>({PBDeviceManagement::DirectoryMessage()}));
    EXPECT_TRUE(m_requests.Empty()) << "nothing more read";
    LONG slot = -7;
    LONG index = -7;
    EXPECT_FALSE(Map(ddbTPhysical, 1, 0, slot, index)) << "the first block lies in the bytes, the list does not";
    EXPECT_EQ(slot, -7);
    EXPECT_EQ(index, -7);
}

TEST_F(PBDeviceManagementTest, ADeviceThatAnswersEmptyObjectsIsNotReadPastIndex255)
{
    ASSERT_TRUE(Start());
    // The list sits at index 200, and index 200 brings only the 12 list bytes, so the nine entries
    // would have to come from later objects; every later object answered here is empty.
    ASSERT_TRUE(Answer(ReadResponse(Header(9, 200, 3))));
    ASSERT_TRUE(Answer(ReadResponse({1, 4, 0, 1, 1, 5, 0, 2, 1, 7, 0, 3})));

    bool going = true;
    int reads = 0;
    // The cap of 300 ends the loop even if the directory kept on reading.
    while (going && reads < 300) {
        going = Answer(ReadResponse({}));
        ++reads;
    }

    EXPECT_FALSE(going);
    EXPECT_EQ(Reads().back(), "1/255") << "the last DP-V1 index";
    EXPECT_EQ(Reads().size(), 2u + 55u) << "the header, index 200 and indexes 201 to 255";
    EXPECT_EQ(m_loadErrors, std::vector<std::u16string>({PBDeviceManagement::DirectoryMessage()}));
}

TEST_F(PBDeviceManagementTest, AnErrorCodeIsReadAsDecimalAndPutsTheDirectoryIntoItsErrorState)
{
    struct SCodeRow {
        const char* label;
        std::u16string code;
        bool accepted;
    };
    // Codes are read as decimal after the blanks are trimmed: no code and " 0 " are accepted,
    // while 12 and the non-decimal 0A put the directory into kError.
    const SCodeRow rows[] = {
        {"none", u"", true},
        {"0 with blanks", u" 0 ", true},
        {"decimal 12", u"12", false},
        {"no decimal number", u"0A", false},
    };
    for (const SCodeRow& row : rows) {
        PBDeviceManagement directoryObject(*this);
        CKeyedList<CommunicationObjectPtr> requests;
        ASSERT_TRUE(directoryObject.Start(requests, m_channel.Get(), u"REF-1", m_context.Get())) << row.label;
        const CommunicationObjectPtr record = requests.First();
        requests.Remove(record->InvokeID);

        EXPECT_EQ(directoryObject.reply(record->InvokeID, ReadResponse(Header(9, 1, 3), row.code), *record),
                  row.accepted)
            << row.label;

        // The record is marked finished whether the reply is accepted or not.
        EXPECT_TRUE(record->Finished) << row.label;
        EXPECT_EQ(directoryObject.State(), row.accepted ? PBDeviceManagement::kReadingCompositeList
                                                        : PBDeviceManagement::kError)
            << row.label;
        if (row.accepted)
            continue;
        m_loadErrors.clear();
        // In kError every further reply is refused and reported with the state number, 6 here.
        EXPECT_FALSE(directoryObject.reply(record->InvokeID, ReadResponse(Header(9, 1, 3)), *record)) << row.label;
        EXPECT_EQ(m_loadErrors, std::vector<std::u16string>({u"unexpected state=6"})) << row.label;
    }
}

TEST_F(PBDeviceManagementTest, TracesGoToTheCoresTracerWithThePrefix)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Answer(ReadResponse(Header(9, 1, 3))));

    const std::vector<std::string>& texts = m_context->tracer->texts;
    ASSERT_FALSE(texts.empty());
    // An rfind at position 0 matches only at the start, so the first trace must begin with the
    // prefixed reply line.
    EXPECT_EQ(texts.front().rfind("0 PBDeviceManagement: Reply, State: 1\r\n", 0), 0u) << texts.front();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0 PBDeviceManagement: First_Comp_List_Dir_Entry: 1"),
              texts.end());
}

// One block of each type, each in the slot of its own: physical (slot 1),
// transducer (slot 2), function (slot 3), all from index 16.
CDirectoryBytes ThreeBlockDirectory()
{
    // These are six entries for Header(6, 1, 3): list offsets 4, 5 and 6 with one block each, then
    // the physical, transducer and function entries at bytes 12, 16 and 20, with sizes 41, 30 and
    // 35.
    return {1, 4, 0, 1, 1, 5, 0, 1, 1, 6, 0, 1, 1, 16, 0, 41, 2, 16, 0, 30, 3, 16, 0, 35};
}

class PBDeviceManagementBlockStructureTest : public PBDeviceManagementTest {
protected:
    // The description's side: `collections` block-structure collections.
    void MakeDescription(std::int32_t collections)
    {
        // Each test makes its own context with its number of collections, so it can preset values
        // before the load.
        m_description = plat::CreateComObject<CBlockStructureContext>(collections);
    }

    // Reads the directory of three blocks, then answers the block objects in
    // turn; True when the chain ran to its end.
    bool LoadWithBlockObjects(const std::vector<CDirectoryBytes>& blockObjects)
    {
        // The description has block-structure collections, so ISrequired answers true and the
        // block objects are read after the directory.
        EXPECT_TRUE(m_structured.ISrequired(m_description.Get())) << "block-structure collections";
        // The header and the three-block directory come first; each block-object answer then goes
        // to the next open read.
        if (!m_structured.Start(m_structuredRequests, m_channel.Get(), u"REF-1", m_description.Get())
            || !AnswerStructured(Header(6, 1, 3)) || !AnswerStructured(ThreeBlockDirectory()))
            return false;
        for (const CDirectoryBytes& blockObject : blockObjects)
            if (!AnswerStructured(blockObject))
                return false;
        return true;
    }

    bool AnswerStructured(const CDirectoryBytes& bytes)
    {
        EXPECT_FALSE(m_structuredRequests.Empty()) << "no read in progress";
        if (m_structuredRequests.Empty())
            return false;
        const CommunicationObjectPtr record = m_structuredRequests.First();
        m_structuredRequests.Remove(record->InvokeID);
        return m_structured.reply(record->InvokeID, ReadResponse(bytes), *record);
    }

    // Declared before the directory, which holds objects the context made.
    plat::CComPtr<CBlockStructureContext> m_description;
    CKeyedList<CommunicationObjectPtr> m_structuredRequests;
    PBDeviceManagement m_structured {*this};
};

using SWrites = std::vector<CBlockStructureContext::SWrite>;

TEST_F(PBDeviceManagementBlockStructureTest, EachBlockObjectFillsTheNextCollectionAndTheRestGet250)
{
    MakeDescription(4);

    // A block object is four bytes, the last three being block type, parent class and class, so
    // {0, 1, 1, 1} writes 1, 1, 1 into the first collection. Type 7 and class 251 are written as
    // 250, and the fourth collection, having no block, gets 250 in all three members.
    ASSERT_TRUE(LoadWithBlockObjects({{0, 1, 1, 1}, {0, 7, 1, 251}, {0, 2, 1, 1}}));

    EXPECT_EQ(Reads(), std::vector<std::string>({"1/0", "1/1", "1/16", "2/16", "3/16"}))
        << "the block objects at each block's slot and start index";
    EXPECT_EQ(m_structured.State(), PBDeviceManagement::kRunning);
    EXPECT_EQ(m_loaded, 1);
    EXPECT_TRUE(m_loadErrors.empty());
    EXPECT_EQ(m_description->Writes(), SWrites({
                                           {"BLOCK_STRUCTURE_1.BlockType", 1},
                                           {"BLOCK_STRUCTURE_1.ParentClass", 1},
                                           {"BLOCK_STRUCTURE_1.Class", 1},
                                           {"BLOCK_STRUCTURE_2.BlockType", 250},
                                           {"BLOCK_STRUCTURE_2.ParentClass", 1},
                                           {"BLOCK_STRUCTURE_2.Class", 250},
                                           {"BLOCK_STRUCTURE_3.BlockType", 2},
                                           {"BLOCK_STRUCTURE_3.ParentClass", 1},
                                           {"BLOCK_STRUCTURE_3.Class", 1},
                                           {"BLOCK_STRUCTURE_4.BlockType", 250},
                                           {"BLOCK_STRUCTURE_4.ParentClass", 250},
                                           {"BLOCK_STRUCTURE_4.Class", 250},
                                       }))
        << "the transducer's type 7 and class 251 do not fit their variables; the fourth collection has no block";
    LONG slot = 0;
    LONG index = 0;
    // Mapping still works from the same directory: transducer 1 starts at slot 2, index 16, so
    // relative index 13 gives 29.
    EXPECT_TRUE(m_structured.MapBlock(CDirectoryTestCommand(ddbTTransducer, 1, 13).Get(), slot, index));
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(index, 29);
}

TEST_F(PBDeviceManagementBlockStructureTest, ACollectionThatSaysNoBlockAlreadyEndsTheWriting)
{
    MakeDescription(5);
    // Collection 4 already says it has no block, so writing ends after the three blocks and
    // collection 5 keeps its 0.
    m_description->Preset(4, "BlockType", CBlockStructureContext::kNoBlock);

    ASSERT_TRUE(LoadWithBlockObjects({{0, 1, 1, 1}, {0, 3, 1, 2}, {0, 2, 1, 1}}));

    ASSERT_EQ(m_description->Writes().size(), 9u) << "the three blocks only";
    EXPECT_EQ(m_description->Writes().back(), CBlockStructureContext::SWrite("BLOCK_STRUCTURE_3.Class", 1));
    EXPECT_EQ(m_description->Value(5, "BlockType"), 0) << "the walk stops at the fourth";
    EXPECT_EQ(m_structured.State(), PBDeviceManagement::kRunning);
    EXPECT_EQ(m_loaded, 1);
}

TEST_F(PBDeviceManagementBlockStructureTest, ABlockObjectTooShortToReadLeavesItsCollectionAsItWas)
{
    MakeDescription(3);
    m_description->Preset(2, "Class", 9);

    // The second block object has only two bytes, so collection 2 keeps its values while
    // collections 1 and 3 are written, and nothing is reported.
    ASSERT_TRUE(LoadWithBlockObjects({{0, 1, 1, 1}, {0, 3}, {0, 2, 1, 1}}));

    EXPECT_EQ(m_description->Value(2, "BlockType"), 0) << "unchanged";
    EXPECT_EQ(m_description->Value(2, "Class"), 9) << "unchanged";
    EXPECT_EQ(m_description->Value(3, "BlockType"), 2) << "the walk goes on";
    EXPECT_EQ(m_description->Writes().size(), 6u);
    EXPECT_EQ(m_structured.State(), PBDeviceManagement::kRunning);
    EXPECT_TRUE(m_loadErrors.empty());
}

TEST_F(PBDeviceManagementBlockStructureTest, EachCollectionIsTakenOnceWhenTheBlockObjectsAreRead)
{
    MakeDescription(4);
    ASSERT_TRUE(m_structured.ISrequired(m_description.Get()));
    ASSERT_TRUE(m_structured.Start(m_structuredRequests, m_channel.Get(), u"REF-1", m_description.Get()));
    EXPECT_EQ(m_description->CollectionsTaken(), 0) << "none to tell whether the directory is needed";

    ASSERT_TRUE(AnswerStructured(Header(6, 1, 3)));
    EXPECT_EQ(m_description->CollectionsTaken(), 0) << "none while the directory is read";
    ASSERT_TRUE(AnswerStructured(ThreeBlockDirectory()));
    // The collections are taken when the directory is complete and the first block object is asked
    // for, not earlier.
    EXPECT_EQ(m_description->CollectionsTaken(), 4) << "all when the first block object is asked for";
    for (const CDirectoryBytes& blockObject : {CDirectoryBytes {0, 1, 1, 1}, {0, 3, 1, 2}, {0, 2, 1, 1}})
        ASSERT_TRUE(AnswerStructured(blockObject));

    EXPECT_EQ(m_description->CollectionsTaken(), 4) << "each once";
    EXPECT_EQ(m_description->Writes().size(), 12u) << "three blocks and the fourth collection's 250s";
    EXPECT_EQ(m_structured.State(), PBDeviceManagement::kRunning);
}

TEST_F(PBDeviceManagementBlockStructureTest, ADirectoryThatEndsBeforeItsBlocksTakesNoCollection)
{
    MakeDescription(4);
    ASSERT_TRUE(m_structured.ISrequired(m_description.Get()));
    ASSERT_TRUE(m_structured.Start(m_structuredRequests, m_channel.Get(), u"REF-1", m_description.Get()));

    // Three bytes fall short of the 12-byte header, so the chain stops before any block and no
    // collection is touched.
    EXPECT_FALSE(AnswerStructured({0, 0, 1})) << "a header too short";

    EXPECT_EQ(m_description->CollectionsTaken(), 0);
    EXPECT_TRUE(m_description->Writes().empty());
    EXPECT_EQ(m_loadErrors.size(), 1u) << "the directory message";
}

TEST_F(PBDeviceManagementBlockStructureTest, AResetDescriptionAnswersAsAFreshOne)
{
    MakeDescription(4);
    m_description->Preset(4, "BlockType", CBlockStructureContext::kNoBlock);
    ASSERT_TRUE(LoadWithBlockObjects({{0, 1, 1, 1}, {0, 7, 1, 251}, {0, 2, 1, 1}}));
    ASSERT_FALSE(m_description->Writes().empty()) << "the load wrote the collections";
    std::vector<std::int32_t> loaded;
    for (std::int32_t collection = 1; collection <= 4; ++collection)
        for (const char* member : {"BlockType", "ParentClass", "Class"})
            loaded.push_back(m_description->Value(collection, member));
    // Values lists every member, collection by collection, in the order BlockType, ParentClass,
    // Class.
    EXPECT_EQ(m_description->Values(), loaded) << "every member's value, collection by collection";

    m_description->Reset();

    // A fresh context of four collections is the reference for Reset; collection 4's preset
    // kNoBlock must be gone as well.
    const auto fresh = plat::CreateComObject<CBlockStructureContext>(4);
    EXPECT_TRUE(m_description->Writes().empty()) << "no write left";
    EXPECT_EQ(m_description->CollectionsTaken(), 0) << "no collection counted";
    for (std::int32_t collection = 1; collection <= 4; ++collection)
        for (const char* member : {"BlockType", "ParentClass", "Class"})
            EXPECT_EQ(m_description->Value(collection, member), fresh->Value(collection, member))
                << "BLOCK_STRUCTURE_" << collection << "." << member << " as made, the preset one too";
    EXPECT_EQ(m_description->Values(), fresh->Values()) << "the values a fuzz target compares";
}

} // namespace

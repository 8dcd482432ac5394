// Any bytes as the device-management directory of a device: the input is
// cut into the answers to PBDeviceManagement's reads, in the order it asks
// for them (header, composite list, further directory objects, block
// objects), handed back through a scripted proxy as the wrapper hands them.
// Each answer is one length byte and that many bytes (cut at the end of the
// input); the length byte 255 answers the next byte as a DP-V1 error code
// instead. When the input is used up, a few further reads are answered with
// no bytes and the rest with an error code (CDeviceDirectoryInput). The description has up to four
// block-structure collections (by the input's length), so the block objects
// are written into them; the five descriptions are made once and reset
// before every input. The directory must never read outside what it was
// given, never read more than 255 further directory objects, and end
// Running or Error; a directory that runs maps block addresses of every
// block type.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCommand.h"
#include "core/model/DDIndex.h"
#include "fuzz/DeviceDirectoryInput.h"
#include "fuzz/FuzzParseReports.h"
#include "host/comm/PBDeviceManagement.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "testsupport/BlockStructureContext.h"
#include "platform/xml/XdrSchema.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The header and the composite list come before the further objects.
constexpr int kMaxDirectoryReads = 2 + PBDeviceManagement::kLastDirectoryIndex;
// Three block lists of at most 65535 blocks each.
constexpr int kMaxBlockReads = 3 * 65535;
// The description's block-structure collections: none to four.
constexpr std::size_t kMaxCollections = 4;

// The proxy: takes every read and keeps its invoke id.
class CFuzzDirectoryProxy final
    : public plat::CDispatchObject<CFuzzDirectoryProxy, plat::CPlainRefCount, IFdtCommunication> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CFuzzDirectoryProxy, IFdtCommunication>();
    }
    HRESULT Abort(BSTR) override { return E_NOTIMPL; }
    HRESULT ConnectRequest(IFdtCommunicationEvents*, BSTR, BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT DisconnectRequest(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetSupportedProtocols(BSTR*) override { return E_NOTIMPL; }
    HRESULT SequenceBegin(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SequenceEnd(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SequenceStart(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT TransactionRequest(BSTR, BSTR, VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
};

// The owner's part: a load error puts the directory into its error state,
// as the communication wrapper does.
class CFuzzDirectoryOwner final : public IDeviceManagementEvents {
public:
    void OnLoaded() override {}
    void OnLoadError(const std::u16string&) override
    {
        if (directory)
            directory->SetError();
    }
    PBDeviceManagement* directory = nullptr;
};

// The schema folder the read responses name, and parser reports taken
// before they are written (beside the host library, where the host puts
// them), for the whole run.
class CFuzzDirectorySchemas {
public:
    CFuzzDirectorySchemas()
    {
        std::string pattern = (fs::temp_directory_path() / "fuzz-directory-schemas").string() + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        for (const char* name : {"FDTDataTypesSchema.xml", "FDTProfibusDPV1CommunicationSchema.xml"})
            std::ofstream(m_folder / name) << plat::EmptyXdrSchemaText();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_folder.string()));
    }
    ~CFuzzDirectorySchemas()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

private:
    fs::path m_folder;
    CFuzzParseReports m_reports {plat::Utf16ToUtf8(CHostModule::Folder())};
};

// The descriptions with none to four block-structure collections, made
// once for the run. Each input takes one reset to the state it was made in,
// checked against a context just made: no write left, no collection counted
// as handed out, every member's value as fresh (the fresh context's values
// are taken once; the context with the most collections holds those of
// every smaller one first).
class CFuzzDescriptions {
public:
    CFuzzDescriptions()
    {
        for (std::size_t collections = 0; collections <= kMaxCollections; ++collections)
            m_descriptions.push_back(
                plat::CreateComObject<CBlockStructureContext>(static_cast<std::int32_t>(collections)));
    }

    CBlockStructureContext& Fresh(std::size_t collections)
    {
        CBlockStructureContext& description = *m_descriptions.at(collections);
        description.Reset();
        if (!description.Writes().empty() || description.CollectionsTaken() != 0)
            std::abort();
        const std::vector<std::int32_t> values = description.Values();
        if (values.size() != collections * kMembers ||
            !std::equal(values.begin(), values.end(), m_asMade.begin()))
            std::abort();
        return description;
    }

private:
    // BlockType, ParentClass and Class.
    static constexpr std::size_t kMembers = 3;

    std::vector<plat::CComPtr<CBlockStructureContext>> m_descriptions;
    const std::vector<std::int32_t> m_asMade =
        plat::CreateComObject<CBlockStructureContext>(static_cast<std::int32_t>(kMaxCollections))->Values();
};

// The block addresses a running directory maps: blocks 0 to 3 of every
// block type, each at its own relative index. The commands do not depend
// on the input, so they are made once for the run; the results are not
// checked, only that mapping reads inside the entries.
class CFuzzBlockCommands {
public:
    CFuzzBlockCommands()
    {
        for (const enumDDBlockType type : {ddbTPhysical, ddbTTransducer, ddbTFunction})
            for (std::int32_t number = 0; number <= 3; ++number)
                Add(type, number, number * 7);
    }

    void MapAll(PBDeviceManagement& directory) const
    {
        for (const plat::CComPtr<ICDDCommand>& wrapper : m_wrappers) {
            LONG slot = 0;
            LONG index = 0;
            directory.MapBlock(wrapper.Get(), slot, index);
        }
    }

private:
    void Add(enumDDBlockType type, std::int32_t number, std::int32_t relative)
    {
        auto command = std::make_unique<CDDCommand>(CDDDefinition(60, "BlockCommand", ddoKCommandDef));
        CDDBlock block(CDDDefinition(61, "BLOCK", ddoKBlockDef), ddbKPB);
        block.putType(type);
        block.putNumber(number);
        command->putBlock(block);
        command->putIndex(CDDIndex(relative));
        m_wrappers.push_back(plat::CComPtr<ICDDCommand>::Adopt(WrapCDDCommand(command.get(), &m_registry, nullptr)));
        m_commands.push_back(std::move(command));
    }

    // Declared first: the registry outlives the wrappers it counts.
    CObjectRegistry m_registry;
    std::vector<std::unique_ptr<CDDCommand>> m_commands;
    std::vector<plat::CComPtr<ICDDCommand>> m_wrappers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CFuzzDirectorySchemas schemas;
    // Made before the directory, which holds objects the description made.
    static CFuzzDescriptions descriptions;
    static const CFuzzBlockCommands blockCommands;
    // The directory lets its proxy go when it runs; the proxy keeps nothing.
    static const auto proxy = plat::CreateComObject<CFuzzDirectoryProxy>();
    // The response documents, written one after the other into one string.
    static std::u16string response;
    CBlockStructureContext& description = descriptions.Fresh(size / 2 % (kMaxCollections + 1));
    CDeviceDirectoryInput input(data, size, response);
    CFuzzDirectoryOwner owner;
    PBDeviceManagement directory(owner);
    owner.directory = &directory;
    CKeyedList<CommunicationObjectPtr> requests;
    directory.putCheckIndex(input.Size() % 2 == 0);

    directory.ISrequired(&description);
    bool going = directory.Start(requests, proxy.Get(), u"REF-1", &description);
    int directoryReads = 0;
    int blockReads = 0;
    while (going && !requests.Empty()) {
        if (directory.State() == PBDeviceManagement::kReadingBlockObjects)
            ++blockReads;
        else
            ++directoryReads;
        if (directoryReads > kMaxDirectoryReads || blockReads > kMaxBlockReads)
            std::abort();
        const CommunicationObjectPtr record = requests.First();
        requests.Remove(record->InvokeID);
        going = directory.reply(record->InvokeID, input.NextResponse(), *record);
    }
    // A refused answer ends in the error state; a chain that asks for
    // nothing more runs.
    const std::int32_t expected = going ? PBDeviceManagement::kRunning : PBDeviceManagement::kError;
    if (directory.State() != expected)
        std::abort();
    if (directory.State() == PBDeviceManagement::kRunning)
        blockCommands.MapAll(directory);
    return 0;
}

#pragma once
// PBDeviceManagement: the device-management directory of a PROFIBUS PA
// device, read after each connection through the FDT communication proxy.
// The directory tells where the device's physical, transducer and function
// blocks lie (slot, start index, parameter count); MapBlock turns a
// command's block address (block type, block number, index relative to the
// block) into slot and index for its DP-V1 request.
//
// The read chain, one request at a time, each a read of the proxy's special
// kind ("PSD-" invoke ids, sent before other jobs while the device check
// waits):
//   1 header              slot 1, index 0: entry counts and the index of
//                         the first directory object;
//   2 composite list      the first directory object: per block type the
//                         1-based number of its first directory entry and
//                         the block count, then directory entries;
//   3 directory objects   the following indexes until all entries arrived
//                         (never past index 255, the last DP-V1 index);
//   4 block objects       each block's type and classes, written into the
//                         description's "__KVX__BlockStructure"
//                         collections;
//   5 running             MapBlock works; OnLoaded has been raised.
// A directory that is short, inconsistent (an entry beyond the received
// bytes) or unreadable raises OnLoadError with the directory message; a read
// that answers an error code puts the object into its error state (6).
//
// The owner (the communication wrapper) routes every response to a request
// of this object to `reply`, reacts to the events and replaces the object at
// every connection.
#include "core/com/ContextInterfaces.h"
#include "host/comm/CommunicationObject.h"
#include "host/comm/Dpv1Documents.h"
#include "host/comm/KeyedList.h"
#include "host/documents/ByteStream.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/FdtCommunication.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The events of the directory, answered by its owner.
class IDeviceManagementEvents {
public:
    virtual void OnLoaded() = 0;
    virtual void OnLoadError(const std::u16string& message) = 0;

protected:
    ~IDeviceManagementEvents() = default;
};

class PBDeviceManagement final : public IBlockAddressMap {
public:
    enum EState : std::int32_t {
        kInit = 0,
        kReadingHeader = 1,
        kReadingCompositeList = 2,
        kReadingCompositeDirectory = 3,
        kReadingBlockObjects = 4,
        kRunning = 5,
        kError = 6,
        kRequirementTested = 7,
    };

    static constexpr char16_t kTracePrefix[] = u"PBDeviceManagement: ";
    static constexpr char16_t kBlockStructureName[] = u"__KVX__BlockStructure";
    // The highest DP-V1 index a further directory object may have.
    static constexpr std::int32_t kLastDirectoryIndex = 255;
    // The block-structure value that says "no such block".
    static constexpr std::int16_t kNoBlockValue = 250;

    explicit PBDeviceManagement(IDeviceManagementEvents& events) : m_events(events) {}
    PBDeviceManagement(const PBDeviceManagement&) = delete;
    PBDeviceManagement& operator=(const PBDeviceManagement&) = delete;

    // The user message for a missing or inconsistent directory, in the
    // host language.
    static std::u16string DirectoryMessage();

    std::int32_t State() const { return m_state; }
    void SetError() { m_state = kError; }
    // True when the description needs the directory: it has block-structure
    // collections or a block-addressed command.
    bool ISrequired(IDDContext* Model);
    // Requests the header; True when the proxy took the request.
    bool Start(CKeyedList<CommunicationObjectPtr>& mCmds, IFdtCommunication* fdtComm, std::u16string CommReference,
               IDDContext* Model);
    // Ends loading and raises OnLoaded.
    void InitDone();
    bool MapBlock(ICDDCommand* command, LONG& slot, LONG& index) override;
    // Treats the response to one of this object's reads and starts the next;
    // False when the directory cannot be loaded.
    bool reply(const std::u16string& InvokeID, std::u16string_view xmlDoc, CCommunicationObject& ccobj);
    void putCheckIndex(bool checkIndex) { CheckIndex = checkIndex; }
    bool getCheckIndex() const { return CheckIndex; }

private:
    struct SDirectoryEntry {
        std::int32_t slot = 0;
        std::int32_t startIndex = 0;
        std::int32_t size = 0;
    };
    // The composite list entry of one block type (the count the device
    // gives) and its blocks, block n at entries[n - 1]: none until every
    // one of them was found in the received bytes.
    struct SBlockList {
        std::int32_t index = 0;
        std::int32_t offset = 0;
        std::int32_t count = 0;
        std::vector<SDirectoryEntry> entries;
    };

    bool SendDirectoryRead(std::int32_t slot, std::int32_t index);
    bool ReadDirectoryObject(std::int32_t index);
    bool ReadNextDirectoryObject();
    bool ParseReadResponse(std::u16string_view document, CByteStream& stream);
    bool ParseFullObject(std::u16string_view document, CByteStream& stream);
    bool OnLoadDirectory(std::u16string_view document);
    bool OnLoadCompositeList(std::u16string_view document);
    bool OnLoadCompositeDirectory(std::u16string_view document);
    bool AllEntriesRead() const;
    bool SaveCompositeDirectories();
    bool SaveCompositeDirectroy(std::u16string_view name, SBlockList& list);
    bool OnLoadBlockStructure(std::u16string_view document);
    void TakeBlockStructure();
    std::optional<SDirectoryEntry> NextBlockEntry() const;
    bool ParseBlockObject(std::u16string_view document);
    bool WriteBlockStructureValues(std::int16_t blockType, std::int16_t parentClass, std::int16_t blockClass);
    void WriteBlockStructureMember(ICDDCollection* collection, std::u16string_view member, std::int16_t value,
                                   bool keepNoBlock, bool& skipped);
    bool MapBlockEntry(ICDDCommand* command, ICDDBlock* block, const SBlockList& list, std::u16string_view name,
                       LONG& slot, LONG& index);
    void RaiseLoadError(const std::u16string& text);
    void RaiseDirectoryError(const CByteStream* received);
    void Trace(std::u16string_view text) const;
    // Makes the text only when a tracer listens: the directory traces
    // every step and every response it reads, and most owners trace nothing.
    template <class FText>
    void TraceMade(const FText& make) const
    {
        if (m_tracer)
            Trace(make());
    }

    IDeviceManagementEvents& m_events;
    std::int32_t m_state = kInit;
    // Declared before the objects they hand out, which go first.
    plat::CComPtr<IDDContext> m_context;
    // The description's block-structure item array, when it has one: its
    // collections are taken when the block objects are read.
    plat::CComPtr<IDDProcessingModel> m_structureModel;
    plat::CComPtr<ICDDDefinition> m_structureDefinition;

    std::int32_t No_dir_Obj = 0;
    std::int32_t No_Dir_Entries = 0;
    std::int32_t First_Comp_List_Dir_Entry = 0;
    std::int32_t No_Comp_List_Dir_Entry = 0;
    SBlockList m_physical;
    SBlockList m_transducer;
    SBlockList m_function;

    std::int32_t DirectoryObjectCounter = 0;
    std::int32_t EntriesRead = 0;
    std::u16string DirectoryText;
    std::optional<std::vector<plat::CComPtr<ICDDCollection>>> BlockStructure;
    std::int16_t BlockCounter = 0;
    bool CheckIndex = true;

    plat::CComPtr<IDDTracer> m_tracer;
    plat::CComPtr<IFdtCommunication> m_fdtComm;
    CKeyedList<CommunicationObjectPtr>* m_commands = nullptr;
    std::u16string m_reference;
    std::optional<CByteStream> m_stream;
};

/*
 * Reads a device's directory over the FDT proxy as a chain of DP-V1 transaction reads, one at a
 * time, and maps blocks to slot and index with it. Start sends the header read; each answer comes
 * to reply, which picks its handler by m_state, and every handler sets the next state before it
 * sends the next read. Directory objects are read until enough entries are counted, then become
 * physical, transducer and function entry lists for MapBlock. Block objects are read into the
 * block-structure collections only when ISrequired found that definition first; InitDone reports
 * OnLoaded, failures report OnLoadError.
 */
#include "host/comm/PBDeviceManagement.h"

#include "host/documents/API32Helper.h"
#include "host/documents/HostError.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <string>

namespace {

// The English and the German text in one string, separated by "|de|", handed whole to the resource
// translator.
constexpr char16_t kDirectoryText[] =
    u"The device has no or sends inconsistent directory information.\r\nFurther communication with the device is "
    u"not possible.|de|Das Ger\u00e4t besitzt keine oder sendet inkonsistente Verzeichnisinformationen.\r\nEine "
    u"weitere Kommunikation mit dem Ger\u00e4t ist nicht m\u00f6glich.";
// Put before the invoke id that goes to the proxy; the record in the command list keeps the bare
// id.
constexpr char16_t kSpecialPrefix[] = u"PSD-";
// The header's four fields end at byte 12, and the composite list's three 4-byte entries also fill
// 12 bytes.
constexpr std::int32_t kHeaderLength = 12;
// One directory entry: a byte, a byte and a two-byte value (slot, index, size; or index, offset,
// count).
constexpr std::int32_t kEntryLength = 4;

// A decimal text made with to_string and carried from UTF-8 into UTF-16.
std::u16string Number(std::int64_t value)
{
    return plat::Utf8ToUtf16(std::to_string(value));
}

// An error code as the directory reads it: decimal digits after trimming;
// empty is 0, any other text -1.
std::int32_t DecimalErrorCode(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return 0;
    // Trailing spaces go too; only the space character is trimmed, not tabs.
    text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
    std::int64_t value = 0;
    for (std::size_t position = 0; position < text.size(); ++position) {
        const char16_t c = text[position];
        // A leading minus is skipped only when digits follow: "-" alone reaches the digit test and
        // gives -1.
        if (c == u'-' && position == 0 && text.size() > 1)
            continue;
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the 64-bit value never grows past one digit beyond the
        // limit; " 12 " gives 12, "1x" gives -1.
        if (value > 0x7FFFFFFF)
            return -1;
    }
    return static_cast<std::int32_t>(text[0] == u'-' ? -value : value);
}

// length / 4, to the nearest whole number, halves to even.
std::int32_t EntriesIn(std::int32_t length)
{
    const std::int32_t whole = length / kEntryLength;
    const std::int32_t rest = length % kEntryLength;
    if (rest < kEntryLength / 2)
        return whole;
    if (rest > kEntryLength / 2)
        return whole + 1;
    // Examples: 13 gives 3; 15 gives 4; 14 gives 4 (3 is odd); 10 gives 2 (2 is even).
    return whole % 2 == 0 ? whole : whole + 1;
}

// A failed read gives a null pointer, so a description without the definition reads as absent, not
// as an error.
plat::CComPtr<ICDDDefinition> DefinitionOf(IDDStatus* status, std::u16string_view name)
{
    const plat::CBstr text(name);
    auto definition = TryWrapperRead(status, &IDDStatus::get_Definition, text.Get());
    return definition ? std::move(*definition) : plat::CComPtr<ICDDDefinition>();
}

} // namespace

std::u16string PBDeviceManagement::DirectoryMessage()
{
    return modStdResources_TranslateText(kDirectoryText);
}

// ---- Whether the directory is needed ------------------------------------

// The block-structure collections are taken out of the description only
// when the block objects are read: each is a copy, and a directory that
// ends before its blocks never writes one.
bool PBDeviceManagement::ISrequired(IDDContext* Model)
{
    // Both the block-structure definition and the model are kept for OnLoadBlockStructure; Start
    // does not read them, so ISrequired must come before Start for the block values to be written.
    m_state = kRequirementTested;
    const plat::CComPtr<IDDStatus> online = WrapperRead(Model, &IDDContext::get_Status, i_ddmaTOnline);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(Model, &IDDContext::get_ProcessingModel);
    // A new requirement test starts the block phase from the first collection again.
    BlockStructure.reset();
    BlockCounter = 0;
    m_structureModel = model;
    m_structureDefinition = DefinitionOf(online.Get(), kBlockStructureName);
    const bool required = static_cast<bool>(m_structureDefinition);
    const plat::CComPtr<ICDDDefinitionSet> commands =
        WrapperRead(online.Get(), &IDDStatus::get_DefinitionSet, i_ddoKCommandDef);
    bool blockFound = false;
    // Only the first command with a block matters; commands that cannot be had from the model are
    // passed over.
    ForEachWrapperElement<ICDDDefinition>(commands.Get(), [&](ICDDDefinition* definition) {
        if (blockFound)
            return;
        plat::CComPtr<ICDDCommand> command;
        if (FAILED(model->get_Command(i_ddmaTOnline, definition, command.Out())) || !command)
            return;
        const auto block = TryWrapperRead(command.Get(), &ICDDCommand::get_Block);
        blockFound = block && *block;
    });
    // The directory is needed for either the block-structure values or the mapping of block
    // commands.
    return required || blockFound;
}

// ---- The read chain ------------------------------------------------------

bool PBDeviceManagement::Start(CKeyedList<CommunicationObjectPtr>& mCmds, IFdtCommunication* fdtComm,
                               std::u16string CommReference, IDDContext* Model)
{
    // The caller's command list is held by pointer and must outlive the chain; each read's record
    // goes into it.
    m_commands = &mCmds;
    m_fdtComm = fdtComm;
    m_reference = std::move(CommReference);
    m_context = Model;
    m_tracer = TryWrapperRead(Model, &IDDContext::get_Tracer).value_or(nullptr);
    m_state = kReadingHeader;
    // The header is directory index 0; the state is set first so its reply goes to
    // OnLoadDirectory.
    return ReadDirectoryObject(0);
}

bool PBDeviceManagement::ReadDirectoryObject(std::int32_t index)
{
    // Every directory object lies in slot 1; only block objects are read from other slots.
    return SendDirectoryRead(1, index);
}

// The next directory object after the first; one past the last DP-V1
// index means the directory never completes.
bool PBDeviceManagement::ReadNextDirectoryObject()
{
    // The counter is 1 after the composite list, so the next read is one past it: first index 2
    // gives 3, then 4.
    const std::int32_t index = First_Comp_List_Dir_Entry + DirectoryObjectCounter;
    if (index > kLastDirectoryIndex) {
        RaiseDirectoryError(nullptr);
        return false;
    }
    return ReadDirectoryObject(index);
}

// A request the proxy does not take leaves no record behind.
bool PBDeviceManagement::SendDirectoryRead(std::int32_t slot, std::int32_t index)
{
    // After InitDone the channel is gone, so a late call sends nothing.
    if (!m_commands || !m_fdtComm)
        return false;
    auto record = std::make_shared<CCommunicationObject>();
    // A new GUID keys each read, so the Add below cannot meet a present key.
    record->InitializeSync(m_context.Get(), API32Helper_NewGuidString(), CCommunicationObject::kTransaction,
                           i_ddmaTOnline, nullptr);
    record->ComParent = this;
    record->isSpecial = true;
    const std::u16string invokeId = record->InvokeID;
    // The record goes in before the request, so it is there when the proxy delivers the answer.
    m_commands->Add(invokeId, std::move(record));
    const plat::CBstr special(kSpecialPrefix + invokeId);
    const plat::CBstr document(CDpv1Documents::ReadRequest(m_reference, slot, index));
    VARIANT_BOOL taken = VARIANT_FALSE;
    const HRESULT sent = m_fdtComm->TransactionRequest(special.Get(), document.Get(), &taken);
    if (SUCCEEDED(sent) && taken != VARIANT_FALSE)
        return true;
    // A request not taken leaves no record waiting; a failing HRESULT then goes to Check, while a
    // plain refusal (success with False) only answers false.
    m_commands->Remove(invokeId);
    wrapper_read::Check(sent);
    return false;
}

bool PBDeviceManagement::reply(const std::u16string&, std::u16string_view xmlDoc, CCommunicationObject& ccobj)
{
    // The trace text is built only through TraceMade.
    TraceMade([&] { return u"Reply, State: " + Number(m_state) + u"\r\n" + std::u16string(xmlDoc); });
    bool result = false;
    // Each handler set the state before its read was sent, so the state names the read this reply
    // answers.
    switch (m_state) {
    case kReadingHeader:
        result = OnLoadDirectory(xmlDoc);
        break;
    case kReadingCompositeList:
        result = OnLoadCompositeList(xmlDoc);
        break;
    case kReadingCompositeDirectory:
        result = OnLoadCompositeDirectory(xmlDoc);
        break;
    case kReadingBlockObjects:
        result = OnLoadBlockStructure(xmlDoc);
        break;
    default:
        // A reply before Start, after InitDone or after the requirement test alone has no handler.
        RaiseLoadError(u"unexpected state=" + Number(m_state));
        break;
    }
    // The record is finished whether or not the reply was good.
    ccobj.Finished = true;
    return result;
}

// A document or byte-array text that does not read is no answer. The
// responses are read as the wrapper reads a transaction's: a plain one
// without the parser library.
bool PBDeviceManagement::ParseReadResponse(std::u16string_view document, CByteStream& stream)
{
    try {
        const CDpv1Documents::SReadAnswer answer = CDpv1Documents::ReadAnswer(document);
        // A non-zero code, or -1 for text that is not a number, marks the error; an empty code
        // counts as 0 and goes on.
        if (DecimalErrorCode(answer.errorCode) != 0) {
            SetError();
            return false;
        }
        // No byte text is no answer, but without SetError.
        if (!answer.bytes)
            return false;
        stream.putByteArrayText(*answer.bytes);
        return true;
    } catch (const EHostError&) {
        return false;
    }
}

// The header and the first directory object hold 12 bytes at least; the
// directory message says what came instead.
bool PBDeviceManagement::ParseFullObject(std::u16string_view document, CByteStream& stream)
{
    if (!ParseReadResponse(document, stream)) {
        RaiseDirectoryError(nullptr);
        return false;
    }
    if (stream.getLength() < kHeaderLength) {
        RaiseDirectoryError(&stream);
        return false;
    }
    return true;
}

bool PBDeviceManagement::OnLoadDirectory(std::u16string_view document)
{
    Trace(u"OnLoadDirectory");
    CByteStream stream;
    if (!ParseFullObject(document, stream))
        return false;
    // Two-byte fields at bytes 4, 6, 8 and 10; the first four bytes are not read.
    No_dir_Obj = static_cast<std::int32_t>(stream.GetUnsigned(4, 2));
    No_Dir_Entries = static_cast<std::int32_t>(stream.GetUnsigned(6, 2));
    First_Comp_List_Dir_Entry = static_cast<std::int32_t>(stream.GetUnsigned(8, 2));
    No_Comp_List_Dir_Entry = static_cast<std::int32_t>(stream.GetUnsigned(10, 2));
    TraceMade([&] { return u"No_dir_Obj: " + Number(No_dir_Obj); });
    TraceMade([&] { return u"No_Dir_Entries: " + Number(No_Dir_Entries); });
    TraceMade([&] { return u"First_Comp_List_Dir_Entry: " + Number(First_Comp_List_Dir_Entry); });
    TraceMade([&] { return u"No_Comp_List_Dir_Entry: " + Number(No_Comp_List_Dir_Entry); });
    m_state = kReadingCompositeList;
    // Counter 0 here; OnLoadCompositeList sets it to 1 for the objects after the list.
    DirectoryObjectCounter = 0;
    // A list index beyond the last DP-V1 index could never be read.
    if (First_Comp_List_Dir_Entry > kLastDirectoryIndex) {
        RaiseDirectoryError(nullptr);
        return false;
    }
    return ReadDirectoryObject(First_Comp_List_Dir_Entry);
}

bool PBDeviceManagement::OnLoadCompositeList(std::u16string_view document)
{
    Trace(u"OnLoadCompositeList");
    CByteStream stream;
    if (!ParseFullObject(document, stream))
        return false;
    // One 4-byte entry each at bytes 0, 4 and 8: index byte, offset byte, two-byte count; entries
    // from a former read are dropped.
    SBlockList* lists[] = {&m_physical, &m_transducer, &m_function};
    for (std::int32_t type = 0; type < 3; ++type) {
        SBlockList& list = *lists[type];
        const std::int32_t position = type * kEntryLength;
        list.index = static_cast<std::int32_t>(stream.GetUnsigned(position, 1));
        list.offset = static_cast<std::int32_t>(stream.GetUnsigned(position + 1, 1));
        list.count = static_cast<std::int32_t>(stream.GetUnsigned(position + 2, 2));
        list.entries.clear();
    }
    m_state = kReadingCompositeDirectory;
    DirectoryObjectCounter = 1;
    // The composite list's own entries are not counted: a 20-byte object holds 5 entries, and with
    // 3 list entries 2 directory entries count as read.
    EntriesRead = EntriesIn(stream.getLength()) - No_Comp_List_Dir_Entry;
    // The whole object is kept, so entry offsets count from its first byte; later objects are
    // appended after a space.
    DirectoryText = stream.getByteArrayText();
    // When the first object already holds every entry, no further read is sent.
    if (AllEntriesRead())
        return SaveCompositeDirectories();
    return ReadNextDirectoryObject();
}

bool PBDeviceManagement::OnLoadCompositeDirectory(std::u16string_view document)
{
    Trace(u"OnLoadCompositeDirectory");
    CByteStream stream;
    if (!ParseReadResponse(document, stream))
        return false;
    // Short objects are taken here; only the header and the composite list must hold 12 bytes.
    EntriesRead += EntriesIn(stream.getLength());
    DirectoryText += u' ';
    DirectoryText += stream.getByteArrayText();
    if (AllEntriesRead())
        return SaveCompositeDirectories();
    // The counter moves only when another object must be read, so it names that object's place
    // after the list.
    ++DirectoryObjectCounter;
    return ReadNextDirectoryObject();
}

bool PBDeviceManagement::AllEntriesRead() const
{
    // Example: 10 directory entries and 3 list entries need 7 entries counted.
    return EntriesRead >= No_Dir_Entries - No_Comp_List_Dir_Entry;
}

bool PBDeviceManagement::SaveCompositeDirectories()
{
    // A fresh stream for each assembly; RaiseLoadError drops it again.
    m_stream.emplace();
    TraceMade([&] { return u"SaveCompositeDirectories: ByteStream=" + DirectoryText; });
    try {
        // The space-separated texts of all objects are read as one byte array.
        m_stream->putByteArrayText(DirectoryText);
    } catch (const EHostError&) {
        RaiseDirectoryError(nullptr);
        return false;
    }
    // The lists are checked in order; the first that fails ends the chain, its error already
    // raised.
    if (!SaveCompositeDirectroy(u"physical", m_physical) || !SaveCompositeDirectroy(u"transducer", m_transducer) ||
        !SaveCompositeDirectroy(u"function", m_function))
        return false;
    // The empty document starts the block phase without parsing a block.
    return OnLoadBlockStructure(u"");
}

// The entries lie where the list's offset says, counted in 4-byte entries
// from the first byte of the first directory object; an entry beyond the
// received bytes makes the directory inconsistent. The count comes from the
// device, so it is checked against the bytes received before any entry is
// kept.
bool PBDeviceManagement::SaveCompositeDirectroy(std::u16string_view name, SBlockList& list)
{
    if (!m_stream)
        return false;
    TraceMade([&] { return u"SaveCompositeDirectroy: " + std::u16string(name); });
    // The offset counts 4-byte entries from 1: offset 4 with count 2 takes bytes 12 to 19 and
    // needs 20 bytes at least.
    const std::int64_t first = (static_cast<std::int64_t>(list.offset) - 1) * kEntryLength;
    const std::int64_t end = first + static_cast<std::int64_t>(list.count) * kEntryLength;
    // A count of 0 is never checked and keeps no entry, whatever the offset.
    if (list.count > 0 && (first < 0 || end > m_stream->getLength())) {
        RaiseDirectoryError(nullptr);
        return false;
    }
    list.entries.reserve(static_cast<std::size_t>(list.count));
    for (std::int64_t position = first; position < end; position += kEntryLength) {
        const auto at = static_cast<std::int32_t>(position);
        SDirectoryEntry block;
        block.slot = static_cast<std::int32_t>(m_stream->GetUnsigned(at, 1));
        block.startIndex = static_cast<std::int32_t>(m_stream->GetUnsigned(at + 1, 1));
        block.size = static_cast<std::int32_t>(m_stream->GetUnsigned(at + 2, 2));
        TraceMade([&] {
            return u"   slot=" + Number(block.slot) + u" index=" + Number(block.startIndex) + u" size=" +
                   Number(block.size);
        });
        list.entries.push_back(block);
    }
    return true;
}

// ---- Block objects and the block-structure values -----------------------

bool PBDeviceManagement::OnLoadBlockStructure(std::u16string_view document)
{
    Trace(u"OnLoadBlockStructure");
    // Set first, so every block reply comes back here.
    m_state = kReadingBlockObjects;
    // Without the definition no block is read and the chain ends at once.
    if (!m_structureDefinition) {
        InitDone();
        return true;
    }
    // The collections are taken once, on the first call of the chain.
    if (!BlockStructure)
        TakeBlockStructure();
    // The counter moves whatever ParseBlockObject answers, so one bad reply does not stall the
    // chain.
    if (!document.empty()) {
        ParseBlockObject(document);
        ++BlockCounter;
    }
    // BlockCounter names both the next entry across the three lists and the collection its values
    // go to.
    if (const std::optional<SDirectoryEntry> block = NextBlockEntry())
        return SendDirectoryRead(block->slot, block->startIndex);
    // Collections beyond the device's blocks get the no-block value; a collection that already
    // holds it stops the filling.
    while (BlockStructure && BlockCounter < static_cast<std::int32_t>(BlockStructure->size())) {
        if (!WriteBlockStructureValues(kNoBlockValue, kNoBlockValue, kNoBlockValue))
            break;
        ++BlockCounter;
    }
    InitDone();
    return true;
}

// The collections among the elements of the block-structure item array,
// in its order.
void PBDeviceManagement::TakeBlockStructure()
{
    BlockStructure.emplace();
    const plat::CComPtr<ICDDItemArray> items = WrapperRead(m_structureModel.Get(), &IDDProcessingModel::get_ItemArray,
                                                           i_ddmaTOnline, m_structureDefinition.Get());
    const plat::CComPtr<ICDDElementSet> elements = WrapperRead(items.Get(), &ICDDItemArray::get_ElementSet);
    // Only elements defined as collections are kept, in the element set's order.
    ForEachWrapperElement<ICDDElement>(elements.Get(), [&](ICDDElement* element) {
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(element, &ICDDElement::get_Definition);
        if (!definition || WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKCollectionDef)
            return;
        BlockStructure->push_back(WrapperRead(m_structureModel.Get(), &IDDProcessingModel::get_Collection,
                                              i_ddmaTOnline, definition.Get()));
    });
}

std::optional<PBDeviceManagement::SDirectoryEntry> PBDeviceManagement::NextBlockEntry() const
{
    std::int32_t number = BlockCounter;
    // Example: with 1 physical and 2 transducer entries, counter 2 passes the physical entry and
    // gives the second transducer entry.
    for (const SBlockList* list : {&m_physical, &m_transducer, &m_function}) {
        const auto count = static_cast<std::int32_t>(list->entries.size());
        if (number < count)
            return list->entries[static_cast<std::size_t>(number)];
        number -= count;
    }
    return std::nullopt;
}

bool PBDeviceManagement::ParseBlockObject(std::u16string_view document)
{
    CByteStream stream;
    // A block object needs 4 bytes; bytes 1, 2 and 3 give type, parent class and class, byte 0 is
    // not read.
    if (!ParseReadResponse(document, stream) || stream.getLength() < kEntryLength)
        return false;
    return WriteBlockStructureValues(static_cast<std::int16_t>(stream.GetUnsigned(1, 1)),
                                     static_cast<std::int16_t>(stream.GetUnsigned(2, 1)),
                                     static_cast<std::int16_t>(stream.GetUnsigned(3, 1)));
}

// Collection number BlockCounter + 1 gets the block's type and classes; a
// device with more blocks than the description has collections writes
// nothing for the extra ones.
bool PBDeviceManagement::WriteBlockStructureValues(std::int16_t blockType, std::int16_t parentClass,
                                                   std::int16_t blockClass)
{
    // A counter outside the collections writes nothing and answers false.
    if (!BlockStructure || BlockCounter < 0 || BlockCounter >= static_cast<std::int32_t>(BlockStructure->size()))
        return false;
    ICDDCollection* collection = (*BlockStructure)[static_cast<std::size_t>(BlockCounter)].Get();
    bool unchanged = false;
    // BlockType goes first: when it already holds the no-block value and gets it again, the
    // classes are left alone and false ends the filling loop.
    WriteBlockStructureMember(collection, u"BlockType", blockType, true, unchanged);
    if (unchanged)
        return false;
    WriteBlockStructureMember(collection, u"ParentClass", parentClass, false, unchanged);
    WriteBlockStructureMember(collection, u"Class", blockClass, false, unchanged);
    return true;
}

// `keepNoBlock`: a member that already holds 250, given 250, is left alone
// and `skipped` says so.
void PBDeviceManagement::WriteBlockStructureMember(ICDDCollection* collection, std::u16string_view member,
                                                   std::int16_t value, bool keepNoBlock, bool& skipped)
{
    const plat::CComPtr<ICDDMemberSet> members = WrapperRead(collection, &ICDDCollection::get_MemberSet);
    const plat::CBstr name(member);
    const auto found = TryWrapperRead(members.Get(), &ICDDMemberSet::get_Item, name.Get());
    // A collection without that member writes nothing and leaves `skipped` as it was.
    if (!found || !*found)
        return;
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(found->Get(), &ICDDMember::get_Definition);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, definition.Get());
    if (keepNoBlock && value == kNoBlockValue) {
        const plat::CComPtr<ICDDCommonVariant> current = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        if (WrapperRead(current.Get(), &ICDDCommonVariant::get_Int) == kNoBlockValue) {
            skipped = true;
            return;
        }
    }
    // The value is written as a 16-bit integer; one the variable calls illegal is replaced by the
    // no-block value.
    plat::CVariant number(static_cast<SHORT>(value));
    wrapper_read::Check(variable->put_ValueAsVariant(number));
    if (WrapperRead(variable.Get(), &ICDDVariable::get_IsLegalValue) == VARIANT_FALSE) {
        plat::CVariant noBlock(static_cast<SHORT>(kNoBlockValue));
        wrapper_read::Check(variable->put_ValueAsVariant(noBlock));
    }
    // The value the variable now holds is read back and written to the model online.
    const plat::CComPtr<ICDDCommonVariant> written = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    wrapper_read::Check(model->WriteVariableValue(i_ddmaTOnline, definition.Get(), written.Get(), &result));
}

void PBDeviceManagement::InitDone()
{
    // The collections and the definition are dropped, so a later chain writes block values only
    // after a new ISrequired.
    BlockStructure.reset();
    m_structureDefinition.Reset();
    m_structureModel.Reset();
    BlockCounter = 0;
    m_state = kRunning;
    // Without the channel, SendDirectoryRead refuses until the next Start.
    m_fdtComm.Reset();
    // Reported last, after the state is running.
    m_events.OnLoaded();
}

// ---- Mapping block addresses --------------------------------------------

bool PBDeviceManagement::MapBlock(ICDDCommand* command, LONG& slot, LONG& index)
{
    const plat::CComPtr<ICDDBlock> block = WrapperRead(command, &ICDDCommand::get_Block);
    // A block of any other type answers false and leaves slot and index untouched.
    switch (WrapperRead(block.Get(), &ICDDBlock::get_Type)) {
    case i_ddbTPhysical:
        return MapBlockEntry(command, block.Get(), m_physical, u"Physical", slot, index);
    case i_ddbTTransducer:
        return MapBlockEntry(command, block.Get(), m_transducer, u"Transducer", slot, index);
    case i_ddbTFunction:
        return MapBlockEntry(command, block.Get(), m_function, u"Function", slot, index);
    default:
        return false;
    }
}

bool PBDeviceManagement::MapBlockEntry(ICDDCommand* command, ICDDBlock* block, const SBlockList& list,
                                       std::u16string_view name, LONG& slot, LONG& index)
{
    const LONG number = WrapperRead(block, &ICDDBlock::get_Number);
    const plat::CComPtr<ICDDIndex> relative = WrapperRead(command, &ICDDCommand::get_Index);
    const LONG relativeIndex = WrapperRead(relative.Get(), &ICDDIndex::get_Number);
    bool mapped = false;
    // Block numbers count from 1 in the list; a number outside it maps nothing, and the trace
    // shows the caller's slot and index.
    if (number >= 1 && static_cast<std::size_t>(number) <= list.entries.size()) {
        const SDirectoryEntry& entry = list.entries[static_cast<std::size_t>(number) - 1];
        slot = entry.slot;
        // Example: an entry at start index 16 with relative index 5 maps to index 21 in the
        // entry's slot.
        index = entry.startIndex + relativeIndex;
        mapped = true;
        // An index beyond the block's size goes to the error handler and raises a load error; slot
        // and index are already overwritten when false comes back.
        if (CheckIndex && relativeIndex > entry.size) {
            const std::u16string text = u"PBDeviceManagement::MapBlock " + std::u16string(name) + u" block=" +
                                        Number(number) + u"\r\n index=" + Number(relativeIndex) + u" TO slot=" +
                                        Number(slot) + u" index=" + Number(index) +
                                        u"\r\n >> result illegal: size=" + Number(entry.size);
            if (const auto handler = TryWrapperRead(m_context.Get(), &IDDContext::get_ErrorHandler);
                handler && *handler) {
                i_enumHandlerResult answer {};
                (*handler)->EvaluationError(plat::CBstr(text).Get(), &answer);
            }
            RaiseLoadError(text);
            mapped = false;
        }
    }
    TraceMade([&] {
        return u"PBDeviceManagement::MapBlock " + std::u16string(name) + u" block=" + Number(number) + u" index=" +
               Number(relativeIndex) + u" TO slot=" + Number(slot) + u" index=" + Number(index);
    });
    return mapped;
}

// ---- Errors and tracing -------------------------------------------------

void PBDeviceManagement::RaiseLoadError(const std::u16string& text)
{
    // The assembled directory stream is dropped with every error.
    m_stream.reset();
    m_events.OnLoadError(text);
}

// The directory message; with the received bytes when there were too few.
void PBDeviceManagement::RaiseDirectoryError(const CByteStream* received)
{
    std::u16string text = DirectoryMessage();
    // Only the too-short header or list object adds its bytes to the message.
    if (received)
        text += u"\r\n" + received->getByteArrayText();
    RaiseLoadError(text);
}

void PBDeviceManagement::Trace(std::u16string_view text) const
{
    // Without a tracer from the context nothing is traced; each text carries kTracePrefix.
    if (!m_tracer)
        return;
    i_enumHandlerResult answer {};
    m_tracer->TraceText(0, plat::CBstr(kTracePrefix + std::u16string(text)).Get(), &answer);
}

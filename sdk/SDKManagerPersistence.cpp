// The SDK manager's persistence blob with its participants: the SDK modules
// whose entry uses import and export. Writing asks every created
// participant for its bytes and puts back the cached bytes of the others;
// reading hands each created participant the bytes of its entry (an empty
// VARIANT when there are none) and caches every participant's bytes, so
// that a participant not created yet writes them back unchanged.
#include "sdk/SDKManager.h"

#include "core/automation/Wrapper.h"
#include "platform/base/CodePage.h"
#include "platform/com/ByteArrayAccess.h"
#include "sdk/SDKPersistenceBlob.h"

#include <cstdio>
#include <string>

namespace {

// The data of an entry whose bytes could not be taken: the text with its
// zero byte.
std::vector<std::uint8_t> ErrorData(const char* what, long value, bool created)
{
    char text[160];
    const int length = std::snprintf(text, sizeof text, "Error in CSDKManager::GetPersistentData. %s: %ld. Started=%d.",
                                     what, value, created ? 1 : 0);
    std::vector<std::uint8_t> data(text, text + std::max(length, 0));
    data.push_back(0);
    return data;
}

// The bytes of a module's answer, or the error text of the first check it
// fails; true for valid bytes.
bool EntryData(const VARIANT& source, bool created, std::vector<std::uint8_t>& data)
{
    if (source.vt != (VT_ARRAY | VT_UI1)) {
        data = ErrorData("Wrong variant type", source.vt, created);
        return false;
    }
    SAFEARRAY* array = source.parray;
    const UINT dimensions = SafeArrayGetDim(array);
    if (dimensions != 1) {
        data = ErrorData("Wrong dimensions", static_cast<long>(dimensions), created);
        return false;
    }
    const UINT elementSize = SafeArrayGetElemsize(array);
    if (elementSize != 1) {
        data = ErrorData("Wrong element size", static_cast<long>(elementSize), created);
        return false;
    }
    void* bytes = nullptr;
    const HRESULT accessed = SafeArrayAccessData(array, &bytes);
    if (FAILED(accessed)) {
        data = ErrorData("SafeArrayAccessData returned", static_cast<long>(accessed), created);
        return false;
    }
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    data.assign(first, first + array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
    return true;
}

} // namespace

std::vector<CSDKManager::SParticipant> CSDKManager::Participants() const
{
    std::vector<SParticipant> participants;
    for (const SSDKModuleRecord& record : m_sdkModules)
        if (record.usesImportExport)
            participants.push_back({record.id, record.created ? record.module : nullptr});
    return participants;
}

HRESULT CSDKManager::GetPersistentData(VARIANT* data)
{
    if (!data)
        return E_POINTER;
    return dtm::Guarded([&] {
        std::vector<SSDKPersistentEntry> entries;
        for (const SParticipant& participant : Participants())
            if (auto entry = PersistentEntry(participant))
                entries.push_back(std::move(*entry));
        return CSDKPersistenceBlob::Write(entries, data);
    });
}

// A created participant's answer (a failing call answers nothing); the
// cached bytes of one not created.
std::optional<SSDKPersistentEntry> CSDKManager::PersistentEntry(const SParticipant& participant)
{
    plat::CVariant source;
    if (participant.module) {
        dtm::Guarded([&] { return participant.module->GetPersistentData(&source); });
    } else if (const SSDKModuleRecord* record = FindSdkModule(participant.id)) {
        source = record->cachedData;
    }
    if (source.vt == VT_EMPTY)
        return std::nullopt;
    SSDKPersistentEntry entry{plat::Utf16ToCp1252(participant.id), {}};
    const bool created = static_cast<bool>(participant.module);
    if (EntryData(source, created, entry.data) && created)
        if (SSDKModuleRecord* record = FindSdkModule(participant.id))
            record->cachedData = source;
    return entry;
}

HRESULT CSDKManager::SetPersistentData(VARIANT data)
{
    return dtm::Guarded([&] {
        if (data.vt == VT_EMPTY) {
            for (const SParticipant& participant : Participants())
                TellPersistentData(participant, plat::CVariant());
            return S_OK;
        }
        const auto entries = CSDKPersistenceBlob::Read(data);
        if (!entries)
            return E_FAIL;
        const std::vector<SParticipant> participants = Participants();
        for (const SParticipant& participant : participants)
            if (SSDKModuleRecord* record = FindSdkModule(participant.id))
                record->received = false;
        for (const SSDKPersistentEntry& entry : *entries)
            HandOutEntry(participants, entry);
        for (const SParticipant& participant : participants) {
            const SSDKModuleRecord* record = FindSdkModule(participant.id);
            if (!record || !record->received)
                TellPersistentData(participant, plat::CVariant());
        }
        return S_OK;
    });
}

// Every participant of the entry's id caches its bytes; a created one is
// told them and marked received.
void CSDKManager::HandOutEntry(const std::vector<SParticipant>& participants, const SSDKPersistentEntry& entry)
{
    if (entry.id.empty())
        return;
    const std::u16string id = plat::Cp1252ToUtf16(entry.id);
    for (const SParticipant& participant : participants) {
        if (participant.id != id)
            continue;
        const plat::CVariant bytes = plat::ByteArrayVariant(entry.data);
        if (SSDKModuleRecord* record = FindSdkModule(id))
            record->cachedData = bytes;
        if (!participant.module)
            continue;
        TellPersistentData(participant, bytes);
        if (SSDKModuleRecord* record = FindSdkModule(id))
            record->received = true;
    }
}

void CSDKManager::TellPersistentData(const SParticipant& participant, const plat::CVariant& data)
{
    if (participant.module)
        dtm::Guarded([&] { return participant.module->SetPersistentData(data); });
}

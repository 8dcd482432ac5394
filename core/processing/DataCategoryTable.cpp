/*
 * Keeps a mask of storage categories for each variable ID and answers which IDs carry a given
 * category. The reserved IDs -1 to -40 have fixed masks in a built-in table. Non-negative IDs read
 * an array that either the library supplies (UseLibraryMasks) or Build derives from the variable
 * set, where only the host variables named in two lists get a mask. IdsWith reports the reserved
 * IDs first and then the others, in ascending order.
 */
#include "core/processing/DataCategoryTable.h"

#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/processing/CoreEnumerations.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::int16_t kSingleStorage = i_osQRSingleStorage;
constexpr std::int16_t kIgnoreSetDefault = i_osQRIgnoreSetDefault;
constexpr std::int16_t kUnsynchronized = i_osQRUnsynchronizedStorages;

// kHostSettings works out to 2|4 = 6 and kHostState to 1|2 = 3.
constexpr std::int16_t kHostSettings = kIgnoreSetDefault | kUnsynchronized;
constexpr std::int16_t kHostState = kSingleStorage | kIgnoreSetDefault;

// The masks of the reserved IDs -1 to -40, by the negated ID (entry 0
// unused); IDs not named here have mask 0.
constexpr std::array<std::int16_t, 41> kReservedMasks = [] {
    // Every entry not set below keeps the mask 0.
    std::array<std::int16_t, 41> masks {};
    for (const int id : {1, 2, 32, 33})
        masks[id] = kHostSettings;
    for (const int id : {3, 8, 9, 40})
        masks[id] = kHostState;
    for (int id = 13; id <= 31; ++id)
        masks[id] = kHostState;
    for (int id = 34; id <= 38; ++id)
        masks[id] = kHostState;
    for (const int id : {5, 6, 7})
        masks[id] = kSingleStorage;
    return masks;
}();

constexpr const char* kGSDHostVariables[] = {
    "_KVXGSD_SIFlag",        "_KVXGSD_SlaveType",  "_KVXGSD_OctetReserved", "_KVXGSD_AddTab",
    "_KVXGSD_SlaveUserData", "_KVXGSD_ParamFlags", "_KVXGSD_WatchDogZeit",  "_KVXGSD_minTsdr",
    "_KVXGSD_groupIdent",    "_KVXGSD_userPrm",    "_KVXGSD_identNumber",   "_KVXGSD_Modular_Station",
    "_KVXGSD_MaxModule",
};

constexpr const char* kGSDHostVariablePrefixes[] = {"_KVXGSD_ChannelSetup", "_KVXGSD_ChannelProtectionSlot"};

bool StartsWith(const CStrPP& text, const char* prefix)
{
    const CStrPP head(prefix);
    // The length is checked first so that Left is never asked for more characters than the text
    // has.
    return text.Length() >= head.Length() && text.Left(head.Length()) == prefix;
}

} // namespace

void CDataCategoryTable::UseLibraryMasks(const std::int16_t* masks, std::int32_t count)
{
    // The table keeps only the pointer, so the library's array must stay alive while the table
    // uses it. A null array or a negative count gives an empty table.
    m_ownMasks.clear();
    m_masks = masks;
    m_count = masks ? std::max(count, 0) : 0;
}

void CDataCategoryTable::Build(std::int32_t definitionCount, const CDDDefinitionSet& variables)
{
    // The array has definitionCount + 1 slots, so IDs 0 to definitionCount fit; variables with IDs
    // outside that range are left at 0.
    std::vector<std::int16_t> masks(static_cast<std::size_t>(std::max(definitionCount, 0)) + 1, 0);
    for (auto entry = variables.getcBegin(); entry != variables.getcEnd(); ++entry) {
        const CDDDefinition& variable = entry->second;
        const std::int32_t id = variable.getID();
        if (variable.getKind() == ddoKVariableDef && IsGSDHostVariable(variable) && id >= 0
            && static_cast<std::size_t>(id) < masks.size())
            masks[static_cast<std::size_t>(id)] = kGSDHostVariableMask;
    }
    m_ownMasks = std::move(masks);
    // Set after the move, so the pointer refers to the vector's final storage.
    m_masks = m_ownMasks.data();
    m_count = static_cast<std::int32_t>(m_ownMasks.size());
}

std::vector<std::int32_t> CDataCategoryTable::IdsWith(std::int16_t category) const
{
    std::vector<std::int32_t> ids;
    // Every bit of the category must be set. For example, category 2 holds for masks 3 and 6 but
    // not for 1.
    const auto holds = [category](std::int16_t mask) { return (mask & category) == category; };
    // Walking from slot 40 down to slot 1 gives the IDs -40 to -1, so the reserved IDs come out in
    // ascending order.
    for (std::size_t slot = kReservedMasks.size() - 1; slot > 0; --slot) {
        if (holds(kReservedMasks[slot]))
            ids.push_back(-static_cast<std::int32_t>(slot));
    }
    // The IDs are looked at in blocks of a fixed size: most blocks hold
    // none of the category, which a loop without branches tells.
    constexpr std::int32_t kBlock = 32;
    const auto anyInBlock = [&holds, this](std::int32_t first) {
        int found = 0;
        for (std::int32_t id = first; id < first + kBlock; ++id)
            found |= holds(m_masks[id]) ? 1 : 0;
        return found != 0;
    };
    for (std::int32_t id = 0; id < m_count; ++id) {
        // Whole blocks are tested only where all 32 IDs exist. With m_count 70, IDs 0–31 and 32–63
        // go by blocks, and 64–69 go one by one. Adding 31 plus the loop's increment lands on the
        // next block start.
        if (id % kBlock == 0 && id + kBlock <= m_count && !anyInBlock(id)) {
            id += kBlock - 1;
            continue;
        }
        if (holds(m_masks[id]))
            ids.push_back(id);
    }
    return ids;
}

bool CDataCategoryTable::IsGSDHostVariable(const CDDDefinition& definition)
{
    const CStrPP name = definition.getName();
    // A name matches a listed name exactly, or starts with one of the two prefixes.
    const bool named = std::any_of(std::begin(kGSDHostVariables), std::end(kGSDHostVariables),
                                   [&name](const char* host) { return name == host; });
    return named
        || std::any_of(std::begin(kGSDHostVariablePrefixes), std::end(kGSDHostVariablePrefixes),
                       [&name](const char* prefix) { return StartsWith(name, prefix); });
}

std::int16_t CDataCategoryTable::ReservedMask(std::int32_t id)
{
    // Negating in 64 bits avoids overflow on the smallest int32. The IDs -1 to -40 map to slots 1
    // to 40, so -13 gives slot 13 with mask 3, and IDs below -40 give 0.
    const std::int64_t slot = -static_cast<std::int64_t>(id);
    return slot < static_cast<std::int64_t>(kReservedMasks.size()) ? kReservedMasks[static_cast<std::size_t>(slot)] : 0;
}

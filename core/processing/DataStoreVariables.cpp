// CDataStore's variable list: the walks over every stored variable (saving
// the data set, matching its records, the flags of all variables) pass the
// variables alone, in ID order, instead of every stored object.
#include "core/processing/DataStore.h"

#include <algorithm>

namespace {

bool IsListedKind(const CDDObject* object)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition && (definition->getKind() == ddoKVariableDef || definition->getKind() == ddoKArrayDef);
}

// An entry of the object set lies inside a node of the set's tree: its
// pointers may end in the line after the one it starts in.
void FetchEntry(const CDDObjectPtr* entry)
{
    __builtin_prefetch(entry);
    __builtin_prefetch(reinterpret_cast<const char*>(entry) + sizeof(CDDObjectPtr) - 1);
}

void FetchObjectOf(const CDDObjectPtr& entry)
{
    if (const CDDObject* object = entry.getcPtr()) {
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
    }
}

// Entries n + kEntryAhead are fetched, objects of n + kObjectAhead,
// definitions of n + kDefinitionAhead and names of n + kNameAhead: each
// step waits for what was fetched some steps before.
constexpr std::size_t kEntryAhead = 16;
constexpr std::size_t kObjectAhead = 12;
constexpr std::size_t kDefinitionAhead = 8;
constexpr std::size_t kNameAhead = 4;

const CDDDefinition* DefinitionOf(const CDDObjectPtr& entry)
{
    const CDDObject* object = entry.getcPtr();
    return object ? object->getcDefinition() : nullptr;
}

} // namespace

void CDataStore::ListVariableEntry(std::int32_t id, const CDDObject& object)
{
    if (!IsListedKind(&object))
        return;
    m_variableEntriesSorted = m_variableEntriesSorted && (m_variableEntries.empty() || m_variableEntries.back().id < id);
    m_variableEntries.push_back({id, Entry(id)});
}

void CDataStore::ListReplacedEntry(std::int32_t id, const CDDObject* before, const CDDObject& after)
{
    if (IsListedKind(before) || !IsListedKind(&after))
        return;
    const bool listed = std::any_of(m_variableEntries.begin(), m_variableEntries.end(),
                                    [id](const SVariableEntry& listedEntry) { return listedEntry.id == id; });
    if (!listed)
        ListVariableEntry(id, after);
}

void CDataStore::ListAllVariableEntries()
{
    m_variableEntries.clear();
    m_variableEntriesSorted = true;
    for (auto entry = m_objects.getBegin(); entry != m_objects.getEnd(); ++entry) {
        if (IsListedKind(entry->second.getcPtr()))
            m_variableEntries.push_back({entry->first, &entry->second});
    }
}

const std::vector<CDataStore::SVariableEntry>& CDataStore::VariableEntries() const
{
    if (!m_variableEntriesSorted) {
        std::sort(m_variableEntries.begin(), m_variableEntries.end(),
                  [](const SVariableEntry& left, const SVariableEntry& right) { return left.id < right.id; });
        m_variableEntriesSorted = true;
    }
    return m_variableEntries;
}

void CDataStore::ForEachListedEntry(const std::function<void(std::int32_t, CDDObjectPtr&)>& visit) const
{
    const std::vector<SVariableEntry>& entries = VariableEntries();
    for (std::size_t n = 0; n < entries.size(); ++n) {
        if (n + kEntryAhead < entries.size())
            FetchEntry(entries[n + kEntryAhead].entry);
        if (n + kObjectAhead < entries.size())
            FetchObjectOf(*entries[n + kObjectAhead].entry);
        const SVariableEntry listed = entries[n];
        visit(listed.id, *listed.entry);
    }
}

void CDataStore::VisitListedObjects(const std::function<void(const CDDObject&)>& visit) const
{
    ForEachListedEntry([&visit](std::int32_t, const CDDObjectPtr& entry) {
        if (const CDDObject* object = entry.getcPtr())
            visit(*object);
    });
}

void CDataStore::CNameCursor::FetchAhead() const
{
    const std::vector<SVariableEntry>& entries = m_store.m_variableEntries;
    if (m_at + kEntryAhead < entries.size())
        FetchEntry(entries[m_at + kEntryAhead].entry);
    if (m_at + kObjectAhead < entries.size())
        FetchObjectOf(*entries[m_at + kObjectAhead].entry);
    if (m_at + kDefinitionAhead < entries.size()) {
        if (const CDDDefinition* definition = DefinitionOf(*entries[m_at + kDefinitionAhead].entry))
            __builtin_prefetch(definition);
    }
    if (m_at + kNameAhead < entries.size()) {
        if (const CDDDefinition* definition = DefinitionOf(*entries[m_at + kNameAhead].entry))
            __builtin_prefetch(definition->getcName().ptr());
    }
}

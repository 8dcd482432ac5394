// CDataStore's variable list: the walks over every stored variable (saving
// the data set, matching its records, the flags of all variables) pass the
// variables alone, in ID order, instead of every stored object.
#include "core/processing/DataStore.h"

#include "core/model/DDNamedVariantList.h"
#include "core/model/DDVariable.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// A stored object as a variable of the variable kind, or null; the exact
// type tells for most without a virtual call.
[[gnu::always_inline]] inline const CDDVariable* VariableKindOf(const CDDObject& object)
{
    if (typeid(object) == typeid(CDDVariable))
        return static_cast<const CDDVariable*>(&object);
    return object.getTopObjectType() == ddoKVariableDef ? dynamic_cast<const CDDVariable*>(&object) : nullptr;
}

bool IsListedKind(const CDDObject* object)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition && (definition->getKind() == ddoKVariableDef || definition->getKind() == ddoKArrayDef);
}

// The fetching helpers are always inlined: the compiler takes a function
// that does nothing but fetch for one without effects and drops the calls
// to it.
//
// An entry of the object set lies inside a node of the set's tree: its
// pointers may end in the line after the one it starts in.
[[gnu::always_inline]] inline void FetchEntry(const CDDObjectPtr* entry)
{
    __builtin_prefetch(entry);
    __builtin_prefetch(reinterpret_cast<const char*>(entry) + sizeof(CDDObjectPtr) - 1);
}

[[gnu::always_inline]] inline void FetchObjectOf(const CDDObjectPtr& entry)
{
    if (const CDDObject* object = entry.getcPtr()) {
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
    }
}

// Entries n + kEntryAhead are fetched, objects of n + kObjectAhead,
// definitions of n + kDefinitionAhead and names, or the parts of a record,
// of n + kNameAhead: each step waits for what was fetched some steps before.
constexpr std::size_t kEntryAhead = 16;
constexpr std::size_t kObjectAhead = 12;
constexpr std::size_t kDefinitionAhead = 8;
constexpr std::size_t kNameAhead = 4;

[[gnu::always_inline]] inline void FetchLines(const void* start, std::size_t bytes)
{
    constexpr std::size_t kLineBytes = 64;
    const char* const first = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += kLineBytes)
        __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes - 1);
}

const CDDDefinition* DefinitionOf(const CDDObjectPtr& entry)
{
    const CDDObject* object = entry.getcPtr();
    return object ? object->getcDefinition() : nullptr;
}

// A variable's record is written from fields all over the object: its
// flags and its value lie behind the lines FetchObjectOf fetches.
[[gnu::always_inline]] inline void FetchWholeVariableOf(const CDDObjectPtr& entry)
{
    if (const CDDObject* object = entry.getcPtr())
        FetchLines(object, sizeof(CDDVariable));
}

[[gnu::always_inline]] inline void FetchDefinitionOf(const CDDObjectPtr& entry)
{
    if (const CDDDefinition* definition = DefinitionOf(entry))
        FetchLines(definition, sizeof(CDDDefinition));
}

// The named parameters of the definition and the unit variable of the
// variable's description, which lies apart too: finding the unit variable
// waits for the description, which cannot be fetched without reading it.
// Variables of the very class CDDVariable make the bulk of a data set.
[[gnu::always_inline]] inline void FetchRecordPartsOf(const CDDObjectPtr& entry)
{
    const CDDObject* object = entry.getcPtr();
    if (!object || typeid(*object) != typeid(CDDVariable))
        return;
    const auto& variable = static_cast<const CDDVariable&>(*object);
    if (const CDDDefinition* definition = variable.getcDefinition()) {
        if (const CDDNamedVariantList* parameters = definition->getcNamedParameters())
            __builtin_prefetch(parameters);
    }
    if (const CDDDefinition* unit = variable.getcUnitVariable())
        __builtin_prefetch(unit);
}

// A variable's type and unit variable lie in its description, apart from
// the object, in two lines of it: a data set's load checks every value
// against the type and looks for the unit variable. Both are read here, at
// once, and the type fetched; finding them waits for the description.
[[gnu::always_inline]] inline void FetchDescriptionOf(const CDDObjectPtr& entry)
{
    const CDDObject* object = entry.getcPtr();
    if (!object || typeid(*object) != typeid(CDDVariable))
        return;
    const auto& variable = static_cast<const CDDVariable&>(*object);
    const CDDType* type = variable.getcTypeInfo();
    const CDDDefinition* unit = variable.getcUnitVariable();
    if (type)
        __builtin_prefetch(type);
    if (unit)
        __builtin_prefetch(unit);
}

} // namespace

void CDataStore::ListVariableEntry(std::int32_t id, const CDDObject& object, SIndexedEntry* indexed)
{
    if (!IsListedKind(&object))
        return;
    m_variableEntriesSorted = m_variableEntriesSorted && (m_variableEntries.empty() || m_variableEntries.back().id < id);
    m_variableEntries.push_back({id, indexed ? indexed->entry : nullptr, indexed});
}

void CDataStore::ListReplacedEntry(std::int32_t id, const CDDObject* before, const CDDObject& after)
{
    if (IsListedKind(before) || !IsListedKind(&after))
        return;
    const bool listed = std::any_of(m_variableEntries.begin(), m_variableEntries.end(),
                                    [id](const SVariableEntry& listedEntry) { return listedEntry.id == id; });
    if (!listed)
        ListVariableEntry(id, after, Indexed(id));
}

void CDataStore::ListAllVariableEntries()
{
    m_variableEntries.clear();
    m_variableEntriesSorted = true;
    for (auto entry = m_objects.getBegin(); entry != m_objects.getEnd(); ++entry) {
        if (IsListedKind(entry->second.getcPtr()))
            m_variableEntries.push_back({entry->first, &entry->second, Indexed(entry->first)});
    }
}

const std::vector<CDataStore::SVariableEntry>& CDataStore::VariableEntries() const
{
    // The list falls out of order when objects come after the description's
    // run (the core's reserved objects): a sorted head and a short tail,
    // merged once the tail is sorted.
    if (!m_variableEntriesSorted) {
        const auto byId = [](const SVariableEntry& left, const SVariableEntry& right) { return left.id < right.id; };
        const auto tail = std::is_sorted_until(m_variableEntries.begin(), m_variableEntries.end(), byId);
        std::sort(tail, m_variableEntries.end(), byId);
        std::inplace_merge(m_variableEntries.begin(), tail, m_variableEntries.end(), byId);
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

void CDataStore::ForEachListedRecord(const std::function<void(std::int32_t, const CDDObjectPtr&)>& visit) const
{
    const std::vector<SVariableEntry>& entries = VariableEntries();
    for (std::size_t n = 0; n < entries.size(); ++n) {
        if (n + kEntryAhead < entries.size())
            FetchEntry(entries[n + kEntryAhead].entry);
        if (n + kObjectAhead < entries.size())
            FetchWholeVariableOf(*entries[n + kObjectAhead].entry);
        if (n + kDefinitionAhead < entries.size())
            FetchDefinitionOf(*entries[n + kDefinitionAhead].entry);
        if (n + kNameAhead < entries.size())
            FetchRecordPartsOf(*entries[n + kNameAhead].entry);
        const SVariableEntry listed = entries[n];
        visit(listed.id, *listed.entry);
    }
}

// The variable's own fields are looked at before its definition: the few
// with a unit variable are all that need the definition read. Inline in
// the walks that call it.
inline void CDataStore::CNameCursor::Pass(const CDDObjectPtr& entry)
{
    const CDDObject* object = entry.getcPtr();
    const CDDVariable* variable = object ? VariableKindOf(*object) : nullptr;
    if (!variable || !variable->getcUnitVariable())
        return;
    const CDDDefinition* definition = variable->getcDefinition();
    if (definition && definition->getKind() == ddoKVariableDef)
        m_withUnitVariable.push_back(*definition);
}

// Inlined like the fetching helpers, and for the same reason: a call to a
// function that only fetches is dropped.
[[gnu::always_inline]] inline void CDataStore::CNameCursor::FetchAhead() const
{
    const std::vector<SVariableEntry>& entries = m_store.m_variableEntries;
    const std::size_t count = entries.size();
    const std::size_t at = m_at;
    if (at + kEntryAhead < count)
        FetchEntry(entries[at + kEntryAhead].entry);
    if (at + kObjectAhead < count)
        FetchObjectOf(*entries[at + kObjectAhead].entry);
    if (at + kDefinitionAhead < count) {
        if (const CDDDefinition* definition = DefinitionOf(*entries[at + kDefinitionAhead].entry))
            __builtin_prefetch(definition);
        FetchDescriptionOf(*entries[at + kDefinitionAhead].entry);
    }
    if (at + kNameAhead < count) {
        if (const CDDDefinition* definition = DefinitionOf(*entries[at + kNameAhead].entry))
            __builtin_prefetch(definition->getcName().ptr());
    }
}

// Any other object of the ID is found by its name. Every entry the walk
// goes past is noted for the unit texts, the one found when the walk goes
// on past it.
CDataStore::SFoundEntry CDataStore::CNameCursor::Find(std::string_view name, std::int32_t id)
{
    const std::vector<SVariableEntry>& entries = m_store.m_variableEntries;
    const std::size_t count = m_namesOwn ? entries.size() : 0;
    std::size_t at = m_at;
    while (at < count && entries[at].id < id)
        Pass(*entries[at++].entry);
    m_at = at;
    FetchAhead();
    if (at < count && entries[at].id == id) {
        const SVariableEntry& listed = entries[at];
        const CDDObject* object = listed.entry->getcPtr();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        const CStrPP* stored = definition ? &definition->getcName() : nullptr;
        if (stored && std::string_view(stored->ptr(), static_cast<std::size_t>(stored->Length())) == name) {
            MarkFound();
            return {id, listed.entry, listed.indexed};
        }
    }
    const SFoundEntry found = m_store.FoundByName(name);
    if (found.entry)
        MarkFound();
    return found;
}

std::vector<CDDDefinition> CDataStore::CNameCursor::VariablesWithUnitVariable()
{
    const std::vector<SVariableEntry>& entries = m_store.m_variableEntries;
    for (std::size_t n = m_at; n < entries.size(); ++n) {
        if (n + kEntryAhead < entries.size())
            FetchEntry(entries[n + kEntryAhead].entry);
        if (n + kObjectAhead < entries.size())
            FetchObjectOf(*entries[n + kObjectAhead].entry);
        Pass(*entries[n].entry);
    }
    m_at = entries.size();
    return std::move(m_withUnitVariable);
}

// CDataStore's kept fields: a shared variable that a loaded data set changes
// stays shared; the store keeps the record's value and error code beside
// the variable's run-time flags and shows them wherever the variable is
// handed out.
#include "core/processing/DataStore.h"

#include "core/model/DDVariable.h"
#include "core/values/DDVariantOperators.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// Blocks of kept fields grow from the first size to the largest.
constexpr std::size_t kFirstKeptBlock = 32;
constexpr std::size_t kLargestKeptBlock = 1024;

const CDDVariable* AsPlainVariable(const CDDObject& object)
{
    if (typeid(object) == typeid(CDDVariable))
        return static_cast<const CDDVariable*>(&object);
    return dynamic_cast<const CDDVariable*>(&object);
}

} // namespace

bool CDataStore::KeepFields(const SFoundEntry& found, const SKeptRecord& record, const SKeptRunState& state)
{
    SIndexedEntry* indexed = found.entry && found.entry->IsShared() ? found.indexed : nullptr;
    if (!indexed || !indexed->flags.held)
        return false;
    SSharedFlags& flags = indexed->flags;
    flags.variable.toBeWritten = state.toBeWritten;
    flags.variable.available = state.available;
    flags.variable.lastSetTime = state.lastSetTime;
    if (!flags.kept)
        flags.kept = &NewKeptFields();
    flags.kept->value.AssignStoredBytes(record.valueKind, record.valueBytes);
    flags.kept->errorCode = record.errorCode;
    return true;
}

CDataStore::SKeptFields& CDataStore::NewKeptFields()
{
    if (!m_keptReleased.empty()) {
        SKeptFields& released = *m_keptReleased.back();
        m_keptReleased.pop_back();
        return released;
    }
    if (m_keptBlockUsed == m_keptBlockSize) {
        m_keptBlockSize = std::clamp<std::size_t>(2 * m_keptBlockSize, kFirstKeptBlock, kLargestKeptBlock);
        m_keptBlocks.push_back(std::make_unique<SKeptFields[]>(m_keptBlockSize));
        m_keptBlockUsed = 0;
    }
    return m_keptBlocks.back()[m_keptBlockUsed++];
}

// The value's text, if any, is freed at once.
void CDataStore::ReleaseKeptFields(SKeptFields& kept)
{
    kept = {};
    m_keptReleased.push_back(&kept);
}

void CDataStore::DropAllKeptFields()
{
    m_keptBlocks.clear();
    m_keptReleased.clear();
    m_keptBlockUsed = 0;
    m_keptBlockSize = 0;
}

const CDataStore::SKeptFields* CDataStore::KeptFields(std::int32_t id) const
{
    const SSharedFlags* flags = m_sharedCount == 0 ? nullptr : SharedFlags(id);
    return flags ? flags->kept : nullptr;
}

CDDObject* CDataStore::OwnedObject(const SFoundEntry& found)
{
    return found.entry ? OwnedObject(found.id, *found.entry) : nullptr;
}

void CDataStore::ShowKept(CDDObject& object, const SSharedFlags& flags)
{
    if (!flags.kept)
        return;
    CDDVariable* variable = object.CastToVariable();
    if (!variable)
        return;
    *variable->getValuePlain() = flags.kept->value;
    variable->putErrorCode(flags.kept->errorCode);
    variable->putVariableUnit(CStrPP());
}

// Kept fields belong to plain variables only: a variable written in their
// place differs in its value alone, as ChangedFromStored tells for a copy.
bool CDataStore::ChangedFromShown(std::int32_t id, const CDDObject& object, const CDDObject& stored) const
{
    const SKeptFields* kept = KeptFields(id);
    if (!kept || object.getcDefinition()->getKind() != ddoKVariableDef)
        return ChangedFromStored(object, stored);
    const CDDVariable* variable = AsPlainVariable(object);
    return variable && ValuesDiffer(*variable->getcValuePlain(), kept->value);
}

// CDataStore's kept fields: a shared variable that a loaded data set changes
// stays shared; the store keeps the record's value and error code beside
// the variable's run-time flags and shows them wherever the variable is
// handed out.
#include "core/processing/DataStore.h"

#include "core/model/DDVariable.h"
#include "core/values/DDVariantOperators.h"

#include <typeinfo>
#include <utility>

namespace {

const CDDVariable* AsPlainVariable(const CDDObject& object)
{
    if (typeid(object) == typeid(CDDVariable))
        return static_cast<const CDDVariable*>(&object);
    return dynamic_cast<const CDDVariable*>(&object);
}

} // namespace

bool CDataStore::KeepFields(const SFoundEntry& found, const SKeptRecord& record, const SKeptRunState& state)
{
    SSharedFlags* flags = found.entry && found.entry->IsShared() ? SharedFlags(found.id) : nullptr;
    if (!flags)
        return false;
    flags->variable.toBeWritten = state.toBeWritten;
    flags->variable.available = state.available;
    flags->variable.lastSetTime = state.lastSetTime;
    if (flags->kept) {
        flags->kept->value.AssignStoredBytes(record.valueKind, record.valueBytes);
    } else {
        auto kept = std::make_unique<SKeptFields>();
        kept->value.AssignStoredBytes(record.valueKind, record.valueBytes);
        flags->kept = std::move(kept);
    }
    flags->kept->errorCode = record.errorCode;
    return true;
}

const CDataStore::SKeptFields* CDataStore::KeptFields(std::int32_t id) const
{
    const SSharedFlags* flags = m_sharedCount == 0 ? nullptr : SharedFlags(id);
    return flags ? flags->kept.get() : nullptr;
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

/*
 * Runs a processing model's refresh and unit relations on the store that belongs to each access
 * type. ExecuteRelations and ExecuteUnitRelation look a variable up in the model's dependency
 * tables and send each relation it triggers back through the model, which reaches ExecuteRefresh
 * or ExecuteUnit. Both lock the relation in the store only while they read it and calculate its
 * attributes, then act on copies. A refresh relation clears the availability of its reread
 * variables through MarkForReread. A unit relation hands the unit variable's text to each
 * dependent through SetUnit; locked unit relations and locked dependents leave entries in the
 * model's pending table, which TakePending empties on the next run and ApplyPendingUnits drains
 * when the variable is next fetched.
 */
#include "core/processing/RelationExecution.h"

#include "core/model/DDArray.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDType.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DependencyTables.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/PreparedDescription.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "platform/base/HResult.h"

#include <optional>
#include <utility>

namespace {

// Takes the pending entry of a key out of the table: what a re-entered
// relation adds while the entry is worked on then waits for the next run.
std::optional<CDDDefinitionSet> TakePending(CProcessingModel& model, const CDDDefinition& key)
{
    // A null pointer means the key has no pending entry, and the caller gets nullopt.
    const CDDDefinitionSet* pending = model.GetPending(key);
    if (!pending)
        return std::nullopt;
    // The pointer refers into the model's table, so the entry is copied before RemovePending takes
    // it out.
    CDDDefinitionSet taken(*pending);
    model.RemovePending(key);
    return taken;
}

// Text variables name their unit by their value as it stands; every other
// type by its display text.
CStrPP UnitTextOf(CDDVariable& unitVariable)
{
    const CDDType* type = unitVariable.getcTypeInfo();
    // A variable without type information counts as undefined and takes the display text branch.
    const enumDDVariableType kind = type ? type->getKind() : ddvTUndefined;
    if (kind == ddvTASCII || kind == ddvTPackedASCII || kind == ddvTPassword)
        return unitVariable.getValue()->getString();
    return FormatVariableValue(unitVariable);
}

// Creates an empty relation set when the dependent has none; a unit variable whose ID is already
// in the set is not added again.
void AddToRelations(CDDObjectVariable& dependent, const CDDDefinition& unitVariable)
{
    if (!dependent.getRelations())
        dependent.putRelations(CDDVariableDefinitionSet());
    if (!dependent.getRelations()->IsInSet(unitVariable.getID()))
        dependent.getRelations()->Add(unitVariable);
}

// A dependent without a relation set is left as it is.
void RemoveFromRelations(CDDObjectVariable& dependent, const CDDDefinition& unitVariable)
{
    if (CDDVariableDefinitionSet* relations = dependent.getRelations())
        relations->Remove(unitVariable.getID());
}

// Thrown by SetUnit when either definition has a kind that cannot take or give a unit.
ECommonException WrongKindForSetUnit()
{
    return ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CProcessingModel.SetUnit",
                            "The Object has the wrong kind for that action!");
}

ECommonException NotInStore(const CDDDefinition& definition)
{
    // Only array definitions are named ARRAY in the message; every other kind is named VARIABLE.
    const char* kindText = definition.getKind() == ddoKArrayDef ? "ARRAY" : "VARIABLE";
    return ECommonException(CProcessingModel::kNoSuchObject, CProcessingModel::kErrorSource,
                            "\"" + definition.getName() + " is not of type \"" + kindText + "\" or is not existent!");
}

} // namespace

// Closes the trace with a false result so that a caller can end with "return Refused(trace)".
bool CRelationExecution::Refused(CModelTrace& trace) const
{
    trace.Out("FALSE", 0);
    trace.Exit(1);
    return false;
}

// ---------------------------------------------------------------------------
// Triggering

bool CRelationExecution::ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable)
{
    // RequireInitialized runs before the trace opens, so a call on an uninitialised model leaves
    // no trace entry.
    m_model.RequireInitialized("ExecuteRelations");
    CModelTrace trace(m_model, "ExecuteRelations");
    trace.In("Access", access);
    trace.In("VarDef", variable);
    RunTriggered(access, variable, false);
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}

// Same walk as ExecuteRelations, except that only unit relations run and tables without one are
// skipped.
bool CRelationExecution::ExecuteUnitRelation(i_enumDDAccessType access, const CDDDefinition& unitVariable)
{
    m_model.RequireInitialized("ExecuteUnitRelation");
    CModelTrace trace(m_model, "ExecuteUnitRelation");
    trace.In("Access", access);
    trace.In("UnitVarDefinition", unitVariable);
    RunTriggered(access, unitVariable, true);
    trace.Out("result", 1);
    trace.Exit(1);
    return true;
}

bool CRelationExecution::Triggers(const CDependencyTables& dependencies, std::int32_t variableId)
{
    // Either table having an entry is enough; an entry may still hold no unit relation, in which
    // case ExecuteUnitRelation runs nothing.
    return dependencies.Relations(variableId) || dependencies.AttributeDependents(variableId);
}

namespace {

bool HoldsUnit(const CDDDefinitionSet& relations)
{
    // An empty set holds no unit relation and gives false.
    for (auto relation = relations.getcBegin(); relation != relations.getcEnd(); ++relation) {
        if (relation->second.getKind() == ddoKUnitDef)
            return true;
    }
    return false;
}

} // namespace

// Each table's entry is copied when its turn comes: a relation calculated
// for the first time moves from the attribute to the relation dependency
// table while the walk goes on.
void CRelationExecution::RunTriggered(i_enumDDAccessType access, const CDDDefinition& variable, bool unitsOnly)
{
    // Taken before the first relation runs, which may change what `variable`
    // refers to; most variables trigger nothing and need no copy.
    std::optional<CDDDefinition> trigger;
    // The ID is read before any relation runs; the trigger copy taken later is what the relations
    // receive.
    const std::int32_t id = variable.getID();
    const CDependencyTables& dependencies = m_model.getDependencies();
    // The relation table comes first, then the attribute dependency table, and each entry is
    // looked up only when its turn comes.
    for (const bool relationTable : {true, false}) {
        const CDDDefinitionSet* entry = relationTable ? dependencies.Relations(id) : dependencies.AttributeDependents(id);
        // In units-only mode a table whose entry has no unit relation is passed over without
        // copying anything.
        if (!entry || (unitsOnly && !HoldsUnit(*entry)))
            continue;
        if (!trigger)
            trigger.emplace(variable);
        // The walk goes over a copy, because running a relation may add to or move entries between
        // the tables.
        const CDDDefinitionSet relations(*entry);
        for (auto relation = relations.getcBegin(); relation != relations.getcEnd(); ++relation) {
            // In units-only mode, refresh relations in the same entry are skipped rather than run.
            if (!unitsOnly)
                m_model.ExecuteRelation(access, relation->second, *trigger);
            else if (relation->second.getKind() == ddoKUnitDef)
                m_model.ExecuteUnit(access, relation->second, *trigger);
        }
    }
}


void CRelationExecution::ExecuteRelation(i_enumDDAccessType access, const CDDDefinition& relation,
                                         const CDDDefinition& object)
{
    // Relation kinds other than refresh and unit are ignored.
    if (relation.getKind() == ddoKRefreshDef)
        m_model.ExecuteRefresh(access, relation, object);
    else if (relation.getKind() == ddoKUnitDef)
        m_model.ExecuteUnit(access, relation, object);
}

// ---------------------------------------------------------------------------
// Refresh relations

bool CRelationExecution::ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation,
                                        const CDDDefinition& object)
{
    m_model.RequireInitialized("ExecuteRefresh");
    CModelTrace trace(m_model, "ExecuteRefresh");
    trace.In("Access", access);
    trace.In("Relation", relation);
    trace.In("ObjectDef", object);

    // The access type chooses the store; the lock and every read below use it.
    IDataStore& store = m_model.getStore(access);
    std::optional<CObjectLock> lock;
    // Unlike ExecuteUnit, a locked refresh relation adds nothing to the pending table.
    if (!store.LockObjectInPlace(relation, lock))
        return Refused(trace);
    // TakeAs gives null when the stored object is not a refresh relation, which also refuses.
    std::unique_ptr<CDDRefresh> refresh
        = ddobject::TakeAs(m_model.ReadStoreObject(store, relation), &CDDObject::CastToRefresh);
    if (!refresh)
        return Refused(trace);
    // Attributes are calculated only on first use, and the calculation may hand back a different
    // object that replaces the one read.
    if (!refresh->getAttributesAvailable())
        refresh = m_model.CalculateRelationAttributes(access, relation, std::move(refresh));
    // The lock covers only the read and the attribute calculation; marking the reread set
    // afterwards reads and writes other store objects.
    lock.reset();

    const CDDVariableDefinitionSet* changed = refresh->getcChanged();
    // The pending entry is taken out whether or not anything fires, so objects kept there are
    // looked at once.
    const std::optional<CDDDefinitionSet> pending = TakePending(m_model, relation);
    // Fires when the object that reached the relation is in the changed set, or when an object
    // kept pending is. Example: object A, changed set {B, C}, pending {B} fires through B.
    bool triggered = changed && changed->IsInSet(object.getID());
    if (!triggered && pending && changed) {
        for (auto entry = pending->getcBegin(); entry != pending->getcEnd() && !triggered; ++entry)
            triggered = changed->IsInSet(entry->second.getID());
    }
    if (triggered)
        MarkRereadSet(access, refresh->getcReread(), object);

    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}

void CRelationExecution::MarkRereadSet(i_enumDDAccessType access, const CDDVariableDefinitionSet* reread,
                                       const CDDDefinition& object)
{
    // A relation without a reread set marks nothing.
    if (!reread)
        return;
    // Copied so that marking can change the relation's sets while the walk goes on.
    const CDDVariableDefinitionSet variables(*reread);
    for (auto variable = variables.getcBegin(); variable != variables.getcEnd(); ++variable)
        m_model.MarkForReread(access, variable->second, object);
}

void CRelationExecution::MarkForReread(i_enumDDAccessType access, const CDDDefinition& reread,
                                       const CDDDefinition& object)
{
    m_model.RequireInitialized("MarkForReread");
    IDataStore& store = m_model.getStore(access);
    // Both objects are read from the store of the given access; if either is missing or is not an
    // object variable, nothing is marked.
    const std::unique_ptr<CDDObject> changed = m_model.ReadStoreObject(store, object);
    const std::unique_ptr<CDDObject> stale = m_model.ReadStoreObject(store, reread);
    CDDObjectVariable* changedVariable = changed ? changed->CastToObjectVariable() : nullptr;
    CDDObjectVariable* staleVariable = stale ? stale->CastToObjectVariable() : nullptr;
    if (!changedVariable || !staleVariable)
        return;
    // The changed object must pass IsValid and have both its availability and its validity flag
    // set.
    if (!IsValid(access, *changed) || !changedVariable->getAvailable() || !changedVariable->getValidity())
        return;
    const bool staleIsValid = IsValid(access, *stale);
    // Only a reread variable that is still available and valid is cleared; one already unavailable
    // is left alone.
    if (staleVariable->getAvailable() && staleIsValid)
        store.SetVariableAvailable(false, stale->getcDefinition());
}

// Variables answer by their validity calculation; arrays by their flag.
bool CRelationExecution::IsValid(i_enumDDAccessType access, const CDDObject& object)
{
    // Variable definitions are answered by the model's validity calculation. Other objects, arrays
    // among them, use their own validity flag, and anything that is not an object variable counts
    // as invalid.
    const CDDDefinition* definition = object.getcDefinition();
    if (definition && definition->getKind() == ddoKVariableDef)
        return m_model.GetVariableValidity(access, *definition);
    const auto* variable = dynamic_cast<const CDDObjectVariable*>(&object);
    return variable && variable->getValidity();
}

// ---------------------------------------------------------------------------
// Unit relations

bool CRelationExecution::ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation,
                                     const CDDDefinition& object)
{
    m_model.RequireInitialized("ExecuteUnit");
    CModelTrace trace(m_model, "ExecuteUnit");
    trace.In("Access", access);
    trace.In("Relation", relation);
    trace.In("ObjectDef", object);

    IDataStore& store = m_model.getStore(access);
    std::optional<CObjectLock> lock;
    // The object is kept under the relation's key, so the next run of this relation, through
    // TakePending below, sees it.
    if (!store.LockObjectInPlace(relation, lock)) {
        m_model.AddPending(relation, object);
        return Refused(trace);
    }
    // A stored object that is not a unit relation refuses without adding a pending entry.
    std::unique_ptr<CDDUnit> unit = ddobject::TakeAs(m_model.ReadStoreObject(store, relation), &CDDObject::CastToUnit);
    if (!unit)
        return Refused(trace);
    // The calculation may name another unit variable; a change of either
    // one applies the relation.
    const std::optional<CDDDefinition> storedUnitVariable
        = unit->getcUnit() ? std::optional<CDDDefinition>(*unit->getcUnit()) : std::nullopt;
    if (!unit->getAttributesAvailable())
        unit = m_model.CalculateRelationAttributes(access, relation, std::move(unit));
    lock.reset();

    // The unit variable after the calculation. Example: stored U1 and calculated U2 mean that an
    // object equal to either of them applies the unit.
    const std::optional<CDDDefinition> unitVariable
        = unit->getcUnit() ? std::optional<CDDDefinition>(*unit->getcUnit()) : std::nullopt;
    // Taken out even when the first branch applies, because applying the unit already covers
    // whatever was pending.
    const std::optional<CDDDefinitionSet> pending = TakePending(m_model, relation);
    // Otherwise the unit applies only if the calculated unit variable is among the objects that
    // reached the relation while it was locked.
    if ((storedUnitVariable && object == *storedUnitVariable) || (unitVariable && object == *unitVariable)) {
        m_model.ApplyUnitToRereadSet(access, *unit);
    } else if (pending && unitVariable) {
        for (auto entry = pending->getcBegin(); entry != pending->getcEnd(); ++entry) {
            if (*unitVariable == entry->second)
                TakeUpPendingUnitVariable(access, *unit, *unitVariable);
        }
    }

    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}

// A unit variable that changed while its relation was locked: applied when
// its value is at hand, otherwise read, whose reply runs the relation again.
void CRelationExecution::TakeUpPendingUnitVariable(i_enumDDAccessType access, CDDUnit& unit,
                                                   const CDDDefinition& unitVariable)
{
    // A stored object that is not a variable ends the call with nothing applied and nothing read.
    std::unique_ptr<CDDVariable> stored
        = ddobject::TakeAs(m_model.ReadStoreObject(m_model.getStore(access), unitVariable), &CDDObject::CastToVariable);
    if (!stored)
        return;
    if (stored->getAvailable()) {
        m_model.ApplyUnitToRereadSet(access, unit);
        return;
    }
    stored.reset();
    m_model.ReadVariable(access, unitVariable);
}

void CRelationExecution::ApplyUnitToRereadSet(i_enumDDAccessType access, CDDUnit& unit)
{
    m_model.RequireInitialized("ApplyUnitToRereadSet");
    const CDDDefinition* relation = unit.getcDefinition();
    const CDDDefinition* unitVariable = unit.getcUnit();
    // A unit without a definition, unit variable or reread set changes nothing.
    if (!relation || !unitVariable || !unit.getcReread())
        return;
    // Both definitions are copied before the loop, because SetUnit re-enters the model and may
    // change the unit.
    const CDDDefinition relationDefinition(*relation);
    const CDDDefinition unitVariableDefinition(*unitVariable);
    // Held as it stands: a relation changed while its dependents take the
    // unit changes a copy of its own.
    const CDDSharedMember<CDDVariableDefinitionSet> reread(unit.getSharedReread());
    const CDDVariableDefinitionSet& dependents = *reread;
    IDataStore& store = m_model.getStore(access);
    for (auto entry = dependents.getcBegin(); entry != dependents.getcEnd(); ++entry) {
        const CDDDefinition& dependent = entry->second;
        // A locked dependent keeps the relation under its own key; ApplyPendingUnits applies it
        // when the dependent is next fetched.
        if (store.IsLocked(dependent))
            m_model.AddPending(dependent, relationDefinition);
        else
            m_model.SetUnit(access, dependent, unitVariableDefinition);
    }
}

// The entry is taken out before the relations run: applying one fetches
// the unit variable, which applies that variable's own pending units.
void CRelationExecution::ApplyPendingUnits(i_enumDDAccessType access, const CDDDefinition& variable)
{
    // Nothing pending means nothing to apply.
    const std::optional<CDDDefinitionSet> pending = TakePending(m_model, variable);
    if (!pending)
        return;
    for (auto relation = pending->getcBegin(); relation != pending->getcEnd(); ++relation) {
        // Only unit relations run here; other kinds in the entry are dropped along with it.
        if (relation->second.getKind() != ddoKUnitDef)
            continue;
        // The unit comes from the model's getter rather than straight from the store.
        const std::unique_ptr<CDDUnit> unit = m_model.GetUnit(access, relation->second);
        m_model.ApplyUnitToRereadSet(access, *unit);
    }
}

// The unit variable as the store holds it when its value is at hand,
// otherwise as its getter makes it.
std::unique_ptr<CDDVariable> CRelationExecution::UnitVariableForUse(i_enumDDAccessType access,
                                                                   const CDDDefinition& unitVariable)
{
    std::unique_ptr<CDDVariable> stored
        = ddobject::TakeAs(m_model.ReadStoreObject(m_model.getStore(access), unitVariable), &CDDObject::CastToVariable);
    // The stored copy is used only when both its attributes and its value are available; a missing
    // object or a non-variable also falls through to the getter.
    if (stored && stored->getAttributesAvailable() && stored->getAvailable())
        return stored;
    return m_model.GetVariable(access, unitVariable);
}

// Every instance of a library binds the same dependents to the same unit
// variables at its start: the instance that prepares the description keeps
// what each binding made of the dependent's description parts, and the later
// ones share that. A dependent without a unit variable is bound to
// `unitDefinition` first.
void CRelationExecution::AddUnitRelation(std::int32_t id, CDDObjectVariable& dependent,
                                         const CDDDefinition* unitDefinition, const CDDDefinition& unitVariable)
{
    // A binding already recorded for this ID, dependent and pair of definitions is reused by
    // sharing the recorded result's parts, with no new binding.
    if (const auto* added = m_model.getDescription().FindUnitRelation(id, dependent, unitDefinition, unitVariable)) {
        dependent.SharePartsOf(*added->after);
        return;
    }
    // No description in preparation means no before copy, so nothing is recorded.
    CPreparedDescription* preparing = m_model.DescriptionInPreparation();
    std::unique_ptr<CDDObjectVariable> before
        = preparing ? ddobject::TakeAs(dependent.GetObjectCopy(), &CDDObject::CastToObjectVariable) : nullptr;
    // With a null unit definition the dependent keeps the unit variable it has and only its
    // relations change.
    if (unitDefinition)
        dependent.putUnitVariable(*unitDefinition);
    AddToRelations(dependent, unitVariable);
    // The before copy, the after copy and both definitions are recorded under the ID for the later
    // instances.
    if (before) {
        preparing->AddUnitRelation(
            id, {std::move(before), ddobject::TakeAs(dependent.GetObjectCopy(), &CDDObject::CastToObjectVariable),
                 unitDefinition ? std::optional<CDDDefinition>(*unitDefinition) : std::nullopt, unitVariable});
    }
}

// Every instance of a library converts the same dependents' defaults to the
// same units at its start: the instance that prepares the description keeps
// what each conversion made of the dependent's description parts, and the
// later ones share that where they start from the same parts and reach the
// same default.
void CRelationExecution::RecalcToUnit(std::int32_t id, const CStrPP& unitText, CDDObjectVariable& dependent)
{
    // A known conversion for this ID and dependent is passed to the model and is never recorded
    // again.
    const SConvertedDefault* known = m_model.getDescription().FindConvertedDefault(id, dependent);
    CPreparedDescription* preparing = known ? nullptr : m_model.DescriptionInPreparation();
    std::unique_ptr<CDDObjectVariable> before
        = preparing ? ddobject::TakeAs(dependent.GetObjectCopy(), &CDDObject::CastToObjectVariable) : nullptr;
    std::optional<CDDCommonVariant> defaultTaken = m_model.RecalcToUnit(unitText, &dependent, known);
    // Recorded only while a description is being prepared and the conversion reached a default.
    if (before && defaultTaken) {
        preparing->AddConvertedDefault(
            id, {std::move(before), ddobject::TakeAs(dependent.GetObjectCopy(), &CDDObject::CastToObjectVariable),
                 std::move(*defaultTaken)});
    }
}

void CRelationExecution::SetUnit(i_enumDDAccessType access, const CDDDefinition& target,
                                 const CDDDefinition& unitVariable)
{
    m_model.RequireInitialized("SetUnit");
    // Records hold no unit of their own: their members are variables.
    const bool targetHoldsValue = target.getKind() == ddoKVariableDef || target.getKind() == ddoKArrayDef;
    // Throws unless the unit variable is a variable definition and the target is a variable or an
    // array definition.
    if (unitVariable.getKind() != ddoKVariableDef || !targetHoldsValue)
        throw WrongKindForSetUnit();

    IDataStore& store = m_model.getStore(access);
    const std::unique_ptr<CDDVariable> unitObject = UnitVariableForUse(access, unitVariable);
    const std::unique_ptr<CDDObjectVariable> dependent
        = ddobject::TakeAs(m_model.ReadStoreObject(store, target), &CDDObject::CastToObjectVariable);
    // A target that the store does not hold as an object variable throws NotInStore.
    if (!dependent)
        throw NotInStore(target);
    // The unit object's own definition is preferred; the argument is used when the object has
    // none.
    const CDDDefinition& unitDefinition = unitObject->getcDefinition() ? *unitObject->getcDefinition() : unitVariable;
    const CStrPP unitText = UnitTextOf(*unitObject);

    const CDDDefinition* current = dependent->getcUnitVariable();
    const bool sameUnitVariable = current && *current == unitDefinition;
    // A new unit variable only rebinds the dependent and sets its unit text; no stored value is
    // converted here.
    if (!sameUnitVariable) {
        if (current) {
            dependent->putUnitVariable(unitDefinition);
            RemoveFromRelations(*dependent, unitVariable);
        } else {
            AddUnitRelation(target.getID(), *dependent, &unitDefinition, unitVariable);
        }
        dependent->putVariableUnit(unitText);
    } else {
        // With the same unit variable, the value is converted only when the unit variable's value
        // is at hand. Example: a dependent in "m" whose unit text is now "mm" is converted, while
        // equal texts return at once without writing or showing.
        if (unitObject->getAvailable()) {
            if (dependent->getVariableUnit() == unitText)
                return;
            // Online, the dependent is marked unavailable before conversion; other access types
            // keep its availability.
            if (access == i_ddmaTOnline)
                dependent->putAvailable(false);
            RecalcToUnit(target.getID(), unitText, *dependent);
        }
        // A target that is its own unit variable is not bound to itself.
        if (!(target == unitVariable)) {
            AddUnitRelation(target.getID(), *dependent, nullptr, unitVariable);
            dependent->putVariableUnit(unitText);
        }
    }

    // The dependent is written back only when the target can be locked, and the lock lives for
    // this if statement alone.
    if (std::optional<CObjectLock> lock; store.LockObjectInPlace(target, lock))
        m_model.WriteObjectToStore(store, *lock, *dependent);
    // Only the same-unit-variable path shows the dependent in the GUI.
    if (sameUnitVariable)
        m_model.ShowObjectInGUI(access, *dependent);
}

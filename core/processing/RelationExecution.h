#pragma once
// CRelationExecution: runs the refresh and unit relations of a processing
// model on its stores.
//
// A refresh relation names the variables whose change makes others stale:
// when one of its changed variables changes, the variables of its reread set
// are marked not available, so that their next read asks the device. A unit
// relation names a unit variable whose display text is the unit text of the
// variables of its reread set; when it changes, their stored values are
// converted to the new unit.
//
// Locks decide what can be done now: a locked relation keeps the object that
// reached it pending until it runs again, and a locked dependent (one being
// edited) keeps the unit relation pending until it is next fetched. Both wait
// in the model's pending relations table.
//
// The operations re-enter the model: reading a unit variable runs its
// relations again, and fetching a variable applies its pending units. Every
// set walked here is a copy, so that such a re-entry may change the tables.
#include "core/processing/CoreEnumerations.h"

#include <cstdint>
#include <memory>

class CDDDefinition;
class CDDDefinitionSet;
class CDDObject;
class CDDObjectVariable;
class CDDUnit;
class CDDVariable;
class CDDVariableDefinitionSet;
class CDependencyTables;
class CModelTrace;
class CProcessingModel;
class CStrPP;

class CRelationExecution {
public:
    explicit CRelationExecution(CProcessingModel& model) : m_model(model) {}

    // Every relation that the variable triggers, from the relation and then
    // the attribute dependency table; always true.
    bool ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable);
    // The unit relations alone, for a unit variable whose value was
    // confirmed unchanged; always true.
    bool ExecuteUnitRelation(i_enumDDAccessType access, const CDDDefinition& unitVariable);
    // Whether the variable has an entry in the relation or the attribute
    // dependency table: without one, neither ExecuteRelations nor
    // ExecuteUnitRelation runs anything for it.
    static bool Triggers(const CDependencyTables& dependencies, std::int32_t variableId);
    // One relation by its kind; other kinds do nothing.
    void ExecuteRelation(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object);

    // False when the relation is locked (a unit relation then keeps the
    // object pending) or the store holds no relation of that kind.
    bool ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object);
    bool ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object);

    // Marks the reread variable not available when the changed object is
    // valid and available and the reread variable valid and available.
    void MarkForReread(i_enumDDAccessType access, const CDDDefinition& reread, const CDDDefinition& object);
    // Makes the unit variable's display text the unit text of a variable or
    // array, converting its stored value when the unit changed.
    void SetUnit(i_enumDDAccessType access, const CDDDefinition& target, const CDDDefinition& unitVariable);
    void ApplyUnitToRereadSet(i_enumDDAccessType access, CDDUnit& unit);
    void ApplyPendingUnits(i_enumDDAccessType access, const CDDDefinition& variable);

private:
    void RunTriggered(i_enumDDAccessType access, const CDDDefinition& variable, bool unitsOnly);
    bool Refused(CModelTrace& trace) const;
    void MarkRereadSet(i_enumDDAccessType access, const CDDVariableDefinitionSet* reread, const CDDDefinition& object);
    void AddUnitRelation(std::int32_t id, CDDObjectVariable& dependent, const CDDDefinition* unitDefinition,
                         const CDDDefinition& unitVariable);
    void RecalcToUnit(std::int32_t id, const CStrPP& unitText, CDDObjectVariable& dependent);
    void TakeUpPendingUnitVariable(i_enumDDAccessType access, CDDUnit& unit, const CDDDefinition& pending);
    bool IsValid(i_enumDDAccessType access, const CDDObject& object);
    std::unique_ptr<CDDVariable> UnitVariableForUse(i_enumDDAccessType access, const CDDDefinition& unitVariable);

    CProcessingModel& m_model;
};

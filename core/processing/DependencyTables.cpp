/*
 * Keeps two tables of definition sets keyed by a variable's definition ID, creating an entry on
 * first use. Recording a relation also removes it from the variable's attribute entry, and a later
 * attribute dependency on that relation is ignored, so the two tables stay apart.
 */
#include "core/processing/DependencyTables.h"

#include "core/model/DDDefinitionSet.h"

CDDDefinitionSet& CDependencyTables::Entry(CDDDefinitionSetSet& table, std::int32_t id)
{
    // Creates an empty set on first use, so callers can always insert into the returned entry.
    if (!table.IsInSet(id))
        table.Add(id, CDDDefinitionSet());
    return *table.getItem(id);
}

void CDependencyTables::AddAttributeDependency(const CDDDefinition& variable, const CDDDefinition& dependent)
{
    if (IsRelationDependency(variable, dependent))
        return;
    Entry(m_attributeDependencies, variable.getID()).Insert(dependent);
}

void CDependencyTables::AddAttributeDependencies(const CDDDefinition& definition, const CDDDefinitionSet& dependents)
{
    CDDDefinitionSet& entry = Entry(m_attributeDependencies, definition.getID());
    // Each dependent is inserted without the relation-table check that AddAttributeDependency
    // makes.
    for (auto dependent = dependents.getcBegin(); dependent != dependents.getcEnd(); ++dependent)
        entry.Insert(dependent->second);
}

void CDependencyTables::AddRelationDependency(const CDDDefinition& variable, const CDDDefinition& relation)
{
    Entry(m_relationDependencies, variable.getID()).Insert(relation);
    // Removing the relation here keeps it in only one table for the variable. A variable without
    // an attribute entry needs nothing removed.
    if (CDDDefinitionSet* dependents = m_attributeDependencies.getItem(variable.getID()))
        dependents->Remove(relation.getID());
}

bool CDependencyTables::IsRelationDependency(const CDDDefinition& variable, const CDDDefinition& relation) const
{
    const CDDDefinitionSet* relations = Relations(variable.getID());
    return relations && relations->IsInSet(relation.getID());
}

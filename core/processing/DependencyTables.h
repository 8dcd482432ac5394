#pragma once
// CDependencyTables: which objects' attributes, and which refresh and unit
// relations, a variable affects, by the variable's definition ID. Unlike the
// prepared description these belong to one device instance: they grow while
// the instance calculates objects, and a relation found on its first
// calculation moves from the attribute to the relation table. A relation is
// held for a variable as one or the other, never both.
#include "core/model/DDDefinitionSetSet.h"

#include <cstdint>

class CDDDefinition;
class CDDDefinitionSet;

class CDependencyTables {
public:
    // A dependency the instance found; ignored when the relation table
    // already holds it for the variable.
    void AddAttributeDependency(const CDDDefinition& variable, const CDDDefinition& dependent);
    // The dependents a device library names for a definition, taken as given.
    void AddAttributeDependencies(const CDDDefinition& definition, const CDDDefinitionSet& dependents);
    void AddRelationDependency(const CDDDefinition& variable, const CDDDefinition& relation);
    bool IsRelationDependency(const CDDDefinition& variable, const CDDDefinition& relation) const;
    // The attribute dependencies of a new description start empty.
    void ClearAttributeDependencies() { m_attributeDependencies = CDDDefinitionSetSet(); }

    // Null when the variable has no entry. In the header: a reply asks both
    // for each of its variables.
    const CDDDefinitionSet* AttributeDependents(std::int32_t variableId) const
    {
        return m_attributeDependencies.getcItem(variableId);
    }
    const CDDDefinitionSet* Relations(std::int32_t variableId) const
    {
        return m_relationDependencies.getcItem(variableId);
    }

private:
    static CDDDefinitionSet& Entry(CDDDefinitionSetSet& table, std::int32_t id);

    CDDDefinitionSetSet m_attributeDependencies;
    CDDDefinitionSetSet m_relationDependencies;
};

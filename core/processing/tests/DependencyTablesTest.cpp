/*
 * Checks how CDependencyTables keeps attribute dependencies and relation dependencies apart.
 * Adding a relation moves an entry out of the attribute table, and a later single attribute add
 * for a known relation is ignored. A delivered list, however, is stored as given, relations
 * included. Clearing the attribute dependencies leaves the relation table untouched.
 */
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/processing/DependencyTables.h"

#include <gtest/gtest.h>

namespace {

// Three definitions with distinct IDs and kinds, shared by both tests.
const CDDDefinition kVariable(1, "Var", ddoKVariableDef);
const CDDDefinition kUnit(60, "Unit", ddoKUnitDef);
const CDDDefinition kBlock(70, "Block", ddoKBlockDef);

// Tolerates a null set, because AttributeDependents returns null for an ID with no entry, for
// example after the table has been cleared.
bool InSet(const CDDDefinitionSet* set, const CDDDefinition& definition)
{
    return set && set->IsInSet(definition.getID());
}

} // namespace

TEST(DependencyTablesTest, ARelationDependencyReplacesAnAttributeDependency)
{
    CDependencyTables tables;
    tables.AddAttributeDependency(kVariable, kUnit);
    EXPECT_TRUE(InSet(tables.AttributeDependents(kVariable.getID()), kUnit)) << "found as an attribute dependency";

    tables.AddRelationDependency(kVariable, kUnit);
    EXPECT_FALSE(InSet(tables.AttributeDependents(kVariable.getID()), kUnit)) << "moved out of the attribute table";
    EXPECT_TRUE(InSet(tables.Relations(kVariable.getID()), kUnit)) << "into the relation table";
    EXPECT_TRUE(tables.IsRelationDependency(kVariable, kUnit));

    tables.AddAttributeDependency(kVariable, kUnit);
    EXPECT_FALSE(InSet(tables.AttributeDependents(kVariable.getID()), kUnit)) << "a known relation is not added again";
}

TEST(DependencyTablesTest, DeliveredListsAreTakenAsGivenAndClearedForANewDescription)
{
    CDependencyTables tables;
    tables.AddRelationDependency(kVariable, kUnit);
    CDDDefinitionSet delivered;
    delivered.Insert(kUnit);
    delivered.Insert(kBlock);
    // The whole delivered set is taken, including kUnit, which is already a relation.
    tables.AddAttributeDependencies(kVariable, delivered);
    EXPECT_TRUE(InSet(tables.AttributeDependents(kVariable.getID()), kUnit)) << "delivered relation kept";
    EXPECT_TRUE(InSet(tables.AttributeDependents(kVariable.getID()), kBlock)) << "delivered block kept";

    tables.ClearAttributeDependencies();
    EXPECT_EQ(tables.AttributeDependents(kVariable.getID()), nullptr) << "attribute table cleared";
    EXPECT_TRUE(tables.IsRelationDependency(kVariable, kUnit)) << "relation table kept";
}

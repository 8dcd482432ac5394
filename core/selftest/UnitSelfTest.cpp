/*
 * Builds a unit whose reread set holds three variable definitions and whose unit definition is
 * set. It then runs the standard order with the step texts for the copy Unit2 and the assignment
 * Unit3.
 */
#include "core/model/DDUnit.h"

#include "core/model/DDVariableDefinitionSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDUnit::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    CDDUnit unit1;
    const CDDDefinition def1(1, "Var1", ddoKVariableDef);
    const CDDDefinition def2(2, "Var2", ddoKVariableDef);
    const CDDDefinition def3(3, "Var3", ddoKVariableDef);
    report.GuardedStep("Unit1.getReread()->Add(Def1)", [&] { unit1.getReread()->Add(def1); });
    report.GuardedStep("Unit1.getReread()->Add(Def2)", [&] { unit1.getReread()->Add(def2); });
    report.GuardedStep("Unit1.getReread()->Add(Def3)", [&] { unit1.getReread()->Add(def3); });
    // Id 4 keeps the unit definition apart from the variable ids 1 to 3.
    const CDDDefinition defUnit(4, "unit", ddoKUnitDef);
    report.GuardedStep("Unit1.putUnit(def_unit)", [&] { unit1.putUnit(defUnit); });
    report.RunStandardOrder(
        unit1, {.copyText = "Unit2 = new CDDUnit(Unit1)", .copyName = "Unit2", .assignText = "Unit3 = Unit1"});
    return true;
}

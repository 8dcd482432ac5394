/*
 * Builds a variable through the shared test steps and stores it in a variable item together with a
 * separate definition. It then runs the standard order with the text form before the copy check.
 */
#include "core/model/DDVariableItem.h"

#include "core/model/DDVariable.h"
#include "core/selftest/SelfTestReport.h"
#include "core/selftest/VariableSelfTestSteps.h"

bool CDDVariableItem::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDVariableItem");
    CDDVariableItem varItem1;
    CDDVariable var1(CDDDefinition(1, "var_test", ddoKVariableDef));
    selftest::BuildTestVariable(report, var1);
    report.GuardedStep("VarItem1.putVariable(Var1)", [&] { varItem1.putVariable(var1); });
    // The item's definition (5, test_var) differs from the variable's own definition (1,
    // var_test), so the item holds two distinct definitions.
    const CDDDefinition defVar(5, "test_var", ddoKVariableDef);
    report.GuardedStep("VarItem1.putDefinition(def_var)", [&] { varItem1.putDefinition(defVar); });
    report.RunStandardOrder(varItem1, {.copyText = "VarItem2 = new CDDVariableItem(VarItem1)",
                                       .copyName = "VarItem2",
                                       .assignText = "VarItem3 = VarItem1",
                                       .textForm = CSelfTestReport::ETextForm::BeforeCopyCheck});
    return true;
}

/*
 * Builds a variable through the shared test steps and adds the tune flag to its class. It then
 * runs the standard order with a named XML file and the Copy filing choice.
 */
#include "core/model/DDVariable.h"

#include "core/model/DDVariableClass.h"
#include "core/selftest/SelfTestReport.h"
#include "core/selftest/VariableSelfTestSteps.h"

bool CDDVariable::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDVariable");
    CDDVariable var1(CDDDefinition(1, "var_test", ddoKVariableDef));
    selftest::BuildTestVariable(report, var1);
    report.GuardedStep("Var1.getClass()->putClassInfo(ddvCTune, true)",
                       [&] { var1.getClass()->putClassInfo(ddvCTune, true); });
    // The file name is relative, so any file written under it goes into the current working
    // folder.
    report.RunStandardOrder(var1, {.copyText = "Var2 = new CDDVariable(Var1)",
                                   .copyName = "Var2",
                                   .assignText = "Var3 = Var1",
                                   .fileName = "variable_test_xml.xml",
                                   .filed = CSelfTestReport::EFiled::Copy});
    return true;
}

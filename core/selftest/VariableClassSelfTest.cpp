/*
 * Sets five class flags on a variable class, three on and two off. It then runs the standard order
 * with the text form written before the copy check.
 */
#include "core/model/DDVariableClass.h"

#include "core/selftest/SelfTestReport.h"

bool CDDVariableClass::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDVariableClass");
    CDDVariableClass varClass1;
    report.GuardedStep("VarClass1.putClassInfo(ddvCCorrection, true)",
                       [&] { varClass1.putClassInfo(ddvCCorrection, true); });
    report.GuardedStep("VarClass1.putClassInfo(ddvCComputation, false)",
                       [&] { varClass1.putClassInfo(ddvCComputation, false); });
    report.GuardedStep("VarClass1.putClassInfo(ddvCInput, true)", [&] { varClass1.putClassInfo(ddvCInput, true); });
    report.GuardedStep("VarClass1.putClassInfo(ddvCService, true)", [&] { varClass1.putClassInfo(ddvCService, true); });
    // This put is not wrapped in GuardedStep and carries no step text, unlike the four above.
    varClass1.putClassInfo(ddvCLocal, false);
    report.RunStandardOrder(varClass1, {.copyText = "VarClass2 = new CDDVariableClass(VarClass1)",
                                        .copyName = "VarClass2",
                                        .assignText = "VarClass3 = VarClass1",
                                        .textForm = CSelfTestReport::ETextForm::BeforeCopyCheck});
    return true;
}

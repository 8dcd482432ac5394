/*
 * Fills a bit enumerator with description, help, status class and variable class, then checks that
 * copy construction and assignment give equal objects. It serializes the original and releases
 * both heap objects.
 */
#include "core/model/DDBitEnumerator.h"

#include "core/model/DDStatusClass.h"
#include "core/model/DDVariableClass.h"
#include "core/selftest/SelfTestReport.h"

bool CDDBitEnumerator::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H47, "Testing class CDDBitEnumerator ...");
    std::unique_ptr<CDDBitEnumerator> var1 = std::make_unique<CDDBitEnumerator>(1);
    report.GuardedStep(R"(Var1->putDescription("Description #1"))", [&] { var1->putDescription("Description #1"); });
    report.GuardedStep(R"(Var1->putHelp("Help1"))", [&] { var1->putHelp("Help1"); });
    CDDStatusClass statusClass;
    // Status and variable classes are set on the original before copying, so the equality checks
    // also cover them.
    statusClass.putOther(ddsoTHardware, true);
    var1->putStatusClass(statusClass);
    CDDVariableClass variableClass;
    // One class flag is set true and one false, so copies must keep both states.
    report.GuardedStep("VariableClass.putClassInfo(ddvCCorrection, true)",
                       [&] { variableClass.putClassInfo(ddvCCorrection, true); });
    report.GuardedStep("VariableClass.putClassInfo(ddvCComputation, false)",
                       [&] { variableClass.putClassInfo(ddvCComputation, false); });
    report.GuardedStep("Var1->putVariableClass(VariableClass)", [&] { var1->putVariableClass(variableClass); });

    std::unique_ptr<CDDBitEnumerator> var2 = report.CopyStep("Var2 = new CDDBitEnumerator(*Var1)", *var1);
    report.CheckEqualObjects(*var1, *var2);
    CDDBitEnumerator var3;
    report.AssignStep("Var3 = *Var1", var3, *var1);
    report.CheckEqualObjects(*var1, var3);
    report.SerializationSection(*var1);
    // The copy is released before the original it was made from.
    report.ReleaseStep("Var2", var2);
    report.ReleaseStep("Var1", var1);
    report.WriteSeparator(CSelfTestReport::ESeparator::Equals47);
    return true;
}

/*
 * Checks that CDDParameter copies and assignments stop comparing equal once their name changes.
 * WARNING is written if a renamed object still equals Param1. The copy, renamed Name2, is shown
 * and round-tripped.
 */
#include "core/model/DDParameter.h"

#include "core/selftest/SelfTestReport.h"

bool CDDParameter::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDParameter ...");
    const CDDDefinition def1(1, "record1", ddoKRecordDef);
    CDDParameter param1;
    report.GuardedStep("Param1.putItem(Def1)", [&] { param1.putItem(def1); });
    report.GuardedStep(R"(Param1.putName("Name1"))", [&] { param1.putName("Name1"); });
    report.GuardedStep(R"(Param1.putDescription("Description1"))", [&] { param1.putDescription("Description1"); });

    std::unique_ptr<CDDParameter> param2 = report.CopyStep("Param2 = new CDDParameter(Param1)", param1);
    report.GuardedStep(R"(Param2->putName("Name2"))", [&] { param2->putName("Name2"); });
    // Param2 differs from Param1 only by name, so WARNING here means equality ignores the name.
    report.ConditionStep(R"(if(Param1 == *Param2) stream << "WARNING")", param1, *param2, "WARNING");
    report.WriteTextForm("Param2", *param2);
    CDDParameter param3;
    report.AssignStep("Param3 = Param1", param3, param1);
    report.GuardedStep(R"(Param3.putName("Name3"))", [&] { param3.putName("Name3"); });
    report.ConditionStep(R"(if(Param1 == Param3) stream << "WARNING")", param1, param3, "WARNING");
    // This writes Name1, since Param1 was never renamed, between the bracketed step text and Ok.
    report.GuardedStep(R"(stream << Param1.getName().ptr() << "...")",
                       [&] { stream << param1.getName().ptr() << "..."; });
    report.SerializationSection(*param2);
    report.ReleaseStep("Param2", param2);
    return true;
}

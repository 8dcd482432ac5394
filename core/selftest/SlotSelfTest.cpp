/*
 * Builds a slot holding one variable definition, copies it through the report, and checks that the
 * copy equals the original. The copy is then printed, serialized and released.
 */
#include "core/model/DDSlot.h"

#include "core/selftest/SelfTestReport.h"

bool CDDSlot::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDSlot");
    CDDSlot slot1(1);
    const CDDDefinition def1(1, "var_name", ddoKVariableDef);
    report.GuardedStep("Slot1.putVariable(Def1)", [&] { slot1.putVariable(def1); });

    std::unique_ptr<CDDSlot> slot2 = report.CopyStep("Slot2 = new CDDSlot(Slot1)", slot1);
    report.CheckEqualObjects(slot1, *slot2);
    report.WriteTextForm("Slot2", *slot2);
    report.SerializationSection(*slot2);
    report.ReleaseStep("Slot2", slot2);
    return true;
}

/*
 * Sets one qualification on a CDDMenuItem and copies it without a step line. The copy is checked,
 * shown and round-tripped. No ReleaseStep takes it, so it is freed at return with no release line.
 */
#include "core/model/DDMenuItem.h"

#include "core/selftest/SelfTestReport.h"

bool CDDMenuItem::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDMenuItem ...");
    CDDMenuItem menuItem1(CDDDefinition(1, "Item1", ddoKVariableDef));
    report.GuardedStep("MenuItem1.putQualification(ddmiqTDisplayValue, true)",
                       [&] { menuItem1.putQualification(ddmiqTDisplayValue, true); });

    const auto item = std::make_unique<CDDMenuItem>(menuItem1);
    report.CheckEqualObjects(menuItem1, *item);
    report.WriteTextForm("Item", *item);
    report.SerializationSection(*item);
    return true;
}

/*
 * Sets kind, one mode and range on a CDDOutputStatusClass and copies it without a step line. After
 * the copy check it puts a second mode on the copy only. An assignment of the original is also
 * checked, and the changed copy is shown and round-tripped.
 */
#include "core/model/DDOutputStatusClass.h"

#include "core/selftest/SelfTestReport.h"

bool CDDOutputStatusClass::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDOutputStatusClass ...");
    CDDOutputStatusClass class1;
    report.GuardedStep("Class1.putKind(ddosCDV)", [&] { class1.putKind(ddosCDV); });
    report.GuardedStep("Class1.putMode(ddosGood, true)", [&] { class1.putMode(ddosGood, true); });
    report.GuardedStep("Class1.putRange(1000)", [&] { class1.putRange(1000); });

    // This copy is made with make_unique directly, so no step line precedes it and a throw here
    // writes no Error. line.
    std::unique_ptr<CDDOutputStatusClass> class2 = std::make_unique<CDDOutputStatusClass>(class1);
    report.CheckEqualObjects(*class2, class1);
    report.GuardedStep("Class2->putMode(ddosBad, true)", [&] { class2->putMode(ddosBad, true); });
    report.WriteTextForm("Class2", *class2);
    CDDOutputStatusClass class3;
    report.AssignStep("Class3 = Class1", class3, class1);
    report.CheckEqualObjects(class1, class3);
    report.SerializationSection(*class2);
    report.ReleaseStep("Class2", class2);
    return true;
}

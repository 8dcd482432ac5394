/*
 * Checks that an assignment of CDDEnumerator followed by a new value makes the two objects differ.
 * It also checks that a copy equals its source before the copy's value becomes 30 for the text
 * form and round trip.
 */
#include "core/model/DDEnumerator.h"

#include "core/selftest/SelfTestReport.h"

bool CDDEnumerator::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDEnumerator ...");
    CDDEnumerator enum1(1);
    enum1.putDescription("Value1");

    CDDEnumerator enum2;
    report.AssignStep("Enum2 = Enum1", enum2, enum1);
    report.GuardedStep("Enum2.putValue(10)", [&] { enum2.putValue(10); });
    // Enum2 differs from Enum1 only in its value, 10 against 1, so WARNING appears only if
    // equality ignores the value.
    report.ConditionStep(R"(if(Enum2 == Enum1) stream << "WARNING")", enum2, enum1, "WARNING");
    std::unique_ptr<CDDEnumerator> enum3 = report.CopyStep("Enum3 = new CDDEnumerator(Enum1)", enum1);
    report.CheckEqualObjects(enum1, *enum3);
    enum3->putValue(30);
    report.WriteTextForm("Enum3", *enum3);
    report.SerializationSection(*enum3);
    report.ReleaseStep("Enum3", enum3);
    return true;
}

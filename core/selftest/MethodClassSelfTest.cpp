/*
 * Puts four class values on a CDDMethodClass, copies it and checks the copy. It then puts false
 * for ddmCDiagnostic on the copy alone, so the text form and the binary round trip run on an
 * object that differs from the first.
 */
#include "core/model/DDMethodClass.h"

#include "core/selftest/SelfTestReport.h"

bool CDDMethodClass::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDMethodClass ...");
    CDDMethodClass methodClass1;
    // The four guarded puts, each with true and a different class value, run in this order before
    // the copy is made.
    report.GuardedStep("MethodClass1.putClassInfo(ddmCDiscrete, true)",
                       [&] { methodClass1.putClassInfo(ddmCDiscrete, true); });
    report.GuardedStep("MethodClass1.putClassInfo(ddmCDevice, true)",
                       [&] { methodClass1.putClassInfo(ddmCDevice, true); });
    report.GuardedStep("MethodClass1.putClassInfo(ddmCDiagnostic, true)",
                       [&] { methodClass1.putClassInfo(ddmCDiagnostic, true); });
    report.GuardedStep("MethodClass1.putClassInfo(ddmCService, true)",
                       [&] { methodClass1.putClassInfo(ddmCService, true); });

    std::unique_ptr<CDDMethodClass> methodClass2 =
        report.CopyStep("MethodClass2 = new CDDMethodClass(MethodClass1)", methodClass1);
    report.CheckEqualObjects(methodClass1, *methodClass2);
    // This comes after the equality check, so it affects only the copy that is shown and
    // serialised; MethodClass1 keeps all four puts.
    report.GuardedStep("MethodClass2->putClassInfo(ddmCDiagnostic, false)",
                       [&] { methodClass2->putClassInfo(ddmCDiagnostic, false); });
    report.WriteTextForm("MethodClass2", *methodClass2);
    report.SerializationSection(*methodClass2);
    report.ReleaseStep("MethodClass2", methodClass2);
    return true;
}

/*
 * Builds a CDDMethod with a class, label, UID and validity, then checks a guarded copy and an
 * assignment against it. The copy goes through the text form and the binary round trip, and the
 * first object's XML is filed.
 */
#include "core/model/DDMethod.h"

#include "core/model/DDMethodClass.h"
#include "core/selftest/SelfTestReport.h"

bool CDDMethod::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDMethod ...");
    CDDMethod method1(CDDDefinition(1, "Method1", ddoKMethodDef));
    // The class object gets its flag before putClass is called, so Method1 is handed a class with
    // ddmCCorrection already put to true.
    CDDMethodClass methodClass;
    report.GuardedStep("Class.putClassInfo(ddmCCorrection, true)",
                       [&] { methodClass.putClassInfo(ddmCCorrection, true); });
    report.GuardedStep("Method1.putClass(Class)", [&] { method1.putClass(methodClass); });
    report.GuardedStep(R"(Method1.putLabel("Method #1"))", [&] { method1.putLabel("Method #1"); });
    report.GuardedStep("Method1.putUID(100)", [&] { method1.putUID(100); });
    report.GuardedStep("Method1.putValidity(true)", [&] { method1.putValidity(true); });

    std::unique_ptr<CDDMethod> method2 = report.CopyStep("Method2 = new CDDMethod(Method1)", method1);
    report.CheckEqualObjects(method1, *method2);
    CDDMethod method3;
    report.AssignStep("Method3 = Method1", method3, method1);
    report.CheckEqualObjects(method1, method3);
    report.WriteTextForm("Method2", *method2);
    report.SerializationSection(*method2);
    WriteTestXml(method1, "method_test_xml.xml");
    report.ReleaseStep("Method2", method2);
    return true;
}

/*
 * Builds two output status classes that differ in kind, modes and range. It adds them to a status
 * class's output set, keyed by status type, and sets both types in its other flags. The status
 * class is then checked against a copy-constructed duplicate and a copy-assigned duplicate. The
 * heap copy is printed, serialized and released.
 */
#include "core/model/DDStatusClass.h"

#include "core/model/DDOutputStatusClassSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDStatusClass::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDStatusClass");
    // OStatusClass1 gets two modes and OStatusClass2 only one, so the two entries differ in mode
    // count as well as in kind and range.
    CDDOutputStatusClass oStatusClass1;
    report.GuardedStep("OStatusClass1.putKind(ddosCDV)", [&] { oStatusClass1.putKind(ddosCDV); });
    report.GuardedStep("OStatusClass1.putMode(ddosGood, true)", [&] { oStatusClass1.putMode(ddosGood, true); });
    report.GuardedStep("OStatusClass1.putMode(ddosBad, true)", [&] { oStatusClass1.putMode(ddosBad, true); });
    report.GuardedStep("OStatusClass1.putRange(1000)", [&] { oStatusClass1.putRange(1000); });
    CDDOutputStatusClass oStatusClass2;
    report.GuardedStep("OStatusClass2.putKind(ddosCAO)", [&] { oStatusClass2.putKind(ddosCAO); });
    report.GuardedStep("OStatusClass2.putMode(ddosBad, true)", [&] { oStatusClass2.putMode(ddosBad, true); });
    report.GuardedStep("OStatusClass2.putRange(2000)", [&] { oStatusClass2.putRange(2000); });
    CDDStatusClass class1;
    // The outputs are keyed by the decimal text of the status type.
    report.GuardedStep("Class1.getOutput()->Add(ddsoTHardware, OStatusClass1)",
                       [&] { class1.getOutput()->Add(CStrPP(ddsoTHardware), oStatusClass1); });
    report.GuardedStep("Class1.getOutput()->Add(ddsoTUncorrectable,OStatusClass2)",
                       [&] { class1.getOutput()->Add(CStrPP(ddsoTUncorrectable), oStatusClass2); });
    // putOther uses the same two status types that key the output entries.
    report.GuardedStep("Class1.putOther(ddsoTHardware, true)", [&] { class1.putOther(ddsoTHardware, true); });
    report.GuardedStep("Class1.putOther(ddsoTUncorrectable, true)", [&] { class1.putOther(ddsoTUncorrectable, true); });

    std::unique_ptr<CDDStatusClass> class2 = std::make_unique<CDDStatusClass>(class1);
    report.CheckEqualObjects(class1, *class2);
    // Class3 is default-constructed and then assigned, so the copy-assignment operator is checked
    // separately from the copy constructor.
    CDDStatusClass class3;
    class3 = class1;
    report.CheckEqualObjects(class1, class3);
    report.WriteTextForm("Class2", *class2);
    report.SerializationSection(*class2);
    report.ReleaseStep("Class2", class2);
    return true;
}

/*
 * Puts one record definition into a CDDReferencePath and copies it. The copy's text form is
 * written before the copy is checked against the source, and the copy is then round-tripped. No
 * assignment is tested.
 */
#include "core/model/DDReferencePath.h"

#include "core/selftest/SelfTestReport.h"

bool CDDReferencePath::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDReferencePath ...");
    CDDReferencePath refPath;
    const CDDDefinition def1(1, "name1", ddoKRecordDef);
    report.GuardedStep("RefPath.putDefinition(Def1)", [&] { refPath.putDefinition(def1); });

    std::unique_ptr<CDDReferencePath> refPath1 = report.CopyStep("RefPath1 = new CDDReferencePath(RefPath)", refPath);
    // Because this comes before the check, the text form is written even if the check then throws.
    report.WriteTextForm("RefPath1", *refPath1);
    report.CheckEqualObjects(refPath, *refPath1);
    report.SerializationSection(*refPath1);
    report.ReleaseStep("RefPath1", refPath1);
    return true;
}

/*
 * Copies a const CDDIndex built from one definition and checks the copy against it. The copy is
 * then renumbered to 2 before its text form and binary round trip, so only the copy changes.
 */
#include "core/model/DDIndex.h"

#include "core/selftest/SelfTestReport.h"

bool CDDIndex::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDIndex ...");
    const CDDIndex index1(CDDDefinition(1, "Name1", ddoKVariableDef));

    std::unique_ptr<CDDIndex> index2 = report.CopyStep("Index2 = new CDDIndex(Index1)", index1);
    report.CheckEqualObjects(index1, *index2);
    report.GuardedStep("Index2->putNumber(2)", [&] { index2->putNumber(2); });
    report.WriteTextForm("Index2", *index2);
    report.SerializationSection(*index2);
    report.ReleaseStep("Index2", index2);
    return true;
}

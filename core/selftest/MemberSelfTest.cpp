/*
 * Copies a CDDMember that has a name and one definition, checks that the copy equals it, and
 * round-trips the copy through the binary form. No text form or assignment step is written.
 */
#include "core/model/DDMember.h"

#include "core/selftest/SelfTestReport.h"

bool CDDMember::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDMember ...");
    CDDMember member1(CStrPP("Member1"));
    member1.putDefinition(CDDDefinition(1, "Name1", ddoKVariableDef));

    std::unique_ptr<CDDMember> member2 = report.CopyStep("Member2 = new CDDMember(Member1)", member1);
    report.CheckEqualObjects(*member2, member1);
    report.SerializationSection(*member2);
    report.ReleaseStep("Member2", member2);
    return true;
}

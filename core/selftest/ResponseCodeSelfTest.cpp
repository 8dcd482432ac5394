/*
 * Copies a CDDResponseCode with kind and help set, shows and checks the copy, checks an assignment
 * and round-trips the copy. No header is written, and the copy is made without a step line.
 */
#include "core/model/DDResponseCode.h"

#include "core/selftest/SelfTestReport.h"

bool CDDResponseCode::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    CDDResponseCode code1(1);
    code1.putKind(ddrcTSUCCESS);
    code1.putHelp("Help String");

    std::unique_ptr<CDDResponseCode> code2 = std::make_unique<CDDResponseCode>(code1);
    report.WriteTextForm("Code2", *code2);
    report.CheckEqualObjects(code1, *code2);
    CDDResponseCode code3;
    report.AssignStep("Code3 = Code1", code3, code1);
    report.CheckEqualObjects(code1, code3);
    report.SerializationSection(*code2);
    report.ReleaseStep("Code2", code2);
    return true;
}

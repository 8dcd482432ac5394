/*
 * Copies a string option made from one variant name through the report and checks the copy equals
 * the original. The copy is then serialized and released; no text form is written.
 */
#include "core/model/DDStringOption.h"

#include "core/selftest/SelfTestReport.h"

bool CDDStringOption::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDStringOption ...");
    const CDDStringOption stringOption1(CDDCommonVariant("Name1"));

    std::unique_ptr<CDDStringOption> stringOption2 =
        report.CopyStep("StringOption2 = new CDDStringOption(StringOption1)", stringOption1);
    report.CheckEqualObjects(*stringOption2, stringOption1);
    report.SerializationSection(*stringOption2);
    report.ReleaseStep("StringOption2", stringOption2);
    return true;
}

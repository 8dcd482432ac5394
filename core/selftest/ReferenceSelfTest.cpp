/*
 * Runs the shared standard order on a CDDReference: copy, text form of Ref2, copy check,
 * assignment into Ref3 and its check, round trip of the copy, and release. No XML is filed because
 * no fileName is given.
 */
#include "core/model/DDReference.h"

#include "core/selftest/SelfTestReport.h"

bool CDDReference::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDReference ...");
    const CDDReference ref1(CDDDefinition(1, "Def1", ddoKRecordDef));
    report.RunStandardOrder(ref1, {.copyText = "Ref2 = new CDDReference(Ref1)",
                                   .copyName = "Ref2",
                                   .assignText = "Ref3 = Ref1",
                                   .textForm = CSelfTestReport::ETextForm::BeforeCopyCheck});
    return true;
}

/*
 * Builds a transaction reference to a command definition, copies it through the report and checks
 * the copy equals the original. The copy is then printed, serialized and released.
 */
#include "core/model/DDTransactionRef.h"

#include "core/selftest/SelfTestReport.h"

bool CDDTransactionRef::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    const CDDTransactionRef trDef1(1, CDDDefinition(1, "Command1", ddoKCommandDef));

    std::unique_ptr<CDDTransactionRef> trDef2 = report.CopyStep("TrDef2 = new CDDTransactionRef(TrDef1)", trDef1);
    report.CheckEqualObjects(trDef1, *trDef2);
    report.WriteTextForm("TrDef2", *trDef2);
    report.SerializationSection(*trDef2);
    report.ReleaseStep("TrDef2", trDef2);
    return true;
}

/*
 * Builds a transaction definition from one command definition and runs the report's standard order
 * on it. It gives the step texts for the heap copy TrDef2 and the assignment to TrDef3.
 */
#include "core/model/DDTransactionDef.h"

#include "core/model/DDCommand.h"
#include "core/selftest/SelfTestReport.h"

bool CDDTransactionDef::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    const CDDCommand command1(CDDDefinition(1, "Command1", ddoKCommandDef));
    const CDDTransactionDef trDef1(command1, 1);
    report.RunStandardOrder(
        trDef1,
        {.copyText = "TrDef2 = new CDDTransactionDef(TrDef1)", .copyName = "TrDef2", .assignText = "TrDef3 = TrDef1"});
    return true;
}

/*
 * Builds a command holding three transactions, a command operation and a slot. It passes the
 * command to the report's standard order with the text form set to BeforeCopyCheck.
 */
#include "core/model/DDCommand.h"

#include "core/model/DDSlot.h"
#include "core/model/DDTransactionSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDCommand::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CDDCommand ...");
    report.WriteLine("Create Command1 ... ");
    CDDCommand command1;
    report.WriteLine("Ok.");
    report.WriteLine("Create 3 Transaction objects ... ");
    const CDDTransaction tr1(5);
    const CDDTransaction tr2(6);
    const CDDTransaction tr3(7);
    report.WriteLine("Ok.");
    // Transactions go into the command's own transaction set, one guarded step each.
    report.GuardedStep("Command1.getTransactionSet()->Add(Tr1)", [&] { command1.getTransactionSet()->Add(tr1); });
    report.GuardedStep("Command1.getTransactionSet()->Add(Tr2)", [&] { command1.getTransactionSet()->Add(tr2); });
    report.GuardedStep("Command1.getTransactionSet()->Add(Tr3)", [&] { command1.getTransactionSet()->Add(tr3); });
    // Operation and slot are set without guarded steps but still before the standard order, so
    // every copy carries them.
    command1.putOperation(ddcoTCommand);
    command1.putSlot(CDDSlot(10));
    report.RunStandardOrder(command1, {.copyText = "Command2 = new CDDCommand(Command1)",
                                       .copyName = "Command2",
                                       .assignText = "Command3 = Command1",
                                       .textForm = CSelfTestReport::ETextForm::BeforeCopyCheck,
                                       .fileName = "Command_test_xml.xml"});
    return true;
}

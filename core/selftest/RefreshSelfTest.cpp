/*
 * Fills both definition sets of a CDDRefresh with the same three variable definitions. It then
 * passes the object to the standard order, which copies, checks, shows, assigns and round-trips it
 * and files the copy's XML.
 */
#include "core/model/DDRefresh.h"

#include "core/model/DDVariableDefinitionSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDRefresh::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDRefresh ...");
    CDDRefresh refresh1(CDDDefinition(1, "Refresh1", ddoKRefreshDef));
    const CDDDefinition def1(1, "Var1", ddoKVariableDef);
    const CDDDefinition def2(2, "Var2", ddoKVariableDef);
    const CDDDefinition def3(3, "Var3", ddoKVariableDef);
    report.GuardedStep("Refresh1.getReread()->Add(Def1)", [&] { refresh1.getReread()->Add(def1); });
    report.GuardedStep("Refresh1.getReread()->Add(Def2)", [&] { refresh1.getReread()->Add(def2); });
    report.GuardedStep("Refresh1.getReread()->Add(Def3)", [&] { refresh1.getReread()->Add(def3); });
    // The changed set gets the same three definitions as the reread set, so the two sets carry
    // identical entries.
    report.GuardedStep("Refresh1.getChanged()->Add(Def1)", [&] { refresh1.getChanged()->Add(def1); });
    report.GuardedStep("Refresh1.getChanged()->Add(Def2)", [&] { refresh1.getChanged()->Add(def2); });
    report.GuardedStep("Refresh1.getChanged()->Add(Def3)", [&] { refresh1.getChanged()->Add(def3); });
    // The text form takes its default place, after the copy check. With filed set to Copy,
    // refresh_test_xml.xml is written from Refresh2 rather than Refresh1.
    report.RunStandardOrder(refresh1, {.copyText = "Refresh2 = new CDDRefresh(Refresh1)",
                                       .copyName = "Refresh2",
                                       .assignText = "Refresh3 = Refresh1",
                                       .fileName = "refresh_test_xml.xml",
                                       .filed = CSelfTestReport::EFiled::Copy});
    return true;
}

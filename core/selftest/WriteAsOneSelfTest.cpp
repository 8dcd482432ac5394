/*
 * Builds a write-as-one group whose modified list holds three variable items, each with its own
 * record definition. It then runs the standard order with a named XML file and the Copy filing
 * choice.
 */
#include "core/model/DDWriteAsOne.h"

#include "core/model/DDVariableItemList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDWriteAsOne::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    CDDVariableItem varItem1;
    CDDVariableItem varItem2;
    CDDVariableItem varItem3;
    // Each item gets a newly made definition handed over as a unique_ptr; ids and names 1 to 3
    // keep the three items distinct.
    report.GuardedStep("VarItem1.setDefinition(Def1)",
                       [&] { varItem1.setDefinition(std::make_unique<CDDDefinition>(1, "def1", ddoKRecordDef)); });
    report.GuardedStep("VarItem2.setDefinition(Def2)",
                       [&] { varItem2.setDefinition(std::make_unique<CDDDefinition>(2, "def2", ddoKRecordDef)); });
    report.GuardedStep("VarItem3.setDefinition(Def3)",
                       [&] { varItem3.setDefinition(std::make_unique<CDDDefinition>(3, "def3", ddoKRecordDef)); });
    // One1 starts empty; the three adds below are its only content before the standard order.
    CDDWriteAsOne one1;
    report.GuardedStep("One1.getModified()->Add(VarItem1)", [&] { one1.getModified()->Add(varItem1); });
    report.GuardedStep("One1.getModified()->Add(VarItem2)", [&] { one1.getModified()->Add(varItem2); });
    report.GuardedStep("One1.getModified()->Add(VarItem3)", [&] { one1.getModified()->Add(varItem3); });
    report.RunStandardOrder(one1, {.copyText = "One2 = new CDDWriteAsOne(One1)",
                                   .copyName = "One2",
                                   .assignText = "One3 = One1",
                                   .fileName = "writeasone_test_xml.xml",
                                   .filed = CSelfTestReport::EFiled::Copy});
    return true;
}

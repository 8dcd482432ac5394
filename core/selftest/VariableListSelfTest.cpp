/*
 * Builds a variable list with three named members that all use the same variable definition. It
 * then runs the standard order with the text form before the copy check and copyLeft set.
 */
#include "core/model/DDVariableList.h"

#include "core/model/DDMemberSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDVariableList::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDVariableList");
    // The list and varName share id 1 but differ in kind and name.
    CDDVariableList varList1(CDDDefinition(1, "var_list1", ddoKVariableListDef));
    const CDDDefinition varName(1, "var_name", ddoKVariableDef);
    // The members differ only in name; each gets the same definition, varName, below.
    CDDMember mem1(CStrPP("name1"));
    CDDMember mem2(CStrPP("name2"));
    CDDMember mem3(CStrPP("name3"));
    mem1.putDefinition(varName);
    mem2.putDefinition(varName);
    mem3.putDefinition(varName);
    report.GuardedStep("VarList1.getMembers()->Add(Mem1)", [&] { varList1.getMembers()->Add(mem1); });
    report.GuardedStep("VarList1.getMembers()->Add(Mem2)", [&] { varList1.getMembers()->Add(mem2); });
    report.GuardedStep("VarList1.getMembers()->Add(Mem3)", [&] { varList1.getMembers()->Add(mem3); });
    report.RunStandardOrder(varList1, {.copyText = "VarList2 = new CDDVariableList(VarList1)",
                                       .copyName = "VarList2",
                                       .assignText = "VarList3 = VarList1",
                                       .textForm = CSelfTestReport::ETextForm::BeforeCopyCheck,
                                       .copyLeft = true});
    return true;
}

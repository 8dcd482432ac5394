/*
 * Builds a collection with help, label and three members, each carrying its own variable
 * definition. It then hands the collection to the report's standard order of copy, assignment and
 * XML steps under the names given in the options.
 */
#include "core/model/DDCollection.h"

#include "core/model/DDMemberSet.h"
#include "core/selftest/SelfTestReport.h"

bool CDDCollection::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69Bare, "Testing CDDCollection ...");
    CDDCollection collection1(CDDDefinition(1, "Name1", ddoKCollectionDef));
    report.GuardedStep(R"(Collection1.putHelp("Help String #1"))", [&] { collection1.putHelp("Help String #1"); });
    report.GuardedStep(R"(Collection1.putLabel("Label #1"))", [&] { collection1.putLabel("Label #1"); });
    CDDMember mem1(CStrPP("Name1"));
    CDDMember mem2(CStrPP("Name2"));
    CDDMember mem3(CStrPP("Name3"));
    // Definitions are attached before the members are added, so the member set receives members
    // that already have them.
    mem1.setDefinition(std::make_unique<CDDDefinition>(1, "Mem1", ddoKVariableDef));
    mem2.setDefinition(std::make_unique<CDDDefinition>(2, "Mem2", ddoKVariableDef));
    mem3.setDefinition(std::make_unique<CDDDefinition>(3, "Mem3", ddoKVariableDef));
    report.GuardedStep("Collection1.getMemberSet()->Add(Mem1)", [&] { collection1.getMemberSet()->Add(mem1); });
    report.GuardedStep("Collection1.getMemberSet()->Add(Mem2)", [&] { collection1.getMemberSet()->Add(mem2); });
    report.GuardedStep("Collection1.getMemberSet()->Add(Mem3)", [&] { collection1.getMemberSet()->Add(mem3); });
    // textForm is None here, where the command test uses BeforeCopyCheck; the XML file name is
    // passed in the options.
    report.RunStandardOrder(collection1, {.copyText = "Collection2 = new CDDCollection(Collection1)",
                                          .copyName = "Collection2",
                                          .assignText = "Collection3 = Collection1",
                                          .textForm = CSelfTestReport::ETextForm::None,
                                          .fileName = "Collection_test_xml.xml"});
    return true;
}

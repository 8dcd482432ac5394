/*
 * Builds a CDDMenu with three items and one flag set, copies it and assigns it, and checks both
 * results. Each result is then relabelled so it differs from Menu1. The relabelled copy is
 * serialised, while the XML file is written from Menu1, which no later step changes.
 */
#include "core/model/DDMenu.h"

#include "core/model/DDMenuItemList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDMenu::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDMenu ...");
    CDDMenu menu1(CDDDefinition(1, "online", ddoKMenuDef));
    const CDDMenuItem menuItem1(CDDDefinition(1, "Item1", ddoKVariableDef));
    const CDDMenuItem menuItem2(CDDDefinition(2, "Item2", ddoKVariableDef));
    const CDDMenuItem menuItem3(CDDDefinition(3, "Item3", ddoKVariableDef));
    report.GuardedStep("Menu1.getMenuItems()->Add(MenuItem1)", [&] { menu1.getMenuItems()->Add(menuItem1); });
    report.GuardedStep("Menu1.getMenuItems()->Add(MenuItem2)", [&] { menu1.getMenuItems()->Add(menuItem2); });
    report.GuardedStep("Menu1.getMenuItems()->Add(MenuItem3)", [&] { menu1.getMenuItems()->Add(menuItem3); });
    report.GuardedStep("Menu1.putReview(true)", [&] { menu1.putReview(true); });

    std::unique_ptr<CDDMenu> menu2 = report.CopyStep("Menu2 = new CDDMenu(Menu1)", menu1);
    report.CheckEqualObjects(menu1, *menu2);
    // This comes after the check, so only the text form and the round trip see the label offline.
    report.GuardedStep(R"(Menu2->putLabel("offline"))", [&] { menu2->putLabel("offline"); });
    report.WriteTextForm("Menu2", *menu2);
    CDDMenu menu3;
    report.AssignStep("Menu3 = Menu1", menu3, menu1);
    report.CheckEqualObjects(menu1, menu3);
    // This is unguarded and comes after the assignment check, and Menu3 is not used again, so this
    // label reaches no output below.
    menu3.putLabel("parametrize");
    report.SerializationSection(*menu2);
    WriteTestXml(menu1, "menu_test_xml.xml");
    report.ReleaseStep("Menu2", menu2);
    return true;
}

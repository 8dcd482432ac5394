/*
 * Exercises CDDEditDisplay through CSelfTestReport. It fills the display and edit lists of one
 * object, copies it and assigns it, and checks both results against the original. The copy then
 * goes through the text form and a binary round trip, and the first object's XML is filed. A
 * failed check or step throws out of TestObject, so reaching the return of true means every check
 * passed.
 */
#include "core/model/DDEditDisplay.h"

#include "core/model/DDEditDisplayItemList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDEditDisplay::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDEditDisplay ...");
    CDDEditDisplay obj1;
    const CDDEditDisplayItem item11(CDDDefinition(11, "Name1", ddoKVariableDef));
    const CDDEditDisplayItem item12(CDDDefinition(12, "Name2", ddoKVariableDef));
    const CDDEditDisplayItem item13(CDDDefinition(13, "Name3", ddoKVariableDef));
    // The display list gets the three items 11 to 13. The edit list gets items made from
    // definitions 21 to 23, which reuse the names Name1 to Name3 with other numbers.
    report.GuardedStep("obj1.getDisplayItems()->Add(Item11)", [&] { obj1.getDisplayItems()->Add(item11); });
    report.GuardedStep("obj1.getDisplayItems()->Add(Item12)", [&] { obj1.getDisplayItems()->Add(item12); });
    report.GuardedStep("obj1.getDisplayItems()->Add(Item13)", [&] { obj1.getDisplayItems()->Add(item13); });
    const CDDDefinition def21(21, "Name1", ddoKVariableDef);
    const CDDDefinition def22(22, "Name2", ddoKVariableDef);
    const CDDDefinition def23(23, "Name3", ddoKVariableDef);
    report.GuardedStep("obj1.getEditItems()->Add(Def21)", [&] { obj1.getEditItems()->Add(CDDEditDisplayItem(def21)); });
    report.GuardedStep("obj1.getEditItems()->Add(Def22)", [&] { obj1.getEditItems()->Add(CDDEditDisplayItem(def22)); });
    report.GuardedStep("obj1.getEditItems()->Add(Def23)", [&] { obj1.getEditItems()->Add(CDDEditDisplayItem(def23)); });

    std::unique_ptr<CDDEditDisplay> obj2 = report.CopyStep("obj2 = new CDDEditDisplay(obj1)", obj1);
    report.CheckEqualObjects(obj1, *obj2);
    // This runs after the copy check, so only the copy gets definition 21 a second time. The
    // assignment below still copies the unchanged obj1.
    report.GuardedStep("obj2->getEditItems()->Add(Def21)",
                       [&] { obj2->getEditItems()->Add(CDDEditDisplayItem(def21)); });
    report.WriteTextForm("obj2", *obj2);
    CDDEditDisplay editDisplay;
    report.AssignStep("EditDisplay = obj1", editDisplay, obj1);
    report.CheckEqualObjects(obj1, editDisplay);
    // The copy is the object serialised, so the round trip carries its edit list as changed above.
    // The XML file is written from obj1.
    report.SerializationSection(*obj2);
    WriteTestXml(obj1, "EditDisplay_test_xml.xml");
    report.ReleaseStep("obj2", obj2);
    return true;
}

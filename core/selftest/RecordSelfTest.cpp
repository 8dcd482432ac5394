/*
 * Builds a CDDRecord with label, help and three members, each with its own name and definition. It
 * checks a guarded copy and an assignment against it. The copy is then relabelled and given new
 * help, so its text form, binary round trip and filed XML show those values rather than Record1's.
 */
#include "core/model/DDRecord.h"

#include "core/model/DDMemberList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDRecord::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDRecord ...");
    CDDRecord record1(CDDDefinition(1, "Rec1", ddoKRecordDef));
    report.GuardedStep(R"(Record1.putLabel("Record #1"))", [&] { record1.putLabel("Record #1"); });
    report.GuardedStep(R"(Record1.putHelp("Record Help"))", [&] { record1.putHelp("Record Help"); });
    // Each member gets its definition before the Add calls below, so every Add takes a member that
    // already has one.
    CDDMember mem1(CStrPP("Mem1"));
    CDDMember mem2(CStrPP("Mem2"));
    CDDMember mem3(CStrPP("Mem3"));
    mem1.putDefinition(CDDDefinition(1, "Name1", ddoKVariableDef));
    mem2.putDefinition(CDDDefinition(2, "Name2", ddoKVariableDef));
    mem3.putDefinition(CDDDefinition(3, "Name3", ddoKVariableDef));
    report.GuardedStep("Record1.getMembers()->Add(Mem1)", [&] { record1.getMembers()->Add(mem1); });
    report.GuardedStep("Record1.getMembers()->Add(Mem2)", [&] { record1.getMembers()->Add(mem2); });
    report.GuardedStep("Record1.getMembers()->Add(Mem3)", [&] { record1.getMembers()->Add(mem3); });

    std::unique_ptr<CDDRecord> record2 = report.CopyStep("Record2 = new CDDRecord(Record1)", record1);
    report.CheckEqualObjects(record1, *record2);
    // Both changes follow the copy check, so that check compared the unchanged copy.
    report.GuardedStep(R"(Record2->putLabel("Rec2"))", [&] { record2->putLabel("Rec2"); });
    report.GuardedStep(R"(Record2->putHelp("Help"))", [&] { record2->putHelp("Help"); });
    report.WriteTextForm("Record2", *record2);
    CDDRecord record3;
    report.AssignStep("Record3 = Record1", record3, record1);
    report.CheckEqualObjects(record1, record3);
    report.SerializationSection(*record2);
    WriteTestXml(*record2, "record_test_xml.xml");
    report.ReleaseStep("Record2", record2);
    return true;
}

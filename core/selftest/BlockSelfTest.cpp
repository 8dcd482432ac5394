/*
 * Builds a physical block with three record characteristics and copies it. It then gives the copy
 * three parameter lists and the original three items, so the two differ. A condition step reports
 * a warning if they still compare equal. Last come an assignment check, serialization of the copy
 * and XML from the original.
 */
#include "core/model/DDBlock.h"

#include "core/model/DDDefinitionList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDBlock::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69Framed, "Testing CDDBlock Block1");
    CDDBlock block1;
    block1.putBlockKind(ddbKFF);
    const CDDDefinition def1(1, "one", ddoKRecordDef);
    const CDDDefinition def2(2, "two", ddoKRecordDef);
    const CDDDefinition def3(3, "three", ddoKRecordDef);
    report.GuardedStep("Block1.getCharacteristics()->Add(Def1)", [&] { block1.getCharacteristics()->Add(def1); });
    report.GuardedStep("Block1.getCharacteristics()->Add(Def2)", [&] { block1.getCharacteristics()->Add(def2); });
    report.GuardedStep("Block1.getCharacteristics()->Add(Def3)", [&] { block1.getCharacteristics()->Add(def3); });
    report.GuardedStep("Block1.putType(ddbTPhysical)", [&] { block1.putType(ddbTPhysical); });

    report.WriteLine("Testing CDDBlock Block2(Block1)");
    // The copy is made after the characteristics and type are set, so both blocks hold them at the
    // equality check.
    std::unique_ptr<CDDBlock> block2 = std::make_unique<CDDBlock>(block1);
    report.CheckEqualObjects(block1, *block2);
    const CDDDefinition def11(11, "one", ddoKArrayDef);
    const CDDDefinition def12(12, "two", ddoKArrayDef);
    const CDDDefinition def13(13, "three", ddoKArrayDef);
    // Only Block2 gets parameter lists and only Block1 gets items, so the blocks differ in two
    // places.
    report.GuardedStep("Block2->getParameterLists()->Add(Def11)", [&] { block2->getParameterLists()->Add(def11); });
    report.GuardedStep("Block2->getParameterLists()->Add(Def12)", [&] { block2->getParameterLists()->Add(def12); });
    report.GuardedStep("Block2->getParameterLists()->Add(Def13)", [&] { block2->getParameterLists()->Add(def13); });
    report.GuardedStep("Block1.getItemList()->Add(Def11)", [&] { block1.getItemList()->Add(def11); });
    report.GuardedStep("Block1.getItemList()->Add(Def12)", [&] { block1.getItemList()->Add(def12); });
    report.GuardedStep("Block1.getItemList()->Add(Def13)", [&] { block1.getItemList()->Add(def13); });
    // The warning text is written when the diverged blocks still compare equal.
    report.ConditionStep(R"(if(Block1 == *Block2) stream << "WARNING .")", block1, *block2, "WARNING .");
    CDDBlock block3;
    // Block3 takes Block2's state, parameter lists included.
    report.AssignStep("Block3 = *Block2", block3, *block2);
    report.CheckEqualObjects(block3, *block2);
    report.SerializationSection(*block2);
    // The XML comes from Block1, the block with the item list.
    WriteTestXml(block1, "Block_test_xml.xml");
    report.ReleaseStep("Block2", block2);
    report.WriteSeparator(CSelfTestReport::ESeparator::Equals69);
    return true;
}

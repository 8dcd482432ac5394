/*
 * Builds a transaction with three constant reply items and copies it. It then removes a reply item
 * from the copy, and the two must no longer compare equal. A third transaction, assigned from the
 * first, must still equal it. The shortened copy is serialized and released.
 */
#include "core/model/DDTransaction.h"

#include "core/model/DDDataItemList.h"
#include "core/selftest/SelfTestReport.h"

namespace {

// Returns a data item of constant kind holding the given integer; the three replies differ only in
// this value.
CDDDataItem ConstantReplyItem(int value)
{
    CDDDataItem item;
    item.putKind(dddiTConstant);
    item.putConstantValue(CDDCommonVariant(value));
    return item;
}

} // namespace

bool CDDTransaction::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    CDDTransaction trans1(5);
    const CDDDataItem dataItem1 = ConstantReplyItem(10);
    const CDDDataItem dataItem2 = ConstantReplyItem(20);
    const CDDDataItem dataItem3 = ConstantReplyItem(30);
    report.GuardedStep("Trans1.getReply()->Add(DataItem1)", [&] { trans1.getReply()->Add(dataItem1); });
    report.GuardedStep("Trans1.getReply()->Add(DataItem2)", [&] { trans1.getReply()->Add(dataItem2); });
    report.GuardedStep("Trans1.getReply()->Add(DataItem3)", [&] { trans1.getReply()->Add(dataItem3); });

    std::unique_ptr<CDDTransaction> trans2 = report.CopyStep("Trans2 = new CDDTransaction(Trans1)", trans1);
    report.CheckEqualObjects(trans1, *trans2);
    report.WriteTextForm("Trans2", *trans2);
    report.GuardedStep("Trans2->getReply()->Remove(2)", [&] { trans2->getReply()->Remove(2); });
    // Its step text says it throws if Trans1 still equals *Trans2, so the removal must make them
    // differ.
    report.ThrowingConditionStep(R"(if(Trans1 == *Trans2) throw ECommonException(0,"",""))", trans1, *trans2);
    report.WriteTextForm("Trans2", *trans2);
    CDDTransaction trans3;
    report.AssignStep("Trans3 = Trans1", trans3, trans1);
    report.CheckEqualObjects(trans1, trans3);
    report.SerializationSection(*trans2);
    report.ReleaseStep("Trans2", trans2);
    return true;
}

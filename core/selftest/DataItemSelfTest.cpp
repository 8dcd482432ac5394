/*
 * Sets a data item to a constant of 10 with index and info flags, then checks a heap copy and a
 * stack copy for equality. It changes the heap copy's info flag and serializes it before releasing
 * it.
 */
#include "core/model/DDDataItem.h"

#include "core/selftest/SelfTestReport.h"

bool CDDDataItem::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CDDDataItem ...");
    CDDDataItem item1;
    report.GuardedStep("Item1.putIndex(true)", [&] { item1.putIndex(true); });
    report.GuardedStep("Item1.putInfo(true)", [&] { item1.putInfo(true); });
    report.GuardedStep("Item1.putKind(dddiTConstant)", [&] { item1.putKind(dddiTConstant); });
    report.GuardedStep("Item1.putConstantValue(CDDCommonVariant(10))",
                       [&] { item1.putConstantValue(CDDCommonVariant(10)); });

    std::unique_ptr<CDDDataItem> item2 = std::make_unique<CDDDataItem>(item1);
    report.CheckEqualObjects(item1, *item2);
    const CDDDataItem item3(item1);
    report.CheckEqualObjects(item1, item3);
    // Changed only after both equality checks, so serialization runs on an object that now differs
    // from Item1.
    report.GuardedStep("Item2->putInfo(false)", [&] { item2->putInfo(false); });
    report.SerializationSection(*item2);
    report.ReleaseStep("Item2", item2);
    return true;
}

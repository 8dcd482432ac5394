/*
 * Runs the standard order on an edit display item.
 */
#include "core/model/DDEditDisplayItem.h"

#include "core/selftest/SelfTestReport.h"

bool CDDEditDisplayItem::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDEditDisplayItem ...");
    const CDDEditDisplayItem item1(1, "Name1", ddoKVariableDef);
    // Only the three step names are passed; the other options keep their defaults.
    report.RunStandardOrder(
        item1,
        {.copyText = "Item2 = new CDDEditDisplayItem(Item1)", .copyName = "Item2", .assignText = "Item3 = Item1"});
    return true;
}

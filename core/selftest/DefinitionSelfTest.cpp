/*
 * Runs the report's standard order on a single variable definition.
 */
#include "core/model/DDDefinition.h"

#include "core/selftest/SelfTestReport.h"

bool CDDDefinition::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CDDDefinition ...");
    const CDDDefinition def1(1, "name1", ddoKVariableDef);
    // No file name is passed here, unlike the collection and command tests, and copyLeft is set.
    report.RunStandardOrder(def1, {.copyText = "Def2 = new CDDDefinition(Def1)",
                                   .copyName = "Def2",
                                   .assignText = "Def3 = Def1",
                                   .textForm = CSelfTestReport::ETextForm::None,
                                   .copyLeft = true});
    return true;
}

/*
 * Fills one CDDElement with a definition, description, help and value 1, and checks that a guarded
 * copy equals it. It then sets the copy's value to 2 and sends that changed copy through the text
 * form and the binary round trip.
 */
#include "core/model/DDElement.h"

#include "core/selftest/SelfTestReport.h"

bool CDDElement::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDElement ...");
    CDDElement element1;
    const CDDDefinition def1(1, "Name", ddoKVariableDef);
    report.GuardedStep("Element1.putDefinition(Def1)", [&] { element1.putDefinition(def1); });
    report.GuardedStep(R"(Element1.putDescription("Object description"))",
                       [&] { element1.putDescription("Object description"); });
    report.GuardedStep(R"(Element1.putHelp("Object help"))", [&] { element1.putHelp("Object help"); });
    report.GuardedStep("Element1.putValue(1)", [&] { element1.putValue(1); });

    std::unique_ptr<CDDElement> element2 = report.CopyStep("Element2 = new CDDElement(Element1)", element1);
    report.CheckEqualObjects(element1, *element2);
    // This comes after the equality check, so the check sees value 1 on both sides and the later
    // sections see value 2.
    report.GuardedStep("Element2->putValue(2)", [&] { element2->putValue(2); });
    report.WriteTextForm("Element2", *element2);
    report.SerializationSection(*element2);
    report.ReleaseStep("Element2", element2);
    return true;
}

/*
 * Builds a CDDItemArray of three elements, copies it and checks the copy against the source. The
 * relabelled copy then goes through the text form and the binary round trip.
 */
#include "core/model/DDItemArray.h"

#include "core/selftest/SelfTestReport.h"

bool CDDItemArray::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDItemArray ...");
    CDDItemArray array1(CDDDefinition(1, "Array1", ddoKArrayDef));
    report.GuardedStep(R"(Array1.putItem(1, CDDElement(1, CDDDefinition(1, "Name1", ddoKVariableDef))))",
                       [&] { array1.putItem(1, CDDElement(1, CDDDefinition(1, "Name1", ddoKVariableDef))); });
    report.GuardedStep(R"(Array1.putItem(2, CDDElement(2, CDDDefinition(2, "Name2", ddoKVariableDef))))",
                       [&] { array1.putItem(2, CDDElement(2, CDDDefinition(2, "Name2", ddoKVariableDef))); });
    // The third element, numbered 3, is put at index 4, unlike the first two, whose index matches
    // their number.
    report.GuardedStep(R"(Array1.putItem(4, CDDElement(3, CDDDefinition(3, "Name3", ddoKVariableDef))))",
                       [&] { array1.putItem(4, CDDElement(3, CDDDefinition(3, "Name3", ddoKVariableDef))); });

    std::unique_ptr<CDDItemArray> array2 = report.CopyStep("Array2 = new CDDItemArray(Array1)", array1);
    // The copy stands on the left of the comparison here, the reverse of most self-tests.
    report.CheckEqualObjects(*array2, array1);
    // This is unguarded and comes after the check, so no step line is written and the new label
    // shows only in the text form and the round trip.
    array2->putLabel("Array2");
    report.WriteTextForm("Array2", *array2);
    report.SerializationSection(*array2);
    report.ReleaseStep("Array2", array2);
    return true;
}

/*
 * Builds a three-element array of mixed int, double and string values and checks that copy
 * construction and assignment give equal arrays. It then writes out of range, reads an item back,
 * and serializes and writes XML.
 */
#include "core/model/DDArray.h"

#include "core/selftest/SelfTestReport.h"

bool CDDArray::TestObject(std::ostream& stream)
{
    const CStrPP arrayLabel1("Label1");
    const CStrPP arrayHelp1("Help1");
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H47, "Testing class CDDArray ...");
    std::unique_ptr<CDDArray> array1;
    report.GuardedStep("Array1 = new CDDArray()", [&] { array1 = std::make_unique<CDDArray>(); });
    report.GuardedStep("Array1->putLabel(Array_Label1)", [&] { array1->putLabel(arrayLabel1); });
    report.GuardedStep("Array1->putHelp(Array_Help1)", [&] { array1->putHelp(arrayHelp1); });
    const CDDDefinition type(1, "type", ddoKVariableDef);
    report.GuardedStep("Array1->putType(Type)", [&] { array1->putType(type); });
    const CDDCommonVariant var1(5);
    const CDDCommonVariant var2(10.2);
    const CDDCommonVariant var3("Test");
    // The size is set first so indices 0 to 2 exist for the puts below.
    report.GuardedStep("Array1->putNumberOfElements(3)", [&] { array1->putNumberOfElements(3); });
    report.GuardedStep("Array1->putItem(0, Var1)", [&] { array1->putItem(0, var1); });
    report.GuardedStep("Array1->putItem(1, Var2)", [&] { array1->putItem(1, var2); });
    report.GuardedStep("Array1->putItem(2, Var3)", [&] { array1->putItem(2, var3); });

    report.WriteTextForm("Array1", *array1);
    // The copy is taken before the out-of-range write, so the later assignment is compared against
    // the array after that write.
    const std::unique_ptr<CDDArray> array2 = report.CopyStep("Array2 = new CDDArray(*Array1)", *array1);
    report.CheckEqualObjects(*array1, *array2);
    // Index 3 lies beyond the three elements: the array ignores it.
    const CDDCommonVariant var4(10);
    report.GuardedStep("Array1->putItem(3, Var4)", [&] { array1->putItem(3, var4); });
    // Stays null unless the guarded getItem step assigns it, and is dereferenced when its text
    // form is written.
    const CDDCommonVariant* var = nullptr;
    report.GuardedStep("Var = Array1->getItem(1)", [&] { var = array1->getItem(1); });
    report.WriteTextForm("Var", *var);
    CDDArray arr3;
    report.AssignStep("Arr3 = *Array1", arr3, *array1);
    report.CheckEqualObjects(*array1, arr3);
    report.SerializationSection(*array1);
    // The XML is written from the assigned copy, not from Array1.
    WriteTestXml(arr3, "Array_test_xml.xml");
    report.WriteSeparator(CSelfTestReport::ESeparator::Equals47);
    return true;
}

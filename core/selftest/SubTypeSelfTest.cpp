/*
 * Builds an array sub-type that nests a variable sub-type, copy-constructs it and checks equality.
 * The copy is then printed, serialized and released.
 */
#include "core/model/DDSubType.h"

#include "core/selftest/SelfTestReport.h"

bool CDDSubType::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57, "Checking CDDSubType");
    CDDSubType type1(ddoKArrayDef);
    type1.putSubType(CDDSubType(ddoKVariableDef));

    std::unique_ptr<CDDSubType> type2 = std::make_unique<CDDSubType>(type1);
    report.CheckEqualObjects(type1, *type2);
    report.WriteTextForm("Type2", *type2);
    report.SerializationSection(*type2);
    report.ReleaseStep("Type2", type2);
    return true;
}

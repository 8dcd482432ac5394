/*
 * Adds three response codes with values 1 to 3 to a CDDResponseCodes, then checks a copy and an
 * assignment against it. It round-trips the first object, not a copy, and files that object's XML.
 */
#include "core/model/DDResponseCodes.h"

#include "core/selftest/SelfTestReport.h"

// The one self-test without a header and without step lines: only its
// serialisation section shows.
bool CDDResponseCodes::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    const auto codes1 = std::make_unique<CDDResponseCodes>(CDDDefinition(1, "response_codes1", ddoKResponseCodesDef));
    const char* const helps[] = {"response_code1", "response_code2", "response_code3"};
    for (int value = 1; value <= 3; ++value) {
        CDDResponseCode code(value);
        code.putKind(ddrcTSUCCESS);
        // value runs from 1 and the array from index 0, so value 1 takes response_code1 and value
        // 3 takes response_code3.
        code.putHelp(helps[value - 1]);
        codes1->AddResponseCode(code);
    }
    const auto codes2 = std::make_unique<CDDResponseCodes>(*codes1);
    report.CheckEqualObjects(*codes1, *codes2);
    CDDResponseCodes codes3;
    codes3 = *codes1;
    report.CheckEqualObjects(*codes1, codes3);
    report.SerializationSection(*codes1);
    WriteTestXml(*codes1, "rescodes_test_xml.xml");
    return true;
}

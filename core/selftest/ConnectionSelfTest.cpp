/*
 * Gives a connection one application instance with value 0 and checks that copy construction and
 * assignment give equal objects. It serializes the copy, writes XML from the original and finally
 * writes the copy's text form.
 */
#include "core/model/DDConnection.h"

#include "core/model/DDArgumentList.h"
#include "core/selftest/SelfTestReport.h"

bool CDDConnection::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CDDConnection ...");
    CDDConnection con1(CDDDefinition(1, "con_test", ddoKConnectionDef));
    CDDArgument instance;
    instance.putValue(CDDCommonVariant(0));
    // The instance is added before copying, so the equality checks include the instance list.
    con1.getAppInstances()->Add(instance);

    const std::unique_ptr<CDDConnection> con2 = report.CopyStep("Con2 = new CDDConnection(Con1)", con1);
    report.CheckEqualObjects(con1, *con2);
    CDDConnection con3;
    report.AssignStep("Con3 = Con1", con3, con1);
    report.CheckEqualObjects(con3, con1);
    report.SerializationSection(*con2);
    WriteTestXml(con1, "Connection_test_xml.xml");
    report.WriteTextForm("Con2", *con2);
    return true;
}

/*
 * Creates a domain that is writable but not readable, copies it and checks copy and assignment for
 * equality. It serializes the copy, writes XML from the original and releases the copy.
 */
#include "core/model/DDDomain.h"

#include "core/selftest/SelfTestReport.h"

bool CDDDomain::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CDDDomain ...");
    report.WriteLine("Create object ...");
    CDDDomain domain1(CDDDefinition(1, "Name1", ddoKDomainDef));
    // Read off and write on, so copies must keep both settings.
    domain1.putHandling(ddvhTRead, false);
    domain1.putHandling(ddvhTWrite, true);

    std::unique_ptr<CDDDomain> domain2 = std::make_unique<CDDDomain>(domain1);
    report.WriteTextForm("Domain2", *domain2);
    report.CheckEqualObjects(domain1, *domain2);
    CDDDomain domain3;
    report.AssignStep("Domain3 = Domain1", domain3, domain1);
    report.CheckEqualObjects(domain1, domain3);
    report.SerializationSection(*domain2);
    WriteTestXml(domain1, "Domain_test_xml.xml");
    report.ReleaseStep("Domain2", domain2);
    return true;
}

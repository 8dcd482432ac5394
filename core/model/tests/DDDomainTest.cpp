/*
 * Checks the domain object, which is a domain-kind definition with an attributes flag, a
 * read/write handling kept as a two-entry bit array that may be absent, and a response-code
 * specifier that may also be absent. The tests cover defaults, how absent parts show in the text,
 * XML and binary forms, equality and the cast helpers. They also read a domain back through the
 * object pointer and check that bad or cut streams leave the target unchanged.
 */
#include "core/model/DDDomain.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDProgram.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// ID 70, named flash, with the response codes set to the reference kind so that a change of kind
// can be detected.
CDDDomain NamedDomain()
{
    CDDDomain domain(CDDDefinition(70, "flash", ddoKDomainDef));
    domain.getResponseCodes()->putKind(ddrcsTReference);
    return domain;
}

// A two-flag handling built from a mask; "11" has both read and write set, which is what a new
// domain holds.
CDDBitArray Handling(const char* mask)
{
    CDDBitArray handling;
    handling.SetArraySize(2);
    handling.SetStringMask(mask);
    return handling;
}

} // namespace

TEST(DDDomain, NewDomainAllowsReadingAndWriting)
{
    const CDDDomain domain;
    EXPECT_TRUE(domain.getHandling(ddvhTRead));
    EXPECT_TRUE(domain.getHandling(ddvhTWrite));
    EXPECT_EQ(domain.getcDefinition()->getKind(), ddoKDomainDef);
    EXPECT_EQ(domain.getTopObjectType(), ddoKDomainDef);
    EXPECT_EQ(domain.getClassType(), enumDDDomainSign);
    const std::string codes = XmlOf(CDDResponseCodeSpecifier());
    // Each set flag becomes an attribute, and a cleared flag is left out.
    EXPECT_EQ(XmlOf(domain), "<DOMAIN READ =\"1\" WRITE =\"1\">" + codes + "</DOMAIN>");

    CDDDomain writeOnly;
    writeOnly.putHandling(ddvhTRead, false);
    EXPECT_EQ(XmlOf(writeOnly), "<DOMAIN WRITE =\"1\">" + codes + "</DOMAIN>");
    writeOnly.putHandling(ddvhTWrite, false);
    EXPECT_EQ(XmlOf(writeOnly), "<DOMAIN>" + codes + "</DOMAIN>");

    CBytes expected;
    // Layout: sign, version, framed definition, the attributes flag as one byte, framed handling,
    // framed response codes.
    expected.Int32(enumDDDomainSign).Int32(1).Frame(*domain.getcDefinition()).Byte(0);
    expected.Frame(Handling("11")).Frame(CDDResponseCodeSpecifier());
    EXPECT_EQ(BinaryOf(domain), expected.text);
    ExpectThrows([] { CDDDomain().FromString(""); }, 0x80004001u, "CDDDomain.FromString",
                 "Method not yet implemented!");
}

TEST(DDDomain, WithoutHandling)
{
    CDDDomain domain;
    domain.setHandlingObj(nullptr);
    EXPECT_FALSE(domain.getHandling(ddvhTRead));
    EXPECT_FALSE(domain.getHandling(ddvhTWrite));
    EXPECT_EQ(XmlOf(domain), "<DOMAIN>" + XmlOf(CDDResponseCodeSpecifier()) + "</DOMAIN>");
    CBytes expected;
    expected.Int32(enumDDDomainSign).Int32(1).Frame(*domain.getcDefinition()).Byte(0);
    // With no handling, the value 0x1002 stands in the handling frame's place.
    expected.Int32(0x1002).Frame(CDDResponseCodeSpecifier());
    EXPECT_EQ(BinaryOf(domain), expected.text);
    EXPECT_FALSE(domain == CDDDomain());

    domain.putHandling(ddvhTRead, true);
    EXPECT_TRUE(domain.getHandling(ddvhTRead));
    // putHandling on an absent handling creates one with both flags clear and then sets only the
    // flag asked for.
    EXPECT_FALSE(domain.getHandling(ddvhTWrite)) << "a new handling starts with both flags clear";
    domain.putHandlingObj(Handling("11"));
    // Once handling "11" is back, the domain equals a new one again.
    EXPECT_TRUE(domain == CDDDomain());
}

TEST(DDDomain, TextForms)
{
    const CDDDomain domain = NamedDomain();
    EXPECT_STREQ(domain.ToString(0), "");
    EXPECT_STREQ(domain.ToString(1), "DOMAIN{DEFINITION{Name:flash}}");
    EXPECT_STREQ(domain.ToString(2), "DOMAIN{DEFINITION{Name:flash, Kind:14}, Handling:11, "
                                     "ResponseCodes:RESPONSE_CODE_SPECIFIER{Kind:1}}");
    CDDDomain bare;
    bare.setHandlingObj(nullptr);
    bare.setResponseCodes(nullptr);
    // An absent handling or specifier is left out of both the text and the XML.
    EXPECT_STREQ(bare.ToString(3), "DOMAIN{DEFINITION{Name:unknown, Kind:14}}");
    EXPECT_EQ(XmlOf(bare), "<DOMAIN></DOMAIN>");
}

TEST(DDDomain, CopiesAssignmentAndEquality)
{
    CDDDomain source = NamedDomain();
    source.putHandling(ddvhTWrite, false);
    source.putAttributesAvailable(true);
    const CDDDomain copy(source);
    EXPECT_TRUE(copy == source);
    // A copy keeps the attributes flag, but assignment does not, so the target keeps false; both
    // copy the handling.
    EXPECT_TRUE(copy.getAttributesAvailable());

    CDDDomain target;
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_FALSE(target.getHandling(ddvhTWrite));
    EXPECT_FALSE(target.getAttributesAvailable());
    CDDDomain bare;
    bare.setResponseCodes(nullptr);
    target = bare;
    // Assigning a domain whose specifier is absent drops the target's specifier.
    EXPECT_EQ(target.getcResponseCodes(), nullptr);

    EXPECT_FALSE(NamedDomain() == source) << "handlings differ";
    CDDDomain otherCodes = NamedDomain();
    otherCodes.getResponseCodes()->putKind(ddrcsTEmbedded);
    EXPECT_FALSE(otherCodes == NamedDomain());
    EXPECT_TRUE(NamedDomain().CompareTo(NamedDomain()));
    const CDDProgram program(CDDDefinition(70, "flash", ddoKDomainDef));
    // CompareTo checks the object's class, not only its definition.
    EXPECT_FALSE(NamedDomain().CompareTo(program)) << "a program is no domain, whatever its definition";
    CDDDomain cast;
    EXPECT_EQ(cast.CastToDomain(), &cast);
    EXPECT_EQ(cast.CastToProgram(), nullptr);
}

TEST(DDDomain, RoundTripsAndBadStreams)
{
    CDDDomain domain = NamedDomain();
    domain.putHandling(ddvhTRead, false);
    // Reading back through the object pointer rebuilds an object of the domain's own class.
    const CDDObjectPtr read = ThroughObjectPtr(domain);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDDomain));
    EXPECT_TRUE(*read.getcPtr() == domain);

    CBytes wrong;
    // The value that marks an absent handling is refused where the response codes belong, and the
    // target stays as it was.
    wrong.Int32(enumDDDomainSign).Int32(1).Frame(*domain.getcDefinition()).Byte(0).Frame(Handling("01")).Int32(
        0x1002);
    CDDDomain target = NamedDomain();
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, target); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(target == NamedDomain());
    ExpectEveryTruncationThrows(domain, NamedDomain());
}

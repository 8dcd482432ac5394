/*
 * Checks CDDResponseCodeSpecifier, which holds either a definition or an embedded response-code
 * set, chosen by its kind. Helpers build an embedded specifier with one MODE_ERROR code and a
 * referring one with definition ID 12. Putting a kind or a member creates the member of that kind
 * and releases the other. The tests also cover equality, copies, the binary form keyed on the
 * kind, null markers for an absent member, bad input that leaves the target unchanged, and the
 * text and XML forms.
 */
#include "core/model/DDResponseCodeSpecifier.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_elements;

namespace {

// A set holding one code of kind MODE_ERROR with the given value and description.
CDDResponseCodeSet OneCode(std::int32_t value, const char* description)
{
    CDDResponseCode code(value);
    code.putKind(ddrcTMODE_ERROR);
    code.putDescription(description);
    CDDResponseCodeSet set;
    set.Add(code);
    return set;
}

CDDResponseCodeSpecifier Embedded(std::int32_t value, const char* description)
{
    CDDResponseCodeSpecifier specifier;
    specifier.putResponseCodeSet(OneCode(value, description));
    return specifier;
}

CDDResponseCodeSpecifier Referring(const char* name)
{
    CDDResponseCodeSpecifier specifier;
    specifier.putDefinition(CDDDefinition(12, name, ddoKResponseCodesDef));
    return specifier;
}

} // namespace

TEST(DDResponseCodeSpecifier, PutKindGivesTheMemberOfTheKind)
{
    CDDResponseCodeSpecifier specifier;
    // A new specifier is undefined and has neither member.
    EXPECT_EQ(specifier.getKind(), ddrcsTUndefined);
    EXPECT_EQ(specifier.getcDefinition(), nullptr);
    EXPECT_EQ(specifier.getcResponseCodeSet(), nullptr);

    // putKind creates a default member for the new kind: a definition with ID -1 and name
    // 'unknown' for reference, an empty set for embedded.
    specifier.putKind(ddrcsTReference);
    ASSERT_NE(specifier.getcDefinition(), nullptr);
    EXPECT_EQ(specifier.getcDefinition()->getID(), -1);
    EXPECT_STREQ(specifier.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(specifier.getcResponseCodeSet(), nullptr);

    specifier.putKind(ddrcsTEmbedded);
    EXPECT_EQ(specifier.getcDefinition(), nullptr) << "the definition is released";
    ASSERT_NE(specifier.getcResponseCodeSet(), nullptr);
    EXPECT_EQ(specifier.getcResponseCodeSet()->getCount(), 0);

    // A kind value outside the named ones is stored as given and leaves both members null.
    specifier.putKind(static_cast<enumDDResponseCodeSpecifierType>(5));
    EXPECT_EQ(specifier.getKind(), 5);
    EXPECT_EQ(specifier.getcDefinition(), nullptr);
    EXPECT_EQ(specifier.getcResponseCodeSet(), nullptr);
}

TEST(DDResponseCodeSpecifier, SettersKeepOnlyTheirOwnMember)
{
    CDDResponseCodeSpecifier specifier = Embedded(1, "one");
    // putDefinition switches to the reference kind and drops the embedded set.
    specifier.putDefinition(CDDDefinition(12, "RC", ddoKResponseCodesDef));
    EXPECT_EQ(specifier.getKind(), ddrcsTReference);
    EXPECT_EQ(specifier.getcResponseCodeSet(), nullptr);
    const CDDDefinition* held = specifier.getcDefinition();
    // A second putDefinition assigns into the definition already held, so its address stays and
    // only its content changes.
    specifier.putDefinition(CDDDefinition(13, "RD", ddoKResponseCodesDef));
    EXPECT_EQ(specifier.getcDefinition(), held) << "assigned into the held definition";
    EXPECT_STREQ(held->getName(), "RD");

    specifier.putResponseCodeSet(OneCode(2, "two"));
    EXPECT_EQ(specifier.getKind(), ddrcsTEmbedded);
    EXPECT_EQ(specifier.getcDefinition(), nullptr);
    ASSERT_NE(specifier.getcResponseCodeSet(), nullptr);

    // setDefinition(nullptr) still selects the reference kind, now with no member at all.
    specifier.setDefinition(nullptr);
    EXPECT_EQ(specifier.getKind(), ddrcsTReference);
    EXPECT_EQ(specifier.getcDefinition(), nullptr);
    EXPECT_EQ(specifier.getcResponseCodeSet(), nullptr);

    // setResponseCodeSet takes the set and switches the kind to embedded.
    specifier.setResponseCodeSet(std::make_unique<CDDResponseCodeSet>(OneCode(3, "three")));
    EXPECT_EQ(specifier.getKind(), ddrcsTEmbedded);
    EXPECT_EQ(specifier.getcResponseCodeSet()->getCount(), 1);
}

TEST(DDResponseCodeSpecifier, EqualityCopiesAndAssignment)
{
    EXPECT_TRUE(CDDResponseCodeSpecifier() == CDDResponseCodeSpecifier());
    // Different kinds are unequal, and embedded sets compare their codes down to the description.
    EXPECT_FALSE(Embedded(1, "one") == Referring("RC"));
    EXPECT_TRUE(Embedded(1, "one") == Embedded(1, "one"));
    EXPECT_FALSE(Embedded(1, "one") == Embedded(1, "uno"));
    EXPECT_TRUE(Referring("RC") == Referring("other name")) << "definitions with equal IDs";

    // The copy owns a distinct set object.
    const CDDResponseCodeSpecifier source = Embedded(1, "one");
    const CDDResponseCodeSpecifier copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_NE(copy.getcResponseCodeSet(), source.getcResponseCodeSet());

    CDDResponseCodeSpecifier target = Referring("RC");
    // Assignment takes the source's kind and drops the target's definition; assigning an undefined
    // specifier drops the set too.
    target = source;
    EXPECT_EQ(target.getKind(), ddrcsTEmbedded);
    EXPECT_EQ(target.getcDefinition(), nullptr);
    EXPECT_TRUE(target == source);
    target = CDDResponseCodeSpecifier();
    EXPECT_EQ(target.getcResponseCodeSet(), nullptr);
}

TEST(DDResponseCodeSpecifier, BinaryFormByKind)
{
    // Signature, version 1, then the kind: -1 writes nothing more, 0 adds the framed set and 1 the
    // framed definition.
    EXPECT_EQ(BinaryOf(CDDResponseCodeSpecifier()),
              CBytes().Int32(enumDDResponseCodeSpecifierSign).Int32(1).Int32(-1).text);

    const CDDResponseCodeSpecifier embedded = Embedded(1, "one");
    EXPECT_EQ(BinaryOf(embedded), CBytes()
                                      .Int32(enumDDResponseCodeSpecifierSign)
                                      .Int32(1)
                                      .Int32(0)
                                      .Frame(*embedded.getcResponseCodeSet())
                                      .text);
    const CDDResponseCodeSpecifier referring = Referring("RC");
    EXPECT_EQ(BinaryOf(referring), CBytes()
                                       .Int32(enumDDResponseCodeSpecifierSign)
                                       .Int32(1)
                                       .Int32(1)
                                       .Frame(*referring.getcDefinition())
                                       .text);

    // Each form is read into a referring specifier, so the read must replace both kind and member.
    for (const CDDResponseCodeSpecifier& written : {embedded, referring, CDDResponseCodeSpecifier()}) {
        CDDResponseCodeSpecifier read = Referring("old");
        ReadFrom(BinaryOf(written), read);
        EXPECT_TRUE(read == written) << written.getKind();
        EXPECT_EQ(BinaryOf(read), BinaryOf(written));
    }
}

TEST(DDResponseCodeSpecifier, AbsentMemberOfItsKindWritesItsNullMarker)
{
    CDDResponseCodeSpecifier noSet;
    // An absent set still writes kind 0, followed by the single integer 4611; reading it back
    // keeps the embedded kind with no set.
    noSet.setResponseCodeSet(nullptr);
    const std::string bytes = CBytes().Int32(enumDDResponseCodeSpecifierSign).Int32(1).Int32(0).Int32(4611).text;
    EXPECT_EQ(BinaryOf(noSet), bytes);
    CDDResponseCodeSpecifier read = Embedded(1, "one");
    ReadFrom(bytes, read);
    EXPECT_EQ(read.getKind(), ddrcsTEmbedded);
    EXPECT_EQ(read.getcResponseCodeSet(), nullptr);
    // The XML then has an empty RESPONSE_CODE_TYPE element.
    EXPECT_EQ(XmlOf(read), "<RESPONSE_CODE_SPECIFIER Kind = \"0\"><RESPONSE_CODE_TYPE></RESPONSE_CODE_TYPE>"
                           "</RESPONSE_CODE_SPECIFIER>");

    CDDResponseCodeSpecifier noDefinition;
    noDefinition.setDefinition(nullptr);
    // An absent definition under kind 1 is written as the single integer 4103.
    EXPECT_EQ(BinaryOf(noDefinition), CBytes().Int32(enumDDResponseCodeSpecifierSign).Int32(1).Int32(1).Int32(4103).text);
}

TEST(DDResponseCodeSpecifier, WrongMemberSignatureAndTruncationsChangeNothing)
{
    const CDDResponseCodeSpecifier target = Referring("old");
    // Kind 0 followed by a definition signature is refused, and the target must stay equal and
    // byte-identical.
    const CBytes wrong = CBytes().Int32(enumDDResponseCodeSpecifierSign).Int32(1).Int32(0).Int32(enumDDDefinitionSign);
    CDDResponseCodeSpecifier read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    // Truncations are checked for both kinds, each paired with a specifier of the other kind.
    ExpectEveryTruncationThrows(Embedded(1, "one"), target);
    ExpectEveryTruncationThrows(Referring("RC"), Embedded(1, "one"));
}

TEST(DDResponseCodeSpecifier, TextForms)
{
    EXPECT_STREQ(Embedded(1, "one").ToString(0), "");
    // Level 1 shows only the kind, level 2 adds the set count or the definition name, and an
    // undefined specifier shows kind -1 at level 3 too.
    EXPECT_STREQ(Embedded(1, "one").ToString(1), "RESPONSE_CODE_SPECIFIER{Kind:0}");
    EXPECT_STREQ(Embedded(1, "one").ToString(2), "RESPONSE_CODE_SPECIFIER{Kind:0, ResponseCodes:SET{Count:1}}");
    EXPECT_STREQ(Referring("RC").ToString(2), "RESPONSE_CODE_SPECIFIER{Kind:1, Definition:DEFINITION{Name:RC}}");
    EXPECT_STREQ(CDDResponseCodeSpecifier().ToString(3), "RESPONSE_CODE_SPECIFIER{Kind:-1}");
    // FromString is not implemented and throws with code 0x80004001.
    ExpectThrows([] { CDDResponseCodeSpecifier().FromString(""); }, 0x80004001u,
                 "CDDResponseCodeSpecifier.FromString", "Method not yet implemented!");
}

TEST(DDResponseCodeSpecifier, XmlCarriesTheMemberAsContent)
{
    // XML carries the kind as an attribute and the member inside RESPONSE_CODE_TYPE: codes with
    // number, type name and description, or an OBJECT_REF naming the definition.
    EXPECT_EQ(XmlOf(Embedded(1, "one")),
              "<RESPONSE_CODE_SPECIFIER Kind = \"0\"><RESPONSE_CODE_TYPE><RESPONSE_CODES>"
              "<RESPONSE_CODE INTNUMBER = \"1\" RESPONSE_CODE_TYPE = \"MODE_ERROR\" DESCRIPTION = \"one\"/>"
              "</RESPONSE_CODES></RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER>");
    EXPECT_EQ(XmlOf(Referring("RC")), "<RESPONSE_CODE_SPECIFIER Kind = \"1\"><RESPONSE_CODE_TYPE>"
                                      "<OBJECT_REF idref = \"RC\"/></RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER>");
    EXPECT_EQ(XmlOf(CDDResponseCodeSpecifier()), "<RESPONSE_CODE_SPECIFIER Kind = \"-1\"><RESPONSE_CODE_TYPE>"
                                                 "</RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER>");
}

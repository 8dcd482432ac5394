/*
 * Checks the dedicated value, which is a variant paired with a description and a help text, and
 * the set that keys such values by their variant's text. The tests cover the default value, the
 * text form at each detail level, equality, the XML form, the exact binary layout and what happens
 * on bad or cut streams. A local helper builds the named values. The shared testing elements write
 * and read the binary and XML forms, and the tests compare these with bytes built by hand.
 */
#include "core/model/DDDedicatedValue.h"
#include "core/model/DDDedicatedValueSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Sets the description and then the help on a copy of the variant; help defaults to empty, so most
// cases pass only a description.
CDDDedicatedValue Named(const CDDCommonVariant& value, const char* description, const char* help = "")
{
    CDDDedicatedValue named(value);
    named.putDescription(description);
    named.putHelp(help);
    return named;
}

} // namespace

TEST(DDDedicatedValue, FieldsEqualityAndText)
{
    const CDDDedicatedValue plain;
    EXPECT_EQ(plain.getValue()->getVariantType(), vtNull);
    EXPECT_STREQ(plain.ToString(1), "VARIANTEX{Variant:NULL}");

    const CDDDedicatedValue named = Named(5, "Five", "help");
    // Level 0 prints nothing, level 1 prints only the variant, and level 2 adds both texts.
    EXPECT_STREQ(named.ToString(0), "");
    EXPECT_STREQ(named.ToString(1), "VARIANTEX{Variant:5}");
    EXPECT_STREQ(named.ToString(2), "VARIANTEX{Variant: 5, Description: \"Five\", Help: \"help\"}");
    EXPECT_TRUE(named == CDDDedicatedValue(named));
    // 5 and 5L give equal values, so equality follows the typed variant's own comparison.
    EXPECT_TRUE(named == Named(5L, "Five", "help")) << "the typed value's equality";
    EXPECT_FALSE(named == Named(6, "Five", "help"));
    EXPECT_FALSE(named == Named(5, "five", "help"));
    EXPECT_FALSE(named == Named(5, "Five", ""));

    CDDDedicatedValue assigned;
    assigned = named;
    EXPECT_TRUE(assigned == named);
    assigned.putValue(CDDCommonVariant("x"));
    EXPECT_STREQ(assigned.getValue()->getString(), "x");
    ExpectThrows([] { CDDDedicatedValue().FromString(""); }, 0x80004001u, "CDDDedicatedValue::FromString",
                 "Not yet implemented.");
}

TEST(DDDedicatedValue, XmlWritesTheTextsAsContent)
{
    // The description is written escaped, with '<' as a numeric reference, and empty texts leave
    // the element empty.
    EXPECT_EQ(XmlOf(Named(5, "a<b", "h")), "<VARIANT_EX> Description = \"a&#60;b\" Help = \"h\"</VARIANT_EX>");
    EXPECT_EQ(XmlOf(Named(5, "")), "<VARIANT_EX></VARIANT_EX>");
}

TEST(DDDedicatedValue, BinaryForm)
{
    const CDDDedicatedValue written = Named(CDDCommonVariant("on"), "On", "help");
    // Expected layout: class sign, version 1, the framed variant, then the description and the
    // help as texts, in that order.
    const CBytes expected =
        CBytes().Int32(enumDDDedicatedValueSign).Int32(1).Frame(*written.getValue()).Text("On").Text("help");
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDDedicatedValue read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);

    // A string option's sign stands where the variant should begin, so the read must throw and the
    // target must still equal its old value.
    const CBytes wrong = CBytes().Int32(enumDDDedicatedValueSign).Int32(1).Int32(enumDDStringOptionSign);
    CDDDedicatedValue unchanged = Named(1, "old");
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, unchanged); }, 0x80005000u,
                                      "CDDDedicatedValue::Deserialize", "CDDDedicatedValue");
    EXPECT_TRUE(unchanged == Named(1, "old"));
    ExpectEveryTruncationThrows(written, Named(1, "old", "old"));
}

TEST(DDDedicatedValueSet, KeyedByTheValuesText)
{
    // The key is the variant's text, so 2.5 is keyed as "2.5".
    EXPECT_STREQ(CDDDedicatedValue_makeKey::make_key(Named(CDDCommonVariant(2.5), "")), "2.5");
    CDDDedicatedValueSet set;
    set.Add(Named(5, "Five"));
    // 5L makes the same key "5" as 5, so the set refuses it as a duplicate and keeps the first
    // entry.
    ExpectThrows([&] { set.Add(Named(5L, "Long five")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    set.Add(Named(6, "Six"));
    EXPECT_EQ(set.getCount(), 2);
    ASSERT_NE(set.getcItem("5"), nullptr);
    EXPECT_STREQ(set.getcItem("5")->getDescription(), "Five");
    // An empty set writes no XML at all, not even a wrapper.
    EXPECT_EQ(XmlOf(CDDDedicatedValueSet()), "") << "no enclosing element";

    CDDDedicatedValueSet read;
    ReadFrom(BinaryOf(set), read);
    EXPECT_TRUE(read == set);
}

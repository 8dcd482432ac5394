/*
 * Tests CDDStringOption, an ident variant with description and help texts, and CDDStringOptionSet,
 * which keys options by the ident's text. A small builder makes the options each test needs. The
 * tests cover defaults, equality and assignment, the binary round trip and its failures, and the
 * XML and ToString forms. They also check the set's unique-key rule and that the key is fixed when
 * an option is added. A failed read must leave its target unchanged.
 */
#include "core/model/DDStringOption.h"
#include "core/model/DDStringOptionSet.h"

#include "core/model/tests/TestElements.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// Builds an option with the given ident and texts. When both texts are empty, the XML form below
// carries neither attribute.
CDDStringOption Option(const CDDCommonVariant& ident, const char* description, const char* help = "")
{
    CDDStringOption option(ident);
    option.putDescription(description);
    option.putHelp(help);
    return option;
}

} // namespace

TEST(DDStringOption, DefaultOption)
{
    const CDDStringOption option;
    // A default option holds integer ident 0, which ToString prints at levels 1 and 2; level 0
    // gives an empty text.
    EXPECT_EQ(option.getIdent()->getVariantType(), vtInteger);
    EXPECT_EQ(option.getIdent()->getInt(), 0);
    EXPECT_TRUE(option == CDDStringOption());
    EXPECT_STREQ(option.ToString(0), "");
    EXPECT_STREQ(option.ToString(1), "StringOption{Ident:0}");
    EXPECT_STREQ(option.ToString(2), "StringOption{Ident:0, Description:, Help:}");
    EXPECT_TRUE(option < option);
    ExpectThrows([] { CDDStringOption().FromString(""); }, 0x80004001u, "CDDStringOption.FromString",
                 "Method not yet implemented!");
}

TEST(DDStringOption, EqualityComparesIdentThenTexts)
{
    const CDDStringOption option = Option("A1", "First", "help");
    EXPECT_TRUE(option == CDDStringOption(option));
    EXPECT_FALSE(option == Option("A1", "first", "help")) << "letter case counts";
    EXPECT_FALSE(option == Option("A1", "First", "Help"));
    EXPECT_FALSE(option == Option("A2", "First", "help"));
    // An int 1 and a long 1 compare equal as idents, but comparing an integer ident with a string
    // ident throws EVariantException instead of returning false.
    EXPECT_TRUE(Option(1, "x") == Option(1L, "x")) << "the typed value's equality";
    EXPECT_THROW((void)(Option(1, "x") == Option("a", "x")), EVariantException);

    CDDStringOption assigned;
    assigned = option;
    EXPECT_TRUE(assigned == option);
    *assigned.getIdent() = CDDCommonVariant("B");
    // Writing through getIdent changes the stored ident of the assigned option in place.
    EXPECT_STREQ(assigned.getIdent()->getString(), "B");
}

TEST(DDStringOption, BinaryForm)
{
    const CDDStringOption written = Option(CDDCommonVariant(5L), "Five", "help");
    // Expected stream: the option signature, version 1, the ident in its own frame, then
    // description and help as texts, in that order.
    const CBytes expected =
        CBytes().Int32(enumDDStringOptionSign).Int32(1).Frame(*written.getIdent()).Text("Five").Text("help");
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDStringOption read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    // The read ident keeps its long type, so the variant type survives the round trip.
    EXPECT_EQ(read.getIdent()->getVariantType(), vtLong);

    // Here a different class signature sits where the ident frame should start. The read must
    // throw an error that names the ident member and keep the option's old values.
    const CBytes wrong = CBytes().Int32(enumDDStringOptionSign).Int32(1).Int32(enumDDNamedVariantSign);
    CDDStringOption unchanged = Option("old", "old");
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, unchanged); }, 0x80005000u,
                                      "CDDStringOption::Deserialize", "CDDStringOption::mIdent");
    EXPECT_TRUE(unchanged == Option("old", "old"));
    ExpectEveryTruncationThrows(written, Option("old", "old", "old"));
}

TEST(DDStringOption, XmlCarriesTheIdentAsContent)
{
    // In XML the ident becomes VALUE content typed as NUMBER or STRING, while description and help
    // become attributes with '<' and '>' escaped as numeric character references.
    EXPECT_EQ(XmlOf(Option(5, "Five <5>", "h")), "<StringOptionS_ELEMENT DESCRIPTION = \"Five &#60;5&#62;\""
                                                 " HELP = \"h\"><VALUE><NUMBER>5</NUMBER></VALUE>"
                                                 "</StringOptionS_ELEMENT>");
    EXPECT_EQ(XmlOf(Option("abc", "")), "<StringOptionS_ELEMENT><VALUE><STRING>abc</STRING></VALUE>"
                                        "</StringOptionS_ELEMENT>");
}

TEST(DDStringOptionSet, KeyedByTheIdentsText)
{
    // The key is the ident's text, so integer 5 and string "5" both give key "5".
    EXPECT_STREQ(CDDStringOption_makeKey::make_key(Option(5, "")), "5");
    EXPECT_STREQ(CDDStringOption_makeKey()(Option("5", "")), "5");

    CDDStringOptionSet set;
    set.Add(Option(1, "one"));
    // Because those keys collide, adding string "1" after integer 1 throws the unique-key error.
    ExpectThrows([&] { set.Add(Option("1", "string one")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    set.Add(Option("two", "Two"));
    EXPECT_EQ(set.getCount(), 2);

    CDDStringOption* stored = set.getItem("1");
    ASSERT_NE(stored, nullptr);
    *stored->getIdent() = CDDCommonVariant(7);
    // Changing the stored ident to 7 does not move the item: it is still found under "1" and not
    // under "7".
    EXPECT_EQ(set.getItem("1"), stored) << "the key stays";
    EXPECT_EQ(set.getItem("7"), nullptr);

    CDDStringOptionSet single;
    single.Add(Option(3, "Three"));
    EXPECT_EQ(XmlOf(single), "<StringOptionS><StringOptionS_ELEMENT DESCRIPTION = \"Three\">"
                             "<VALUE><NUMBER>3</NUMBER></VALUE></StringOptionS_ELEMENT></StringOptionS>");
    EXPECT_EQ(XmlOf(CDDStringOptionSet()), "<StringOptionS></StringOptionS>");
    EXPECT_STREQ(single.ToString(2), "SET{Count:1, Items:map{StringOption{Ident:3}}}");

    CDDStringOptionSet read;
    // A binary round trip gives an equal set that writes exactly the same bytes again.
    ReadFrom(BinaryOf(set), read);
    EXPECT_TRUE(read == set);
    EXPECT_EQ(BinaryOf(read), BinaryOf(set));
}

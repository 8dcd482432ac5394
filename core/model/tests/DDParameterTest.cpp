/*
 * Tests CDDParameter, which holds a name, a description, a help text and an optional item
 * definition, and CDDParameterList, an ordered list of parameters. They check the default and full
 * text, XML and binary forms, and equality under both case settings. They also check how copies
 * and assignment handle the owned item, and that a wrong item marker, a frame of another class or
 * any truncation throws and leaves the target as it was.
 */
#include "core/model/DDParameter.h"
#include "core/model/DDParameterList.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_elements;

namespace {

class DDParameter : public ::testing::Test {
protected:
    // Restores case-sensitive comparison after every test, since one test switches it off globally
    // and later tests would otherwise compare names without case.
    void TearDown() override { CStrPP::SetCaseSensitivity(1); }
};

using DDParameterList = DDParameter;

// Builds a parameter whose item always has ID 7 and the variable definition kind; only the item
// name varies. Equality ignores the item name, as the equality test shows.
CDDParameter Parameter(const char* name, const char* itemName, const char* description = "", const char* help = "")
{
    CDDParameter parameter;
    parameter.putName(name);
    parameter.putDescription(description);
    parameter.putHelp(help);
    parameter.putItem(CDDDefinition(7, itemName, ddoKVariableDef));
    return parameter;
}

} // namespace

TEST_F(DDParameter, DefaultParameterForms)
{
    const CDDParameter parameter;
    EXPECT_STREQ(parameter.getName(), "unknown");
    EXPECT_STREQ(parameter.getDescription(), "");
    EXPECT_STREQ(parameter.getHelp(), "");
    EXPECT_EQ(parameter.getcItem(), nullptr);
    EXPECT_EQ(parameter.getClassType(), enumDDParameterSign);

    CBytes expected;
    // The default binary form is the class sign (the same value as enumDDParameterSign), 1, the
    // name, the empty description and help, and a final value that stands in place of the missing
    // item frame.
    expected.Int32(0x37).Int32(1).Text("unknown").Int32(0).Int32(0).Int32(0x1007);
    EXPECT_EQ(BinaryOf(parameter), expected.text);
    // Levels -1, 0 and 1 all give the short form. Level 2 adds the description and help, and level
    // 3 additionally shows the item's kind.
    for (const int level : {-1, 0, 1})
        EXPECT_STREQ(parameter.ToString(level), "PARAMETER{Name:unknown}") << level;
    EXPECT_STREQ(parameter.ToString(2), "PARAMETER{Name:unknown, Description:, Help:}");
    EXPECT_EQ(XmlOf(parameter), "<PARAMETER NAME = \"unknown\" idref = \"\"/>");
    ExpectThrows([&] { CDDParameter().FromString(""); }, 0x80004001u, "CDDParameter.FromString",
                 "Method not yet implemented!");
}

TEST_F(DDParameter, TextAndXmlOfAFullParameter)
{
    // The name p<1> shows that the XML form writes < and > as numeric character references. The
    // two shorter parameters show that an empty help or description is left out of the XML.
    const CDDParameter parameter = Parameter("p<1>", "var", "the description", "the help");
    EXPECT_STREQ(parameter.ToString(2), "PARAMETER{Name:p<1>, Description:the description, Help:the help, "
                                        "Item:DEFINITION{Name:var}}");
    EXPECT_STREQ(parameter.ToString(3), "PARAMETER{Name:p<1>, Description:the description, Help:the help, "
                                        "Item:DEFINITION{Name:var, Kind:0}}");
    EXPECT_EQ(XmlOf(parameter), "<PARAMETER NAME = \"p&#60;1&#62;\" idref = \"var\" HELP = \"the help\" "
                                "DESCRIPTION = \"the description\"/>");
    EXPECT_EQ(XmlOf(Parameter("p", "var")), "<PARAMETER NAME = \"p\" idref = \"var\"/>");
    EXPECT_EQ(XmlOf(Parameter("p", "var", "d")), "<PARAMETER NAME = \"p\" idref = \"var\" DESCRIPTION = \"d\"/>");
}

TEST_F(DDParameter, EqualityComparesItemsAndTexts)
{
    const CDDParameter parameter = Parameter("P", "var", "d", "h");
    EXPECT_TRUE(parameter == Parameter("P", "var", "d", "h"));
    // Items compare by ID, so a different item name with the same ID is still equal.
    EXPECT_TRUE(parameter == Parameter("P", "other name, same ID", "d", "h"));
    EXPECT_FALSE(parameter == Parameter("Q", "var", "d", "h"));
    EXPECT_FALSE(parameter == Parameter("P", "var", "x", "h"));
    EXPECT_FALSE(parameter == Parameter("P", "var", "d", "x"));
    CDDParameter withoutItem(parameter);
    withoutItem.setItem(nullptr);
    // A missing item makes the parameters unequal in both directions.
    EXPECT_FALSE(parameter == withoutItem);
    EXPECT_FALSE(withoutItem == parameter);
    EXPECT_TRUE(CDDParameter() == CDDParameter());

    // Names compare case-sensitively until the global setting is switched off. After that,
    // differences of case in the description and help also pass.
    EXPECT_FALSE(parameter == Parameter("p", "var", "d", "h"));
    CStrPP::SetCaseSensitivity(0);
    EXPECT_TRUE(parameter == Parameter("p", "var", "D", "H"));
    EXPECT_TRUE(parameter < parameter);
    EXPECT_TRUE(CDDParameter() < parameter);
    // The key used by make_key, both as a static call and as a function object, is the name as
    // stored.
    EXPECT_STREQ(CDDParameter_makeKey::make_key(parameter), "P");
    EXPECT_STREQ(CDDParameter_makeKey()(parameter), "P");
}

TEST_F(DDParameter, CopiesAssignmentsAndItemAccessors)
{
    const CDDParameter source = Parameter("P", "var", "d", "h");
    const CDDParameter copy(source);
    ASSERT_NE(copy.getcItem(), nullptr);
    // Copy construction gives the copy its own item object rather than sharing the source's.
    EXPECT_NE(copy.getcItem(), source.getcItem());
    EXPECT_TRUE(copy == source);

    CDDParameter target = Parameter("T", "other");
    // The pointer is kept to confirm that assignment writes into the existing item instead of
    // replacing it.
    const CDDDefinition* item = target.getcItem();
    target = source;
    EXPECT_EQ(target.getcItem(), item) << "assigned into the present item";
    EXPECT_STREQ(target.getcItem()->getName(), "var");
    EXPECT_STREQ(target.getName(), "P");
    EXPECT_STREQ(target.getDescription(), "d");
    EXPECT_STREQ(target.getHelp(), "h");

    // Assigning a parameter without an item drops the target's item. The next assignment then
    // creates a new item, separate from the source's.
    target = CDDParameter();
    EXPECT_EQ(target.getcItem(), nullptr) << "an assigned absent item removes the own one";
    target = source;
    ASSERT_NE(target.getcItem(), nullptr);
    EXPECT_NE(target.getcItem(), source.getcItem());

    // setItem takes ownership of the given definition, while putItem stores one built from a
    // value. Each replaces the previous item.
    target.setItem(std::make_unique<CDDDefinition>(9, "given", ddoKRecordDef));
    EXPECT_STREQ(target.getcItem()->getName(), "given");
    target.putItem(CDDDefinition(10, "put", ddoKArrayDef));
    EXPECT_STREQ(target.getcItem()->getName(), "put");
    EXPECT_EQ(target.getcItem()->getKind(), ddoKArrayDef);
}

TEST_F(DDParameter, BinaryRoundTripAndNullItem)
{
    const CDDParameter written = Parameter("P", "var", "d", "h");
    CBytes expected;
    // The full layout is the sign, 1, the three texts and then the item frame.
    expected.Int32(enumDDParameterSign).Int32(1).Text("P").Text("d").Text("h").Frame(*written.getcItem());
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDParameter read;
    // Reading the hand-built bytes shows that reader and writer agree on this layout.
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getcItem()->getID(), 7);

    // read still holds the item from the previous read, and the default's null marker must clear
    // it.
    ReadFrom(BinaryOf(CDDParameter()), read);
    EXPECT_EQ(read.getcItem(), nullptr) << "the null marker replaces the item read before";
    EXPECT_STREQ(read.getName(), "unknown");
}

TEST_F(DDParameter, WrongItemMarkerAndTruncationsChangeNothing)
{
    const CDDParameter target = Parameter("T", "kept", "d", "h");
    // None of these values is accepted in the item position, so every read throws. read begins as
    // a copy of target and must still match it byte for byte afterwards.
    for (const std::int32_t marker : {0x1000, 0x1037, 0x37, 2}) {
        CBytes bytes;
        bytes.Int32(enumDDParameterSign).Int32(1).Text("P").Text("").Text("").Int32(marker);
        CDDParameter read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    ExpectEveryTruncationThrows(Parameter("P", "var", "d", "h"), target);
}

TEST_F(DDParameterList, KeepsParametersInOrder)
{
    CDDParameterList list;
    list.Add(Parameter("B", "b"));
    // The second argument to Add places A before B, so A sits at index 0 and FindFirst finds B at
    // 1.
    list.Add(Parameter("A", "a"), 1);
    ASSERT_EQ(list.getCount(), 2);
    EXPECT_STREQ(list.getcItem(0)->getName(), "A");
    EXPECT_EQ(list.FindFirst(Parameter("B", "b")), 1);
    EXPECT_EQ(CDDParameterList::ClassType, enumDDParameterListSign);

    EXPECT_STREQ(list.ToString(1), "LIST{Count:2}");
    EXPECT_STREQ(list.ToString(2), "LIST{Count:2, Items:vector{PARAMETER{Name:A}, PARAMETER{Name:B}}}");
    EXPECT_EQ(XmlOf(list), "<PARAMETER_LIST><PARAMETER NAME = \"A\" idref = \"a\"/>"
                           "<PARAMETER NAME = \"B\" idref = \"b\"/></PARAMETER_LIST>");
    EXPECT_EQ(XmlOf(CDDParameterList()), "<PARAMETER_LIST></PARAMETER_LIST>");

    CBytes expected;
    // The list form is the sign, 1, the count and then one frame per parameter, in list order.
    expected.Int32(enumDDParameterListSign).Int32(1).Int32(2).Frame(*list.getcItem(0)).Frame(*list.getcItem(1));
    EXPECT_EQ(BinaryOf(list), expected.text);
    CDDParameterList read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == list);
    ExpectThrows([&] { list.FromString(""); }, 0x80004001u, "CDDCommonList.FromString",
                 "Method not yet implemented!");
}

TEST_F(DDParameterList, RefusesElementFramesOfAnotherClass)
{
    CBytes bytes;
    // The second frame is a CDDDefinition, not a parameter. The read throws on it, and read is
    // left with the one element read before.
    bytes.Int32(enumDDParameterListSign).Int32(1).Int32(2).Frame(Parameter("A", "a")).Frame(CDDDefinition());
    CDDParameterList read;
    ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                      "CDDCommonList::Read(istream& stream)");
    EXPECT_EQ(read.getCount(), 1);

    CDDParameterList list;
    list.Add(Parameter("A", "a", "d", "h"));
    list.Add(CDDParameter());
    CDDParameterList target;
    target.Add(Parameter("T", "t"));
    // Every prefix of the two-item form must throw, from the empty string to a cut inside the
    // default parameter's frame.
    for (std::size_t cut = 0; cut < BinaryOf(list).size(); ++cut) {
        CDDParameterList partial(target);
        EXPECT_THROW(ReadFrom(BinaryOf(list).substr(0, cut), partial), ESerializeException) << cut;
    }
}

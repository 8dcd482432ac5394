/*
 * Tests response codes, sets of them keyed by value, and the named response-codes object that
 * holds such a set. The helpers build a code field by field, gather codes into a set and wrap a
 * set in an object whose definition has the response-codes kind. Each test then checks defaults,
 * equality, text, XML or binary forms against those builds. Expected binary streams are laid out
 * with CBytes in the order the writers emit fields, so a change to any field order shows up here.
 * The last tests pin down when copies of the object share one set and when each gets its own.
 */
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodes.h"

#include "core/model/DDItemArray.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Builds the code from its value, then sets kind, description and help through their put methods;
// help defaults to empty so most tests give only three fields.
CDDResponseCode Code(std::int32_t value, enumDDResponseCodeType kind, const char* description, const char* help = "")
{
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    code.putHelp(help);
    return code;
}

// Adds the codes in list order; the set rejects a second code with the same value, so a duplicate
// in the list would throw from here.
CDDResponseCodeSet SetOf(std::initializer_list<CDDResponseCode> codes)
{
    CDDResponseCodeSet set;
    for (const CDDResponseCode& code : codes)
        set.Add(code);
    return set;
}

CDDDefinition CodesDefinition(std::int32_t id, const char* name)
{
    return CDDDefinition(id, name, ddoKResponseCodesDef);
}

// The definition carries ddoKResponseCodesDef, which CastToResponseCodes needs before it returns
// the object, as the constructor test shows.
CDDResponseCodes NamedCodes(std::int32_t id, const char* name, std::initializer_list<CDDResponseCode> codes)
{
    CDDResponseCodes object(CodesDefinition(id, name));
    object.putResponseCodeSet(SetOf(codes));
    return object;
}

} // namespace

TEST(DDResponseCode, DefaultsAndBinaryForm)
{
    const CDDResponseCode code;
    EXPECT_EQ(code.getValue(), 0);
    EXPECT_EQ(code.getKind(), ddrcTUndefined);
    EXPECT_STREQ(code.getDescription(), "");
    EXPECT_STREQ(code.getHelp(), "");
    // Default binary form is the sign, 1, value 0, kind -1 for ddrcTUndefined, then one zero int32
    // for each of the two empty strings.
    EXPECT_EQ(BinaryOf(code), CBytes().Int32(enumDDResponseCodeSign).Int32(1).Int32(0).Int32(-1).Int32(0).Int32(0).text);

    // Kind 42 is outside the named kinds, yet it is written and read back unchanged, so neither
    // direction checks the kind's range.
    for (const auto kind : {ddrcTMODE_ERROR, static_cast<enumDDResponseCodeType>(42)}) {
        const CDDResponseCode written = Code(5, kind, "mode", "help");
        const CBytes expected = CBytes().Int32(enumDDResponseCodeSign).Int32(1).Int32(5).Int32(kind).Text("mode").Text("help");
        EXPECT_EQ(BinaryOf(written), expected.text);
        CDDResponseCode read;
        ReadFrom(expected.text, read);
        EXPECT_TRUE(read == written);
        EXPECT_EQ(read.getKind(), kind) << "read as stored";
    }
}

TEST(DDResponseCode, EqualityCopiesAndAssignment)
{
    const CDDResponseCode code = Code(5, ddrcTMODE_ERROR, "mode", "help");
    // Equality compares value, kind, description and help; each of the following lines changes
    // exactly one of them.
    EXPECT_TRUE(code == CDDResponseCode(code));
    EXPECT_FALSE(code == Code(5, ddrcTPROCESS_ERROR, "mode", "help")) << "kind";
    EXPECT_FALSE(code == Code(6, ddrcTMODE_ERROR, "mode", "help")) << "value";
    EXPECT_FALSE(code == Code(5, ddrcTMODE_ERROR, "Mode", "help")) << "description, case-sensitive";
    EXPECT_FALSE(code == Code(5, ddrcTMODE_ERROR, "mode", "")) << "help";

    CDDResponseCode assigned;
    assigned = code;
    EXPECT_TRUE(assigned == code);
    EXPECT_EQ(assigned.getValue(), 5);
}

TEST(DDResponseCode, TextForms)
{
    const CDDResponseCode code = Code(5, ddrcTMODE_ERROR, "mode", "help");
    EXPECT_STREQ(code.ToString(0), "");
    EXPECT_STREQ(code.ToString(1), "RESPONSE_CODE{}");
    // The kind prints as its number, so ddrcTMODE_ERROR shows as 4, matching the XML table below.
    EXPECT_STREQ(code.ToString(2), "RESPONSE_CODE{Value:5, Description:mode, Help:help, Kind:4}");
    ExpectThrows([] { CDDResponseCode().FromString("x"); }, 0x80004001u, "CDDResponseCode.FromString",
                 "Method not yet implemented!");
}

TEST(DDResponseCode, XmlNamesTheKindAndTrimsTheHelp)
{
    // Help made only of spaces trims to nothing and its HELP attribute is dropped from the XML,
    // while the '<' in the description is written as a numeric entity.
    const CDDResponseCode blanks = Code(3, ddrcTDATA_ENTRY_ERROR, "a<b", "   ");
    EXPECT_EQ(XmlOf(blanks),
              "<RESPONSE_CODE INTNUMBER = \"3\" RESPONSE_CODE_TYPE = \"DATA_ENTRY_ERROR\" DESCRIPTION = \"a&#60;b\"/>");
    EXPECT_STREQ(blanks.getHelp(), "   ") << "the code keeps its help";
    // Leading and trailing blanks, the tab included, are trimmed but the inner space stays; an
    // empty description still gets its DESCRIPTION attribute.
    EXPECT_EQ(XmlOf(Code(-2, ddrcTSUCCESS, "", " a b\t")),
              "<RESPONSE_CODE INTNUMBER = \"-2\" RESPONSE_CODE_TYPE = \"SUCCESS\" DESCRIPTION = \"\" HELP = \"a b\"/>");

    // Kinds 0 to 6 map to their names; -1 and 7, just outside, both give an empty
    // RESPONSE_CODE_TYPE rather than failing.
    const struct {
        std::int32_t kind;
        const char* word;
    } cases[] = {{-1, ""},
                 {0, "SUCCESS"},
                 {1, "DATA_ENTRY_WARNING"},
                 {2, "MISC_WARNING"},
                 {3, "DATA_ENTRY_ERROR"},
                 {4, "MODE_ERROR"},
                 {5, "PROCESS_ERROR"},
                 {6, "MISC_ERROR"},
                 {7, ""}};
    for (const auto& c : cases) {
        const std::string expected = std::string("<RESPONSE_CODE INTNUMBER = \"1\" RESPONSE_CODE_TYPE = \"") + c.word
            + "\" DESCRIPTION = \"d\"/>";
        EXPECT_EQ(XmlOf(Code(1, static_cast<enumDDResponseCodeType>(c.kind), "d")), expected) << c.kind;
    }
}

TEST(DDResponseCode, TruncationsThrowAndChangeNothing)
{
    // The target differs from the written code in every field, so a partial read into it would
    // show.
    ExpectEveryTruncationThrows(Code(5, ddrcTMODE_ERROR, "mode", "help"), Code(1, ddrcTSUCCESS, "old", "old"));
}

TEST(DDResponseCodeSet, KeyedByValue)
{
    // Codes are keyed by value, so -1 and 9 coexist and a second 9 is refused whatever its kind or
    // description.
    CDDResponseCodeSet set = SetOf({Code(9, ddrcTMISC_ERROR, "nine"), Code(-1, ddrcTSUCCESS, "ok")});
    ExpectThrows([&] { set.Add(Code(9, ddrcTSUCCESS, "again")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    ASSERT_NE(set.getItem(9), nullptr);
    EXPECT_STREQ(set.getItem(9)->getDescription(), "nine");
    // A missing key gives null rather than throwing.
    EXPECT_EQ(set.getcItem(3), nullptr);
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");
    // Items come out in ascending key order, -1 before 9, even though 9 was added first.
    EXPECT_EQ(XmlOf(set), "<RESPONSE_CODES>"
                          "<RESPONSE_CODE INTNUMBER = \"-1\" RESPONSE_CODE_TYPE = \"SUCCESS\" DESCRIPTION = \"ok\"/>"
                          "<RESPONSE_CODE INTNUMBER = \"9\" RESPONSE_CODE_TYPE = \"MISC_ERROR\" DESCRIPTION = \"nine\"/>"
                          "</RESPONSE_CODES>");
    // The set's binary form is its sign, 1 and the count, then for each code its key followed by
    // the code's framed form, again in key order.
    EXPECT_EQ(BinaryOf(set), CBytes()
                                 .Int32(enumDDResponseCodeSetSign)
                                 .Int32(1)
                                 .Int32(2)
                                 .Int32(-1)
                                 .Frame(*set.getcItem(-1))
                                 .Int32(9)
                                 .Frame(*set.getcItem(9))
                                 .text);
}

TEST(DDResponseCodes, ConstructorsAndAccessors)
{
    // With no definition the object still reports its fixed top object type and class sign, and
    // lookups on its empty set find nothing.
    CDDResponseCodes bare;
    EXPECT_EQ(bare.getcDefinition(), nullptr);
    EXPECT_EQ(bare.CastToResponseCodes(), nullptr) << "no definition, no kind";
    EXPECT_EQ(bare.getTopObjectType(), ddoKResponseCodesDef);
    EXPECT_EQ(bare.getClassType(), enumDDResponseCodesSign);
    EXPECT_EQ(bare.getCount(), 0);
    EXPECT_EQ(bare.getResponseCode(1), nullptr);

    // A definition of the response-codes kind makes CastToResponseCodes return this object, while
    // CastToItemArray stays null.
    CDDResponseCodes named(CodesDefinition(7, "RC"));
    EXPECT_EQ(named.CastToResponseCodes(), &named);
    EXPECT_EQ(named.CastToItemArray(), nullptr);
    named.AddResponseCode(Code(1, ddrcTMODE_ERROR, "one"));
    ExpectThrows([&] { named.AddResponseCode(Code(1, ddrcTSUCCESS, "again")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    EXPECT_EQ(named.getCount(), 1);
    ASSERT_NE(named.getcResponseCode(1), nullptr);
    EXPECT_STREQ(named.getcResponseCode(1)->getDescription(), "one");
    EXPECT_EQ(named.getResponseCode(2), nullptr);

    // putResponseCodeSet copies into the set already held, so a pointer taken before stays valid
    // and code 1 is gone afterwards.
    const CDDResponseCodeSet* held = named.getcResponseCodeSet();
    named.putResponseCodeSet(SetOf({Code(2, ddrcTSUCCESS, "two")}));
    EXPECT_EQ(named.getcResponseCodeSet(), held) << "assigned into the held set";
    EXPECT_EQ(named.getResponseCode(1), nullptr);

    // Without a set, count, lookups, text and XML are all zero or empty, and AddResponseCode then
    // makes a new set instead of failing.
    named.setResponseCodeSet(nullptr);
    EXPECT_EQ(named.getCount(), 0);
    EXPECT_EQ(named.getResponseCode(2), nullptr);
    EXPECT_STREQ(named.ToString(2), "");
    EXPECT_EQ(XmlOf(named), "");
    named.AddResponseCode(Code(3, ddrcTSUCCESS, "three"));
    EXPECT_EQ(named.getCount(), 1) << "a new set";
}

TEST(DDResponseCodes, CopiesAssignmentAndComparison)
{
    CDDResponseCodes source = NamedCodes(7, "RC", {Code(1, ddrcTMODE_ERROR, "one")});
    source.putChangeLevel(3);
    source.putAttributesAvailable(true);

    const CDDResponseCodes copy(source);
    EXPECT_EQ(copy.getChangeLevel(), 3);
    EXPECT_TRUE(copy.getAttributesAvailable());
    // Copy construction keeps the change level and attributes flag and points at the same set
    // object as the source.
    EXPECT_EQ(copy.getcResponseCodeSet(), source.getcResponseCodeSet()) << "a copy shares the set";
    EXPECT_TRUE(static_cast<const CDDObject&>(copy) == source);

    CDDResponseCodes assigned;
    assigned.putChangeLevel(9);
    // Assignment takes the definition and the set but keeps the target's own change level 9 and
    // its attributes flag false.
    assigned = source;
    EXPECT_EQ(assigned.getChangeLevel(), 9);
    EXPECT_FALSE(assigned.getAttributesAvailable());
    ASSERT_NE(assigned.getcDefinition(), nullptr);
    EXPECT_EQ(assigned.getcDefinition()->getID(), 7);
    EXPECT_EQ(assigned.getCount(), 1);

    // Assigning from an object that has no set leaves the target without one too; it then equals
    // that object but not the source.
    CDDResponseCodes withoutSet(source);
    withoutSet.setResponseCodeSet(nullptr);
    assigned = withoutSet;
    EXPECT_EQ(assigned.getcResponseCodeSet(), nullptr);
    EXPECT_TRUE(assigned == withoutSet);
    EXPECT_FALSE(assigned == source);

    // Equality compares the sets only: id 8 and another name still compare equal, while a code
    // whose description differs does not.
    EXPECT_TRUE(source == NamedCodes(8, "other", {Code(1, ddrcTMODE_ERROR, "one")})) << "the sets alone";
    EXPECT_FALSE(source == NamedCodes(7, "RC", {Code(1, ddrcTMODE_ERROR, "uno")}));
    EXPECT_TRUE(source < source);

    // CompareTo also looks at the definition's object kind and the dynamic class: the same codes
    // under a command definition, or an item array carrying the response-codes kind, compare
    // false.
    EXPECT_TRUE(source.CompareTo(NamedCodes(8, "other", {Code(1, ddrcTMODE_ERROR, "one")})));
    CDDResponseCodes commandKind(CDDDefinition(7, "RC", ddoKCommandDef));
    commandKind.putResponseCodeSet(*source.getcResponseCodeSet());
    EXPECT_FALSE(source.CompareTo(commandKind)) << "another object kind";
    EXPECT_FALSE(source.CompareTo(CDDItemArray(CDDDefinition(7, "RC", ddoKResponseCodesDef))))
        << "another class with the kind of response codes";
}

// The set is shared by copies until one changes it; a set handed out to be
// changed keeps its holder's changes from later copies and takes
// assignments in place.
TEST(DDResponseCodes, SharedSetAndHandOut)
{
    const CDDResponseCodes source = NamedCodes(7, "RC", {Code(1, ddrcTMODE_ERROR, "one")});
    CDDResponseCodes copy(source);
    copy.AddResponseCode(Code(2, ddrcTSUCCESS, "two"));
    EXPECT_NE(copy.getcResponseCodeSet(), source.getcResponseCodeSet()) << "a change gives the copy its own set";
    EXPECT_EQ(copy.getCount(), 2) << "the copy shows its change";
    EXPECT_EQ(source.getCount(), 1) << "the source keeps its codes";

    CDDResponseCodes holder(source);
    CDDResponseCodeSet* kept = holder.getResponseCodeSet();
    const CDDResponseCodes copyAfterHandOut(holder);
    // The holder's count goes from 1 to 2, while the copy made after getResponseCodeSet and the
    // source stay at 1.
    kept->Add(Code(3, ddrcTSUCCESS, "three"));
    EXPECT_EQ(holder.getCount(), 2) << "the holder shows the change";
    EXPECT_EQ(copyAfterHandOut.getCount(), 1) << "a copy made after the hand-out does not";
    EXPECT_EQ(source.getCount(), 1) << "nor the source";

    // Assigning the copy's two codes and then putting the source's single code both land in kept,
    // whose count follows: 2, then 1.
    holder = copy;
    EXPECT_EQ(holder.getcResponseCodeSet(), kept) << "assigned into the handed-out set";
    EXPECT_EQ(kept->getCount(), 2) << "which shows the assigned codes";
    holder.putResponseCodeSet(*source.getcResponseCodeSet());
    EXPECT_EQ(holder.getcResponseCodeSet(), kept) << "put into the handed-out set";
    EXPECT_EQ(kept->getCount(), 1) << "which shows the put codes";
    EXPECT_EQ(copy.getCount(), 2) << "the assigned copy is unchanged";

    CDDResponseCodes asker(source);
    // A non-const lookup likewise gives the asker its own set, so editing the returned code leaves
    // the source's code 1 as it was.
    CDDResponseCode* code = asker.getResponseCode(1);
    ASSERT_NE(code, nullptr) << "code 1";
    code->putDescription("changed");
    EXPECT_EQ(source.getcResponseCode(1)->getDescription(), "one") << "a code asked for is the asker's own";
}

TEST(DDResponseCodes, BinaryFormAndTheFactory)
{
    // Binary form: the sign, 1, the framed definition, one byte for the attributes flag, set to 1
    // here, then the framed set.
    CDDResponseCodes written = NamedCodes(7, "RC", {Code(1, ddrcTMODE_ERROR, "one", "help")});
    written.putAttributesAvailable(true);
    const CBytes expected = CBytes()
                                .Int32(enumDDResponseCodesSign)
                                .Int32(1)
                                .Frame(*written.getcDefinition())
                                .Byte(1)
                                .Frame(*written.getcResponseCodeSet());
    EXPECT_EQ(BinaryOf(written), expected.text);

    // The factory maps the class sign to a new CDDResponseCodes, which lets a read through an
    // object pointer rebuild this dynamic type.
    ASSERT_NE(CDDObjectFactory::Create(enumDDResponseCodesSign), nullptr);
    EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDResponseCodesSign)), typeid(CDDResponseCodes));
    const CDDObjectPtr read = ThroughObjectPtr(written);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDResponseCodes));
    EXPECT_TRUE(*read.getcPtr() == written);

    // Without a set, a single int32 stands where the set frame was; reading that form into an
    // object that had codes leaves it with a null set.
    written.setResponseCodeSet(nullptr);
    const CBytes bare =
        CBytes().Int32(enumDDResponseCodesSign).Int32(1).Frame(*written.getcDefinition()).Byte(1).Int32(0x1203);
    EXPECT_EQ(BinaryOf(written), bare.text);
    CDDResponseCodes readBare = NamedCodes(1, "old", {Code(4, ddrcTSUCCESS, "old")});
    ReadFrom(bare.text, readBare);
    EXPECT_EQ(readBare.getcResponseCodeSet(), nullptr);
}

TEST(DDResponseCodes, BadMarkersAndTruncationsChangeNothing)
{
    const CDDResponseCodes target = NamedCodes(1, "old", {Code(4, ddrcTSUCCESS, "old")});
    // The sign of a single code stands where the set should begin, and the read throws.
    const CBytes wrong = CBytes()
                             .Int32(enumDDResponseCodesSign)
                             .Int32(1)
                             .Frame(CodesDefinition(7, "RC"))
                             .Byte(0)
                             .Int32(enumDDResponseCodeSign);
    CDDResponseCodes read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    // Comparing binary forms checks that the target's definition, flag and codes all survived the
    // failed read.
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    ExpectEveryTruncationThrows(NamedCodes(7, "RC", {Code(1, ddrcTMODE_ERROR, "one", "help")}), target);
}

TEST(DDResponseCodes, TextAndXmlAreThoseOfTheSet)
{
    // Text forms come from the set; the definition name appears only in the XML wrapper element,
    // where '&' is written as a numeric entity.
    const CDDResponseCodes object = NamedCodes(7, "R&C", {Code(1, ddrcTMODE_ERROR, "one")});
    EXPECT_STREQ(object.ToString(0), "");
    EXPECT_STREQ(object.ToString(1), "SET{Count:1}");
    EXPECT_STREQ(object.ToString(2), "SET{Count:1, Items:map{RESPONSE_CODE{}}}");
    std::ostringstream out;
    object.ObjectToXML(out);
    EXPECT_EQ(out.str(), "<KVXObject IDENTIFIER = \"R&#38;C\"><RESPONSE_CODES>"
                         "<RESPONSE_CODE INTNUMBER = \"1\" RESPONSE_CODE_TYPE = \"MODE_ERROR\" DESCRIPTION = \"one\"/>"
                         "</RESPONSE_CODES></KVXObject>");

    // FromString on this object leaves it unchanged rather than throwing, unlike a single code.
    CDDResponseCodes unchanged(object);
    unchanged.FromString("anything");
    EXPECT_TRUE(unchanged == object);
}

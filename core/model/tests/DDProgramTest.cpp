/*
 * Exercises CDDArgument, CDDArgumentList and CDDProgram through their setters, copies, assignment,
 * comparison operators and text, XML and binary forms. Helpers in the anonymous namespace build a
 * value argument, a variable argument referring to kVariable, a two-item list, and a full program
 * with those arguments and embedded response codes. Expected binary streams are assembled by hand
 * with CBytes, and BinaryOf, XmlOf and ReadFrom carry objects through their stream forms. Several
 * tests feed malformed streams and then check that the target still equals its state before the
 * read. Sources and untouched targets are also passed to ExpectEveryTruncationThrows.
 */
#include "core/model/DDProgram.h"

#include "core/model/DDArgument.h"
#include "core/model/DDArgumentList.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Shared variable definition with ID 3. The ordering test relies on 3 being below the ID 4 of the
// other definitions it builds.
const CDDDefinition kVariable(3, "speed", ddoKVariableDef);

// putValue alone makes the argument a value argument, as the setter test shows when it switches
// the type from variable back to value.
CDDArgument ValueArgument(const CDDCommonVariant& value)
{
    CDDArgument argument;
    argument.putValue(value);
    return argument;
}

// putVariableDef stores a copy of the definition and switches the type to variable. Any value
// already held is not cleared.
CDDArgument VariableArgument(const CDDDefinition& variable)
{
    CDDArgument argument;
    argument.putVariableDef(variable);
    return argument;
}

CDDArgumentList TwoArguments()
{
    CDDArgumentList arguments;
    arguments.Add(ValueArgument(CDDCommonVariant(5)));
    arguments.Add(VariableArgument(kVariable));
    return arguments;
}

// Each call builds a fresh program. Tests can therefore mutate one copy and still compare against
// an untouched FullProgram().
CDDProgram FullProgram()
{
    CDDProgram program(CDDDefinition(60, "reset", ddoKProgramDef));
    program.putArguments(TwoArguments());
    // A default program already holds a response code specifier, checked in
    // NewProgramHasNoArguments, so the pointer is used directly. ToString(2) later prints this
    // embedded kind as Kind:0.
    program.getResponseCodes()->putKind(ddrcsTEmbedded);
    return program;
}

// XML of a default specifier. Program XML nests it inside RESPONSE_CODES.
std::string EmptyCodesXml()
{
    return XmlOf(CDDResponseCodeSpecifier());
}

} // namespace

// Checks the starting state of a default argument: unknown type, a null variant and no definition.
TEST(DDArgument, ValueAndVariableSetters)
{
    CDDArgument argument;
    EXPECT_EQ(argument.getType(), ddaTUnknown);
    EXPECT_EQ(argument.getcValue()->getVariantType(), vtNull);
    EXPECT_EQ(argument.getcVariableDef(), nullptr);

    // A value set first survives the later switch to the variable type.
    argument.putValue(CDDCommonVariant(5));
    argument.putVariableDef(kVariable);
    EXPECT_EQ(argument.getType(), ddaTVariable);
    EXPECT_EQ(argument.getcValue()->getInt(), 5) << "the old value stays in place";
    // Switching back to a value drops the variable definition.
    argument.putValue(CDDCommonVariant(6));
    EXPECT_EQ(argument.getType(), ddaTValue);
    EXPECT_EQ(argument.getcVariableDef(), nullptr);
    // Clearing the definition pointer still leaves the type as variable. The ordering test uses
    // this definitionless variable state.
    argument.setVariableDef(nullptr);
    EXPECT_EQ(argument.getType(), ddaTVariable);
    EXPECT_EQ(argument.getcVariableDef(), nullptr);
    // FromString always throws with this code and message.
    ExpectThrows([] { CDDArgument().FromString(""); }, 0x80004001u,
                 "void CDDArgument::FromString(const String& Text)", "Method not yet implemented!");
}

// Copying a variable argument carries only the definition. The value 9 placed into it is not
// copied, yet the copy still compares equal.
TEST(DDArgument, CopiesCarryWhatTheTypeUses)
{
    CDDArgument variable = VariableArgument(kVariable);
    *variable.getValue() = CDDCommonVariant(9);
    const CDDArgument copy(variable);
    EXPECT_EQ(copy.getcValue()->getVariantType(), vtNull) << "a variable argument's value is not copied";
    ASSERT_NE(copy.getcVariableDef(), nullptr);
    EXPECT_TRUE(copy == variable);

    // Assigning a variable argument over a value argument keeps the target's old value 1 beside
    // the new definition.
    CDDArgument target = ValueArgument(CDDCommonVariant(1));
    target = variable;
    EXPECT_EQ(target.getcValue()->getInt(), 1) << "assignment keeps the target's value";
    target = ValueArgument(CDDCommonVariant(2));
    EXPECT_EQ(target.getcVariableDef(), nullptr);
    EXPECT_EQ(target.getcValue()->getInt(), 2);
    // Assigning a default argument resets the type to unknown.
    target = CDDArgument();
    EXPECT_EQ(target.getType(), ddaTUnknown);
    EXPECT_EQ(target.getcVariableDef(), nullptr);
}

// Arguments of different types are never equal, and two unknown arguments are equal.
TEST(DDArgument, EqualityAndOrder)
{
    EXPECT_TRUE(ValueArgument(CDDCommonVariant(5)) == ValueArgument(CDDCommonVariant(5)));
    EXPECT_FALSE(ValueArgument(CDDCommonVariant(5)) == ValueArgument(CDDCommonVariant(6)));
    EXPECT_FALSE(ValueArgument(CDDCommonVariant(5)) == VariableArgument(kVariable));
    EXPECT_FALSE(VariableArgument(kVariable) == VariableArgument(CDDDefinition(4, "other", ddoKVariableDef)));
    EXPECT_TRUE(CDDArgument() == CDDArgument());

    // A value argument compares the values, whatever the other's type.
    CDDArgument variable = VariableArgument(kVariable);
    *variable.getValue() = CDDCommonVariant(10);
    // The value argument compares its 5 against the variable argument's stored 10, so 5 < 10 is
    // true. 50 < 10 is false.
    EXPECT_TRUE(ValueArgument(CDDCommonVariant(5)) < variable);
    EXPECT_FALSE(ValueArgument(CDDCommonVariant(50)) < variable);
    // Variable arguments order by their definitions, here ID 3 before ID 4. An equal definition is
    // not less.
    EXPECT_TRUE(VariableArgument(kVariable) < VariableArgument(CDDDefinition(4, "x", ddoKVariableDef)));
    EXPECT_FALSE(VariableArgument(kVariable) < VariableArgument(kVariable));
    CDDArgument withoutDefinition;
    withoutDefinition.setVariableDef(nullptr);
    // A variable argument without a definition, or an unknown argument, is never less than the
    // other.
    EXPECT_FALSE(withoutDefinition < VariableArgument(kVariable));
    EXPECT_FALSE(CDDArgument() < ValueArgument(CDDCommonVariant(5)));
}

// The depth argument leaves an argument's text the same for 1, -4 and 0.
TEST(DDArgument, TextXmlAndBinaryForms)
{
    EXPECT_STREQ(ValueArgument(CDDCommonVariant(5)).ToString(1), "ARGUMENT{Value:5}");
    EXPECT_STREQ(VariableArgument(kVariable).ToString(-4), "ARGUMENT{Variable:speed}");
    EXPECT_STREQ(CDDArgument().ToString(0), "ARGUMENT{unknown}");
    // A value argument nests the variant's own VALUE element inside its own VALUE. A variable
    // argument writes only the definition name as a STRING.
    EXPECT_EQ(XmlOf(ValueArgument(CDDCommonVariant(5))),
              "<ARGUMENT><VALUE><VALUE><NUMBER>5</NUMBER></VALUE></VALUE></ARGUMENT>");
    EXPECT_EQ(XmlOf(VariableArgument(kVariable)), "<ARGUMENT><VALUE><STRING>speed</STRING></VALUE></ARGUMENT>");
    EXPECT_EQ(XmlOf(CDDArgument()), "<ARGUMENT><VALUE></VALUE></ARGUMENT>");

    // Each stream holds the sign, the Int32 1 and a type code: -1 for unknown, 0 for value and 1
    // for variable. Only the last two are followed by a framed payload.
    CBytes unknown;
    unknown.Int32(enumDDArgumentSign).Int32(1).Int32(-1);
    EXPECT_EQ(BinaryOf(CDDArgument()), unknown.text);
    CBytes value;
    value.Int32(enumDDArgumentSign).Int32(1).Int32(0).Frame(CDDCommonVariant(5));
    EXPECT_EQ(BinaryOf(ValueArgument(CDDCommonVariant(5))), value.text);
    CBytes variable;
    variable.Int32(enumDDArgumentSign).Int32(1).Int32(1).Frame(kVariable);
    EXPECT_EQ(BinaryOf(VariableArgument(kVariable)), variable.text);

    // Reading a value stream into a variable argument drops its definition.
    CDDArgument read = VariableArgument(kVariable);
    ReadFrom(value.text, read);
    EXPECT_TRUE(read == ValueArgument(CDDCommonVariant(5)));
    EXPECT_EQ(read.getcVariableDef(), nullptr);
    // Reading a variable stream afterwards keeps the 5 that the previous read stored.
    ReadFrom(variable.text, read);
    EXPECT_TRUE(read == VariableArgument(kVariable));
    EXPECT_EQ(read.getcValue()->getInt(), 5) << "a variable read keeps the value";
    // An unknown stream resets both the type and the definition.
    ReadFrom(unknown.text, read);
    EXPECT_EQ(read.getType(), ddaTUnknown);
    EXPECT_EQ(read.getcVariableDef(), nullptr);
}

// Each malformed stream must throw and leave read equal to target.
TEST(DDArgument, BadStreamsChangeNothing)
{
    const CDDArgument target = VariableArgument(kVariable);
    CBytes wrongValue;
    // Value type code, but a definition sign where the variant should start.
    wrongValue.Int32(enumDDArgumentSign).Int32(1).Int32(0).Int32(enumDDDefinitionSign).Int32(1);
    CDDArgument read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrongValue.text, read); }, 0x80005000u,
                                      "CDDVariable::Deserialize", "CDDCommonVariant");
    EXPECT_TRUE(read == target);
    CBytes wrongDefinition;
    // Variable type code followed by an unexpected marker in the definition slot.
    wrongDefinition.Int32(enumDDArgumentSign).Int32(1).Int32(1).Int32(0x1031);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrongDefinition.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    // The value argument holds a text variant, so the truncated streams include a cut string.
    ExpectEveryTruncationThrows(ValueArgument(CDDCommonVariant("text")), target);
}

// At depth 2 the list prints its count and every item. Its XML wraps each argument's own XML in
// ARGUMENTS, and a binary round trip gives an equal list.
TEST(DDArgumentList, CollectionForms)
{
    const CDDArgumentList arguments = TwoArguments();
    EXPECT_EQ(CDDArgumentList::ClassType, enumDDArgumentListSign);
    EXPECT_STREQ(arguments.ToString(2), "LIST{Count:2, Items:vector{ARGUMENT{Value:5}, ARGUMENT{Variable:speed}}}");
    EXPECT_EQ(XmlOf(arguments), "<ARGUMENTS>" + XmlOf(*arguments.getcItem(0)) + XmlOf(*arguments.getcItem(1))
                                    + "</ARGUMENTS>");
    CDDArgumentList read;
    ReadFrom(BinaryOf(arguments), read);
    EXPECT_TRUE(read == arguments);
}

// A new program holds response codes but no argument list, and its definition has the program
// kind.
TEST(DDProgram, NewProgramHasNoArguments)
{
    const CDDProgram program;
    EXPECT_EQ(program.getcArguments(), nullptr);
    ASSERT_NE(program.getcResponseCodes(), nullptr);
    EXPECT_EQ(program.getcDefinition()->getKind(), ddoKProgramDef);
    EXPECT_EQ(program.getTopObjectType(), ddoKProgramDef);
    EXPECT_EQ(program.getClassType(), enumDDProgramSign);
    // With no argument list, the XML holds only the response codes.
    EXPECT_EQ(XmlOf(program), "<PROGRAM><RESPONSE_CODES>" + EmptyCodesXml() + "</RESPONSE_CODES></PROGRAM>");
    CBytes expected;
    // The binary form of a program without arguments has no list frame. The definition and a zero
    // byte are followed directly by the marker and the framed response codes.
    expected.Int32(enumDDProgramSign).Int32(1).Frame(*program.getcDefinition()).Byte(0);
    expected.Int32(0x1109).Frame(CDDResponseCodeSpecifier());
    EXPECT_EQ(BinaryOf(program), expected.text);
    EXPECT_TRUE(program == CDDProgram());

    // An empty list writes the same XML as no list. Equality still tells a null list from an empty
    // one.
    CDDProgram withEmptyList;
    withEmptyList.putArguments(CDDArgumentList());
    EXPECT_EQ(XmlOf(withEmptyList), XmlOf(program));
    EXPECT_FALSE(withEmptyList == program);
    ExpectThrows([] { CDDProgram().FromString(""); }, 0x80004001u, "CDDProgram.FromString",
                 "Method not yet implemented!");
}

// Depths 0 and -1 print an empty definition. Depth 1 adds names and empty fields, and depth 2 adds
// kinds, the list count and the codes kind.
TEST(DDProgram, TextAndXmlForms)
{
    const CDDProgram program = FullProgram();
    EXPECT_STREQ(CDDProgram().ToString(0), "PROGRAM{Definition:}");
    EXPECT_STREQ(program.ToString(-1), "PROGRAM{Definition:}");
    EXPECT_STREQ(program.ToString(1), "PROGRAM{Definition:DEFINITION{Name:reset}, Arguments:, ResponseCodes:}");
    EXPECT_STREQ(program.ToString(2), "PROGRAM{Definition:DEFINITION{Name:reset, Kind:16}, Arguments:LIST{Count:2}, "
                                      "ResponseCodes:RESPONSE_CODE_SPECIFIER{Kind:0}}");
    // Without response codes, ToString stops after the definition, but the XML still writes an
    // empty RESPONSE_CODES element.
    CDDProgram bare;
    bare.setResponseCodes(nullptr);
    EXPECT_STREQ(bare.ToString(2), "PROGRAM{Definition:DEFINITION{Name:unknown, Kind:16}}");
    EXPECT_EQ(XmlOf(bare), "<PROGRAM><RESPONSE_CODES></RESPONSE_CODES></PROGRAM>");
    EXPECT_EQ(XmlOf(program), "<PROGRAM>" + XmlOf(*program.getcArguments()) + "<RESPONSE_CODES>"
                                  + XmlOf(*program.getcResponseCodes()) + "</RESPONSE_CODES></PROGRAM>");
}

// Programs order by descending definition ID. A program without a definition is neither less nor
// greater than another.
TEST(DDProgram, OrderIsTheReverseOfTheIds)
{
    const CDDProgram one(CDDDefinition(1, "one", ddoKProgramDef));
    const CDDProgram two(CDDDefinition(2, "two", ddoKProgramDef));
    EXPECT_TRUE(two < one);
    EXPECT_FALSE(one < two);
    CDDProgram bare;
    bare.setDefinition(nullptr);
    EXPECT_FALSE(bare < one);
    EXPECT_FALSE(one < bare);
}

// A copy carries the change level and its own argument list, so the list pointers differ.
TEST(DDProgram, CopiesAssignmentAndEquality)
{
    CDDProgram source = FullProgram();
    source.putChangeLevel(4);
    const CDDProgram copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getChangeLevel(), 4);
    EXPECT_NE(copy.getcArguments(), source.getcArguments());

    // Assignment copies content but leaves the target's change level at 0.
    CDDProgram target;
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getChangeLevel(), 0);
    target = CDDProgram();
    EXPECT_EQ(target.getcArguments(), nullptr) << "an argument list the source lacks is dropped";

    // One fewer argument, or missing response codes, makes the programs unequal in both
    // directions.
    CDDProgram other = FullProgram();
    other.getArguments()->Remove(0);
    EXPECT_FALSE(other == source);
    other = FullProgram();
    other.setResponseCodes(nullptr);
    EXPECT_FALSE(other == source);
    EXPECT_FALSE(source == other);
    // CompareTo and CastToProgram depend on the definition kind. With a domain definition, the
    // same object no longer casts to a program.
    EXPECT_TRUE(source.CompareTo(FullProgram()));
    CDDProgram misnamed = FullProgram();
    misnamed.putDefinition(CDDDefinition(60, "reset", ddoKDomainDef));
    EXPECT_FALSE(source.CompareTo(misnamed));
    EXPECT_EQ(source.CastToProgram(), &source);
    EXPECT_EQ(misnamed.CastToProgram(), nullptr);
    EXPECT_EQ(source.CastToDomain(), nullptr);
}

// Reading through CDDObjectPtr creates a CDDProgram that equals the source, including the
// attributes flag that was set.
TEST(DDProgram, RoundTripsAndBadStreams)
{
    CDDProgram program = FullProgram();
    program.putAttributesAvailable(true);
    const CDDObjectPtr read = ThroughObjectPtr(program);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDProgram));
    EXPECT_TRUE(*read.getcPtr() == program);

    // Reading a program without a list or codes into a full one clears both pointers.
    CDDProgram bare;
    bare.setResponseCodes(nullptr);
    CDDProgram back = FullProgram();
    ReadFrom(BinaryOf(bare), back);
    EXPECT_TRUE(back == bare);
    EXPECT_EQ(back.getcArguments(), nullptr);
    EXPECT_EQ(back.getcResponseCodes(), nullptr);

    // After the definition and zero byte comes an unexpected marker. The read throws, and target
    // stays equal to a fresh FullProgram().
    CBytes wrong;
    wrong.Int32(enumDDProgramSign).Int32(1).Frame(*program.getcDefinition()).Byte(0).Int32(0x1054);
    CDDProgram target = FullProgram();
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, target); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(target == FullProgram());
    ExpectEveryTruncationThrows(FullProgram(), CDDProgram());
}

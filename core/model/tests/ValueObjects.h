#pragma once
// Builders and expected bytes for the tests of the value-holding objects
// (variables and arrays).
#include "core/model/DDArray.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDVariable.h"
#include "core/model/tests/TestElements.h"
#include "core/values/DDCommonVariant.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace testing_elements {

// Method definitions with these IDs, each named "m" and its ID.
inline CDDDefinitionList Actions(std::initializer_list<std::int32_t> ids)
{
    CDDDefinitionList list;
    for (const std::int32_t id : ids)
        list.Add(CDDDefinition(id, ("m" + CStrPP(id)).ptr(), ddoKMethodDef));
    return list;
}

inline CDDResponseCode ResponseCode(std::int32_t value, enumDDResponseCodeType kind, const char* description)
{
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    return code;
}

inline CDDVariableClass Classes(std::initializer_list<enumDDVariableClassType> types)
{
    CDDVariableClass variableClass;
    for (const enumDDVariableClassType type : types)
        variableClass.putClassInfo(type, true);
    return variableClass;
}

// Gives every shared field a value of its own, unlike its default.
inline void FillShared(CDDObjectVariable& object)
{
    object.putClass(Classes({ddvCDynamic, ddvCService}));
    object.putHelp("help");
    object.putLabel("Speed");
    object.putConstantUnit("m");
    object.putVariableUnit("bar");
    object.putUnitVariable(CDDDefinition(9, "unit", ddoKVariableDef));
    CDDResponseCodeSpecifier codes;
    codes.putDefinition(CDDDefinition(12, "codes", ddoKResponseCodesDef));
    object.putResponseCodes(codes);
    object.putLastResponseCode(ResponseCode(7, ddrcTMISC_WARNING, "warning"));
    object.putAvailablePlain(true);
    object.putAvailability(250);
    object.putDynamicAvailability(1000);
    object.putStaticAvailability(2000);
    object.putToBeWritten(true);
    object.putToBeEdited(true);
    object.putValidity(false);
    object.putIsChecked(false);
    object.putErrorText("error");
    object.putErrorCode(-3);
    object.putLastSetTime(0x01020304);
    object.putReadTimeOut(100);
    object.putWriteTimeOut(200);
    object.putRelations(VariableDefinitions({3, 4}));
    object.putPreEditActions(Actions({11}));
    object.putPostEditActions(Actions({12}));
    object.putPreReadActions(Actions({13}));
    object.putPostReadActions(Actions({14}));
    object.putPreWriteActions(Actions({15}));
    object.putPostWriteActions(Actions({16, 17}));
}

inline CDDVariable FilledVariable()
{
    CDDVariable variable(CDDDefinition(5, "speed", ddoKVariableDef));
    FillShared(variable);
    CDDType type(ddvTInt);
    type.putSize(2);
    variable.putTypeInfo(type);
    variable.putValue(CDDCommonVariant(42));
    variable.putLastSetTime(0x01020304);
    variable.putHandling(ddvhTWrite, false);
    return variable;
}

inline CDDArray FilledArray()
{
    CDDArray array(CDDDefinition(6, "table", ddoKArrayDef));
    FillShared(array);
    array.putType(CDDDefinition(5, "speed", ddoKVariableDef));
    array.putNumberOfElements(2);
    array.putItem(0, CDDCommonVariant(1.5));
    array.putItem(1, CDDCommonVariant("two"));
    array.putTypeVariable(FilledVariable());
    return array;
}

// The shared fields of the full form of FillShared's object, in their order.
inline CBytes& SharedFields(CBytes& bytes, const CDDObjectVariable& object)
{
    bytes.Frame(*object.getcClass()).Text("help").Text("Speed").Text("m").Text("bar");
    bytes.Frame(*object.getcUnitVariable()).Frame(*object.getcResponseCodes()).Frame(*object.getcLastResponseCode());
    bytes.Byte(1).Int32(250).Int32(1000).Int32(2000);
    bytes.Byte(1).Byte(1).Byte(0).Byte(0);
    bytes.Text("error").Int32(-3).Int32(0x01020304).Int32(100).Int32(200);
    bytes.Frame(*object.getcRelations());
    for (const std::int32_t id : {11, 12, 13, 14, 15})
        bytes.Frame(Actions({id}));
    return bytes.Frame(Actions({16, 17}));
}

inline std::string RunTimeFormOf(const CDDObjectVariable& object)
{
    std::ostringstream out;
    object.WriteObjectData(out);
    return out.str();
}

// Reads a run-time form as the offline data set is read: the caller takes
// the class signature, the object the rest.
inline void ReadRunTimeForm(const std::string& bytes, CDDObjectVariable& object)
{
    std::istringstream in(bytes);
    binio::ReadInt32(in);
    object.ReadObjectData(in);
}

// Every proper prefix of the run-time form of `written` fails to read with
// ESerializeException and leaves the object read into as it was.
template <class T>
void ExpectEveryRunTimeTruncationThrows(const T& written, const T& target)
{
    const std::string full = RunTimeFormOf(written);
    const std::string before = BinaryOf(target);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        T read(target);
        EXPECT_THROW(ReadRunTimeForm(full.substr(0, cut), read), ESerializeException) << "cut at " << cut;
        EXPECT_EQ(BinaryOf(read), before) << "cut at " << cut;
    }
}

// A virtual tick clock for the duration of a test.
class ValueObjectTest : public ::testing::Test {
protected:
    plat::CVirtualClock m_clock{5000};
    plat::CScopedClock m_scopedClock{m_clock};
};

} // namespace testing_elements

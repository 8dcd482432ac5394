#pragma once
// CDDArgument: one argument of a program or one application instance of a
// connection: a constant value (ddaTValue) or a variable given by its
// definition (ddaTVariable). The value is always held; the variable
// definition only while the argument holds one.
//
// Binary form after the frame head: int32 type, then for ddaTValue the value
// in its own frame and for ddaTVariable the definition (frame or 4103);
// nothing for another type.
#include "core/model/DDDefinition.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDArgumentType : std::int32_t {
    ddaTUnknown = -1,
    ddaTValue = 0,
    ddaTVariable = 1,
};

enum i_enumDDArgumentType : std::int32_t {
    i_ddaTUnknown = ddaTUnknown,
    i_ddaTValue = ddaTValue,
    i_ddaTVariable = ddaTVariable,
    i_ddaTMax = ddaTVariable,
};

class CDDArgument : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDArgumentSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Type ddaTUnknown, a Null value, no variable definition.
    CDDArgument();
    // Takes the type; ddaTValue copies the value, ddaTVariable the variable
    // definition (the value stays Null); another type neither.
    CDDArgument(const CDDArgument& other);
    // Takes the type; ddaTValue assigns the value, ddaTVariable copies the
    // variable definition (the value stays as it was); only ddaTVariable
    // leaves a variable definition held.
    CDDArgument& operator=(const CDDArgument& other);
    ~CDDArgument() override;

    // Equal types, then values that do not differ (ddaTValue) or equal
    // variable definitions (ddaTVariable, both absent counting as equal);
    // another type is equal once the types are. Values compare by the typed
    // value's operators, which may throw EVariantException.
    bool operator==(const CDDArgument& other) const;
    // By this argument's type: the values' < (ddaTValue), the signed IDs of
    // the variable definitions (ddaTVariable; false when either has none), or
    // false.
    bool operator<(const CDDArgument& other) const;

    enumDDArgumentType getType() const { return m_type; }

    // The held value, whatever the type.
    CDDCommonVariant* getValue() { return &m_value; }
    const CDDCommonVariant* getcValue() const { return &m_value; }
    // Type ddaTValue with a copy of the value; the variable definition is
    // dropped.
    void putValue(const CDDCommonVariant& value);

    CDDDefinition* getVariableDef() { return m_variableDef.get(); }
    const CDDDefinition* getcVariableDef() const { return m_variableDef.get(); }
    // Type ddaTVariable; the value stays as it was.
    void putVariableDef(const CDDDefinition& variableDef);
    // Type ddaTVariable with the given definition (null allowed); the value
    // stays as it was.
    void setVariableDef(std::unique_ptr<CDDDefinition> variableDef);

    // "ARGUMENT{Value:<value at level - 1>}", "ARGUMENT{Variable:<name>}" or
    // "ARGUMENT{unknown}", at every level.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ARGUMENT><VALUE>, the value's XML element (ddaTValue) or
    // <STRING>name</STRING> (ddaTVariable, the name unescaped),
    // </VALUE></ARGUMENT>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over. A value frame must open with
    // 49, else ESerializeException 0x80005000 "CDDVariable::Deserialize"
    // "CDDCommonVariant". Afterwards a variable definition is held only for
    // ddaTVariable; the value keeps its own unless ddaTValue was read.
    void Read(std::istream& stream) override;

private:
    CDDCommonVariant m_value;
    std::unique_ptr<CDDDefinition> m_variableDef;
    enumDDArgumentType m_type = ddaTUnknown;
};

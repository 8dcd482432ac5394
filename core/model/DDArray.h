#pragma once
// CDDArray: the top object ARRAY, a fixed number of values of one element
// type, on top of what every value-holding object has (CDDObjectVariable).
// The element type is named by a definition (getType) and may also be held
// whole as a variable (the type variable), whose type tells how an element
// is formatted and checked. The value list and the element type are present
// from construction; any of the three parts is absent only after a set
// operation was given none or a read met its null marker.
//
// Binary form after the fields of CDDObjectVariable: the element type (frame
// or 4103), the value list (frame or 4352), then the type variable as a
// CDDObjectPtr frame (int32 71, int32 1, the variable's frame or 4096).
// Run-time data: the value list (frame or 4352).
#include "core/model/DDDefinition.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDValueList.h"
#include "core/model/DDVariable.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDArray : public CDDObjectVariable {
public:
    static constexpr enumSignatureClassType ClassType = enumDDArraySign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 8. Every constructor
    // but the copy gives the defaults of CDDObjectVariable, an empty value
    // list, a default element type (kind -1, name "unknown", ID 0) and no
    // type variable.
    CDDArray();
    explicit CDDArray(const CDDDefinition& definition);
    CDDArray(const CDDArray& other);
    // Assigns the shared fields, the value list, the element type and the
    // type variable; the change levels and the attributes-available flag
    // stay.
    CDDArray& operator=(const CDDArray& other);
    ~CDDArray() override;

    // Equal shared fields, type variables, value lists and element types
    // (each both absent, or both present and equal).
    bool operator==(const CDDArray& other) const;

    // The value list's count, 0 without one.
    std::int32_t getNumberOfElements() const;
    // A new count of Null values (none for 0 or less) replaces every value;
    // the present count changes nothing.
    void putNumberOfElements(std::int32_t count);
    // The element, or null outside 0 .. count - 1.
    CDDCommonVariant* getItem(std::int32_t index);
    const CDDCommonVariant* getcItem(std::int32_t index) const;
    // The node of that element, null outside 0 .. count - 1: holding it keeps
    // the element alive after a new count or value replaces it.
    std::shared_ptr<CDDCommonVariant> getItemNode(std::int32_t index) const;
    // Outside 0 .. count - 1 nothing changes.
    void putItem(std::int32_t index, const CDDCommonVariant& value);

    CDDDefinition* getType() { return m_elementType.get(); }
    const CDDDefinition* getcType() const { return m_elementType.get(); }
    void setType(std::unique_ptr<CDDDefinition> elementType);
    void putType(const CDDDefinition& elementType);

    CDDVariable* getTypeVariable() { return m_typeVariable.get(); }
    const CDDVariable* getcTypeVariable() const { return m_typeVariable.get(); }
    void setTypeVariable(std::unique_ptr<CDDVariable> typeVariable);
    void putTypeVariable(const CDDVariable& typeVariable);

    CDDArray* CastToArray() override { return HasKind(ddoKArrayDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKArrayDef; }
    // True when `other` is an array of kind 8 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "ARRAY{Definition:" and the definition at the
    // same level, from level 2 on ", Label:", ", Help:", ", TypeReference: "
    // with the element type's name, and the value list and response codes at
    // level - 1 when present; then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ARRAY LABEL = "<l>" HELP = "<h>" NUMBER_OF_ELEMENTS = "<n>"
    // VARIABLE_REF = "<element type>">, the value list, the response codes,
    // </ARRAY>; HELP only for a help text, absent parts left out.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObjectVariable(std::ostream& stream) const override;
    // A type variable frame that holds another class of object gives no type
    // variable; an int32 other than 71 in its place ends the form without
    // one.
    void ReadObjectVariable(std::istream& stream) override;
    void WriteObjectVariableData(std::ostream& stream) const override;
    CObjectData ReadObjectVariableData(std::istream& stream) const override;
    void TakeObjectVariableData(CObjectData data) override;

private:
    std::unique_ptr<CDDValueList> m_values;
    std::unique_ptr<CDDDefinition> m_elementType;
    std::unique_ptr<CDDVariable> m_typeVariable;
};

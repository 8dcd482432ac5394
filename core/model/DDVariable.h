#pragma once
// CDDVariable: the top object VARIABLE, one parameter of the device: its
// current value, its type and its handling (whether it may be read from and
// written to the device), on top of what every value-holding object has
// (CDDObjectVariable).
//
// An empty (Null) value is filled once, on its first getValue, from the
// default value converted to the type's kind; the default is the type's
// default value, else its initial value, else one worked out from the kind.
// A variable without a type behaves as one whose type has kind Undefined.
//
// Binary form after the fields of CDDObjectVariable: the value in its own
// frame, the type (frame or 4146), the handling bit array in its own frame.
// Run-time data: the value in its own frame.
#include "core/model/DDBitArray.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDSharedMember.h"
#include "core/model/DDType.h"
#include "core/model/DDVariableHandlingType.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDVariable : public CDDObjectVariable {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariableSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 0. Every constructor
    // but the copy gives the defaults of CDDObjectVariable, a Null value, a
    // type of kind Undefined and both handling flags set.
    CDDVariable();
    explicit CDDVariable(const CDDDefinition& definition);
    // Copies everything but the worked-out default.
    CDDVariable(const CDDVariable& other);
    // Assigns the shared fields, the value, the type (CDDType's assignment)
    // and the handling; the change levels, the attributes-available flag and
    // the worked-out default stay.
    CDDVariable& operator=(const CDDVariable& other);
    ~CDDVariable() override;
    // Makes `target` what a copy of `source` would be, change levels and
    // attributes-available flag included, in the storage `target` has: the
    // buffers of its texts and its own parts are reused, so a variable kept
    // up to date costs no allocation. False, with nothing changed, unless
    // both are of this very class.
    static bool AssignCopy(CDDObject& target, const CDDObject& source);

    // Equal shared fields, definitions, values (values that cannot be
    // compared are unequal), types (an EVariantException of their comparison
    // passes on) and handling.
    bool operator==(const CDDVariable& other) const;

    // The stored value as it is.
    CDDCommonVariant* getValuePlain() { return &m_value; }
    const CDDCommonVariant* getcValuePlain() const { return &m_value; }
    // The stored value, first filled from the default when it is Null (a
    // conversion that is not possible throws EVariantException and changes
    // nothing). Filling is part of reading, also of a const variable.
    CDDCommonVariant* getValue();
    const CDDCommonVariant* getcValue() const;
    // Stores a copy and stamps the last set time with the current tick count.
    void putValue(const CDDCommonVariant& value);

    // The type's default value, else its initial value (each when not Null),
    // else the default worked out from the type's kind.
    CDDCommonVariant* getDefaultValue();
    const CDDCommonVariant* getcDefaultValue() const;
    // True for a Null value, else whether the value equals the default (an
    // EVariantException of the comparison passes on).
    bool IsDefaultValue() const;

    // Whether the value (null: the variable's own, filled as getValue fills
    // it) is legal for the variable's type; false when anything on the way
    // throws. The second argument is not used.
    bool IsLegalValue(const CDDCommonVariant* value, enumDDVariableType kind = ddvTUndefined) const;
    // The legality check of the value against the type: the arithmetic kinds
    // by their ranges, Enumerator by its enumerators, the other kinds by the
    // conversion they need. Never throws: a failure is false.
    static bool IsLegalValueAccordingType(const CDDCommonVariant* value, const CDDType* type);

    // The value as display text, by the type's kind. A display format is
    // used only when it holds exactly one conversion that suits the value
    // (flags, width and precision only); any other format gives the plain
    // text of the value. Date and time values are decoded from their wire
    // bytes. Conversions that are not possible throw EVariantException.
    CStrPP getDisplayString() const;

    bool getHandling(enumDDVariableHandlingType handling) const { return Parts().handling->GetAt(handling); }
    void putHandling(enumDDVariableHandlingType handling, bool on) { OwnParts().handling->SetAt(handling, on); }

    CDDType* getTypeInfo() { return OwnPart(&SVariableDescription::type); }
    const CDDType* getcTypeInfo() const { return Parts().type.get(); }
    void setTypeInfo(std::unique_ptr<CDDType> type);
    void putTypeInfo(const CDDType& type);

    // True when the variable is not read from the device (handling Read
    // clear); otherwise the available flag with its expiry.
    bool getAvailable() const override;
    bool AvailableIn(SVariableRunState& state) const override;

    CDDVariable* CastToVariable() override { return HasKind(ddoKVariableDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKVariableDef; }
    // True when `other` is a variable of kind 0 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "VARIABLE{", the definition at the same
    // level, ", VALUE:" and the value at level - 1; from level 2 on the
    // texts, units, flags and the type, from level 3 on the run-time state,
    // the handling mask, relations, action lists and the last response code;
    // then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <VARIABLE LABEL = "<label>" Available = "1" ... VALIDITY = "1">, the
    // class, <HANDLING READ = "1" WRITE = "1"/>, the type, the value, the
    // action lists, the response codes, the last response code,
    // </VARIABLE>; absent parts are left out.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObjectVariable(std::ostream& stream) const override;
    void ReadObjectVariable(std::istream& stream) override;
    void WriteObjectVariableData(std::ostream& stream) const override;
    CObjectData ReadObjectVariableData(std::istream& stream) const override;
    void TakeObjectVariableData(CObjectData data) override;

private:
    enum class EIeee { Ordinary, NotANumber, NegativeInfinity, PositiveInfinity };

    const CDDType* Type() const { return Parts().type.get(); }
    enumDDVariableType Kind() const { return Type() ? Type()->getKind() : ddvTUndefined; }
    // The value getValue stores for a Null value, or Null to keep it.
    CDDCommonVariant FilledValue() const;
    const CDDCommonVariant& ComputedDefault() const;
    EIeee IsIEEE() const;
    CStrPP ArithmeticDisplay(const CDDCommonVariant& value) const;
    CStrPP TextDisplay(const CDDCommonVariant& value) const;
    CStrPP EnumeratorDisplay(const CDDCommonVariant& value) const;
    CStrPP BitEnumeratorDisplay(const CDDCommonVariant& value) const;
    CStrPP IndexDisplay(const CDDCommonVariant& value) const;
    CStrPP DateTimeDisplay(const CDDCommonVariant& value) const;
    // The display format with its leading "%" (added when it has none).
    CStrPP FullDisplayFormat() const;

    // Worked out again on each call while the type gives no default.
    mutable CDDCommonVariant m_computedDefault;
    // Filled from the default on the first read of a Null value.
    mutable CDDCommonVariant m_value;
};

#pragma once
// CDDSlot: the slot a command is addressed to, given by a number or by a
// variable whose value gives the number at run time. Before a request the
// processing model turns a variable slot into a number slot with putNumber.
//
// Binary form: that of CDDSlotIndex under the signature 21.
#include "core/model/DDDefinition.h"
#include "core/model/DDSlotIndex.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

class CDDSlot : public CDDSlotIndex {
public:
    static constexpr enumSignatureClassType ClassType = enumDDSlotSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Type ddiTUnknown, number -1, no variable.
    CDDSlot();
    // Type ddiTIndex.
    explicit CDDSlot(std::int32_t number);
    // Type ddiTName with a copy of the variable; the number is -1.
    explicit CDDSlot(const CDDDefinition& variable);
    CDDSlot(const CDDSlot& other);
    CDDSlot& operator=(const CDDSlot& other);
    ~CDDSlot() override;

    // Equal types, then numbers (ddiTIndex) or variables (ddiTName).
    bool operator==(const CDDSlot& other) const { return SamePosition(other); }

    // Type ddiTName with a copy of the variable, but only for the definition
    // of a variable (object kind 0); any other definition changes nothing.
    void putVariable(const CDDDefinition& variable);

    // Empty at level 0; else "SLOT{Number:<n>}" (ddiTIndex), "SLOT{Name:<name>}"
    // (ddiTName), or "}" alone for another type.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <SLOT><SLOT_NUMBER_INDEX SLOT_NUMBER = "<n>"/></SLOT>, or with
    // <SLOT_NAME_INDEX SLOT_NAME = "<name>"/> for ddiTName, the name
    // unescaped; <SLOT></SLOT> for another type.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }
};

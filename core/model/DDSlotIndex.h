#pragma once
// CDDSlotIndex: what a command's slot and index share: a position given
// either by a number or by the variable whose value gives the number at run
// time. The type says which; the variable is held only while the type is
// ddiTName.
//
// Binary form after the frame head: int32 type, then for ddiTIndex the int32
// number and for ddiTName the variable (frame or 4103); nothing for another
// type.
#include "core/model/DDDefinition.h"
#include "core/values/DDPersistent.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDSlotIndexType : std::int32_t {
    ddiTUnknown = -1,
    ddiTIndex = 0,
    ddiTName = 1,
};

enum i_enumDDSlotIndexType : std::int32_t {
    i_ddiTUnknown = ddiTUnknown,
    i_ddiTIndex = ddiTIndex,
    i_ddiTName = ddiTName,
    i_ddiTMax = ddiTName,
};

class CDDSlotIndex : public CDDPersistent {
public:
    ~CDDSlotIndex() override;

    // Orders by the numbers alone (signed), whatever the types.
    bool operator<(const CDDSlotIndex& other) const { return m_number < other.m_number; }

    enumDDSlotIndexType getType() const { return m_type; }
    // The number field, whatever the type.
    std::int32_t getNumber() const { return m_number; }
    // The variable while the type is ddiTName (null when it has none), else null.
    CDDDefinition* getVariable() { return m_variable.get(); }
    const CDDDefinition* getcVariable() const { return m_variable.get(); }

    // Type ddiTIndex with that number; the variable is dropped.
    void putNumber(std::int32_t number);
    // Type ddiTName with the given variable (null allowed).
    void setVariable(std::unique_ptr<CDDDefinition> variable);

protected:
    // Type ddiTUnknown, number -1, no variable.
    CDDSlotIndex();
    explicit CDDSlotIndex(std::int32_t number);
    // Type ddiTName; the number is -1.
    explicit CDDSlotIndex(const CDDDefinition& variable);
    // The type, the number and, for ddiTName, a copy of the variable.
    CDDSlotIndex(const CDDSlotIndex& other);
    CDDSlotIndex& operator=(const CDDSlotIndex& other);

    // Equal types, then for ddiTIndex equal numbers and for ddiTName equal
    // variables (both absent, or both present and equal).
    bool SamePosition(const CDDSlotIndex& other) const;
    // Type ddiTName with a copy of the variable.
    void StoreVariable(const CDDDefinition& variable);
    // The variable's name; empty when there is none.
    CStrPP VariableName() const;

    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over; the number keeps its value
    // unless the type read is ddiTIndex.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_number = -1;
    std::unique_ptr<CDDDefinition> m_variable;
    enumDDSlotIndexType m_type = ddiTUnknown;
};

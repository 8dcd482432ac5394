#pragma once
// CDDIndex: the index within a command's address, given by a number or by a
// variable whose value gives the number at run time.
//
// Binary form: that of CDDSlotIndex under the signature 20.
#include "core/model/DDDefinition.h"
#include "core/model/DDSlotIndex.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

class CDDIndex : public CDDSlotIndex {
public:
    static constexpr enumSignatureClassType ClassType = enumDDIndexSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Type ddiTUnknown, number -1, no variable.
    CDDIndex();
    // Type ddiTIndex.
    explicit CDDIndex(std::int32_t number);
    // Type ddiTName with a copy of the variable; the number is -1.
    explicit CDDIndex(const CDDDefinition& variable);
    CDDIndex(const CDDIndex& other);
    CDDIndex& operator=(const CDDIndex& other);
    ~CDDIndex() override;

    // Equal types, then numbers (ddiTIndex) or variables (ddiTName).
    bool operator==(const CDDIndex& other) const { return SamePosition(other); }

    // Type ddiTName with a copy of the definition, of whatever object kind.
    void putVariable(const CDDDefinition& variable) { StoreVariable(variable); }

    // At every level "INDEX{Number:<n>}" (ddiTIndex) or "INDEX{Name:<name>}"
    // (ddiTName); empty for another type.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <BLOCKINDEX BLOCK_NUMBER ="<n>"/> or <BLOCKINDEX BLOCK_NAME ="<name>"/>,
    // the name unescaped; nothing for another type.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }
};

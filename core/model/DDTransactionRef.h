#pragma once
// CDDTransactionRef: a transaction number together with the definition of
// the command it belongs to.
//
// Binary form after the frame head: int32 transaction number, then the
// command definition (frame or 4103). The frame carries the signature 35 of
// CDDTransactionDef, so the object factory reads it back as a transaction
// definition: only a reader that expects a CDDTransactionRef reads one.
#include "core/model/DDDefinition.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDTransactionRef : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDTransactionDefSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Number -1 and a default definition.
    CDDTransactionRef();
    CDDTransactionRef(std::int32_t number, const CDDDefinition& commandDef);
    CDDTransactionRef(const CDDTransactionRef& other);
    CDDTransactionRef& operator=(const CDDTransactionRef& other);
    ~CDDTransactionRef() override;

    // Equal numbers and definitions (both absent, or both present and equal).
    bool operator==(const CDDTransactionRef& other) const;
    // By the numbers (signed).
    bool operator<(const CDDTransactionRef& other) const { return m_number < other.m_number; }

    std::int32_t getNumber() const { return m_number; }
    // The command definition, or null when it is absent.
    CDDDefinition* getCommandDef() { return m_commandDef.get(); }
    const CDDDefinition* getcCommandDef() const { return m_commandDef.get(); }

    // Below level 1 empty; else "TRANSACTIONDEF{Number:<n>", from level 2 on
    // ", Command:" and the definition at level - 1 when one is held, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <TRANSACTION_DEF INTNUMBER="<n>"><COMMAND_DEF><name></COMMAND_DEF>
    // </TRANSACTION_DEF>, the name unescaped.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads both fields before taking either over.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_number = -1;
    std::unique_ptr<CDDDefinition> m_commandDef;
};

#pragma once
// CDDTransactionDef: a whole command together with the number of the
// transaction chosen for one execution and the outcome of that execution
// (communication result, command response code, device status,
// communication status, and the RESPONSE_CODES objects that apply). The
// processing model executes transactions in this form, and it crosses
// apartments in its binary form.
//
// It keeps the object kind of a command (getTopObjectType gives 1), and
// every constructor but the copy leaves it a command definition: it is cast
// and compared as a transaction definition only once its definition has
// kind 17.
//
// The reply items the processing bound to its store for the execution
// (CDDStoreBoundItems) are shared by the copies of the definition, and
// neither compared nor written.
//
// Binary form after the CDDObject head: int32 transaction number, int32
// command response code, int32 device status, int32 communication status,
// then the command's fields. The communication result and the response-code
// objects are not written; a read leaves them as they were.
#include "core/model/DDBuiltinResponses.h"
#include "core/model/DDCommand.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDStoreBoundItems.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>

class CDDTransactionDef : public CDDCommand {
public:
    static constexpr enumSignatureClassType ClassType = enumDDTransactionDefSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // The command part of a new command, transaction number -1 (or the given
    // one); the outcome numbers 0 and no response-code objects.
    CDDTransactionDef();
    explicit CDDTransactionDef(std::int32_t transNumber);
    // A copy of the command with that transaction number; the outcome as above.
    CDDTransactionDef(const CDDCommand& command, std::int32_t transNumber);
    // The same with the command taken over, as CDDCommand's move leaves it.
    CDDTransactionDef(CDDCommand&& command, std::int32_t transNumber);
    CDDTransactionDef(const CDDTransactionDef& other);
    // The five numbers, the response-code objects, then the command part.
    CDDTransactionDef& operator=(const CDDTransactionDef& other);
    // Take everything over without copying: the items and the objects bound
    // to them stay where they are. The moved-from definition keeps no
    // member and is only good for being assigned to or deleted.
    CDDTransactionDef(CDDTransactionDef&& other) noexcept;
    CDDTransactionDef& operator=(CDDTransactionDef&& other) noexcept;
    ~CDDTransactionDef() override;

    // Equal response-code object sets (which hold their own copies, so two
    // non-empty ones never are), outcome numbers, communication results and
    // transaction numbers, then equal command parts.
    bool operator==(const CDDTransactionDef& other) const;
    using CDDCommand::operator<;
    // By the transaction numbers (signed).
    bool operator<(const CDDTransactionDef& other) const { return m_transNumber < other.m_transNumber; }

    CDDTransactionDef* CastToTransactionDef() override { return HasKind(ddoKTransactionDefDef) ? this : nullptr; }

    std::int32_t getTransNumber() const { return m_transNumber; }
    // The command's transaction of that number, null when it has none. The
    // const form reads it in the set this definition may still share with
    // the command it was copied from; the other gives it its own set first.
    CDDTransaction* getTransaction();
    const CDDTransaction* getcTransaction() const;
    enumDDBuiltinResponses getCommunicationResult() const { return m_communicationResult; }
    void putCommunicationResult(enumDDBuiltinResponses result) { m_communicationResult = result; }
    std::int32_t getCommandResponseCode() const { return m_commandResponseCode; }
    void putCommandResponseCode(std::int32_t code) { m_commandResponseCode = code; }
    std::int32_t getDeviceStatus() const { return m_deviceStatus; }
    void putDeviceStatus(std::int32_t status) { m_deviceStatus = status; }
    std::int32_t getCommunicationStatus() const { return m_communicationStatus; }
    void putCommunicationStatus(std::int32_t status) { m_communicationStatus = status; }

    // The RESPONSE_CODES objects of this execution, or null when absent.
    CDDObjectSet* getResponseCodesObjects() { return m_responseCodesObjects.get(); }
    const CDDObjectSet* getcResponseCodesObjects() const { return m_responseCodesObjects.get(); }
    void putResponseCodesObjects(const CDDObjectSet& objects);
    void setVariableResponseCodes(std::unique_ptr<CDDObjectSet> objects);

    // The reply items bound to the store in this execution, null when none
    // is.
    CDDStoreBoundItems* getStoreBoundItems() const { return m_storeBound.get(); }
    void setStoreBoundItems(std::shared_ptr<CDDStoreBoundItems> items) { m_storeBound = std::move(items); }

    // A transaction definition, like this one.
    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    // True when `other` is a transaction definition whose definition has
    // kind 17 and which is equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "TRANSACTIONDEF{Number:<n>", from level 2 on
    // ", Command:" and the command part at level - 1, then
    // "RESPONSECODE{Number:<c>DEVICESTATUS{Number:<d>COMMUNICATIONSTATUS{Number:<s>}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <TRANSACTION_DEF INTNUMBER="<n>"><COMMAND_REF><name></COMMAND_REF>
    // </TRANSACTION_DEF>, the definition's name unescaped.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Takes the four numbers over only when the command part was read.
    void ReadObject(std::istream& stream) override;

private:
    std::int32_t m_transNumber = -1;
    enumDDBuiltinResponses m_communicationResult = BI_SUCCESS;
    std::int32_t m_commandResponseCode = 0;
    std::int32_t m_deviceStatus = 0;
    std::int32_t m_communicationStatus = 0;
    std::unique_ptr<CDDObjectSet> m_responseCodesObjects;
    std::shared_ptr<CDDStoreBoundItems> m_storeBound;
};

// Key functor of the transaction-definition set: the definition ID, "_" and
// the command number, both in decimal ("12_5"); an object without a
// definition counts as ID 0.
struct CDDTransactionDef_makeKey {
    CStrPP operator()(const CDDTransactionDef& transaction) const { return make_key(transaction); }
    static CStrPP make_key(const CDDTransactionDef& transaction);
};

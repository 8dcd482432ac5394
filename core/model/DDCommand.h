#pragma once
// CDDCommand: the top object COMMAND: how one piece of device data is
// reached over the bus: the kind of access (its operation), its address (a
// slot, a block or a plain number), the index within that address, the
// connection it goes through and the transactions that carry it.
//
// The address kind names the one address member in use: at most one of slot
// and block is held, and only the one the kind names; every address setter
// keeps this. The index, transaction set, connection and response codes are
// present from construction and absent only after a set setter was given
// none or a read met their null markers.
//
// Copies share the transaction set until one of them changes it (the
// processing copies a command twice per transaction it selects and changes
// only the copy it executes). A set handed out through getTransactionSet or
// taken over by setTransactionSet may still be changed through the caller's
// pointer, so from then on this command's copies take their own set and an
// assignment assigns into it, as for the other members.
//
// Binary form after the CDDObject head (WriteObject): int32 operation, the
// transaction set (frame or 4610), the response codes (frame or 4180), the
// connection (frame or 4103), the index (frame or 4116), int32 address kind,
// then the slot (frame or 4117) for ddcTSlot, the block (frame or 4115) for
// ddcTBlock or the int32 number for ddcTNumber, then the module text.
#include "core/model/DDBlock.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDIndex.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDSharedMember.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransactionSet.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDCommandOperationType : std::int32_t {
    ddcoTCommand = 0,
    ddcoTDataExchange = 1,
    ddcoTRead = 2,
    ddcoTWrite = 3,
};

enum i_enumDDCommandOperationType : std::int32_t {
    i_ddcoTCommand = ddcoTCommand,
    i_ddcoTDataExchange = ddcoTDataExchange,
    i_ddcoTRead = ddcoTRead,
    i_ddcoTWrite = ddcoTWrite,
    i_ddcoTMax = ddcoTWrite,
    // The type library's names of the same values.
    i_kvxoTCommand = ddcoTCommand,
    i_kvxoTDataExchange = ddcoTDataExchange,
    i_kvxoTRead = ddcoTRead,
    i_kvxoTWrite = ddcoTWrite,
    i_kvxoTMax = ddcoTWrite,
};

// The address kind of a command.
enum enumDDCommandClassType : std::int32_t {
    ddcTUnknown = -1,
    ddcTSlot = 0,
    ddcTBlock = 1,
    ddcTNumber = 2,
};

enum i_enumDDCommandClassType : std::int32_t {
    i_ddcTUnknown = ddcTUnknown,
    i_ddcTSlot = ddcTSlot,
    i_ddcTBlock = ddcTBlock,
    i_ddcTNumber = ddcTNumber,
    i_ddcTMax = ddcTNumber,
    // The type library's names of the same values.
    i_kvxTUnknown = ddcTUnknown,
    i_kvxTSlot = ddcTSlot,
    i_kvxTBlock = ddcTBlock,
    i_kvxTNumber = ddcTNumber,
    i_kvxTMax = ddcTNumber,
};

class CDDCommand : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDCommandSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 1; no address (kind
    // ddcTUnknown, number -1), operation ddcoTCommand, an empty index,
    // transaction set and response codes, a default connection and an empty
    // module.
    CDDCommand();
    // The same with a copy of the definition and number 0.
    explicit CDDCommand(const CDDDefinition& definition);
    // Copies everything, the number whatever the address kind.
    CDDCommand(const CDDCommand& other);
    // The definition, the connection, the address (the slot or block of
    // another kind dropped; the number whatever the kind), the index, the
    // transaction set, the response codes, the operation and the module. The
    // change levels and the attributes flag stay.
    CDDCommand& operator=(const CDDCommand& other);
    // Take every member over, the change levels and the attributes flag
    // too; the moved-from command keeps none of its members.
    CDDCommand(CDDCommand&& other) noexcept;
    CDDCommand& operator=(CDDCommand&& other) noexcept;
    ~CDDCommand() override;

    // Equal address kinds and the addresses of that kind (slots, blocks or
    // numbers), operations, definitions, transaction sets, connections,
    // indexes and response codes; absent members equal absent ones. The
    // module does not count, nor the number of a command not addressed by
    // number.
    bool operator==(const CDDCommand& other) const;
    using CDDObject::operator<;
    // By the numbers (signed), whatever the address kinds.
    bool operator<(const CDDCommand& other) const { return m_number < other.m_number; }

    CDDCommand* CastToCommand() override { return HasKind(ddoKCommandDef) ? this : nullptr; }

    enumDDCommandOperationType getOperation() const { return m_operation; }
    // ECommonException E_INVALIDARG "CCommand.Operation" for a value outside
    // 0 to 3; the operation then stays.
    void putOperation(enumDDCommandOperationType operation);

    enumDDCommandClassType getAddressKind() const { return m_addressKind; }
    std::int32_t getNumber() const { return m_number; }
    // Addressed by that number; the slot and the block are dropped.
    void putNumber(std::int32_t number);

    // The getters throw ECommonException E_INVALIDARG "DDCommand.getBlock()"
    // unless the command is addressed by slot; the setters address it by
    // slot and drop the block.
    CDDSlot* getSlot();
    const CDDSlot* getcSlot() const;
    void setSlot(std::unique_ptr<CDDSlot> slot);
    void putSlot(const CDDSlot& slot);
    // The same for the block.
    CDDBlock* getBlock();
    const CDDBlock* getcBlock() const;
    void setBlock(std::unique_ptr<CDDBlock> block);
    void putBlock(const CDDBlock& block);

    CDDIndex* getIndex() { return HandOut(m_index); }
    const CDDIndex* getcIndex() const { return m_index.get(); }
    void setIndex(std::unique_ptr<CDDIndex> index);
    void putIndex(const CDDIndex& index);
    CDDTransactionSet* getTransactionSet();
    const CDDTransactionSet* getcTransactionSet() const { return m_transactions.get(); }
    void setTransactionSet(std::unique_ptr<CDDTransactionSet> transactions);
    void putTransactionSet(const CDDTransactionSet& transactions);
    CDDDefinition* getConnection() { return HandOut(m_connection); }
    const CDDDefinition* getcConnection() const { return m_connection.get(); }
    void setConnection(std::unique_ptr<CDDDefinition> connection);
    void putConnection(const CDDDefinition& connection);
    CDDResponseCodeSpecifier* getResponseCodes() { return HandOut(m_responseCodes); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);
    CStrPP getModule() const { return m_module; }
    void setModule(const CStrPP& module) { m_module = module; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKCommandDef; }
    // True when `other` is a command whose definition has kind 1 and which
    // is equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "COMMAND{Definition:" and the definition at
    // the same level; from level 3 on ", Number:<n>", then ", Transactions:",
    // ", ResponseCodes:", ", Connection:", ", Index:", ", Block:" and
    // ", Slot:" with the present members at level - 1, then ", Module:<m>";
    // then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <COMMAND OPERATION ="<word>" CONNECTION_REF = "<name>">, the address
    // (the slot's XML, <BLOCKINDEX BLOCK_NUMBER_INDEX = "<block number>"/> or
    // <INTNUMBER><n></INTNUMBER>), the transaction set's XML, the response
    // codes' XML, </COMMAND>. OPERATION is left out for an operation outside
    // 0 to 3, CONNECTION_REF without a connection; absent members write
    // nothing; the index and the module are not written.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Reads every field before taking any over; the operation and the
    // address kind are taken as stored.
    void ReadObject(std::istream& stream) override;

private:
    void CheckAddressKind(enumDDCommandClassType kind) const;
    void AddressBy(enumDDCommandClassType kind);
    // The transaction set a copy of this command starts with.
    CDDSharedMember<CDDTransactionSet> TransactionsForCopy() const;

    // The address parts, the connection and the response codes are shared
    // with the copies until one changes them, as the transaction set is:
    // once one was handed out to be changed, copies get their own parts and
    // assignments and puts write into the present ones.
    template <class T>
    T* HandOut(CDDSharedMember<T>& part)
    {
        m_partsHandedOut = true;
        return part.get();
    }
    template <class T>
    CDDSharedMember<T> PartForCopy(const CDDSharedMember<T>& part) const;
    template <class T>
    void AssignPart(CDDSharedMember<T>& mine, const CDDCommand& other, const CDDSharedMember<T>& theirs);
    template <class T>
    void PutPart(CDDSharedMember<T>& mine, const T& value);

    enumDDCommandClassType m_addressKind = ddcTUnknown;
    CDDSharedMember<CDDBlock> m_block;
    CDDSharedMember<CDDSlot> m_slot;
    std::int32_t m_number = -1;
    CDDSharedMember<CDDIndex> m_index;
    CDDSharedMember<CDDTransactionSet> m_transactions;
    bool m_transactionsHandedOut = false;
    bool m_partsHandedOut = false;
    enumDDCommandOperationType m_operation = ddcoTCommand;
    CDDSharedMember<CDDDefinition> m_connection;
    CStrPP m_module;
    CDDSharedMember<CDDResponseCodeSpecifier> m_responseCodes;
};

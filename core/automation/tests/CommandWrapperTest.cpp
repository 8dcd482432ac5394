// ICDDCommand, ICDDTransactionDef, the transaction and response-code
// wrappers and ICDDDomain over hand-built objects: addressing, keyed
// lookups, unchecked setters and the record that is its own command.
#include "core/automation/tests/AutomationTestSupport.h"

#include <cstdint>
#include <memory>

namespace {

// Fixture for the command, transaction, response-code and domain wrappers. Tests build model
// objects with new and pass them to WrapFresh with m_registry. They never delete these objects
// themselves, and the transaction-def test shows an object going when its last wrapper is
// released.
class CommandWrapperTest : public CWrapperTest {
protected:
    // A command with the transactions 0 and 3.
    static CDDCommand Command()
    {
        // The gap between transaction numbers 0 and 3 makes a position differ from a key. Position
        // 1 holds transaction 3, so the keyed-lookup test can tell a lookup by position from a
        // lookup by number.
        CDDCommand command(CDDDefinition(40, "READ_X", ddoKCommandDef));
        CDDTransactionSet transactions;
        transactions.Add(CDDTransaction(0));
        transactions.Add(CDDTransaction(3));
        command.putTransactionSet(transactions);
        return command;
    }
    // Heap copy of Command() for WrapFresh. Command() itself returns a value, so it can also seed
    // a CDDTransactionDef.
    static CDDCommand* NewCommand() { return new CDDCommand(Command()); }

    // Counts wrappers per owning object for every wrapper made in one test.
    CObjectRegistry m_registry;
};

// Each address form sets get_AddressKind. Only a slot address lets get_Slot answer, and only a
// block address lets get_Block answer; a number or no address leaves both with E_FAIL.
TEST_F(CommandWrapperTest, SlotAndBlockAnswerOnlyForTheirOwnAddressKind)
{
    struct SCase {
        const char* label;
        void (*address)(CDDCommand&);
        i_enumDDCommandClassType kind;
        HRESULT slot;
        HRESULT block;
    };
    const SCase cases[] = {
        {"slot", [](CDDCommand& c) { c.putSlot(CDDSlot(2)); }, i_kvxTSlot, S_OK, E_FAIL},
        {"block", [](CDDCommand& c) { c.putBlock(CDDBlock(CDDDefinition(7, "B", ddoKBlockDef), ddbKPB)); }, i_kvxTBlock, E_FAIL, S_OK},
        {"number", [](CDDCommand& c) { c.putNumber(48); }, i_kvxTNumber, E_FAIL, E_FAIL},
        {"no address", [](CDDCommand&) {}, i_kvxTUnknown, E_FAIL, E_FAIL},
    };
    for (const SCase& c : cases) {
        // A fresh command per case, so no address from an earlier case remains.
        CDDCommand* command = NewCommand();
        c.address(*command);
        auto wrapped = WrapFresh<ICDDCommand>(m_registry, command);
        // No case expects i_kvxTMax, so the kind check passes only if get_AddressKind wrote its
        // answer.
        i_enumDDCommandClassType kind = i_kvxTMax;
        ASSERT_EQ(wrapped->get_AddressKind(&kind), S_OK) << c.label;
        EXPECT_EQ(kind, c.kind) << c.label;
        plat::CComPtr<ICDDSlot> slot;
        EXPECT_EQ(wrapped->get_Slot(slot.Out()), c.slot) << c.label;
        // The out pointer must agree with the HRESULT: in the number case both getters fail and
        // both pointers stay null.
        EXPECT_EQ(slot.Get() != nullptr, c.slot == S_OK) << c.label << ": a slot only with S_OK";
        plat::CComPtr<ICDDBlock> block;
        EXPECT_EQ(wrapped->get_Block(block.Out()), c.block) << c.label;
        EXPECT_EQ(block.Get() != nullptr, c.block == S_OK) << c.label << ": a block only with S_OK";
    }
}

// get_Item on a transaction set looks up by transaction number, and get_ResponseCode looks up by
// code value. A miss answers S_OK with a null interface.
TEST_F(CommandWrapperTest, KeyedLookupsTakeTheKeyNotAPosition)
{
    CDDCommand* command = NewCommand();
    CDDResponseCodeSet codes;
    codes.Add(CDDResponseCode(0));
    codes.Add(CDDResponseCode(0xB5));
    // Codes 0 and 0xB5 sit at positions 0 and 1, so key 1 matches only a position.
    auto* responseCodes = new CDDResponseCodes;
    responseCodes->putResponseCodeSet(codes);

    auto wrappedCommand = WrapFresh<ICDDCommand>(m_registry, command);
    plat::CComPtr<ICDDTransactionSet> transactions;
    ASSERT_EQ(wrappedCommand->get_TransactionSet(transactions.Out()), S_OK);
    auto wrappedCodes = WrapFresh<ICDDResponseCodes>(m_registry, responseCodes);

    struct SCase {
        const char* label;
        LONG key;
        bool found;
    };
    const SCase transactionCases[] = {
        {"transaction 0", 0, true}, {"transaction 3", 3, true}, {"position 1", 1, false}, {"transaction -1", -1, false}};
    for (const SCase& c : transactionCases) {
        plat::CComPtr<ICDDTransaction> transaction;
        // A missing key still returns S_OK; only the null interface tells that nothing matched, as
        // for position 1 and for -1.
        ASSERT_EQ(transactions->get_Item(c.key, transaction.Out()), S_OK) << c.label;
        ASSERT_EQ(transaction.Get() != nullptr, c.found) << c.label;
        LONG number = -7;
        if (c.found) {
            ASSERT_EQ(transaction->get_TNo(&number), S_OK) << c.label;
            EXPECT_EQ(number, c.key) << c.label;
        }
        LONG count = 0;
        ASSERT_EQ(transactions->get_Count(&count), S_OK) << c.label;
        // A missed lookup adds no entry, so the count stays at the two transactions of Command().
        EXPECT_EQ(count, 2) << c.label << ": the lookup leaves the count";
    }
    const SCase codeCases[] = {{"code 0", 0, true}, {"code 0xB5", 0xB5, true}, {"position 1", 1, false}};
    for (const SCase& c : codeCases) {
        plat::CComPtr<ICDDResponseCode> code;
        ASSERT_EQ(wrappedCodes->get_ResponseCode(c.key, code.Out()), S_OK) << c.label;
        ASSERT_EQ(code.Get() != nullptr, c.found) << c.label;
        LONG value = -7;
        if (c.found) {
            ASSERT_EQ(code->get_Value(&value), S_OK) << c.label;
            EXPECT_EQ(value, c.key) << c.label;
        }
        LONG count = 0;
        ASSERT_EQ(wrappedCodes->get_Count(&count), S_OK) << c.label;
        EXPECT_EQ(count, 2) << c.label << ": the lookup leaves the count";
    }
}

TEST_F(CommandWrapperTest, TheSettersOfATransactionDefStoreAnyValue)
{
    // The record copies a Command() and takes transaction number 3, which get_TransNumber returns
    // at the end.
    auto record = WrapFresh<ICDDTransactionDef>(m_registry, new CDDTransactionDef(Command(), 3));
    ASSERT_EQ(record->put_CommunicationResult(i_BI_COMM_ERR), S_OK);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    ASSERT_EQ(record->get_CommunicationResult(&result), S_OK);
    EXPECT_EQ(result, i_BI_COMM_ERR) << "a builtin response";
    // 77 is not a member of the enumeration. put_CommunicationResult stores it unchecked, and the
    // get returns it as it is.
    ASSERT_EQ(record->put_CommunicationResult(static_cast<i_enumDDBuiltinResponses>(77)), S_OK);
    ASSERT_EQ(record->get_CommunicationResult(&result), S_OK);
    EXPECT_EQ(result, 77) << "outside the enumeration";

    struct SCase {
        const char* label;
        // Member function pointers let one loop run each put/get pair on the same record.
        HRESULT (ICDDTransactionDef::*put)(LONG);
        HRESULT (ICDDTransactionDef::*get)(LONG*);
        LONG value;
    };
    // A negative value and both ends of the 32-bit range show that each LONG setter stores any
    // value unchanged.
    const SCase cases[] = {
        {"command response code", &ICDDTransactionDef::put_CommandResponseCode,
         &ICDDTransactionDef::get_CommandResponseCode, -12345},
        {"device status", &ICDDTransactionDef::put_DeviceStatus, &ICDDTransactionDef::get_DeviceStatus, 0x7FFFFFFF},
        {"communication status", &ICDDTransactionDef::put_CommunicationStatus,
         &ICDDTransactionDef::get_CommunicationStatus, INT32_MIN},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ((record.Get()->*c.put)(c.value), S_OK) << c.label;
        LONG read = 0;
        ASSERT_EQ((record.Get()->*c.get)(&read), S_OK) << c.label;
        EXPECT_EQ(read, c.value) << c.label;
    }
    LONG number = 0;
    // Still 3 after all the setters, so none of them touches the transaction number.
    ASSERT_EQ(record->get_TransNumber(&number), S_OK);
    EXPECT_EQ(number, 3);
}

TEST_F(CommandWrapperTest, TheCommandOfATransactionDefLeadsBackAndKeepsTheRecordAlive)
{
    int deletions = 0;
    // CCounted increments deletions when destroyed. The assignment below fills its
    // CDDTransactionDef part with a record built on Command() and transaction 0, and the counter
    // is kept.
    auto* object = new CCounted<CDDTransactionDef>(deletions);
    *static_cast<CDDTransactionDef*>(object) = CDDTransactionDef(Command(), 0);
    object->putDefinition(CDDDefinition(41, "RECORD", ddoKTransactionDefDef));
    auto record = WrapFresh<ICDDTransactionDef>(m_registry, object);
    // Device status 9 is read back at the end through a wrapper reached via the command, which
    // shows it is the same record.
    ASSERT_EQ(record->put_DeviceStatus(9), S_OK);

    plat::CComPtr<ICDDCommand> command;
    ASSERT_EQ(record->get_Command(command.Out()), S_OK);
    ASSERT_NE(command.Get(), nullptr);
    // The command is the record's own CDDCommand base, not a separate command object.
    EXPECT_EQ(static_cast<CDDCommand*>(Unwrap(command.Get())), static_cast<CDDCommand*>(object)) << "the same object";
    // Drops the first record wrapper; from here on the command wrapper alone keeps the object.
    record.Reset();

    plat::CComPtr<ICDDTransactionDef> back;
    ASSERT_EQ(command->get_CastToTransactionDef(back.Out()), S_OK);
    ASSERT_NE(back.Get(), nullptr);
    command.Reset();
    EXPECT_EQ(deletions, 0) << "the last wrapper keeps the record";
    LONG status = 0;
    ASSERT_EQ(back->get_DeviceStatus(&status), S_OK);
    EXPECT_EQ(status, 9);
    back.Reset();
    EXPECT_EQ(deletions, 1) << "the record goes with its last wrapper";
}

// get_Handling reads only the read and write bits; any other kind answers VARIANT_FALSE with S_OK.
TEST_F(CommandWrapperTest, DomainHandlingAnswersOnlyItsTwoBits)
{
    auto* domain = new CDDDomain(CDDDefinition(50, "D", ddoKDomainDef));
    // Only write is cleared, yet the read case below expects VARIANT_TRUE without any put.
    domain->putHandling(ddvhTWrite, false);
    auto wrapped = WrapFresh<ICDDDomain>(m_registry, domain);
    struct SCase {
        const char* label;
        LONG kind;
        VARIANT_BOOL expected;
    };
    const SCase cases[] = {
        {"read", i_ddvhTRead, VARIANT_TRUE},
        {"write", i_ddvhTWrite, VARIANT_FALSE},
        {"kind 2", 2, VARIANT_FALSE},
        {"kind -1", -1, VARIANT_FALSE},
    };
    for (const SCase& c : cases) {
        // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a get that writes nothing fails the
        // check.
        VARIANT_BOOL set = static_cast<VARIANT_BOOL>(7);
        ASSERT_EQ(wrapped->get_Handling(static_cast<i_enumDDVariableHandlingType>(c.kind), &set), S_OK) << c.label;
        EXPECT_EQ(set, c.expected) << c.label;
    }
}

} // namespace

// The command search over a small description: indexes and fallback sets,
// the order of commands and transactions, records, and item-array elements
// selected by an index variable.
#include "core/model/DDCommand.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDElement.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDReferencePath.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionRef.h"
#include "core/model/DDTransactionSet.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/tests/ModelTestProbe.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/values/CommonException.h"
#include "testsupport/RecordingAttributeCalculation.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/TransactionTestModel.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// IDs of the test description: 1 to 6 name int variables, 20 to 22 the record and the two item
// arrays, and 100 to 108 the commands. The read tests expect the lowest command ID to win, so
// these values fix the order: kTwoTransactions (100) comes before kAlsoCarries (101) for V1.
enum : std::int32_t {
    kValue = 1,
    kOther = 2,
    kSelector = 3,
    kElement = 4,
    kFixed = 5,
    kMember = 6,
    kRecord = 20,
    kItems = 21,
    kFixedItems = 22,
    kTwoTransactions = 100,
    kAlsoCarries = 101,
    kWriter = 102,
    kFallback = 103,
    kWrongOperation = 104,
    kIndexed = 105,
    kByFixedIndex = 106,
    kNumbered = 107,
    kRecordReader = 108,
};

// Builds a variable definition named "V" followed by the decimal ID, so kSelector gives "V3"; the
// recorded call key "WriteVariableValue V3 7" checked further down depends on this naming. Each
// call with the same ID yields an equal definition, which is how the tests refer to the objects
// Deliver added.
CDDDefinition VariableDef(std::int32_t id)
{
    return CDDDefinition(id, CStrPP("V") + CStrPP(static_cast<int>(id)), ddoKVariableDef);
}
const CDDDefinition kRecordDef(kRecord, "Rec", ddoKRecordDef);
const CDDDefinition kItemsDef(kItems, "Items", ddoKItemArrayDef);
const CDDDefinition kFixedItemsDef(kFixedItems, "FixedItems", ddoKItemArrayDef);

// Command definitions follow the same pattern with "C", so CommandDef(kWriter) gives "C102". Both
// the fixture and the tests rebuild it wherever a command must be named, as in GetCommand and
// CDDTransactionRef.
CDDDefinition CommandDef(std::int32_t id)
{
    return CDDDefinition(id, CStrPP("C") + CStrPP(static_cast<int>(id)), ddoKCommandDef);
}

// A data item that refers to the definition directly. index = true marks the item as the one
// carrying the index; only the selector item in the requests of kIndexed and kByFixedIndex sets
// it.
CDDDataItem Carrying(const CDDDefinition& definition, bool index = false)
{
    CDDDataItem item;
    item.putReference(CDDReference(definition));
    item.putIndex(index);
    return item;
}

// An item array element reached through a path: by the index variable, or
// by a fixed index.
CDDDataItem Through(const CDDDefinition& itemArray, const CDDDefinition* indexVariable, std::int32_t fixedIndex = 0)
{
    // The path starts at the item array and then names the element either through indexVariable or
    // through fixedIndex; fixedIndex is read only when indexVariable is null.
    CDDReferencePath path;
    path.putDefinition(itemArray);
    if (indexVariable)
        path.putArrayItemDefinition(*indexVariable);
    else
        path.putArrayItemIndex(fixedIndex);
    CDDDataItem item;
    item.putReference(CDDReference(path));
    return item;
}

// Keeps the given order. The index test reads request item 0 and relies on the selector being
// first.
CDDDataItemList Items(const std::vector<CDDDataItem>& items)
{
    CDDDataItemList list;
    for (const CDDDataItem& item : items)
        list.Add(item);
    return list;
}

// One transaction of a command: its number and its request and reply data items. Either side is
// empty where its vector is.
struct STransaction {
    std::int32_t number;
    std::vector<CDDDataItem> request;
    std::vector<CDDDataItem> reply;
};

// Transactions enter the set in vector order with the numbers given, so kTwoTransactions holds
// numbers 0 and 1 in that order.
CDDCommand Command(std::int32_t id, enumDDCommandOperationType operation, const std::vector<STransaction>& transactions)
{
    CDDCommand command(CommandDef(id));
    command.putOperation(operation);
    CDDTransactionSet set;
    for (const STransaction& entry : transactions) {
        CDDTransaction transaction(entry.number);
        transaction.putRequest(Items(entry.request));
        transaction.putReply(Items(entry.reply));
        set.Add(transaction);
    }
    command.putTransactionSet(set);
    return command;
}

class CommandSelectionTest : public ::testing::Test {
protected:
    // The factory is installed before the library is loaded and the model initialized. The
    // calculation it makes calls Deliver when it records an AddInternalObjects call, and that is
    // where the whole description is added.
    CommandSelectionTest()
    {
        ModelTestCalculationFactory() = [this] {
            auto calculation = std::make_unique<CRecordingAttributeCalculation>();
            calculation->OnCall("AddInternalObjects", [this](const SRecordedCall&) { Deliver(); });
            // release hands the raw pointer to whoever calls the factory; the unique_ptr only
            // guards the setup of the OnCall handler.
            return calculation.release();
        };
        m_context.LoadDeviceLibrary(kGoodLibrary);
        m_model.InitializeAttributeCalculation("test_model_device");
    }

    // The factory's lambdas capture this; resetting it keeps a later test from calling into a
    // destroyed fixture.
    ~CommandSelectionTest() override { ModelTestCalculationFactory() = nullptr; }

    // Adds six int variables valued 0 and record Rec, whose member m is defined by V6. It adds
    // item array Items with elements 1 -> V2, 3 -> V4 and 5 -> V4, and FixedItems with element 7
    // -> V5. It then adds the commands and the content lists the search consults.
    void Deliver()
    {
        for (const std::int32_t id : {kValue, kOther, kSelector, kElement, kFixed, kMember}) {
            CDDVariable variable(VariableDef(id));
            variable.setTypeInfo(std::make_unique<CDDType>(ddvTInt));
            variable.putValue(CDDCommonVariant(0L));
            m_model.AddNewDDObject(variable);
        }
        CDDRecord record(kRecordDef);
        CDDMemberList members;
        CDDMember member("m");
        member.putDefinition(VariableDef(kMember));
        members.Add(member);
        record.putMembers(members);
        m_model.AddNewDDObject(record);
        CDDItemArray items(kItemsDef);
        CDDElementSet elements;
        elements.Add(CDDElement(1, VariableDef(kOther)));
        // V4 is reached twice, through indices 3 and 5; the index test expects the first, 3, to be
        // chosen.
        elements.Add(CDDElement(3, VariableDef(kElement)));
        elements.Add(CDDElement(5, VariableDef(kElement)));
        items.putElementSet(elements);
        m_model.AddNewDDObject(items);
        CDDItemArray fixedItems(kFixedItemsDef);
        CDDElementSet fixedElements;
        fixedElements.Add(CDDElement(7, VariableDef(kFixed)));
        fixedItems.putElementSet(fixedElements);
        m_model.AddNewDDObject(fixedItems);

        const CDDDefinition selector = VariableDef(kSelector);
        // kFallback, kIndexed and kByFixedIndex get no content list below, so they are reached
        // only by the search over commands without lists. kWrongOperation carries V2 in a reply
        // but is a write command.
        const std::vector<CDDCommand> commands = {
            Command(kTwoTransactions, ddcoTRead,
                    {{0, {}, {Carrying(VariableDef(kValue))}}, {1, {}, {Carrying(VariableDef(kValue))}}}),
            Command(kAlsoCarries, ddcoTRead, {{0, {}, {Carrying(VariableDef(kValue))}}}),
            Command(kWriter, ddcoTWrite, {{0, {Carrying(VariableDef(kValue))}, {}}}),
            Command(kFallback, ddcoTRead, {{0, {}, {Carrying(VariableDef(kOther))}}}),
            Command(kWrongOperation, ddcoTWrite, {{0, {}, {Carrying(VariableDef(kOther))}}}),
            Command(kIndexed, ddcoTRead,
                    {{0, {Carrying(selector, true)}, {Carrying(VariableDef(kOther)), Through(kItemsDef, &selector)}}}),
            Command(kByFixedIndex, ddcoTRead,
                    {{0, {Carrying(selector, true)}, {Through(kFixedItemsDef, nullptr, 7)}}}),
            Command(kRecordReader, ddcoTRead, {{0, {}, {Carrying(kRecordDef)}}}),
        };
        for (const CDDCommand& command : commands)
            m_model.AddNewDDObject(command);
        // No transactions, only the number 77; FindCommand looks commands up by this number.
        CDDCommand numbered(CommandDef(kNumbered));
        numbered.putNumber(77);
        m_model.AddNewDDObject(numbered);

        // Registers the definitions a transaction carries in its reply, keyed by transaction
        // number and command definition.
        const auto reply = [this](std::int32_t command, std::int32_t number, std::vector<CDDDefinition> carried) {
            CDDDefinitionSet set;
            for (const CDDDefinition& definition : carried)
                set.Insert(definition);
            m_model.AddCommandReplyContentList(CDDTransactionRef(number, CommandDef(command)), set);
        };
        reply(kTwoTransactions, 0, {VariableDef(kValue)});
        reply(kTwoTransactions, 1, {VariableDef(kValue)});
        reply(kAlsoCarries, 0, {VariableDef(kValue)});
        reply(kWrongOperation, 0, {VariableDef(kOther)});
        // The record reader's list holds both Rec and V6, the variable of its member m.
        reply(kRecordReader, 0, {kRecordDef, VariableDef(kMember)});
        CDDDefinitionSet written;
        written.Insert(VariableDef(kValue));
        // The writer is indexed by what its request carries, the side FindWriteCommand searches.
        m_model.AddCommandRequestContentList(CDDTransactionRef(0, CommandDef(kWriter)), written);
    }

    // previous = nullptr starts the search from the first candidate; a previous transaction makes
    // the search continue after it.
    std::unique_ptr<CDDTransactionDef> Read(const CDDDefinition& definition, const CDDTransactionDef* previous = nullptr)
    {
        return m_model.FindReadCommand(i_ddmaTOffline, definition, previous);
    }

    // -1 stands for nothing found and matches no command ID.
    static std::int32_t CommandOf(const std::unique_ptr<CDDTransactionDef>& found)
    {
        return found ? found->getcDefinition()->getID() : -1;
    }

    // Only for IDs Deliver added: the object read is dereferenced as it comes.
    std::int32_t Value(std::int32_t id)
    {
        std::unique_ptr<CDDObject> object = m_offline.ReadObject(VariableDef(id));
        return object->CastToVariable()->getcValue()->getInt();
    }

    CTestRegistry m_registry;
    CScopedDeviceFolder m_folder;
    CRecordingCoreGUI m_gui;
    // Members are built in declaration order. The session takes the GUI declared above it, and the
    // three references below bind to the session's parts, so they must follow it.
    CDeviceSession m_session {{.gui = &m_gui}, std::make_unique<CTransactionTestModel>()};
    CTransactionTestModel& m_model {static_cast<CTransactionTestModel&>(m_session.Model())};
    CDataStore& m_offline {m_session.Offline()};
    CLibraryContext& m_context {m_session.Context()};
};

TEST_F(CommandSelectionTest, TheLowestCommandAndTransactionWinAndPreviousMovesOnWithinItsCommand)
{
    // V1 is carried by transactions 0 and 1 of command 100 and by transaction 0 of command 101.
    // The lowest command and its lowest transaction come first.
    const std::unique_ptr<CDDTransactionDef> first = Read(VariableDef(kValue));
    EXPECT_EQ(CommandOf(first), kTwoTransactions);
    EXPECT_EQ(first->getTransNumber(), 0);
    const std::unique_ptr<CDDTransactionDef> second = Read(VariableDef(kValue), first.get());
    EXPECT_EQ(CommandOf(second), kTwoTransactions);
    EXPECT_EQ(second->getTransNumber(), 1);
    // Passing transaction 1 does not move the search on to command 101, although that command also
    // carries V1.
    EXPECT_EQ(Read(VariableDef(kValue), second.get()), nullptr) << "transaction 1 was the last";

    // V5 is carried only by kByFixedIndex. With previous set to transaction 0 of kAlsoCarries, the
    // search stays within kAlsoCarries and finds nothing.
    const CDDTransactionDef otherCommand(*m_model.GetCommand(i_ddmaTOffline, CommandDef(kAlsoCarries)), 0);
    EXPECT_EQ(Read(VariableDef(kFixed), &otherCommand), nullptr) << "only the previous command is examined";
}

TEST_F(CommandSelectionTest, WritesSearchTheRequestsOfWriteCommands)
{
    EXPECT_EQ(CommandOf(m_model.FindWriteCommand(i_ddmaTOffline, VariableDef(kValue), nullptr)), kWriter);
    // V4 appears in no request content list, so no write command is found.
    EXPECT_EQ(m_model.FindWriteCommand(i_ddmaTOffline, VariableDef(kElement), nullptr), nullptr);
}

TEST_F(CommandSelectionTest, AnIndexEntryOfTheWrongOperationFallsBackToCommandsWithoutContentLists)
{
    // V2's only indexed entry is the write command kWrongOperation. The read search then takes
    // kFallback, whose reply carries V2.
    EXPECT_EQ(CommandOf(Read(VariableDef(kOther))), kFallback);
}

TEST_F(CommandSelectionTest, TheFirstElementLeadingToTheVariableIsSelectedAndCarriedByTheIndexItem)
{
    // Reaching V4 selects element 3 and writes 3 into V3 in the offline store. The request's index
    // item is then expected to refer to a variable holding 3.
    const std::unique_ptr<CDDTransactionDef> found = Read(VariableDef(kElement));
    ASSERT_EQ(CommandOf(found), kIndexed);
    EXPECT_EQ(Value(kSelector), 3) << "the index variable is written";
    // Request item 0 of transaction 0 is the Carrying(selector, true) item that Command built.
    const CDDDataItem* index = found->getcTransactionSet()->getcItem(0)->getcRequest()->getcItem(0);
    ASSERT_TRUE(index->getcReferencedObject());
    EXPECT_EQ(const_cast<CDDObject*>(index->getcReferencedObject())->CastToVariable()->getcValue()->getInt(), 3);
}

TEST_F(CommandSelectionTest, AFixedIndexPathRecordsNoIndexVariable)
{
    EXPECT_EQ(CommandOf(Read(VariableDef(kFixed))), kByFixedIndex);
    // Counts the calls recorded under that key. The selector is not written for a fixed path, so
    // V3 keeps its initial 0.
    EXPECT_EQ(m_model.Count("WriteVariableValue V3 7"), 0u);
    EXPECT_EQ(Value(kSelector), 0);
}

TEST_F(CommandSelectionTest, RecordsAndTheirMembersFindTheCommandThatCarriesTheRecord)
{
    EXPECT_EQ(CommandOf(Read(kRecordDef)), kRecordReader);
    EXPECT_EQ(CommandOf(Read(VariableDef(kMember))), kRecordReader);
    // An item array is neither a variable nor a record and gets no command.
    EXPECT_EQ(Read(kItemsDef), nullptr) << "other kinds find nothing";
}

TEST_F(CommandSelectionTest, FindCommandTakesOnlyCommandsAddressedByNumber)
{
    const CDDDefinition* found = m_model.FindCommand(i_ddmaTOffline, 77);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getID(), kNumbered);
    // No command was given the number 78.
    EXPECT_EQ(m_model.FindCommand(i_ddmaTOffline, 78), nullptr);
}

TEST_F(CommandSelectionTest, AnAsynchronousCallWithoutATransactionIsRefused)
{
    // Both the start and the end call are tried with a null transaction, and each must throw with
    // the error number below.
    for (const bool start : {true, false}) {
        try {
            if (start)
                m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, nullptr);
            else
                m_model.AsyncExecuteTransactionEnd(i_ddmaTOnline, nullptr);
            // Reached only if the call returned normally.
            ADD_FAILURE() << "nothing thrown";
        } catch (const ECommonException& error) {
            EXPECT_EQ(error.getErrorNumber(), 0x80004003u);
        }
    }
}

// A model never given a session or a library. Every operation below must throw the same error
// number, checked one by one.
TEST(CommandSelectionWithoutContext, TheOperationsThrow1001)
{
    CTransactionTestModel model;
    for (const auto& operation : std::vector<std::function<void()>> {
             [&] { model.FindReadCommand(i_ddmaTOnline, VariableDef(kValue), nullptr); },
             [&] { model.FindWriteCommand(i_ddmaTOnline, VariableDef(kValue), nullptr); },
             [&] { model.FindCommand(i_ddmaTOnline, 1); },
             [&] {
                 // A default-built transaction.
                 CDDTransactionDef transaction;
                 model.ExecuteTransaction(i_ddmaTOnline, transaction);
             },
             [&] { model.AsyncExecuteTransactionStart(i_ddmaTOnline, std::make_unique<CDDTransactionDef>()); },
             [&] { model.AsyncExecuteTransactionEnd(i_ddmaTOnline, std::make_unique<CDDTransactionDef>()); },
         }) {
        try {
            operation();
            ADD_FAILURE() << "nothing thrown";
        } catch (const ECommonException& error) {
            EXPECT_EQ(error.getErrorNumber(), 1001u);
        }
    }
}

} // namespace

// Variable and array reads and writes of the processing model, with the
// command selection and the transactions scripted by a model subclass.
#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCommand.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/tests/ModelTestProbe.h"
#include "core/processing/tests/ModelTestSupport.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/values/CommonException.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingAttributeCalculation.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

// Ids of the description objects that DeliverDescription adds. Variables are 101 to 107, the two
// arrays are 110 and 111, and the block is 120. The last two are the command ids that the scripted
// selection puts on its read and write transactions.
enum : std::int32_t {
    kValue = 101,
    kDiagnostic = 102,
    kLocal = 103,
    kLength = 104,
    kLengthUnit = 105,
    kDynamic = 106,
    kFixed = 107,
    kTable = 110,
    kDiagnosticTable = 111,
    kBlock = 120,
    kReadCommand = 130,
    kWriteCommand = 131,
};

// Maps a variable id to the definition under which it is stored and found. Recorded calls name
// variables by this name, e.g. "FindReadCommand Value none". Every id without its own case falls
// to the default, so kFixed and any unknown id both become "Fixed".
CDDDefinition VariableDef(std::int32_t id)
{
    switch (id) {
    case kValue:
        return CDDDefinition(id, "Value", ddoKVariableDef);
    case kDiagnostic:
        return CDDDefinition(id, "Diagnosis", ddoKVariableDef);
    case kLocal:
        return CDDDefinition(id, "Scratch", ddoKVariableDef);
    case kLength:
        return CDDDefinition(id, "Length", ddoKVariableDef);
    case kLengthUnit:
        return CDDDefinition(id, "LengthUnit", ddoKVariableDef);
    case kDynamic:
        return CDDDefinition(id, "Live", ddoKVariableDef);
    default:
        return CDDDefinition(id, "Fixed", ddoKVariableDef);
    }
}

// Only kTable is named "Table". Any other id, kDiagnosticTable included, gets the name
// "DiagnosisTable".
CDDDefinition ArrayDef(std::int32_t id)
{
    return CDDDefinition(id, id == kTable ? "Table" : "DiagnosisTable", ddoKArrayDef);
}

// Starts from a read/write variable holding `value` and turns on each class flag in `classes`,
// e.g. {ddvCDiagnostic} for the diagnostic variable. With an empty list a default class object is
// put, so no flag is set.
CDDVariable Variable(std::int32_t id, enumDDVariableType kind, const CDDCommonVariant& value,
                     std::initializer_list<enumDDVariableClassType> classes = {})
{
    CDDVariable variable = ReadWriteVariable(VariableDef(id), kind, value);
    CDDVariableClass variableClass;
    for (const enumDDVariableClassType type : classes)
        variableClass.putClassInfo(type, true);
    variable.putClass(variableClass);
    return variable;
}

// Every array built here has three elements holding index * 10, i.e. 0, 10 and 20, and is marked
// valid. So element 2 reads 20, and indexes -1 and 3 lie just outside the array.
CDDArray Array(std::int32_t id, std::initializer_list<enumDDVariableClassType> classes = {})
{
    CDDArray array(ArrayDef(id));
    array.putNumberOfElements(3);
    for (std::int32_t index = 0; index < 3; ++index)
        array.putItem(index, CDDCommonVariant(static_cast<long>(index * 10)));
    array.putValidity(true);
    CDDVariableClass variableClass;
    for (const enumDDVariableClassType type : classes)
        variableClass.putClassInfo(type, true);
    array.putClass(variableClass);
    return array;
}

// The model with its command selection and transaction execution scripted:
// the selection offers `readCommands` (`writeCommands`) transactions of one
// command in turn, each after the one tried before; a transaction runs
// `execute`, which by default makes the definition last searched available
// in the store, as a device reply would.
class CScriptedModel : public CProcessingModel {
public:
    // The base takes ownership of a fresh CAttributeCalculation through the unique_ptr.
    CScriptedModel() : CProcessingModel(std::make_unique<CAttributeCalculation>()) {}

    // Read and write selection share Offer. They differ only in the label recorded, the command id
    // put on the transaction and the limit taken from readCommands or writeCommands.
    std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                       const CDDTransactionDef* previous) override
    {
        return Offer("FindReadCommand", kReadCommand, readCommands, access, definition, previous);
    }
    std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDTransactionDef* previous) override
    {
        return Offer("FindWriteCommand", kWriteCommand, writeCommands, access, definition, previous);
    }
    // Records the transaction number, then runs the test's hook if one is set. Otherwise it marks
    // `searched` available in the store for `access`, as if the device had answered. Because
    // `searched` is what the last Offer call saw, a command must have been searched before this
    // runs for the right object to become available.
    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) override
    {
        calls.push_back("ExecuteTransaction " + std::to_string(transaction.getTransNumber()));
        if (execute)
            return execute(access, transaction);
        getContext()->getDataStore(access)->SetVariableAvailable(true, &searched);
        return i_BI_SUCCESS;
    }
    // Nothing is executed here. The transaction is kept in `started` so it outlives the call, and
    // the answer is i_BI_CONTINUE, the result the async tests expect when a read has been started.
    i_enumDDBuiltinResponses AsyncExecuteTransactionStart(i_enumDDAccessType,
                                                          std::unique_ptr<CDDTransactionDef> transaction) override
    {
        calls.push_back("AsyncExecuteTransactionStart " + std::to_string(transaction->getTransNumber()));
        started.push_back(std::move(transaction));
        return i_BI_CONTINUE;
    }
    // Records the name and reports success, so relation evaluation after a write shows up in
    // `calls` without changing any store.
    bool ExecuteRelations(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        calls.push_back("ExecuteRelations " + Text(definition.getName()));
        return true;
    }
    bool ExecuteUnitRelation(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        calls.push_back("ExecuteUnitRelation " + Text(definition.getName()));
        return true;
    }

    // Counts recorded calls that begin with `prefix`: rfind(prefix, 0) only matches at position 0.
    // So "ExecuteTransaction" counts "ExecuteTransaction 0" but not "AsyncExecuteTransactionStart
    // 0".
    std::size_t Count(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const std::string& call : calls)
            count += call.rfind(prefix, 0) == 0;
        return count;
    }

    // Number of transactions each selection offers. Zero makes the first search return null, i.e.
    // no command at all. Two lets a failed read try a second command before giving up.
    std::int32_t readCommands = 1;
    std::int32_t writeCommands = 1;
    // When set, this replaces the default reply in ExecuteTransaction. Tests use it to fail, to
    // throw, or to write their own answer into the store; the hook must then make the object
    // available itself if it wants that.
    std::function<i_enumDDBuiltinResponses(i_enumDDAccessType, CDDTransactionDef&)> execute;
    // Every scripted override appends one text line here. Tests clear it between steps and compare
    // it whole or count entries with Count.
    std::vector<std::string> calls;
    // Holds the transactions handed to AsyncExecuteTransactionStart; their number shows how many
    // async reads were really started.
    std::vector<std::unique_ptr<CDDTransactionDef>> started;
    // Set by every Offer call, including one that offers nothing, and read by the default
    // ExecuteTransaction.
    CDDDefinition searched;

private:
    // Offers transactions one after another. The first search (previous null) gets number 0, and
    // each later search gets the previous number plus one until the limit is reached. With
    // readCommands = 2 the sequence runs none→0, 0→1, then 1→2, and 2 is not below 2, so null ends
    // the search. This is the five-call trace the retry test expects.
    std::unique_ptr<CDDTransactionDef> Offer(const char* operation, std::int32_t command, std::int32_t offered,
                                             i_enumDDAccessType, const CDDDefinition& definition,
                                             const CDDTransactionDef* previous)
    {
        const std::int32_t next = previous ? previous->getTransNumber() + 1 : 0;
        // The call is recorded and `searched` is updated before the limit check, so even a search
        // that finds nothing leaves a trace and names the object.
        calls.push_back(std::string(operation) + " " + Text(definition.getName()) + " "
                        + (previous ? std::to_string(previous->getTransNumber()) : "none"));
        searched = definition;
        if (next >= offered)
            return nullptr;
        // Each offered transaction holds one command named "Cmd" under the read or write command
        // id and carries the number `next`, which later shows up in "ExecuteTransaction <n>".
        return std::make_unique<CDDTransactionDef>(CDDCommand(CDDDefinition(command, "Cmd", ddoKCommandDef)), next);
    }
};

// Each test gets a session whose model is a CScriptedModel holding the description built by
// DeliverDescription. Both stores start from that description, and the clock is virtual.
class VariableAccessTest : public ::testing::Test {
protected:
    VariableAccessTest()
    {
        // The factory must be installed before the device library is loaded and the attribute
        // calculation initialized. Only then is the recording calculation the one created, and
        // only then do m_device and the description delivery take effect.
        ModelTestCalculationFactory() = [this] {
            auto calculation = std::make_unique<CRecordingAttributeCalculation>();
            m_device = calculation.get();
            // When the calculation is asked for its internal objects, the test's variables, arrays
            // and block are added to the model, so both stores hold them from the start.
            m_device->OnCall("AddInternalObjects", [this](const SRecordedCall&) { DeliverDescription(); });
            return calculation.release();
        };
        m_context.LoadDeviceLibrary(kGoodLibrary);
        m_model.InitializeAttributeCalculation(kModelLibrary);
        // Each ObjectError is turned into "<object name> <second argument>". Tests compare these
        // texts directly, e.g. {"Value 5"}.
        m_errors.OnCall("ObjectError", [this](const SRecordedCall& call) {
            const auto* object = static_cast<const CDDObject*>(call.objects.at(0));
            m_objectErrors.push_back(Text(object->getcDefinition()->getName()) + " " + call.arguments.at(1));
        });
        // Drops the GUI and error calls made while the description was loaded, so tests count only
        // the calls their own steps cause.
        m_gui.ClearCalls();
        m_errors.ClearCalls();
    }

    ~VariableAccessTest() override
    {
        // The model is disconnected while the session and the stores it uses are still alive,
        // since members are destroyed only after this body.
        m_model.Disconnect();
        // The factory lambda captures this fixture. Clearing it keeps a later model from calling
        // into a destroyed fixture.
        ModelTestCalculationFactory() = nullptr;
    }

    // The description has seven variables, two arrays and one block. Length is a double of 1.5
    // with unit text "m" and LengthUnit as its unit variable. Fixed has write handling turned off,
    // and the other variables differ only in type, start value and class flags.
    void DeliverDescription()
    {
        CDDVariable length = Variable(kLength, ddvTDouble, CDDCommonVariant(1.5));
        length.putUnitVariable(VariableDef(kLengthUnit));
        length.putVariableUnit("m");
        CDDVariable fixed = Variable(kFixed, ddvTInt, CDDCommonVariant(1));
        fixed.putHandling(ddvhTWrite, false);
        // The start values matter to the tests: Value reads 10 until written, and Scratch, the
        // local variable, starts at 4.
        for (const CDDVariable& variable :
             {Variable(kValue, ddvTInt, CDDCommonVariant(10)),
              Variable(kDiagnostic, ddvTInt, CDDCommonVariant(0), {ddvCDiagnostic}),
              Variable(kLocal, ddvTInt, CDDCommonVariant(4), {ddvCLocal}), length,
              Variable(kLengthUnit, ddvTASCII, CDDCommonVariant("m")),
              Variable(kDynamic, ddvTInt, CDDCommonVariant(2), {ddvCDynamic}), fixed})
            m_model.AddNewDDObject(variable);
        // The plain table and the diagnostic table differ only in their class flag, so the array
        // tests isolate the effect of ddvCDiagnostic.
        m_model.AddNewDDObject(Array(kTable));
        m_model.AddNewDDObject(Array(kDiagnosticTable, {ddvCDiagnostic}));
        m_model.AddNewDDObject(CDDBlock(CDDDefinition(kBlock, "Block", ddoKBlockDef), ddbKPB));
    }

    // Returns a copy of what the store holds for `definition`, or null when the store returns no
    // object for it. Changing the copy changes nothing until it is written back under a lock.
    std::unique_ptr<CDDVariable> Stored(IDataStore& store, const CDDDefinition& definition)
    {
        std::unique_ptr<CDDObject> object = store.ReadObject(definition);
        return std::unique_ptr<CDDVariable>(object ? object.release()->CastToVariable() : nullptr);
    }
    std::unique_ptr<CDDVariable> Stored(IDataStore& store, std::int32_t id) { return Stored(store, VariableDef(id)); }
    // The same as Stored but cast to an array, for checking elements and sizes after
    // SetArrayElement.
    std::unique_ptr<CDDArray> StoredArray(IDataStore& store, std::int32_t id)
    {
        std::unique_ptr<CDDObject> object = store.ReadObject(ArrayDef(id));
        return std::unique_ptr<CDDArray>(object ? object.release()->CastToArray() : nullptr);
    }
    // Looks up one of the core's reserved variables by name in the offline store. The result is
    // dereferenced without a check, so the name must exist there.
    CDDDefinition Reserved(const char* name) { return *m_offline.GetDefinition(name); }

    void MakeAvailable(CDataStore& store, const CDDDefinition& definition)
    {
        store.SetVariableAvailable(true, &definition);
    }

    // Members are built in declaration order. The clock and the CScopedClock exist before the
    // session, and the GUI, tracer and error handler it is given come before it. The references
    // into the session follow it. The virtual clock starts at 1000 and is advanced explicitly by
    // tests that depend on the age of a value.
    CTestRegistry m_registry;
    plat::CVirtualClock m_clock {1000};
    plat::CScopedClock m_scopedClock {m_clock};
    CScopedDeviceFolder m_folder;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    // The session owns the scripted model. m_model below is a static_cast of the session's model
    // and is valid only because this exact type is passed in.
    CDeviceSession m_session {{.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors},
                              std::make_unique<CScriptedModel>()};
    CScriptedModel& m_model {static_cast<CScriptedModel&>(m_session.Model())};
    CDataStore& m_offline {m_session.Offline()};
    CDataStore& m_online {m_session.Online()};
    CLibraryContext& m_context {m_session.Context()};
    // Filled in by the factory when the model creates its calculation. Tests use it to script
    // CalculateAttribute.
    CRecordingAttributeCalculation* m_device = nullptr;
    // ObjectError texts collected by the handler installed in the constructor.
    std::vector<std::string> m_objectErrors;
};

} // namespace

// ---------------------------------------------------------------------------
// ReadVariable

TEST_F(VariableAccessTest, AnOnlineReadAsksTheDeviceOnlyWhileTheCacheHasNoCurrentValue)
{
    // The first online read finds no current value. It searches once and runs transaction 0, and
    // the default reply makes Value available, so the copy handed out is available.
    const std::unique_ptr<CDDVariable> first = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindReadCommand Value none", "ExecuteTransaction 0"}));
    EXPECT_TRUE(first->getAvailable());

    m_model.calls.clear();
    m_gui.ClearCalls();
    // The stored Value is now available with error code 0, so no command is searched. The stored
    // copy is still shown once through the GUI.
    const std::unique_ptr<CDDVariable> second = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_TRUE(m_model.calls.empty()) << "available, error code 0";
    EXPECT_EQ(second->getValue()->getLong(), 10);
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u) << "the stored copy is shown";

    // The dynamic variable is fetched once. A value 5000 ms old is still served from the store,
    // but at 5001 ms the read goes to the device again.
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kDynamic));
    m_model.calls.clear();
    m_clock.Advance(5000);
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kDynamic));
    EXPECT_TRUE(m_model.calls.empty()) << "within the online store's dynamic limit";
    m_clock.Advance(1);
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kDynamic));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 1u) << "the value expired";

    m_model.calls.clear();
    // Keeping the stored copy available but giving it a nonzero error code is enough to make the
    // next read ask the device again.
    CDDVariable withError = *Stored(m_online, kValue);
    withError.putAvailable(true);
    withError.putErrorCode(-3);
    {
        // The lock is held only inside this block. Writing needs it, and reading under a held lock
        // would hand out the stored copy unread, as the locked-variable test shows.
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kValue));
        m_online.WriteObject(*lock, withError);
    }
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 1u) << "an error code is read again";
}

TEST_F(VariableAccessTest, ADiagnosticVariableIsReadEveryTimeButLocalPendingAndUnreadableOnesNever)
{
    // A diagnostic variable is read from the device on every call, even when the previous read
    // made it available.
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kDiagnostic));
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kDiagnostic));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 2u);

    m_model.calls.clear();
    const CDDDefinition value = VariableDef(kValue);
    // Value is marked as pending a write, and Fixed loses read handling. Together with the local
    // Scratch, this makes three variables none of which may reach the device.
    m_online.SetVariableToBeWritten(true, &value);
    CDDVariable writeOnly = *Stored(m_online, kFixed);
    writeOnly.putHandling(ddvhTRead, false);
    {
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kFixed));
        m_online.WriteObject(*lock, writeOnly);
    }
    for (const std::int32_t id : {kLocal, kValue, kFixed})
        m_model.ReadVariable(i_ddmaTOnline, VariableDef(id));
    EXPECT_TRUE(m_model.calls.empty());
}

TEST_F(VariableAccessTest, AnOfflineReadNeverAsksTheDeviceAndMarksTheVariableAvailable)
{
    // The offline copy is first made unavailable so the test can see the read mark it available,
    // both in the copy handed out and in the store.
    const CDDDefinition value = VariableDef(kValue);
    m_offline.SetVariableAvailable(false, &value);
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOffline, VariableDef(kValue));
    EXPECT_TRUE(m_model.calls.empty());
    EXPECT_TRUE(variable->getAvailable());
    EXPECT_TRUE(Stored(m_offline, kValue)->getAvailable());
}

TEST_F(VariableAccessTest, AFailedReadTransactionEndsTheReadWithTheErrorItLeftInTheStore)
{
    // The hook writes a failed answer into the store itself and returns an error. The read then
    // hands out what the store holds, including the hook's error text, after one transaction.
    m_model.execute = [this](i_enumDDAccessType access, CDDTransactionDef&) {
        CDDVariable failed = *Stored(m_online, kValue);
        failed.putAvailable(true);
        failed.putErrorCode(i_BI_NO_DEVICE);
        failed.putErrorText("NoDevice");
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kValue));
        m_model.WriteObjectToStore(*m_context.getDataStore(access), *lock, failed);
        return i_BI_NO_DEVICE;
    };
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 1u);
    EXPECT_TRUE(variable->getAvailable());
    EXPECT_EQ(variable->getErrorCode(), -3);
    EXPECT_EQ(Text(variable->getErrorText()), "NoDevice");
}

TEST_F(VariableAccessTest, AReadTriesEachFollowingCommandAndEndsWithoutOneAsUnreadable)
{
    // Every transaction fails, so the read searches for the command after the last one tried. When
    // none is left, the variable comes back unavailable, no ObjectError is raised, it is shown
    // once, and Value is no longer in the reading set.
    m_model.readCommands = 2;
    m_model.execute = [](i_enumDDAccessType, CDDTransactionDef&) { return i_BI_COMM_ERR; };
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.calls,
              (std::vector<std::string> {"FindReadCommand Value none", "ExecuteTransaction 0", "FindReadCommand Value 0",
                                         "ExecuteTransaction 1", "FindReadCommand Value 1"}));
    EXPECT_FALSE(variable->getAvailable());
    EXPECT_TRUE(m_objectErrors.empty()) << "an unreadable variable is not shown to the user";
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u);
    EXPECT_FALSE(m_model.getReadingSet().IsInSet(kValue));

    m_model.calls.clear();
    // With no command offered at all, the read ends after a single search and runs no transaction.
    m_model.readCommands = 0;
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindReadCommand Value none"}));
}

// The read takes the stored variable over into the object it holds: it
// hands out what a copy of the stored one shows, run-time flags and all.
TEST_F(VariableAccessTest, AReadHandsOutWhatTheStoreHoldsOnceItsTransactionEnded)
{
    // The hook answers by writing its own copy into the online store: value 42, available, with an
    // error text. The read must hand out exactly that copy, stamp and attribute flags included.
    m_model.execute = [&](i_enumDDAccessType, CDDTransactionDef&) {
        CDDVariable answered = *Stored(m_online, kValue);
        answered.putValue(CDDCommonVariant(42));
        answered.putAvailable(true);
        answered.putErrorText("late");
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kValue));
        m_online.WriteObject(*lock, answered);
        return i_BI_SUCCESS;
    };
    m_clock.Advance(7);
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    const std::unique_ptr<CDDVariable> stored = Stored(m_online, kValue);
    ASSERT_TRUE(variable && stored);
    EXPECT_EQ(variable->getValue()->getLong(), 42) << "value";
    EXPECT_TRUE(*variable == *stored) << "as the store holds it";
    EXPECT_TRUE(variable->getAvailablePlain()) << "available";
    EXPECT_EQ(variable->getLastSetTime(), stored->getLastSetTime()) << "stamp";
    EXPECT_EQ(Text(variable->getErrorText()), "late") << "error text";
    EXPECT_EQ(variable->getAttributesAvailable(), stored->getAttributesAvailable()) << "attributes";
    // The read locks Value while it works and must release the lock on return.
    EXPECT_FALSE(m_online.IsLocked(VariableDef(kValue))) << "the read's lock is given back";
}

TEST_F(VariableAccessTest, AReadOfTheSameVariableFromWithinItsTransactionHandsOutTheStoredCopy)
{
    std::unique_ptr<CDDVariable> nested;
    // While its transaction runs, Value is in the reading set. A nested read of it searches no
    // second command and gets the stored copy, which is not available yet. Because the hook
    // replaces the default reply, it marks the object available itself.
    m_model.execute = [&](i_enumDDAccessType access, CDDTransactionDef&) {
        EXPECT_TRUE(m_model.getReadingSet().IsInSet(kValue));
        nested = m_model.ReadVariable(access, VariableDef(kValue));
        m_online.SetVariableAvailable(true, &m_model.searched);
        return i_BI_SUCCESS;
    };
    m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(m_model.Count("FindReadCommand"), 1u);
    ASSERT_TRUE(nested);
    EXPECT_FALSE(nested->getAvailable());
    EXPECT_FALSE(m_model.getReadingSet().IsInSet(kValue));
}

TEST_F(VariableAccessTest, AnExceptionFromTheTransactionLeavesTheReadingSetEmpty)
{
    // An exception thrown by the transaction passes out of ReadVariable. The reading set entry and
    // the object lock must both be undone on the way out.
    m_model.execute = [](i_enumDDAccessType, CDDTransactionDef&) -> i_enumDDBuiltinResponses {
        throw ECommonException(static_cast<std::uint32_t>(E_FAIL), "test", "gone");
    };
    EXPECT_THROW(m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue)), ECommonException);
    EXPECT_FALSE(m_model.getReadingSet().IsInSet(kValue));
    EXPECT_FALSE(m_online.IsLocked(VariableDef(kValue)));
}

TEST_F(VariableAccessTest, ALockedVariableIsHandedOutUnread)
{
    // While the test holds the lock, the read cannot update the store. It returns the stored 10
    // without searching a command.
    const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kValue));
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_TRUE(m_model.calls.empty());
    EXPECT_EQ(variable->getValue()->getLong(), 10);
}

TEST_F(VariableAccessTest, EveryReadCountsAndAReadDuringACalculationMakesTheObjectDependOnTheVariable)
{
    // The counter rises by one per ReadVariable, offline reads included. The two reads made inside
    // the block's calculation bring it to before + 3.
    const std::int32_t before = m_model.getReadCounter();
    m_model.ReadVariable(i_ddmaTOffline, VariableDef(kValue));
    EXPECT_EQ(m_model.getReadCounter(), before + 1);

    const CDDDefinition block(kBlock, "Block", ddoKBlockDef);
    // Only the calculation for "Block" reads variables. Reading Value there records that the block
    // depends on Value.
    m_device->OnCall("CalculateAttribute", [&](const SRecordedCall& call) {
        if (call.arguments.at(1) == "Block") {
            m_model.ReadVariable(i_ddmaTOffline, VariableDef(kDynamic));
            m_model.ReadVariable(i_ddmaTOffline, VariableDef(kValue));
        }
    });
    m_model.GetBlock(i_ddmaTOffline, block);
    EXPECT_EQ(m_model.getReadCounter(), before + 3);
    ASSERT_TRUE(m_offline.GetAttributesAvailable(block));

    // Writing the variable directly into the store: only the recorded
    // dependency makes the block's attributes stale.
    CDDVariable changed = *Stored(m_offline, kValue);
    changed.putValue(CDDCommonVariant(11));
    {
        const std::unique_ptr<CObjectLock> lock = m_offline.LockObject(VariableDef(kValue));
        m_offline.WriteObject(*lock, changed);
    }
    // Nothing recalculates the block here. Its attributes turn unavailable only because the store
    // knows of the dependency recorded during GetBlock.
    EXPECT_FALSE(m_offline.GetAttributesAvailable(block));
}

TEST_F(VariableAccessTest, AValueWhoseUnitVariableChangedIsConvertedBeforeItIsReturned)
{
    // The unit variable changes from "m" to "mm" while Length itself is marked current. The read
    // runs no transaction but converts 1.5 m to 1500 mm and writes the converted value back to the
    // online store.
    m_model.writeValueToStatus(i_ddmaTOnline, VariableDef(kLengthUnit), CDDCommonVariant("mm"));
    MakeAvailable(m_online, VariableDef(kLength));
    const std::unique_ptr<CDDVariable> length = m_model.ReadVariable(i_ddmaTOnline, VariableDef(kLength));
    EXPECT_TRUE(m_model.calls.empty()) << "the value itself is current";
    EXPECT_EQ(Text(length->getVariableUnit()), "mm");
    EXPECT_DOUBLE_EQ(length->getValue()->getDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(Stored(m_online, kLength)->getValue()->getDouble(), 1500.0);
}

TEST_F(VariableAccessTest, AnEmptyUnitTextIsTakenFromAnAvailableUnitVariableOnly)
{
    {
        // The first step clears Length's unit text and makes LengthUnit unavailable. The read then
        // hands out Length with no unit variable at all.
        CDDVariable length = *Stored(m_offline, kLength);
        length.putVariableUnit("");
        const std::unique_ptr<CObjectLock> lock = m_offline.LockObject(VariableDef(kLength));
        m_offline.WriteObject(*lock, length);
    }
    const CDDDefinition unit = VariableDef(kLengthUnit);
    m_offline.SetVariableAvailable(false, &unit);
    const std::unique_ptr<CDDVariable> withoutUnit = m_model.ReadVariable(i_ddmaTOffline, VariableDef(kLength));
    EXPECT_EQ(withoutUnit->getcUnitVariable(), nullptr) << "an unavailable unit variable is dropped";

    // The second step puts the unit variable back, again with empty unit text. It then gives
    // LengthUnit the value "cm", and the read copies "cm" into the unit text.
    CDDVariable length = *Stored(m_offline, kLength);
    length.putVariableUnit("");
    length.putUnitVariable(VariableDef(kLengthUnit));
    {
        const std::unique_ptr<CObjectLock> lock = m_offline.LockObject(VariableDef(kLength));
        m_offline.WriteObject(*lock, length);
    }
    m_model.writeValueToStatus(i_ddmaTOffline, VariableDef(kLengthUnit), CDDCommonVariant("cm"));
    const std::unique_ptr<CDDVariable> withUnit = m_model.ReadVariable(i_ddmaTOffline, VariableDef(kLength));
    EXPECT_EQ(Text(withUnit->getVariableUnit()), "cm");
}

TEST_F(VariableAccessTest, ReadVariableValueHandsOutACopyOfTheReadValue)
{
    // ReadVariableValue goes through the normal read path, one transaction for a stale value, and
    // hands out the value alone.
    const std::unique_ptr<CDDCommonVariant> value = m_model.ReadVariableValue(i_ddmaTOnline, VariableDef(kValue));
    EXPECT_EQ(value->getLong(), 10);
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 1u);
}

// ---------------------------------------------------------------------------
// AsyncReadVariable

TEST_F(VariableAccessTest, AnAsyncReadStartsTheTransactionOfAnyNonDiagnosticVariable)
{
    // Even an available non-diagnostic value is fetched again by an async read. Its transaction is
    // started rather than run, and the stored copy is marked unavailable until an answer arrives.
    MakeAvailable(m_online, VariableDef(kValue));
    EXPECT_EQ(m_model.AsyncReadVariable(i_ddmaTOnline, VariableDef(kValue)), i_BI_CONTINUE);
    EXPECT_EQ(m_model.calls,
              (std::vector<std::string> {"FindReadCommand Value none", "AsyncExecuteTransactionStart 0"}));
    ASSERT_EQ(m_model.started.size(), 1u) << "the transaction lives on with the exchange";
    EXPECT_FALSE(Stored(m_online, kValue)->getAvailable());

    m_model.calls.clear();
    // An available diagnostic variable is refused with i_BI_ERROR before any search, and its
    // availability is left as it was.
    MakeAvailable(m_online, VariableDef(kDiagnostic));
    EXPECT_EQ(m_model.AsyncReadVariable(i_ddmaTOnline, VariableDef(kDiagnostic)), i_BI_ERROR);
    EXPECT_TRUE(m_model.calls.empty()) << "an available diagnostic value keeps its availability";
}

TEST_F(VariableAccessTest, AnAsyncReadStartsNothingOfflineNorWithoutACommand)
{
    // An offline async read is refused outright, and the offline copy stays available.
    EXPECT_EQ(m_model.AsyncReadVariable(i_ddmaTOffline, VariableDef(kValue)), i_BI_ERROR);
    EXPECT_TRUE(Stored(m_offline, kValue)->getAvailable());
    EXPECT_TRUE(m_model.calls.empty());

    // With no command offered, the async read fails after one search and shows the variable once.
    m_model.readCommands = 0;
    EXPECT_EQ(m_model.AsyncReadVariable(i_ddmaTOnline, VariableDef(kValue)), i_BI_ERROR);
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindReadCommand Value none"}));
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u);

    m_model.calls.clear();
    // A local variable is refused without searching a command.
    EXPECT_EQ(m_model.AsyncReadVariable(i_ddmaTOnline, VariableDef(kLocal)), i_BI_ERROR);
    EXPECT_TRUE(m_model.calls.empty());
}

// ---------------------------------------------------------------------------
// WriteVariableValue

TEST_F(VariableAccessTest, AnOnlineWriteSendsTheValueAndShowsTheErrorsOfAFailedTransaction)
{
    // An online write searches a write command, runs it, and leaves the new value 12 in the online
    // store.
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, VariableDef(kValue), CDDCommonVariant(12)), i_BI_SUCCESS);
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindWriteCommand Value none", "ExecuteTransaction 0"}));
    EXPECT_EQ(Stored(m_online, kValue)->getValue()->getLong(), 12);

    // The hook attaches a transaction set whose request references a Value copy carrying the error
    // text "out of range", then fails. The write returns the transaction's result and reports an
    // ObjectError for Value with that text as its third argument.
    m_model.execute = [](i_enumDDAccessType, CDDTransactionDef& transaction) {
        CDDVariable refused = Variable(kValue, ddvTInt, CDDCommonVariant(13));
        refused.putErrorText("out of range");
        CDDDataItem item;
        item.putKind(dddiTReference);
        item.putReferencedObject(refused);
        CDDDataItemList request;
        request.Add(item);
        CDDTransaction chosen(transaction.getTransNumber());
        chosen.putRequest(request);
        CDDTransactionSet transactions;
        transactions.Add(chosen);
        transaction.putTransactionSet(transactions);
        return i_BI_COMM_ERR;
    };
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, VariableDef(kValue), CDDCommonVariant(13)), i_BI_COMM_ERR);
    EXPECT_EQ(m_objectErrors, (std::vector<std::string> {"Value 5"}));
    EXPECT_EQ(m_errors.Last("ObjectError")->arguments.at(2), TextArg("out of range"));
}

TEST_F(VariableAccessTest, AnOnlineWriteWithoutWriteCommandAbortsAndKeepsTheValueNoLongerToBeWritten)
{
    // With no write command the write is aborted and an error is reported. The value 12 stays in
    // the store with its to-be-written mark cleared, and nothing is executed.
    m_model.writeCommands = 0;
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, VariableDef(kValue), CDDCommonVariant(12)), i_BI_ABORT);
    EXPECT_EQ(m_objectErrors, (std::vector<std::string> {"Value 4"}));
    const std::unique_ptr<CDDVariable> stored = Stored(m_online, kValue);
    EXPECT_EQ(stored->getValue()->getLong(), 12);
    EXPECT_FALSE(stored->getToBeWritten());
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 0u);
}

TEST_F(VariableAccessTest, AnOfflineChangeMarksTheDataSetUnlessTheVariableIsTheCoresOwn)
{
    // These three reserved variables are looked up by name. The first two are the state flags the
    // test watches, and the third is one of the changes under test.
    const CDDDefinition storage = Reserved("__KVX__STORAGESTATE");
    const CDDDefinition dataSet = Reserved("__KVX__DATASETSTATE");
    const CDDDefinition busAddress = Reserved("__KVX__BusAddress");
    struct {
        const char* what;
        CDDDefinition definition;
        CDDCommonVariant value;
        bool marks;
    } cases[] = {
        {"description variable", VariableDef(kValue), CDDCommonVariant(11), true},
        {"bus address", busAddress, CDDCommonVariant(static_cast<long>(42)), true},
        {"other reserved variable", Reserved("__KVX__DynAvailability"), CDDCommonVariant(static_cast<long>(10000)),
         false},
    };
    // Each case first sets the storage state to 1 and the data set state to 0. Changing a
    // description variable or the bus address flips them to 0 and 1; the other reserved variable
    // leaves them untouched. Every change also runs ExecuteRelations for the written variable.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_model.writeValueToStatus(i_ddmaTOffline, storage, CDDCommonVariant(1));
        m_model.writeValueToStatus(i_ddmaTOffline, dataSet, CDDCommonVariant(0));
        m_model.calls.clear();
        EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOffline, test.definition, test.value), i_BI_SUCCESS);
        EXPECT_EQ(Stored(m_offline, storage)->getValue()->getLong(), test.marks ? 0 : 1);
        EXPECT_EQ(Stored(m_offline, dataSet)->getValue()->getLong(), test.marks ? 1 : 0);
        EXPECT_EQ(m_model.calls, (std::vector<std::string> {"ExecuteRelations " + Text(test.definition.getName())}));
    }

    // Value already holds 11 from the first case. Writing 11 again runs only ExecuteUnitRelation,
    // not ExecuteRelations.
    m_model.calls.clear();
    m_model.WriteVariableValue(i_ddmaTOffline, VariableDef(kValue), CDDCommonVariant(11));
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"ExecuteUnitRelation Value"})) << "unchanged";
}

TEST_F(VariableAccessTest, TheAvailabilityVariablesSetTheOnlineStoresLimitsBeforeTheirValue)
{
    // Writing the dynamic availability variable sets the online store's dynamic limit to 10000. A
    // text value is refused with i_BI_ERROR and leaves the limit as it was.
    m_model.WriteVariableValue(i_ddmaTOffline, Reserved("__KVX__DynAvailability"),
                               CDDCommonVariant(static_cast<long>(10000)));
    EXPECT_EQ(m_online.GetDynamicAvailability(), 10000);
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOffline, Reserved("__KVX__DynAvailability"), CDDCommonVariant("soon")),
              i_BI_ERROR);
    EXPECT_EQ(m_online.GetDynamicAvailability(), 10000) << "no number, no limit";
    // PutVariableToStore of the static availability variable returns 0. It sets both the online
    // store's static limit and the offline stored value to 60000.
    CDDVariable staticLimit = *Stored(m_offline, Reserved("__KVX__StaticAvailability"));
    staticLimit.putValue(CDDCommonVariant(static_cast<long>(60000)));
    EXPECT_EQ(m_model.PutVariableToStore(i_ddmaTOffline, staticLimit), 0);
    EXPECT_EQ(m_online.GetStaticAvailability(), 60000);
    EXPECT_EQ(Stored(m_offline, Reserved("__KVX__StaticAvailability"))->getValue()->getLong(), 60000);
}

TEST_F(VariableAccessTest, AnIllegalValueIsRefusedWithAnErrorResultAndChangesNothing)
{
    // For both access types, a text written into the integer Value is refused with i_BI_ERROR. It
    // raises one ObjectError, leaves the stored 10, and starts no transaction.
    for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
        SCOPED_TRACE(access);
        m_objectErrors.clear();
        m_model.calls.clear();
        EXPECT_EQ(m_model.WriteVariableValue(access, VariableDef(kValue), CDDCommonVariant("not a number")),
                  i_BI_ERROR);
        EXPECT_EQ(m_objectErrors, (std::vector<std::string> {"Value 5"}));
        EXPECT_EQ(Stored(*m_context.getDataStore(access), kValue)->getValue()->getLong(), 10);
        EXPECT_EQ(m_model.Count("ExecuteTransaction"), 0u);
    }
}

TEST_F(VariableAccessTest, ALocalVariableIsWrittenIntoTheStoreOnlyAndARefusedLockIsAnError)
{
    // A local variable written online goes only into the store: relations run, no command is
    // searched, and the stored copy is marked checked.
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, VariableDef(kLocal), CDDCommonVariant(5)), i_BI_SUCCESS);
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"ExecuteRelations Scratch"}));
    const std::unique_ptr<CDDVariable> stored = Stored(m_online, kLocal);
    EXPECT_EQ(stored->getValue()->getLong(), 5);
    EXPECT_TRUE(stored->getIsChecked());

    const CDDDefinition local = VariableDef(kLocal);
    // With the test holding Scratch's lock, the write cannot store. It returns i_BI_ERROR with an
    // ObjectError, the value stays 5, and the to-be-written mark set just before is cleared.
    m_online.SetVariableToBeWritten(true, &local);
    const std::unique_ptr<CObjectLock> lock = m_online.LockObject(local);
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, local, CDDCommonVariant(6)), i_BI_ERROR);
    EXPECT_EQ(m_objectErrors, (std::vector<std::string> {"Scratch 5"}));
    EXPECT_EQ(Stored(m_online, kLocal)->getValue()->getLong(), 5);
    EXPECT_FALSE(m_online.GetVariableToBeWritten(local));
}

// Every GUI sink (the SDK's observer manager among them) hears of a written
// variable once, when the write is done, and sees it as the store holds it
// then; an online write to the device also shows its pending value first,
// since the device's answer can take a while.
TEST_F(VariableAccessTest, AWriteShowsItsVariableOnceAsTheStoreHoldsItWhenDone)
{
    struct SShown {
        std::int32_t id;
        std::int32_t value;
        bool toBeWritten;
    };
    std::vector<SShown> shown;
    // Records every shown variable with a positive id, together with its value and its
    // to-be-written mark at the moment of the show.
    m_gui.OnCall("ShowObject", [&shown](const SRecordedCall& call) {
        CDDVariable* variable = static_cast<CDDObject*>(call.objects.at(0))->CastToVariable();
        if (variable && variable->getcDefinition()->getID() > 0)
            shown.push_back({variable->getcDefinition()->getID(),
                             static_cast<std::int32_t>(variable->getValue()->getLong()), variable->getToBeWritten()});
    });
    // The cases run in sequence on one fixture, so later cases depend on earlier ones. "offline,
    // unchanged" relies on the 11 stored by the first case, and "illegal value" expects that same
    // 11 as the shown value.
    struct {
        const char* what;
        i_enumDDAccessType access;
        std::int32_t id;
        CDDCommonVariant value;
        std::int32_t writeCommands;
        std::size_t shows;
        std::int32_t shownValue;
        bool shownToBeWritten;
    } cases[] = {
        {"offline change", i_ddmaTOffline, kValue, CDDCommonVariant(11), 1, 1, 11, true},
        {"offline, unchanged", i_ddmaTOffline, kValue, CDDCommonVariant(11), 1, 1, 11, true},
        {"online write", i_ddmaTOnline, kValue, CDDCommonVariant(12), 1, 2, 12, true},
        {"online, no write command", i_ddmaTOnline, kValue, CDDCommonVariant(13), 0, 2, 13, false},
        {"local variable", i_ddmaTOnline, kLocal, CDDCommonVariant(5), 1, 1, 5, false},
        {"illegal value", i_ddmaTOffline, kValue, CDDCommonVariant("not a number"), 1, 1, 11, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_model.writeCommands = test.writeCommands;
        shown.clear();
        m_model.WriteVariableValue(test.access, VariableDef(test.id), test.value);
        ASSERT_EQ(shown.size(), test.shows) << "shows of the written variable";
        // Only cases expecting two shows check the first one, which must carry the value being
        // sent and the to-be-written mark.
        if (test.shows == 2) {
            EXPECT_EQ(shown.front().value, test.value.getLong()) << "the pending value first";
            EXPECT_TRUE(shown.front().toBeWritten) << "marked to be written while pending";
        }
        EXPECT_EQ(shown.back().id, test.id) << "the written variable";
        EXPECT_EQ(shown.back().value, test.shownValue) << "its value when the write is done";
        EXPECT_EQ(shown.back().toBeWritten, test.shownToBeWritten) << "its mark when the write is done";
    }
}

TEST_F(VariableAccessTest, PutVariableToStoreDoesNothingWhileTheVariableIsLocked)
{
    // The copy is changed to 99 while the store still holds 10.
    CDDVariable variable = *Stored(m_offline, kValue);
    variable.putValue(CDDCommonVariant(99));
    {
        const std::unique_ptr<CObjectLock> lock = m_offline.LockObject(VariableDef(kValue));
        // While the test holds the lock, PutVariableToStore returns 0 but stores nothing. Once the
        // lock is released the same call stores 99.
        EXPECT_EQ(m_model.PutVariableToStore(i_ddmaTOffline, variable), 0);
        EXPECT_EQ(Stored(m_offline, kValue)->getValue()->getLong(), 10);
    }
    m_model.PutVariableToStore(i_ddmaTOffline, variable);
    EXPECT_EQ(Stored(m_offline, kValue)->getValue()->getLong(), 99);
}

// ---------------------------------------------------------------------------
// Arrays

TEST_F(VariableAccessTest, AnArrayIsReadOnlineWhenStaleOrDiagnosticAndNeverOffline)
{
    // Offline the array is never read from the device. After being made unavailable it stays
    // unavailable, unlike an offline variable read.
    const CDDDefinition table = ArrayDef(kTable);
    m_offline.SetVariableAvailable(false, &table);
    const std::unique_ptr<CDDArray> offline = m_model.ReadArray(i_ddmaTOffline, table);
    EXPECT_TRUE(m_model.calls.empty());
    EXPECT_FALSE(offline->getAvailable()) << "an offline array is not marked available";

    // Online, the first read fetches the stale array and the second is served from the store, so
    // only one transaction runs.
    m_model.ReadArray(i_ddmaTOnline, ArrayDef(kTable));
    m_model.ReadArray(i_ddmaTOnline, ArrayDef(kTable));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 1u);

    // A diagnostic array is read again even though it is available, so the count reaches two.
    MakeAvailable(m_online, ArrayDef(kDiagnosticTable));
    m_model.ReadArray(i_ddmaTOnline, ArrayDef(kDiagnosticTable));
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 2u) << "an available diagnostic array is read again";

    m_model.calls.clear();
    // Without a command, the diagnostic array read ends after one search with the array
    // unavailable and not left in the reading set.
    m_model.readCommands = 0;
    const std::unique_ptr<CDDArray> unread = m_model.ReadArray(i_ddmaTOnline, ArrayDef(kDiagnosticTable));
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindReadCommand DiagnosisTable none"}));
    EXPECT_FALSE(unread->getAvailable());
    EXPECT_FALSE(m_model.getReadingSet().IsInSet(kDiagnosticTable));
}

TEST_F(VariableAccessTest, AnAsyncArrayReadSkipsAnAvailableDiagnosticArray)
{
    // An available diagnostic array is refused with i_BI_ERROR and nothing searched. A
    // non-diagnostic array is started even when available, and any offline async read is refused.
    MakeAvailable(m_online, ArrayDef(kDiagnosticTable));
    EXPECT_EQ(m_model.AsyncReadARRAY(i_ddmaTOnline, ArrayDef(kDiagnosticTable)), i_BI_ERROR);
    EXPECT_TRUE(m_model.calls.empty());

    MakeAvailable(m_online, ArrayDef(kTable));
    EXPECT_EQ(m_model.AsyncReadARRAY(i_ddmaTOnline, ArrayDef(kTable)), i_BI_CONTINUE);
    EXPECT_EQ(m_model.started.size(), 1u);
    EXPECT_EQ(m_model.AsyncReadARRAY(i_ddmaTOffline, ArrayDef(kTable)), i_BI_ERROR);
}

TEST_F(VariableAccessTest, AnArrayElementOutsideTheArrayIsRefusedNotRead)
{
    // `named` is built from the definition alone. GetArrayElement reads the element from the
    // stored array, where index 2 holds 20.
    const CDDArray named(ArrayDef(kTable));
    EXPECT_EQ(m_model.GetArrayElement(i_ddmaTOffline, named, 2)->getLong(), 20);
    // Both -1 and 3, one below and one past the three elements, throw E_INVALIDARG with the array
    // name in the description, instead of being read.
    for (const std::int32_t index : {-1, 3}) {
        SCOPED_TRACE(index);
        const ECommonException error = Caught([&] { m_model.GetArrayElement(i_ddmaTOffline, named, index); });
        EXPECT_EQ(error.getErrorNumber(), static_cast<std::uint32_t>(E_INVALIDARG));
        EXPECT_NE(Text(error.getErrorDescription()).find("Table"), std::string::npos);
    }
}

TEST_F(VariableAccessTest, SetArrayElementChangesOnlyAnElementInsideTheArrayButAlwaysStoresAndShows)
{
    // An index inside the array changes the stored element, here element 1 to 7.
    m_model.SetArrayElement(i_ddmaTOffline, ArrayDef(kTable), 1, CDDCommonVariant(static_cast<long>(7)));
    EXPECT_EQ(StoredArray(m_offline, kTable)->getcItem(1)->getLong(), 7);
    // An index outside the array changes neither the size nor any element, but the array is still
    // stored and shown at least once.
    for (const std::int32_t index : {-1, 3}) {
        SCOPED_TRACE(index);
        m_gui.ClearCalls();
        m_model.SetArrayElement(i_ddmaTOffline, ArrayDef(kTable), index, CDDCommonVariant(static_cast<long>(8)));
        const std::unique_ptr<CDDArray> stored = StoredArray(m_offline, kTable);
        EXPECT_EQ(stored->getNumberOfElements(), 3);
        EXPECT_EQ(stored->getcItem(1)->getLong(), 7);
        EXPECT_GE(m_gui.Count("ShowObject"), 1u);
    }
    EXPECT_EQ(m_model.Count("ExecuteTransaction"), 0u) << "the element reaches the device with WriteArray";
}

TEST_F(VariableAccessTest, WriteArrayRunsTheWriteCommandWhateverItsOutcome)
{
    // WriteArray returns 0 once its write command has run, even when the transaction reports
    // i_BI_NO_DEVICE, and raises no ObjectError.
    m_model.execute = [](i_enumDDAccessType, CDDTransactionDef&) { return i_BI_NO_DEVICE; };
    EXPECT_EQ(m_model.WriteArray(i_ddmaTOnline, ArrayDef(kTable)), 0);
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"FindWriteCommand Table none", "ExecuteTransaction 0"}));
    EXPECT_TRUE(m_objectErrors.empty());

    // With no write command, WriteArray returns -1 and reports an ObjectError for Table, offline
    // as well as online.
    m_model.writeCommands = 0;
    EXPECT_EQ(m_model.WriteArray(i_ddmaTOffline, ArrayDef(kTable)), -1);
    EXPECT_EQ(m_objectErrors, (std::vector<std::string> {"Table 4"}));

    m_model.calls.clear();
    // When the online array is locked, WriteArray returns -1 before searching any command.
    const std::unique_ptr<CObjectLock> lock = m_online.LockObject(ArrayDef(kTable));
    EXPECT_EQ(m_model.WriteArray(i_ddmaTOnline, ArrayDef(kTable)), -1);
    EXPECT_TRUE(m_model.calls.empty());
}

// ---------------------------------------------------------------------------
// Context and tracing

TEST(VariableAccessWithoutContext, EveryTracedOperationThrows1001NamingItself)
{
    // This model is never initialized with a library context. Every operation in the list must
    // throw kNotInitialized and name itself in the error description.
    CProcessingModel model(std::make_unique<CAttributeCalculation>());
    const CDDDefinition variable = VariableDef(kValue);
    const CDDArray array(ArrayDef(kTable));
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"ReadVariable", [&] { model.ReadVariable(i_ddmaTOnline, variable); }},
        {"ReadVariableValue", [&] { model.ReadVariableValue(i_ddmaTOnline, variable); }},
        {"AsyncReadVariable", [&] { model.AsyncReadVariable(i_ddmaTOnline, variable); }},
        {"WriteVariableValue", [&] { model.WriteVariableValue(i_ddmaTOnline, variable, CDDCommonVariant(1)); }},
        {"ReadArray", [&] { model.ReadArray(i_ddmaTOnline, ArrayDef(kTable)); }},
        {"AsyncReadARRAY", [&] { model.AsyncReadARRAY(i_ddmaTOnline, ArrayDef(kTable)); }},
        {"GetArrayElement", [&] { model.GetArrayElement(i_ddmaTOnline, array, 0); }},
        {"SetArrayElement", [&] { model.SetArrayElement(i_ddmaTOnline, ArrayDef(kTable), 0, CDDCommonVariant(1)); }},
        {"WriteArray", [&] { model.WriteArray(i_ddmaTOnline, ArrayDef(kTable)); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const ECommonException error = Caught(operation);
        EXPECT_EQ(error.getErrorNumber(), CProcessingModel::kNotInitialized);
        EXPECT_NE(Text(error.getErrorDescription()).find(name), std::string::npos);
    }
}

TEST_F(VariableAccessTest, TracedReadsCloseWithTheExitOfTheirPath)
{
    // The tracer key with a TraceLevel value, plus a tracer that reports itself connected, turn
    // tracing on for a second scripted model initialized on the same context.
    m_registry.CreateKey(plat::Cp1252ToUtf16(CProcessingModel::kTracerKey));
    m_registry.SetValue(plat::Cp1252ToUtf16(CProcessingModel::kTracerKey), u"TraceLevel",
                        plat::CRegistryValue::FromDWord(0x40));
    m_tracer.AnswerAlways("IsConnected", true);
    CScriptedModel traced;
    m_context.putProcessingModel(&traced);
    traced.Initialize(&m_context);
    ASSERT_TRUE(traced.getTraceFlag());
    m_tracer.ClearCalls();

    // Four traced calls are made: an offline read, an online read, an online read under a held
    // lock, and an offline write of a local variable. Each closes its trace stack with an exit
    // marker naming the path it took.
    traced.ReadVariable(i_ddmaTOffline, VariableDef(kValue));
    traced.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    {
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(VariableDef(kValue));
        traced.ReadVariable(i_ddmaTOnline, VariableDef(kValue));
    }
    traced.WriteVariableValue(i_ddmaTOffline, VariableDef(kLocal), CDDCommonVariant(1));
    std::vector<std::string> closed;
    // Keeps only the ReleaseStack calls of the two traced operations, in call order, so the
    // expected list lines up one to one with the four calls above.
    for (const SRecordedCall& call : m_tracer.Calls()) {
        const std::string& text = call.arguments.at(0);
        if (call.name == "ReleaseStack"
            && (text.find("ReadVariable: ") != std::string::npos
                || text.find("WriteVariableValue: ") != std::string::npos))
            closed.push_back(text);
    }
    EXPECT_EQ(closed, (std::vector<std::string> {TextArg("ReadVariable: Exit(6)"), TextArg("ReadVariable: Exit(5)"),
                                                 TextArg("ReadVariable: Exit(1)"),
                                                 TextArg("WriteVariableValue: Exit(3)")}));
    // `traced` is destroyed when the test body ends, so the context is pointed back at the
    // session's model before the fixture's destructor disconnects it.
    m_context.putProcessingModel(&m_model);
}

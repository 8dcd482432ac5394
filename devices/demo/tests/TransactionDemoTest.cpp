// The sample device read and written end to end: command selection, the
// transaction road and the frame codec against a simulated DP-V1 device.
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDTransactionDef.h"
#include "core/processing/DataStore.h"
#include "core/processing/ObjectLock.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/TransactionTestModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sampleimage;

using demo::EDemoObjectId;

// Float 1500.0 and 250.0 as the device sends them.

class DemoTransactionTest : public CSampleDeviceFixture<CTransactionTestModel> {
protected:
    // The base fixture loads the sample device from DEMO_DEVICE_FOLDER and can record GUI calls
    // and model calls while it does so. Clearing both logs here means Signals() and the
    // m_model.calls comparisons in each test see only the traffic that the test itself starts.
    DemoTransactionTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER)
    {
        m_gui.ClearCalls();
        m_model.calls.clear();
    }

    // Returns a copy of the online store's definition for the id. The lookup result is
    // dereferenced without a check, so the id must be known to the online store. Offline lookups
    // in the tests reuse this online definition as well.
    CDDDefinition Def(EDemoObjectId id) { return *m_online.GetDefinitionById(id); }

    // Reads the current stored object from the online store or, for any other access type, from
    // the offline store. The result is empty when the object is missing or is not a variable.
    std::unique_ptr<CDDVariable> Stored(EDemoObjectId id, i_enumDDAccessType access = i_ddmaTOnline)
    {
        std::unique_ptr<CDDObject> object = (access == i_ddmaTOnline ? m_online : m_offline).ReadObject(Def(id));
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        // release() passes ownership from the CDDObject pointer to the returned CDDVariable
        // pointer, so the object is freed once. When the object is not a variable, `object` keeps
        // ownership and frees it on return.
        if (variable)
            object.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    // Puts a value into the online store and marks it available. Stored() is dereferenced
    // unchecked, so the id must name a variable.
    void PutValue(EDemoObjectId id, const CDDCommonVariant& value)
    {
        std::unique_ptr<CDDVariable> variable = Stored(id);
        variable->putValue(value);
        variable->putAvailable(true);
        // WriteObject takes the lock object, so the lock must be obtained first and must outlive
        // the write. It is released when the function returns.
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(Def(id));
        m_online.WriteObject(*lock, *variable);
    }

    // Asks the model for the online read command that carries the id's variable. A null result
    // means no command was found, which is why callers assert on it.
    std::unique_ptr<CDDTransactionDef> ReadCommandOf(EDemoObjectId id)
    {
        return m_model.FindReadCommand(i_ddmaTOnline, Def(id), nullptr);
    }

    // Collects the first argument of each recorded CommunicationSignal call, in call order. at(0)
    // throws if such a call was recorded without arguments.
    std::vector<std::string> Signals() const
    {
        std::vector<std::string> signals;
        for (const SRecordedCall& call : m_gui.Calls()) {
            if (call.name == "CommunicationSignal")
                signals.push_back(call.arguments.at(0));
        }
        return signals;
    }
};

// A single online read of SENSOR_HI_LIM. With kFloat1500 at image entry (2, 25), the chosen
// command must be the variable's own read command as transaction 0. One exchange takes place, and
// the store ends with 1500.0, available, error code 0 and a "Success" response. The model log
// shows the pre-action, then the post-action, then the relations, in that order.
TEST_F(DemoTransactionTest, AReadTakesTheValueFromTheDeviceRecordIntoTheStore)
{
    m_device.Image().Put(2, 25, kFloat1500);
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
    ASSERT_TRUE(transaction);
    EXPECT_EQ(transaction->getcDefinition()->getID(), demo::ReadCommandId(demo::kSensorHiLim));
    EXPECT_EQ(transaction->getTransNumber(), 0);

    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);

    const std::unique_ptr<CDDVariable> stored = Stored(demo::kSensorHiLim);
    EXPECT_FLOAT_EQ(stored->getcValue()->getFloat(), 1500.0f);
    EXPECT_TRUE(stored->getAvailable());
    EXPECT_EQ(stored->getErrorCode(), 0);
    ASSERT_TRUE(stored->getcLastResponseCode());
    EXPECT_EQ(stored->getcLastResponseCode()->getDescription(), CStrPP("Success"));
    // The signal arguments bracket the transaction: "0" is recorded before it and "4" after it.
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "4"}));
    ASSERT_EQ(m_device.Exchanges().size(), 1u);
    EXPECT_EQ(m_device.Exchanges()[0].reply, CStrPP("44 BB 80 00"));
    EXPECT_EQ(m_model.calls, (std::vector<std::string> {"PreReads SENSOR_HI_LIM", "PostReads SENSOR_HI_LIM",
                                                         "Relations SENSOR_HI_LIM"}));
}

// The same bytes are read twice. Across both reads the model records the relation entry only once
// and the unit relation entry only once.
TEST_F(DemoTransactionTest, AnUnchangedValueRunsOnlyTheUnitRelation)
{
    m_device.Image().Put(2, 25, kFloat1500);
    for (int read = 0; read < 2; ++read) {
        const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
        m_model.ExecuteTransaction(i_ddmaTOnline, *transaction);
    }
    EXPECT_EQ(m_model.Count("Relations SENSOR_HI_LIM"), 1u);
    EXPECT_EQ(m_model.Count("UnitRelation SENSOR_HI_LIM"), 1u);
}

// The post-action's abort is recorded only in the transaction's communication result, while
// ExecuteTransaction itself still reports success. The two sides use different enum types,
// i_BI_ABORT and BI_ABORT.
TEST_F(DemoTransactionTest, APostActionAbortIsTheTransactionsResultButNotTheAnswer)
{
    m_device.Image().Put(2, 25, kFloat1500);
    m_model.postActionResult = i_BI_ABORT;
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);
    EXPECT_EQ(transaction->getCommunicationResult(), BI_ABORT);
}

// Each refusal case must leave everything as it was. No frame is exchanged, the refusal is both
// the return value and the communication result, and the carried variable's value, marks and error
// code are unchanged. Only the pre-action entry is logged, the usual "0", "4" signals appear, and
// no response-code error is reported.
TEST_F(DemoTransactionTest, APreActionThatRefusesEndsTheTransactionBeforeAnyByteGoesOut)
{
    m_device.Image().Put(2, 25, kFloat1500);
    // Entry (2, 27) holds 1500 and the store holds 250. A write that got through would therefore
    // change the image, which the final check after the loop would catch.
    m_device.Image().Put(2, 27, kFloat1500);
    PutValue(demo::kCalPointHi, CDDCommonVariant(250.0f));
    const struct {
        const char* label;
        i_enumDDAccessType access;
        bool write;
        i_enumDDBuiltinResponses refusal;
    } cases[] = {
        {"online write, abort", i_ddmaTOnline, true, i_BI_ABORT},
        {"online write, error", i_ddmaTOnline, true, i_BI_ERROR},
        {"online read, abort", i_ddmaTOnline, false, i_BI_ABORT},
        {"online read, error", i_ddmaTOnline, false, i_BI_ERROR},
        {"offline write, error", i_ddmaTOffline, true, i_BI_ERROR},
    };
    for (const auto& c : cases) {
        // The logs are cleared again on each case because the checks on m_model.calls and
        // Signals() count only what that case produced.
        m_gui.ClearCalls();
        m_model.calls.clear();
        m_model.preActionResult = c.refusal;
        // Write cases carry CAL_POINT_HI, which holds the pending 250. Read cases carry
        // SENSOR_HI_LIM.
        const EDemoObjectId carried = c.write ? demo::kCalPointHi : demo::kSensorHiLim;
        // A snapshot taken from the same store that the case accesses, so online and offline cases
        // are compared like for like.
        const std::unique_ptr<CDDVariable> before = Stored(carried, c.access);
        const std::unique_ptr<CDDTransactionDef> transaction
            = c.write ? m_model.FindWriteCommand(c.access, Def(carried), nullptr)
                      : m_model.FindReadCommand(c.access, Def(carried), nullptr);

        EXPECT_EQ(m_model.ExecuteTransaction(c.access, *transaction), c.refusal) << c.label;

        EXPECT_TRUE(m_device.Exchanges().empty()) << c.label;
        // The transaction's communication result uses enumDDBuiltinResponses, so the expected i_
        // value is cast to compare them.
        EXPECT_EQ(transaction->getCommunicationResult(), static_cast<enumDDBuiltinResponses>(c.refusal)) << c.label;
        const std::unique_ptr<CDDVariable> after = Stored(carried, c.access);
        EXPECT_EQ(*after->getcValue(), *before->getcValue()) << c.label;
        EXPECT_EQ(after->getToBeWritten(), before->getToBeWritten()) << c.label;
        EXPECT_EQ(after->getAvailable(), before->getAvailable()) << c.label;
        EXPECT_EQ(after->getErrorCode(), before->getErrorCode()) << c.label;
        // The single entry is the pre-action itself.
        EXPECT_EQ(m_model.calls.size(), 1u) << c.label << ": no post-actions, no relations";
        EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "4"})) << c.label;
        EXPECT_EQ(m_errors.Count("ResponseCodeError"), 0u) << c.label;
    }
    // After all five cases, including the three refused writes, the device still holds its
    // original bytes.
    EXPECT_EQ(*m_device.Image().Read(2, 27), kFloat1500);
}

// CONTINUE, RETRY and NO_DEVICE from the pre-action do not stop the transaction. Each of the three
// reads succeeds and exchanges one frame, which gives exactly 3 exchanges.
TEST_F(DemoTransactionTest, OtherPreActionResultsLetTheTransactionGoOn)
{
    m_device.Image().Put(2, 25, kFloat1500);
    for (const i_enumDDBuiltinResponses result : {i_BI_CONTINUE, i_BI_RETRY, i_BI_NO_DEVICE}) {
        m_model.preActionResult = result;
        const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
        EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS) << result;
    }
    EXPECT_EQ(m_device.Exchanges().size(), 3u);
}

// A start refused by the pre-action returns the refusal. Nothing is queued on the device and
// nothing is exchanged, yet the signals are still emitted as a "0", "4" pair.
TEST_F(DemoTransactionTest, ARefusedAsynchronousStartHandsNothingOn)
{
    m_device.Image().Put(2, 25, kFloat1500);
    m_model.preActionResult = i_BI_ABORT;
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_ABORT);
    EXPECT_EQ(m_device.PendingCount(), 0u);
    EXPECT_TRUE(m_device.Exchanges().empty());
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "4"}));
}

// The image holds 1500 and the store holds 250. After the write the device must hold kFloat250,
// the variable is no longer marked to be written and stays available, and the write pre- and
// post-actions each run once.
TEST_F(DemoTransactionTest, AWriteSendsTheStoredValueAndClearsItsMarks)
{
    m_device.Image().Put(2, 27, kFloat1500);
    PutValue(demo::kCalPointHi, CDDCommonVariant(250.0f));
    const std::unique_ptr<CDDTransactionDef> transaction
        = m_model.FindWriteCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);
    ASSERT_TRUE(transaction);
    EXPECT_EQ(transaction->getcDefinition()->getID(), demo::WriteCommandId(demo::kCalPointHi));

    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);

    EXPECT_EQ(*m_device.Image().Read(2, 27), kFloat250);
    const std::unique_ptr<CDDVariable> stored = Stored(demo::kCalPointHi);
    EXPECT_FALSE(stored->getToBeWritten());
    EXPECT_TRUE(stored->getAvailable());
    EXPECT_EQ(m_model.Count("PreWrites CAL_POINT_HI"), 1u);
    EXPECT_EQ(m_model.Count("PostWrites CAL_POINT_HI"), 1u);
}

// Reading a record through its own read command fills every member variable from the one frame.
TEST_F(DemoTransactionTest, RecordsFindTheirCommandsAndTravelAsOneFrame)
{
    // EU_100 1500, EU_0 250, unit 1137 (bar), 2 decimals.
    m_device.Image().Put(3, 28, {0x44, 0xBB, 0x80, 0x00, 0x43, 0x7A, 0x00, 0x00, 0x04, 0x71, 0x02});
    const std::unique_ptr<CDDTransactionDef> read = ReadCommandOf(demo::kAiOutScale);
    ASSERT_TRUE(read) << "a record finds its read command";
    EXPECT_EQ(read->getcDefinition()->getID(), demo::ReadCommandId(demo::kAiOutScale));
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *read), i_BI_SUCCESS);
    EXPECT_FLOAT_EQ(Stored(demo::kAiOutScaleEu100)->getcValue()->getFloat(), 1500.0f);
    EXPECT_FLOAT_EQ(Stored(demo::kAiOutScaleEu0)->getcValue()->getFloat(), 250.0f);
    EXPECT_EQ(Stored(demo::kAiOutScaleUnit)->getcValue()->getInt(), 1137);
    EXPECT_EQ(Stored(demo::kAiOutScaleDecimals)->getcValue()->getInt(), 2);

    // Only the decimals member changes, from 2 to 3. Written back as one frame, only the record's
    // last byte differs, so back() must now be 0x03.
    PutValue(demo::kAiOutScaleDecimals, CDDCommonVariant(3L));
    const std::unique_ptr<CDDTransactionDef> write
        = m_model.FindWriteCommand(i_ddmaTOnline, Def(demo::kAiOutScale), nullptr);
    ASSERT_TRUE(write) << "a record finds its write command";
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *write), i_BI_SUCCESS);
    EXPECT_EQ(m_device.Image().Read(3, 28)->back(), 0x03);
}

// An error response to the read returns COMM_ERR and puts that code and the formatted text on the
// variable. The text includes the response bytes 80 B6 00. The variable stays available.
TEST_F(DemoTransactionTest, AnErrorResponseMarksTheVariableWithThePROFIBUSText)
{
    m_device.Image().Put(2, 25, kFloat1500);
    m_device.RespondWithError(2, 25, CSimulatedDevice::kAccessDenied);
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);

    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_COMM_ERR);

    const std::unique_ptr<CDDVariable> stored = Stored(demo::kSensorHiLim);
    EXPECT_EQ(stored->getErrorCode(), i_BI_COMM_ERR);
    EXPECT_EQ(std::string(stored->getErrorText().ptr()),
              "Read Error (DP/DP E):\nResponse from Device: \"Access Error - Access Denied (80 B6 00)\"");
    EXPECT_TRUE(stored->getAvailable());
    // Only "0" is signalled and no post-read runs, because a failed exchange skips all reply
    // processing.
    EXPECT_EQ(m_model.Count("PostReads SENSOR_HI_LIM"), 0u) << "no reply processing after a failed exchange";
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0"}));
}

// With the device absent, every variable carried by the PRIMARY_VALUE read gets the NO_DEVICE code
// and "NoDevice" text. The status variable is among them. Availability stays true.
TEST_F(DemoTransactionTest, AMissingDeviceGivesNoDeviceOnEveryCarriedVariable)
{
    m_device.putPresent(false);
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kPrimaryValue);
    ASSERT_TRUE(transaction);

    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_NO_DEVICE);

    for (const EDemoObjectId id : {demo::kPrimaryValue, demo::kPrimaryValueStatus}) {
        const std::unique_ptr<CDDVariable> stored = Stored(id);
        EXPECT_EQ(stored->getErrorCode(), i_BI_NO_DEVICE) << id;
        EXPECT_EQ(stored->getErrorText(), CStrPP("NoDevice")) << id;
        EXPECT_TRUE(stored->getAvailable()) << id;
    }
}

// FailNext(1) drops exactly one exchange. The first read therefore fails with COMM_ERR, and a
// fresh read succeeds and clears the variable's error code back to 0.
TEST_F(DemoTransactionTest, ALostFrameFailsOnceAndTheRetryGoesThrough)
{
    m_device.Image().Put(2, 25, kFloat1500);
    m_device.FailNext(1);
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_COMM_ERR);
    const std::unique_ptr<CDDTransactionDef> retry = ReadCommandOf(demo::kSensorHiLim);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *retry), i_BI_SUCCESS);
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(Stored(demo::kSensorHiLim)->getErrorCode(), 0);
}

// The read reports success in every FDT state. A frame actually goes out only in GoingOffline,
// Online, GoingOnline and CommunicationSet, so in the other four states success comes without any
// traffic.
TEST_F(DemoTransactionTest, TrafficOnlyInTheFDTStatesThatAllowIt)
{
    m_device.Image().Put(2, 25, kFloat1500);
    for (const i_enumFDTDTMState state : {i_enFDTUp, i_enFDTConfigured, i_enFDTGoingOffline, i_enFDTOnline,
                                          i_enFDTGoingOnline, i_enFDTDestroyed, i_enFDTCommunicationSet,
                                          i_enFDTZombie}) {
        SetFDTState(state);
        // The exchange count is taken before each read because exchanges accumulate across states.
        const std::size_t before = m_device.Exchanges().size();
        const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
        EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS) << state;
        const bool exchanged = m_device.Exchanges().size() > before;
        EXPECT_EQ(exchanged, state == i_enFDTGoingOffline || state == i_enFDTOnline || state == i_enFDTGoingOnline
                                 || state == i_enFDTCommunicationSet)
            << state;
    }
}

// An offline read processes the offline store's objects without any exchange. The offline variable
// ends up available, and the same "0", "4" signals are emitted.
TEST_F(DemoTransactionTest, OfflineAccessProcessesTheBoundObjectsWithoutTraffic)
{
    const std::unique_ptr<CDDTransactionDef> transaction
        = m_model.FindReadCommand(i_ddmaTOffline, Def(demo::kSensorHiLim), nullptr);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOffline, *transaction), i_BI_SUCCESS);
    EXPECT_TRUE(m_device.Exchanges().empty());
    EXPECT_TRUE(Stored(demo::kSensorHiLim, i_ddmaTOffline)->getAvailable());
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "4"}));
}

// The asynchronous start queues one exchange and signals only "0". The store receives the value,
// and "4" follows, only when CompletePending delivers the answer.
TEST_F(DemoTransactionTest, AnAsynchronousReadEndsWhenTheDeviceAnswers)
{
    m_device.Image().Put(2, 25, kFloat1500);
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_SUCCESS);
    EXPECT_EQ(m_device.PendingCount(), 1u);
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0"}));

    m_device.CompletePending();

    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "4"}));
}

// When the device completes the exchange during the start itself, the start returns the
// pre-action's CONTINUE. The value is already stored when the start returns, so no later step is
// needed to read it.
TEST_F(DemoTransactionTest, AnExchangeThatEndsInsideTheStartIsNotReadAgain)
{
    m_device.Image().Put(2, 25, kFloat1500);
    m_device.putCompleteAtOnce(true);
    m_model.preActionResult = i_BI_CONTINUE;
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_CONTINUE);
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f);
}

// Starts that are never handed to the communication all answer at once. Offline access gives
// COMM_ERR, and an absent device gives NO_DEVICE.
TEST_F(DemoTransactionTest, AsynchronousStartsThatAreNotHandedOnAnswerAndFreeTheTransaction)
{
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOffline, ReadCommandOf(demo::kSensorHiLim)), i_BI_COMM_ERR);
    m_device.putPresent(false);
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_NO_DEVICE);
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOffline, ReadCommandOf(demo::kSensorHiLim)), i_BI_COMM_ERR);

    // Online, but the adaptor refuses the hand-over: the model keeps and frees it.
    CRecordingCoreCommunication refusing;
    // IsOnline answers true so that the start reaches the hand-over, and the hand-over itself
    // answers false.
    refusing.AnswerAlways("IsOnline", true);
    refusing.AnswerAlways("AsyncExecuteTransaction", false);
    m_context.putCommunication(&refusing);
    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_COMM_ERR);
    EXPECT_EQ(refusing.Count("AsyncExecuteTransaction"), 1u);
    // `refusing` is a local variable, so the context is pointed back at the simulated device
    // before `refusing` goes out of scope.
    m_context.putCommunication(&m_device);
    EXPECT_EQ(Signals(), (std::vector<std::string> {"0", "0", "0", "0"})) << "each request was prepared";
}

} // namespace

namespace {

// The sample device over the processing model itself, whose relation
// operations the reply runs as they are: a value that changed runs its
// relations, one that did not and one that triggers none run nothing.
class DemoOwnRelationsTest : public ::testing::Test {
protected:
    // Loads the "demo" library into a session whose model is a real CProcessingModel, and sets the
    // FDT state to Online so that reads reach the simulated device. The ShowObject hook records
    // the definition id of the first object of each call, in call order.
    DemoOwnRelationsTest()
    {
        m_session.LoadDeviceLibrary("demo");
        m_session.SetFDTState(i_enFDTOnline);
        m_gui.OnCall("ShowObject", [this](const SRecordedCall& call) {
            m_shown.push_back(static_cast<CDDObject*>(call.objects[0])->getcDefinition()->getID());
        });
    }

    CDDDefinition Def(EDemoObjectId id) { return *m_online.GetDefinitionById(id); }

    // Reads the AI_OUT_SCALE record (EU_100, EU_0, unit, decimals) with the
    // AI_OUT value available before.
    void ReadScale(const CDeviceImage::CBytes& eu100, const CDeviceImage::CBytes& eu0)
    {
        // Builds the record as EU_100 bytes, then EU_0 bytes, then the fixed unit and decimals
        // bytes. For example, kFloat1500 and kFloat250 give the record used in
        // DemoTransactionTest.
        CDeviceImage::CBytes record = eu100;
        record.insert(record.end(), eu0.begin(), eu0.end());
        record.insert(record.end(), {0x04, 0x71, 0x02});
        m_device.Image().Put(3, 28, record);
        // AI_OUT is marked available first, so whether the read clears that mark shows whether its
        // relations ran.
        const CDDDefinition aiOut = Def(demo::kAiOutValue);
        m_online.SetVariableAvailable(true, &aiOut);
        // The log is cleared so that m_shown holds only this read's ShowObject calls.
        m_shown.clear();
        const std::unique_ptr<CDDTransactionDef> read
            = m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kAiOutScale), nullptr);
        ASSERT_TRUE(read);
        EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *read), i_BI_SUCCESS);
    }

    bool AiOutAvailable() { return m_online.GetVariableAvailable(Def(demo::kAiOutValue)); }

    // Members are initialised in declaration order. The recorders and the device exist before
    // m_session takes their addresses, and m_model and m_online can be bound only after m_session
    // is built.
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CSimulatedDevice m_device;
    // The session gets the recording GUI, tracer and error handler plus the simulated device, and
    // its processing model uses a CAttributeCalculation.
    CDeviceSession m_session {{.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors, .communication = &m_device},
                              std::make_unique<CProcessingModel>(std::make_unique<CAttributeCalculation>())};
    CProcessingModel& m_model {m_session.Model()};
    CDataStore& m_online {m_session.Online()};
    std::vector<std::int32_t> m_shown;
};

// Over three reads of AI_OUT_SCALE, AI_OUT loses its availability only when EU_100 or EU_0
// changed. For the first read and the third read (EU_0 250 to 75) it becomes false; for the repeat
// of identical bytes it stays true.
TEST_F(DemoOwnRelationsTest, AChangedValueRefreshesItsRereadSetAndEveryCarriedObjectIsShownInIdOrder)
{
    const std::vector<std::int32_t> carried {demo::kAiOutScaleEu100, demo::kAiOutScaleEu0, demo::kAiOutScaleUnit,
                                             demo::kAiOutScaleDecimals, demo::kAiOutScale};
    const struct {
        const char* label;
        const CDeviceImage::CBytes& eu100;
        const CDeviceImage::CBytes& eu0;
        bool aiOutAvailable;
    } reads[] = {
        {"first read: EU_100 and EU_0 change", kFloat1500, kFloat250, false},
        {"same bytes: nothing changed", kFloat1500, kFloat250, true},
        {"EU_0 changes", kFloat1500, kFloat75, false},
    };
    for (const auto& read : reads) {
        ReadScale(read.eu100, read.eu0);
        EXPECT_EQ(AiOutAvailable(), read.aiOutAvailable) << read.label;
        // This guards the tail slice below, so that m_shown.end() minus five never steps before
        // begin().
        ASSERT_GE(m_shown.size(), carried.size()) << read.label;
        // The last five shown ids must be the four members in id order, followed by the record.
        EXPECT_EQ(std::vector<std::int32_t>(m_shown.end() - static_cast<std::ptrdiff_t>(carried.size()), m_shown.end()),
                  carried)
            << read.label << ": the record after its members, each once, last of all";
    }
    EXPECT_EQ(m_online.ReadValue(Def(demo::kAiOutScaleEu0))->getFloat(), 75.0f);
}

} // namespace

namespace {

using namespace sampleimage;

// PRIMARY_VALUE carries a unit and reaches the reply as a copy of the stored
// variable; PRIMARY_VALUE_STATUS has none and is read into the store in
// place. Both ways must end alike, and a reply that fails must leave both as
// they were.
class DemoMixedReplyTest : public DemoOwnRelationsTest {
protected:
    // The image entry of the PRIMARY_VALUE record, which holds value bytes followed by one status
    // byte.
    static constexpr std::int32_t kSlot = 2;
    static constexpr std::int32_t kIndex = 33;

    // The command is looked up through the status variable. Without a command the function returns
    // ABORT, so a test fails on the result instead of dereferencing null.
    i_enumDDBuiltinResponses ReadPrimaryValue()
    {
        const std::unique_ptr<CDDTransactionDef> read
            = m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kPrimaryValueStatus), nullptr);
        return read ? m_model.ExecuteTransaction(i_ddmaTOnline, *read) : i_BI_ABORT;
    }

    std::unique_ptr<CDDObject> Stored(EDemoObjectId id) { return m_online.ReadObject(Def(id)); }

    // Appends one status byte to the value bytes. For example, Record(kFloat1500, 0x80) is the
    // float's bytes then 0x80, and Record(Record(kFloat250, 0x40), 0) is one byte longer than the
    // record.
    static CDeviceImage::CBytes Record(const CDeviceImage::CBytes& value, std::uint8_t status)
    {
        CDeviceImage::CBytes record = value;
        record.push_back(status);
        return record;
    }

    // Both objects are dereferenced as variables unchecked, so both ids must name stored
    // variables.
    void ExpectStoredValues(float value, long status, const std::string& label)
    {
        EXPECT_FLOAT_EQ(Stored(demo::kPrimaryValue)->CastToVariable()->getcValue()->getFloat(), value) << label;
        EXPECT_EQ(Stored(demo::kPrimaryValueStatus)->CastToVariable()->getcValue()->getInt(), status) << label;
    }

    const EDemoObjectId m_carried[2] {demo::kPrimaryValue, demo::kPrimaryValueStatus};
};

// A successful read must leave both carried variables with the new values, available, error code 0
// and a "Success" response. The status variable must be shown exactly as often as the value, which
// is shown at least once.
TEST_F(DemoMixedReplyTest, AReplyReadInPlaceAndOneReadIntoACopyEndAlike)
{
    m_device.Image().Put(kSlot, kIndex, Record(kFloat1500, 0x80));
    m_shown.clear();

    ASSERT_EQ(ReadPrimaryValue(), i_BI_SUCCESS) << "read";

    ExpectStoredValues(1500.0f, 0x80, "read");
    for (const EDemoObjectId id : m_carried) {
        const std::unique_ptr<CDDObject> object = Stored(id);
        const CDDVariable& stored = *object->CastToVariable();
        EXPECT_TRUE(stored.getAvailable()) << id;
        EXPECT_EQ(stored.getErrorCode(), 0) << id;
        ASSERT_TRUE(stored.getcLastResponseCode()) << id;
        EXPECT_EQ(stored.getcLastResponseCode()->getDescription(), CStrPP("Success")) << id;
    }
    const auto shown = [&](EDemoObjectId id) {
        return std::count(m_shown.begin(), m_shown.end(), static_cast<std::int32_t>(id));
    };
    EXPECT_GT(shown(demo::kPrimaryValue), 0) << "the value shown";
    EXPECT_EQ(shown(demo::kPrimaryValueStatus), shown(demo::kPrimaryValue)) << "the status shown as often";
}

// Each case first makes a good read of 1500 and 0x80, then breaks the next reply. The failed read
// must leave both values at 1500 and 0x80, with the same error code and text on both variables.
TEST_F(DemoMixedReplyTest, AFailedReplyChangesNeitherValueAndMarksBothAlike)
{
    const struct {
        const char* label;
        std::function<void(CSimulatedDevice&)> fail;
        i_enumDDBuiltinResponses result;
    } cases[] = {
        {"record one byte short",
         [](CSimulatedDevice& device) { device.Image().Put(kSlot, kIndex, kFloat250); }, i_BI_ERROR},
        {"record one byte long",
         [](CSimulatedDevice& device) { device.Image().Put(kSlot, kIndex, Record(Record(kFloat250, 0x40), 0)); },
         i_BI_ERROR},
        {"error response",
         [](CSimulatedDevice& device) {
             device.Image().Put(kSlot, kIndex, Record(kFloat250, 0x40));
             device.RespondWithError(kSlot, kIndex, CSimulatedDevice::kAccessDenied);
         },
         i_BI_COMM_ERR},
        {"no device", [](CSimulatedDevice& device) { device.putPresent(false); }, i_BI_NO_DEVICE},
    };
    for (const auto& c : cases) {
        // The previous case may have left the device absent or an error response armed on the
        // entry, so both are reset before the good read.
        m_device.putPresent(true);
        m_device.ClearError(kSlot, kIndex);
        m_device.Image().Put(kSlot, kIndex, Record(kFloat1500, 0x80));
        ASSERT_EQ(ReadPrimaryValue(), i_BI_SUCCESS) << c.label << ": the read before";
        c.fail(m_device);

        EXPECT_EQ(ReadPrimaryValue(), c.result) << c.label;

        ExpectStoredValues(1500.0f, 0x80, c.label);
        const std::unique_ptr<CDDObject> value = Stored(demo::kPrimaryValue);
        const std::unique_ptr<CDDObject> status = Stored(demo::kPrimaryValueStatus);
        EXPECT_EQ(status->CastToVariable()->getErrorCode(), value->CastToVariable()->getErrorCode()) << c.label;
        EXPECT_EQ(status->CastToVariable()->getErrorText(), value->CastToVariable()->getErrorText()) << c.label;
        // For a malformed record, only the two variables' agreement is checked, not the code
        // value. For an error response or a missing device, the code must equal the returned
        // result.
        if (c.result != i_BI_ERROR) {
            EXPECT_EQ(status->CastToVariable()->getErrorCode(), c.result) << c.label;
        }
    }
}

} // namespace

namespace {

// A read whose reply is bound to the store as a whole reads its items in the
// transaction set it shares with the stored command; only a read that
// needs an item's object takes a set of its own. Whatever the read's
// outcome, the stored command's items come out of it as they went in.
class DemoSharedItemsTest : public DemoOwnRelationsTest {
protected:
    // The outcome of one read: its result, whether it still shares its transaction set with the
    // stored command, and the read command's definition.
    struct SRead {
        i_enumDDBuiltinResponses result;
        // The read's transaction still shares its items with the stored
        // command.
        bool shared;
        CDDDefinition command;
    };

    // Executes the variable's online read, then fetches the model's stored command for the same
    // definition. "Shared" means that both command objects hold the same transaction-set pointer.
    // Without a read command it returns ABORT, not shared, and an empty definition.
    SRead Read(EDemoObjectId id)
    {
        const std::unique_ptr<CDDTransactionDef> read = m_model.FindReadCommand(i_ddmaTOnline, Def(id), nullptr);
        if (!read)
            return {i_BI_ABORT, false, CDDDefinition()};
        const i_enumDDBuiltinResponses result = m_model.ExecuteTransaction(i_ddmaTOnline, *read);
        const std::unique_ptr<CDDCommand> stored = m_model.GetCommand(i_ddmaTOnline, *read->getcDefinition());
        return {result, read->getcTransactionSet() == stored->getcTransactionSet(), *read->getcDefinition()};
    }

    // The stored command's items carry no objects.
    bool StoredItemsBare(const CDDDefinition& definition)
    {
        // Walks every transaction of the stored command's set, checking the request and reply
        // lists and skipping null ones. It returns false as soon as any list carries objects.
        const std::unique_ptr<CDDCommand> command = m_model.GetCommand(i_ddmaTOnline, definition);
        const CDDTransactionSet* transactions = command->getcTransactionSet();
        for (auto entry = transactions->getcBegin(); entry != transactions->getcEnd(); ++entry) {
            const CDDTransaction& transaction = entry->second;
            for (const CDDDataItemList* items : {transaction.getcRequest(), transaction.getcReply()}) {
                if (items && items->CarriesObjects())
                    return false;
            }
        }
        return true;
    }
};

// The cases run in order and build on each other. "read again" relies on the unit bytes that the
// first case loaded, and the last case must make the device present again after "no device". After
// every case the stored command's items carry no objects, and PRIMARY_VALUE_UNIT still holds the
// value read in the first case.
TEST_F(DemoSharedItemsTest, AReadBoundToTheStoreSharesItsItemsAndAnyReadLeavesTheStoredOnesAsTheyWere)
{
    constexpr std::int32_t kSlot = 2;
    constexpr std::int32_t kUnitIndex = 34;
    // The value that the first case reads into PRIMARY_VALUE_UNIT and that every later case must
    // leave unchanged.
    constexpr long kBar = 0x0471;
    const struct {
        const char* label;
        EDemoObjectId variable;
        std::function<void(CSimulatedDevice&)> device;
        i_enumDDBuiltinResponses result;
        bool shared;
    } cases[] = {
        {"a reply bound to the store", demo::kPrimaryValueUnit,
         [](CSimulatedDevice& device) { device.Image().Put(kSlot, kUnitIndex, kUnitBar); }, i_BI_SUCCESS, true},
        {"read again", demo::kPrimaryValueUnit, [](CSimulatedDevice&) {}, i_BI_SUCCESS, true},
        {"record one byte short", demo::kPrimaryValueUnit,
         [](CSimulatedDevice& device) { device.Image().Put(kSlot, kUnitIndex, {0x04}); }, i_BI_ERROR, false},
        {"error response", demo::kPrimaryValueUnit,
         [](CSimulatedDevice& device) {
             device.Image().Put(kSlot, kUnitIndex, {0x05, 0x00});
             device.RespondWithError(kSlot, kUnitIndex, CSimulatedDevice::kAccessDenied);
         },
         i_BI_COMM_ERR, false},
        {"no device", demo::kPrimaryValueUnit, [](CSimulatedDevice& device) { device.putPresent(false); },
         i_BI_NO_DEVICE, false},
        {"a variable with a unit, read into a copy", demo::kSensorHiLim,
         [](CSimulatedDevice& device) {
             device.putPresent(true);
             device.Image().Put(kSlot, 25, kFloat1500);
         },
         i_BI_SUCCESS, false},
    };
    for (const auto& c : cases) {
        c.device(m_device);
        const SRead read = Read(c.variable);
        EXPECT_EQ(read.result, c.result) << c.label;
        EXPECT_EQ(read.shared, c.shared) << c.label;
        EXPECT_TRUE(StoredItemsBare(read.command)) << c.label << ": the stored command's items";
        // After a success, a repeat or any of the three failures, the unit value stays at kBar.
        EXPECT_EQ(m_online.ReadValue(Def(demo::kPrimaryValueUnit))->getLong(), kBar)
            << c.label << ": a failed reply changes nothing";
    }
}

} // namespace

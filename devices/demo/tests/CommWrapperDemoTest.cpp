// The sample device read and written through the host's whole transaction
// road: the Context's communication adaptor in mode 3 with the host's
// communication wrapper as main communication object, the FDT
// communication proxy, and the simulated DP-V1 channel over the device's
// image, on the thread's loop and virtual time. The connection is made
// through the wrapper's connect request and its device check over the
// sample device's directory and identification.
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/demo/tests/CommWrapperDemoFixture.h"
#include "devices/simulator/SimulatedDeviceSide.h"
#include "platform/base/CodePage.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/ScriptedCommSimulator.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sampleimage;

constexpr std::int32_t kWrapperTransducerSlot = 2;
constexpr std::int32_t kWrapperSensorHiLimIndex = 25;
constexpr std::int32_t kWrapperCalPointHiIndex = 27;
constexpr std::int32_t kWrapperUnitIndex = 34;

class CommWrapperDemoTest : public CCommWrapperDemoFixture {
protected:
    void SetUp() override
    {
        CCommWrapperDemoFixture::SetUp();
        CDeviceImage& image = m_channel->Image();
        // Each test starts with the sensor high limit and the calibration high point holding the
        // same value, and the unit record holding bar, so a read that reaches the image returns
        // 1500 and the unit text "bar".
        image.Put(kWrapperTransducerSlot, kWrapperSensorHiLimIndex, kFloat1500);
        image.Put(kWrapperTransducerSlot, kWrapperUnitIndex, kUnitBar);
        image.Put(kWrapperTransducerSlot, kWrapperCalPointHiIndex, kFloat1500);
    }

    // Connected through the proxy, checked and accepted, online in both
    // stores.
    void StartOnline()
    {
        // Attaches with the tag PT-101, then connects through the wrapper's connect request and
        // device check.
        StartAttached(u"PT-101");
        Connect();
        // Emulator mode 1 connects at once, without the channel.
        if (m_wrapper->EmulatorMode() != 1) {
            ASSERT_EQ(m_wrapper->getCommunicationReference(), CSimulatedChannel::kReference);
        }
        // In every emulator mode the wrapper must report Connected for the online store before any
        // test body runs.
        ASSERT_EQ(m_wrapper->GetOnlineState(i_ddmaTOnline), DTMOnlineStateConnected);
        // The online store is marked connected by the wrapper; this puts the same online state
        // into the other store.
        PutState("__KVX__FDTDTMState", i_enFDTOnline);
        // The channel's request count after connecting. Tests subtract it so that they count only
        // their own requests, not those of the connect and the device check.
        m_baseRequests = m_channel->RequestCount();
    }

    IDataStore& Online() { return *Core().getDataStore(i_ddmaTOnline); }
    // Dereferences the found definition, so the id must exist in the online store.
    CDDDefinition Def(demo::EDemoObjectId id) { return *Online().GetDefinitionById(id); }

    // Reads the variable as the online store now holds it, not through the device. This lets tests
    // see what a transaction left behind.
    std::unique_ptr<CDDVariable> Stored(demo::EDemoObjectId id)
    {
        std::unique_ptr<CDDObject> object = Online().ReadObject(Def(id));
        // Ownership passes from the object pointer to the returned variable pointer. A missing
        // object gives null.
        return std::unique_ptr<CDDVariable>(object ? object.release()->CastToVariable() : nullptr);
    }

    // The channel's request count just after StartOnline.
    std::size_t m_baseRequests = 0;
};

TEST_F(CommWrapperDemoTest, ASynchronousReadCarriesTheImageIntoTheStore)
{
    StartOnline();

    // A synchronous read through the model. It must come back with the value already in the store,
    // and with nothing left queued or dispatching in the wrapper.
    const std::unique_ptr<CDDVariable> read = Model().ReadVariable(i_ddmaTOnline, Def(demo::kSensorHiLim));

    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getErrorCode(), 0);
    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(std::string(read->getVariableUnit().ptr()), "bar") << "the unit record came first";
    // One request for the unit record and one for the value.
    EXPECT_EQ(m_channel->RequestCount() - m_baseRequests, 2u) << "the unit and the value";
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    EXPECT_EQ(m_wrapper->QueuedResponses(), 0u);
    EXPECT_EQ(m_wrapper->GetDispatchDepth(), 0);
}

TEST_F(CommWrapperDemoTest, ASynchronousWriteLandsInTheImage)
{
    StartOnline();

    EXPECT_EQ(Model().WriteVariableValue(i_ddmaTOnline, Def(demo::kCalPointHi), CDDCommonVariant(250.0f)),
              i_BI_SUCCESS);

    // The written float reached the record in slot 2 at the calibration high index, byte for byte.
    EXPECT_EQ(*m_channel->Image().Read(kWrapperTransducerSlot, kWrapperCalPointHiIndex), kFloat250);
    // A successful write clears the to-be-written flag of the stored variable.
    EXPECT_FALSE(Stored(demo::kCalPointHi)->getToBeWritten());
}

// One row of the error table below. The record is written into the image before the transaction;
// responseCode is the code the transaction must report.
struct SWrapperDemoErrorCase {
    const char* label;
    bool write;
    // The record of CAL_POINT_HI as the device keeps it; empty: none.
    CDeviceImage::CBytes record;
    std::int32_t responseCode;
};

TEST_F(CommWrapperDemoTest, ADP1ErrorRecordGivesCommunicationErrorWithItsCode)
{
    StartOnline();
    const SWrapperDemoErrorCase cases[] = {
        {"read, no such record", false, {}, CSimulatedDeviceSide::kInvalidIndex},
        {"write, no such record", true, {}, CSimulatedDeviceSide::kInvalidIndex},
        {"write, record of another length", true, kUnitBar, CSimulatedDeviceSide::kWriteLengthError},
    };
    for (const SWrapperDemoErrorCase& c : cases) {
        // Each row starts with no record, so one row's record never carries into the next.
        m_channel->Image().Remove(kWrapperTransducerSlot, kWrapperCalPointHiIndex);
        if (!c.record.empty())
            m_channel->Image().Put(kWrapperTransducerSlot, kWrapperCalPointHiIndex, c.record);
        // A read or a write command for CAL_POINT_HI, chosen by the row. A missing command fails
        // the row at the assertion below.
        const std::unique_ptr<CDDTransactionDef> transaction =
            c.write ? Model().FindWriteCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr)
                    : Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);
        ASSERT_TRUE(transaction) << c.label;

        EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_COMM_ERR) << c.label;

        // Both the return value and the transaction's own result must report a communication
        // error, carrying the device side's code. No record gives the invalid-index code. A unit
        // record, whose length differs from CAL_POINT_HI's, gives the write-length code.
        EXPECT_EQ(transaction->getCommunicationResult(), i_BI_COMM_ERR) << c.label;
        EXPECT_EQ(transaction->getCommandResponseCode(), c.responseCode) << c.label;
    }
}

TEST_F(CommWrapperDemoTest, AnAsynchronousReadEndsLaterForTheCore)
{
    StartOnline();
    // A value different from the setup's 1500, so the later store check proves that this read
    // landed.
    m_channel->Image().Put(kWrapperTransducerSlot, kWrapperSensorHiLimIndex, kFloat75);

    EXPECT_EQ(Model().AsyncExecuteTransactionStart(i_ddmaTOnline,
                                                   Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim),
                                                                           nullptr)),
              i_BI_SUCCESS);
    EXPECT_EQ(m_wrapper->RequestsInProgress().Count(), 1u);
    // The asynchronous start only registers the request. The send happens on the loop, so the
    // channel count is still the baseline.
    EXPECT_EQ(m_channel->RequestCount(), m_baseRequests) << "nothing reached the channel inside the call";

    // Running the loop sends the request, takes the channel's answer and ends the transaction for
    // the core.
    RunLoop();

    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    const std::unique_ptr<CDDVariable> stored = Stored(demo::kSensorHiLim);
    EXPECT_FLOAT_EQ(stored->getcValue()->getFloat(), 75.0f);
    EXPECT_TRUE(stored->getAvailable());
}

TEST_F(CommWrapperDemoTest, ASilentChannelGivesAbortAfterTheTimeOut)
{
    // A registry time-out of 100 for the wrapper. The test checks it against at least 100 ms of
    // clock time.
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB", u"Timeout", plat::CRegistryValue::FromDWord(100));
    StartOnline();
    // A silent channel never answers, so only the time-out watch can end the request.
    m_channel->putSilent(true);
    const std::uint64_t start = plat::CClock::NowMs();
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);
    ASSERT_TRUE(transaction);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);

    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT);
    // The abort comes no earlier than the time-out. Because the watch checks on its own interval,
    // the abort comes no later than two watch intervals after the start.
    EXPECT_GE(plat::CClock::NowMs() - start, 100u) << "not before the time-out";
    EXPECT_LE(plat::CClock::NowMs() - start, 2 * CDDCommWrapper::kTimeOutWatchMs) << "at the watch's next pass";
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    // Timing out also removes the job from the proxy, not only from the wrapper's request table.
    EXPECT_FALSE(m_wrapper->Proxy()->PendingJob()) << "the job left the proxy";
}

TEST_F(CommWrapperDemoTest, ASilentChannelEndsAnAsynchronousReadWithAbortAfterSixtySeconds)
{
    StartOnline();
    plat::CComPtr<IDDGUI> gui;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    plat::CComPtr<IDDGUIManage> manage;
    ASSERT_EQ(gui.QueryInterface(manage), S_OK);
    plat::CComPtr<CRecordingGUISink> sink = plat::CreateComObject<CRecordingGUISink>();
    LONG sinkId = 0;
    ASSERT_EQ(manage->AdviseDirect(sink.Get(), &sinkId), S_OK);
    // Counts the CommunicationSignal calls on the GUI sink whose first argument is the finished
    // signal. One such call means the core heard that the asynchronous transaction ended.
    const auto finishedSignals = [&] {
        std::size_t count = 0;
        for (const SRecordedCall& call : sink->Calls())
            count += call.name == "CommunicationSignal" && call.arguments.at(0) == std::to_string(i_kvxSFinished);
        return count;
    };
    m_channel->putSilent(true);
    // Without a registry value the time-out is 60000.
    EXPECT_EQ(m_wrapper->TimeoutMs(), 60000);
    EXPECT_EQ(Model().AsyncExecuteTransactionStart(i_ddmaTOnline,
                                                   Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim),
                                                                           nullptr)),
              i_BI_SUCCESS);
    RunLoop();
    // 58000 ms in, still below the 60000 ms time-out, so the request is still waiting and nothing
    // has finished.
    m_clock.Advance(58000);
    EXPECT_EQ(m_wrapper->RequestsInProgress().Count(), 1u) << "waiting before the time-out";
    EXPECT_EQ(finishedSignals(), 0u);

    // Now 64000 ms have passed. That is past the time-out, and the watch has had a pass since
    // then.
    m_clock.Advance(6000);

    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    EXPECT_EQ(finishedSignals(), 1u) << "the transaction ended for the core";
    EXPECT_EQ(sink->Count("ShowUserMessage"), 1u) << "the time-out was shown";
    // The sink is removed again so that it does not outlive the test's GUI.
    EXPECT_EQ(manage->UnAdviseDirect(sinkId), S_OK);
}

// The response document of a read of `bytes`, as the channel sends it.
std::u16string WrapperDemoReadResponse(const char* bytes)
{
    // Builds the read response as the channel sends it: a DP-V1 ReadResponse whose
    // CommunicationData carries the given hex bytes.
    const std::string text = std::string("<?xml version=\"1.0\"?>\r\n<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                                         "xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n<ReadResponse>"
                                         "<fdt:CommunicationData byteArray=\"") +
                             bytes + "\"/></ReadResponse>\r\n</FDT>\r\n";
    // Widens each char on its own, so the text must stay ASCII.
    return std::u16string(text.begin(), text.end());
}

TEST_F(CommWrapperDemoTest, ResponsesAreTreatedInArrivalOrderNeverInsideTheDeliveringCall)
{
    StartOnline();
    // The channel stays silent, so the test itself delivers the responses below.
    m_channel->putSilent(true);
    // Two asynchronous reads of the same variable. Both stay in progress until a response is
    // delivered.
    for (int read = 0; read < 2; ++read)
        ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                      i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr)),
                  i_BI_SUCCESS);
    RunLoop();
    ASSERT_EQ(m_wrapper->RequestsInProgress().Count(), 2u);
    std::vector<std::u16string> ids;
    // The invoke ids in the order the request table lists them. ids[1] is taken as the second
    // request.
    for (const auto& entry : m_wrapper->RequestsInProgress())
        ids.push_back(entry.key);

    // The second request's answer arrives first.
    EXPECT_EQ(m_wrapper->OnTransactionResponse(plat::CBstr(ids[1]).Get(),
                                               plat::CBstr(WrapperDemoReadResponse("42960000")).Get()),
              S_OK);
    EXPECT_EQ(m_wrapper->OnTransactionResponse(plat::CBstr(ids[0]).Get(),
                                               plat::CBstr(WrapperDemoReadResponse("437A0000")).Get()),
              S_OK);
    // Delivery only queues a response. Treatment waits for the loop, so both requests are still in
    // progress.
    EXPECT_EQ(m_wrapper->QueuedResponses(), 2u) << "queued, not treated inside the call";
    EXPECT_EQ(m_wrapper->RequestsInProgress().Count(), 2u);
    // An invoke id whose response is already queued refuses another response.
    EXPECT_NE(m_wrapper->OnTransactionResponse(plat::CBstr(ids[0]).Get(), plat::CBstr(u"").Get()), S_OK)
        << "a second response under a queued invoke id is refused";

    RunLoop();

    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    // Responses are treated in arrival order, so the value of the later-arriving response, under
    // ids[0], overwrites the earlier one in the store.
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 250.0f) << "the later arrival counts last";
}

// A response that no request waits for (its request timed out or was
// cancelled, or the id is no request's) is dropped when its turn comes; the
// responses queued after it are treated as they would be without it.
TEST_F(CommWrapperDemoTest, AResponseNoRequestWaitsForIsDroppedAndTheQueueGoesOn)
{
    StartOnline();
    m_channel->putSilent(true);
    ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                  i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr)),
              i_BI_SUCCESS);
    RunLoop();
    ASSERT_EQ(m_wrapper->RequestsInProgress().Count(), 1u);
    // The key of the one waiting request, used as its invoke id.
    const std::u16string id = m_wrapper->RequestsInProgress().FirstKey();

    // Two ids no request waits for: one that is no request's id at all, and the real id with a
    // prefix. Delivery still accepts and queues both.
    for (const std::u16string& stray : std::vector<std::u16string> {u"NOBODY", u"A:" + id})
        EXPECT_EQ(m_wrapper->OnTransactionResponse(plat::CBstr(stray).Get(),
                                                   plat::CBstr(WrapperDemoReadResponse("42960000")).Get()),
                  S_OK);
    EXPECT_EQ(m_wrapper->OnTransactionResponse(plat::CBstr(id).Get(),
                                               plat::CBstr(WrapperDemoReadResponse("437A0000")).Get()),
              S_OK);
    // Both strays and the real response are queued.
    EXPECT_EQ(m_wrapper->QueuedResponses(), 3u);

    RunLoop();

    EXPECT_EQ(m_wrapper->QueuedResponses(), 0u);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    // The strays were dropped when their turn came, and only the request's own response reached
    // the store.
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 250.0f) << "the request's own response";
}

TEST_F(CommWrapperDemoTest, AnEmptyResponseAbandonsTheTransactionWithAbort)
{
    StartOnline();
    m_channel->putSilent(true);
    // Posted before the synchronous transaction starts. The wait pumps the loop, so this runs
    // while the request is in progress and can take its invoke id.
    m_loop.Post([this] {
        const plat::CBstr id(m_wrapper->RequestsInProgress().FirstKey());
        m_wrapper->OnTransactionResponse(id.Get(), plat::CBstr(u"").Get());
    });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);

    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT);
    // An empty response ends the transaction with abort but no device response code.
    EXPECT_EQ(transaction->getCommandResponseCode(), 0);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

TEST_F(CommWrapperDemoTest, TakingTheChannelAwayAbandonsAWaitingTransaction)
{
    StartOnline();
    m_channel->putSilent(true);
    // Runs during the synchronous wait and detaches the communication object.
    m_loop.Post([this] { m_wrapper->putref_FDTCommunication(nullptr); });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT) << "never success";

    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT);
    // Detaching drops the proxy as well.
    EXPECT_EQ(m_wrapper->Proxy(), nullptr);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

TEST_F(CommWrapperDemoTest, ATransactionWhoseBlockAddressIsNotMappedFailsAndSendsNothing)
{
    // A directory that names no physical block.
    CDeviceDirectory::Put(m_channel->Image(), std::span(kSampleDeviceBlocks).subspan(1));
    StartOnline();
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kEventText), nullptr);
    ASSERT_TRUE(transaction);
    // The transaction must be block-addressed, or the missing mapping would not matter.
    ASSERT_EQ(transaction->getAddressKind(), ddcTBlock);

    EXPECT_NE(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);

    // The failure is a general error, not a communication error, because no request was built.
    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ERROR);
    EXPECT_EQ(m_channel->RequestCount(), m_baseRequests) << "nothing sent";
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

// An extension module's communication server, which is told the outcome of
// its jobs.
class CWrapperDemoCommServer final : public plat::CComObject<plat::CPlainRefCount, ICommServerJobs> {
public:
    void CompleteJob(const FdtCommJobPtr&) override {}
    void DetachFromProxy() override {}
};

TEST_F(CommWrapperDemoTest, ATransactionUnderAnotherClientsExclusiveCommunicationIsAbandoned)
{
    StartOnline();
    m_channel->putSilent(true);
    plat::CComPtr<CWrapperDemoCommServer> server = plat::CreateComObject<CWrapperDemoCommServer>();
    // Registers the server under the id that the exclusive job's UserID names.
    m_wrapper->Proxy()->RegisterCommServer(u"SDK-1", server.Get());
    plat::CComPtr<joinery::CRecordingAsyncStatus> status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // A request-exclusive job from the registered user, reporting through a recording status
    // object.
    auto exclusive = std::make_shared<clsFdtCommJob>();
    exclusive->Initialize(jidRequestExclusive, u"EXCLUSIVE-1", plat::CBstr(u""));
    exclusive->UserID = u"SDK-1";
    exclusive->UserData = status.Get();
    std::u16string abandoned;
    // Runs during the synchronous wait. It records the waiting request's key first, because adding
    // the exclusive job abandons that request.
    m_loop.Post([&] {
        abandoned = m_wrapper->RequestsInProgress().FirstKey();
        m_wrapper->Proxy()->AddJob(exclusive);
    });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT) << "never success";

    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveUserID(), u"SDK-1");
    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    // The abandoned request's job is neither queued nor suspended in the proxy.
    EXPECT_FALSE(m_wrapper->Proxy()->Jobs().Exists(abandoned)) << "its job left the proxy's queue";
    EXPECT_FALSE(m_wrapper->Proxy()->SuspendedJobs().Exists(abandoned));
}

TEST_F(CommWrapperDemoTest, QueryDisconnectRefusesWhileASynchronousTransactionWaits)
{
    StartOnline();
    m_channel->putSilent(true);
    VARIANT_BOOL answer = VARIANT_FALSE;
    ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                  i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr)),
              i_BI_SUCCESS);
    // With only an asynchronous request in progress, the wrapper allows a disconnect.
    EXPECT_EQ(m_wrapper->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "only an asynchronous request in progress";

    // Posted before the abort, so it runs while the synchronous transaction below is still
    // waiting.
    m_loop.Post([&] { m_wrapper->QueryDisconnect(&answer); });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);
    // Aborts on the channel's reference. This ends the waiting synchronous transaction.
    m_loop.Post([this] { m_wrapper->OnAbort(plat::CBstr(CSimulatedChannel::kReference).Get()); });
    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT) << "ended by the abort";
    EXPECT_EQ(answer, VARIANT_FALSE) << "asked while the synchronous transaction waited";

    i_enumCommunicationMode mode = i_kvxMCommunicate;
    // Setting another communication mode succeeds, but the getter still reports the default.
    EXPECT_EQ(m_wrapper->put_CommunicationMode(i_kvxMMonitor), S_OK);
    EXPECT_EQ(m_wrapper->get_CommunicationMode(&mode), S_OK);
    EXPECT_EQ(mode, i_kvxMDefault) << "always 0";
}

TEST_F(CommWrapperDemoTest, EmulatorModeOneAnswersFromTheSimulatorAndNeverReachesTheChannel)
{
    // Emulator mode 1 comes from the registry before the wrapper starts.
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB\\Emulator");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB\\Emulator", u"mode", plat::CRegistryValue::FromDWord(1));
    CScriptedCommSimulator simulator;
    // The frame the simulator answers every exchange with.
    simulator.responseFrame = "42 96 00 00";
    StartOnline();
    ASSERT_EQ(m_wrapper->EmulatorMode(), 1);
    // The simulator finishes its pending run while the synchronous transaction waits on the loop.
    m_loop.Post([&] { simulator.FinishPending(); });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);

    EXPECT_EQ(transaction->getCommandResponseCode(), 0);
    EXPECT_EQ(m_channel->RequestCount(), m_baseRequests) << "no request reached the channel";
    ASSERT_EQ(simulator.Runs().size(), 1u);
    // The stored value comes from the simulator's frame, not from the image's 1500.
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 75.0f) << "the simulator's reply";
    simulator.Forget();
}

TEST_F(CommWrapperDemoTest, EmulatorModeTwoHandsEverySuccessfulExchangeToTheSimulator)
{
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB\\Emulator");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB\\Emulator", u"mode", plat::CRegistryValue::FromDWord(2));
    CScriptedCommSimulator simulator;
    simulator.responseFrame = "42 96 00 00";
    StartOnline();
    // In mode 2 the connect and device check exchanges are also handed to the simulator. They are
    // finished and counted here so that only the read's run is counted below.
    simulator.FinishPending();
    RunLoop();
    const std::size_t checkRuns = simulator.Runs().size();
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr);

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);
    simulator.FinishPending();
    RunLoop();

    EXPECT_EQ(m_channel->RequestCount() - m_baseRequests, 1u) << "the device answered";
    // Exactly one run more than after the connection: the read's exchange.
    ASSERT_EQ(simulator.Runs().size() - checkRuns, 1u) << "the exchange was recorded";
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f)
        << "the device's reply; the simulator's end changes nothing";
    simulator.Forget();
}

TEST_F(CommWrapperDemoTest, TheTimeOutWatchIsFreeAgainAfterAPassWithoutProcessingModel)
{
    // A fresh context and wrapper, with Initialize given no processing model.
    m_context = plat::CreateComObject<CContext>();
    ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
    m_wrapper = CDDCommWrapper::Create();
    m_wrapper->SetContext(m_context.Get());
    ASSERT_EQ(m_wrapper->Initialize(nullptr), S_OK);

    // Just past one watch interval, so one watch pass runs with no model to check.
    m_clock.Advance(CDDCommWrapper::kTimeOutWatchMs + 10);

    // The pass must clear the watch's busy flag, or later passes would be skipped.
    EXPECT_FALSE(m_wrapper->TimeOutWatchBusy());
}

} // namespace

namespace {

// Taking the channel away ends the connection as a loss does: the frame
// hears once that the DTM went offline, the online jobs are aborted, the
// state goes down through NotConnected to NoConnection, a transaction
// finds no device, and a new channel connects again.
TEST_F(CommWrapperDemoTest, TakingTheChannelAwayWhileConnectedDisconnectsAndANewChannelConnectsAgain)
{
    StartOnline();
    // Clears the calls and states recorded during StartOnline, so only the disconnect's effects
    // are checked.
    m_frame->Recorder().ClearCalls();
    m_business->ClearStatesSet();
    std::vector<LONG> states;
    // Records the online state at every online-state notification to the frame.
    m_frame->Recorder().OnCall("OnOnlineStateChanged", [&](const SRecordedCall&) { states.push_back(State()); });

    ASSERT_EQ(m_wrapper->putref_FDTCommunication(nullptr), S_OK);

    EXPECT_EQ(State(), DTMOnlineStateNoConnection);
    // The frame's online flag calls since the clear: a single "false".
    EXPECT_EQ(FrameOnlineFlags(), (std::vector<std::string>{"false"})) << "told once";
    EXPECT_EQ(states, (std::vector<LONG>{DTMOnlineStateNotConnected})) << "through NotConnected";
    EXPECT_EQ(m_business->OnlineJobAborts(), 1) << "the running jobs end failed";
    EXPECT_EQ(m_business->StatesSet(), (std::vector<i_enumFDTDTMState>{i_enFDTCommunicationSet}))
        << "no longer online";
    VARIANT_BOOL online = VARIANT_TRUE;
    ASSERT_EQ(m_wrapper->IsOnline(&online), S_OK);
    EXPECT_EQ(online, VARIANT_FALSE);
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);
    // With no channel the transaction cannot succeed.
    EXPECT_NE(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS) << "never success";

    // Attaching the same channel again brings the state back only to NotConnected. A connect is
    // still needed.
    ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected);
    Connect();
    EXPECT_EQ(State(), DTMOnlineStateConnected) << "a new channel connects again";
}

// IsConnecting answers True while the connect request is out and False
// before it and once the device is connected.
TEST_F(CommWrapperDemoTest, IsConnectingOnlyWhileTheConnectRequestIsOut)
{
    StartAttached(u"PT-101");
    const auto connecting = [this] {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(m_wrapper->get_IsConnecting(&answer), S_OK);
        return answer;
    };
    EXPECT_EQ(connecting(), VARIANT_FALSE) << "nothing asked yet";
    // Delays the channel's connect answer, so the request stays out after EstablishConnection
    // returns.
    m_channel->putAnswerDelay(500);
    VARIANT_BOOL started = VARIANT_FALSE;
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    EXPECT_EQ(connecting(), VARIANT_TRUE) << "the connect request is out";
    // Moves past the answer delay. The loop run then takes the answer and completes the device
    // check.
    m_clock.Advance(10000);
    RunLoop();
    ASSERT_EQ(State(), DTMOnlineStateConnected);
    EXPECT_EQ(connecting(), VARIANT_FALSE) << "connected";
}

// A synchronous read on a silent channel ends after the default time-out
// of the clock: the wait moves the virtual clock on from timer to timer
// instead of waiting a real slice at a time.
TEST_F(CommWrapperDemoTest, ASilentChannelEndsASynchronousReadAfterTheDefaultTimeOutOfTheClock)
{
    StartOnline();
    m_channel->putSilent(true);
    // No registry time-out, so the wrapper uses its default.
    ASSERT_EQ(m_wrapper->TimeoutMs(), CDDCommWrapper::kDefaultTimeoutMs);
    int passes = 0;
    // Counts loop passes during the wait.
    const auto handler = m_loop.AddPassHandler([&] { ++passes; });
    const std::uint64_t start = plat::CClock::NowMs();
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr);

    // The synchronous wait pumps the loop until the time-out watch aborts the request.
    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);

    m_loop.RemovePassHandler(handler);
    const std::uint64_t waited = plat::CClock::NowMs() - start;
    EXPECT_GE(waited, static_cast<std::uint64_t>(CDDCommWrapper::kDefaultTimeoutMs)) << "not before the time-out";
    // Aborted at one of the next watch passes after the time-out, not later.
    EXPECT_LE(waited, CDDCommWrapper::kDefaultTimeoutMs + 2 * CDDCommWrapper::kTimeOutWatchMs);
    EXPECT_LT(passes, 1000) << "a pass per due timer, not one per 10 ms slice";
}

} // namespace

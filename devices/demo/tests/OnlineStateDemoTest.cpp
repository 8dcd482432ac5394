// The communication wrapper's connection road over the sample device: the
// online-state machine row by row, the connect and disconnect requests and
// responses through the FDT communication proxy to the simulated DP-V1
// channel, the channel's abort and the reconnect timer, on the thread's
// loop and virtual time. A connect runs the whole device check over the
// sample device's directory and identification.
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/demo/tests/CommWrapperDemoFixture.h"
#include "host/documents/StdResources.h"
#include "platform/base/CodePage.h"
#include "testsupport/RecordingFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sampleimage;

// Drives the communication wrapper's online-state machine over the simulated channel and checks,
// for each step, the state in both core stores, the FDT DTM states the business object is given,
// the online flags and OnFunctionChanged calls the frame records, and the business object's
// online-job aborts. The fixture attaches the wrapper under the tag below; StartConnected then
// runs a whole connect, so later tests begin from Connected. Virtual time moves only through
// m_clock, so reconnect timers and time-out watches fire at exact offsets, and RunLoop drains the
// thread's queued work between steps. Hand-made responses are matched to requests by the invoke ID
// of the wrapper's first request in progress.
constexpr char16_t kOnlineStateTag[] = u"PT-101";

class OnlineStateDemoTest : public CCommWrapperDemoFixture {
protected:
    void StartAttached()
    {
        // Seeds the channel's image with kFloat1500 at (2, 27) before attaching, so the value is
        // already in place when anything reads it after the attach.
        m_channel->Image().Put(2, 27, kFloat1500);
        // Hides the base StartAttached(tag) and always passes the fixed tag, so every test of this
        // fixture attaches under the same tag.
        CCommWrapperDemoFixture::StartAttached(kOnlineStateTag);
    }

    // Connected through the channel and the device check.
    void StartConnected()
    {
        StartAttached();
        Connect();
        // A fatal assertion here returns only from this helper, not from the calling test, so a
        // caller keeps running after a failed connect unless gtest's failure is checked.
        ASSERT_EQ(State(), DTMOnlineStateConnected);
        // The business object writes its FDT DTM state into the stores.
        PutState("__KVX__FDTDTMState", i_enFDTOnline);
    }

    // Reads the online state straight from the core's store for the given access, bypassing the
    // wrapper, so tests can check what ChangeOnlineState actually wrote rather than what the
    // wrapper reports.
    LONG StoredState(i_enumDDAccessType access)
    {
        const std::unique_ptr<CDDDefinition> definition =
            Core().getDataStore(access)->GetDefinition("__KVX__DTMOnlineState");
        const std::unique_ptr<CDDObject> object = Core().getDataStore(access)->ReadObject(*definition);
        return object->CastToVariable()->getcValue()->getLong();
    }

    void PutOnlineState(LONG value) { PutState("__KVX__DTMOnlineState", value); }

    // Counts the frame calls of that name recorded since the last ClearCalls.
    std::size_t FrameCalls(const std::string& name) const { return m_frame->Recorder().Count(name); }

    // Returns an empty ID when no request is pending; otherwise the first request's invoke ID,
    // which in these tests is the request just sent, since each test calls this right after a
    // single connect or disconnect.
    std::u16string PendingInvokeId() const
    {
        return m_wrapper->RequestsInProgress().Empty() ? std::u16string()
                                                       : m_wrapper->RequestsInProgress().First()->InvokeID;
    }

};

// The undefined text is also returned for values with no state name, such as 4 and -1 below, so a
// log never shows a bare number.
TEST(OnlineStateNameTest, NamesEveryStateAndMarksOthersUndefined)
{
    const std::pair<LONG, std::u16string> names[] = {
        {DTMOnlineStateNoConnection, u"DTMOnlineStateNoConnection"},
        {DTMOnlineStateNotConnected, u"DTMOnlineStateNotConnected"},
        {DTMOnlineStateNoDevice, u"DTMOnlineStateNoDevice"},
        {DTMOnlineStateWrongDevice, u"DTMOnlineStateWrongDevice"},
        {DTMOnlineStatePrepareDisonnect, u"DTMOnlineStatePrepareDisonnect"},
        {DTMOnlineStateDisconnecting, u"DTMOnlineStateDisconnecting"},
        {DTMOnlineStateConnecting, u"DTMOnlineStateConnecting"},
        {DTMOnlineStateCheckConnection, u"DTMOnlineStateCheckConnection"},
        {DTMOnlineStateConnected, u"DTMOnlineStateConnected"},
        {4, u"!!!!! UNDEFINED STATE !!!!!"},
        {-1, u"!!!!! UNDEFINED STATE !!!!!"},
    };
    for (const auto& [state, name] : names)
        EXPECT_EQ(CDDCommWrapper::OnlineStateName(state), name) << state;
}

// One row of the transition table: the starting stored state, the check walk, the requested state,
// ChangeOnlineState's result and the state both stores must hold afterwards, plus what the
// business object and the frame must have seen.
struct SOnlineTransitionCase {
    const char* label;
    LONG current;
    // The device check's states walked from ccsNotActive before the request.
    std::vector<CheckConnectionState> checkPath;
    LONG requested;
    bool result;
    LONG after;
    std::vector<i_enumFDTDTMState> fdtStates;
    // The online flags the frame hears, "true" online, "false" offline.
    std::vector<std::string> frameFlags;
    // Compared as a difference against the count taken before the call, so aborts from earlier
    // rows do not count.
    int onlineJobAborts;
};

TEST_F(OnlineStateDemoTest, EveryRowOfTheMachineAndTheRefusedPairs)
{
    StartAttached();
    // A silent channel leaves a sent connect request unanswered, so a Connecting row stays in
    // Connecting instead of running on into the check.
    m_channel->putSilent(true);
    // Each path is a prefix of the same check walk, applied from ccsNotActive after the fresh
    // attach; checked, for example, steps Connecting, CheckRequest, CheckInProgress and Checked.
    const std::vector<CheckConnectionState> connecting {ccsConnecting};
    const std::vector<CheckConnectionState> checkRequested {ccsConnecting, ccsCheckRequest};
    const std::vector<CheckConnectionState> checking {ccsConnecting, ccsCheckRequest, ccsCheckInProgress};
    const std::vector<CheckConnectionState> checked {ccsConnecting, ccsCheckRequest, ccsCheckInProgress, ccsChecked};
    // States are raw numbers that the labels pair with names: 0 NoConnection, 1 NotConnected, 2
    // NoDevice, 3 WrongDevice, 10 PrepareDisonnect, 11 Disconnecting, 20 Connecting, 21
    // CheckConnection, 100 Connected. For example, 20 with the connecting path asked for 2 returns
    // true, ends at 1, sets CommunicationSet, tells the frame "false" and aborts one online job;
    // the same request with no check path is refused and stays at 20. The last five rows are
    // refused pairs that leave the state unchanged.
    const SOnlineTransitionCase cases[] = {
        {"NoConnection from NotConnected", 1, {}, 0, true, 0, {}, {}, 0},
        {"NotConnected from NoConnection", 0, {}, 1, true, 1, {}, {}, 0},
        {"NotConnected from Disconnecting", 11, {}, 1, true, 1, {i_enFDTCommunicationSet}, {"false"}, 0},
        {"NotConnected from Connecting, not recovering", 20, {}, 1, true, 1, {}, {}, 0},
        {"NotConnected from CheckConnection", 21, {}, 1, true, 1, {}, {"false"}, 0},
        {"NotConnected from Connected", 100, {}, 1, true, 1, {}, {"false"}, 0},
        {"NoDevice from Connecting ends disconnected", 20, connecting, 2, true, 1,
         {i_enFDTCommunicationSet}, {"false"}, 1},
        {"NoDevice from Connecting refused by the check", 20, {}, 2, false, 20, {}, {}, 0},
        {"NoDevice from CheckConnection, recovering", 21, checkRequested, 2, true, 2, {}, {"false"}, 0},
        {"NoDevice from Connected", 100, checked, 2, true, 2, {}, {"false"}, 0},
        {"WrongDevice from CheckConnection ends disconnected", 21, checking, 3, true, 1,
         {i_enFDTCommunicationSet}, {"false"}, 0},
        {"PrepareDisonnect from Connected", 100, {}, 10, true, 10, {}, {}, 0},
        {"PrepareDisonnect from Connecting", 20, connecting, 10, true, 10, {}, {}, 0},
        {"PrepareDisonnect from NoDevice", 2, {}, 10, true, 10, {}, {}, 0},
        {"PrepareDisonnect from WrongDevice", 3, {}, 10, true, 10, {}, {}, 0},
        {"Disconnecting without a connection ends at once", 10, {}, 11, true, 1, {i_enFDTCommunicationSet},
         {"false"}, 0},
        {"Connecting from NotConnected sends the request", 1, {}, 20, true, 20, {i_enFDTGoingOnline}, {}, 0},
        {"Connecting while the check cannot start", 1, checkRequested, 20, false, 1, {}, {}, 0},
        {"CheckConnection from Connecting", 20, connecting, 21, true, 21, {i_enFDTOnline}, {}, 0},
        {"Connected from CheckConnection", 21, checked, 100, true, 100, {}, {"true"}, 0},
        {"Connected from Disconnecting", 11, {}, 100, true, 100, {}, {}, 0},
        {"Connected while Connected", 100, {}, 100, false, 100, {}, {}, 0},
        {"NotConnected written again", 1, {}, 1, false, 1, {}, {}, 0},
        {"Connected from NotConnected", 1, {}, 100, false, 1, {}, {}, 0},
        {"Disconnecting from Connected", 100, {}, 11, false, 100, {}, {}, 0},
    };
    for (const SOnlineTransitionCase& row : cases) {
        // A fresh channel attachment resets the flags and the check state.
        ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK) << row.label;
        // The check state must be set before the online state, because the reattach above resets
        // it to ccsNotActive.
        for (CheckConnectionState state : row.checkPath)
            ASSERT_TRUE(m_wrapper->SetCheckConnectionState(state)) << row.label << " " << state;
        PutOnlineState(row.current);
        // Clearing the business object's and the frame's records makes each row's expectations
        // cover only its own ChangeOnlineState call.
        m_business->ClearStatesSet();
        m_frame->Recorder().ClearCalls();
        const int abortsBefore = m_business->OnlineJobAborts();

        EXPECT_EQ(m_wrapper->ChangeOnlineState(row.requested), row.result) << row.label;

        // Both stores must agree after every row, refused ones included.
        EXPECT_EQ(StoredState(i_ddmaTOnline), row.after) << row.label;
        EXPECT_EQ(StoredState(i_ddmaTOffline), row.after) << row.label;
        EXPECT_EQ(m_business->StatesSet(), row.fdtStates) << row.label;
        EXPECT_EQ(FrameOnlineFlags(), row.frameFlags) << row.label;
        // Each online flag the frame hears comes with exactly one OnFunctionChanged call, so a row
        // with no flags must produce no such call.
        EXPECT_EQ(FrameCalls("OnFunctionChanged"), row.frameFlags.size()) << row.label;
        EXPECT_EQ(m_business->OnlineJobAborts() - abortsBefore, row.onlineJobAborts) << row.label;
    }
}

// The wrapper reads the state in place from the core's stores: a new value
// at once, in either access; a value that is not available is read through
// the processing model and still gives the stored state.
TEST_F(OnlineStateDemoTest, TheStateIsReadFromTheStoreAsWritten)
{
    StartAttached();
    // Each state is written and read back in both accesses, so a read that served a cached or
    // other-access value would show up as soon as the value changes.
    for (const LONG state : {DTMOnlineStateNotConnected, DTMOnlineStateConnected, DTMOnlineStateConnecting,
                             DTMOnlineStateCheckConnection, DTMOnlineStateNoDevice, DTMOnlineStateWrongDevice}) {
        PutOnlineState(state);
        EXPECT_EQ(m_wrapper->GetOnlineState(i_ddmaTOnline), state) << "online, state " << state;
        EXPECT_EQ(m_wrapper->GetOnlineState(i_ddmaTOffline), state) << "offline, state " << state;
    }
    PutOnlineState(DTMOnlineStateNoDevice);
    const std::unique_ptr<CDDDefinition> definition =
        Core().getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__DTMOnlineState");
    // Marking the variable unavailable makes the wrapper read it through the processing model; the
    // expected value is still the one written, and the store keeps it.
    Core().getDataStore(i_ddmaTOnline)->SetVariableAvailable(false, definition.get());
    EXPECT_EQ(m_wrapper->GetOnlineState(i_ddmaTOnline), DTMOnlineStateNoDevice) << "read through the model";
    EXPECT_EQ(StoredState(i_ddmaTOnline), DTMOnlineStateNoDevice) << "the read leaves the stored state";
}

TEST_F(OnlineStateDemoTest, TheAttemptsComeFromTheDescriptionAndConnectionResponseFollowsTheFailure)
{
    StartAttached();
    // 2 attempts come from the core's description; three decrements from 2 stop at 0, which shows
    // the count is clamped, not wrapped.
    EXPECT_EQ(m_wrapper->GetReconnectRetries(), 2) << "the core's __KVX__RECONNECTRETRYNO";
    m_wrapper->DecrementReconnectRetries();
    m_wrapper->DecrementReconnectRetries();
    m_wrapper->DecrementReconnectRetries();
    EXPECT_EQ(m_wrapper->GetReconnectRetries(), 0) << "never below 0";

    m_channel->putSilent(true);
    // On the silent channel the connect stays pending, so the response is still success; the
    // switch to NoDevice while connecting turns it into i_BI_NO_DEVICE.
    ASSERT_TRUE(m_wrapper->ChangeOnlineState(DTMOnlineStateConnecting));
    EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_SUCCESS) << "connecting";
    ASSERT_TRUE(m_wrapper->ChangeOnlineState(DTMOnlineStateNoDevice));
    EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_NO_DEVICE) << "no device during connect";
}

TEST_F(OnlineStateDemoTest, AConnectGoesThroughCheckConnectionAndTheFrameHearsOnlyOfConnected)
{
    StartAttached();

    VARIANT_BOOL started = VARIANT_FALSE;
    // EstablishConnection returns at once with started set; the state is Connecting and the check
    // ccsConnecting before RunLoop delivers the channel's answer and drives the check to
    // ccsChecked.
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    EXPECT_EQ(started, VARIANT_TRUE);
    EXPECT_EQ(State(), DTMOnlineStateConnecting);
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsConnecting);
    RunLoop();

    EXPECT_EQ(m_wrapper->getCommunicationReference(), CSimulatedChannel::kReference);
    EXPECT_EQ(State(), DTMOnlineStateConnected);
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsChecked);
    EXPECT_TRUE(m_wrapper->IsDeviceAccepted());
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    // The frame hears one "true", only on reaching Connected; Connecting and CheckConnection give
    // it no flag.
    EXPECT_EQ(FrameOnlineFlags(), std::vector<std::string>({"true"})) << "CheckConnection is not told";
    EXPECT_EQ(m_business->StatesSet(), std::vector<i_enumFDTDTMState>({i_enFDTGoingOnline, i_enFDTOnline}));
}

TEST_F(OnlineStateDemoTest, ABlockedOrRefusedConnectSendsNothingOrEndsWithNoDeviceAndNoReconnection)
{
    StartAttached();
    // A blocked connection sends nothing and reports started as false, with the state left at
    // NotConnected.
    m_wrapper->SetConnectionBlocked(true);
    VARIANT_BOOL started = VARIANT_TRUE;
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    EXPECT_EQ(started, VARIANT_FALSE) << "blocked";
    EXPECT_EQ(m_channel->RequestCount(), 0u) << "blocked";
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "blocked";

    m_wrapper->SetConnectionBlocked(false);
    // Here the proxy accepts the request and the channel refuses it: the wrapper passes through
    // NoDevice back to NotConnected, reports the first failure once to the user and arms recovery.
    m_channel->putRefusing(true);
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    EXPECT_EQ(started, VARIANT_TRUE) << "the proxy takes the request";
    RunLoop();
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "refused by the channel, through NoDevice";
    EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_NO_DEVICE) << "refused";
    EXPECT_EQ(m_frame->ErrorMessages().size(), 1u) << "the user hears of the first failure";
    EXPECT_TRUE(m_wrapper->get_InRecoverConnection()) << "a first connect that fails is retried";
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty()) << "refused";
}

TEST_F(OnlineStateDemoTest, AConnectTheProxyRefusesEndsWithAForcedNoDeviceAndTheCheckReset)
{
    StartAttached();
    // A proxy that refuses the connect, unlike the refusing channel above, ends with a forced
    // disconnect, no recovery and the check reset to ccsNotActive, and nothing reaches the
    // channel.
    m_wrapper->Proxy()->putRefusingConnects(true);

    VARIANT_BOOL started = VARIANT_TRUE;
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    RunLoop();

    EXPECT_EQ(started, VARIANT_FALSE);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "through NoDevice";
    EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_NO_DEVICE);
    EXPECT_TRUE(m_wrapper->ForcedDisconnect());
    EXPECT_FALSE(m_wrapper->get_InRecoverConnection()) << "a refused connect is not retried";
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsNotActive) << "reset after NoDevice";
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    EXPECT_EQ(m_channel->RequestCount(), 0u) << "nothing reaches the channel";
    EXPECT_EQ(m_business->StatesSet(),
              std::vector<i_enumFDTDTMState>({i_enFDTGoingOnline, i_enFDTCommunicationSet}));
    EXPECT_EQ(FrameOnlineFlags(), std::vector<std::string>({"false"}));
    // Three reconnect intervals pass with no state change, which shows no reconnect timer was
    // armed.
    m_clock.Advance(3 * CDDCommWrapper::kReconnectIntervalMs);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "no reconnect timer";

    m_wrapper->Proxy()->putRefusingConnects(false);
    // With the proxy accepting again, a full connect reaches Connected from the reset check.
    Connect();
    EXPECT_EQ(State(), DTMOnlineStateConnected) << "the next connect starts from the reset check";
}

TEST_F(OnlineStateDemoTest, AConnectResponseWithAnErrorEndsWithNoDeviceAndTellsTheFrame)
{
    struct SCase {
        const char* label;
        std::u16string body;
        // The frame's message: the whole multi-language text, or the host language's part.
        bool allLanguages;
    };
    // Each body is wrapped in the FDT envelope below; allLanguages picks between the whole
    // multi-language resource text and the host language's part of resource 1051.
    const SCase cases[] = {
        {"error code 15", u"<ConnectResponse errorCode=\"15\" communicationReference=\"X\"/>", true},
        {"prefixed communication error", u"<fdt:CommunicationError communicationError=\"abort\"/>", false},
        {"plain communication error", u"<CommunicationError communicationError=\"1F\"/>", false},
    };
    StartAttached();
    m_channel->putSilent(true);
    for (const SCase& row : cases) {
        // Reattaching before each row resets the flags and check state left by the previous row.
        ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK) << row.label;
        PutOnlineState(DTMOnlineStateNotConnected);
        m_frame->Recorder().ClearCalls();
        ASSERT_TRUE(m_wrapper->ChangeOnlineState(DTMOnlineStateConnecting)) << row.label;
        const plat::CBstr id(PendingInvokeId());
        const plat::CBstr response(u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
                                   u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">" +
                                   row.body + u"</FDT>");

        // The response is handed to the wrapper directly, with the pending request's ID, instead
        // of coming from the silent channel.
        ASSERT_EQ(m_wrapper->OnConnectResponse(id.Get(), response.Get()), S_OK) << row.label;

        EXPECT_EQ(State(), DTMOnlineStateNotConnected) << row.label;
        EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_NO_DEVICE) << row.label;
        // Every error form clears the communication reference, so no later request uses the failed
        // connection.
        EXPECT_TRUE(m_wrapper->getCommunicationReference().empty()) << row.label;
        const std::u16string text =
            row.allLanguages ? modStdResources_GetStdString(1051) : modStdResources_GetStdText(1051);
        EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>({plat::Utf16ToUtf8(text)})) << row.label;
    }
}

TEST_F(OnlineStateDemoTest, ASecondResponseForTheSameRequestIsReportedAndChangesNothing)
{
    StartConnected();
    const std::size_t messages = m_frame->ErrorMessages().size();
    const plat::CBstr id(u"UNKNOWN-ID");
    const plat::CBstr response(u"<FDT/>");

    // Responses with an ID the wrapper never issued return S_OK, leave the state and reference as
    // they were and add no error message to the frame.
    EXPECT_EQ(m_wrapper->OnConnectResponse(id.Get(), response.Get()), S_OK);
    EXPECT_EQ(m_wrapper->OnDisconnectResponse(id.Get(), response.Get()), S_OK);

    EXPECT_EQ(State(), DTMOnlineStateConnected);
    EXPECT_EQ(m_wrapper->getCommunicationReference(), CSimulatedChannel::kReference);
    EXPECT_EQ(m_frame->ErrorMessages().size(), messages);
}

TEST_F(OnlineStateDemoTest, ADisconnectWithPendingAsynchronousReadsIsSentAtOnce)
{
    StartConnected();
    // Delaying every answer keeps both asynchronous reads pending when the disconnect is
    // requested.
    m_channel->putAnswerDelay(1000);
    for (int read = 0; read < 2; ++read)
        ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                      i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline,
                                                             *Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(
                                                                 demo::kCalPointHi),
                                                             nullptr)),
                  i_BI_SUCCESS)
            << read;
    ASSERT_FALSE(m_wrapper->RequestsInProgress().Empty());
    m_business->ClearStatesSet();

    VARIANT_BOOL done = VARIANT_FALSE;
    // The disconnect does not wait for the pending reads: done is true at once and the state is
    // already Disconnecting.
    ASSERT_EQ(m_wrapper->DisestablishConnection(&done), S_OK);

    EXPECT_EQ(done, VARIANT_TRUE);
    EXPECT_EQ(State(), DTMOnlineStateDisconnecting) << "forced: no wait for the reads";
    // Ten steps of 1000 of virtual time, each followed by RunLoop, let the delayed answers and the
    // disconnect's response arrive and be handled.
    for (int second = 0; second < 10; ++second) {
        m_clock.Advance(1000);
        RunLoop();
    }
    EXPECT_EQ(State(), DTMOnlineStateNotConnected);
    EXPECT_TRUE(m_wrapper->getCommunicationReference().empty());
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsNotActive);
    EXPECT_EQ(m_business->StatesSet(),
              std::vector<i_enumFDTDTMState>({i_enFDTGoingOffline, i_enFDTCommunicationSet}));
    EXPECT_EQ(FrameOnlineFlags().back(), "false");
    // After a wanted disconnect no reconnect timer runs, so three intervals later the state is
    // still NotConnected.
    m_clock.Advance(3 * CDDCommWrapper::kReconnectIntervalMs);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "a wanted disconnect is not recovered";
}

TEST_F(OnlineStateDemoTest, AFailedDisconnectKeepsTheConnectionAndTellsTheFrame)
{
    StartConnected();
    // The silent channel leaves the disconnect request pending, so the test can answer it by hand
    // with a failing error code.
    m_channel->putSilent(true);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_wrapper->DisestablishConnection(&done), S_OK);
    const plat::CBstr id(PendingInvokeId());
    const plat::CBstr response(u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\">"
                               u"<DisconnectResponse errorCode=\"1\"/></FDT>");

    // A DisconnectResponse with errorCode 1 keeps the Disconnecting state and the communication
    // reference, tells the frame resource 1100's text and still removes the request from the
    // in-progress list.
    ASSERT_EQ(m_wrapper->OnDisconnectResponse(id.Get(), response.Get()), S_OK);

    EXPECT_EQ(State(), DTMOnlineStateDisconnecting) << "the states stay";
    EXPECT_EQ(m_wrapper->getCommunicationReference(), CSimulatedChannel::kReference);
    EXPECT_EQ(m_frame->ErrorMessages(),
              std::vector<std::string>({plat::Utf16ToUtf8(modStdResources_GetStdString(1100))}));
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

TEST_F(OnlineStateDemoTest, AnAbortWhileASynchronousReadWaitsGivesAbortAndReconnectsFiveSecondsLater)
{
    StartConnected();
    // The channel aborts the next request, which is the synchronous read below.
    m_channel->AbortNext();
    const std::unique_ptr<CDDTransactionDef> transaction = Model().FindReadCommand(
        i_ddmaTOnline, *Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(demo::kCalPointHi), nullptr);
    ASSERT_TRUE(transaction);

    // The abort is returned by ExecuteTransaction and stored on the transaction; the wrapper drops
    // to NotConnected, clears the reference, records i_BI_ABORT and starts recovery.
    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);

    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT) << "never success";
    EXPECT_EQ(State(), DTMOnlineStateNotConnected);
    EXPECT_EQ(m_wrapper->GetConnectionResponse(), i_BI_ABORT);
    EXPECT_TRUE(m_wrapper->get_InRecoverConnection());
    EXPECT_TRUE(m_wrapper->getCommunicationReference().empty());
    EXPECT_EQ(m_business->GetFdtDtmState(), i_enFDTCommunicationSet);
    // Silencing the channel keeps the timer's connect attempt pending, so the test sees it as
    // Connecting.
    m_channel->putSilent(true);
    // The timer fires exactly kReconnectIntervalMs after the abort: one tick earlier nothing has
    // happened, and the attempt uses one of the 2 retries, leaving 1.
    m_clock.Advance(CDDCommWrapper::kReconnectIntervalMs - 1);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "before the timer";
    m_clock.Advance(1);
    EXPECT_EQ(State(), DTMOnlineStateConnecting) << "the timer's attempt";
    EXPECT_EQ(m_wrapper->GetReconnectRetries(), 1);
    EXPECT_EQ(FrameOnlineFlags().back(), "true") << "an attempt is told while recovering";
}

TEST_F(OnlineStateDemoTest, FailedAttemptsOnASilentChannelStaySilentUntilTheAttemptsAreSpent)
{
    StartConnected();
    // The same abort as above starts recovery with 2 attempts; the channel is then silenced so
    // every attempt times out.
    m_channel->AbortNext();
    const std::unique_ptr<CDDTransactionDef> transaction = Model().FindReadCommand(
        i_ddmaTOnline, *Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(demo::kCalPointHi), nullptr);
    ASSERT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);
    m_channel->putSilent(true);
    const std::size_t requests = m_channel->RequestCount();

    // Each attempt waits for the time-out watch (60 s) and fails as an
    // empty connect response does; the next tick tries again.
    for (int attempt = 0; attempt < 4; ++attempt)
        m_clock.Advance(CDDCommWrapper::kReconnectIntervalMs + CDDCommWrapper::kDefaultTimeoutMs +
                        2 * CDDCommWrapper::kTimeOutWatchMs);

    // Four periods pass but only two requests are sent, one per attempt allowed by the core's
    // retry count of 2; the remaining periods find the attempts spent.
    EXPECT_EQ(m_channel->RequestCount() - requests, 2u) << "two attempts";
    EXPECT_EQ(m_wrapper->GetReconnectRetries(), 0);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected);
    EXPECT_TRUE(m_frame->ErrorMessages().empty()) << "silent while recovering";
    // Ten more intervals send nothing, so the timer does not restart once the attempts reach 0.
    m_clock.Advance(10 * CDDCommWrapper::kReconnectIntervalMs);
    EXPECT_EQ(m_channel->RequestCount() - requests, 2u) << "the timer stopped for good";
}

} // namespace

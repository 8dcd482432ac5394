// The download job on the sample device's Context over the recording
// business object: the start step's waits and refusals, the collection, the
// write step one transaction per tick, the end step's notifications and the
// failed-item report. The core's main communication object is a channel
// that keeps every write the core starts until the test ends it, as the
// communication wrapper would: the end of the transaction to the core, then
// its Stopped signal.
#include "host/jobs/tests/HoldingChannelFixture.h"

#include "core/automation/Wrappers.h"
#include "core/com/TraceConnector.h"
#include "core/model/DDCommand.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDMenu.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/ObjectLock.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/registry/RegistryValue.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingTraceSink.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The invoke ID under which Start queues every job. The business-object and frame call texts that
// the tests compare embed it, as in "EndOnlineAction(D-1,1,false)".
constexpr char16_t kInvokeId[] = u"D-1";

// Fixture for the download job. It adds helpers that drive a queued job to its end, fail a held
// request inside the device, and flag an offline variable's availability.
class DownloadJobTest : public HoldingChannelFixture {
protected:
    // Runs the queued job to its end: held writes are ended, otherwise the
    // timer ticks. The number of ticks and writes it took.
    int RunToEnd(std::u16string_view invokeId = kInvokeId)
    {
        // Each step either ends one held write, which is the only way a write completes here, or
        // ticks the timer. The 100-step bound makes a job that never ends fail the expectation
        // below instead of hanging the test.
        int steps = 0;
        while (m_engine->JobExists(invokeId) && steps < 100) {
            if (!m_channel->pending.empty())
                EndHeld();
            else
                Tick();
            ++steps;
        }
        EXPECT_FALSE(m_engine->JobExists(invokeId)) << "the download ends";
        return steps;
    }

    void Start(std::int32_t kind = JobKindDownload)
    {
        m_engine->StartJob(kInvokeId, kind);
        // RunLoop lets the engine process the queued start; the first test shows that the job is
        // then working and that nothing has been written yet.
        RunLoop();
    }

    // Marks each variable of the transaction's request failed in the device.
    static void FailRequest(CDDTransactionDef& transaction, const char* text)
    {
        // Only request items that reference a variable are failed, each with error code 5 and the
        // given text; null references and other objects are skipped.
        CDDDataItemList* request = transaction.getTransaction()->getRequest();
        for (auto item = request->getBegin(); item != request->getEnd(); ++item) {
            CDDObject* object = item->getReferencedObject();
            if (CDDVariable* variable = object ? object->CastToVariable() : nullptr) {
                variable->putErrorCode(5);
                variable->putErrorText(CStrPP(text));
            }
        }
    }

    void PutOffline(const char16_t* name, bool available)
    {
        // ASSERT_ in a void helper returns from the helper only, so the calling test carries on
        // after a failed assertion here.
        plat::CComPtr<IDDStatus> offline;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, offline.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(offline->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        // An unavailable offline variable is passed over by the collection, as the next-write test
        // relies on.
        ASSERT_EQ(offline->SetVariableAvailable(definition.Get(), available ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    }
};

// The download menu's writes, one per tick, in menu order; the array and
// the record go as a whole.
const std::vector<std::string> kAllWrites = {
    "WRITE_TAG_DESC",      "WRITE_DESCRIPTOR", "WRITE_DEVICE_MESSAGE", "WRITE_DEVICE_INSTAL_DATE",
    "WRITE_PRIMARY_VALUE_UNIT", "WRITE_AI_TARGET_MODE", "WRITE_AI_CHANNEL", "WRITE_AI_LIN_TYPE",
    "WRITE_AI_PV_SCALE",   "WRITE_AI_OUT_SCALE", "WRITE_AI_PV_FTIME",  "WRITE_AI_HI_LIM",
    "WRITE_AI_LO_LIM"};

// Checks the whole successful path. The business object hears exactly one begin and one successful
// end, and the frame gets no error message.
TEST_F(DownloadJobTest, ASuccessfulDownloadWritesTheMenuInOrderAndTellsTheFrameAndTheBusinessObject)
{
    Bind();
    Start();
    const JobPtr job = m_engine->FindJob(kInvokeId);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->JobStatus, JobStatusWorking) << "the first tick collected";
    EXPECT_TRUE(job->TransactionDone);
    EXPECT_EQ(job->CurrentIndex, 0);
    EXPECT_TRUE(m_channel->started.empty()) << "nothing written by the start step";
    RunToEnd();
    EXPECT_EQ(m_channel->started, kAllWrites);
    EXPECT_EQ(job->JobStatus, JobStatusFinished);
    EXPECT_FALSE(job->JobErrors);
    EXPECT_EQ(m_business->calls, (std::vector<std::string>{"BeginOnlineAction(D-1,1)", "EndOnlineAction(D-1,1,true)"}));
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, true)"}));
    EXPECT_TRUE(ErrorMessages().empty());
    const std::vector<std::string> progress = FrameCallTexts("OnProgress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "OnProgress(PT-101, Write To Device, 0, true)");
    EXPECT_EQ(progress.back(), "OnProgress(PT-101, , 0, false)") << "the end hides the progress";
}

TEST_F(DownloadJobTest, TheStartWaitsWhileTheConnectionIsUnsettledAndEndsAtOnceForAWrongDevice)
{
    // The fixture's helper checks the waits for an unsettled connection. For a wrong device, the
    // job ends as failed with one "Download Failed!" message and a false end of the online action.
    ExpectStartWaitsThenEndsForAWrongDevice(kInvokeId, JobKindDownload, "OnDownloadFinished",
                                            {.business = {"EndOnlineAction(D-1,1,false)"},
                                             .finished = {"OnDownloadFinished(D-1, false)"},
                                             .errors = {"Download Failed!"}});
}

TEST_F(DownloadJobTest, RefusalsOfTheStartEndTheJobAsFailed)
{
    // Only calls.back() is compared, so whatever happened before, every refusal must end the
    // online action with false.
    for (const SStartRefusal& c : kStartRefusals) {
        Rebind();
        m_business->beginAnswer = c.lockGranted;
        m_channel->online = c.online;
        Start();
        RunToEnd();
        EXPECT_TRUE(m_channel->started.empty()) << c.label;
        EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,false)") << c.label;
        EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}))
            << c.label;
    }
}

// The uninformed kind writes the same menu and still ends the online action with success. Only the
// frame's finished event is left out.
TEST_F(DownloadJobTest, KindEightEndsWithoutTheFinishedEvent)
{
    Bind();
    Start(JobKindDownloadUninformed);
    RunToEnd();
    EXPECT_EQ(m_channel->started, kAllWrites);
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished").size(), 0u);
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,true)");
}

TEST_F(DownloadJobTest, TheFirstWriteFollowsTheItemsThatNeedNoneInTheSameCall)
{
    Bind();
    // The first three items are not available in the data set: passed over.
    for (const char16_t* name : {u"TAG_DESC", u"DESCRIPTOR", u"DEVICE_MESSAGE"})
        PutOffline(name, false);
    Start();
    m_frame->Recorder().ClearCalls();
    Tick();
    const JobPtr job = m_engine->FindJob(kInvokeId);
    ASSERT_TRUE(job);
    EXPECT_EQ(m_channel->started, (std::vector<std::string>{"WRITE_DEVICE_INSTAL_DATE"}));
    // The index is 4, not 3: it already points past WRITE_DEVICE_INSTAL_DATE, the fourth item,
    // whose write is in flight.
    EXPECT_EQ(job->CurrentIndex, 4);
    EXPECT_FALSE(job->TransactionDone) << "the write is in flight";
    // 301 / 13 truncates to 23, so the write in flight adds only the 1 of the formula to the three
    // skipped items.
    EXPECT_EQ(FrameCallTexts("OnProgress").back(), "OnProgress(PT-101, Write To Device, 23, true)")
        << "(100 x 3 + 1) / 13 items";
    Tick();
    EXPECT_EQ(m_channel->started.size(), 1u) << "a call while the write is in flight does nothing";
    EXPECT_EQ(job->CurrentIndex, 4);
}

TEST_F(DownloadJobTest, ACommunicationErrorAtTheStartOfAWriteAbortsUnlessTheDownloadContinuesAfterErrors)
{
    struct SCase {
        const char* label;
        DWORD continuing;
        std::size_t writes;
        std::size_t messages;
    };
    // A refused start is not recorded in started. With the refusal on the first write, aborting
    // writes nothing, while continuing writes the other 12. The two messages when continuing are
    // the item report and "Download Failed!".
    const SCase cases[] = {
        {"aborted at the refused write", 0, 0, 1},
        {"passed over, the rest written", 1, kAllWrites.size() - 1, 2},
    };
    for (const SCase& c : cases) {
        SetSetting(u"ContinueDownloadAfterError", c.continuing);
        m_channel->refused = {"WRITE_TAG_DESC"};
        Rebind();
        Start();
        RunToEnd();
        EXPECT_EQ(m_channel->started.size(), c.writes) << c.label;
        EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}))
            << c.label;
        EXPECT_EQ(ErrorMessages().size(), c.messages) << c.label;
    }
}

TEST_F(DownloadJobTest, AFailedWriteEndsTheDownloadWithTheItemsErrorLine)
{
    Bind();
    Start();
    Tick();
    // The Tick starts the first write, and EndHeld ends it with every variable in its request
    // failed in the device.
    EndHeld([](CDDTransactionDef& transaction) { FailRequest(transaction, "Value out of range"); });
    RunToEnd();
    EXPECT_EQ(m_channel->started, (std::vector<std::string>{"WRITE_TAG_DESC"})) << "nothing after the failure";
    // The single message joins the failure text, the item's label and name, and the device's error
    // text, separated by CRLF.
    EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"Download Failed!\r\nVARIABLE: Tag (TAG_DESC)\r\nERROR  :Value out of range"}));
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,false)");
}

TEST_F(DownloadJobTest, ContinuingAfterErrorsReportsTheFailedAndTheUnwrittenItemsAheadOfTheFailureMessage)
{
    SetSetting(u"ContinueDownloadAfterError", 1);
    Bind();
    m_channel->refused = {"WRITE_AI_HI_LIM"};
    Start();
    // The job is driven by hand, not with RunToEnd, so each write can end its own way. Only the
    // filter time's held write is failed, and WRITE_AI_HI_LIM is refused at its start, so it is
    // never held. Unlike RunToEnd, this loop has no step bound.
    while (m_engine->JobExists(kInvokeId)) {
        if (m_channel->pending.empty()) {
            Tick();
            continue;
        }
        if (m_channel->started.back() == "WRITE_AI_PV_FTIME")
            EndHeld([](CDDTransactionDef& transaction) { FailRequest(transaction, "Value out of range"); });
        else
            EndHeld();
    }
    // The report lists the failed filter time with the device's text and the refused upper limit
    // as "Communication Error", in menu order, ahead of the separate failure message.
    EXPECT_EQ(ErrorMessages(),
              (std::vector<std::string>{"One or more parameter values were not written to the device:\r\n"
                                        "Parameter Name, Reason\r\n\r\n"
                                        "\r\nFilter time, Value out of range"
                                        "\r\nUpper limit, Communication Error\r\n\r\n"
                                        "The device might be in a non-consistent state;\r\n"
                                        "please repeat the download.",
                                        "Download Failed!"}));
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
}

TEST_F(DownloadJobTest, ACancelEndsWithoutTheFinishedEventAndTellsTheSdkCallerThree)
{
    Bind();
    // A recording async status, so that every status and value the job puts for the SDK caller can
    // be checked.
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const std::u16string invokeId = m_engine->StartAsyncJob(JobKindDownload, status.Get());
    RunLoop();
    Tick();
    ASSERT_EQ(m_channel->started.size(), 1u);
    // The cancel comes while the first write is still held; EndHeld then completes that write
    // normally.
    m_engine->CancelAction(invokeId);
    EndHeld();
    RunToEnd(invokeId);
    EXPECT_EQ(m_channel->started.size(), 1u) << "nothing written after the cancel";
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished").size(), 0u);
    EXPECT_TRUE(ErrorMessages().empty()) << "without ContinueDownloadAfterError";
    // The recorded sequence ends in 3 for a cancel; the next test shows 5 for a success.
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 2, 3}));
    plat::CComPtr<IDDGUI> gui;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    VARIANT_BOOL locked = VARIANT_TRUE;
    ASSERT_EQ(gui->get_LockUpdate(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_FALSE) << "the cancel unlocks the core's GUI as the end does";
    // StartAsyncJob makes the invoke ID, so the expected call text is built from it.
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(" + plat::Utf16ToUtf8(invokeId) + ",1,false)");
}

TEST_F(DownloadJobTest, TheSdkCallerSeesRunningProgressAndFive)
{
    Bind();
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const std::u16string invokeId = m_engine->StartAsyncJob(JobKindDownload, status.Get());
    RunLoop();
    RunToEnd(invokeId);
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 2, 5}));
    // The last value put at that slot must be the end's reset, a SHORT 0 that arrives as VT_I2.
    const joinery::SStatusPut* value = status->LastPutAtSlot(13);
    ASSERT_TRUE(value) << "progress goes through putValue";
    EXPECT_EQ(value->value.vt, VT_I2);
    EXPECT_EQ(value->value.iVal, 0) << "the end resets it";
}

} // namespace

namespace {

TEST_F(DownloadJobTest, AWriteTheChannelAbandonsFailsTheDownload)
{
    Bind();
    Start();
    Tick();
    // BI_ABORT as the communication result makes the channel give up the held write.
    EndHeld([](CDDTransactionDef& transaction) { transaction.putCommunicationResult(BI_ABORT); });
    RunToEnd();
    EXPECT_EQ(m_channel->started.size(), 1u) << "nothing after the abandoned write";
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,false)");
}

// The audit-trail events of the frame, each reduced to what it records.
std::vector<std::string> AuditJournal(const CRecordingFrame& frame)
{
    // BeginTransaction and EndTransaction keep their names. Each AddEvent becomes the text of its
    // second argument from "Download " up to the next double quote, or "variable" when that
    // argument has no "Download ".
    std::vector<std::string> journal;
    for (const SRecordedCall& call : frame.Recorder().Calls()) {
        if (call.name == "BeginTransaction" || call.name == "EndTransaction") {
            journal.push_back(call.name);
        } else if (call.name == "AddEvent") {
            const std::string& document = call.arguments.at(1);
            const std::size_t start = document.find("Download ");
            // When no quote follows, the length npos - start makes substr take the rest of the
            // document.
            journal.push_back(start == std::string::npos ? "variable"
                                                         : document.substr(start, document.find('"', start) - start));
        }
    }
    return journal;
}

TEST_F(DownloadJobTest, TheAuditTrailRecordsTheStartEachWrittenVariableAndTheEndOnce)
{
    SetSetting(u"AuditTrailEnabled", 1);
    Bind();
    ASSERT_TRUE(m_engine->HasAuditTrail());
    Start();
    RunToEnd();
    std::vector<std::string> expected{"BeginTransaction", "Download started"};
    // The record's and the array's writes carry no variable of their own.
    expected.insert(expected.end(), kAllWrites.size() - 2, "variable");
    expected.insert(expected.end(), {"Download finished (success)", "EndTransaction"});
    EXPECT_EQ(AuditJournal(*m_frame), expected);

    m_frame->Recorder().ClearCalls();
    PutOnlineState(DTMOnlineStateWrongDevice);
    Start();
    // A wrong device ends the job inside the start step, before the audit trail opens a
    // transaction.
    EXPECT_FALSE(m_engine->JobExists(kInvokeId));
    EXPECT_TRUE(AuditJournal(*m_frame).empty()) << "a download that ends before it starts closes no transaction";
}

TEST_F(DownloadJobTest, CopyingIntoAPersistentDataSetMakesItTransientOnceAtTheFirstDifferentValue)
{
    Bind();
    m_business->storageState = 1;
    // Copying the offline set onto itself makes every value agree, so the business object must
    // hear nothing.
    m_engine->CopyDataSet(i_ddmaTOffline, i_ddmaTOffline);
    EXPECT_TRUE(m_business->calls.empty()) << "every value agrees";

    const plat::CComPtr<ICDDVariable> online = ContextVariable(m_context.Get(), u"AI_PV_FTIME", i_ddmaTOnline);
    ASSERT_EQ(online->put_ValueAsVariant(plat::CVariant(4.5f)), S_OK);
    plat::CComPtr<IDDStatus> store;
    ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, store.Out()), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(store->WriteObject(online.Get(), &done), S_OK);
    const plat::CComPtr<ICDDVariable> lowLimit = ContextVariable(m_context.Get(), u"AI_LO_LIM", i_ddmaTOnline);
    ASSERT_EQ(lowLimit->put_ValueAsVariant(plat::CVariant(-5.0f)), S_OK);
    ASSERT_EQ(store->WriteObject(lowLimit.Get(), &done), S_OK);
    m_engine->CopyDataSet(i_ddmaTOnline, i_ddmaTOffline);
    // Two differing values still give a single SetStorageState(0): the copy changes the state only
    // at the first difference.
    EXPECT_EQ(m_business->calls, (std::vector<std::string>{"SetStorageState(0)"})) << "two values differ: once";
    const plat::CComPtr<ICDDVariable> copied = ContextVariable(m_context.Get(), u"AI_PV_FTIME", i_ddmaTOffline);
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(copied->get_Value(value.Out()), S_OK);
    FLOAT number = 0;
    ASSERT_EQ(value->get_Float(&number), S_OK);
    EXPECT_EQ(number, 4.5f) << "the value was copied";
}

TEST_F(DownloadJobTest, TheCopyIntoTheOnlineStoreMarksTheVariablesAsTheCollectionAsks)
{
    Bind();
    plat::CComPtr<IDDStatus> online;
    ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, online.Out()), S_OK);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(online->get_Definition(plat::CBstr(u"AI_PV_FTIME").Get(), definition.Out()), S_OK);
    // For both flags, the variable's availability follows the flag passed to the copy, while its
    // attributes are always left to be evaluated again.
    for (const bool available : {false, true}) {
        m_engine->CopyDataSet(i_ddmaTOffline, i_ddmaTOnline, available);
        VARIANT_BOOL flag = VARIANT_TRUE;
        ASSERT_EQ(online->GetVariableAvailable(definition.Get(), &flag), S_OK);
        EXPECT_EQ(flag != VARIANT_FALSE, available) << "available " << available;
        ASSERT_EQ(online->GetAttributesAvailable(definition.Get(), &flag), S_OK);
        EXPECT_EQ(flag, VARIANT_FALSE) << "attributes to be evaluated again, available " << available;
    }
}

TEST_F(DownloadJobTest, TheSecondCollectionFlagsAnUnavailableVariableWhateverTheSettingSays)
{
    // Setting DownloadVersion to 1 selects the second collection, which writes TAG_DESC even
    // though it is flagged unavailable offline.
    SetSetting(u"DownloadVersion", 1);
    Bind();
    ASSERT_EQ(m_engine->DownloadVersion(), 1);
    PutOffline(u"TAG_DESC", false);
    Start();
    RunToEnd();
    EXPECT_EQ(m_channel->started, kAllWrites) << "copied as available: TAG_DESC written too";
}

} // namespace

namespace {

TEST_F(DownloadJobTest, ACyclicallyEvaluatedCommandAbortsAnArrayButOnlyPassesOverAVariable)
{
    struct SCase {
        const char* label;
        const char16_t* name;
        std::size_t writes;
        bool success;
    };
    // AI_PV_SCALE's write is the ninth in kAllWrites, so the array's abort leaves the eight writes
    // before it. The variable case skips one write and still succeeds.
    const SCase cases[] = {
        {"the array aborts the download", u"AI_PV_SCALE", 8, false},
        {"the variable is not written, the rest is", u"AI_PV_FTIME", kAllWrites.size() - 1, true},
    };
    for (const SCase& c : cases) {
        Rebind();
        Start();
        // The command the object is read by is evaluated cyclically (object error -2).
        plat::CComPtr<IDDStatus> online;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, online.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(online->get_Definition(plat::CBstr(c.name).Get(), definition.Out()), S_OK);
        plat::CComPtr<ICDDObject> object;
        ASSERT_EQ(online->ReadObject(definition.Get(), object.Out()), S_OK);
        plat::CComPtr<ICDDObjectVariable> value;
        ASSERT_EQ(object->get_CastToObjectVariable(value.Out()), S_OK);
        // Error -2 is put on the online object after the start step and before the walk reaches
        // that item.
        ASSERT_EQ(value->put_ErrorCode(-2), S_OK);
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(online->WriteObject(object.Get(), &done), S_OK);
        RunToEnd();
        EXPECT_EQ(m_channel->started.size(), c.writes) << c.label;
        EXPECT_EQ(FrameCallTexts("OnDownloadFinished"),
                  (std::vector<std::string>{c.success ? "OnDownloadFinished(D-1, true)" : "OnDownloadFinished(D-1, false)"}))
            << c.label;
    }
}

} // namespace

namespace {

TEST_F(DownloadJobTest, ACancelWhileContinuingAfterErrorsListsTheUnwrittenItemsAsCancelledByTheUser)
{
    SetSetting(u"ContinueDownloadAfterError", 1);
    Bind();
    Start();
    // The cancel while the filter time's write is in flight; the limits
    // are never written.
    while (m_channel->started.size() < kAllWrites.size() - 2) {
        if (m_channel->pending.empty())
            Tick();
        else
            EndHeld();
    }
    m_engine->CancelAction(kInvokeId);
    RunToEnd();
    // Only the two limits that were never started are listed, as "Cancel by User". The filter
    // time's held write is ended normally by RunToEnd, so it is not listed.
    EXPECT_EQ(ErrorMessages(),
              (std::vector<std::string>{"One or more parameter values were not written to the device:\r\n"
                                        "Parameter Name, Reason\r\n\r\n"
                                        "\r\nUpper limit, Cancel by User"
                                        "\r\nLower limit, Cancel by User\r\n\r\n"
                                        "The device might be in a non-consistent state;\r\n"
                                        "please repeat the download.",
                                        "Download Failed!"}));
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished").size(), 0u);
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,false)");
}

} // namespace

namespace {

// A value written into the offline data set, as an edit leaves it.
void PutOfflineValue(IDDContext* context, const char16_t* name, const plat::CVariant& value)
{
    const plat::CComPtr<ICDDVariable> variable = ContextVariable(context, name, i_ddmaTOffline);
    ASSERT_EQ(variable->put_ValueAsVariant(value), S_OK) << plat::Utf16ToUtf8(name);
    plat::CComPtr<IDDStatus> offline;
    ASSERT_EQ(context->get_Status(i_ddmaTOffline, offline.Out()), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(offline->WriteObject(variable.As<ICDDObject>().Get(), &done), S_OK) << plat::Utf16ToUtf8(name);
}

// Keeps kAllWrites in order and drops every entry equal to left.
std::vector<std::string> AllWritesBut(const std::string& left)
{
    std::vector<std::string> writes;
    for (const std::string& write : kAllWrites)
        if (write != left)
            writes.push_back(write);
    return writes;
}

// Head of the continuing report. Each case puts its item lines after it, each line starting with
// CRLF, and kReportTail closes it.
const char kReportHead[] = "One or more parameter values were not written to the device:\r\n"
                           "Parameter Name, Reason\r\n\r\n";
const char kReportTail[] = "\r\n\r\nThe device might be in a non-consistent state;\r\n"
                           "please repeat the download.";

// The sample device's check refuses an upper alarm limit below the lower
// one before anything is sent: the write did not happen, so the download
// failed, whether it stops there or goes on with the other items.
TEST_F(DownloadJobTest, AWriteItsPreWriteActionRefusesFailsTheDownload)
{
    struct SCase {
        const char* label;
        DWORD continuing;
        std::vector<std::string> writes;
        std::vector<std::string> messages;
    };
    // Every write but the last two: the refused upper limit is the next-to-last item, so stopping
    // there leaves the lower limit unwritten too.
    const std::vector<std::string> upToTheLimit(kAllWrites.begin(), kAllWrites.end() - 2);
    const SCase cases[] = {
        {"the download ends at the refused write", 0, upToTheLimit,
         {"Download Failed!\r\nVARIABLE: Upper limit (AI_HI_LIM)\r\nERROR  :impossible to write variable to device"}},
        {"the other items are written, the report lists the refused one", 1, AllWritesBut("WRITE_AI_HI_LIM"),
         {std::string(kReportHead) + "\r\nUpper limit, Communication Error" + kReportTail, "Download Failed!"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetSetting(u"ContinueDownloadAfterError", c.continuing);
        Rebind();
        // This offline value is what the download sends for the upper limit; the pre-write check
        // refuses it, so it never appears in started.
        PutOfflineValue(m_context.Get(), u"AI_HI_LIM", plat::CVariant(-5.0f));
        Start();
        RunToEnd();
        EXPECT_EQ(m_channel->started, c.writes);
        EXPECT_EQ(ErrorMessages(), c.messages);
        EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
        EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(D-1,1,false)");
    }
}

// The sample device's download menu, as the online store holds it, with
// one more item at its end.
void AddDownloadItem(ILibraryContext& core, const CDDDefinition& added, bool readOnly = false)
{
    // Reads DOWNLOAD_MENU from the online store, appends the item with the read-only qualification
    // as given, and writes the menu back under a lock on its definition.
    IDataStore& online = *core.getDataStore(i_ddmaTOnline);
    const std::unique_ptr<CDDDefinition> menuDefinition = online.GetDefinition("DOWNLOAD_MENU");
    ASSERT_TRUE(menuDefinition);
    const std::unique_ptr<CDDObject> object = online.ReadObject(*menuDefinition);
    CDDMenu* menu = object->CastToMenu();
    ASSERT_NE(menu, nullptr);
    CDDMenuItem item(added);
    item.putQualification(ddmiqTReadOnly, readOnly);
    menu->getMenuItems()->Add(item);
    // The store's WriteObject takes the lock object, so the lock is taken first and held by the
    // unique_ptr until the helper returns.
    const std::unique_ptr<CObjectLock> lock = online.LockObject(*menuDefinition);
    ASSERT_TRUE(lock);
    online.WriteObject(*lock, *menu);
}

// The sample device's filter time without a write command: its command, as
// the online store holds it, turned into a read.
void TakeAwayTheFilterTimesWriteCommand(ILibraryContext& core)
{
    IDataStore& online = *core.getDataStore(i_ddmaTOnline);
    const std::unique_ptr<CDDDefinition> definition = online.GetDefinition("WRITE_AI_PV_FTIME");
    ASSERT_TRUE(definition);
    const std::unique_ptr<CDDObject> object = online.ReadObject(*definition);
    CDDCommand* command = object->CastToCommand();
    ASSERT_NE(command, nullptr);
    // Turned into a read, the command leaves the filter time with no write command; the report
    // below then lists it as "Communication Error".
    command->putOperation(ddcoTRead);
    const std::unique_ptr<CObjectLock> lock = online.LockObject(*definition);
    ASSERT_TRUE(lock);
    online.WriteObject(*lock, *command);
}

TEST_F(DownloadJobTest, AVariableWithoutAWriteCommandFailsTheDownload)
{
    SetSetting(u"ContinueDownloadAfterError", 1);
    Bind();
    TakeAwayTheFilterTimesWriteCommand(Core());
    Start();
    RunToEnd();
    EXPECT_EQ(m_channel->started, AllWritesBut("WRITE_AI_PV_FTIME")) << "everything else is written";
    EXPECT_EQ(ErrorMessages(),
              (std::vector<std::string>{std::string(kReportHead) + "\r\nFilter time, Communication Error" + kReportTail,
                                        "Download Failed!"}));
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
}

} // namespace

namespace {

// The download's own post-write action (the sample device notes in its
// action log) runs before the audit trail records the download's end, and
// after the upper limit's own post-write action.
TEST_F(DownloadJobTest, TheDownloadFinishesAfterItsPostWriteActions)
{
    SetSetting(u"AuditTrailEnabled", 1);
    Bind();
    ASSERT_TRUE(m_engine->HasAuditTrail());
    std::string logAtTheEnd;
    // The callback runs when the frame records the end event, so the action log is read at the
    // very moment the audit trail records the download's end.
    m_frame->Recorder().OnCall("AddEvent", [&](const SRecordedCall& call) {
        if (call.arguments.at(1).find("Download finished") == std::string::npos)
            return;
        const plat::CComPtr<ICDDVariable> log = ContextVariable(m_context.Get(), u"ACTION_LOG", i_ddmaTOffline);
        plat::CComPtr<ICDDCommonVariant> value;
        ASSERT_EQ(log->get_Value(value.Out()), S_OK);
        plat::CBstr text;
        ASSERT_EQ(value->get_String(text.Out()), S_OK);
        logAtTheEnd = plat::Utf16ToUtf8(text.View());
    });
    Start();
    RunToEnd();
    EXPECT_EQ(logAtTheEnd, "alarm limit written;download written;");
    const std::vector<std::string> journal = AuditJournal(*m_frame);
    ASSERT_GE(journal.size(), 2u);
    // The end event is checked next to last, just before the closing EndTransaction.
    EXPECT_EQ(journal[journal.size() - 2], "Download finished (success)");
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, true)"}));
}

// The download job with the core's tracer sending to a recording sink.
class DownloadJobTraceTest : public DownloadJobTest {
protected:
    void SetUp() override
    {
        // The registry names the recording sink's class before the base SetUp runs.
        m_registry.CreateKey(CTraceConnector::kRegistryKey);
        m_registry.SetValue(CTraceConnector::kRegistryKey, CTraceConnector::kClassNameValue,
                            plat::CRegistryValue::FromString(CScopedTraceSinkClass::kClassName));
        DownloadJobTest::SetUp();
    }

    // Collects the second argument of every two-argument LeveledText call from every sink made
    // during the test.
    std::vector<std::string> TracedTexts() const
    {
        std::vector<std::string> texts;
        for (const plat::CComPtr<CRecordingTraceSink>& sink : m_traceSinks.Made())
            for (const SRecordedCall& call : sink->Calls())
                if (call.name == "LeveledText" && call.arguments.size() == 2)
                    texts.push_back(call.arguments[1]);
        return texts;
    }

    CScopedTraceSinkClass m_traceSinks;
};

// An item whose object the core cannot give fails the download; the trace
// names the job and the item. (Read-only, the collection passes it over:
// the walk meets it first.)
TEST_F(DownloadJobTraceTest, AnItemTheWalkCannotHandleFailsTheDownloadWithATrace)
{
    Bind();
    // Added read-only at the end of the menu, after the 13 writes, as item 13. It is a variable
    // definition that no description holds.
    AddDownloadItem(Core(), CDDDefinition(9999, "NOT_IN_THE_DESCRIPTION", ddoKVariableDef), true);
    Start();
    RunToEnd();
    EXPECT_EQ(m_channel->started, kAllWrites) << "the items before it are written";
    EXPECT_EQ(FrameCallTexts("OnDownloadFinished"), (std::vector<std::string>{"OnDownloadFinished(D-1, false)"}));
    const std::vector<std::string> traced = TracedTexts();
    const auto named = std::find_if(traced.begin(), traced.end(), [](const std::string& text) {
        // An rfind at position 0 tests whether the text starts with the prefix.
        return text.rfind("Job D-1: the download's item 13 failed: ", 0) == 0;
    });
    EXPECT_NE(named, traced.end()) << "the walk's trace names the job and the item";
}

} // namespace

// The upload job on the sample device's Context over the recording business
// object: the start step's waits and refusals and its preparation, the read
// step one transaction per tick, the end step's error scan, copy and
// notifications. The core's main communication object is a channel that
// keeps every read the core starts until the test ends it.
#include "host/jobs/tests/HoldingChannelFixture.h"

#include "core/automation/Wrappers.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDMember.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/registry/RegistryValue.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/HostLanguageScope.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The invoke id each single-job test starts its job under; it comes back as "U-1" in the business
// object's recorded calls and in the OnUploadFinished texts.
constexpr char16_t kInvokeId[] = u"U-1";
// A static refresh after one minute, in ms: a value the upload sets aside.
constexpr LONG kOneMinute = 60000;

// The upload menu's reads, one per tick, in menu order: the configuration
// (the array and the record read as a whole), then what the device keeps
// for itself.
const std::vector<std::string> kAllReads = {
    "READ_TAG_DESC",         "READ_DESCRIPTOR",    "READ_DEVICE_MESSAGE",  "READ_DEVICE_INSTAL_DATE",
    "READ_PRIMARY_VALUE_UNIT", "READ_AI_TARGET_MODE", "READ_AI_CHANNEL",    "READ_AI_LIN_TYPE",
    "READ_AI_PV_SCALE",      "READ_AI_OUT_SCALE",  "READ_AI_PV_FTIME",     "READ_AI_HI_LIM",
    "READ_AI_LO_LIM",        "READ_DEVICE_MAN_ID", "READ_DEVICE_ID",       "READ_DEVICE_SER_NUM",
    "READ_SOFTWARE_REVISION", "READ_HARDWARE_REVISION", "READ_WRITE_LOCKING", "READ_CAL_POINT_HI",
    "READ_CAL_POINT_LO"};

// The fixture's helpers start the job, drive it to its end, and read or write the Context's
// stores, its static availability and its GUI lock, so that a test can compare the state before,
// during and after the upload.
class UploadJobTest : public HoldingChannelFixture {
protected:
    // Runs the loop once after starting, so the start step has already run when the test looks at
    // the job. The kind defaults to JobKindUpload.
    void Start(std::int32_t kind = JobKindUpload)
    {
        m_engine->StartJob(kInvokeId, kind);
        RunLoop();
    }

    // Runs the job to its end: held reads are ended, each through the mark
    // of its command in `replies` when there is one; otherwise the timer ticks.
    void RunToEnd(std::u16string_view invokeId = kInvokeId, const std::map<std::string, CMark>& replies = {})
    {
        // The bound of 100 steps keeps a job that never ends from hanging the test. The
        // expectation after the loop then reports a job that outlived it.
        for (int steps = 0; m_engine->JobExists(invokeId) && steps < 100; ++steps) {
            // With no read held, the job is waiting on its timer, so a tick lets it start its next
            // read or run its end step.
            if (m_channel->pending.empty()) {
                Tick();
                continue;
            }
            // started.back() is the command of the latest read, which is the held one, since the
            // job has one transaction in flight at a time. A command without an entry in `replies`
            // ends with a default CMark.
            const auto reply = replies.find(m_channel->started.back());
            EndHeld(reply == replies.end() ? CMark() : reply->second);
        }
        EXPECT_FALSE(m_engine->JobExists(invokeId)) << "the upload ends";
    }

    // The first reply item's variable takes `value`.
    static CMark ReplyValue(float value)
    {
        // The mark writes into the reply's first item as a variable. Tests use it so that
        // AI_PV_FTIME's read brings a value that differs from the offline one, which makes the end
        // step's copy visible.
        return [value](CDDTransactionDef& transaction) {
            CDDVariable* variable = transaction.getTransaction()->getReply()->getBegin()->getReferencedObject()->CastToVariable();
            variable->putValue(CDDCommonVariant(value));
        };
    }

    // The Context's data store for the given access type, either online or offline.
    plat::CComPtr<IDDStatus> Store(i_enumDDAccessType access) const
    {
        plat::CComPtr<IDDStatus> store;
        EXPECT_EQ(m_context->get_Status(access, store.Out()), S_OK);
        return store;
    }
    plat::CComPtr<ICDDDefinition> Definition(const char16_t* name) const
    {
        plat::CComPtr<ICDDDefinition> definition;
        // Names are looked up in the online store only, for both the online and the offline
        // helpers that use this.
        EXPECT_EQ(Store(i_ddmaTOnline)->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        return definition;
    }
    // Tells whether the online store marks the variable as available. The start step clears these
    // marks, as the first test checks.
    bool OnlineAvailable(const char16_t* name) const
    {
        VARIANT_BOOL flag = VARIANT_FALSE;
        EXPECT_EQ(Store(i_ddmaTOnline)->GetVariableAvailable(Definition(name).Get(), &flag), S_OK);
        return flag != VARIANT_FALSE;
    }
    // Reads the variable from the store of the given access type as a float. A failed read gives
    // 0, and the failed EXPECT records it.
    float FloatOf(const char16_t* name, i_enumDDAccessType access) const
    {
        const plat::CComPtr<ICDDVariable> variable = ContextVariable(m_context.Get(), name, access);
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        FLOAT number = 0;
        EXPECT_EQ(value->get_Float(&number), S_OK);
        return number;
    }
    // Stores an error text on the online variable, its error code left 0.
    void PutOnlineErrorText(const char16_t* name, const char16_t* text) const
    {
        const plat::CComPtr<ICDDVariable> variable = ContextVariable(m_context.Get(), name, i_ddmaTOnline);
        ASSERT_EQ(variable->put_ErrorText(plat::CBstr(text).Get()), S_OK);
        VARIANT_BOOL done = VARIANT_FALSE;
        // Writing the changed variable back into the online store is what lets the end step's scan
        // find the text.
        ASSERT_EQ(Store(i_ddmaTOnline)->WriteObject(variable.Get(), &done), S_OK);
    }
    // Sets the value on the variable, then writes it through the processing model so that it
    // reaches the online store. The final ASSERT reads it back to confirm.
    void PutStaticAvailability(LONG value) const
    {
        const plat::CComPtr<ICDDVariable> variable =
            ContextVariable(m_context.Get(), CAsnycDataHandler::kStaticAvailabilityName, i_ddmaTOnline);
        ASSERT_EQ(variable->put_ValueAsVariant(plat::CVariant(value)), S_OK);
        plat::CComPtr<ICDDCommonVariant> stored;
        ASSERT_EQ(variable->get_Value(stored.Out()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        i_enumDDBuiltinResponses written = i_BI_ERROR;
        ASSERT_EQ(model->WriteVariableValue(i_ddmaTOnline, Definition(CAsnycDataHandler::kStaticAvailabilityName).Get(),
                                            stored.Get(), &written),
                  S_OK);
        ASSERT_EQ(StaticAvailability(), value);
    }
    LONG StaticAvailability() const
    {
        const plat::CComPtr<ICDDVariable> variable =
            ContextVariable(m_context.Get(), CAsnycDataHandler::kStaticAvailabilityName, i_ddmaTOnline);
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        LONG number = 0;
        EXPECT_EQ(value->get_Long(&number), S_OK);
        return number;
    }
    // The core GUI's LockUpdate flag. The upload holds it while it runs, and both the end and a
    // cancel release it.
    bool GuiUpdatesLocked() const
    {
        plat::CComPtr<IDDGUI> gui;
        EXPECT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        VARIANT_BOOL locked = VARIANT_FALSE;
        EXPECT_EQ(gui->get_LockUpdate(&locked), S_OK);
        return locked != VARIANT_FALSE;
    }
};

// Static availability is set to one minute first, so that both its suspension during the upload
// and its restoration at the end can be seen. The offline value is taken before the start, so the
// copy can be told apart.
TEST_F(UploadJobTest, ASuccessfulUploadReadsTheMenuInOrderAndCopiesTheOnlineDataSetIntoTheOfflineOne)
{
    Bind();
    const float offlineBefore = FloatOf(u"AI_PV_FTIME", i_ddmaTOffline);
    PutStaticAvailability(kOneMinute);
    Start();
    const JobPtr job = m_engine->FindJob(kInvokeId);
    ASSERT_TRUE(job);
    // After the start and its first tick, the job is working with no transaction pending. It has
    // read nothing yet, has cleared online availability, has suspended static availability and has
    // locked the GUI.
    EXPECT_EQ(job->JobStatus, JobStatusWorking) << "the first tick prepared the items";
    EXPECT_TRUE(job->TransactionDone);
    EXPECT_TRUE(m_channel->started.empty()) << "nothing read by the start step";
    EXPECT_FALSE(OnlineAvailable(u"TAG_DESC")) << "the online store forgot what it knew";
    EXPECT_EQ(StaticAvailability(), CAsnycDataHandler::kSuspendedStaticAvailability);
    EXPECT_TRUE(GuiUpdatesLocked());
    // Only AI_PV_FTIME's reply carries a new value, 4 above the offline one; every other read ends
    // with a default mark.
    RunToEnd(kInvokeId, {{"READ_AI_PV_FTIME", ReplyValue(offlineBefore + 4.0f)}});
    EXPECT_EQ(m_channel->started, kAllReads);
    EXPECT_EQ(job->JobStatus, JobStatusFinished);
    EXPECT_FALSE(job->JobErrors);
    EXPECT_EQ(FloatOf(u"AI_PV_FTIME", i_ddmaTOffline), offlineBefore + 4.0f) << "copied into the offline data set";
    EXPECT_EQ(m_business->calls, (std::vector<std::string>{"BeginOnlineAction(U-1,0)", "EndOnlineAction(U-1,0,true)"}));
    EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, true)"}));
    EXPECT_TRUE(ErrorMessages().empty());
    EXPECT_EQ(StaticAvailability(), kOneMinute) << "restored";
    EXPECT_FALSE(GuiUpdatesLocked());
    const std::vector<std::string> progress = FrameCallTexts("OnProgress");
    // One OnProgress call per read plus the one the end step sends to hide the progress: 21 + 1 =
    // 22.
    ASSERT_EQ(progress.size(), kAllReads.size() + 1);
    EXPECT_EQ(progress.front(), "OnProgress(PT-101, Read From Device, 0, true)");
    // Entry 20 is the 21st read's report. Integer division drops the remainder: 2001 / 21 = 95.
    EXPECT_EQ(progress.at(20), "OnProgress(PT-101, Read From Device, 95, true)") << "(100 x 20 + 1) / 21 items";
    EXPECT_EQ(progress.back(), "OnProgress(PT-101, , 0, false)") << "the end hides the progress";
}

TEST_F(UploadJobTest, TheStartWaitsWhileTheConnectionIsUnsettledAndEndsAtOnceForAWrongDevice)
{
    // The shared fixture check is run with the upload's texts: a failed EndOnlineAction, a failed
    // finished event and the one "Upload Failed!" message.
    ExpectStartWaitsThenEndsForAWrongDevice(kInvokeId, JobKindUpload, "OnUploadFinished",
                                            {.business = {"EndOnlineAction(U-1,0,false)"},
                                             .finished = {"OnUploadFinished(U-1, false)"},
                                             .errors = {"Upload Failed!"}});
}

TEST_F(UploadJobTest, RefusalsOfTheStartEndTheJobAsFailedOnTheNextTick)
{
    Bind();
    const float offlineBefore = FloatOf(u"AI_PV_FTIME", i_ddmaTOffline);
    // Each refusal case sets the business object's lock answer and the channel's online state
    // before the start. The start step then marks the job aborted, and only the following tick
    // removes it.
    for (const SStartRefusal& c : kStartRefusals) {
        // Each case checks its own exact lists of calls, messages and reads, so it starts from a
        // fresh binding.
        Rebind();
        m_business->beginAnswer = c.lockGranted;
        m_channel->online = c.online;
        Start();
        EXPECT_EQ(StatusOf(kInvokeId), JobStatusAborted) << c.label;
        Tick();
        EXPECT_FALSE(m_engine->JobExists(kInvokeId)) << c.label;
        EXPECT_TRUE(m_channel->started.empty()) << c.label;
        EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(U-1,0,false)") << c.label;
        EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"Upload Failed!"})) << c.label;
        EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, false)"}))
            << c.label;
        // A refused start never touches the offline data set.
        EXPECT_EQ(FloatOf(u"AI_PV_FTIME", i_ddmaTOffline), offlineBefore) << c.label;
    }
}

TEST_F(UploadJobTest, AFailedReadEndsTheUploadWithTheItemsErrorLineInTheHostLanguage)
{
    struct SCase {
        const char16_t* language;
        std::string message;
    };
    // The message joins three lines with CRLF: the failure line, the item's label with its
    // definition name, and the item's error text. The first two follow the host language, while
    // the error text from the device stays as it is.
    const SCase cases[] = {
        {u"en", "Upload Failed!\r\nVARIABLE: Pressure (press_val)\r\nERROR  :Device busy"},
        {u"de", "Upload fehlgeschlagen!\r\nVARIABLE: Druck (press_val)\r\nFEHLER :Device busy"},
    };
    Bind();
    const float offlineBefore = FloatOf(u"AI_PV_FTIME", i_ddmaTOffline);
    for (const SCase& c : cases) {
        Rebind();
        // The scope holds the host language for this case only.
        const CHostLanguageScope language(c.language);
        Start();
        // This tick starts the first read, READ_TAG_DESC, which the next line ends.
        Tick();
        // The second mark gives the reply item the definition name press_val, a label with a
        // German part, and error code 1 with its text. The failure message quotes these.
        EndHeld(ReplyValue(offlineBefore + 1.0f), [](CDDTransactionDef& transaction) {
            // The reply item as a pressure transmitter's description names it.
            CDDVariable* variable =
                transaction.getTransaction()->getReply()->getBegin()->getReferencedObject()->CastToVariable();
            variable->putDefinition(CDDDefinition(variable->getDefinitionID(), "press_val", ddoKVariableDef));
            variable->putLabel("Pressure|de|Druck");
            variable->putErrorCode(1);
            variable->putErrorText("Device busy");
        });
        RunToEnd();
        // The failed first read stops the job: no further read starts, and the end step still
        // sends its failure notices.
        EXPECT_EQ(m_channel->started, (std::vector<std::string>{"READ_TAG_DESC"})) << "nothing after the failure";
        EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, false)"}));
        EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(U-1,0,false)");
        EXPECT_EQ(FloatOf(u"AI_PV_FTIME", i_ddmaTOffline), offlineBefore) << "nothing copied";
    }
}

TEST_F(UploadJobTest, ARefusedReadAbortsUnlessTheUploadContinuesAfterErrors)
{
    struct SCase {
        const char* label;
        DWORD continuing;
        std::size_t reads;
    };
    // With the setting at 0, the refused second read aborts after one started read. At 1, the
    // refused read is passed over and the other 20 reads start. Either way the upload fails and
    // copies nothing.
    const SCase cases[] = {
        {"a communication error aborts", 0, 1},
        {"passed over and marked, the rest read", 1, kAllReads.size() - 1},
    };
    Bind();
    const float offlineBefore = FloatOf(u"AI_PV_FTIME", i_ddmaTOffline);
    for (const SCase& c : cases) {
        // The setting is written before each case's rebinding.
        SetSetting(u"ContinueUploadAfterError", c.continuing);
        Rebind();
        // The channel refuses READ_DESCRIPTOR, the second menu item.
        m_channel->refused = {"READ_DESCRIPTOR"};
        Start();
        RunToEnd(kInvokeId, {{"READ_AI_PV_FTIME", ReplyValue(offlineBefore + 2.0f)}});
        EXPECT_EQ(m_channel->started.size(), c.reads) << c.label;
        EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"Upload Failed!"})) << c.label;
        EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, false)"}))
            << c.label;
        EXPECT_EQ(FloatOf(u"AI_PV_FTIME", i_ddmaTOffline), offlineBefore) << "nothing copied: " << c.label;
    }
}

TEST_F(UploadJobTest, ItemsThatNeedNoReadAreFinishedInTheCallOfTheNextRead)
{
    Bind();
    Start();
    const JobPtr job = m_engine->FindJob(kInvokeId);
    ASSERT_TRUE(job);
    // The first items become a write-only and a local variable.
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(job->WorkingObject.Get(), &ICDDObject::get_CastToMenu);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
    const char16_t* replaced[] = {u"FACTORY_RESET", u"TRANSDUCER_SLOT"};
    // The first two menu items are pointed at a write-only and a local variable, and their online
    // availability is cleared. The next tick must then mark them available without a read.
    for (LONG index = 0; index < 2; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        ASSERT_EQ(item->put_Definition(Definition(replaced[index]).Get()), S_OK);
        ASSERT_EQ(Store(i_ddmaTOnline)->SetVariableAvailable(Definition(replaced[index]).Get(), VARIANT_FALSE), S_OK);
    }
    // Clearing the recorded calls leaves only this tick's progress report to check.
    m_frame->Recorder().ClearCalls();
    Tick();
    EXPECT_EQ(m_channel->started, (std::vector<std::string>{"READ_DEVICE_MESSAGE"}));
    EXPECT_EQ(job->CurrentIndex, 3);
    EXPECT_TRUE(OnlineAvailable(u"FACTORY_RESET")) << "write-only: marked available, not read";
    EXPECT_TRUE(OnlineAvailable(u"TRANSDUCER_SLOT")) << "local: marked available, not read";
    // Integer division again: 201 / 21 = 9.
    EXPECT_EQ(FrameCallTexts("OnProgress"), (std::vector<std::string>{"OnProgress(PT-101, Read From Device, 9, true)"}))
        << "(100 x 2 + 1) / 21 items";
    // With READ_DEVICE_MESSAGE still held, this tick starts nothing.
    Tick();
    EXPECT_EQ(m_channel->started.size(), 1u) << "a call while the read is in flight does nothing";
}

TEST_F(UploadJobTest, ARecordIsReadWhateverTheAvailabilityOfItsItemsSays)
{
    Bind();
    Start();
    // After availability is set through a null definition, the upload starts only
    // READ_AI_OUT_SCALE, the record's read. The plain variables' reads are passed over, and the
    // upload still succeeds.
    ASSERT_EQ(Store(i_ddmaTOnline)->SetVariableAvailable(nullptr, VARIANT_TRUE), S_OK);
    RunToEnd();
    EXPECT_EQ(m_channel->started, (std::vector<std::string>{"READ_AI_OUT_SCALE"}));
    EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, true)"}));
}

TEST_F(UploadJobTest, TheEndScanFailsTheUploadForAnItemWithAnErrorTextAndTheLastFailureNamesIt)
{
    // Error texts without an error code: the GUI sink lets them pass.
    const CMark failedMember = [](CDDTransactionDef& transaction) {
        // The error text goes onto the record's first member, with no error code.
        CDDRecord* record = transaction.getTransaction()->getReply()->getBegin()->getReferencedObject()->CastToRecord();
        record->getMembers()->getItem(0)->getVariable()->putErrorText("Member failed");
    };
    // This puts the text on CAL_POINT_HI when the last read, READ_CAL_POINT_LO, ends, which is
    // after CAL_POINT_HI's own read has ended.
    const CMark failedLaterVariable = [this](CDDTransactionDef&) { PutOnlineErrorText(u"CAL_POINT_HI", u"Later failed"); };
    struct SCase {
        const char* label;
        std::map<std::string, CMark> replies;
        std::string message;
    };
    // In both cases every read still starts, and the upload fails only at the end scan. The
    // message carries the text of the last failing item the scan finds.
    const SCase cases[] = {
        {"a record member", {{"READ_AI_OUT_SCALE", failedMember}}, "Upload Failed!\r\nMember failed"},
        {"a record member, then a later variable",
         {{"READ_AI_OUT_SCALE", failedMember}, {"READ_CAL_POINT_LO", failedLaterVariable}},
         "Upload Failed!\r\nLater failed"},
    };
    Bind();
    const float offlineBefore = FloatOf(u"AI_PV_FTIME", i_ddmaTOffline);
    for (const SCase& c : cases) {
        Rebind();
        Start();
        std::map<std::string, CMark> replies = c.replies;
        // emplace adds the AI_PV_FTIME reply because no case already has that key.
        replies.emplace("READ_AI_PV_FTIME", ReplyValue(offlineBefore + 3.0f));
        RunToEnd(kInvokeId, replies);
        EXPECT_EQ(m_channel->started, kAllReads) << c.label;
        EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{c.message})) << c.label;
        EXPECT_EQ(FrameCallTexts("OnUploadFinished"), (std::vector<std::string>{"OnUploadFinished(U-1, false)"}))
            << c.label;
        EXPECT_EQ(FloatOf(u"AI_PV_FTIME", i_ddmaTOffline), offlineBefore)
            << "a failed upload leaves the offline data set: " << c.label;
    }
}

TEST_F(UploadJobTest, TheSdkCallerSeesRunningProgressAndTheOutcomeButTheFrameNoFinishedEvent)
{
    struct SCase {
        const char* label;
        bool fails;
        LONG outcome;
        // 95 for success; 90 for failure, since the refused read 21 reports nothing and read 20
        // reports 1901 / 21 = 90.
        LONG lastPercent;
    };
    // The failure's last read is refused: no progress for it.
    const SCase cases[] = {{"success", false, 5, 95}, {"failure", true, -1, 90}};
    Bind();
    for (const SCase& c : cases) {
        Rebind();
        // The refused list is set per case and stays empty for the success case.
        m_channel->refused.clear();
        if (c.fails)
            m_channel->refused = {"READ_CAL_POINT_LO"};
        const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        // The uninformed kind started with a recording status object. The caller sees statuses 1
        // and 2, then 5 on success or -1 on failure.
        const std::u16string invokeId = m_engine->StartAsyncJob(JobKindUploadUninformed, status.Get());
        RunLoop();
        RunToEnd(invokeId);
        EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 2, c.outcome})) << c.label;
        std::vector<LONG> percentages;
        // Only VT_I4 puts count as percentages. The end step's reset comes as VT_I2 and is left
        // out here.
        for (const joinery::SStatusPut& put : status->Puts())
            if (put.dispid == joinery::dispidPutValue && put.value.vt == VT_I4)
                percentages.push_back(put.value.lVal);
        ASSERT_FALSE(percentages.empty()) << c.label;
        EXPECT_EQ(percentages.front(), 0) << c.label;
        EXPECT_EQ(percentages.back(), c.lastPercent) << c.label;
        const joinery::SStatusPut* last = status->LastPutWithDispid(joinery::dispidPutValue);
        ASSERT_TRUE(last) << c.label;
        EXPECT_EQ(last->value.vt, VT_I2) << "the end resets the progress: " << c.label;
        EXPECT_EQ(last->value.iVal, 0) << c.label;
        EXPECT_EQ(FrameCallTexts("OnUploadFinished").size(), 0u) << c.label;
        EXPECT_EQ(ErrorMessages().size(), c.fails ? 1u : 0u) << "the frame still hears of the failure: " << c.label;
    }
}

TEST_F(UploadJobTest, ACancelGivesBackTheStaticAvailabilityAndTheGuiAndTellsTheSdkCallerThree)
{
    Bind();
    PutStaticAvailability(kOneMinute);
    const auto status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const std::u16string invokeId = m_engine->StartAsyncJob(JobKindUpload, status.Get());
    RunLoop();
    Tick();
    ASSERT_EQ(m_channel->started.size(), 1u);
    EXPECT_EQ(StaticAvailability(), CAsnycDataHandler::kSuspendedStaticAvailability);
    // The cancel comes while the first read is held. That read is then ended, and no read follows
    // it.
    m_engine->CancelAction(invokeId);
    EndHeld();
    RunToEnd(invokeId);
    EXPECT_EQ(m_channel->started.size(), 1u) << "nothing read after the cancel";
    EXPECT_EQ(StaticAvailability(), kOneMinute);
    EXPECT_FALSE(GuiUpdatesLocked()) << "the cancel unlocks the core's GUI as the end does";
    EXPECT_EQ(FrameCallTexts("OnUploadFinished").size(), 0u);
    EXPECT_TRUE(ErrorMessages().empty()) << "without ContinueUploadAfterError";
    // Status 3 is the cancel's outcome, where success gives 5 and failure -1.
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{1, 2, 3}));
    // The business object records UTF-8 texts, so the generated invoke id is converted before
    // comparing.
    EXPECT_EQ(m_business->calls.back(), "EndOnlineAction(" + plat::Utf16ToUtf8(invokeId) + ",0,false)");
}

} // namespace

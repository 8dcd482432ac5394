// The frame's upload, download and cancel requests over the real core of the
// sample device and the recording frame: which jobs each request queues on
// the job engine, its answer and the frame's messages, for the FDT DTM
// state, the user level, another user's lock and a modal function; the
// cancel of a queued job and the core GUI's update lock.
#include "host/dtm/tests/FDT12BusinessObjectFrameFixture.h"

#include "host/jobs/JobQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each case goes through a fixture subclass. Reach builds a fresh DTM in a described situation,
// Request and Cancel call the DTM's request methods and return only their VARIANT_BOOL answer, and
// QueuedJobs and CoreGui read back what the call left behind. Reach sets the user level while the
// DTM is Running, then the foreign lock, then the modal function id, and the case's state last. It
// ends by clearing the frame's record, so the recorded calls belong to the request alone. The
// table tests repeat this sequence for every row.
constexpr char kDataSetLocked[] = "The dataset is locked!";
// Both texts are compared against the frame's whole list of error messages, so any change of
// wording fails the download rows that expect them.
constexpr char kRoleTooLow[] = "The user role is too low to perform this operation.";

class FDT12BusinessObjectOnlineRequestsTest : public FDT12BusinessObjectFrameFixture {
public:
    enum class ERequest { Upload, Download };

    // The defaults describe the plain case written as {}: Online, a maintenance user, no foreign
    // lock, no modal function (0) and the events interface offered. The table's designated
    // initializers must name the fields in this declaration order.
    struct SSituation {
        i_enumFDTDTMState state = i_enFDTOnline;
        bool maintenanceUser = true;
        bool lockedByAnotherUser = false;
        std::int16_t modalFunction = 0;
        // Whether the frame offers IDtmEvents; the refused rows without it expect no error message
        // at all.
        bool eventsFace = true;
    };

    // A new DTM in that situation, the frame's record cleared.
    void Reach(const SSituation& situation)
    {
        NewDtm();
        // Config with the user information runs while the state is Running. When it is skipped,
        // the rows with maintenanceUser false expect observer answers: an upload still passes,
        // while a download is refused with kRoleTooLow.
        if (situation.maintenanceUser) {
            m_dtm->SetFdtDtmState(i_enFDTRunning);
            VARIANT_BOOL done = VARIANT_FALSE;
            ASSERT_EQ(m_dtm->Config(plat::CBstr(kUserInformation).Get(), &done), S_OK);
            ASSERT_TRUE(done);
            ASSERT_FALSE(m_dtm->IsObserverUser());
        }
        if (situation.lockedByAnotherUser) {
            // A lock taken under another tag and another user name stands for a data set held by
            // someone else.
            ASSERT_EQ(m_dtm->OnLockDataSet(plat::CBstr(u"other").Get(), plat::CBstr(u"bob").Get()), S_OK);
        }
        m_dtm->SetActiveModalFunctionId(situation.modalFunction);
        // The case's state is set last so it replaces the Running state that Config needed.
        m_dtm->SetFdtDtmState(situation.state);
        if (situation.eventsFace)
            m_frame->Offer(IDtmEvents::kIid);
        else
            m_frame->Withhold(IDtmEvents::kIid);
        // Cleared after the setup so the Config and lock calls above are not counted against the
        // request.
        m_frame->Recorder().ClearCalls();
    }

    bool Request(ERequest request, const char16_t* invokeId)
    {
        // Starts True, so a refusal shows only when the method writes False; the HRESULT is
        // expected to be S_OK in the refused rows too.
        VARIANT_BOOL result = VARIANT_TRUE;
        const plat::CBstr id(invokeId);
        // No row depends on the path argument.
        const plat::CBstr path(u"ignored");
        const HRESULT code = request == ERequest::Upload ? m_dtm->UploadRequest(id.Get(), path.Get(), &result)
                                                         : m_dtm->DownloadRequest(id.Get(), path.Get(), &result);
        EXPECT_EQ(code, S_OK);
        return result != VARIANT_FALSE;
    }
    bool Cancel(const char16_t* invokeId)
    {
        VARIANT_BOOL result = VARIANT_TRUE;
        EXPECT_EQ(m_dtm->CancelAction(plat::CBstr(invokeId).Get(), &result), S_OK);
        return result != VARIANT_FALSE;
    }

    // "<invoke id>:<kind>" in queue order.
    Texts QueuedJobs() const
    {
        Texts jobs;
        const CJobQueue* queue = m_dtm->GetAsyncDataHandler()->Jobs();
        // A missing queue yields an empty list, which matches the rows that expect no job.
        if (!queue)
            return jobs;
        for (const JobPtr& job : queue->Jobs())
            jobs.push_back(plat::Utf16ToUtf8(job->InvokeID) + ":" + std::to_string(job->Kind));
        return jobs;
    }

    plat::CComPtr<IDDGUI> CoreGui() const
    {
        plat::CComPtr<IDDGUI> gui;
        EXPECT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        return gui;
    }
};

TEST_F(FDT12BusinessObjectOnlineRequestsTest, EachRequestQueuesItsJobsOrIsRefusedInItsOrder)
{
    using R = ERequest;
    struct SCase {
        const char* label;
        R request;
        SSituation situation;
        bool answer;
        Texts jobs;
        Texts messages;
    };
    // Reading the rows: CommunicationSet queues a CONNECT job before the requested one, and
    // Configured and GoingOffline refuse without a message. An upload passes for an observer and
    // under a foreign lock, but a download does not. For a download the foreign lock is checked
    // before the modal function, which is checked before the user level. Without the events
    // interface the refusal sends no message.
    const SCase cases[] = {
        {"upload, online", R::Upload, {}, true, {"{up}:0"}, {}},
        {"upload, going online", R::Upload, {.state = i_enFDTGoingOnline}, true, {"{up}:0"}, {}},
        {"upload, channel set: connect first",
         R::Upload,
         {.state = i_enFDTCommunicationSet},
         true,
         {"CONNECT:3", "{up}:0"},
         {}},
        {"upload, configured", R::Upload, {.state = i_enFDTConfigured}, false, {}, {}},
        {"upload, going offline", R::Upload, {.state = i_enFDTGoingOffline}, false, {}, {}},
        {"upload, modal function", R::Upload, {.modalFunction = 10003}, false, {}, {}},
        {"upload, observer", R::Upload, {.maintenanceUser = false}, true, {"{up}:0"}, {}},
        {"upload, another user's lock", R::Upload, {.lockedByAnotherUser = true}, true, {"{up}:0"}, {}},
        {"download, online", R::Download, {}, true, {"{up}:1"}, {}},
        {"download, channel set: connect first",
         R::Download,
         {.state = i_enFDTCommunicationSet},
         true,
         {"CONNECT:3", "{up}:1"},
         {}},
        {"download, configured", R::Download, {.state = i_enFDTConfigured, .lockedByAnotherUser = true}, false, {}, {}},
        {"download, another user's lock", R::Download, {.lockedByAnotherUser = true}, false, {}, {kDataSetLocked}},
        {"download, the lock before the modal function and the user level",
         R::Download,
         {.maintenanceUser = false, .lockedByAnotherUser = true, .modalFunction = 10003},
         false,
         {},
         {kDataSetLocked}},
        {"download, the modal function before the user level",
         R::Download,
         {.maintenanceUser = false, .modalFunction = 10003},
         false,
         {},
         {}},
        {"download, observer", R::Download, {.maintenanceUser = false}, false, {}, {kRoleTooLow}},
        {"download, another user's lock, no events face",
         R::Download,
         {.lockedByAnotherUser = true, .eventsFace = false},
         false,
         {},
         {}},
        {"download, observer, no events face",
         R::Download,
         {.maintenanceUser = false, .eventsFace = false},
         false,
         {},
         {}},
    };
    for (const SCase& c : cases) {
        Reach(c.situation);
        EXPECT_EQ(Request(c.request, u"{up}"), c.answer) << c.label;
        EXPECT_EQ(QueuedJobs(), c.jobs) << c.label;
        EXPECT_EQ(m_frame->ErrorMessages(), c.messages) << c.label;
        EXPECT_EQ(FrameCalls("LockDataSet"), 0u) << c.label << ": the jobs take the lock, not the request";
    }
}

TEST_F(FDT12BusinessObjectOnlineRequestsTest, ARequestedConnectAndARequestedJobAreQueuedOnce)
{
    Reach({.state = i_enFDTCommunicationSet});
    EXPECT_TRUE(Request(ERequest::Upload, u"{up}"));
    EXPECT_TRUE(Request(ERequest::Download, u"{down}"));
    // The repeated id neither fails nor adds a second job, and the two requests share one CONNECT
    // job at the front.
    EXPECT_TRUE(Request(ERequest::Upload, u"{up}")) << "an id already queued is still True";
    EXPECT_EQ(QueuedJobs(), (Texts{"CONNECT:3", "{up}:0", "{down}:1"}));
}

TEST_F(FDT12BusinessObjectOnlineRequestsTest, ACancelMarksTheQueuedJobAndLiftsTheGuiUpdateLock)
{
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        const char16_t* cancelled;
        bool guiLocked;
        bool answer;
    };
    // The last two rows refuse the cancel: one because the id is unknown, one because the state
    // changed after queuing.
    const SCase cases[] = {
        {"a queued job, the GUI locked", i_enFDTOnline, u"{up}", true, true},
        {"a queued job, the GUI free", i_enFDTOnline, u"{up}", false, true},
        {"an id not queued", i_enFDTOnline, u"{other}", true, false},
        {"a state without online parameters", i_enFDTConfigured, u"{up}", true, false},
    };
    for (const SCase& c : cases) {
        Reach({});
        ASSERT_TRUE(Request(ERequest::Upload, u"{up}")) << c.label;
        const auto gui = CoreGui();
        ASSERT_EQ(gui->put_LockUpdate(c.guiLocked ? VARIANT_TRUE : VARIANT_FALSE), S_OK) << c.label;
        // The state changes after the upload is queued, so the Configured row shows that the
        // cancel checks the state at cancel time.
        m_dtm->SetFdtDtmState(c.state);
        EXPECT_EQ(Cancel(c.cancelled), c.answer) << c.label;
        // The job is looked up by the queued id {up}, not by the cancelled one, so every row
        // inspects the same job.
        const JobPtr job = m_dtm->GetAsyncDataHandler()->Jobs()->Find(u"{up}");
        ASSERT_TRUE(job) << c.label << ": the job finishes itself in its next step";
        EXPECT_EQ(job->JobStatus, c.answer ? JobStatusCancelRequested : JobStatusQueued) << c.label;
        VARIANT_BOOL locked = VARIANT_FALSE;
        ASSERT_EQ(gui->get_LockUpdate(&locked), S_OK) << c.label;
        // A cancel that succeeds lifts the GUI's update lock, and a refused cancel leaves the flag
        // as it was. Only the rows that locked the GUI and were refused read it back as locked.
        EXPECT_EQ(locked != VARIANT_FALSE, c.guiLocked && !c.answer) << c.label;
    }
}

} // namespace

// The job engine's connection jobs: Connect (kind 3) brings the DTM online
// ahead of an upload or download, Reconnect (kind 5) does the same for the
// DTM function "Reconnect" and tells the frame, Refresh (kind 4) marks every
// online value as not available and has the panels read them again.
//
// Connect and Reconnect have no time-out of their own: they wait while the
// communication wrapper keeps the online state at Connecting or
// CheckConnection, and the wrapper bounds that state itself.
#include "host/comm/DDCommWrapper.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/Bstr.h"

bool CAsnycDataHandler::IsDtmOnline() const
{
    if (!m_BusinessObject)
        return false;
    const i_enumFDTDTMState state = m_BusinessObject->GetFdtDtmState();
    return state == i_enFDTOnline || state == i_enFDTGoingOnline;
}

// Jobs asked for inside the DTM (an invoke id containing "INTERNAL", case
// counting) end without the frame's completion event; the frame's own do
// get it, True whatever became of the connection. A refusing frame changes
// nothing: the job is removed already.
void CAsnycDataHandler::TellFunctionFinished(const CJobStatusClass& job) const
{
    if (job.InvokeID.find(kInternalMark) != std::u16string::npos || !m_DtmEvents)
        return;
    const plat::CBstr invokeId(job.InvokeID);
    m_DtmEvents->OnInvokedFunctionFinished(invokeId.Get(), VARIANT_TRUE);
}

// ---- Connect ---------------------------------------------------------------

void CAsnycDataHandler::DoStartConnect(CJobStatusClass& job)
{
    job.JobStatus = JobStatusStarted;
    const plat::CComPtr<IDDCommunication> communication =
        WrapperRead(m_Context.Get(), &IDDContext::get_Communication);
    if (IsDtmOnline()) {
        job.JobStatus = JobStatusWorking;
        return;
    }
    const bool started = WrapperRead(communication.Get(), &IDDCommunication::EstablishConnection) != VARIANT_FALSE;
    job.JobStatus = started ? JobStatusWorking : JobStatusAborted;
}

bool CAsnycDataHandler::DoTriggerConnect(CJobStatusClass& job)
{
    if (job.JobStatus == JobStatusAborted)
        return false;
    const LONG state = GetOnlineState();
    return state == DTMOnlineStateConnecting || state == DTMOnlineStateCheckConnection;
}

void CAsnycDataHandler::DoEndConnect(CJobStatusClass& job)
{
    RemoveJob(job);
}

// ---- Reconnect -------------------------------------------------------------

void CAsnycDataHandler::DoStartReconnect(CJobStatusClass& job)
{
    DoStartConnect(job);
}

bool CAsnycDataHandler::DoTriggerReConnect(CJobStatusClass& job)
{
    return DoTriggerConnect(job);
}

void CAsnycDataHandler::DoEndReConnect(CJobStatusClass& job)
{
    DoEndConnect(job);
    TellFunctionFinished(job);
}

// ---- Refresh ---------------------------------------------------------------

void CAsnycDataHandler::DoStartRefresh(CJobStatusClass& job)
{
    job.JobStatus = JobStatusStarted;
    ClearOnlineAvailability();
    const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    VARIANT_BOOL refreshed = VARIANT_FALSE;
    gui->RefreshView(&refreshed);
    job.JobStatus = JobStatusWorking;
}

bool CAsnycDataHandler::DoTriggerRefresh(CJobStatusClass& job)
{
    job.JobStatus = JobStatusFinished;
    return false;
}

void CAsnycDataHandler::DoEndRefresh(CJobStatusClass& job)
{
    RemoveJob(job);
    TellFunctionFinished(job);
}

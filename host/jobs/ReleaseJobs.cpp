// The job engine's end-of-life jobs: Release (kind 2, "PrepareToRelease")
// closes the open user interfaces, waits for the core's consent, offers a
// modified data set for saving and takes the DTM apart; the release of the
// communication (kind 6, "PREPARETORELEASECOMMUNICATION") ends the device
// connection and waits until it is down.
//
// Every wait is bounded by the communication's "Timeout" setting on the
// process clock, so that a frame or a GUI that never answers cannot keep
// the DTM from its end: a close the frame never confirms drops the panel
// from the list, a consent the core keeps refusing is passed over, and a
// connection that never comes down ends the job as if it had. Each is
// traced.
#include "host/comm/DDCommWrapper.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/Clock.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/FdtContainer.h"
#include "platform/fdt/FrameActiveX.h"

#include <string>

CDDCommWrapper* CAsnycDataHandler::Wrapper() const
{
    return dynamic_cast<CDDCommWrapper*>(m_CommWrapper.Get());
}

std::int32_t CAsnycDataHandler::WaitLimitMs() const
{
    const CDDCommWrapper* wrapper = Wrapper();
    return wrapper ? wrapper->TimeoutMs() : CDDCommWrapper::kDefaultTimeoutMs;
}

bool CAsnycDataHandler::WaitExpired(CJobStatusClass& job) const
{
    const std::uint64_t now = plat::CClock::NowMs();
    if (!job.WaitStartMs) {
        job.WaitStartMs = now;
        return false;
    }
    return now - *job.WaitStartMs >= static_cast<std::uint64_t>(WaitLimitMs());
}

// ---- Release -------------------------------------------------------------------

void CAsnycDataHandler::DoStartRelease(CJobStatusClass& job)
{
    job.JobStatus = JobStatusStarted;
}

bool CAsnycDataHandler::DoTriggerRelease(CJobStatusClass& job)
{
    if (!m_Context)
        job.JobStatus = JobStatusAborted;
    if (job.JobStatus == JobStatusAborted)
        return false;
    if (CloseOneUserInterface(job))
        return true;
    if (!CoreLetsGuisGo(job))
        return true;
    const bool destroyed = m_BusinessObject && m_BusinessObject->GetFdtDtmState() == i_enFDTDestroyed;
    if (!destroyed && job.JobStatus == JobStatusStarted) {
        OfferSave();
        job.JobStatus = JobStatusWorking;
        return true;
    }
    return false;
}

// One close per tick; False when there is nothing to close or no frame face
// to close it with.
bool CAsnycDataHandler::CloseOneUserInterface(CJobStatusClass& job)
{
    if (!m_BusinessObject)
        return false;
    CKeyedList<std::u16string>& panels = m_BusinessObject->GetOpenPanels();
    if (panels.Empty())
        return false;
    const plat::CComPtr<IFrameActiveX> frame = m_DtmEvents ? m_DtmEvents.As<IFrameActiveX>() : nullptr;
    if (!frame)
        return false;
    const std::u16string invokeId = panels.FirstKey();
    VARIANT_BOOL closed = VARIANT_FALSE;
    wrapper_read::Check(frame->CloseUserInterface(plat::CBstr(invokeId).Get(), &closed));
    if (closed != VARIANT_FALSE) {
        panels.Remove(invokeId);
        job.WaitStartMs.reset();
    } else if (WaitExpired(job)) {
        Trace(u"Job " + job.InvokeID + u": the frame never closed the user interface " + invokeId + u"; it is dropped");
        panels.Remove(invokeId);
        job.WaitStartMs.reset();
    }
    return true;
}

bool CAsnycDataHandler::CoreLetsGuisGo(CJobStatusClass& job)
{
    if (WrapperRead(m_Context.Get(), &IDDContext::QueryDisconnect) != VARIANT_FALSE) {
        job.WaitStartMs.reset();
        return true;
    }
    if (!WaitExpired(job))
        return false;
    // The expired wait stays expired: the core is not waited for again.
    Trace(u"Job " + job.InvokeID + u": the core does not let its user interfaces go; the release goes on");
    return true;
}

void CAsnycDataHandler::OfferSave() const
{
    if (WrapperRead(Model().Get(), &IDDProcessingModel::get_Modified) == VARIANT_FALSE)
        return;
    const plat::CComPtr<IFdtContainer> container = m_DtmEvents ? m_DtmEvents.As<IFdtContainer>() : nullptr;
    if (!container)
        return;
    VARIANT_BOOL saved = VARIANT_FALSE;
    wrapper_read::Check(container->SaveRequest(plat::CBstr(m_SystemTag).Get(), &saved));
}

void CAsnycDataHandler::DoEndRelease(CJobStatusClass& job)
{
    // The unbinding below drops the engine's references to the business
    // object and to the frame's event sink; both must outlive the step.
    const plat::CComPtr<IFdtModelProvider> businessObject = m_ModelProvider;
    if (m_BusinessObject)
        m_BusinessObject->SetFdtDtmState(i_enFDTZombie);
    RemoveJob(job);
    if (m_Context) {
        const plat::CComPtr<ISDK2StdCode> manager = WrapperRead(m_Context.Get(), &IDDContext::get_SDKManager);
        if (const plat::CComPtr<ISDKManagerCfg> configuration = manager ? manager.As<ISDKManagerCfg>() : nullptr)
            wrapper_read::Check(configuration->SetDtm(nullptr));
    }
    const plat::CComPtr<IDtmEvents> frameEvents = m_DtmEvents;
    if (m_Context)
        m_Context->Disconnect();
    Disconnect();
    if (m_BusinessObject) {
        m_BusinessObject->ReleaseFrameReferences();
        m_BusinessObject = nullptr;
    }
    if (frameEvents)
        frameEvents->OnPreparedToRelease(plat::CBstr(m_SystemTag).Get());
}

// ---- Release of the communication ------------------------------------------------

void CAsnycDataHandler::DoStartPrepareToReleaseCommunication(CJobStatusClass& job)
{
    const LONG online = GetOnlineState();
    const bool communicationSet = m_BusinessObject && m_BusinessObject->GetFdtDtmState() == i_enFDTCommunicationSet;
    const bool down = online == DTMOnlineStateNoConnection || online == DTMOnlineStateNoDevice ||
                      online == DTMOnlineStateWrongDevice;
    job.JobStatus = communicationSet && down ? JobStatusAborted : JobStatusStarted;
}

bool CAsnycDataHandler::DoTriggerPrepareToReleaseCommunication(CJobStatusClass& job)
{
    if (job.JobStatus == JobStatusAborted)
        return false;
    job.JobStatus = JobStatusWorking;
    if (WaitExpired(job)) {
        Trace(u"Job " + job.InvokeID + u": the connection never came down; the job ends as if it had");
        return false;
    }
    // A synchronous transaction further down this thread's stack is still
    // waiting for its reply: the connection must not go under it.
    if (const CDDCommWrapper* wrapper = Wrapper(); wrapper && wrapper->GetDispatchDepth() > 0)
        return true;
    if (!IsOnlineStateStable())
        return true;
    const LONG online = GetOnlineState();
    if (online == DTMOnlineStateNoConnection || online == DTMOnlineStateNotConnected)
        return false;
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(m_Context.Get(), &IDDContext::get_Communication);
    WrapperRead(communication.Get(), &IDDCommunication::DisestablishConnection);
    return true;
}

void CAsnycDataHandler::DoEndPrepareToReleaseCommunication(CJobStatusClass& job)
{
    RemoveJob(job);
    if (CDDCommWrapper* wrapper = Wrapper())
        wrapper->SetConnectionBlocked(true);
    const plat::CBstr tag(m_SystemTag);
    if (m_DtmEvents)
        wrapper_read::Check(m_DtmEvents->OnOnlineStateChanged(tag.Get(), VARIANT_FALSE));
    ClearOnlineAvailability();
    if (m_BusinessObject)
        m_BusinessObject->SetFdtDtmState(i_enFDTCommunicationSet);
    if (m_DtmEvents)
        wrapper_read::Check(m_DtmEvents->OnPreparedToReleaseCommunication(tag.Get()));
}

// The online object of "__KVX__DTMOnlineState" when it is available, else
// the value read through the processing model.
bool CAsnycDataHandler::IsOnlineStateStable() const
{
    if (!m_Context)
        return true;
    const plat::CComPtr<ICDDDefinition> definition = OnlineDefinition(kOnlineStateName);
    const plat::CComPtr<ICDDObject> object =
        WrapperRead(Status(i_ddmaTOnline).Get(), &IDDStatus::ReadObject, definition.Get());
    plat::CComPtr<ICDDVariable> variable =
        object ? WrapperRead(object.Get(), &ICDDObject::get_CastToVariable) : nullptr;
    if (!variable || WrapperRead(variable.Get(), &ICDDVariable::get_Available) == VARIANT_FALSE)
        variable = WrapperRead(Model().Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOnline, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    const LONG state = WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
    return state != DTMOnlineStateConnecting && state != DTMOnlineStatePrepareDisonnect &&
           state != DTMOnlineStateDisconnecting;
}

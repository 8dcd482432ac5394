// The frame's requests to upload the whole data set from the device, to
// download it, or to cancel such a request (IDtmOnlineParameter). None does
// the work: each checks the FDT DTM state and the DTM's blocks, queues jobs
// on the job engine and answers at once. The parameter path is accepted and
// ignored, since a transfer always covers the whole data set.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"
#include "host/documents/OnlineDiagnosisDocument.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/EntryPointResults.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/Bstr.h"

#include <string>

namespace {

constexpr std::uint32_t kDataSetLockedText = 29002;
constexpr std::uint32_t kUserRoleTooLowText = 29003;
// The connect job's fixed id: queued once however often it is asked for.
constexpr char16_t kConnectInvokeId[] = u"CONNECT";

// With the channel set but not connected, the connect job goes first; the
// pump runs a queued connect job before any other.
void QueueOnlineJob(CAsnycDataHandler& engine, i_enumFDTDTMState state, BSTR invokeId, JobKind kind)
{
    if (state == i_enFDTCommunicationSet)
        engine.StartJob(kConnectInvokeId, JobKindConnect);
    engine.StartJob(std::u16string(plat::BstrView(invokeId)), kind);
}

} // namespace

HRESULT clsFDT12BusinessObject::UploadRequest(BSTR invokeId, BSTR, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (!COnlineDiagnosisDocument::IsOnlineParameterAllowed(m_FdtDtmState) || GetActiveModalFunctionId() != 0)
            return S_OK;
        QueueOnlineJob(*m_JobEngine, m_FdtDtmState, invokeId, JobKindUpload);
        return plat::AnswerBool(result, true);
    });
}

HRESULT clsFDT12BusinessObject::DownloadRequest(BSTR invokeId, BSTR, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (!COnlineDiagnosisDocument::IsOnlineParameterAllowed(m_FdtDtmState))
            return S_OK;
        // A container without the events face is told nothing; the refusal stays.
        const auto events = ContainerEvents();
        const auto refuse = [&](std::uint32_t textId) {
            if (events)
                CheckCall(events->OnErrorMessage(plat::CBstr(m_SystemTag).Get(),
                                                 plat::CBstr(modStdResources_GetStdText(textId)).Get()),
                          u"The frame failed an error message.");
            return S_OK;
        };
        if (m_LockedByAnotherUser)
            return refuse(kDataSetLockedText);
        if (GetActiveModalFunctionId() != 0)
            return S_OK;
        if (IsObserverUser())
            return refuse(kUserRoleTooLowText);
        QueueOnlineJob(*m_JobEngine, m_FdtDtmState, invokeId, JobKindDownload);
        return plat::AnswerBool(result, true);
    });
}

HRESULT clsFDT12BusinessObject::CancelAction(BSTR invokeId, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        const std::u16string_view id = plat::BstrView(invokeId);
        if (!COnlineDiagnosisDocument::IsOnlineParameterAllowed(m_FdtDtmState) || !m_JobEngine->JobExists(id))
            return S_OK;
        m_JobEngine->CancelAction(id);
        // A GUI update lock would outlive the cancelled job's transaction,
        // whoever took it.
        const auto context = GetContext();
        const auto gui = WrapperRead(context.Get(), &IDDContext::get_DDDTMGUI);
        if (WrapperRead(gui.Get(), &IDDGUI::get_LockUpdate) != VARIANT_FALSE)
            CheckCall(gui->put_LockUpdate(VARIANT_FALSE), u"The core GUI keeps its update lock.");
        return plat::AnswerBool(result, true);
    });
}

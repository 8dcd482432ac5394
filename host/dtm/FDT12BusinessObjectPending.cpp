// Faces of the business object whose behaviour is not built yet: each
// answers E_NOTIMPL (an internal operation raises it as EHostError), so
// that the frame and the host's layers meet every face from the start.
// Grouped by topic; a topic that is built moves to a source of its own.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"

namespace {

[[noreturn]] void NotBuilt(const char16_t* operation)
{
    throw EHostError(E_NOTIMPL, clsFDT12BusinessObject::kErrorSource,
                     std::u16string(operation) + u" is not available yet.");
}

} // namespace

// ---- Function list, function invocation and panels ----------------------------------

HRESULT clsFDT12BusinessObject::GetFunctions(BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::InvokeFunctionRequest(BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetActiveXGuid(BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetActiveXProgId(BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnActiveXControlInit(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnActiveXControlTerminate(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnActionStart(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnActionFinished(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::ActiveXControlInit(LONG*, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::ActiveXControlRelease(LONG*, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

// ---- Online parameter requests -------------------------------------------------------

HRESULT clsFDT12BusinessObject::CancelAction(BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::DownloadRequest(BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::UploadRequest(BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

// ---- Frame events, data-set lock and online actions ------------------------------------

HRESULT clsFDT12BusinessObject::OnChildParameterChanged(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnLockDataSet(BSTR, BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnParameterChanged(BSTR, BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnUnlockDataSet(BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

bool clsFDT12BusinessObject::BeginOnlineAction(const std::u16string&, std::int32_t)
{
    NotBuilt(u"BeginOnlineAction");
}

void clsFDT12BusinessObject::EndOnlineAction(const std::u16string&, std::int32_t, bool)
{
    NotBuilt(u"EndOnlineAction");
}

bool clsFDT12BusinessObject::BeginDataSetChange()
{
    NotBuilt(u"BeginDataSetChange");
}

void clsFDT12BusinessObject::EndDataSetChange()
{
    NotBuilt(u"EndDataSetChange");
}

bool clsFDT12BusinessObject::TakeDataSetLock()
{
    NotBuilt(u"TakeDataSetLock");
}

bool clsFDT12BusinessObject::ReleaseDataSetLock()
{
    NotBuilt(u"ReleaseDataSetLock");
}

// ---- SDK callbacks and audit trail --------------------------------------------------

HRESULT clsFDT12BusinessObject::StartFunction(LONG, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetInstanceRelatedPath(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetProjectRelatedPath(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnProgress(BSTR, SHORT, VARIANT_BOOL)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnErrorMessage(BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::UserDialog(BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::PrivateDialogEnabled(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::CheckConnection(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::DtmDescription(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetSystemTag(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::InvokeAsyncFunction(LONG, BSTR, VARIANT, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnAuditTrailVarEvent(BSTR, VARIANT, VARIANT)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnAuditTrailMthEvent(BSTR, BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnAuditTrialEvent(ICDDObject*, BSTR)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnEndTransaction(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnStartTransaction(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

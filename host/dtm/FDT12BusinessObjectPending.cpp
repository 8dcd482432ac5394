// Faces of the business object whose behaviour is not built yet: each
// answers E_NOTIMPL, so that the frame and the host's layers meet every
// face from the start.
// Grouped by topic; a topic that is built moves to a source of its own.
#include "host/dtm/FDT12BusinessObject.h"

// ---- SDK callbacks and audit trail --------------------------------------------------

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

// Faces of the business object whose behaviour is not built yet: each
// answers E_NOTIMPL (an internal operation raises it as EHostError), so
// that the frame and the host's layers meet every face from the start.
// Grouped by topic; a topic that is built moves to a source of its own.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/HostError.h"

namespace {

// Always throws EHostError with E_NOTIMPL and a message naming the operation; [[noreturn]] lets a
// value-returning caller such as ComposeBusMasterConfigurationPart end without a return statement.
[[noreturn]] void NotBuilt(const char16_t* operation)
{
    throw EHostError(E_NOTIMPL, clsFDT12BusinessObject::kErrorSource,
                     std::u16string(operation) + u" is not available yet.");
}

} // namespace

// ---- Function list, function invocation and panels ----------------------------------

HRESULT clsFDT12BusinessObject::GetFunctions(BSTR, BSTR*)
{
    // The COM faces answer E_NOTIMPL directly without throwing, so no error description is set for
    // the frame to read.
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

// Both panel callbacks answer E_NOTIMPL without touching their pointers, so result is not written.
HRESULT clsFDT12BusinessObject::ActiveXControlInit(LONG*, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::ActiveXControlRelease(LONG*, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

// ---- Persistence -----------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::Export(IStream*, VARIANT_BOOL*)
{
    // Export and Import return before setting result, so the caller's VARIANT_BOOL keeps whatever
    // it held.
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::Import(IStream*, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::GetPersistentData(VARIANT*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::SetPersistentData(VARIANT)
{
    return E_NOTIMPL;
}

// Answers E_NOTIMPL, so a frame forcing destruction gets a failure code rather than S_OK.
HRESULT clsFDT12BusinessObject::PrepareForcedDestruction()
{
    return E_NOTIMPL;
}

// ---- Channels ----------------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::GetChannels(ReadOnlyChannelCollection**)
{
    // No channel collection is handed out; the output pointer is left unwritten.
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::IDtmChannel_GetChannelCollection(IChannelCollection**)
{
    return E_NOTIMPL;
}

// ---- Bus-master configuration part ----------------------------------------------------

std::u16string clsFDT12BusinessObject::ComposeBusMasterConfigurationPart()
{
    // Any caller, such as a property save, stops here with the E_NOTIMPL error.
    NotBuilt(u"ComposeBusMasterConfigurationPart");
}

void clsFDT12BusinessObject::AnalyzeBusMasterConfigurationPart(std::u16string_view)
{
    // Any caller, such as a property load, stops here with the E_NOTIMPL error.
    NotBuilt(u"AnalyzeBusMasterConfigurationPart");
}

// ---- SDK callbacks and audit trail --------------------------------------------------

HRESULT clsFDT12BusinessObject::StartFunction(LONG, VARIANT_BOOL*)
{
    // The SDK callbacks answer E_NOTIMPL and leave their output arguments unwritten.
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

// CheckConnection gives no answer; its VARIANT_BOOL stays as the caller passed it.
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

// The arguments, the VARIANT included, are ignored.
HRESULT clsFDT12BusinessObject::InvokeAsyncFunction(LONG, BSTR, VARIANT, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

// Audit-trail events are not recorded; each one answers E_NOTIMPL.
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

// Transaction start and end answer E_NOTIMPL and leave the VARIANT_BOOL unwritten, like the other
// callbacks.
HRESULT clsFDT12BusinessObject::OnEndTransaction(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::OnStartTransaction(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

// The DTM as the SDK manager and its extension modules reach it: IDtmSDK
// (frame paths, progress, error messages, user dialogs, identity, the
// connection check; StartFunction is in FDT12BusinessObjectFunctions.cpp),
// IDtmSDK2 (the asynchronous upload and download, with the caller's status
// object) and IDtmSDKAuditTrailEvents (audit-trail transactions and events
// through the frame).
//
// The forwarding members take the face they need from the frame container:
// without a container they do nothing and answer the empty text or False;
// a container without that face, and a failure of the frame's member, fail
// the call. The audit trail is the exception: switched off, or not offered
// by the frame, it answers False and sends nothing, and the module sees no
// failure.
//
// Modules in an apartment of their own reach these members only through
// posting proxies, so every call runs on the business object's thread.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlConverter.h"
#include "host/dtm/EntryPointResults.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/Bstr.h"

namespace {

// The extension modules' asynchronous upload and download; not in the
// function list.
constexpr LONG kAsyncUploadFunction = 31425;
constexpr LONG kAsyncDownloadFunction = 31426;
constexpr LONG kAsyncStatusFailed = -1;

// The frame's face; null without a container. A container without the
// face raises E_NOINTERFACE.
template <typename Face>
plat::CComPtr<Face> FrameFace(const plat::CComPtr<IFdtContainer>& container)
{
    if (!container)
        return nullptr;
    plat::CComPtr<Face> face = container.As<Face>();
    if (!face)
        throw EHostError(E_NOINTERFACE, clsFDT12BusinessObject::kErrorSource,
                         u"The frame does not offer the interface the call needs.");
    return face;
}

// The caller's status object held by the variant, directly or by
// reference; null when it holds none.
plat::CComPtr<ISDKAsyncStatus> StatusObjectOf(const VARIANT& holder)
{
    const VARIANT* value = &holder;
    if (holder.vt == (VT_VARIANT | VT_BYREF) && holder.pvarVal)
        value = holder.pvarVal;
    IUnknown* object = nullptr;
    switch (value->vt) {
    case VT_DISPATCH:
    case VT_UNKNOWN:
        object = value->punkVal;
        break;
    case VT_DISPATCH | VT_BYREF:
    case VT_UNKNOWN | VT_BYREF:
        object = value->ppunkVal ? *value->ppunkVal : nullptr;
        break;
    default:
        break;
    }
    plat::CComPtr<ISDKAsyncStatus> status;
    if (object)
        object->QueryInterface(ISDKAsyncStatus::kIid, status.OutVoid());
    return status;
}

} // namespace

// ---- IDtmSDK ----------------------------------------------------------------------

HRESULT clsFDT12BusinessObject::GetProjectRelatedPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        plat::CBstr path;
        if (const auto paths = FrameFace<IFramePaths>(m_Container))
            CheckCall(paths->GetProjectRelatedPath(plat::CBstr(m_SystemTag).Get(), path.Out()),
                      u"The frame failed the project path.");
        return AnswerText(result, std::u16string(path.View()));
    });
}

HRESULT clsFDT12BusinessObject::GetInstanceRelatedPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        plat::CBstr path;
        if (const auto paths = FrameFace<IFramePaths>(m_Container))
            CheckCall(paths->GetInstanceRelatedPath(plat::CBstr(m_SystemTag).Get(), path.Out()),
                      u"The frame failed the instance path.");
        return AnswerText(result, std::u16string(path.View()));
    });
}

HRESULT clsFDT12BusinessObject::OnProgress(BSTR title, SHORT value, VARIANT_BOOL enabled)
{
    return HostEntryPoint([&] {
        if (const auto events = FrameFace<IDtmEvents>(m_Container))
            CheckCall(events->OnProgress(plat::CBstr(m_SystemTag).Get(), title, value, enabled),
                      u"The frame failed the progress.");
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::OnErrorMessage(BSTR message)
{
    return HostEntryPoint([&] {
        if (const auto events = FrameFace<IDtmEvents>(m_Container))
            CheckCall(events->OnErrorMessage(plat::CBstr(m_SystemTag).Get(), message),
                      u"The frame failed an error message.");
        return S_OK;
    });
}

// The frame's user-message documents pass through unchanged.
HRESULT clsFDT12BusinessObject::UserDialog(BSTR xmlDocument, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        plat::CBstr answer;
        if (const auto dialog = FrameFace<IDtmDialog>(m_Container))
            CheckCall(dialog->UserDialog(plat::CBstr(m_SystemTag).Get(), xmlDocument, answer.Out()),
                      u"The frame failed the user dialog.");
        return AnswerText(result, std::u16string(answer.View()));
    });
}

HRESULT clsFDT12BusinessObject::PrivateDialogEnabled(VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, m_PrivateDialogsEnabled);
}

// True in every case; a failing check is the call's failure.
HRESULT clsFDT12BusinessObject::CheckConnection(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return HostEntryPoint([&] {
        if (m_CommWrapper)
            m_CommWrapper->DoCheckConnection();
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::DtmDescription(BSTR* result)
{
    return result ? AnswerText(result, m_DeviceType) : E_POINTER;
}

HRESULT clsFDT12BusinessObject::GetSystemTag(BSTR* result)
{
    return result ? AnswerText(result, m_SystemTag) : E_POINTER;
}

// ---- IDtmSDK2 ---------------------------------------------------------------------

// The caller's invoke id is not used: the job engine names the job itself.
HRESULT clsFDT12BusinessObject::InvokeAsyncFunction(LONG functionId, BSTR, VARIANT asyncStatus, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    const plat::CComPtr<ISDKAsyncStatus> status = StatusObjectOf(asyncStatus);
    HRESULT called = S_OK;
    if (status && (functionId == kAsyncUploadFunction || functionId == kAsyncDownloadFunction)) {
        called = HostEntryPoint([&] {
            m_JobEngine->StartAsyncJob(
                functionId == kAsyncUploadFunction ? JobKindUploadUninformed : JobKindDownloadUninformed, status.Get());
            return plat::AnswerBool(result, true);
        });
    } else {
        called = StartFunction(functionId, result);
    }
    if (*result == VARIANT_FALSE && status)
        status->putStatus(kAsyncStatusFailed);
    return called;
}

// ---- IDtmSDKAuditTrailEvents --------------------------------------------------------

// The frame's audit trail when the DTM writes one; a failing cast counts
// as none.
plat::CComPtr<IFrameAuditTrail> clsFDT12BusinessObject::FrameAuditTrail() const
{
    if (!m_AuditTrailEnabled || !m_Container)
        return nullptr;
    return m_Container.As<IFrameAuditTrail>();
}

HRESULT clsFDT12BusinessObject::StartAuditTrailTransaction(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (const auto trail = FrameAuditTrail())
            CheckCall(trail->BeginTransaction(plat::CBstr(m_SystemTag).Get(), result),
                      u"The frame failed the audit-trail transaction.");
        return S_OK;
    });
}

HRESULT clsFDT12BusinessObject::EndAuditTrailTransaction(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (const auto trail = FrameAuditTrail())
            CheckCall(trail->EndTransaction(plat::CBstr(m_SystemTag).Get(), result),
                      u"The frame failed the audit-trail transaction.");
        return S_OK;
    });
}

// The message names what the module ran; the variable name is not used.
HRESULT clsFDT12BusinessObject::OnAuditTrailMthEvent(BSTR, BSTR message)
{
    return HostEntryPoint([&] {
        const auto trail = FrameAuditTrail();
        if (!trail || !m_XmlConverter)
            return S_OK;
        const plat::CBstr document(m_XmlConverter->xmlAUTAuditTrailFunctionEvents(plat::BstrView(message)));
        CheckCall(trail->AddEvent(plat::CBstr(m_SystemTag).Get(), document.Get()),
                  u"The frame failed the audit-trail event.");
        return S_OK;
    });
}

// Only a variable of the device description is reported; a name the
// description does not know, or one of another kind, sends nothing.
HRESULT clsFDT12BusinessObject::OnAuditTrailVarEvent(BSTR variableName, VARIANT oldValue, VARIANT newValue)
{
    return HostEntryPoint([&] {
        const auto trail = FrameAuditTrail();
        if (!trail || !m_XmlConverter || !m_Context)
            return S_OK;
        const plat::CComPtr<ICDDDefinition> definition =
            FindDefinition(m_Context.Get(), i_ddmaTOnline, plat::BstrView(variableName));
        if (!definition || WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
            return S_OK;
        const plat::CComPtr<IDDStatus> online = WrapperRead(m_Context.Get(), &IDDContext::get_Status, i_ddmaTOnline);
        const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        const std::u16string label = FDT12Utils_GetVariableLabelWithBlock(m_Context.Get(), variable.Get());
        // The document is written through a copy, which takes the values.
        const plat::CComPtr<ICDDObject> copy = WrapperRead(variable.Get(), &ICDDObject::GetCopy);
        const plat::CComPtr<ICDDVariable> copied = WrapperRead(copy.Get(), &ICDDObject::get_CastToVariable);
        const plat::CBstr document(m_XmlConverter->xmlAUTAuditTrailVariableEvents(copied.Get(), label, newValue, &oldValue));
        CheckCall(trail->AddEvent(plat::CBstr(m_SystemTag).Get(), document.Get()),
                  u"The frame failed the audit-trail event.");
        return S_OK;
    });
}

/*
 * Builds and tears down the business object, answers its interface queries, mirrors the FDT DTM
 * state into the core's offline store, keeps the disabled function ids and publishes them as one
 * text variable, and passes the frame's communication events on to a replaceable sink. The
 * constructor makes the job engine and gives it a back reference to this object. The destructor
 * clears that reference, and the wrapper's, before it releases the context. Disabled ids are kept
 * in a keyed list under FunctionKey, and each change to the list republishes the whole text.
 */
#include "host/dtm/FDT12BusinessObject.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlConverter.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/ClassFactory.h"

#include <string>

plat::CComPtr<clsFDT12BusinessObject> clsFDT12BusinessObject::Create()
{
    return plat::CreateComObject<clsFDT12BusinessObject>();
}

const plat::CDispatchTable& clsFDT12BusinessObject::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDT12BusinessObject, _clsFDT12BusinessObject>();
}

// The engine is made in the initialiser list, so the constructor body can already hand it this
// object.
clsFDT12BusinessObject::clsFDT12BusinessObject() : m_JobEngine(CAsnycDataHandler::Create())
{
    modStdResources_SetLanguageID(u"en");
    m_JobEngine->SetBusinessObject(this);
    // The active modal function id starts at 0, and GetActiveModalFunctionId reads it back as 0.
    SetActiveModalFunctionId(0);
}

clsFDT12BusinessObject::~clsFDT12BusinessObject()
{
    // The engine and the wrapper may outlive this object in the core's
    // hands: their back references go first, whatever else happens.
    m_JobEngine->SetBusinessObject(nullptr);
    if (m_CommWrapper)
        m_CommWrapper->SetBusinessObject(nullptr);
    // Without a context the explicit order below is skipped, and the members are released in
    // reverse declaration order.
    if (!m_Context)
        return;
    // The SDK manager's configuration face is told the DTM is gone before the context disconnects.
    // A manager that cannot be had, or that has no ISDKManagerCfg, is skipped without error.
    if (plat::CComPtr<ISDK2StdCode> manager; SUCCEEDED(m_Context->get_SDKManager(manager.Out())) && manager)
        if (const auto configuration = manager.As<ISDKManagerCfg>())
            configuration->SetDtm(nullptr);
    // The engine and the wrapper are released before the context is disconnected and dropped, and
    // the frame's references are dropped last.
    m_JobEngine.Reset();
    m_CommWrapper.Reset();
    m_XmlConverter.reset();
    m_Context->Disconnect();
    m_Context.Reset();
    m_DisabledFunctionIds.Clear();
    m_Container.Reset();
    m_CommunicationEventSink.Reset();
    m_ParentComm.Reset();
}

// Each face is cast to the base that implements it, so the caller gets the pointer of that
// subobject. An iid not listed here falls through to CObject.
void* clsFDT12BusinessObject::FindInterface(REFIID iid)
{
    if (iid == IDtm::kIid)
        return static_cast<IDtm*>(this);
    if (iid == IDtmInformation::kIid)
        return static_cast<IDtmInformation*>(this);
    if (iid == IDtmActiveXInformation::kIid)
        return static_cast<IDtmActiveXInformation*>(this);
    if (iid == IDtmOnlineParameter::kIid)
        return static_cast<IDtmOnlineParameter*>(this);
    if (iid == IDtmParameter::kIid)
        return static_cast<IDtmParameter*>(this);
    if (iid == IDtmDiagnosis::kIid)
        return static_cast<IDtmDiagnosis*>(this);
    if (iid == IDtmOnlineDiagnosis::kIid)
        return static_cast<IDtmOnlineDiagnosis*>(this);
    if (iid == IDtmImportExport::kIid)
        return static_cast<IDtmImportExport*>(this);
    if (iid == IDtmDocumentation::kIid)
        return static_cast<IDtmDocumentation*>(this);
    if (iid == IDtmChannel::kIid)
        return static_cast<IDtmChannel*>(this);
    if (iid == IFdtEvents::kIid)
        return static_cast<IFdtEvents*>(this);
    if (iid == IFdtCommunicationEvents::kIid)
        return static_cast<IFdtCommunicationEvents*>(this);
    if (iid == IContextProvider::kIid)
        return static_cast<IContextProvider*>(this);
    if (iid == IInternalFDT12Util::kIid)
        return static_cast<IInternalFDT12Util*>(this);
    if (iid == IDtmSDK::kIid)
        return static_cast<IDtmSDK*>(this);
    if (iid == IDtmSDK2::kIid)
        return static_cast<IDtmSDK2*>(this);
    if (iid == IDtmSDKAuditTrailEvents::kIid)
        return static_cast<IDtmSDKAuditTrailEvents*>(this);
    if (iid == IDtmSDKAuditTrialEvents::kIid)
        return static_cast<IDtmSDKAuditTrialEvents*>(this);
    if (iid == IFdtModelProvider::kIid)
        return static_cast<IFdtModelProvider*>(this);
    if (iid == IGUIContCallBack::kIid)
        return static_cast<IGUIContCallBack*>(this);
    if (iid == IActiveXCallBack::kIid)
        return static_cast<IActiveXCallBack*>(this);
    // IPersistPropertyBag derives from IPersist, so both iids share one pointer.
    if (iid == IPersistPropertyBag::kIid || iid == IPersist::kIid)
        return static_cast<IPersistPropertyBag*>(this);
    if (iid == IJobsBusinessObject::kIid)
        return static_cast<IJobsBusinessObject*>(this);
    if (iid == ICommBusinessObject::kIid)
        return static_cast<ICommBusinessObject*>(this);
    return CObject::FindInterface(iid);
}

void clsFDT12BusinessObject::SetFdtDtmState(i_enumFDTDTMState state)
{
    // The state is stored first, so GetFdtDtmState reports it even when the mirror write below
    // throws or is skipped.
    m_FdtDtmState = state;
    if (!m_Context)
        return;
    const auto definition = FindDefinition(m_Context.Get(), i_ddmaTOffline, kFdtDtmStateName);
    // If the description has no such definition or variable, the mirror is left unwritten and
    // nothing is reported.
    if (!definition)
        return;
    const auto variable = FindVariable(m_Context.Get(), i_ddmaTOffline, definition.Get());
    if (variable)
        StoreValue(WrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel).Get(), i_ddmaTOffline,
                   definition.Get(), variable.Get(), plat::CVariant(static_cast<INT>(state)));
}

void clsFDT12BusinessObject::ReleaseFrameReferences()
{
    m_CommunicationEventSink.Reset();
    m_Container.Reset();
    m_ParentComm.Reset();
    m_XmlConverter.reset();
}

std::u16string clsFDT12BusinessObject::FunctionKey(std::int32_t functionId)
{
    // For example, 10009 becomes "FUNCID10009". This is the key of the disabled-id list and of the
    // SDK GUI function list.
    return u"FUNCID" + plat::DecimalText(functionId);
}

bool clsFDT12BusinessObject::IsFunctionDisabled(std::int32_t functionId) const
{
    return m_DisabledFunctionIds.Exists(FunctionKey(functionId));
}

void clsFDT12BusinessObject::DisableFunction(std::int32_t functionId)
{
    // A second disable of the same id changes nothing and does not republish.
    if (IsFunctionDisabled(functionId))
        return;
    m_DisabledFunctionIds.Add(FunctionKey(functionId), functionId);
    PublishDisabledFunctionIds();
}

void clsFDT12BusinessObject::EnableFunction(std::int32_t functionId)
{
    // Remove fails for an id that was not disabled, and then nothing is republished.
    if (!m_DisabledFunctionIds.Remove(FunctionKey(functionId)))
        return;
    PublishDisabledFunctionIds();
}

std::u16string clsFDT12BusinessObject::DisabledFunctionIdsText() const
{
    std::u16string text;
    // With no SDK GUI function list the text is empty, even while ids are disabled.
    if (!m_SdkGuiFunctions)
        return text;
    // With 10009 and 20001 disabled and only 20001 in the SDK list, the text is " 10009()
    // 20001(<its ID>)". An id the list lacks gets empty parentheses, and the order follows the
    // keyed list.
    for (const auto& entry : m_DisabledFunctionIds) {
        text += u' ';
        text += plat::DecimalText(entry.value);
        text += u'(';
        if (const clsDTMFunction* function = m_SdkGuiFunctions->Find(entry.key))
            text += function->ID;
        text += u')';
    }
    return text;
}

void clsFDT12BusinessObject::PublishDisabledFunctionIds()
{
    // The whole text is rewritten on each change; the header states that a name the description
    // does not know writes nothing.
    SetOfflineVariable(kDisabledFunctionIdsName, plat::CVariant(DisabledFunctionIdsText()));
}

const plat::SClassEntry& FDT12BusinessObjectClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = clsFDT12BusinessObject::kClsid,
        .progId = clsFDT12BusinessObject::kProgId,
        .versionedProgId = std::u16string(clsFDT12BusinessObject::kProgId) + u".1",
        .description = u"clsFDT12BusinessObject Class",
        // The job engine's asynchronizer may be missing: its error is the creation's.
        .create = [](REFIID iid, void** object) noexcept -> HRESULT {
            // HostEntryPoint turns a thrown host error into the HRESULT the factory returns.
            return HostEntryPoint([&] { return plat::CreateInstanceOf<clsFDT12BusinessObject>(iid, object); });
        },
    };
    return entry;
}

void clsFDT12BusinessObject::AbortOnlineJobs()
{
    m_JobEngine->AbortOnlineJobs();
}

void clsFDT12BusinessObject::SetCommunicationEventSink(IFdtCommunicationEvents* sink)
{
    m_CommunicationEventSink = sink;
}

// The sink may be replaced by the call it receives: it is held for the call.
HRESULT clsFDT12BusinessObject::OnAbort(BSTR communicationReference)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_CommunicationEventSink;
    return sink ? sink->OnAbort(communicationReference) : S_OK;
}

HRESULT clsFDT12BusinessObject::OnConnectResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_CommunicationEventSink;
    return sink ? sink->OnConnectResponse(invokeId, response) : S_OK;
}

HRESULT clsFDT12BusinessObject::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_CommunicationEventSink;
    return sink ? sink->OnDisconnectResponse(invokeId, response) : S_OK;
}

HRESULT clsFDT12BusinessObject::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    const plat::CComPtr<IFdtCommunicationEvents> sink = m_CommunicationEventSink;
    return sink ? sink->OnTransactionResponse(invokeId, response) : S_OK;
}

// Defines the default face's dispatch from the same member list as its declaration in the header,
// so the two cannot drift apart.
DTM_DEFINE_DISPATCH(_clsFDT12BusinessObject, IDispatch, _clsFDT12BusinessObject_MEMBERS)

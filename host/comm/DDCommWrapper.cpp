#include "host/comm/DDCommWrapper.h"

#include "core/com/SDKManagerInterfaces.h"
#include "host/documents/API32Helper.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/RegUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/VbConvert.h"
#include "platform/joinery/CommunicationSDK.h"
#include "platform/loop/EventLoop.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

constexpr char16_t kCommonSettingsKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\";

// A registry value as a 32-bit number; `fallback` when it is missing or no number.
std::int32_t LongOf(const plat::CVariant& value, std::int32_t fallback)
{
    plat::CVariant number;
    if (value.vt == VT_NULL || value.vt == VT_EMPTY || FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return fallback;
    return number.lVal;
}

std::u16string BstrText(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

HRESULT AnswerBool(VARIANT_BOOL* result, bool value)
{
    if (!result)
        return E_POINTER;
    *result = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <typename I>
HRESULT AnswerObject(I** result, const plat::CComPtr<I>& object)
{
    if (!result)
        return E_POINTER;
    return object.CopyTo(result);
}

// The communication reference of a connect response; "" when it holds none.
std::u16string ConnectReference(std::u16string_view response)
{
    clsXml document;
    document.putSchemaPath(HostSchemaPath());
    document.putXmlStream(response);
    return document.GetInformation(u"FDT/ConnectResponse/communicationReference");
}

// The reply data items of the transaction: the Reply of transaction
// TransNumber in its command's transaction set.
plat::CComPtr<ICDDDataItemList> ReplyItems(ICDDTransactionDef* transaction)
{
    const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction, &ICDDTransactionDef::get_Command);
    const plat::CComPtr<ICDDTransactionSet> set = WrapperRead(command.Get(), &ICDDCommand::get_TransactionSet);
    const LONG number = WrapperRead(transaction, &ICDDTransactionDef::get_TransNumber);
    const plat::CComPtr<ICDDTransaction> entry = WrapperRead(set.Get(), &ICDDTransactionSet::get_Item, number);
    return WrapperRead(entry.Get(), &ICDDTransaction::get_Reply);
}

// The kind of object a reference item of the reply refers to; nothing for
// a constant item.
std::optional<i_enumDDObjectKind> ReferencedKind(ICDDDataItem* item)
{
    if (WrapperRead(item, &ICDDDataItem::get_Kind) != i_dddiTReference)
        return std::nullopt;
    const plat::CComPtr<ICDDReference> reference = WrapperRead(item, &ICDDDataItem::get_Reference);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(reference.Get(), &ICDDReference::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
}

} // namespace

plat::CComPtr<CDDCommWrapper> CDDCommWrapper::Create()
{
    plat::CComPtr<CDDCommWrapper> wrapper = plat::CreateComObject<CDDCommWrapper>();
    if (!wrapper)
        throw std::bad_alloc();
    wrapper->ReadSettings();
    wrapper->CreateAsynchronizers();
    return wrapper;
}

const plat::CDispatchTable& CDDCommWrapper::DispatchTable()
{
    return joinery::DispatchTableOf<CDDCommWrapper, IDDCommunication>();
}

CDDCommWrapper::CDDCommWrapper() = default;

CDDCommWrapper::~CDDCommWrapper()
{
    m_DevManBlock.reset();
    m_Asynchronizer.Release();
    m_connectRecoverEvents.Release();
}

void* CDDCommWrapper::FindInterface(REFIID iid)
{
    if (iid == IEDDCommSilmulatorCallBack::kIid)
        return static_cast<IEDDCommSilmulatorCallBack*>(this);
    return CObject::FindInterface(iid);
}

void CDDCommWrapper::ReadSettings()
{
    m_EmulatorMode = LongOf(RegUtil_GetEmulatorValue(u"mode"), 0);
    m_timeOutMs = LongOf(RegUtil_GetRegValue(kCommonSettingsKey, u"Timeout", plat::CVariant(kDefaultTimeoutMs)),
                         kDefaultTimeoutMs);
    if (m_timeOutMs <= 0)
        m_timeOutMs = kDefaultTimeoutMs;
}

void CDDCommWrapper::CreateAsynchronizers()
{
    HRESULT created = m_connectRecoverEvents.Create([](const VARIANT&) {}, [] {});
    if (SUCCEEDED(created))
        created = m_connectRecoverEvents->StopTimer();
    if (SUCCEEDED(created)) {
        // The handlers run on this object's thread while it lives: the
        // client disconnects them before the object goes.
        created = m_Asynchronizer.Create([this](const VARIANT&) { SignalEvent(); }, [this] { TimerEvent(); });
    }
    if (FAILED(created))
        throw EHostError(created, kErrorSource, u"The asynchronizer cannot be created");
}

// ---- IDDCommunication ---------------------------------------------------

HRESULT CDDCommWrapper::Initialize(IDDCommunicationCallBack* callBack)
{
    return HostEntryPoint([&] {
        KVXCommunicationCallBack = callBack;
        CommunicationReference.clear();
        return m_Asynchronizer ? m_Asynchronizer->StartTimer(kTimeOutWatchMs) : S_OK;
    });
}

HRESULT CDDCommWrapper::QueryDisconnect(VARIANT_BOOL* result)
{
    const bool synchronousPending = std::any_of(CommandsInProgress.begin(), CommandsInProgress.end(),
                                                [](const auto& entry) { return !entry.value->IsAsync; });
    return AnswerBool(result, !synchronousPending);
}

HRESULT CDDCommWrapper::Disconnect()
{
    KVXCommunicationCallBack.Reset();
    DeleteCommandsInProgress();
    m_AddressInformation.Reset();
    FDTContainer.Reset();
    m_DevManBlock.reset();
    KVXContext.Reset();
    m_businessObject = nullptr;
    return S_OK;
}

HRESULT CDDCommWrapper::get_AddressDescription(ICDDNamedVariantSet** result)
{
    return AnswerObject(result, m_AddressInformation);
}

HRESULT CDDCommWrapper::put_AddressDescription(ICDDNamedVariantSet* value)
{
    m_AddressInformation = value;
    return S_OK;
}

HRESULT CDDCommWrapper::ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                                           VARIANT_BOOL* result)
{
    if (!result || !transaction || !*transaction)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        // A call inside the wait may let the wrapper go.
        const plat::CComPtr<CDDCommWrapper> keep(this);
        ICDDTransactionDef* run = *transaction;
        if (!EstablishConnectionOnDemand()) {
            Signal(i_kvxSStopped, run);
            wrapper_read::Check(run->put_CommunicationResult(ResultOfUnreachableDevice()));
            return S_OK;
        }
        DoCheckConnection();
        if (!DeviceAccepted || !m_FDTCommunication || m_bAbort) {
            Signal(i_kvxSStopped, run);
            wrapper_read::Check(run->put_CommunicationResult(ResultOfUnreachableDevice()));
            Signal(i_kvxSStopped, run);
            return S_OK;
        }
        const CommunicationObjectPtr record = NewTransactionRecord(access, run, false);
        if (!ProcessExecuteTransaction(record))
            return S_OK;
        *result = WaitForRecord(record) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CDDCommWrapper::AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                VARIANT_BOOL* result)
{
    if (!result || !transaction)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        if (!EstablishConnectionOnDemand()) {
            const LONG state = GetOnlineState(i_ddmaTOnline);
            i_enumDDBuiltinResponses answer = i_BI_COMM_ERR;
            if (state == DTMOnlineStateNotConnected &&
                (ConnectionResponse == i_BI_NO_DEVICE || ConnectionResponse == i_BI_ABORT))
                answer = ConnectionResponse;
            wrapper_read::Check(transaction->put_CommunicationResult(answer));
            i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
            wrapper_read::Check(KVXCommunicationCallBack
                                    ? KVXCommunicationCallBack->AsyncExecuteTransactionEnd(i_ddmaTOnline, transaction,
                                                                                          &ended)
                                    : E_POINTER);
            Signal(i_kvxSStopped, transaction);
            return S_OK;
        }
        DoCheckConnection();
        if (!DeviceAccepted || !m_FDTCommunication || m_bAbort) {
            MarkReplyAvailable(access, transaction);
            Signal(i_kvxSStopped, transaction);
            return S_OK;
        }
        *result = ProcessExecuteTransaction(NewTransactionRecord(access, transaction, true)) ? VARIANT_TRUE
                                                                                             : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CDDCommWrapper::EstablishConnection(VARIANT_BOOL* result)
{
    m_bAbort = false;
    InRecoverConnection = false;
    ForceDisconnect = false;
    return AnswerBool(result, StartConnection());
}

// The connect and disconnect requests come with the online-state machine;
// until then the connection is the business of whoever attached the channel.
HRESULT CDDCommWrapper::DisestablishConnection(VARIANT_BOOL* result)
{
    ForceDisconnect = true;
    return AnswerBool(result, false);
}

HRESULT CDDCommWrapper::IsOnline(VARIANT_BOOL* result)
{
    return HostEntryPoint([&] {
        DoCheckConnection();
        const LONG state = GetOnlineState(i_ddmaTOffline);
        const bool checked = state == DTMOnlineStateConnected && m_checkConnectionState == ccsChecked;
        const bool changing = state == DTMOnlineStateConnecting || state == DTMOnlineStateCheckConnection ||
                              state == DTMOnlineStateDisconnecting || state == DTMOnlineStatePrepareDisonnect;
        bool online = checked || changing;
        if (InRecoverConnection)
            online = checked;
        else if (m_reconnectRetriesLeft != 0 && AutoReconnect)
            online = online || (!ForceDisconnect && state == DTMOnlineStateNotConnected);
        return AnswerBool(result, online);
    });
}

HRESULT CDDCommWrapper::get_CommunicationMode(i_enumCommunicationMode* result)
{
    if (!result)
        return E_POINTER;
    *result = i_kvxMDefault;
    return S_OK;
}

HRESULT CDDCommWrapper::put_CommunicationMode(i_enumCommunicationMode)
{
    return S_OK;
}

// ---- IFdtCommunicationEvents --------------------------------------------

HRESULT CDDCommWrapper::OnAbort(BSTR)
{
    return HostEntryPoint([&] {
        m_bAbort = true;
        CommunicationReference.clear();
        // The channel answers none of the requests in progress any more.
        while (!CommandsInProgress.Empty()) {
            const CommunicationObjectPtr record = CommandsInProgress.First();
            CommandsInProgress.Remove(record->InvokeID);
            record->Abandon(KVXCommunicationCallBack.Get());
        }
        return S_OK;
    });
}

HRESULT CDDCommWrapper::OnConnectResponse(BSTR, BSTR response)
{
    return HostEntryPoint([&] {
        CommunicationReference = ConnectReference(plat::BstrView(response));
        return S_OK;
    });
}

HRESULT CDDCommWrapper::OnDisconnectResponse(BSTR, BSTR)
{
    CommunicationReference.clear();
    return S_OK;
}

HRESULT CDDCommWrapper::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        QueueResponse(BstrText(invokeId), plat::BstrView(response));
        return S_OK;
    });
}

// ---- IFDTCommWrapper ----------------------------------------------------

HRESULT CDDCommWrapper::get_FDTCommunication(IFdtCommunication** result)
{
    return AnswerObject(result, plat::CComPtr<IFdtCommunication>(m_FDTCommunication.Get()));
}

HRESULT CDDCommWrapper::putref_FDTCommunication(IFdtCommunication* value)
{
    return HostEntryPoint([&] {
        plat::CComPtr<ISDKManagerCfg> cfg;
        if (KVXContext) {
            plat::CComPtr<ISDK2StdCode> manager;
            if (SUCCEEDED(KVXContext->get_SDKManager(manager.Out())) && manager)
                cfg = manager.As<ISDKManagerCfg>();
        }
        const plat::CComPtr<IFdtCommunicationEvents> businessEvents =
            m_businessObject ? plat::CComPtr<ICommBusinessObject>(m_businessObject).As<IFdtCommunicationEvents>()
                             : plat::CComPtr<IFdtCommunicationEvents>();
        if (!value) {
            if (m_FDTCommunication) {
                DeleteCommandsInProgress();
                m_FDTCommunication->putref_CommunicationDTM(nullptr);
                m_FDTCommunication->SetChannelEventSink(nullptr);
                if (m_businessObject)
                    m_businessObject->SetCommunicationEventSink(nullptr);
                m_FDTCommunication.Reset();
                m_checkConnectionState = ccsNotActive;
                CommunicationReference.clear();
            }
            if (cfg)
                cfg->SetCommModule(nullptr);
            return S_OK;
        }
        if (!m_FDTCommunication)
            m_FDTCommunication = clsFDTComm::Create();
        DeleteCommandsInProgress();
        m_FDTCommunication->putref_CommunicationDTM(value);
        m_FDTCommunication->SetChannelEventSink(businessEvents.Get());
        if (m_businessObject)
            m_businessObject->SetCommunicationEventSink(m_FDTCommunication.Get());
        if (cfg)
            cfg->SetCommModule(m_FDTCommunication.As<ICommunicationSDK>().Get());
        ForceDisconnect = false;
        InRecoverConnection = false;
        m_bAbort = false;
        m_checkConnectionState = ccsNotActive;
        return S_OK;
    });
}

HRESULT CDDCommWrapper::get_FDTContainer(IFdtContainer** result)
{
    return AnswerObject(result, FDTContainer);
}

HRESULT CDDCommWrapper::putref_FDTContainer(IFdtContainer* value)
{
    FDTContainer = value;
    return S_OK;
}

HRESULT CDDCommWrapper::get_IsConnecting(VARIANT_BOOL* result)
{
    if (m_bAbort)
        return AnswerBool(result, false);
    const bool pending = std::any_of(CommandsInProgress.begin(), CommandsInProgress.end(), [](const auto& entry) {
        return entry.value->Kind == CCommunicationObject::kConnectRequest && !entry.value->TimedOut;
    });
    if (m_checkConnectionState == ccsCheckRequest && !pending)
        DoCheckConnection();
    return AnswerBool(result, pending || m_checkConnectionState == ccsCheckInProgress ||
                                  m_checkConnectionState == ccsCheckRequest);
}

HRESULT CDDCommWrapper::get_KVXCommunicationCallBack(IDDCommunicationCallBack** result)
{
    return AnswerObject(result, KVXCommunicationCallBack);
}

HRESULT CDDCommWrapper::get_KVXContext(IDDContext** result)
{
    return AnswerObject(result, KVXContext);
}

HRESULT CDDCommWrapper::get_CheckConnectionState(CheckConnectionState* state)
{
    if (!state)
        return E_POINTER;
    *state = m_checkConnectionState;
    return S_OK;
}

// ---- Internal operations ------------------------------------------------

void CDDCommWrapper::SetContext(IDDContext* context)
{
    KVXContext = context;
    AutoReconnect = true;
    if (!context)
        return;
    const plat::CComPtr<IDDInformation> information = WrapperRead(context, &IDDContext::get_Information);
    const std::u16string device = WrapperRead(information.Get(), &IDDInformation::get_DeviceName).Text();
    AutoReconnect = LongOf(RegUtil_GetDtmSetting(device, u"AutoReconnect", plat::CVariant(LONG(1))), 1) == 1;
    CheckIndexDuringMapBlockAddress =
        LongOf(RegUtil_GetDtmSetting(device, u"DoNotCheckIndexDuringMapBlockAddress", plat::CVariant(LONG(0))), 0) ==
        0;
}

bool CDDCommWrapper::SetCheckConnectionState(CheckConnectionState state)
{
    const CheckConnectionState from = m_checkConnectionState;
    const auto fromAny = [from](std::initializer_list<CheckConnectionState> allowed) {
        return std::find(allowed.begin(), allowed.end(), from) != allowed.end();
    };
    bool allowed = false;
    switch (state) {
    case ccsNotActive:
        allowed = from != ccsCheckInProgress && from != ccsNotActive;
        break;
    case ccsConnecting:
        allowed = fromAny({ccsNotActive, ccsWrongDevice, ccsNoDevice});
        break;
    case ccsCheckRequest:
        allowed = fromAny({ccsConnecting, ccsChecked});
        break;
    case ccsCheckInProgress:
        allowed = from == ccsCheckRequest;
        break;
    case ccsChecked:
    case ccsWrongDevice:
        allowed = from == ccsCheckInProgress;
        break;
    case ccsNoDevice:
        allowed = fromAny({ccsConnecting, ccsCheckRequest, ccsChecked});
        break;
    default:
        break;
    }
    if (allowed)
        m_checkConnectionState = state;
    return allowed;
}

LONG CDDCommWrapper::GetOnlineState(i_enumDDAccessType access) const
{
    if (!KVXContext)
        return DTMOnlineStateNotConnected;
    const plat::CComPtr<IDDStatus> status = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, access);
    const plat::CBstr name(kOnlineStateName);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, name.Get());
    const plat::CComPtr<ICDDObject> object = WrapperRead(status.Get(), &IDDStatus::ReadObject, definition.Get());
    plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    if (!WrapperRead(variable.Get(), &ICDDVariable::get_Available)) {
        const plat::CComPtr<IDDProcessingModel> model =
            WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
        wrapper_read::Check(model->ReadVariable(access, definition.Get(), variable.Out()));
    }
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Int);
}

bool CDDCommWrapper::IsExclusiveCommunication() const
{
    return m_FDTCommunication && !m_FDTCommunication->ExclusiveUserID().empty();
}

void CDDCommWrapper::DispatchMessages()
{
    ++m_dispatchDepth;
    plat::CEventLoop::Current().PumpOnce();
    --m_dispatchDepth;
}

// ---- The transaction road -----------------------------------------------

bool CDDCommWrapper::EstablishConnectionOnDemand()
{
    const LONG state = GetOnlineState(i_ddmaTOnline);
    if (ForceDisconnect || state != DTMOnlineStateNotConnected)
        return state != DTMOnlineStateWrongDevice;
    if (!StartConnection())
        return false;
    ++m_dispatchDepth;
    LONG now = state;
    plat::CEventLoop::Current().PumpUntil(
        [&] {
            DoCheckConnection();
            now = GetOnlineState(i_ddmaTOnline);
            return now != DTMOnlineStateConnecting && now != DTMOnlineStateCheckConnection;
        },
        static_cast<std::uint32_t>(m_timeOutMs));
    --m_dispatchDepth;
    return GetOnlineState(i_ddmaTOnline) == DTMOnlineStateConnected;
}

// The online-state machine that sends the connect request is not built
// yet: no connection starts on demand.
bool CDDCommWrapper::StartConnection()
{
    return false;
}

i_enumDDBuiltinResponses CDDCommWrapper::ResultOfUnreachableDevice() const
{
    const LONG state = GetOnlineState(i_ddmaTOnline);
    return state == DTMOnlineStateNoDevice || state == DTMOnlineStateWrongDevice ? i_BI_NO_DEVICE : i_BI_COMM_ERR;
}

CommunicationObjectPtr CDDCommWrapper::NewTransactionRecord(i_enumDDAccessType access,
                                                            ICDDTransactionDef* transaction, bool async)
{
    auto record = std::make_shared<CCommunicationObject>();
    std::u16string invokeId = API32Helper_NewGuidString();
    if (async)
        record->InitializeASync(KVXContext.Get(), std::move(invokeId), CCommunicationObject::kTransaction, access,
                                transaction);
    else
        record->InitializeSync(KVXContext.Get(), std::move(invokeId), CCommunicationObject::kTransaction, access,
                               transaction);
    record->ComParent = this;
    return record;
}

// A request that cannot be sent gives -1 (i_BI_ERROR) and sends nothing.
bool CDDCommWrapper::ProcessExecuteTransaction(const CommunicationObjectPtr& record)
{
    if (m_EmulatorMode == 1)
        return SendToSimulator(record);
    bool ok = false;
    const std::u16string document = CDpv1Documents::PreExecuteCommand(
        *record->TransactionDef, CommunicationReference, KVXCommunicationCallBack.Get(), m_DevManBlock.get(), ok);
    if (!ok) {
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_ERROR));
        return false;
    }
    CommandsInProgressAdd(record, record->InvokeID);
    const plat::CBstr invokeId(record->InvokeID);
    const plat::CBstr text(document);
    VARIANT_BOOL taken = VARIANT_FALSE;
    const HRESULT sent = m_FDTCommunication->TransactionRequest(invokeId.Get(), text.Get(), &taken);
    if (FAILED(sent) || taken == VARIANT_FALSE) {
        CommandsInProgressRemove(record->InvokeID);
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_ERROR));
        return false;
    }
    return true;
}

bool CDDCommWrapper::SendToSimulator(const CommunicationObjectPtr& record)
{
    CommandsInProgressAdd(record, record->InvokeID);
    try {
        StartSimulatorRun(record->TransactionDef.Get(), record->InvokeID);
    } catch (...) {
        CommandsInProgressRemove(record->InvokeID);
        throw;
    }
    return true;
}

// One exchange handed to the outside simulator: its data object carries
// the address description, the wrapper as callback, the transaction, the
// invoke id and the frames. The wrapper waits for Finisched whatever the
// caller does, so every run is asynchronous to the simulator.
void CDDCommWrapper::StartSimulatorRun(ICDDTransactionDef* transaction, const std::u16string& invokeId)
{
    plat::CComPtr<IEDDCommSilmulatorData> data;
    HRESULT made = CoCreateInstance(kSimulatorDataClsid, nullptr, CLSCTX_ALL, IEDDCommSilmulatorData::kIid,
                                    data.OutVoid());
    if (FAILED(made))
        throw EHostError(made, kErrorSource, u"The communication simulator's data object cannot be created");
    wrapper_read::Check(data->putref_AddressInformation(m_AddressInformation.Get()));
    wrapper_read::Check(data->putref_Callback(this));
    wrapper_read::Check(data->putref_TransactionDef(transaction));
    wrapper_read::Check(data->put_TagData(plat::CVariant(invokeId)));
    plat::CBstr request;
    plat::CBstr reply;
    VARIANT_BOOL built = VARIANT_FALSE;
    if (KVXCommunicationCallBack) {
        KVXCommunicationCallBack->GetRequestFrame(transaction, request.Out(), &built);
        KVXCommunicationCallBack->GetReplyFrame(transaction, reply.Out(), &built);
    }
    wrapper_read::Check(data->put_RequestData(request.Get()));
    wrapper_read::Check(data->put_ResponseData(reply.Get()));
    enumCommandCallType callType = cctAsynchronous;
    wrapper_read::Check(data->put_CommandCallType(&callType));

    plat::CComPtr<IEDDCommSilmulatorEntry> entry;
    made = CoCreateInstance(kSimulatorEntryClsid, nullptr, CLSCTX_ALL, IEDDCommSilmulatorEntry::kIid,
                            entry.OutVoid());
    if (FAILED(made))
        throw EHostError(made, kErrorSource, u"The communication simulator cannot be created");
    m_simulatorEntry = entry;
    Signal(i_kvxSPending, transaction);
    IEDDCommSilmulatorData* started = data.Get();
    wrapper_read::Check(entry->StartCommunication(&started));
}

// Waits, with the core GUI locked, until the record is finished or
// abandoned. The time-out watch ends a record that nobody answers; should
// its timer not come, the wait ends itself a watch period later.
bool CDDCommWrapper::WaitForRecord(const CommunicationObjectPtr& record)
{
    const plat::CComPtr<IDDGUI> gui = WrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    plat::CComPtr<IDDGUIManage> manage;
    wrapper_read::Check(gui.QueryInterface(manage));
    ++m_dispatchDepth;
    plat::CComPtr<IUnknown> lock;
    const HRESULT locked = manage->GetLockObject(lock.Out());
    bool ended = false;
    try {
        wrapper_read::Check(locked);
        ended = plat::CEventLoop::Current().PumpUntil(
            [&] {
                if (record->Finished || record->Abort)
                    return true;
                if (IsExclusiveCommunication()) {
                    AbandonForExclusive(*record);
                    return true;
                }
                return false;
            },
            static_cast<std::uint32_t>(m_timeOutMs) + 2 * kTimeOutWatchMs);
    } catch (...) {
        --m_dispatchDepth;
        CommandsInProgressRemove(record->InvokeID);
        throw;
    }
    --m_dispatchDepth;
    CommandsInProgressRemove(record->InvokeID);
    lock.Reset();
    if (!ended) {
        record->SetTimeOut(false);
        record->Abandon(KVXCommunicationCallBack.Get());
        if (m_FDTCommunication)
            m_FDTCommunication->DeleteJob(record->InvokeID);
    }
    if (!record->TransactionDef)
        return true;
    return WrapperRead(record->TransactionDef.Get(), &ICDDTransactionDef::get_CommunicationResult) == i_BI_SUCCESS;
}

// Another client holds exclusive communication: the request leaves the
// proxy's queue, its reply variables say why, and the transaction is
// abandoned (-2) rather than left looking successful.
void CDDCommWrapper::AbandonForExclusive(CCommunicationObject& record)
{
    m_FDTCommunication->AbortCommJob(record.InvokeID);
    MarkReplyVariables(record.TransactionDef.Get());
    record.Abandon(KVXCommunicationCallBack.Get());
}

void CDDCommWrapper::MarkReplyVariables(ICDDTransactionDef* transaction)
{
    if (!transaction)
        return;
    const plat::CComPtr<IDDStatus> online = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOnline);
    const plat::CBstr text(kExclusiveErrorText);
    const plat::CComPtr<ICDDDataItemList> items = ReplyItems(transaction);
    ForEachWrapperElement<ICDDDataItem>(items.Get(), [&](ICDDDataItem* item) {
        if (WrapperRead(item, &ICDDDataItem::get_Index) || WrapperRead(item, &ICDDDataItem::get_Info) ||
            ReferencedKind(item) != i_ddoKVariableDef)
            return;
        const plat::CComPtr<ICDDObject> object = WrapperRead(item, &ICDDDataItem::get_ReferencedObject);
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        wrapper_read::Check(variable->put_ErrorCode(kExclusiveErrorCode));
        wrapper_read::Check(variable->put_ErrorText(text.Get()));
        VARIANT_BOOL written = VARIANT_FALSE;
        wrapper_read::Check(online->WriteObject(object.Get(), &written));
    });
}

// A transaction that is not started still leaves its reply values usable:
// the variables and arrays it would have read count as available in the
// store of its access.
void CDDCommWrapper::MarkReplyAvailable(i_enumDDAccessType access, ICDDTransactionDef* transaction)
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, access);
    const plat::CComPtr<ICDDDataItemList> items = ReplyItems(transaction);
    ForEachWrapperElement<ICDDDataItem>(items.Get(), [&](ICDDDataItem* item) {
        const std::optional<i_enumDDObjectKind> kind = ReferencedKind(item);
        if (kind != i_ddoKVariableDef && kind != i_ddoKArrayDef)
            return;
        const plat::CComPtr<ICDDReference> reference = WrapperRead(item, &ICDDDataItem::get_Reference);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(reference.Get(), &ICDDReference::get_Definition);
        wrapper_read::Check(status->SetVariableAvailable(definition.Get(), VARIANT_TRUE));
    });
}

// ---- Replies ------------------------------------------------------------

void CDDCommWrapper::QueueResponse(const std::u16string& invokeId, std::u16string_view response)
{
    std::u16string entry = invokeId;
    entry += u':';
    entry += response;
    ResponseQueue.Add(invokeId, std::move(entry));
    const HRESULT signalled = m_Asynchronizer ? m_Asynchronizer->Signal(plat::CVariant(LONG(1))) : E_POINTER;
    if (FAILED(signalled)) {
        ResponseQueue.Remove(invokeId);
        throw EHostError(signalled, kErrorSource, u"The response cannot be signalled");
    }
}

HRESULT CDDCommWrapper::Finisched(IEDDCommSilmulatorData** data)
{
    if (!data || !*data)
        return E_POINTER;
    return HostEntryPoint([&] {
        if (m_EmulatorMode == 2)
            return S_OK;
        const plat::CVariant tag = WrapperRead(*data, &IEDDCommSilmulatorData::get_TagData);
        std::u16string invokeId;
        wrapper_read::Check(plat::VbCStr(tag, invokeId));
        CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
        if (!found)
            return S_OK;
        const CommunicationObjectPtr record = *found;
        plat::CBstr response = WrapperRead(*data, &IEDDCommSilmulatorData::get_ResponseData);
        std::u16string frame;
        VARIANT_BOOL done = VARIANT_FALSE;
        if (WrapperRead(*data, &IEDDCommSilmulatorData::get_ResponseType) == rtInfo) {
            record->TransactionDef = WrapperRead(*data, &IEDDCommSilmulatorData::get_TransactionDef);
            plat::CBstr reply;
            wrapper_read::Check(KVXCommunicationCallBack->GetReplyFrame(record->TransactionDef.Get(), reply.Out(),
                                                                        &done));
            frame = reply.Text();
        } else {
            frame = response.Text();
            wrapper_read::Check(
                KVXCommunicationCallBack->SetReplyFrame(record->TransactionDef.Get(), response.Get(), &done));
        }
        record->ResponseFrame = std::move(frame);
        QueueResponse(invokeId, response.Text());
        return S_OK;
    });
}

// One queued response, the oldest, per signal.
void CDDCommWrapper::SignalEvent()
{
    if (ResponseQueue.Empty())
        return;
    const std::u16string entry = ResponseQueue.First();
    const std::u16string key = ResponseQueue.FirstKey();
    const std::size_t colon = entry.find(u':');
    if (colon == std::u16string::npos) {
        ResponseQueue.Remove(key);
        return;
    }
    const std::u16string invokeId = entry.substr(0, colon);
    const std::u16string* stored = ResponseQueue.Find(invokeId);
    if (!stored || *stored != entry) {
        ResponseQueue.Remove(key);
        return;
    }
    ResponseQueue.Remove(invokeId);
    try {
        ProcessTransaction(invokeId, entry.substr(colon + 1));
    } catch (const std::exception&) {
        // The exchange's own failure: the record is finished, the queue goes on.
    }
}

void CDDCommWrapper::ProcessTransaction(const std::u16string& invokeId, const std::u16string& response)
{
    CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
    if (!found)
        return;
    const CommunicationObjectPtr record = *found;
    if (response.empty()) {
        CommandsInProgressRemove(invokeId);
        record->Abandon(KVXCommunicationCallBack.Get());
        return;
    }
    if (m_EmulatorMode == 1) {
        const plat::CBstr frame(response);
        VARIANT_BOOL done = VARIANT_FALSE;
        wrapper_read::Check(KVXCommunicationCallBack->SetReplyFrame(record->TransactionDef.Get(), frame.Get(), &done));
        wrapper_read::Check(record->TransactionDef->put_CommandResponseCode(0));
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_SUCCESS));
        FinishRecord(*record);
        return;
    }
    bool answered = false;
    try {
        answered = CDpv1Documents::PostExecuteCommand(*record->TransactionDef, response,
                                                      KVXCommunicationCallBack.Get());
    } catch (const EHostError&) {
        // A response that does not read is no answer: the transaction must
        // not be left looking successful.
        wrapper_read::Check(record->TransactionDef->put_CommandResponseCode(-1));
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_COMM_ERR));
    }
    if (answered && m_EmulatorMode == 2)
        StartSimulatorRun(record->TransactionDef.Get(), invokeId);
    FinishRecord(*record);
}

void CDDCommWrapper::FinishRecord(CCommunicationObject& record)
{
    record.Finished = true;
    CommandsInProgressRemove(record.InvokeID);
    EndForCore(record);
}

void CDDCommWrapper::EndForCore(const CCommunicationObject& record)
{
    if (!record.IsAsync)
        return;
    i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
    wrapper_read::Check(KVXCommunicationCallBack ? KVXCommunicationCallBack->AsyncExecuteTransactionEnd(
                                                       record.AccessMode, record.TransactionDef.Get(), &ended)
                                                 : E_POINTER);
}

// ---- The time-out watch -------------------------------------------------

void CDDCommWrapper::TimerEvent()
{
    if (TimeOutCheckBusy)
        return;
    TimeOutCheckBusy = true;
    try {
        if (HasProcessingModel())
            WatchTimeOuts();
    } catch (const std::exception&) {
        // The next pass looks again.
    }
    TimeOutCheckBusy = false;
}

// A timed-out record is abandoned (-2; an asynchronous transaction is ended
// for the core) and its job leaves the proxy.
void CDDCommWrapper::WatchTimeOuts()
{
    const plat::CComPtr<CDDCommWrapper> keep(this);
    std::vector<CommunicationObjectPtr> records;
    for (const auto& entry : CommandsInProgress)
        records.push_back(entry.value);
    for (const CommunicationObjectPtr& record : records) {
        record->IsTimeOut(m_timeOutMs, true, true);
        if (!record->TimedOut)
            continue;
        CommandsInProgressRemove(record->InvokeID);
        if (m_FDTCommunication)
            m_FDTCommunication->DeleteJob(record->InvokeID);
        record->Abandon(KVXCommunicationCallBack.Get());
    }
}

bool CDDCommWrapper::HasProcessingModel() const
{
    const auto model = TryWrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
    return model && *model;
}

// ---- Helpers ------------------------------------------------------------

void CDDCommWrapper::Signal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction) const
{
    const plat::CComPtr<IDDGUI> gui = WrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    wrapper_read::Check(gui->CommunicationSignal(signal, transaction));
}

CCommunicationObject& CDDCommWrapper::CommandsInProgressAdd(const CommunicationObjectPtr& record,
                                                            const std::u16string& key)
{
    CommandsInProgress.Add(key, record);
    return *record;
}

void CDDCommWrapper::CommandsInProgressRemove(std::u16string_view key)
{
    CommandsInProgress.Remove(key);
}

// A synchronous transaction that still waits is abandoned (-2), so that
// its caller does not take the dropped exchange for a success.
void CDDCommWrapper::DeleteCommandsInProgress()
{
    while (!CommandsInProgress.Empty()) {
        const CommunicationObjectPtr record = CommandsInProgress.First();
        CommandsInProgress.Remove(record->InvokeID);
        record->Finished = true;
        if (record->IsAsync)
            continue;
        try {
            record->Abandon(nullptr);
        } catch (const EHostError&) {
            // The core's transaction is gone with the core.
        }
    }
}

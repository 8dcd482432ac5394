/*
 * Adapts the core's transaction interface to a channel proxy. Each transaction becomes a record
 * keyed by a new invoke id in CommandsInProgress, and its request document goes to the proxy, or
 * to the outside simulator in emulator mode 1. Responses are queued and treated one per
 * asynchronizer signal by SignalEvent. An online-state machine, the table of (requested, current)
 * pairs in ProcessOnlineState, drives connect, device check, disconnect, loss and reconnection; it
 * writes the state variable into both stores of the context and tells the core GUI and the frame.
 * The device check state moves only along the steps SetCheckConnectionState allows, except where a
 * method writes it directly. A time-out watch timer ends records nobody answers, and a second
 * timer retries a lost connection while retries remain.
 */
#include "host/comm/DDCommWrapper.h"

#include "core/automation/AutomationConversions.h"
#include "core/com/Context.h"
#include "core/com/SDKManagerInterfaces.h"
#include "core/model/DDDefinition.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "host/documents/API32Helper.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Parameters.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/VariantBool.h"
#include "platform/com/VbConvert.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/joinery/CommunicationSDK.h"
#include "platform/loop/EventLoop.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Machine-wide settings key; ReadSettings reads only its Timeout value from it.
constexpr char16_t kCommonSettingsKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\";

// A registry value as a 32-bit number; `fallback` when it is missing or no number.
std::int32_t LongOf(const plat::CVariant& value, std::int32_t fallback)
{
    plat::CVariant number;
    // VT_NULL and VT_EMPTY are refused before conversion, because an empty variant would otherwise
    // convert to 0. A text such as "abc" fails conversion and also gives the fallback, while
    // "3000" gives 3000.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY || FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return fallback;
    return number.lVal;
}

std::u16string BstrText(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

template <typename I>
HRESULT AnswerObject(I** result, const plat::CComPtr<I>& object)
{
    if (!result)
        return E_POINTER;
    return object.CopyTo(result);
}

// Names of definitions the description may declare in the offline store: the refresh switch read
// by PostProcessConnection and the retry count read by ReadReconnectRetryNo.
constexpr char16_t kRefreshOnConnectName[] = u"__KVX__RefreshOnConnect";
constexpr char16_t kReconnectRetryNoName[] = u"__KVX__RECONNECTRETRYNO";
// Retry count used when the description declares no retry definition, or when its variable cannot
// be read.
constexpr std::int16_t kDefaultReconnectRetries = 2;
// Texts of the core's message table.
constexpr std::uint32_t kTextCannotConnect = 1051;
constexpr std::uint32_t kTextCommunicationError = 1100;
constexpr std::uint32_t kTextNoDevice = 5004;
constexpr std::uint32_t kTextWrongConnectResponse = 5012;
constexpr std::uint32_t kTextWrongDisconnectResponse = 5013;

// Connecting and checking count as the online side, so SetOnlineStateVariable reports a move into
// them as online. NoDevice, WrongDevice and the disconnect states count as offline.
bool IsOnlineSide(LONG state)
{
    return state == DTMOnlineStateConnecting || state == DTMOnlineStateCheckConnection ||
           state == DTMOnlineStateConnected;
}

// A response document read with the frame's schemas.
void LoadResponse(clsXml& document, std::u16string_view response)
{
    // The schema path is set first, so the stream put after it is read with the schemas. The path
    // is taken from the container in putref_FDTContainer while it is still empty.
    document.putSchemaPath(HostSchemaPath());
    document.putXmlStream(response);
}

// An attribute text as a Long; EHostError when it is none.
LONG LongOfText(const std::u16string& text)
{
    const plat::CVariant value(text);
    plat::CVariant number;
    const HRESULT converted = VariantChangeType(&number, &value, 0, VT_I4);
    // Example: "12" gives 12, while "x7" fails conversion and throws EHostError instead of being
    // read as 0.
    if (FAILED(converted))
        throw EHostError(converted, CDDCommWrapper::kErrorSource, u"The bus address is no number");
    return number.lVal;
}

// Counts a pumping wait in the wrapper's dispatch depth, also when it ends
// with an error.
class CDispatchDepthScope {
public:
    explicit CDispatchDepthScope(LONG& depth) : m_depth(depth) { ++m_depth; }
    ~CDispatchDepthScope() { --m_depth; }
    CDispatchDepthScope(const CDispatchDepthScope&) = delete;
    CDispatchDepthScope& operator=(const CDispatchDepthScope&) = delete;

private:
    // A reference to the wrapper's counter, so a scope must not outlive the wrapper it counts for.
    LONG& m_depth;
};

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
    // Only reference items are followed. A constant item gives nothing, which compares unequal to
    // every kind, so both callers skip it.
    if (WrapperRead(item, &ICDDDataItem::get_Kind) != i_dddiTReference)
        return std::nullopt;
    const plat::CComPtr<ICDDReference> reference = WrapperRead(item, &ICDDDataItem::get_Reference);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(reference.Get(), &ICDDReference::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
}

} // namespace

plat::CComPtr<CDDCommWrapper> CDDCommWrapper::Create()
{
    // A null result from creation is treated as out of memory.
    plat::CComPtr<CDDCommWrapper> wrapper = plat::CreateComObject<CDDCommWrapper>();
    if (!wrapper)
        throw std::bad_alloc();
    // Settings come before the asynchronizers, so m_timeOutMs and m_EmulatorMode are set before
    // either timer can fire. A throw from either step releases the new object with the local smart
    // pointer.
    wrapper->ReadSettings();
    wrapper->CreateAsynchronizers();
    return wrapper;
}

const plat::CDispatchTable& CDDCommWrapper::DispatchTable()
{
    return joinery::DispatchTableOf<CDDCommWrapper, IDDCommunication>();
}

CDDCommWrapper::CDDCommWrapper() = default;

// The SDK manager holds the proxy without a count: it must not keep it
// past the wrapper, and the proxy's servers let go of it.
CDDCommWrapper::~CDDCommWrapper()
{
    if (m_FDTCommunication) {
        // The proxy's event sink is cleared first, so no channel event reaches the wrapper while
        // it goes. Then the channel is dropped and the SDK manager forgets the module.
        m_FDTCommunication->SetChannelEventSink(nullptr);
        try {
            m_FDTCommunication->putref_CommunicationDTM(nullptr);
        } catch (const std::exception&) {
            // A module's client failed while it was told; the proxy goes all the same.
        }
        if (const plat::CComPtr<ISDKManagerCfg> cfg = SDKManagerCfg())
            cfg->SetCommModule(nullptr);
    }
    // The asynchronizer handlers capture this, so both asynchronizers are released here, before
    // the object's storage goes.
    m_DevManBlock.reset();
    m_Asynchronizer.Release();
    m_connectRecoverEvents.Release();
}

void* CDDCommWrapper::FindInterface(REFIID iid)
{
    // The simulator reaches Finisched through this interface; every other interface is looked up
    // by the base.
    if (iid == IEDDCommSilmulatorCallBack::kIid)
        return static_cast<IEDDCommSilmulatorCallBack*>(this);
    return CObject::FindInterface(iid);
}

void CDDCommWrapper::ReadSettings()
{
    // Mode 0 is used when no emulator value exists. Mode 1 sends transactions to the simulator
    // instead of the channel. In mode 2 the real reply is used, and each answered exchange is then
    // replayed to the simulator, whose Finisched is ignored.
    m_EmulatorMode = LongOf(RegUtil_GetEmulatorValue(u"mode"), 0);
    m_timeOutMs = LongOf(RegUtil_GetRegValue(kCommonSettingsKey, u"Timeout", plat::CVariant(kDefaultTimeoutMs)),
                         kDefaultTimeoutMs);
    // Zero or negative also falls back, so a Timeout of -5 becomes kDefaultTimeoutMs. The waits
    // cast m_timeOutMs to unsigned and rely on it being positive.
    if (m_timeOutMs <= 0)
        m_timeOutMs = kDefaultTimeoutMs;
}

void CDDCommWrapper::CreateAsynchronizers()
{
    // The reconnect asynchronizer uses only its timer: its signal handler does nothing. Its timer
    // is stopped at once, so it runs only when ArmReconnectTimer starts it.
    HRESULT created = m_connectRecoverEvents.Create([](const VARIANT&) {}, [this] { ReconnectTimerEvent(); });
    if (SUCCEEDED(created))
        created = m_connectRecoverEvents->StopTimer();
    if (SUCCEEDED(created)) {
        // The handlers run on this object's thread while it lives: the
        // client disconnects them before the object goes.
        created = m_Asynchronizer.Create([this](const VARIANT&) { SignalEvent(); }, [this] { TimerEvent(); });
    }
    // Either failure throws, so Create never hands out a wrapper that lacks an asynchronizer.
    if (FAILED(created))
        throw EHostError(created, kErrorSource, u"The asynchronizer cannot be created");
}

// ---- IDDCommunication ---------------------------------------------------

HRESULT CDDCommWrapper::Initialize(IDDCommunicationCallBack* callBack)
{
    return HostEntryPoint([&] {
        KVXCommunicationCallBack = callBack;
        // A new callback starts without a communication reference, so SendConnectRequest may send
        // a connect. The time-out watch timer starts here and ticks every kTimeOutWatchMs.
        CommunicationReference.clear();
        return m_Asynchronizer ? m_Asynchronizer->StartTimer(kTimeOutWatchMs) : S_OK;
    });
}

HRESULT CDDCommWrapper::QueryDisconnect(VARIANT_BOOL* result)
{
    // Only synchronous records hold a disconnect back. Transactions from ExecuteTransaction wait
    // in WaitForRecord, and connect and disconnect records are made synchronous too. Asynchronous
    // transactions do not count.
    const bool synchronousPending = std::any_of(CommandsInProgress.begin(), CommandsInProgress.end(),
                                                [](const auto& entry) { return !entry.value->IsAsync; });
    return plat::AnswerBool(result, !synchronousPending);
}

HRESULT CDDCommWrapper::Disconnect()
{
    // The callback goes first, so AbandonCommandsInProgress hands Abandon a null callback. After
    // that, the address, container, device block, context and business object are let go; the
    // proxy stays.
    KVXCommunicationCallBack.Reset();
    AbandonCommandsInProgress();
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
    // The transaction arrives as a pointer to a pointer. A null at either level is refused before
    // anything is written; otherwise the answer starts False.
    if (!result || !transaction || !*transaction)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        // A call inside the wait may let the wrapper go.
        const plat::CComPtr<CDDCommWrapper> keep(this);
        ICDDTransactionDef* run = *transaction;
        // No connection after the on-demand attempt: the GUI is told the transaction stopped. The
        // transaction carries i_BI_NO_DEVICE or i_BI_COMM_ERR, as ResultOfUnreachableDevice picks,
        // while the call itself succeeds with False.
        if (!EstablishConnectionOnDemand()) {
            Signal(i_kvxSStopped, run);
            wrapper_read::Check(run->put_CommunicationResult(ResultOfUnreachableDevice()));
            return S_OK;
        }
        DoCheckConnection();
        // A connection exists, but the device was not accepted, the proxy is gone or an abort is
        // in effect, so the same failure answer is given.
        if (!DeviceAccepted || !m_FDTCommunication || m_bAbort) {
            Signal(i_kvxSStopped, run);
            wrapper_read::Check(run->put_CommunicationResult(ResultOfUnreachableDevice()));
            Signal(i_kvxSStopped, run);
            return S_OK;
        }
        // The record is synchronous and is waited for here. A request that could not be sent
        // leaves the answer False, with i_BI_ERROR already set on the transaction.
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
            // The result depends on why there is no connection. In NotConnected after a NoDevice
            // or Abort connect response, that response is passed on; every other case reports
            // i_BI_COMM_ERR.
            i_enumDDBuiltinResponses answer = i_BI_COMM_ERR;
            if (state == DTMOnlineStateNotConnected &&
                (ConnectionResponse == i_BI_NO_DEVICE || ConnectionResponse == i_BI_ABORT))
                answer = ConnectionResponse;
            wrapper_read::Check(transaction->put_CommunicationResult(answer));
            // No record exists to end this transaction later, so it is ended for the core at once.
            // Without a callback, Check is given E_POINTER instead.
            i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
            wrapper_read::Check(KVXCommunicationCallBack
                                    ? KVXCommunicationCallBack->AsyncExecuteTransactionEnd(i_ddmaTOnline, transaction,
                                                                                          &ended)
                                    : E_POINTER);
            Signal(i_kvxSStopped, transaction);
            return S_OK;
        }
        DoCheckConnection();
        // Not started while a connection exists: the reply values are marked available so the core
        // can still read them. Then the GUI hears that the transaction stopped, and the answer
        // stays False.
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
    if (!result)
        return E_POINTER;
    return HostEntryPoint([&] {
        // An explicit connect clears the abort, recovery and forced-disconnect flags. It is then
        // neither treated as a recovery attempt nor held back by an earlier forced disconnect.
        m_bAbort = false;
        InRecoverConnection = false;
        ForceDisconnect = false;
        return plat::AnswerBool(result, StartConnection());
    });
}

HRESULT CDDCommWrapper::DisestablishConnection(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return HostEntryPoint([&] {
        // ForceDisconnect is set first. PrepareDisconnect then does not wait for the records in
        // progress, and IsOnline, EstablishConnectionOnDemand and ReconnectTick stop treating
        // NotConnected as a state to recover from. Both steps must succeed for True.
        ForceDisconnect = true;
        const bool done =
            ChangeOnlineState(DTMOnlineStatePrepareDisonnect) && ChangeOnlineState(DTMOnlineStateDisconnecting);
        return plat::AnswerBool(result, done);
    });
}

HRESULT CDDCommWrapper::IsOnline(VARIANT_BOOL* result)
{
    return HostEntryPoint([&] {
        // DoCheckConnection runs first, so the state read after it reflects the check's progress.
        DoCheckConnection();
        // The offline store is read here; SetOnlineStateVariable writes the same value to the
        // offline and online stores.
        const LONG state = GetOnlineState(i_ddmaTOffline);
        const bool checked = state == DTMOnlineStateConnected && m_checkConnectionState == ccsChecked;
        const bool changing = state == DTMOnlineStateConnecting || state == DTMOnlineStateCheckConnection ||
                              state == DTMOnlineStateDisconnecting || state == DTMOnlineStatePrepareDisonnect;
        // Online means connected with the check done, or in the middle of a change; during
        // recovery, only a checked connection counts. Outside recovery, with retries left and
        // AutoReconnect on, an unforced NotConnected counts too. Example: NotConnected, 2 retries,
        // AutoReconnect on, not forced and not recovering gives True.
        bool online = checked || changing;
        if (InRecoverConnection)
            online = checked;
        else if (m_reconnectRetriesLeft != 0 && AutoReconnect)
            online = online || (!ForceDisconnect && state == DTMOnlineStateNotConnected);
        return plat::AnswerBool(result, online);
    });
}

HRESULT CDDCommWrapper::get_CommunicationMode(i_enumCommunicationMode* result)
{
    // Only the default mode is reported, and put_CommunicationMode accepts any mode and ignores
    // it.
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
        // ProcessAbort abandons records and changes state, which may let the last outside
        // reference go. The local reference keeps the wrapper alive until the handler returns.
        const plat::CComPtr<CDDCommWrapper> keep(this);
        ProcessAbort();
        return S_OK;
    });
}

HRESULT CDDCommWrapper::OnConnectResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        const plat::CComPtr<CDDCommWrapper> keep(this);
        TreatConnectResponse(BstrText(invokeId), plat::BstrView(response));
        return S_OK;
    });
}

HRESULT CDDCommWrapper::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        const plat::CComPtr<CDDCommWrapper> keep(this);
        TreatDisconnectResponse(BstrText(invokeId), plat::BstrView(response));
        return S_OK;
    });
}

HRESULT CDDCommWrapper::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        // Transaction responses are not treated inside this call. They are queued and treated
        // later, one per signal, by SignalEvent.
        QueueResponse(BstrText(invokeId), plat::BstrView(response));
        return S_OK;
    });
}

// ---- IFDTCommWrapper ----------------------------------------------------

HRESULT CDDCommWrapper::get_FDTCommunication(IFdtCommunication** result)
{
    // The concrete proxy is handed out through its IFdtCommunication interface.
    return AnswerObject(result, plat::CComPtr<IFdtCommunication>(m_FDTCommunication.Get()));
}

HRESULT CDDCommWrapper::putref_FDTCommunication(IFdtCommunication* value)
{
    return HostEntryPoint([&] {
        const plat::CComPtr<ISDKManagerCfg> cfg = SDKManagerCfg();
        // A channel attaches, onto the same proxy on every later attach, and null detaches. The
        // SDK manager is looked up before either path so both can register or clear the module.
        if (value)
            AttachChannel(value, cfg.Get());
        else
            DetachChannel(cfg.Get());
        return S_OK;
    });
}

// The SDK manager of the context, through which extension modules reach
// the proxy; null without a context or manager.
plat::CComPtr<ISDKManagerCfg> CDDCommWrapper::SDKManagerCfg() const
{
    if (!KVXContext)
        return nullptr;
    plat::CComPtr<ISDK2StdCode> manager;
    if (FAILED(KVXContext->get_SDKManager(manager.Out())) || !manager)
        return nullptr;
    return manager.As<ISDKManagerCfg>();
}

// The proxy is made once and kept for every later channel; the records of
// the previous channel end first, so no waiting transaction outlives it.
void CDDCommWrapper::AttachChannel(IFdtCommunication* channel, ISDKManagerCfg* cfg)
{
    if (!m_FDTCommunication)
        m_FDTCommunication = clsFDTComm::Create();
    AbandonCommandsInProgress();
    m_FDTCommunication->putref_CommunicationDTM(channel);
    // The business object, when there is one, receives the channel's events directly and sends its
    // own through the proxy.
    const plat::CComPtr<IFdtCommunicationEvents> businessEvents =
        m_businessObject ? plat::CComPtr<ICommBusinessObject>(m_businessObject).As<IFdtCommunicationEvents>()
                         : plat::CComPtr<IFdtCommunicationEvents>();
    m_FDTCommunication->SetChannelEventSink(businessEvents.Get());
    if (m_businessObject)
        m_businessObject->SetCommunicationEventSink(m_FDTCommunication.Get());
    // Extension modules reach the proxy as the SDK manager's communication module.
    if (cfg)
        cfg->SetCommModule(m_FDTCommunication.As<ICommunicationSDK>().Get());
    // A new channel starts unforced, not recovering and not aborted, with the check inactive. A
    // NotConnected request from NoConnection is the AttachToChannel row, which refills the retries
    // and tells the GUI online.
    ForceDisconnect = false;
    InRecoverConnection = false;
    m_bAbort = false;
    m_checkConnectionState = ccsNotActive;
    ChangeOnlineState(DTMOnlineStateNotConnected);
}

void CDDCommWrapper::DetachChannel(ISDKManagerCfg* cfg)
{
    if (m_FDTCommunication) {
        // The connection is taken down first, while the proxy still exists, so the state reaches
        // NotConnected before it drops to NoConnection.
        LoseChannelConnection();
        AbandonCommandsInProgress();
        m_FDTCommunication->putref_CommunicationDTM(nullptr);
        m_FDTCommunication->SetChannelEventSink(nullptr);
        if (m_businessObject)
            m_businessObject->SetCommunicationEventSink(nullptr);
        m_FDTCommunication.Reset();
        m_checkConnectionState = ccsNotActive;
        CommunicationReference.clear();
        // From NotConnected this is the DetachFromChannel row. From NoConnection the table has no
        // such pair, and the value is only written again.
        ChangeOnlineState(DTMOnlineStateNoConnection);
    }
    // The module is cleared from the SDK manager even when no proxy existed.
    if (cfg)
        cfg->SetCommModule(nullptr);
}

// A connection whose channel goes is lost, as on the channel's abort: the
// machine's own way down to NotConnected tells the core's GUI and the frame
// once; nothing reconnects (there is no channel to reconnect on), and the
// online jobs are aborted, so that none ends as if it had succeeded.
void CDDCommWrapper::LoseChannelConnection()
{
    const LONG current = GetOnlineState(i_ddmaTOnline);
    // Already down, so there is nothing to lose, and no second notification is sent.
    if (current == DTMOnlineStateNoConnection || current == DTMOnlineStateNotConnected)
        return;
    m_bAbort = true;
    // Each record is marked aborted and timed out before it is abandoned, so a caller pumping in
    // WaitForRecord ends on Abort.
    for (const auto& entry : CommandsInProgress) {
        entry.value->Abort = true;
        entry.value->TimedOut = true;
    }
    AbandonCommandsInProgress();
    CommunicationReference.clear();
    m_checkConnectionState = ccsNotActive;
    InRecoverConnection = false;
    // i_BI_ABORT lets AsyncExecuteTransaction pass Abort on to transactions refused while
    // NotConnected.
    ConnectionResponse = i_BI_ABORT;
    SetOnlineMode(false);
    if (m_businessObject) {
        m_businessObject->AbortOnlineJobs();
        const i_enumFDTDTMState state = m_businessObject->GetFdtDtmState();
        // A business object in any online phase falls back to CommunicationSet; one in another
        // state keeps its state.
        if (state == i_enFDTGoingOnline || state == i_enFDTOnline || state == i_enFDTGoingOffline)
            SetFdtDtmState(i_enFDTCommunicationSet);
    }
    // From Connecting, CheckConnection or Connected this is a LoseConnection row, which tells the
    // GUI offline. InRecoverConnection was cleared above, so ArmReconnectTimer does not start the
    // timer.
    ChangeOnlineState(DTMOnlineStateNotConnected);
}

HRESULT CDDCommWrapper::get_FDTContainer(IFdtContainer** result)
{
    return AnswerObject(result, FDTContainer);
}

HRESULT CDDCommWrapper::putref_FDTContainer(IFdtContainer* value)
{
    FDTContainer = value;
    // The schema path is taken from the first container that gives one, and a set path is kept. A
    // null container only clears the reference.
    if (!value || !HostSchemaPath().empty())
        return S_OK;
    plat::CBstr path;
    // A container that gives no path leaves the path empty, so the next container is asked.
    if (SUCCEEDED(value->GetXmlSchemaPath(path.Out())))
        SetHostSchemaPath(path.Text());
    return S_OK;
}

HRESULT CDDCommWrapper::get_IsConnecting(VARIANT_BOOL* result)
{
    // After an abort, nothing counts as connecting.
    if (m_bAbort)
        return plat::AnswerBool(result, false);
    // A connect request counts while it waits and has not timed out.
    const bool pending = std::any_of(CommandsInProgress.begin(), CommandsInProgress.end(), [](const auto& entry) {
        return entry.value->Kind == CCommunicationObject::kConnectRequest && !entry.value->TimedOut;
    });
    // With no connect request pending, DoCheckConnection is run here for a check that is only
    // requested, so polling this property moves the check on.
    if (m_checkConnectionState == ccsCheckRequest && !pending)
        DoCheckConnection();
    // Example: no pending request with ccsCheckInProgress gives True, while ccsChecked gives
    // False.
    return plat::AnswerBool(result, pending || m_checkConnectionState == ccsCheckInProgress ||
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

HRESULT CDDCommWrapper::get_ReachesRepliesByFrames(VARIANT_BOOL* result)
{
    // True only in mode 0; any nonzero emulator mode answers False.
    if (!result)
        return E_POINTER;
    *result = m_EmulatorMode == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// ---- Internal operations ------------------------------------------------

void CDDCommWrapper::SetContext(IDDContext* context)
{
    KVXContext = context;
    // Both definition caches belong to the old context, so they are cleared even for a null
    // context. AutoReconnect returns to true when there is no context.
    m_onlineStateDefinitions = {};
    m_storedStateDefinitions = {};
    AutoReconnect = true;
    if (!context)
        return;
    const plat::CComPtr<IDDInformation> information = WrapperRead(context, &IDDContext::get_Information);
    const std::u16string deviceKey =
        RegUtil_DeviceKey(WrapperRead(information.Get(), &IDDInformation::get_DeviceName).View());
    // Per-device settings under the key made from the device name; each falls back to its default
    // when it is missing or not a number.
    const auto setting = [&deviceKey](std::u16string_view name, LONG byDefault) {
        return LongOf(RegUtil_GetDeviceSetting(deviceKey, name, plat::CVariant(byDefault)), byDefault);
    };
    AutoReconnect = setting(u"AutoReconnect", 1) == 1;
    // The setting is negated: 0, the default, means the index is checked, and any other number
    // turns the check off.
    CheckIndexDuringMapBlockAddress = setting(u"DoNotCheckIndexDuringMapBlockAddress", 0) == 0;
}

bool CDDCommWrapper::SetCheckConnectionState(CheckConnectionState state)
{
    const CheckConnectionState from = m_checkConnectionState;
    if (state == from)
        return true;
    const auto fromAny = [from](std::initializer_list<CheckConnectionState> allowed) {
        return std::find(allowed.begin(), allowed.end(), from) != allowed.end();
    };
    // The allowed moves: NotActive, WrongDevice or NoDevice to Connecting; Connecting or Checked
    // to CheckRequest; CheckRequest to InProgress; InProgress to Checked or WrongDevice; and
    // Connecting, CheckRequest or Checked to NoDevice. NotActive is reachable from anything but a
    // check in progress, and ccsInitial is never a target. Example: from ccsChecked,
    // ccsCheckInProgress is refused, False is returned and the field stays unchanged.
    bool allowed = false;
    switch (state) {
    case ccsNotActive:
        allowed = from != ccsCheckInProgress;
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
    // AttachChannel, DetachChannel, LoseChannelConnection, TreatDisconnectResponse and
    // ProcessAbort write the field directly, also from a check in progress.
    if (allowed)
        m_checkConnectionState = state;
    return allowed;
}

// Every transaction asks for the online state: the store's definition of
// the state variable is looked up once per context and access.
plat::CComPtr<ICDDDefinition> CDDCommWrapper::OnlineStateDefinition(IDDStatus* status,
                                                                   i_enumDDAccessType access) const
{
    plat::CComPtr<ICDDDefinition>& known = m_onlineStateDefinitions[access == i_ddmaTOnline ? 0 : 1];
    // Slot 0 holds the online store's definition and slot 1 every other access. A null lookup is
    // not kept as an answer, so it is asked again next time.
    if (!known) {
        const plat::CBstr name(kOnlineStateName);
        known = WrapperRead(status, &IDDStatus::get_Definition, name.Get());
    }
    return known;
}

// Every transaction asks for the state, mostly twice: where the context is
// a live core of this process, the state is read in place from its store,
// without the status object's copy of the variable and the wrappers around
// it. A value that is not available, which the status object's road reads
// through the processing model, and any other context take that road.
std::optional<LONG> CDDCommWrapper::StoredOnlineState(i_enumDDAccessType access) const
{
    plat::CComPtr<IDDContextPointer> pointer;
    LONG_PTR address = 0;
    // A context without the pointer interface, or one that cannot give its address, takes the
    // status road.
    if (FAILED(KVXContext.QueryInterface(pointer)) || FAILED(pointer->GetContextPtr(&address)))
        return std::nullopt;
    // The address becomes a core only through LiveLibraryContext; a null answer takes the status
    // road.
    ILibraryContext* core = LiveLibraryContext(address);
    IDataStore* store = core ? core->getDataStore(access) : nullptr;
    if (!store)
        return std::nullopt;
    SStoredStateDefinition& known = m_storedStateDefinitions[access == i_ddmaTOnline ? 0 : 1];
    // The cached definition belongs to the store it came from, and it is looked up again when a
    // different store appears.
    if (known.store != store) {
        const plat::CBstr name(kOnlineStateName);
        known = {store, store->GetDefinition(BSTRToText(name.Get()))};
    }
    // A store without the state definition takes the status road every time, since the null
    // definition is cached with its store.
    if (!known.definition)
        return std::nullopt;
    const std::optional<SStoredReadState> state = store->ReadState(*known.definition);
    if (!state || !state->available)
        return std::nullopt;
    const std::optional<CDDCommonVariant> value = store->ReadValue(*known.definition);
    if (!value)
        return std::nullopt;
    try {
        return value->getInt();
    } catch (const ECommonException&) {
        // The status object's road reports a value that reads as no number.
        return std::nullopt;
    }
}

LONG CDDCommWrapper::GetOnlineState(i_enumDDAccessType access) const
{
    if (!KVXContext)
        return DTMOnlineStateNotConnected;
    // The in-place read is tried first; the status object is used only when it gives nothing.
    if (const std::optional<LONG> stored = StoredOnlineState(access))
        return *stored;
    const plat::CComPtr<IDDStatus> status = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, access);
    const plat::CComPtr<ICDDDefinition> definition = OnlineStateDefinition(status.Get(), access);
    const plat::CComPtr<ICDDObject> object = WrapperRead(status.Get(), &IDDStatus::ReadObject, definition.Get());
    plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    // An unavailable variable is read through the processing model into the same pointer, and that
    // variable's value is then used.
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
    // Exclusive only while a proxy exists; without a channel, no wait is ended for exclusivity.
    return m_FDTCommunication && m_FDTCommunication->IsExclusive();
}

void CDDCommWrapper::DispatchMessages()
{
    // One pass of the event loop, counted in the dispatch depth.
    ++m_dispatchDepth;
    plat::CEventLoop::Current().PumpOnce();
    --m_dispatchDepth;
}

// ---- The transaction road -----------------------------------------------

bool CDDCommWrapper::EstablishConnectionOnDemand()
{
    const LONG state = GetOnlineState(i_ddmaTOnline);
    // A forced disconnect, or any state other than NotConnected, starts no connect. Only
    // WrongDevice answers False, so in Connecting, NoDevice or Connected the transaction goes on
    // to the device check.
    if (ForceDisconnect || state != DTMOnlineStateNotConnected)
        return state != DTMOnlineStateWrongDevice;
    // From NotConnected, a connect is started and then waited for.
    if (!StartConnection())
        return false;
    ++m_dispatchDepth;
    LONG now = state;
    // Messages are pumped until the state leaves Connecting and CheckConnection, or m_timeOutMs
    // passes. The device check runs on each pass, so it can finish within the wait.
    plat::CEventLoop::Current().PumpUntil(
        [&] {
            DoCheckConnection();
            now = GetOnlineState(i_ddmaTOnline);
            return now != DTMOnlineStateConnecting && now != DTMOnlineStateCheckConnection;
        },
        static_cast<std::uint32_t>(m_timeOutMs));
    --m_dispatchDepth;
    // Only Connected counts. Example: a wait that ends in NoDevice, or runs out in
    // CheckConnection, gives False.
    return GetOnlineState(i_ddmaTOnline) == DTMOnlineStateConnected;
}

i_enumDDBuiltinResponses CDDCommWrapper::ResultOfUnreachableDevice() const
{
    const LONG state = GetOnlineState(i_ddmaTOnline);
    // Example: NoDevice or WrongDevice gives i_BI_NO_DEVICE, while NotConnected gives
    // i_BI_COMM_ERR.
    return state == DTMOnlineStateNoDevice || state == DTMOnlineStateWrongDevice ? i_BI_NO_DEVICE : i_BI_COMM_ERR;
}

CommunicationObjectPtr CDDCommWrapper::NewTransactionRecord(i_enumDDAccessType access,
                                                            ICDDTransactionDef* transaction, bool async)
{
    auto record = std::make_shared<CCommunicationObject>();
    // The new GUID string keys the record in CommandsInProgress and names its job in the proxy.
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
    // In mode 1 no document is built; the simulator answers instead of the channel.
    if (m_EmulatorMode == 1)
        return SendToSimulator(record);
    bool ok = false;
    // The request document is built from the transaction, the communication reference and the
    // device management block; ok stays False when it cannot be.
    const std::u16string document = CDpv1Documents::PreExecuteCommand(
        *record->TransactionDef, CommunicationReference, KVXCommunicationCallBack.Get(), m_DevManBlock.get(), ok);
    if (!ok) {
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_ERROR));
        return false;
    }
    // The record is added before the request goes, so a reply that comes during TransactionRequest
    // already finds it when its signal is treated.
    CommandsInProgressAdd(record, record->InvokeID);
    const plat::CBstr invokeId(record->InvokeID);
    const plat::CBstr text(document);
    VARIANT_BOOL taken = VARIANT_FALSE;
    const HRESULT sent = m_FDTCommunication->TransactionRequest(invokeId.Get(), text.Get(), &taken);
    // A failed call or a refusal takes the record out again and marks the transaction i_BI_ERROR,
    // so no wait starts for it.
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
    // A run that fails to start removes its record before the error goes on, so nothing waits for
    // a run that never began.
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
    // The invoke id travels as TagData, by which Finisched finds the record again.
    wrapper_read::Check(data->put_TagData(plat::CVariant(invokeId)));
    plat::CBstr request;
    plat::CBstr reply;
    VARIANT_BOOL built = VARIANT_FALSE;
    // Both frames are asked of the core; without a callback they stay empty. The built flag is
    // overwritten by the second call and not read.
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
    // The entry is held in m_simulatorEntry until the next run replaces it.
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
    // The depth rises before the lock is asked for and falls on both exits, so it stays right even
    // when locking or pumping throws.
    ++m_dispatchDepth;
    plat::CComPtr<IUnknown> lock;
    const HRESULT locked = manage->GetLockObject(lock.Out());
    bool ended = false;
    try {
        wrapper_read::Check(locked);
        // The wait ends on Finished or Abort, or when another client holds exclusive use. Its
        // bound is the timeout plus two watch periods. Example: a 5000 ms timeout with a 1000 ms
        // watch gives 7000 ms, so the watch timer normally ends the record first.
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
    // The GUI lock is released before a timed-out record is abandoned.
    lock.Reset();
    // A wait that ran out marks the record timed out, abandons it and deletes its job from the
    // proxy, the same end the watch would have given.
    if (!ended) {
        record->SetTimeOut(false);
        record->Abandon(KVXCommunicationCallBack.Get());
        if (m_FDTCommunication)
            m_FDTCommunication->DeleteJob(record->InvokeID);
    }
    // A record without a transaction counts as success; otherwise only i_BI_SUCCESS does, so an
    // abandoned or failed transaction answers False.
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
        // Only plain variable references get the error. Items with an index or info part,
        // constants, and references to anything but a variable are skipped.
        if (WrapperRead(item, &ICDDDataItem::get_Index) || WrapperRead(item, &ICDDDataItem::get_Info) ||
            ReferencedKind(item) != i_ddoKVariableDef)
            return;
        // An item the core bound to its store carries no object: the stored
        // variable takes the error.
        plat::CComPtr<ICDDObject> object = WrapperRead(item, &ICDDDataItem::get_ReferencedObject);
        if (!object) {
            const plat::CComPtr<ICDDReference> reference = WrapperRead(item, &ICDDDataItem::get_Reference);
            const plat::CComPtr<ICDDDefinition> definition =
                WrapperRead(reference.Get(), &ICDDReference::get_Definition);
            object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        }
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        wrapper_read::Check(variable->put_ErrorCode(kExclusiveErrorCode));
        wrapper_read::Check(variable->put_ErrorText(text.Get()));
        VARIANT_BOOL written = VARIANT_FALSE;
        // Each variable is written back to the online store, so readers of the store see the error
        // code and text.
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
        // Variables and arrays both count here, while MarkReplyVariables marks variables only.
        if (kind != i_ddoKVariableDef && kind != i_ddoKArrayDef)
            return;
        const plat::CComPtr<ICDDReference> reference = WrapperRead(item, &ICDDDataItem::get_Reference);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(reference.Get(), &ICDDReference::get_Definition);
        wrapper_read::Check(status->SetVariableAvailable(definition.Get(), VARIANT_TRUE));
    });
}

// ---- Replies ------------------------------------------------------------

void CDDCommWrapper::QueueResponse(std::u16string invokeId, std::u16string_view response)
{
    // Each queued response gets exactly one signal, matching SignalEvent, which takes one entry
    // per signal.
    const std::u16string& queued = ResponseQueue.Add(std::move(invokeId), std::u16string(response));
    const HRESULT signalled = m_Asynchronizer ? m_Asynchronizer->Signal(plat::CVariant(LONG(1))) : E_POINTER;
    // When the signal cannot be sent, the entry is removed again, so no response stays queued
    // without a signal to take it. The error goes to the caller.
    if (FAILED(signalled)) {
        ResponseQueue.Remove(queued);
        throw EHostError(signalled, kErrorSource, u"The response cannot be signalled");
    }
}

HRESULT CDDCommWrapper::Finisched(IEDDCommSilmulatorData** data)
{
    if (!data || !*data)
        return E_POINTER;
    return HostEntryPoint([&] {
        // In mode 2 the simulator only replays exchanges whose replies already came from the
        // channel, so its completion is ignored.
        if (m_EmulatorMode == 2)
            return S_OK;
        const plat::CVariant tag = WrapperRead(*data, &IEDDCommSilmulatorData::get_TagData);
        std::u16string invokeId;
        wrapper_read::Check(plat::VbCStr(tag, invokeId));
        // A run whose record has already ended, for example on timeout, is dropped.
        CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
        if (!found)
            return S_OK;
        const CommunicationObjectPtr record = *found;
        plat::CBstr response = WrapperRead(*data, &IEDDCommSilmulatorData::get_ResponseData);
        std::u16string frame;
        VARIANT_BOOL done = VARIANT_FALSE;
        // An info response gives no frame: the transaction comes back from the simulator, and its
        // reply frame is taken from the core. Otherwise the simulator's response data becomes the
        // reply frame.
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
        // The response text is queued like a channel reply. In mode 1 ProcessTransaction takes a
        // non-empty text as the reply frame and abandons the record on an empty one.
        QueueResponse(std::move(invokeId), response.Text());
        return S_OK;
    });
}

// One queued response, the oldest, per signal. The entry leaves the queue
// with its texts, which the treatment reads in place.
void CDDCommWrapper::SignalEvent()
{
    if (ResponseQueue.Empty())
        return;
    // The entry leaves the queue before treatment, so a treatment that throws cannot bring the
    // same response back.
    const CKeyedList<std::u16string>::SEntry entry = ResponseQueue.TakeFirst();
    try {
        ProcessTransaction(entry.key, entry.value);
    } catch (const std::exception&) {
        // The exchange's own failure: the record is finished, the queue goes on.
    }
}

void CDDCommWrapper::ProcessTransaction(const std::u16string& invokeId, std::u16string_view response)
{
    // A reply for a record no longer in progress, for example one abandoned on timeout, is
    // ignored.
    CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
    if (!found)
        return;
    const CommunicationObjectPtr record = *found;
    // Directory reads are flagged isSpecial and have their own treatment.
    if (record->isSpecial) {
        TreatDirectoryResponse(invokeId, std::u16string(response), *record);
        return;
    }
    // An empty response is no answer, so the record is abandoned rather than finished.
    if (response.empty()) {
        CommandsInProgressRemove(invokeId);
        record->Abandon(KVXCommunicationCallBack.Get());
        return;
    }
    // In mode 1 the simulator's text is the reply frame itself, and the exchange counts as
    // succeeded with response code 0.
    if (m_EmulatorMode == 1) {
        const plat::CBstr frame(response);
        VARIANT_BOOL done = VARIANT_FALSE;
        wrapper_read::Check(KVXCommunicationCallBack->SetReplyFrame(record->TransactionDef.Get(), frame.Get(), &done));
        wrapper_read::Check(record->TransactionDef->put_CommandResponseCode(0));
        wrapper_read::Check(record->TransactionDef->put_CommunicationResult(i_BI_SUCCESS));
        FinishRecord(*record);
        return;
    }
    // PostExecuteCommand reads the response document into the transaction; its True answer is what
    // mode 2 replays to the simulator.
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
    // The record finishes in every case that is not special, also after an unreadable response, so
    // a synchronous waiter wakes.
    FinishRecord(*record);
}

void CDDCommWrapper::FinishRecord(CCommunicationObject& record)
{
    // Finished is set before removal, so a synchronous waiter ends on it. Only asynchronous
    // records are ended for the core; a synchronous caller reads the result in WaitForRecord.
    record.Finished = true;
    CommandsInProgressRemove(record.InvokeID);
    EndForCore(record);
}

void CDDCommWrapper::EndForCore(const CCommunicationObject& record)
{
    if (!record.IsAsync)
        return;
    i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
    // Without a callback the end cannot be told, and Check is given E_POINTER.
    wrapper_read::Check(KVXCommunicationCallBack ? KVXCommunicationCallBack->AsyncExecuteTransactionEnd(
                                                       record.AccessMode, record.TransactionDef.Get(), &ended)
                                                 : E_POINTER);
}

// ---- The time-out watch -------------------------------------------------

void CDDCommWrapper::TimerEvent()
{
    // A tick that arrives while a pass is still running is skipped.
    if (TimeOutCheckBusy)
        return;
    TimeOutCheckBusy = true;
    try {
        // No pass runs without a processing model.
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
    // The records are copied first, because ending one removes it from CommandsInProgress while
    // the loop runs.
    std::vector<CommunicationObjectPtr> records;
    for (const auto& entry : CommandsInProgress)
        records.push_back(entry.value);
    for (const CommunicationObjectPtr& record : records) {
        // IsTimeOut is given m_timeOutMs and decides TimedOut; records still in time are left
        // alone.
        record->IsTimeOut(m_timeOutMs, true, true);
        if (!record->TimedOut)
            continue;
        CommandsInProgressRemove(record->InvokeID);
        if (m_FDTCommunication)
            m_FDTCommunication->DeleteJob(record->InvokeID);
        EndTimedOut(*record);
    }
}

// A connect request nobody answers fails as an empty connect response does;
// a disconnect request nobody answers completes locally; a directory read
// nobody answers fails the directory.
void CDDCommWrapper::EndTimedOut(CCommunicationObject& record)
{
    if (record.isSpecial) {
        FailDirectoryRead(record);
        return;
    }
    switch (record.Kind) {
    // A transaction is abandoned, which ends an asynchronous one for the core.
    case CCommunicationObject::kTransaction:
        record.Abandon(KVXCommunicationCallBack.Get());
        break;
    // A connect gets the same error message and NoDevice end as an empty connect response; during
    // recovery the message is not shown.
    case CCommunicationObject::kConnectRequest:
        record.Finished = true;
        if (!InRecoverConnection)
            ShowErrorMessage(modStdResources_GetStdString(kTextCannotConnect),
                             modStdResources_GetStdString(kTextNoDevice));
        ConnectFailed(record.InvokeID);
        break;
    // Any other kind is treated as a disconnect request: it completes locally, dropping the
    // communication reference and moving to NotConnected.
    default:
        record.Finished = true;
        SetOnlineMode(false);
        CommunicationReference.clear();
        ChangeOnlineState(DTMOnlineStateNotConnected);
        break;
    }
}

bool CDDCommWrapper::HasProcessingModel() const
{
    // TryWrapperRead gives nothing on failure, so a failing context counts as having no model.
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
    // The record is shared: the caller keeps using it after it leaves the collection.
    CommandsInProgress.Add(key, record);
    return *record;
}

void CDDCommWrapper::CommandsInProgressRemove(std::u16string_view key)
{
    CommandsInProgress.Remove(key);
}

// Every record in progress is abandoned (-2; an asynchronous transaction
// is ended for the core) and leaves the collection: nothing waits for an
// answer that can no longer come, and no caller takes the lost exchange for
// a success. Each record ends even when the core refuses another's end.
void CDDCommWrapper::AbandonCommandsInProgress()
{
    // Each record leaves the collection before it is abandoned, and the loop always takes the
    // first remaining one. A callback that ends or removes records during Abandon therefore cannot
    // break the walk.
    while (!CommandsInProgress.Empty()) {
        const CommunicationObjectPtr record = CommandsInProgress.First();
        CommandsInProgress.Remove(record->InvokeID);
        try {
            record->Abandon(KVXCommunicationCallBack.Get());
        } catch (const EHostError&) {
            // The core refused this transaction's end; the others still end.
        }
    }
}

// ---- The online-state machine -------------------------------------------

std::u16string CDDCommWrapper::OnlineStateName(LONG state)
{
    // Names as they appear in the state enumeration; any other value gives a marker text.
    switch (state) {
    case DTMOnlineStateNoConnection:
        return u"DTMOnlineStateNoConnection";
    case DTMOnlineStateNotConnected:
        return u"DTMOnlineStateNotConnected";
    case DTMOnlineStateNoDevice:
        return u"DTMOnlineStateNoDevice";
    case DTMOnlineStateWrongDevice:
        return u"DTMOnlineStateWrongDevice";
    case DTMOnlineStatePrepareDisonnect:
        return u"DTMOnlineStatePrepareDisonnect";
    case DTMOnlineStateDisconnecting:
        return u"DTMOnlineStateDisconnecting";
    case DTMOnlineStateConnecting:
        return u"DTMOnlineStateConnecting";
    case DTMOnlineStateCheckConnection:
        return u"DTMOnlineStateCheckConnection";
    case DTMOnlineStateConnected:
        return u"DTMOnlineStateConnected";
    default:
        return u"!!!!! UNDEFINED STATE !!!!!";
    }
}

// Every transition the machine allows, with its action. An action answers
// the machine's result, or nothing when its row does not apply after all
// (Connecting while the device check cannot start); a pair outside the
// table writes the current value again and answers False.
bool CDDCommWrapper::ProcessOnlineState(LONG requested)
{
    using Action = std::optional<bool> (CDDCommWrapper::*)(LONG current);
    struct STransition {
        LONG requested;
        LONG current;
        Action action;
    };
    // Rows are matched on both the requested and the current state. Each pair appears once, so the
    // first match is the only one.
    static constexpr STransition kTransitions[] = {
        {DTMOnlineStateNoConnection, DTMOnlineStateNotConnected, &CDDCommWrapper::DetachFromChannel},
        {DTMOnlineStateNotConnected, DTMOnlineStateNoConnection, &CDDCommWrapper::AttachToChannel},
        {DTMOnlineStateNotConnected, DTMOnlineStateDisconnecting, &CDDCommWrapper::EndDisconnect},
        {DTMOnlineStateNotConnected, DTMOnlineStateConnecting, &CDDCommWrapper::LoseConnection},
        {DTMOnlineStateNotConnected, DTMOnlineStateCheckConnection, &CDDCommWrapper::LoseConnection},
        {DTMOnlineStateNotConnected, DTMOnlineStateConnected, &CDDCommWrapper::LoseConnection},
        {DTMOnlineStateNoDevice, DTMOnlineStateConnecting, &CDDCommWrapper::FindNoDevice},
        {DTMOnlineStateNoDevice, DTMOnlineStateCheckConnection, &CDDCommWrapper::FindNoDevice},
        {DTMOnlineStateNoDevice, DTMOnlineStateConnected, &CDDCommWrapper::FindNoDevice},
        {DTMOnlineStateWrongDevice, DTMOnlineStateCheckConnection, &CDDCommWrapper::RejectDevice},
        {DTMOnlineStatePrepareDisonnect, DTMOnlineStateConnecting, &CDDCommWrapper::PrepareDisconnectState},
        {DTMOnlineStatePrepareDisonnect, DTMOnlineStateCheckConnection, &CDDCommWrapper::PrepareDisconnectState},
        {DTMOnlineStatePrepareDisonnect, DTMOnlineStateConnected, &CDDCommWrapper::PrepareDisconnectState},
        {DTMOnlineStatePrepareDisonnect, DTMOnlineStateWrongDevice, &CDDCommWrapper::PrepareDisconnectState},
        {DTMOnlineStatePrepareDisonnect, DTMOnlineStateNoDevice, &CDDCommWrapper::PrepareDisconnectState},
        {DTMOnlineStateDisconnecting, DTMOnlineStatePrepareDisonnect, &CDDCommWrapper::DisconnectingState},
        {DTMOnlineStateConnecting, DTMOnlineStateNotConnected, &CDDCommWrapper::ConnectingState},
        {DTMOnlineStateCheckConnection, DTMOnlineStateConnecting, &CDDCommWrapper::StartDeviceCheck},
        {DTMOnlineStateConnected, DTMOnlineStateCheckConnection, &CDDCommWrapper::ConnectedState},
        {DTMOnlineStateConnected, DTMOnlineStateDisconnecting, &CDDCommWrapper::StayConnected},
    };
    // Without a context no state can be read or written, so every request fails.
    if (!KVXContext)
        return false;
    const LONG current = GetOnlineState(i_ddmaTOnline);
    for (const STransition& transition : kTransitions) {
        if (transition.requested != requested || transition.current != current)
            continue;
        // Example: Connecting requested from NotConnected runs ConnectingState. If the check
        // cannot move to ccsConnecting, it answers nothing, the loop ends, NotConnected is written
        // again and False is returned.
        const std::optional<bool> result = (this->*transition.action)(current);
        if (result)
            return *result;
        break;
    }
    // Writing the unchanged value again refreshes both stores and the GUI display, but
    // IsOnlineStateChangeReported finds no move, so no change is reported.
    SetOnlineStateVariable(current);
    return false;
}

std::optional<bool> CDDCommWrapper::DetachFromChannel(LONG)
{
    SetOnlineStateVariable(DTMOnlineStateNoConnection);
    return true;
}

std::optional<bool> CDDCommWrapper::AttachToChannel(LONG)
{
    // A newly attached channel starts with the full retry count from the description.
    SetOnlineStateVariable(DTMOnlineStateNotConnected);
    ResetReconnectRetries();
    NotifyGui(true);
    return true;
}

std::optional<bool> CDDCommWrapper::EndDisconnect(LONG)
{
    // A finished disconnect leaves the business object with its communication set. The timer
    // starts only while recovering, for example after a NoDevice failure that went through
    // PrepareDisconnect.
    SetOnlineStateVariable(DTMOnlineStateNotConnected);
    SetFdtDtmState(i_enFDTCommunicationSet);
    NotifyGui(false);
    ArmReconnectTimer();
    return true;
}

std::optional<bool> CDDCommWrapper::LoseConnection(LONG current)
{
    // A failed connect, coming from Connecting, never starts the timer; a loss after the channel
    // connected does, if recovery holds.
    SetOnlineStateVariable(DTMOnlineStateNotConnected);
    NotifyGui(false);
    if (current != DTMOnlineStateConnecting)
        ArmReconnectTimer();
    return true;
}

// The row counts as taken even when the device check refuses NoDevice: the
// current value is then not written again.
std::optional<bool> CDDCommWrapper::FindNoDevice(LONG current)
{
    if (!SetCheckConnectionState(ccsNoDevice))
        return false;
    // A device lost while connected sets Abort as the connection response and stays at NoDevice
    // without a disconnect.
    if (current == DTMOnlineStateConnected) {
        ConnectionResponse = i_BI_ABORT;
        NotifyGui(false);
        SetOnlineStateVariable(DTMOnlineStateNoDevice);
        return true;
    }
    ConnectionResponse = i_BI_NO_DEVICE;
    NotifyGui(false);
    // During the check, the recovery decision is taken, but the connection is not taken down here.
    if (current == DTMOnlineStateCheckConnection) {
        InRecoverConnection = RecoveryHolds();
        SetOnlineStateVariable(DTMOnlineStateNoDevice);
        return true;
    }
    // From Connecting, the online jobs are aborted and the failed connection is taken down.
    // InRecoverConnection is set after NoDevice is written here, but before it in the
    // CheckConnection branch, so reporting NoDevice from Connecting uses the earlier recovery
    // flag.
    if (m_businessObject)
        m_businessObject->AbortOnlineJobs();
    SetOnlineStateVariable(DTMOnlineStateNoDevice);
    InRecoverConnection = RecoveryHolds();
    return DisconnectAfterFailure();
}

std::optional<bool> CDDCommWrapper::RejectDevice(LONG)
{
    ConnectionResponse = i_BI_COMM_ERR;
    NotifyGui(false);
    SetOnlineStateVariable(DTMOnlineStateWrongDevice);
    SetCheckConnectionState(ccsWrongDevice);
    InRecoverConnection = false;
    // A wrong device is not recovered. ForceDisconnect also stops ReconnectTick and keeps
    // EstablishConnectionOnDemand from starting a connect.
    ForceDisconnect = true;
    return DisconnectAfterFailure();
}

std::optional<bool> CDDCommWrapper::PrepareDisconnectState(LONG current)
{
    SetOnlineStateVariable(DTMOnlineStatePrepareDisonnect);
    // Leaving Connecting resets the check, which may still stand at ccsConnecting; from the other
    // states it keeps its value.
    if (current == DTMOnlineStateConnecting)
        SetCheckConnectionState(ccsNotActive);
    return PrepareDisconnect();
}

std::optional<bool> CDDCommWrapper::DisconnectingState(LONG)
{
    SetOnlineStateVariable(DTMOnlineStateDisconnecting);
    return DisConnectRequest();
}

std::optional<bool> CDDCommWrapper::ConnectingState(LONG)
{
    // The check must accept Connecting, which it does from NotActive, WrongDevice or NoDevice.
    // Otherwise the row does not apply and nothing is sent.
    if (!SetCheckConnectionState(ccsConnecting))
        return std::nullopt;
    // A new attempt starts with success as its response and with no abort.
    ConnectionResponse = i_BI_SUCCESS;
    m_bAbort = false;
    SetOnlineStateVariable(DTMOnlineStateConnecting);
    SetFdtDtmState(i_enFDTGoingOnline);
    return SendConnectRequest();
}

std::optional<bool> CDDCommWrapper::StartDeviceCheck(LONG)
{
    // The check is only requested here; the business object is already set online.
    SetOnlineStateVariable(DTMOnlineStateCheckConnection);
    SetFdtDtmState(i_enFDTOnline);
    SetCheckConnectionState(ccsCheckRequest);
    return true;
}

std::optional<bool> CDDCommWrapper::ConnectedState(LONG)
{
    SetOnlineStateVariable(DTMOnlineStateConnected);
    ConnectionResponse = i_BI_SUCCESS;
    // Retries are refilled on each successful connect.
    ResetReconnectRetries();
    // Only a recovered connection tells the GUI online from here.
    if (InRecoverConnection)
        NotifyGui(true);
    InRecoverConnection = false;
    ForceDisconnect = false;
    return true;
}

std::optional<bool> CDDCommWrapper::StayConnected(LONG)
{
    // A disconnect the channel refused comes back here from Disconnecting, and recovery ends.
    InRecoverConnection = false;
    SetOnlineStateVariable(DTMOnlineStateConnected);
    return true;
}

bool CDDCommWrapper::DisconnectAfterFailure()
{
    // Both steps of a disconnect; the second is not asked for when the first fails.
    return ChangeOnlineState(DTMOnlineStatePrepareDisonnect) && ChangeOnlineState(DTMOnlineStateDisconnecting);
}

bool CDDCommWrapper::RecoveryHolds() const
{
    // Example: AutoReconnect on, not forced and 2 retries left gives True; after two decrements it
    // gives False.
    return AutoReconnect && !ForceDisconnect && m_reconnectRetriesLeft > 0;
}

void CDDCommWrapper::ArmReconnectTimer()
{
    // The reconnect timer starts only while recovering and while recovery holds; ReconnectTick
    // stops it again.
    if (InRecoverConnection && RecoveryHolds() && m_connectRecoverEvents)
        m_connectRecoverEvents->StartTimer(kReconnectIntervalMs);
}

// The core GUI hears of the connection; its refusal changes nothing here.
void CDDCommWrapper::NotifyGui(bool online) const
{
    const auto gui = TryWrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    if (gui && *gui)
        (*gui)->NotifyConnectionStatusChange(online ? VARIANT_TRUE : VARIANT_FALSE);
}

void CDDCommWrapper::SetOnlineStateVariable(LONG state)
{
    if (!KVXContext)
        return;
    // The old value is read before either store is written, to decide whether this is a change to
    // report.
    const LONG old = GetOnlineState(i_ddmaTOnline);
    // The offline store is written before the online one, so IsOnline and GetOnlineState read the
    // same value.
    WriteOnlineStateVariable(i_ddmaTOffline, state);
    WriteOnlineStateVariable(i_ddmaTOnline, state);
    // Only reported changes reach the GUI and the frame, and only with a container. Example:
    // Connected from CheckConnection is reported online, while NotConnected from NotConnected is
    // not reported.
    if (!FDTContainer || !IsOnlineStateChangeReported(state, old))
        return;
    const bool online = IsOnlineSide(state);
    NotifyGui(online);
    const plat::CComPtr<IDtmEvents> events = FDTContainer.As<IDtmEvents>();
    if (!events)
        return;
    const plat::CBstr tag(m_systemTag);
    // The frame hears, under the system tag, both the online change and that functions changed.
    events->OnOnlineStateChanged(tag.Get(), online ? VARIANT_TRUE : VARIANT_FALSE);
    events->OnFunctionChanged(tag.Get());
}

void CDDCommWrapper::WriteOnlineStateVariable(i_enumDDAccessType access, LONG state)
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, access);
    const plat::CComPtr<ICDDDefinition> definition = OnlineStateDefinition(status.Get(), access);
    plat::CComPtr<ICDDObject> object = WrapperRead(status.Get(), &IDDStatus::ReadObject, definition.Get());
    plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    // A variable of undefined type is replaced by the processing model's variable for the
    // definition, which is then both set and written.
    if (WrapperRead(type.Get(), &ICDDType::get_Kind) == i_ddvTUndefined) {
        const plat::CComPtr<IDDProcessingModel> model =
            WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
        variable.Reset();
        wrapper_read::Check(model->get_Variable(access, definition.Get(), variable.Out()));
        object = variable.As<ICDDObject>();
    }
    const plat::CVariant value(state);
    wrapper_read::Check(variable->put_ValueAsVariant(value));
    VARIANT_BOOL written = VARIANT_FALSE;
    wrapper_read::Check(status->WriteObject(object.Get(), &written));
    // The value is marked available and checked, and the GUI shows the new value for this access.
    wrapper_read::Check(status->SetVariableAvailable(definition.Get(), VARIANT_TRUE));
    wrapper_read::Check(status->SetVariableIsChecked(definition.Get(), VARIANT_TRUE));
    const plat::CComPtr<IDDGUI> gui = WrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    wrapper_read::Check(gui->ShowObject(access, object.Get()));
}

bool CDDCommWrapper::IsOnlineStateChangeReported(LONG newState, LONG oldState) const
{
    // Only these moves are reported: to NotConnected from Disconnecting, CheckConnection or
    // Connected, and from Connecting only while recovering; to NoDevice from Connected, or from
    // Connecting or CheckConnection while recovering; to Connecting from NotConnected while
    // recovering; and to Connected from CheckConnection. A failed first connect is therefore not
    // reported.
    switch (newState) {
    case DTMOnlineStateNotConnected:
        if (oldState == DTMOnlineStateConnecting)
            return InRecoverConnection;
        return oldState == DTMOnlineStateDisconnecting || oldState == DTMOnlineStateCheckConnection ||
               oldState == DTMOnlineStateConnected;
    case DTMOnlineStateNoDevice:
        if (oldState == DTMOnlineStateConnected)
            return true;
        return (oldState == DTMOnlineStateConnecting || oldState == DTMOnlineStateCheckConnection) &&
               InRecoverConnection;
    case DTMOnlineStateConnecting:
        return oldState == DTMOnlineStateNotConnected && InRecoverConnection;
    case DTMOnlineStateConnected:
        return oldState == DTMOnlineStateCheckConnection;
    default:
        return false;
    }
}

std::int16_t CDDCommWrapper::ReadReconnectRetryNo() const
{
    const plat::CComPtr<IDDStatus> offline = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CBstr name(kReconnectRetryNoName);
    const auto definition = TryWrapperRead(offline.Get(), &IDDStatus::get_Definition, name.Get());
    // A description without the definition gets kDefaultReconnectRetries, as does one whose
    // variable cannot be read.
    if (!definition || !*definition)
        return kDefaultReconnectRetries;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
    plat::CComPtr<ICDDVariable> variable;
    if (FAILED(model->get_Variable(i_ddmaTOffline, definition->Get(), variable.Out())) || !variable)
        return kDefaultReconnectRetries;
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // The Int value is narrowed to 16 bits. Example: 70000 becomes 4464.
    return static_cast<std::int16_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_Int));
}

void CDDCommWrapper::ResetReconnectRetries()
{
    m_reconnectRetriesLeft = ReadReconnectRetryNo();
}

void CDDCommWrapper::DecrementReconnectRetries()
{
    // Never goes below zero, so RecoveryHolds stays False once the retries run out.
    if (m_reconnectRetriesLeft > 0)
        --m_reconnectRetriesLeft;
}

void CDDCommWrapper::SetFdtDtmState(i_enumFDTDTMState state) const
{
    if (m_businessObject)
        m_businessObject->SetFdtDtmState(state);
}

// ---- Connect and disconnect requests ------------------------------------

bool CDDCommWrapper::StartConnection()
{
    // A blocked connection is refused before the machine is asked; otherwise only the NotConnected
    // to Connecting row applies.
    if (ConnectionBlocked)
        return false;
    return ChangeOnlineState(DTMOnlineStateConnecting);
}

CommunicationObjectPtr CDDCommWrapper::NewConnectionRecord(std::int32_t kind)
{
    auto record = std::make_shared<CCommunicationObject>();
    record->InitializeSync(KVXContext.Get(), API32Helper_NewGuidString(), kind, i_ddmaTOnline, nullptr);
    record->ComParent = this;
    return record;
}

// True when the channel took the request; the state machine's Connecting
// row has moved the device check to ccsConnecting before.
bool CDDCommWrapper::SendConnectRequest()
{
    // An existing communication reference means a connection is already set up, so no second
    // connect is sent.
    if (!CommunicationReference.empty() || !m_FDTCommunication || !KVXContext)
        return false;
    // Mode 1 has no channel to ask: the connection is taken as made and checked at once. The call
    // answers False because no request went.
    if (m_EmulatorMode == 1) {
        PostProcessConnection();
        DoCheckConnection();
        return false;
    }
    // The connect document carries the bus address from the address description.
    const std::u16string document =
        CDpv1Documents::ConnectRequest(clsParameters::BusAddressOf(m_AddressInformation.Get()));
    const CommunicationObjectPtr record = NewConnectionRecord(CCommunicationObject::kConnectRequest);
    // The record is added before sending, since the response is looked up by invoke id.
    CommandsInProgressAdd(record, record->InvokeID);
    const plat::CBstr invokeId(record->InvokeID);
    const plat::CBstr protocol(fdt::kProfibusDpV1ProtocolId);
    const plat::CBstr text(document);
    VARIANT_BOOL taken = VARIANT_FALSE;
    const HRESULT sent = m_FDTCommunication->ConnectRequest(this, invokeId.Get(), protocol.Get(), text.Get(), &taken);
    // When taken, the answer is True only if the check still stands at ccsConnecting. A response
    // treated during the call that moved the check on gives False.
    if (SUCCEEDED(sent) && taken != VARIANT_FALSE)
        return m_checkConnectionState == ccsConnecting;
    // Refused: no device, and no reconnection either. NoDevice is asked for
    // while the check still stands at ccsConnecting, so that the machine
    // takes it and ends the attempt at NotConnected.
    CommandsInProgressRemove(record->InvokeID);
    InRecoverConnection = false;
    ForceDisconnect = true;
    ChangeOnlineState(DTMOnlineStateNoDevice);
    if (m_checkConnectionState != ccsNotActive)
        SetCheckConnectionState(ccsNotActive);
    return false;
}

// Waits for the requests in progress unless the disconnect is forced; an
// aborted one means the channel answers none of them any more.
bool CDDCommWrapper::PrepareDisconnect()
{
    // Without a reference outside mode 1, or without a proxy, there is nothing to close: online
    // mode ends and the step succeeds.
    if ((CommunicationReference.empty() && m_EmulatorMode != 1) || !m_FDTCommunication) {
        SetOnlineMode(false);
        return true;
    }
    SetFdtDtmState(i_enFDTGoingOffline);
    // With nothing in progress, or with a forced disconnect, the step succeeds without waiting.
    if (CommandsInProgress.Empty() || ForceDisconnect)
        return true;
    const auto anyAborted = [this] {
        return std::any_of(CommandsInProgress.begin(), CommandsInProgress.end(),
                           [](const auto& entry) { return entry.value->Abort; });
    };
    if (anyAborted()) {
        SetOnlineMode(false);
        return true;
    }
    // The wait runs until every record has ended or one is aborted, with the same bound as
    // WaitForRecord; the step succeeds even when the wait runs out.
    const CDispatchDepthScope depth(m_dispatchDepth);
    plat::CEventLoop::Current().PumpUntil([&] { return CommandsInProgress.Empty() || anyAborted(); },
                                          static_cast<std::uint32_t>(m_timeOutMs) + 2 * kTimeOutWatchMs);
    return true;
}

// True when the request left; a channel that refuses it keeps the
// connection, one whose call fails loses it here.
bool CDDCommWrapper::DisConnectRequest()
{
    if ((CommunicationReference.empty() && m_EmulatorMode != 1) || !m_FDTCommunication) {
        // Nothing to close, so the machine goes straight to NotConnected through the EndDisconnect
        // row.
        ChangeOnlineState(DTMOnlineStateNotConnected);
        return true;
    }
    const std::int32_t busAddress = clsParameters::BusAddressOf(m_AddressInformation.Get());
    const CommunicationObjectPtr record = NewConnectionRecord(CCommunicationObject::kDisconnectRequest);
    const std::u16string document = CDpv1Documents::DisconnectRequest(CommunicationReference, busAddress);
    CommandsInProgressAdd(record, record->InvokeID);
    // Mode 1 answers itself at once with an empty response, which TreatDisconnectResponse accepts
    // only in this mode.
    if (m_EmulatorMode == 1) {
        TreatDisconnectResponse(record->InvokeID, {});
        return true;
    }
    const plat::CBstr invokeId(record->InvokeID);
    const plat::CBstr text(document);
    VARIANT_BOOL sent = VARIANT_FALSE;
    if (FAILED(m_FDTCommunication->DisconnectRequest(invokeId.Get(), text.Get(), &sent))) {
        CommandsInProgressRemove(record->InvokeID);
        SetOnlineMode(false);
        CommunicationReference.clear();
        ChangeOnlineState(DTMOnlineStateNotConnected);
        return true;
    }
    // Refused: the check is requested again, and the state returns to Connected through
    // StayConnected. The step answers False, so DisconnectAfterFailure and DisestablishConnection
    // answer False too.
    if (sent == VARIANT_FALSE) {
        CommandsInProgressRemove(record->InvokeID);
        record->Finished = true;
        SetCheckConnectionState(ccsCheckRequest);
        ChangeOnlineState(DTMOnlineStateConnected);
        return false;
    }
    return true;
}

// ---- Connect and disconnect responses -----------------------------------

void CDDCommWrapper::TreatConnectResponse(const std::u16string& invokeId, std::u16string_view response)
{
    CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
    // A response that no record waits for goes to the error handler, with its invoke id and text.
    if (!found) {
        ReportWrongResponse(kTextWrongConnectResponse, invokeId, response);
        return;
    }
    (*found)->Finished = true;
    if (response.empty()) {
        if (!InRecoverConnection)
            ShowErrorMessage(modStdResources_GetStdString(kTextCannotConnect),
                             modStdResources_GetStdString(kTextNoDevice));
        ConnectFailed(invokeId);
        return;
    }
    if (!KVXContext)
        return;
    clsXml document;
    try {
        LoadResponse(document, response);
        // An error in the response fails the connect without accepting it.
        if (ConnectResponseFailed(document)) {
            ConnectFailed(invokeId);
            return;
        }
    } catch (const std::exception&) {
        // Read again below, where a document that does not read fails the connect.
    }
    try {
        AcceptConnectResponse(invokeId, document);
    } catch (const std::exception&) {
        ConnectFailed(invokeId);
    }
}

// The error of a connect response, told to the user unless a lost
// connection is being recovered.
bool CDDCommWrapper::ConnectResponseFailed(const clsXml& document)
{
    std::u16string error = document.GetInformation(u"FDT/fdt:CommunicationError/communicationError");
    // The plain element name is read only when the prefixed one gives nothing.
    if (error.empty())
        error = document.GetInformation(u"FDT/CommunicationError/communicationError");
    // A nonzero communication error fails the connect, and so does a nonzero connect error code.
    if (CDpv1Documents::ErrorCode(error) != 0) {
        if (!InRecoverConnection)
            ShowErrorMessage(modStdResources_GetStdText(kTextCannotConnect),
                             modStdResources_GetStdText(kTextNoDevice));
        return true;
    }
    if (CDpv1Documents::ErrorCode(document.GetInformation(u"FDT/ConnectResponse/errorCode")) != 0) {
        if (!InRecoverConnection)
            ShowErrorMessage(modStdResources_GetStdString(kTextCannotConnect),
                             modStdResources_GetStdString(kTextNoDevice));
        return true;
    }
    return false;
}

void CDDCommWrapper::AcceptConnectResponse(const std::u16string& invokeId, clsXml& document)
{
    plat::CXmlNode root;
    const plat::CXmlElement element = document.GetFirstElement(u"FDT/ConnectResponse", root);
    if (!element)
        throw EHostError(E_FAIL, kErrorSource, u"The connect response holds no ConnectResponse");
    // A channel that names no bus address leaves the stored one alone; one
    // that names something other than a number fails the connect.
    const std::u16string busText = document.GetInformationByElement(element, u"busAddress");
    if (!busText.empty()) {
        const LONG busAddress = LongOfText(busText);
        try {
            WriteBackBusAddress(busAddress);
        } catch (const std::exception&) {
            // The address description keeps its value.
        }
    }
    // The communication reference marks the connection as made: SendConnectRequest refuses while
    // it is set, and the disconnect steps need it.
    CommunicationReference = document.GetInformationByElement(element, u"communicationReference");
    // The record leaves before PostProcessConnection moves the machine to CheckConnection.
    CommandsInProgressRemove(invokeId);
    PostProcessConnection();
    // A PROFIBUS description gets a new device management block, bound to this wrapper's events,
    // on each accepted connect.
    if (IsProfibusDescription()) {
        m_DevManBlock = std::make_shared<PBDeviceManagement>(static_cast<IDeviceManagementEvents&>(*this));
        m_DevManBlock->putCheckIndex(CheckIndexDuringMapBlockAddress);
    }
    // The device check is driven right after the connection is accepted.
    DoCheckConnection();
}

// The channel's bus address goes into the address description, and to the
// core, only when it differs from the stored one.
void CDDCommWrapper::WriteBackBusAddress(LONG busAddress)
{
    const plat::CBstr name(clsParameters::kBusAddressName);
    const auto entry = TryWrapperRead(m_AddressInformation.Get(), &ICDDNamedVariantSet::get_Item, name.Get());
    // Without a bus address entry, the channel's address is not kept.
    if (!entry || !*entry)
        return;
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(entry->Get(), &ICDDNamedVariant::get_Value);
    if (WrapperRead(value.Get(), &ICDDCommonVariant::get_Long) == busAddress)
        return;
    const plat::CVariant address(busAddress);
    wrapper_read::Check(value->put_ValueAsVariant(address));
    const plat::CComPtr<IDDCommunication> communication =
        WrapperRead(KVXContext.Get(), &IDDContext::get_Communication);
    // The changed description is set again on the context's communication object.
    wrapper_read::Check(communication->put_AddressDescription(m_AddressInformation.Get()));
}

void CDDCommWrapper::ConnectFailed(const std::u16string& invokeId)
{
    CommandsInProgressRemove(invokeId);
    // Only a PROFIBUS description marks its device block as failed and leaves online mode. Every
    // failure then asks for NoDevice, whose row decides recovery.
    if (IsProfibusDescription()) {
        if (m_DevManBlock)
            m_DevManBlock->SetError();
        SetOnlineMode(false);
    }
    ChangeOnlineState(DTMOnlineStateNoDevice);
}

bool CDDCommWrapper::IsProfibusDescription() const
{
    const auto information = TryWrapperRead(KVXContext.Get(), &IDDContext::get_Information);
    const auto busType = information && *information
                             ? TryWrapperRead(information->Get(), &IDDInformation::get_EDDType)
                             : std::nullopt;
    // A context without information, or whose bus type cannot be read, counts as no PROFIBUS
    // description.
    return busType == i_kvxbTPB;
}

// Whether the online values are read again: unless the description keeps
// them with a valid "__KVX__RefreshOnConnect" other than 1.
bool CDDCommWrapper::PostProcessConnection()
{
    const plat::CComPtr<IDDStatus> offline = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CBstr name(kRefreshOnConnectName);
    const auto definition = TryWrapperRead(offline.Get(), &IDDStatus::get_Definition, name.Get());
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(KVXContext.Get(), &IDDContext::get_ProcessingModel);
    std::optional<plat::CComPtr<ICDDVariable>> variable;
    if (definition && *definition) {
        plat::CComPtr<ICDDVariable> read;
        if (SUCCEEDED(model->ReadVariable(i_ddmaTOffline, definition->Get(), read.Out())))
            variable = std::move(read);
    }
    // Example: no definition gives refresh, and so does a valid value of 1; a valid 0 keeps the
    // online values, and an invalid variable gives refresh.
    bool refresh = true;
    if (variable && *variable && TryWrapperRead(variable->Get(), &ICDDVariable::get_Validity) == VARIANT_TRUE) {
        const auto value = TryWrapperRead(variable->Get(), &ICDDVariable::get_Value);
        const auto number = value && *value ? TryWrapperRead(value->Get(), &ICDDCommonVariant::get_Int) : std::nullopt;
        refresh = number == 1;
    }
    if (refresh) {
        const plat::CComPtr<IDDStatus> online = WrapperRead(KVXContext.Get(), &IDDContext::get_Status, i_ddmaTOnline);
        wrapper_read::Check(online->SetVariableAvailable(nullptr, VARIANT_FALSE));
    }
    // Online mode is set only when the machine moves to CheckConnection, which it does from
    // Connecting.
    if (ChangeOnlineState(DTMOnlineStateCheckConnection))
        SetOnlineMode(true);
    return IsDeviceAccepted();
}

void CDDCommWrapper::TreatDisconnectResponse(const std::u16string& invokeId, std::u16string_view response)
{
    CommunicationObjectPtr* found = CommandsInProgress.Find(invokeId);
    // Outside mode 1 an empty response cannot be a disconnect answer and is reported as wrong; the
    // record then stays in progress.
    if (!found || (response.empty() && m_EmulatorMode != 1)) {
        ReportWrongResponse(kTextWrongDisconnectResponse, invokeId, response);
        return;
    }
    const CommunicationObjectPtr record = *found;
    if (m_EmulatorMode != 1) {
        clsXml document;
        LoadResponse(document, response);
        if (CDpv1Documents::ErrorCode(document.GetInformation(u"FDT/fdt:CommunicationError/communicationError")) != 0 ||
            CDpv1Documents::ErrorCode(document.GetInformation(u"FDT/DisconnectResponse/errorCode")) != 0) {
            // The connection stays; the user always hears of it.
            CommandsInProgressRemove(invokeId);
            ShowErrorMessage(modStdResources_GetStdString(kTextCommunicationError),
                             modStdResources_GetStdString(kTextNoDevice));
            record->Finished = true;
            return;
        }
    }
    // Accepted: the connection ends locally, and the EndDisconnect row completes it from
    // Disconnecting.
    CommandsInProgressRemove(invokeId);
    record->Finished = true;
    SetOnlineMode(false);
    CommunicationReference.clear();
    m_checkConnectionState = ccsNotActive;
    ChangeOnlineState(DTMOnlineStateNotConnected);
}

// ---- Abort and reconnection ---------------------------------------------

// The channel answers none of the requests in progress any more: each is
// abandoned (-2, an asynchronous transaction ended for the core), so that
// no waiting transaction takes the lost exchange for a success.
void CDDCommWrapper::ProcessAbort()
{
    m_bAbort = true;
    for (const auto& entry : CommandsInProgress) {
        entry.value->Abort = true;
        entry.value->TimedOut = true;
    }
    // The GUI hears offline before the records end.
    NotifyGui(false);
    AbandonCommandsInProgress();
    CommunicationReference.clear();
    m_checkConnectionState = ccsNotActive;
    SetFdtDtmState(i_enFDTCommunicationSet);
    // Unlike a lost channel, an abort may be recovered from: the retries decide. From Connected,
    // the LoseConnection row then starts the reconnect timer.
    InRecoverConnection = RecoveryHolds();
    ConnectionResponse = i_BI_ABORT;
    SetOnlineMode(false);
    ChangeOnlineState(DTMOnlineStateNotConnected);
}

void CDDCommWrapper::ReportWrongResponse(std::uint32_t textId, std::u16string_view invokeId,
                                         std::u16string_view response)
{
    const auto handler = TryWrapperRead(KVXContext.Get(), &IDDContext::get_ErrorHandler);
    if (!handler || !*handler)
        return;
    // The message is the text, then the invoke id, a line break and the response; the handler's
    // answer is not used.
    std::u16string text = modStdResources_GetStdText(textId);
    text += invokeId;
    text += u"\r\n";
    text += response;
    const plat::CBstr message(text);
    i_enumHandlerResult answer {};
    (*handler)->EvaluationError(message.Get(), &answer);
}

void CDDCommWrapper::ShowErrorMessage(const std::u16string& title, const std::u16string& message) const
{
    // A frame container receives an error event with the title only. Without one, the core GUI
    // shows both title and message as an exclamation message.
    const plat::CComPtr<IDtmEvents> events = FDTContainer ? FDTContainer.As<IDtmEvents>() : nullptr;
    if (events) {
        events->OnErrorMessage(plat::CBstr(m_systemTag).Get(), plat::CBstr(title).Get());
        return;
    }
    const auto gui = TryWrapperRead(KVXContext.Get(), &IDDContext::get_DDDTMGUI);
    if (!gui || !*gui)
        return;
    i_enumDDBuiltinResponses answer = i_BI_SUCCESS;
    (*gui)->ShowUserMessage(i_ddmIExclamation, plat::CBstr(title).Get(), plat::CBstr(message).Get(), nullptr,
                            plat::CBstr(u"").Get(), -1, &answer);
}

void CDDCommWrapper::ReconnectTimerEvent()
{
    // A tick that arrives while the previous one still runs is skipped.
    if (ReconnectTimerBusy)
        return;
    ReconnectTimerBusy = true;
    // ReconnectTick may change the online state; the local reference keeps the wrapper alive until
    // the flag is reset.
    const plat::CComPtr<CDDCommWrapper> keep(this);
    try {
        ReconnectTick();
    } catch (const std::exception&) {
        // The next tick looks again.
    }
    ReconnectTimerBusy = false;
}

// One attempt per tick while recovery holds; the timer keeps running while
// the connection is still being taken down or built.
void CDDCommWrapper::ReconnectTick()
{
    const LONG state = GetOnlineState(i_ddmaTOnline);
    // No retries left: the timer stops until a successful connect or a new channel refills them.
    if (m_reconnectRetriesLeft <= 0) {
        StopReconnectTimer();
        return;
    }
    // One attempt per tick: the timer is stopped before the attempt and started again only when it
    // fails back to NotConnected while recovery holds. Example: with 2 retries, the second failure
    // leaves 0, so the timer is not started again.
    if (InRecoverConnection && state == DTMOnlineStateNotConnected && !ForceDisconnect) {
        StopReconnectTimer();
        DecrementReconnectRetries();
        ChangeOnlineState(DTMOnlineStateConnecting);
        return;
    }
    // While the connection is being taken down or built, the timer keeps running; it stops once
    // connected or when no channel is attached.
    if (state == DTMOnlineStateConnected || state == DTMOnlineStateNoConnection)
        StopReconnectTimer();
}

void CDDCommWrapper::StopReconnectTimer()
{
    if (m_connectRecoverEvents)
        m_connectRecoverEvents->StopTimer();
}

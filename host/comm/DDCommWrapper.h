#pragma once
// CDDCommWrapper: the host's main communication object. The business object
// makes one per device instance, wires it to the core context and hands it
// the frame's parent channel; the core's communication adaptor then passes
// every online transaction to it (IDDCommunication). The wrapper turns each
// into a DP-V1 request document, sends it through the FDT communication
// proxy (clsFDTComm) and gives the reply back to the core.
//
// The transaction road:
//   send    ProcessExecuteTransaction: a request record (CCommunicationObject)
//           enters CommandsInProgress and its document goes to the proxy,
//           or, in emulator mode 1, the exchange goes to the outside
//           communication simulator;
//   reply   OnTransactionResponse (the proxy) and Finisched (the simulator)
//           only queue the response under its invoke id in ResponseQueue
//           and signal the asynchronizer: the response is treated later,
//           one per signal, in arrival order, never inside the delivering
//           call;
//   treat   ProcessTransaction gives the reply to the core's transaction
//           and finishes the record; an asynchronous transaction is ended
//           for the core (AsyncExecuteTransactionEnd);
//   watch   every 2000 ms the time-out watch asks each record whether it
//           timed out (the response-code monitor's word, or the "Timeout"
//           setting without one); a timed-out record is abandoned with -2
//           and its job deleted from the proxy.
// A synchronous transaction waits for its record on the thread's loop
// (plat::CEventLoop::PumpUntil) with the core GUI locked; replies, timers
// and other calls are handled inside the wait. Timed-out, aborted and
// abandoned transactions give CommunicationResult -2 (i_BI_ABORT); one that
// cannot be sent gives -1 and sends nothing.
//
// The connection road:
//   state   every change of "__KVX__DTMOnlineState" goes through one guarded
//           table (ProcessOnlineState): a pair outside it writes the current
//           value again and answers False; a transition runs its action
//           (connect request, disconnect preparation and request, abort of
//           the online jobs, the reconnect timer, the FDT DTM state) and
//           tells the core GUI and the frame what they must hear of;
//   connect StartConnection asks for Connecting, which sends the connect
//           request; its response leads through CheckConnection to the
//           device check, or to NoDevice;
//   end     DisestablishConnection asks for PrepareDisonnect (which waits for
//           the pending requests unless forced) and Disconnecting (which
//           sends the disconnect request);
//   loss    the channel's abort abandons every pending record (-2) and goes
//           to NotConnected; while recovery holds, the 5000 ms reconnect
//           timer spends one attempt per tick on a new connect.
//   check   a connect response of a PROFIBUS description makes a new
//           device-management directory (PBDeviceManagement); the device
//           check (DoCheckConnection) reads it when the description needs
//           it, compares the six identification pairs, lets
//           "__KVX__ValidateDevice" veto the device and ends at Connected
//           or WrongDevice; a directory that cannot be read ends at
//           NoDevice.
//
// Wiring: the business object attaches the frame's channel
// (putref_FDTCommunication): the proxy, made once and kept, stands before
// it, the channel calls the business object back, which forwards to the
// proxy, and the SDK manager gets the proxy as its communication module for
// the extension modules; the online state becomes NotConnected. Attaching
// again or taking the channel away (NoConnection) first abandons every
// record in progress (-2), so no transaction waits for a channel that is
// gone; a connection the channel takes with it is lost on the way
// (NotConnected, the online jobs aborted, no reconnection). The manager's
// module is cleared when the channel goes and when the wrapper goes.
#include "core/com/CommunicationInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "host/comm/CommBusinessObject.h"
#include "host/comm/CommunicationObject.h"
#include "host/comm/ConnectionCheckState.h"
#include "host/comm/Dpv1Documents.h"
#include "host/comm/FDTComm.h"
#include "host/comm/KeyedList.h"
#include "host/comm/PBDeviceManagement.h"
#include "hostkit/HostkitLib.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDDDefinition;
class IDataStore;

// The values of "__KVX__DTMOnlineState".
enum DTMOnlineState : LONG {
    DTMOnlineStateNoConnection = 0,
    DTMOnlineStateNotConnected = 1,
    DTMOnlineStateNoDevice = 2,
    DTMOnlineStateWrongDevice = 3,
    DTMOnlineStatePrepareDisonnect = 10,
    DTMOnlineStateDisconnecting = 11,
    DTMOnlineStateConnecting = 20,
    DTMOnlineStateCheckConnection = 21,
    DTMOnlineStateConnected = 100,
};

class clsXml;

class CDDCommWrapper final
    : public plat::CDispatchObject<CDDCommWrapper, plat::CPlainRefCount, IDDCommunication, IFdtCommunicationEvents,
                                   IFDTCommWrapper, IConnectionCheckState, IDDFrameCommunication>,
      public joinery::CSecondDispatch<CDDCommWrapper, IEDDCommSilmulatorCallBack>,
      private IDeviceManagementEvents {
    using CObject = plat::CDispatchObject<CDDCommWrapper, plat::CPlainRefCount, IDDCommunication,
                                          IFdtCommunicationEvents, IFDTCommWrapper, IConnectionCheckState,
                                          IDDFrameCommunication>;

public:
    static constexpr char16_t kErrorSource[] = u"CDDCommWrapper";
    static constexpr std::int32_t kDefaultTimeoutMs = 60000;
    static constexpr std::uint32_t kTimeOutWatchMs = 2000;
    static constexpr std::uint32_t kReconnectIntervalMs = 5000;
    static constexpr char16_t kCommunicationMenuName[] = u"__KVX__CommunicationMenu";
    static constexpr char16_t kOnlineStateName[] = u"__KVX__DTMOnlineState";
    // The error code and text of a reply variable whose transaction gave way
    // to another client's exclusive communication.
    static constexpr LONG kExclusiveErrorCode = 2147483647;
    static constexpr char16_t kExclusiveErrorText[] = u"Exclusive Communication";
    // The outside communication simulator of emulator modes 1 and 2.
    static constexpr CLSID kSimulatorDataClsid = plat::MakeGuid("008EE9BA-17FA-440D-BB77-51F0872036C1");
    static constexpr CLSID kSimulatorEntryClsid = plat::MakeGuid("40545BBD-1772-4EAB-86D6-23B7E44BC1D4");

    // A wrapper with its settings read ("Timeout", the emulator's "mode")
    // and its asynchronizers made; EHostError when they cannot be made.
    static plat::CComPtr<CDDCommWrapper> Create();

    static const plat::CDispatchTable& DispatchTable();

    CDDCommWrapper();
    ~CDDCommWrapper() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }
    using CObject::GetIDsOfNames;
    using CObject::GetTypeInfo;
    using CObject::GetTypeInfoCount;
    using CObject::Invoke;

    // IDDCommunication
    HRESULT Initialize(IDDCommunicationCallBack* callBack) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect() override;
    HRESULT get_AddressDescription(ICDDNamedVariantSet** result) override;
    HRESULT put_AddressDescription(ICDDNamedVariantSet* value) override;
    HRESULT ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                               VARIANT_BOOL* result) override;
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                    VARIANT_BOOL* result) override;
    HRESULT EstablishConnection(VARIANT_BOOL* result) override;
    HRESULT DisestablishConnection(VARIANT_BOOL* result) override;
    HRESULT IsOnline(VARIANT_BOOL* result) override;
    HRESULT get_CommunicationMode(i_enumCommunicationMode* result) override;
    HRESULT put_CommunicationMode(i_enumCommunicationMode value) override;

    // IFdtCommunicationEvents, from the proxy. A transaction response is
    // queued; of a connect response only the communication reference is
    // taken, of a disconnect response and an abort the reference goes (the
    // connection half treats them in full).
    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;

    // IFDTCommWrapper
    HRESULT get_FDTCommunication(IFdtCommunication** result) override;
    HRESULT putref_FDTCommunication(IFdtCommunication* value) override;
    HRESULT get_FDTContainer(IFdtContainer** result) override;
    HRESULT putref_FDTContainer(IFdtContainer* value) override;
    HRESULT get_IsConnecting(VARIANT_BOOL* result) override;
    HRESULT get_KVXCommunicationCallBack(IDDCommunicationCallBack** result) override;
    HRESULT get_KVXContext(IDDContext** result) override;

    // IConnectionCheckState, for the proxy.
    HRESULT get_CheckConnectionState(CheckConnectionState* state) override;

    // IDDFrameCommunication: the DP-V1 road takes replies by frames; an
    // outside simulator of the emulator modes is given the transaction.
    HRESULT get_ReachesRepliesByFrames(VARIANT_BOOL* result) override;

    // IEDDCommSilmulatorCallBack: the simulator's end of an exchange.
    HRESULT Finisched(IEDDCommSilmulatorData** data) override;

    // IDDDtmInformation: the frame's system tag of the DTM.
    void put_SystemTag(std::u16string systemTag) { m_systemTag = std::move(systemTag); }
    // The wrapper's own interface.
    bool get_InRecoverConnection() const { return InRecoverConnection; }

    // Internal operations for the business object, the job engine and the proxy.
    void SetContext(IDDContext* context);
    void SetBusinessObject(ICommBusinessObject* businessObject) { m_businessObject = businessObject; }
    CheckConnectionState GetCheckConnectionState() const { return m_checkConnectionState; }
    // False, and nothing changes, for a transition the check does not allow.
    bool SetCheckConnectionState(CheckConnectionState state);
    // The device check's verdict, also written into the description's
    // "__KVX__OnlineMode" (0 accepted, 1 not) when it has one.
    void SetOnlineMode(bool accepted);
    // Accepted, and no disconnect forced.
    bool IsDeviceAccepted() const { return DeviceAccepted && !ForceDisconnect; }
    // The enumerator's name; "" for any other value.
    static std::u16string CheckConnectionStateName(LONG state);
    // The identification comparison on the values read: texts match as
    // patterns of plat::VbLike (case-sensitive); against enumerated expected
    // values `expectedText` receives those that did not match, joined by
    // ", " (numbers in decimal). A manufacturer id never matches an
    // enumeration.
    static bool TextMatches(std::u16string_view read, std::u16string_view pattern);
    static bool MatchesEnumeratedText(std::u16string_view read, const std::vector<std::u16string>& descriptions,
                                      std::u16string& expectedText);
    static bool MatchesEnumeratedNumber(std::u16string_view readName, LONG read, const std::vector<LONG>& values,
                                        std::u16string& expectedText);
    // The value of "__KVX__DTMOnlineState" in that store;
    // DTMOnlineStateNotConnected without a context.
    LONG GetOnlineState(i_enumDDAccessType access) const;
    // Runs the device check when one is requested: reads the directory
    // first when the description needs it (the directory's responses come
    // back here), then compares the identification and decides.
    void DoCheckConnection();
    // The only entry into the online-state machine: True when the
    // transition was taken and its action succeeded.
    bool ChangeOnlineState(LONG requested) { return ProcessOnlineState(requested); }
    // The state's name; "!!!!! UNDEFINED STATE !!!!!" for any other value.
    static std::u16string OnlineStateName(LONG state);
    std::int16_t GetReconnectRetries() const { return m_reconnectRetriesLeft; }
    void ResetReconnectRetries();
    void DecrementReconnectRetries();
    i_enumDDBuiltinResponses GetConnectionResponse() const { return ConnectionResponse; }
    bool ForcedDisconnect() const { return ForceDisconnect; }
    void SetConnectionBlocked(bool blocked) { ConnectionBlocked = blocked; }
    bool IsExclusiveCommunication() const;
    LONG GetDispatchDepth() const { return m_dispatchDepth; }
    // One pumping pass of the thread's loop, counted in the dispatch depth.
    void DispatchMessages();

    // The settings and the state, for the host and its tests.
    std::int32_t EmulatorMode() const { return m_EmulatorMode; }
    std::int32_t TimeoutMs() const { return m_timeOutMs; }
    const std::u16string& getCommunicationReference() const { return CommunicationReference; }
    const std::u16string& CommunicationMenuName() const { return m_communicationMenuName; }
    const CKeyedList<CommunicationObjectPtr>& RequestsInProgress() const { return CommandsInProgress; }
    std::size_t QueuedResponses() const { return ResponseQueue.Count(); }
    bool AutoReconnectOn() const { return AutoReconnect; }
    bool CheckIndexDuringMapBlock() const { return CheckIndexDuringMapBlockAddress; }
    clsFDTComm* Proxy() const { return m_FDTCommunication.Get(); }
    PBDeviceManagement* DeviceManagement() const { return m_DevManBlock.get(); }
    bool TimeOutWatchBusy() const { return TimeOutCheckBusy; }

private:
    void* FindInterface(REFIID iid) override;
    void ReadSettings();

    // The frame's channel.
    plat::CComPtr<ISDKManagerCfg> SDKManagerCfg() const;
    void AttachChannel(IFdtCommunication* channel, ISDKManagerCfg* cfg);
    void DetachChannel(ISDKManagerCfg* cfg);
    void LoseChannelConnection();
    void CreateAsynchronizers();

    // The online-state machine and the actions of its rows.
    bool ProcessOnlineState(LONG requested);
    std::optional<bool> DetachFromChannel(LONG current);
    std::optional<bool> AttachToChannel(LONG current);
    std::optional<bool> EndDisconnect(LONG current);
    std::optional<bool> LoseConnection(LONG current);
    std::optional<bool> FindNoDevice(LONG current);
    std::optional<bool> RejectDevice(LONG current);
    std::optional<bool> PrepareDisconnectState(LONG current);
    std::optional<bool> DisconnectingState(LONG current);
    std::optional<bool> ConnectingState(LONG current);
    std::optional<bool> StartDeviceCheck(LONG current);
    std::optional<bool> ConnectedState(LONG current);
    std::optional<bool> StayConnected(LONG current);
    bool DisconnectAfterFailure();
    bool RecoveryHolds() const;
    void ArmReconnectTimer();
    void NotifyGui(bool online) const;
    void SetOnlineStateVariable(LONG state);
    void WriteOnlineStateVariable(i_enumDDAccessType access, LONG state);
    bool IsOnlineStateChangeReported(LONG newState, LONG oldState) const;
    plat::CComPtr<ICDDDefinition> OnlineStateDefinition(IDDStatus* status, i_enumDDAccessType access) const;
    std::optional<LONG> StoredOnlineState(i_enumDDAccessType access) const;
    std::int16_t ReadReconnectRetryNo() const;
    void SetFdtDtmState(i_enumFDTDTMState state) const;

    // The device check.
    bool CheckConnectedDeviceType();
    bool CompareNumericIdentification(const std::u16string& readName, const std::u16string& expectedName,
                                      std::u16string& readText, std::u16string& expectedText,
                                      std::u16string& label);
    bool CompareTextIdentification(const std::u16string& readName, const std::u16string& expectedName,
                                   std::u16string& readText, std::u16string& expectedText, std::u16string& label);
    bool callValidateDevice();
    void goOnlineAfterSuccessfulCheck();
    void ShowMismatch(std::size_t step, const std::u16string& readText, const std::u16string& expectedText,
                      const std::u16string& label);
    // The directory's events.
    void OnLoaded() override;
    void OnLoadError(const std::u16string& message) override;
    void TreatDirectoryResponse(const std::u16string& invokeId, const std::u16string& response,
                                CCommunicationObject& record);
    bool PostExecuteDevManBlock(const std::u16string& invokeId, const std::u16string& response,
                                CCommunicationObject& record);
    void FailDirectoryRead(CCommunicationObject& record);

    // Connect and disconnect requests.
    bool StartConnection();
    bool SendConnectRequest();
    bool PrepareDisconnect();
    bool DisConnectRequest();
    CommunicationObjectPtr NewConnectionRecord(std::int32_t kind);

    // Connect and disconnect responses, abort and reconnection.
    void TreatConnectResponse(const std::u16string& invokeId, std::u16string_view response);
    bool ConnectResponseFailed(const clsXml& document);
    void AcceptConnectResponse(const std::u16string& invokeId, clsXml& document);
    void WriteBackBusAddress(LONG busAddress);
    void ConnectFailed(const std::u16string& invokeId);
    bool IsProfibusDescription() const;
    void TreatDisconnectResponse(const std::u16string& invokeId, std::u16string_view response);
    bool PostProcessConnection();
    void ProcessAbort();
    void EndTimedOut(CCommunicationObject& record);
    void ReportWrongResponse(std::uint32_t textId, std::u16string_view invokeId, std::u16string_view response);
    void ShowErrorMessage(const std::u16string& title, const std::u16string& message) const;
    void ReconnectTimerEvent();
    void ReconnectTick();
    void StopReconnectTimer();

    // The transaction road.
    bool EstablishConnectionOnDemand();
    CommunicationObjectPtr NewTransactionRecord(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                bool async);
    bool ProcessExecuteTransaction(const CommunicationObjectPtr& record);
    bool SendToSimulator(const CommunicationObjectPtr& record);
    void StartSimulatorRun(ICDDTransactionDef* transaction, const std::u16string& invokeId);
    bool WaitForRecord(const CommunicationObjectPtr& record);
    void AbandonForExclusive(CCommunicationObject& record);
    void MarkReplyVariables(ICDDTransactionDef* transaction);
    void MarkReplyAvailable(i_enumDDAccessType access, ICDDTransactionDef* transaction);
    void QueueResponse(std::u16string invokeId, std::u16string_view response);
    void SignalEvent();
    void ProcessTransaction(const std::u16string& invokeId, std::u16string_view response);
    void FinishRecord(CCommunicationObject& record);
    void EndForCore(const CCommunicationObject& record);
    void TimerEvent();
    void WatchTimeOuts();
    bool HasProcessingModel() const;

    void Signal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction) const;
    i_enumDDBuiltinResponses ResultOfUnreachableDevice() const;

    // The collection of requests in progress.
    CCommunicationObject& CommandsInProgressAdd(const CommunicationObjectPtr& record, const std::u16string& key);
    void CommandsInProgressRemove(std::u16string_view key);
    void AbandonCommandsInProgress();

    // The core.
    plat::CComPtr<ICDDNamedVariantSet> m_AddressInformation;
    plat::CComPtr<IDDCommunicationCallBack> KVXCommunicationCallBack;
    plat::CComPtr<IDDContext> KVXContext;
    // The online-state variable's definition in the online and the offline
    // store of KVXContext; looked up on first use.
    mutable std::array<plat::CComPtr<ICDDDefinition>, 2> m_onlineStateDefinitions;
    // The same definitions in the stores of the core behind KVXContext, for
    // the state read in place; looked up again when the store is another.
    struct SStoredStateDefinition {
        const IDataStore* store = nullptr;
        std::shared_ptr<const CDDDefinition> definition;
    };
    mutable std::array<SStoredStateDefinition, 2> m_storedStateDefinitions;

    // The frame.
    plat::CComPtr<clsFDTComm> m_FDTCommunication;
    plat::CComPtr<IFdtContainer> FDTContainer;
    ICommBusinessObject* m_businessObject = nullptr;
    std::u16string m_systemTag;

    // The exchanges.
    CKeyedList<CommunicationObjectPtr> CommandsInProgress;
    CKeyedList<std::u16string> ResponseQueue;
    std::u16string CommunicationReference;
    std::int32_t m_timeOutMs = kDefaultTimeoutMs;
    std::int32_t m_EmulatorMode = 0;
    plat::CComPtr<IEDDCommSilmulatorEntry> m_simulatorEntry;
    bool TimeOutCheckBusy = false;

    // The connection.
    CheckConnectionState m_checkConnectionState = ccsInitial;
    bool DeviceAccepted = false;
    i_enumDDBuiltinResponses ConnectionResponse = i_BI_SUCCESS;
    bool m_bAbort = false;
    bool ConnectionBlocked = false;
    bool InRecoverConnection = false;
    bool ForceDisconnect = false;
    bool AutoReconnect = true;
    bool CheckIndexDuringMapBlockAddress = true;
    std::int16_t m_reconnectRetriesLeft = 0;
    bool ReconnectTimerBusy = false;
    LONG m_dispatchDepth = 0;
    std::u16string m_communicationMenuName = kCommunicationMenuName;

    plat::CAsynchronizerClient m_Asynchronizer;
    plat::CAsynchronizerClient m_connectRecoverEvents;
    // The device-management directory of the connection; made at each
    // connect response of a PROFIBUS description.
    std::shared_ptr<PBDeviceManagement> m_DevManBlock;
};

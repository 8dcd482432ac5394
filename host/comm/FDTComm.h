#pragma once
// clsFDTComm: the FDT communication proxy of the DTM host. Towards its
// clients (the communication wrapper, the extension modules' communication
// servers) it is an FDT channel itself; towards the frame's parent channel it
// is the only caller. Nothing passes straight through: every request, every
// response and every request for exclusive access becomes a job in one queue,
// and the dispatcher treats the queue one job per signal of the proxy's
// asynchronizer, on the proxy's thread, never inside the call that brought
// the job. One request is outstanding at the channel at a time (the pending
// job); a request that cannot be sent is answered to its client with a
// communication error document under its own invoke id.
//
// Wiring, by the communication wrapper: putref_CommunicationDTM with the
// frame's channel, SetChannelEventSink with the business object (which the
// channel calls back and which forwards every event to this proxy's
// IFdtCommunicationEvents).
//
// Extension modules: the SDK manager holds the proxy as its communication
// module (ICommunicationSDK) and asks it for one communication server
// (clsSDKCommServ) per module, each under a user id of its own. One server
// at a time may hold exclusive communication: from the treatment of its
// request to the treatment of its release, every other client's request,
// the wrapper's included, is parked, and the parked jobs go back to the
// head of the queue at the release.
#include "host/comm/CommServerJobs.h"
#include "host/comm/ConnectionCheckState.h"
#include "host/comm/FdtCommJob.h"
#include "host/comm/KeyedList.h"
#include "platform/fdt/FdtCommunication.h"
#include "platform/joinery/CommunicationSDK.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"

#include <cstdint>
#include <string>
#include <string_view>

class clsFDTComm final
    : public plat::CDispatchObject<clsFDTComm, plat::CPlainRefCount, IFdtCommunication, IFdtCommunicationEvents,
                                   ICommunicationSDK> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("834D9D43-C689-4F67-A25F-46294172B1E2");
    static constexpr char16_t kErrorSource[] = u"clsFDTComm";
    // What a request of an extension module may wait at the channel, unless
    // the "Timeout" setting says otherwise.
    static constexpr std::int32_t kDefaultTimeoutMs = 60000;
    static constexpr std::uint32_t kTimerIntervalMs = 1000;

    // A proxy with its asynchronizer and running 1000 ms timer; EHostError
    // when the asynchronizer cannot be made.
    static plat::CComPtr<clsFDTComm> Create();

    static const plat::CDispatchTable& DispatchTable();

    // IFdtCommunication: every request becomes a job and answers True, but
    // for a connect request while connects are refused.
    HRESULT Abort(BSTR communicationReference) override;
    HRESULT ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId, BSTR xmlDocument,
                           VARIANT_BOOL* result) override;
    HRESULT DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT GetSupportedProtocols(BSTR* result) override;
    HRESULT SequenceBegin(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT SequenceEnd(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT SequenceStart(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) override;

    // IFdtCommunicationEvents, from the business object on the channel's
    // behalf: responses are queued; an abort is handled at once.
    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;

    // ICommunicationSDK, for the SDK manager: a new server with a new user id.
    HRESULT CreateCommServer(ISDKCommServer** server) override;

    // For the tests of its clients: while set, a connect request answers
    // False and becomes no job.
    void putRefusingConnects(bool refusing) { m_RefusingConnects = refusing; }
    // The frame's channel; null takes it away, and every server is
    // detached from the proxy (the servers stay registered).
    void putref_CommunicationDTM(IFdtCommunication* channel);
    // The object the channel calls back; its system tag goes into error documents.
    void SetChannelEventSink(IFdtCommunicationEvents* sink);
    const std::u16string& getCommunicationReference() const { return m_CommunicationReference; }

    // For the communication servers: queues the job and signals it.
    void AddJob(const FdtCommJobPtr& job);
    // For the wrapper, when one of its requests timed out: the job leaves the
    // queue, or stops being the pending job, and the next job is signalled.
    void DeleteJob(std::u16string_view invokeId);
    // For the wrapper's request that waits under another client's exclusive
    // communication: removed from the queue or the parked jobs; a pending
    // job stays.
    void AbortCommJob(std::u16string_view invokeId);
    // A communication server under its user id: the dispatcher hands it the
    // jobs of its module to complete.
    void RegisterCommServer(std::u16string userId, ICommServerJobs* server);
    // The server under that user id leaves the list and is detached from
    // the proxy; an unknown id changes nothing.
    void RemoveCommServer(std::u16string_view userId);
    bool CommServerExists(std::u16string_view userId) const { return m_CommServers.Exists(userId); }

    // The user id that holds exclusive communication, "" when none does.
    const std::u16string& ExclusiveUserID() const { return m_ExclusiveUserID; }
    bool IsExclusive() const { return !m_ExclusiveUserID.empty(); }
    // The time-out in ms of a module's request while exclusive communication
    // is held; -1 until the first connect request reads it, 0 or less is off.
    std::int32_t ExclusiveTimeout() const { return m_ExclusiveTimeout; }
    // The registry's "TransactionRequestMode" (0 to 3), read when the proxy
    // is made; requests are handled the one way whatever it says.
    std::int32_t TransactionRequestMode() const { return m_TransactionRequestMode; }

    // Read-only views for the proxy's own tests and diagnostics.
    const CKeyedList<FdtCommJobPtr>& Jobs() const { return m_Jobs; }
    const CKeyedList<FdtCommJobPtr>& SuspendedJobs() const { return m_SuspendedJobs; }
    const FdtCommJobPtr& PendingJob() const { return m_PendingJob; }

private:
    void ReadSettings();
    bool EnsureContext();

    // The job lists.
    void FdtCommJobsAdd(const FdtCommJobPtr& job, const std::u16string& key);
    void FdtCommJobsRemove(std::u16string_view key);
    void FdtSuspendedCommJobsAdd(const FdtCommJobPtr& job, const std::u16string& key);
    void ResumeFdtSuspendedCommJobs();
    FdtCommJobPtr TriggerNextJob();
    void Signal(const std::u16string& invokeId);
    FdtCommJobPtr QueueJob(std::int32_t id, std::u16string invokeId, plat::CBstr commFrame);
    FdtCommJobPtr QueueResponse(std::int32_t id, BSTR invokeId, BSTR response);
    void QueueAnswerOfQueuedRequest(const clsFdtCommJob& request, std::u16string response);

    // The dispatcher.
    void SignalEvent(std::u16string_view data);
    void TimerEvent();
    FdtCommJobPtr GetNextJob(std::u16string_view key);
    FdtCommJobPtr FailQueuedRequestsOfWrongDevice(std::u16string_view key);
    CheckConnectionState WrapperCheckState() const;
    void TreatJob(const FdtCommJobPtr& job, bool due);
    bool ParkForExclusiveOwner(const FdtCommJobPtr& job);
    bool CancelOnClientsWord(const FdtCommJobPtr& job);
    void SendRequest(const FdtCommJobPtr& job);
    HRESULT CallChannel(const clsFdtCommJob& job, VARIANT_BOOL& accepted);
    void TreatResponse(const FdtCommJobPtr& response);
    void ForwardToCallback(const clsFdtCommJob& response);
    void TreatExclusiveJob(const FdtCommJobPtr& job);
    void CompleteForServer(const FdtCommJobPtr& job);
    void FailJob(const FdtCommJobPtr& job);
    std::u16string CommunicationErrorDocument(const clsFdtCommJob& job) const;
    void DropPendingJob();
    static void TellAborted(const clsFdtCommJob& job);

    plat::CAsynchronizerClient m_Async;
    CKeyedList<FdtCommJobPtr> m_Jobs;
    CKeyedList<FdtCommJobPtr> m_SuspendedJobs;
    FdtCommJobPtr m_PendingJob;

    plat::CComPtr<IFdtCommunication> m_Communicator;
    plat::CComPtr<IFdtCommunicationEvents> m_Callback;
    plat::CComPtr<IConnectionCheckState> m_Wrapper;
    // The business object, which owns the wrapper that owns this proxy: a
    // back reference that does not own; the wrapper clears it before it goes.
    IFdtCommunicationEvents* m_ChannelEventSink = nullptr;
    std::u16string m_SystemTag;
    std::u16string m_CommunicationReference;

    CKeyedList<plat::CComPtr<ICommServerJobs>> m_CommServers;
    std::u16string m_ExclusiveUserID;
    std::int32_t m_ExclusiveTimeout = -1;
    // The connecting client's core context was seen and the exclusive
    // time-out read from its device's settings. The context itself is not
    // kept: the proxy needs nothing else of it, and holding it would tie the
    // context to every module that holds a server.
    bool m_ContextKnown = false;
    std::int32_t m_Timeout = kDefaultTimeoutMs;
    std::int32_t m_TransactionRequestMode = 0;
    bool m_RefusingConnects = false;
};

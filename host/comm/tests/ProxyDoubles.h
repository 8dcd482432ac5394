#pragma once
// Doubles around the communication proxy: an asynchronizer whose signals and
// timer ticks the test delivers one by one, the connecting client (the
// communication wrapper's part: responses and the connection-check state),
// the business object that the channel calls back, and a communication
// server of an extension module.
#include "host/comm/CommServerJobs.h"
#include "host/comm/ConnectionCheckState.h"
#include "hostkit/HostkitLib.h"
#include "platform/fdt/FdtCommunicationEvents.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

#include <functional>
#include <string>
#include <vector>

// Made by class id in place of KVXAsynchronizer (Register); the proxy's one
// is the one made last.
class CStepAsynchronizer final : public plat::CDispatchObject<CStepAsynchronizer, plat::CPlainRefCount,
                                                              IKVXAsynchronizer, IKVXAsynchronizerEventSource> {
public:
    static const plat::CDispatchTable& DispatchTable();
    static DWORD Register();
    static CStepAsynchronizer* Last() { return s_last; }

    CStepAsynchronizer() { s_last = this; }
    ~CStepAsynchronizer() override;

    HRESULT Signal(VARIANT data) override;
    HRESULT StartTimer(LONG intervalMs) override;
    HRESULT StopTimer() override;
    HRESULT Advise(IKVXAsynchronizerEvents* sink) override;
    HRESULT Unadvise() override;

    // The data of the signals not delivered yet, oldest first, and of every signal.
    const std::vector<std::u16string>& Waiting() const { return m_waiting; }
    const std::vector<std::u16string>& Signalled() const { return m_signalled; }
    // Delivers the oldest waiting signal; false when none waits.
    bool DeliverNext();
    // Delivers the oldest waiting signal with that data, out of turn.
    bool Deliver(const std::u16string& data);
    void Tick();
    LONG TimerInterval() const { return m_interval; }

private:
    static inline CStepAsynchronizer* s_last = nullptr;
    plat::CComPtr<IKVXAsynchronizerEvents> m_sink;
    std::vector<std::u16string> m_waiting;
    std::vector<std::u16string> m_signalled;
    LONG m_interval = 0;
};

// The client that connects through the proxy, seen as the communication
// wrapper: it records the responses as "OnTransactionResponse(id)" with their
// documents, and reports the check state the test sets.
class CRecordingCommClient final
    : public plat::CDispatchObject<CRecordingCommClient, plat::CPlainRefCount, IFdtCommunicationEvents,
                                   IConnectionCheckState> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;
    HRESULT get_CheckConnectionState(CheckConnectionState* state) override;

    void SetState(CheckConnectionState state) { m_state = state; }
    // The next response handler raises an error after recording its call.
    void FailNextResponse() { m_failNext = true; }
    // Runs inside every response handler, after the call is recorded.
    void OnResponse(std::function<void()> hook) { m_hook = std::move(hook); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<std::u16string>& Documents() const { return m_documents; }

private:
    HRESULT Record(const char* member, BSTR invokeId, BSTR document);

    CheckConnectionState m_state = ccsChecked;
    bool m_failNext = false;
    std::function<void()> m_hook;
    std::vector<std::string> m_calls;
    std::vector<std::u16string> m_documents;
};

// The DTM business object as the channel's callback: it forwards every event
// to the sink it is given (the proxy) and names the frame's system tag.
class CForwardingBusinessObject final
    : public plat::CDispatchObject<CForwardingBusinessObject, plat::CPlainRefCount, IFdtCommunicationEvents,
                                   IFdtModelProvider> {
public:
    static const plat::CDispatchTable& DispatchTable();

    void ForwardTo(IFdtCommunicationEvents* sink) { m_sink = sink; }
    void SetSystemTag(std::u16string tag) { m_tag = std::move(tag); }

    HRESULT OnAbort(BSTR communicationReference) override;
    HRESULT OnConnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) override;
    HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) override;

    HRESULT get_systemTag(BSTR* result) override;
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication** result) override;
    HRESULT get_SchemaPath(BSTR* result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

private:
    plat::CComPtr<IFdtCommunicationEvents> m_sink;
    std::u16string m_tag = u"PT-101";
};

// An extension module's communication server: records the jobs it is given
// to complete, "CompleteJob(kind, id)", and "DetachFromProxy".
class CRecordingCommServer final : public plat::CComObject<plat::CPlainRefCount, ICommServerJobs> {
public:
    void CompleteJob(const FdtCommJobPtr& job) override;
    void DetachFromProxy() override { m_calls.push_back("DetachFromProxy"); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<FdtCommJobPtr>& Jobs() const { return m_jobs; }

private:
    std::vector<std::string> m_calls;
    std::vector<FdtCommJobPtr> m_jobs;
};

std::string Narrow(std::u16string_view text);

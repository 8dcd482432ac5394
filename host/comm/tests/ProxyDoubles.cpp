/*
 * Test doubles for the communication proxy: a step asynchronizer, a recording client, a forwarding
 * business object and a recording server. The asynchronizer stores signalled data and passes it to
 * its advised sink only when the test calls DeliverNext or Deliver. It fires the timer event only
 * on Tick, and only while a positive interval is set. The client logs each response and its
 * document, and can run a hook or fail once; the business object relays events to a settable sink.
 * Register puts the asynchronizer's factory in the in-process class table, and each new instance
 * becomes Last until it is destroyed.
 */
#include "host/comm/tests/ProxyDoubles.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"

#include <algorithm>

// Converts each UTF-16 unit to one char, which leaves ASCII text such as invoke ids unchanged; it
// is used for recorded calls and failure messages.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// ---- CStepAsynchronizer ----

const plat::CDispatchTable& CStepAsynchronizer::DispatchTable()
{
    // As a function-local static, the table is built once, on the first call, and shared by every
    // instance.
    static const plat::CDispatchTable table(IKVXAsynchronizer::kIid, u"IKVXAsynchronizer", {});
    return table;
}

DWORD CStepAsynchronizer::Register()
{
    plat::SClassEntry entry;
    entry.clsid = CLSID_KVXAsynchronizer;
    entry.create = &plat::CreateInstanceOf<CStepAsynchronizer>;
    // The returned cookie is kept by the fixture, which passes it to RevokeInProcess in its
    // destructor.
    return plat::CClassTable::RegisterInProcess(entry);
}

CStepAsynchronizer::~CStepAsynchronizer()
{
    // Clears Last only if no newer instance has replaced it, so Last never points at a destroyed
    // object.
    if (s_last == this)
        s_last = nullptr;
}

HRESULT CStepAsynchronizer::Signal(VARIANT data)
{
    // The data is read straight from bstrVal and goes into both lists, so Signalled keeps a signal
    // even after it has been delivered.
    const std::u16string text(plat::BstrView(data.bstrVal));
    m_waiting.push_back(text);
    m_signalled.push_back(text);
    return S_OK;
}

HRESULT CStepAsynchronizer::StartTimer(LONG intervalMs)
{
    // Only stores the interval; Tick reads it to decide whether a timer event goes out.
    m_interval = intervalMs;
    return S_OK;
}

HRESULT CStepAsynchronizer::StopTimer()
{
    m_interval = 0;
    return S_OK;
}

HRESULT CStepAsynchronizer::Advise(IKVXAsynchronizerEvents* sink)
{
    m_sink = sink;
    return S_OK;
}

HRESULT CStepAsynchronizer::Unadvise()
{
    m_sink.Reset();
    return S_OK;
}

bool CStepAsynchronizer::DeliverNext()
{
    if (m_waiting.empty())
        return false;
    const std::u16string oldest = m_waiting.front();
    return Deliver(oldest);
}

bool CStepAsynchronizer::Deliver(const std::u16string& wanted)
{
    // The copy is taken before the erase below, so the text stays valid even when the caller
    // passed a reference into m_waiting itself.
    const std::u16string data = wanted;
    // Finds the oldest match; duplicates stay queued for later calls.
    const auto found = std::find(m_waiting.begin(), m_waiting.end(), data);
    if (found == m_waiting.end())
        return false;
    // Erased before the sink runs, so a handler that signals or delivers again sees the queue
    // without this entry.
    m_waiting.erase(found);
    if (m_sink) {
        plat::CVariant value(data);
        // The local reference keeps the sink alive even if the handler calls Unadvise, which
        // resets m_sink, during the event.
        const plat::CComPtr<IKVXAsynchronizerEvents> sink = m_sink;
        sink->SignalEvent(&value);
    }
    // Returns true even with no sink advised: the signal is consumed and dropped.
    return true;
}

void CStepAsynchronizer::Tick()
{
    // One Tick sends exactly one TimerEvent whatever the interval's value; nothing fires without
    // an advised sink and a started timer.
    if (m_sink && m_interval > 0) {
        const plat::CComPtr<IKVXAsynchronizerEvents> sink = m_sink;
        sink->TimerEvent();
    }
}

// ---- CRecordingCommClient ----

const plat::CDispatchTable& CRecordingCommClient::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingCommClient, IFdtCommunicationEvents>();
}

HRESULT CRecordingCommClient::OnAbort(BSTR communicationReference)
{
    // Unlike the response handlers, an abort records no document, runs no hook and never fails.
    m_calls.push_back("OnAbort(" + plat::BstrToAnsi(communicationReference) + ")");
    return S_OK;
}

HRESULT CRecordingCommClient::OnConnectResponse(BSTR invokeId, BSTR response)
{
    return Record("OnConnectResponse", invokeId, response);
}

HRESULT CRecordingCommClient::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    return Record("OnDisconnectResponse", invokeId, response);
}

HRESULT CRecordingCommClient::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    return Record("OnTransactionResponse", invokeId, response);
}

HRESULT CRecordingCommClient::Record(const char* member, BSTR invokeId, BSTR document)
{
    // The call is logged before the hook runs, so the hook sees its own call counted; the
    // end-to-end test's check on the first response relies on this.
    m_calls.push_back(std::string(member) + "(" + plat::BstrToAnsi(invokeId) + ")");
    m_documents.emplace_back(plat::BstrView(document));
    if (m_hook)
        m_hook();
    // exchange clears the flag as it reads it, so each FailNextResponse fails exactly one
    // response, and that call and document are still recorded.
    if (std::exchange(m_failNext, false))
        return plat::RaiseError(E_FAIL, u"Client", u"The client's handler failed");
    return S_OK;
}

HRESULT CRecordingCommClient::get_CheckConnectionState(CheckConnectionState* state)
{
    *state = m_state;
    return S_OK;
}

// ---- CForwardingBusinessObject ----

const plat::CDispatchTable& CForwardingBusinessObject::DispatchTable()
{
    return joinery::DispatchTableOf<CForwardingBusinessObject, IFdtCommunicationEvents>();
}

HRESULT CForwardingBusinessObject::OnAbort(BSTR communicationReference)
{
    // With no sink, each event is swallowed with S_OK, so the proxy can be detached at teardown
    // without errors.
    return m_sink ? m_sink->OnAbort(communicationReference) : S_OK;
}

HRESULT CForwardingBusinessObject::OnConnectResponse(BSTR invokeId, BSTR response)
{
    return m_sink ? m_sink->OnConnectResponse(invokeId, response) : S_OK;
}

HRESULT CForwardingBusinessObject::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    return m_sink ? m_sink->OnDisconnectResponse(invokeId, response) : S_OK;
}

HRESULT CForwardingBusinessObject::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    return m_sink ? m_sink->OnTransactionResponse(invokeId, response) : S_OK;
}

HRESULT CForwardingBusinessObject::get_systemTag(BSTR* result)
{
    *result = plat::AllocBstr(m_tag);
    return S_OK;
}

HRESULT CForwardingBusinessObject::get_ParentContainer(IFdtContainer** result)
{
    *result = nullptr;
    return E_NOTIMPL;
}

HRESULT CForwardingBusinessObject::get_ParentComm(IFdtCommunication** result)
{
    *result = nullptr;
    return E_NOTIMPL;
}

HRESULT CForwardingBusinessObject::get_SchemaPath(BSTR* result)
{
    *result = nullptr;
    return E_NOTIMPL;
}

HRESULT CForwardingBusinessObject::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    *result = VARIANT_FALSE;
    return S_OK;
}

// ---- CRecordingCommServer ----

void CRecordingCommServer::CompleteJob(const FdtCommJobPtr& job)
{
    // Logs the job's numeric ID with its invoke id, and keeps the job pointer so the test can
    // inspect it afterwards.
    m_calls.push_back("CompleteJob(" + std::to_string(job->ID) + ", " + Narrow(job->InvokeID) + ")");
    m_jobs.push_back(job);
}

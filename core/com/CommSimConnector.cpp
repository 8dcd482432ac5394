/*
 * Runs transactions through an external communication simulator whose objects are created by class
 * name. Prepare fills a simulator data object with the address description, the transaction, the
 * sink's request and reply frames, a waiting status and this connector as callback, and Start
 * hands it to a new simulator entry. Synchronous runs poll the data's status while pumping the
 * event loop, until it leaves waiting and in-progress or the timeout passes. Asynchronous runs
 * wait in m_openRuns, keyed by their data object and guarded by a timer, until Finisched or
 * TimeOut removes them and reports the end to the sink. Disconnect, which the destructor also
 * calls, kills those timers and drops the open runs, the sink and the address description.
 */
#include "core/com/CommSimConnector.h"

#include "core/automation/Wrapper.h"

#include "platform/base/Clock.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <stdexcept>

namespace {

// Turns every failed simulator or sink call into an exception, so a run stops at the first
// failure; the members that use it run inside dtm::Guarded.
void CheckSimulatorCall(HRESULT hr)
{
    if (FAILED(hr))
        throw std::runtime_error("the communication simulator failed a call");
}

template <typename I>
plat::CComPtr<I> CreateSimulatorObject(const char16_t* className)
{
    plat::CComPtr<I> object;
    CheckSimulatorCall(plat::CreateInstanceByName(className, I::kIid, object.OutVoid()));
    return object;
}

// Factory of the class entry; whether `iid` is answered is left to QueryInterface.
HRESULT CreateCommSimConnector(REFIID iid, void** object)
{
    plat::CComPtr<CommSimConnector> connector = plat::CreateComObject<CommSimConnector>();
    if (!connector)
        return E_OUTOFMEMORY;
    return connector->QueryInterface(iid, object);
}

} // namespace

const plat::CDispatchTable& CommSimConnector::DispatchTable()
{
    return joinery::DispatchTableOf<CommSimConnector, IDDCommunication>();
}

CommSimConnector::CommSimConnector() = default;

CommSimConnector::~CommSimConnector()
{
    Disconnect();
}

void* CommSimConnector::FindInterface(REFIID iid)
{
    // Adds the simulator callback interface to those CObject answers, so the simulator can reach
    // Finisched on this object.
    if (iid == IEDDCommSilmulatorCallBack::kIid)
        return static_cast<IEDDCommSilmulatorCallBack*>(this);
    return CObject::FindInterface(iid);
}

HRESULT CommSimConnector::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IDDCommunication::kIid || iid == IEDDCommSilmulatorCallBack::kIid ? S_OK : S_FALSE;
}

HRESULT CommSimConnector::Initialize(IDDCommunicationCallBack* callBack)
{
    // Every run needs this sink: Prepare throws without one, and signals and end reports are sent
    // only while it is set.
    m_sink = callBack;
    return S_OK;
}

HRESULT CommSimConnector::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = kTrue;
    return S_OK;
}

// Open runs are closed first, and their transactions are released without an end report. A later
// Finisched or TimeOut for one of them finds nothing and does nothing.
HRESULT CommSimConnector::Disconnect()
{
    CloseOpenRuns();
    m_sink.Reset();
    m_addressDescription.Reset();
    return S_OK;
}

HRESULT CommSimConnector::get_AddressDescription(ICDDNamedVariantSet** result)
{
    if (!result)
        return E_POINTER;
    return m_addressDescription.CopyTo(result);
}

HRESULT CommSimConnector::put_AddressDescription(ICDDNamedVariantSet* value)
{
    m_addressDescription = value;
    return S_OK;
}

// Only sets the flag that AcceptsRuns checks; the simulator is not contacted, and the answer is
// always true.
HRESULT CommSimConnector::EstablishConnection(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    m_connected = true;
    *result = kTrue;
    return S_OK;
}

HRESULT CommSimConnector::DisestablishConnection(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    m_connected = false;
    *result = kTrue;
    return S_OK;
}

HRESULT CommSimConnector::IsOnline(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = m_connected ? kTrue : VARIANT_FALSE;
    return S_OK;
}

HRESULT CommSimConnector::get_CommunicationMode(i_enumCommunicationMode* result)
{
    if (!result)
        return E_POINTER;
    *result = m_mode;
    return S_OK;
}

HRESULT CommSimConnector::put_CommunicationMode(i_enumCommunicationMode value)
{
    m_mode = value;
    return S_OK;
}

void CommSimConnector::Signal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction)
{
    if (m_sink)
        m_sink->CommunicationSignal(signal, transaction);
}

// While disconnected, the sink is told the run stopped and the caller answers false with S_OK.
bool CommSimConnector::AcceptsRuns(ICDDTransactionDef* transaction)
{
    if (!m_connected)
        Signal(i_kvxSStopped, transaction);
    return m_connected;
}

// The reply frame is fetched after the request frame. The status starts as waiting, so the polling
// in ExecuteTransaction treats the run as pending until the simulator changes it. The call type is
// stored so Finisched can tell asynchronous runs apart.
plat::CComPtr<IEDDCommSilmulatorData> CommSimConnector::Prepare(ICDDTransactionDef* transaction,
                                                               enumCommandCallType callType)
{
    if (!m_sink)
        throw std::logic_error("the connector has no callback sink");
    plat::CComPtr<IEDDCommSilmulatorData> data = CreateSimulatorObject<IEDDCommSilmulatorData>(kDataClassName);
    CheckSimulatorCall(data->putref_AddressInformation(m_addressDescription.Get()));
    CheckSimulatorCall(data->putref_TransactionDef(transaction));
    plat::CBstr frame;
    VARIANT_BOOL built = VARIANT_FALSE;
    CheckSimulatorCall(m_sink->GetRequestFrame(transaction, frame.Out(), &built));
    CheckSimulatorCall(data->put_RequestData(frame.Get()));
    CheckSimulatorCall(m_sink->GetReplyFrame(transaction, frame.Out(), &built));
    CheckSimulatorCall(data->put_ResponseData(frame.Get()));
    enumCommandStatus waiting = csWaiting;
    CheckSimulatorCall(data->put_CommandStatus(&waiting));
    CheckSimulatorCall(data->putref_Callback(static_cast<IEDDCommSilmulatorCallBack*>(this)));
    CheckSimulatorCall(data->put_CommandCallType(&callType));
    return data;
}

void CommSimConnector::Start(const plat::CComPtr<IEDDCommSilmulatorData>& data)
{
    // Each run gets its own simulator entry, which receives the data object through a pointer to a
    // pointer.
    plat::CComPtr<IEDDCommSilmulatorEntry> entry = CreateSimulatorObject<IEDDCommSilmulatorEntry>(kEntryClassName);
    IEDDCommSilmulatorData* started = data.Get();
    CheckSimulatorCall(entry->StartCommunication(&started));
}

enumCommandStatus CommSimConnector::StatusOf(IEDDCommSilmulatorData& data)
{
    enumCommandStatus status = csError;
    CheckSimulatorCall(data.get_CommandStatus(&status));
    return status;
}

// For a non-data response, the sink's own reply frame is read back, set as the reply and copied
// into the data object. For a data response, the simulator's frame is given to the sink. Either
// way the response code is copied to the transaction, and the answer is true only for the finished
// status. Throws when the sink was cleared while the run went on.
bool CommSimConnector::TakeResponse(ICDDTransactionDef* transaction, IEDDCommSilmulatorData& data)
{
    if (!m_sink)
        throw std::logic_error("the connector was disconnected during the run");
    enumResponseType type = rtData;
    CheckSimulatorCall(data.get_ResponseType(&type));
    plat::CBstr frame;
    VARIANT_BOOL decoded = VARIANT_FALSE;
    if (type != rtData) {
        CheckSimulatorCall(m_sink->GetReplyFrame(transaction, frame.Out(), &decoded));
        CheckSimulatorCall(m_sink->SetReplyFrame(transaction, frame.Get(), &decoded));
        CheckSimulatorCall(data.put_ResponseData(frame.Get()));
    } else {
        CheckSimulatorCall(data.get_ResponseData(frame.Out()));
        CheckSimulatorCall(m_sink->SetReplyFrame(transaction, frame.Get(), &decoded));
    }
    LONG responseCode = 0;
    CheckSimulatorCall(data.get_ResponseCode(&responseCode));
    CheckSimulatorCall(transaction->put_CommandResponseCode(responseCode));
    return StatusOf(data) == csFinisched;
}

// The run uses `*transaction` and never replaces it.
HRESULT CommSimConnector::ExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef** transaction,
                                             VARIANT_BOOL* result)
{
    if (!result || !transaction)
        return E_POINTER;
    return dtm::Guarded([&] {
        ICDDTransactionDef* run = *transaction;
        if (!AcceptsRuns(run)) {
            *result = VARIANT_FALSE;
            return S_OK;
        }
        const plat::CComPtr<IEDDCommSilmulatorData> data = Prepare(run, cctSynchronous);
        Start(data);
        const std::uint64_t started = plat::CClock::NowMs();
        std::int32_t polls = 0;
        for (enumCommandStatus status = StatusOf(*data); status == csWaiting || status == csInProgress;
             status = StatusOf(*data)) {
            // On timeout the transaction is marked aborted and the call answers false with S_OK.
            if (plat::CClock::NowMs() - started >= m_timeoutMs) {
                CheckSimulatorCall(run->put_CommunicationResult(i_BI_ABORT));
                *result = VARIANT_FALSE;
                return S_OK;
            }
            plat::CClock::Sleep(kPollIntervalMs);
            // Every kPollsPerPendingSignal-th poll tells the sink the run is still pending, then
            // the count restarts at 0.
            if (++polls >= kPollsPerPendingSignal) {
                Signal(i_kvxSPending, run);
                polls = 0;
            }
            // Pumping lets the simulator's events run between polls; Finisched ignores synchronous
            // runs, so only this loop collects their result.
            plat::CEventLoop::Current().PumpOnce();
        }
        *result = TakeResponse(run, *data) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CommSimConnector::AsyncExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef* transaction,
                                                  VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        if (!AcceptsRuns(transaction)) {
            *result = VARIANT_FALSE;
            return S_OK;
        }
        const plat::CComPtr<IEDDCommSilmulatorData> data = Prepare(transaction, cctAsynchronous);
        IEDDCommSilmulatorData* key = data.Get();
        // The run is registered before Start so that a Finisched arriving during Start finds it.
        // If Start throws, the entry is removed again.
        m_openRuns[key].transaction = transaction;
        try {
            Start(data);
        } catch (...) {
            m_openRuns.erase(key);
            throw;
        }
        // Searched again because Finisched may already have ended and erased the run during Start;
        // in that case no timer is set. The timer captures `this`, and Disconnect kills it.
        if (const auto open = m_openRuns.find(key); open != m_openRuns.end())
            open->second.timer = plat::CEventLoop::Current().SetTimer(m_timeoutMs, [this, key] { TimeOut(key); });
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

void CommSimConnector::EndRun(ICDDTransactionDef* transaction)
{
    // The sink's answer is not read; it starts as error only so the slot holds a defined value.
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    if (m_sink)
        m_sink->AsyncExecuteTransactionEnd(i_ddmaTOnline, transaction, &answer);
}

void CommSimConnector::TimeOut(IEDDCommSilmulatorData* data)
{
    // A run already finished or closed is ignored.
    const auto open = m_openRuns.find(data);
    if (open == m_openRuns.end())
        return;
    plat::CEventLoop::Current().KillTimer(open->second.timer);
    // The transaction is moved out before the entry is erased, so it stays alive for the abort
    // mark and the end report.
    const plat::CComPtr<ICDDTransactionDef> transaction = std::move(open->second.transaction);
    m_openRuns.erase(open);
    transaction->put_CommunicationResult(i_BI_ABORT);
    EndRun(transaction.Get());
}

// Callback from the simulator. Synchronous runs and runs no longer open (timed out or closed)
// answer S_OK with no effect. Once the sink is gone, the run is dropped without taking its
// response.
HRESULT CommSimConnector::Finisched(IEDDCommSilmulatorData** data)
{
    if (!data || !*data)
        return E_POINTER;
    return dtm::Guarded([&] {
        IEDDCommSilmulatorData& ended = **data;
        enumCommandCallType callType = cctSynchronous;
        CheckSimulatorCall(ended.get_CommandCallType(&callType));
        if (callType != cctAsynchronous)
            return S_OK;
        const auto open = m_openRuns.find(&ended);
        if (open == m_openRuns.end())
            return S_OK;
        plat::CEventLoop::Current().KillTimer(open->second.timer);
        const plat::CComPtr<ICDDTransactionDef> transaction = std::move(open->second.transaction);
        m_openRuns.erase(open);
        if (m_sink) {
            TakeResponse(transaction.Get(), ended);
            EndRun(transaction.Get());
        }
        return S_OK;
    });
}

// Only the timers are killed; the transactions are released without an end report.
void CommSimConnector::CloseOpenRuns()
{
    for (auto& [data, run] : m_openRuns)
        plat::CEventLoop::Current().KillTimer(run.timer);
    m_openRuns.clear();
}

const plat::SClassEntry& CommSimConnectorClassEntry()
{
    // Built once, on the first call; `create` points the class table at the factory above.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("F035A64B-D9FD-4EEA-8103-9F8414C80D88"),
        .progId = u"Devlore.CommSimConnector",
        .versionedProgId = u"Devlore.CommSimConnector.1",
        .description = u"CommSimConnector Class",
        .create = CreateCommSimConnector,
    };
    return entry;
}

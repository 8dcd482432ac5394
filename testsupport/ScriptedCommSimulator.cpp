/*
 * Stands in for the communication simulator in tests. While a CScriptedCommSimulator lives, it
 * registers two creation functions in-process, one for data objects and one for the entry object,
 * and a file-level pointer lets the entry reach the live simulator. The connector fills a data
 * object and hands it to StartCommunication, which passes it to Start. Start records the run with
 * its request text and marks it in progress, then, by the scripted end, leaves it running, answers
 * at once, or queues it for FinishPending. Answer writes the scripted response into the data
 * object; FinishPending also calls each data object's callback.
 */
#include "testsupport/ScriptedCommSimulator.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "platform/joinery/InterfaceDispatch.h"

#include <cassert>

namespace {

// Null outside a simulator's lifetime; StartCommunication then answers E_FAIL.
CScriptedCommSimulator* g_activeCommSimulator = nullptr;

} // namespace

// A data object that keeps whatever is put into it.
class CScriptedSimulatorData final
    : public plat::CDispatchObject<CScriptedSimulatorData, plat::CPlainRefCount, IEDDCommSilmulatorData> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedSimulatorData, IEDDCommSilmulatorData>();
    }

    HRESULT get_AddressInformation(ICDDNamedVariantSet** result) override { return address.CopyTo(result); }
    HRESULT putref_AddressInformation(ICDDNamedVariantSet* value) override { return Keep(address, value); }
    HRESULT get_TransactionDef(ICDDTransactionDef** result) override { return transaction.CopyTo(result); }
    HRESULT putref_TransactionDef(ICDDTransactionDef* value) override { return Keep(transaction, value); }
    // The caller gets a fresh copy of the text, so the object keeps its own.
    HRESULT get_RequestData(BSTR* result) override { return Answer(result, requestData.Copy()); }
    // The incoming BSTR is copied into an owned CBstr, since the caller keeps and frees its own.
    HRESULT put_RequestData(BSTR value) override { return Keep(requestData, plat::CBstr(plat::BstrView(value))); }
    HRESULT get_ResponseData(BSTR* result) override { return Answer(result, responseData.Copy()); }
    HRESULT put_ResponseData(BSTR value) override { return Keep(responseData, plat::CBstr(plat::BstrView(value))); }
    HRESULT get_ResponseCode(LONG* result) override { return Answer(result, responseCode); }
    HRESULT put_ResponseCode(LONG value) override { return Keep(responseCode, value); }
    HRESULT get_ResponseType(enumResponseType* result) override { return Answer(result, responseType); }
    HRESULT put_ResponseType(enumResponseType value) override { return Keep(responseType, value); }
    HRESULT get_Callback(IEDDCommSilmulatorCallBack** result) override { return callback.CopyTo(result); }
    HRESULT putref_Callback(IEDDCommSilmulatorCallBack* value) override { return Keep(callback, value); }
    HRESULT get_TagData(VARIANT* result) override { return result ? VariantCopy(result, &tag) : E_POINTER; }
    HRESULT put_TagData(VARIANT value) override { return VariantCopy(&tag, &value); }
    HRESULT get_CommandStatus(enumCommandStatus* result) override { return Answer(result, status); }
    // The status arrives by pointer; a null pointer answers E_POINTER and leaves the status as it
    // was.
    HRESULT put_CommandStatus(enumCommandStatus* value) override { return value ? Keep(status, *value) : E_POINTER; }
    HRESULT get_CommandCallType(enumCommandCallType* result) override { return Answer(result, callType); }
    HRESULT put_CommandCallType(enumCommandCallType* value) override
    {
        return value ? Keep(callType, *value) : E_POINTER;
    }

    // The fields are public so that the simulator reads the request and writes the response
    // directly, without going through the interface.
    plat::CComPtr<ICDDNamedVariantSet> address;
    plat::CComPtr<ICDDTransactionDef> transaction;
    plat::CBstr requestData;
    plat::CBstr responseData;
    LONG responseCode = 0;
    // The defaults (data response, preparation, synchronous call) hold until the connector puts
    // other values.
    enumResponseType responseType = rtData;
    plat::CComPtr<IEDDCommSilmulatorCallBack> callback;
    plat::CVariant tag;
    enumCommandStatus status = csPreparation;
    enumCommandCallType callType = cctSynchronous;

private:
    // Keep forwards the value into the field and always answers S_OK.
    template <typename T, typename V>
    static HRESULT Keep(T& field, V&& value)
    {
        field = std::forward<V>(value);
        return S_OK;
    }
    // Answer guards the out pointer, then assigns the value that was passed by value.
    template <typename T, typename V>
    static HRESULT Answer(T* result, V value)
    {
        if (!result)
            return E_POINTER;
        *result = value;
        return S_OK;
    }
};

namespace {

class CScriptedSimulatorEntry final
    : public plat::CDispatchObject<CScriptedSimulatorEntry, plat::CPlainRefCount, IEDDCommSilmulatorEntry> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedSimulatorEntry, IEDDCommSilmulatorEntry>();
    }

    HRESULT StartCommunication(IEDDCommSilmulatorData** data) override
    {
        if (!data || !*data || !g_activeCommSimulator)
            return E_FAIL;
        // The cast holds only for data objects made by this file's registered creation function.
        g_activeCommSimulator->Start(*static_cast<CScriptedSimulatorData*>(*data));
        return S_OK;
    }
};

template <typename T>
HRESULT CreateScriptedSimulatorObject(REFIID iid, void** object)
{
    // A failed creation answers E_OUTOFMEMORY; otherwise the asked interface decides the result.
    plat::CComPtr<T> made = plat::CreateComObject<T>();
    return made ? made->QueryInterface(iid, object) : E_OUTOFMEMORY;
}

} // namespace

CScriptedCommSimulator::CScriptedCommSimulator()
{
    assert(!g_activeCommSimulator && "one scripted simulator at a time");
    g_activeCommSimulator = this;
    // The cookies are kept so that the destructor can revoke both registrations.
    m_cookies.push_back(plat::CClassTable::RegisterInProcess(
        {.clsid = plat::MakeGuid("008EE9BA-17FA-440D-BB77-51F0872036C1"),
         .progId = u"VEDA27RavoViredarez.CommunicationData",
         .create = &CreateScriptedSimulatorObject<CScriptedSimulatorData>}));
    m_cookies.push_back(plat::CClassTable::RegisterInProcess(
        {.clsid = plat::MakeGuid("40545BBD-1772-4EAB-86D6-23B7E44BC1D4"),
         .progId = u"VEDA27RavoViredarez.CommInterface",
         .create = &CreateScriptedSimulatorObject<CScriptedSimulatorEntry>}));
}

CScriptedCommSimulator::~CScriptedCommSimulator()
{
    for (DWORD cookie : m_cookies)
        plat::CClassTable::RevokeInProcess(cookie);
    // Forget runs after the revocations, so no new objects can be made while the runs are dropped.
    Forget();
    g_activeCommSimulator = nullptr;
}

void CScriptedCommSimulator::Forget()
{
    for (SRun& run : m_runs) {
        // The connector may still hold a data object after the simulator goes; resetting these
        // pointers releases what the object references.
        run.data->callback.Reset();
        run.data->transaction.Reset();
        run.data->address.Reset();
    }
    m_pending.clear();
    m_runs.clear();
}

void CScriptedCommSimulator::Start(CScriptedSimulatorData& data)
{
    // The request frame is taken as narrow text at start; Adopt takes ownership of the copy so it
    // is freed after conversion.
    m_runs.push_back({plat::CComPtr<CScriptedSimulatorData>(&data), plat::CBstr::Adopt(data.requestData.Copy()).Ansi(),
                      data.callType});
    data.status = csInProgress;
    // With Never the run stays csInProgress and is not queued, so FinishPending does not end it
    // either.
    if (end == EEnd::Never)
        return;
    // An asynchronous run is queued whether the end is Finish or Error; a synchronous one is
    // answered within StartCommunication.
    if (data.callType == cctAsynchronous)
        m_pending.emplace_back(&data);
    else
        Answer(data, end == EEnd::Error ? csError : csFinisched);
}

void CScriptedCommSimulator::Answer(CScriptedSimulatorData& data, enumCommandStatus status)
{
    data.responseType = responseType;
    // Only a data response overwrites responseData; any other type leaves whatever the object
    // already held.
    if (responseType == rtData)
        data.responseData = plat::CBstr::FromAnsi(responseFrame);
    data.responseCode = responseCode;
    data.status = status;
}

void CScriptedCommSimulator::FinishPending()
{
    // The list is moved out before walking it, so a run started from inside a Finisched callback
    // lands in a fresh m_pending and waits for the next FinishPending.
    std::vector<plat::CComPtr<CScriptedSimulatorData>> pending = std::move(m_pending);
    m_pending.clear();
    for (const plat::CComPtr<CScriptedSimulatorData>& data : pending) {
        Answer(*data, end == EEnd::Error ? csError : csFinisched);
        // Finisched takes the address of an interface pointer, so a local variable holds it.
        IEDDCommSilmulatorData* ended = data.Get();
        if (data->callback)
            data->callback->Finisched(&ended);
    }
}

std::string CScriptedCommSimulator::LastResponseData() const
{
    // Empty without runs; otherwise the newest run's responseData, as Answer or the connector last
    // left it.
    return m_runs.empty() ? std::string() : m_runs.back().data->responseData.Ansi();
}

plat::CComPtr<ICDDTransactionDef> CScriptedCommSimulator::LastTransaction() const
{
    return m_runs.empty() ? plat::CComPtr<ICDDTransactionDef>() : m_runs.back().data->transaction;
}

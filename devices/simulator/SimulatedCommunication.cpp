/*
 * Acts as the host's main communication object over the simulated device side. Each run unwraps
 * the transaction to the core's definition and lets CSimulatedDeviceSide work it. CSinkFrames gets
 * the request frame from the adaptor's callback sink and gives the reply text back to it.
 * Synchronous runs finish inside ExecuteTransaction. Asynchronous runs wait in m_pending under a
 * run number until a task posted on the current event loop ends them. Disconnect empties
 * m_pending, so tasks already posted end without a call.
 */
#include "devices/simulator/SimulatedCommunication.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/loop/EventLoop.h"

#include <stdexcept>

namespace {

// Frames through the communication adaptor's callback sink, as the host's
// communication object has them made. A sink that fails a call leaves the
// exchange failed with i_BI_ERROR.
class CSinkFrames final : public CSimulatedDeviceSide::IFrames {
public:
    CSinkFrames(IDDCommunicationCallBack& sink, ICDDTransactionDef& wrapper, CDDTransactionDef& transaction)
        : m_sink(sink), m_wrapper(wrapper), m_transaction(transaction)
    {
    }

    // The frame text is copied even when the sink reports it not built. The false result then
    // stops the exchange before the image is written.
    bool BuildRequest(CStrPP& frame) override
    {
        plat::CBstr text;
        VARIANT_BOOL built = VARIANT_FALSE;
        if (!Succeeded(m_sink.GetRequestFrame(&m_wrapper, text.Out(), &built)))
            return false;
        frame = BSTRToText(text.Get());
        return built != VARIANT_FALSE;
    }

    // Only the formatted reply text is passed on, and the record's raw bytes are ignored. The
    // reply counts only when the call returns S_OK and the sink reports it decoded.
    bool TakeReply(std::span<const std::uint8_t>, const CStrPP& frame) override
    {
        plat::CBstr text;
        if (!Succeeded(StoreText(text.Out(), frame)))
            return false;
        VARIANT_BOOL decoded = VARIANT_FALSE;
        return Succeeded(m_sink.SetReplyFrame(&m_wrapper, text.Get(), &decoded)) && decoded != VARIANT_FALSE;
    }

private:
    // Only S_OK counts. S_FALSE or any failure code marks the transaction BI_ERROR, which the
    // device side then logs as the exchange's result.
    bool Succeeded(HRESULT hr)
    {
        if (hr == S_OK)
            return true;
        m_transaction.putCommunicationResult(BI_ERROR);
        return false;
    }

    IDDCommunicationCallBack& m_sink;
    ICDDTransactionDef& m_wrapper;
    CDDTransactionDef& m_transaction;
};

HRESULT AnswerSimulatedBool(VARIANT_BOOL* result, bool value)
{
    if (!result)
        return E_POINTER;
    *result = dtm::ToVariantBool(value);
    return S_OK;
}

} // namespace

const plat::CDispatchTable& CSimulatedCommunication::DispatchTable()
{
    return joinery::DispatchTableOf<CSimulatedCommunication, IDDCommunication>();
}

CSimulatedCommunication::CSimulatedCommunication() = default;

CSimulatedCommunication::~CSimulatedCommunication() = default;

HRESULT CSimulatedCommunication::Initialize(IDDCommunicationCallBack* callBack)
{
    m_sink = callBack;
    return S_OK;
}

HRESULT CSimulatedCommunication::QueryDisconnect(VARIANT_BOOL* result)
{
    return AnswerSimulatedBool(result, true);
}

// m_pending is cleared first, so every run still posted finds no entry in EndPosted and returns
// without calling the sink.
HRESULT CSimulatedCommunication::Disconnect()
{
    m_pending.clear();
    m_sink.Reset();
    m_addressDescription.Reset();
    return S_OK;
}

HRESULT CSimulatedCommunication::get_AddressDescription(ICDDNamedVariantSet** result)
{
    if (!result)
        return E_POINTER;
    return m_addressDescription.CopyTo(result);
}

HRESULT CSimulatedCommunication::put_AddressDescription(ICDDNamedVariantSet* value)
{
    m_addressDescription = value;
    return S_OK;
}

bool CSimulatedCommunication::Run(ICDDTransactionDef& wrapper)
{
    // The sink gets the caller's interface, while the device side needs the core's definition
    // behind it. Anything that does not unwrap is rejected by an exception.
    CDDTransactionDef* transaction = Unwrap(&wrapper);
    if (!transaction)
        throw std::invalid_argument("the transaction is no transaction definition of the core");
    if (!m_sink)
        throw std::logic_error("the simulated communication has no callback sink");
    CSinkFrames frames(*m_sink, wrapper, *transaction);
    return m_device.Exchange(*transaction, frames);
}

HRESULT CSimulatedCommunication::ExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef** transaction,
                                                    VARIANT_BOOL* result)
{
    if (!result || !transaction || !*transaction)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = dtm::ToVariantBool(Run(**transaction));
        return S_OK;
    });
}

HRESULT CSimulatedCommunication::AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                         VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = VARIANT_FALSE;
        if (!transaction || !m_sink || !m_device.IsPresent())
            return S_OK;
        // Each run gets its own number, so its posted task finds the right entry even after later
        // runs were stored.
        const std::uint32_t run = m_nextRun++;
        m_pending[run] = {access, plat::CComPtr<ICDDTransactionDef>(transaction)};
        // The task holds a reference to this object, so the object stays alive until the task has
        // run.
        const plat::CComPtr<CSimulatedCommunication> self(this);
        // If the loop refuses the task, the entry is removed again and the run is reported as not
        // taken.
        if (!plat::CEventLoop::Current().Post([self, run] { self->EndPosted(run); })) {
            m_pending.erase(run);
            return S_OK;
        }
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

void CSimulatedCommunication::EndPosted(std::uint32_t run)
{
    const auto pending = m_pending.find(run);
    if (pending == m_pending.end())
        return;
    // The entry is moved out and erased before the run, so anything the sink does during the end
    // call sees the map without it.
    const SPendingRun ended = std::move(pending->second);
    m_pending.erase(pending);
    // A local reference keeps the sink alive through the end call, even if that call disconnects
    // and resets m_sink.
    const plat::CComPtr<IDDCommunicationCallBack> sink = m_sink;
    dtm::Guarded([&] {
        Run(*ended.transaction);
        // The sink's answer is never read, because the run's outcome is already in the
        // transaction.
        i_enumDDBuiltinResponses answer = i_BI_ERROR;
        return sink->AsyncExecuteTransactionEnd(ended.access, ended.transaction.Get(), &answer);
    });
}

HRESULT CSimulatedCommunication::EstablishConnection(VARIANT_BOOL* result)
{
    return AnswerSimulatedBool(result, m_device.IsPresent());
}

HRESULT CSimulatedCommunication::DisestablishConnection(VARIANT_BOOL* result)
{
    return AnswerSimulatedBool(result, true);
}

HRESULT CSimulatedCommunication::IsOnline(VARIANT_BOOL* result)
{
    return AnswerSimulatedBool(result, m_device.IsPresent());
}

HRESULT CSimulatedCommunication::get_CommunicationMode(i_enumCommunicationMode* result)
{
    if (!result)
        return E_POINTER;
    *result = m_mode;
    return S_OK;
}

HRESULT CSimulatedCommunication::put_CommunicationMode(i_enumCommunicationMode value)
{
    m_mode = value;
    return S_OK;
}

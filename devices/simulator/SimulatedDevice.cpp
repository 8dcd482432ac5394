/*
 * Forms the adaptor side of the simulated device. Frames come from CCodecFrames over the frame
 * codec of the context it was initialised with. Timing comes from AnswersInTime and the process
 * clock. Every exchange, whether synchronous or ended from m_pending, is worked by
 * CSimulatedDeviceSide, and ended asynchronous ones go on to the context's processing model.
 */
#include "devices/simulator/SimulatedDevice.h"

#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/processing/FrameCodec.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "platform/base/Clock.h"

#include <algorithm>

namespace {

// Frames through the frame codec of the device's context, reported.
class CCodecFrames final : public CSimulatedDeviceSide::IFrames {
public:
    CCodecFrames(ILibraryContext* context, CDDTransactionDef& transaction)
        : m_codec(context), m_transaction(transaction)
    {
    }

    // Builds the frame from the carried transaction's request items. The device side then parses
    // the frame text back into the record bytes it writes.
    bool BuildRequest(CStrPP& frame) override
    {
        return m_codec.BuildFrame(m_transaction, *Carried().getRequest(), frame, true);
    }

    // Parses the record bytes directly; the formatted reply text is not used.
    bool TakeReply(std::span<const std::uint8_t> bytes, const CStrPP&) override
    {
        return m_codec.ParseReply(m_transaction, bytes, true);
    }

private:
    CDDTransaction& Carried() { return *m_transaction.getTransaction(); }

    CFrameCodec m_codec;
    CDDTransactionDef& m_transaction;
};

} // namespace

CSimulatedDevice::CSimulatedDevice() = default;

CSimulatedDevice::~CSimulatedDevice() = default;

void CSimulatedDevice::SetAddressDescription(const CDDNamedVariantSet& description)
{
    m_addressDescription = description;
}

// Example: a delay of 6000 with a timeout of 5000 gives false, so the exchange is worked as a
// timeout with kTimedOut.
bool CSimulatedDevice::AnswersInTime() const
{
    return !m_silent && m_answerDelayMs <= m_timeoutMs;
}

bool CSimulatedDevice::ExecuteTransaction(i_enumDDAccessType, CDDTransactionDef* transaction)
{
    if (!transaction)
        return false;
    const bool answered = AnswersInTime();
    // An absent device fails at once with BI_NO_DEVICE, without waiting.
    if (m_device.IsPresent())
        plat::CClock::Sleep(answered ? m_answerDelayMs : m_timeoutMs);
    return Exchange(*transaction, answered);
}

bool CSimulatedDevice::AsyncExecuteTransaction(i_enumDDAccessType, CDDTransactionDef* transaction)
{
    if (!transaction || !m_device.IsPresent())
        return false;
    // Ownership passes only after the checks, so a refused transaction stays the caller's.
    std::unique_ptr<CDDTransactionDef> taken(transaction);
    if (m_completeAtOnce)
        End(std::move(taken));
    else
        m_pending.push_back({std::move(taken), plat::CClock::NowMs(), AnswersInTime()});
    return true;
}

void CSimulatedDevice::CompletePending()
{
    // The list is moved out first, so exchanges started while these end land in m_pending and wait
    // for the next call. The clear leaves the moved-from vector in a known empty state.
    std::vector<SPending> pending = std::move(m_pending);
    m_pending.clear();
    for (SPending& exchange : pending)
        End(std::move(exchange.transaction));
}

void CSimulatedDevice::CompleteDue()
{
    const std::uint64_t now = plat::CClock::NowMs();
    std::vector<SPending> due;
    const auto isDue = [&](const SPending& exchange) {
        // Example: an exchange started at 1000 with a 200 ms delay is due from 1200. Its answered
        // flag was fixed when it started, but the delay and timeout are read now.
        return now - exchange.startedMs >= (exchange.answered ? m_answerDelayMs : m_timeoutMs);
    };
    for (SPending& exchange : m_pending) {
        if (isDue(exchange))
            due.push_back(std::move(exchange));
    }
    // Removes the entries moved out above before any End runs, so m_pending is consistent if End
    // starts new exchanges.
    std::erase_if(m_pending, [](const SPending& exchange) { return !exchange.transaction; });
    for (SPending& exchange : due)
        End(std::move(exchange.transaction), exchange.answered);
}

void CSimulatedDevice::End(std::unique_ptr<CDDTransactionDef> transaction, bool answered)
{
    Exchange(*transaction, answered);
    IProcessingModel* model = m_context ? m_context->getProcessingModel() : nullptr;
    // Without a context or model, the transaction is deleted when End returns.
    if (model)
        model->AsyncExecuteTransactionEnd(i_ddmaTOnline, std::move(transaction));
}

bool CSimulatedDevice::Exchange(CDDTransactionDef& transaction, bool answered)
{
    CCodecFrames frames(m_context, transaction);
    return m_device.Exchange(transaction, frames, answered);
}

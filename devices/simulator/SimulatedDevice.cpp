#include "devices/simulator/SimulatedDevice.h"

#include "core/model/DDIndex.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/processing/FrameCodec.h"
#include "core/processing/FrameText.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "platform/base/Clock.h"

#include <algorithm>

CSimulatedDevice::CSimulatedDevice() = default;

CSimulatedDevice::~CSimulatedDevice() = default;

void CSimulatedDevice::FailNext(std::int32_t count, enumDDBuiltinResponses result)
{
    m_failures = count;
    m_failureResult = result;
}

void CSimulatedDevice::RespondWithError(std::int32_t slot, std::int32_t index, std::int32_t responseCode)
{
    m_errors[{slot, index}] = responseCode;
}

void CSimulatedDevice::ClearError(std::int32_t slot, std::int32_t index)
{
    m_errors.erase({slot, index});
}

void CSimulatedDevice::SetAddressDescription(const CDDNamedVariantSet& description)
{
    m_addressDescription = description;
}

void CSimulatedDevice::PlaceBlock(enumDDBlockType type, std::int32_t number, std::int32_t slot,
                                  std::int32_t startIndex)
{
    m_blocks[{type, number}] = {slot, startIndex};
}

bool CSimulatedDevice::AnswersInTime() const
{
    return !m_silent && m_answerDelayMs <= m_timeoutMs;
}

bool CSimulatedDevice::ExecuteTransaction(i_enumDDAccessType, CDDTransactionDef* transaction)
{
    if (!transaction)
        return false;
    const bool answered = AnswersInTime();
    if (m_present)
        plat::CClock::Sleep(answered ? m_answerDelayMs : m_timeoutMs);
    return Exchange(*transaction, answered);
}

bool CSimulatedDevice::AsyncExecuteTransaction(i_enumDDAccessType, CDDTransactionDef* transaction)
{
    if (!transaction || !m_present)
        return false;
    std::unique_ptr<CDDTransactionDef> taken(transaction);
    if (m_completeAtOnce)
        End(std::move(taken));
    else
        m_pending.push_back({std::move(taken), plat::CClock::NowMs(), AnswersInTime()});
    return true;
}

void CSimulatedDevice::CompletePending()
{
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
        return now - exchange.startedMs >= (exchange.answered ? m_answerDelayMs : m_timeoutMs);
    };
    for (SPending& exchange : m_pending) {
        if (isDue(exchange))
            due.push_back(std::move(exchange));
    }
    std::erase_if(m_pending, [](const SPending& exchange) { return !exchange.transaction; });
    for (SPending& exchange : due)
        End(std::move(exchange.transaction), exchange.answered);
}

void CSimulatedDevice::End(std::unique_ptr<CDDTransactionDef> transaction, bool answered)
{
    Exchange(*transaction, answered);
    IProcessingModel* model = m_context ? m_context->getProcessingModel() : nullptr;
    if (model)
        model->AsyncExecuteTransactionEnd(i_ddmaTOnline, std::move(transaction));
}

bool CSimulatedDevice::Exchange(CDDTransactionDef& transaction, bool answered)
{
    SExchange exchange;
    exchange.operation = transaction.getOperation();
    bool done = false;
    if (!m_present) {
        transaction.putCommunicationResult(BI_NO_DEVICE);
    } else if (m_failures > 0) {
        --m_failures;
        transaction.putCommunicationResult(m_failureResult);
    } else if (!answered) {
        Locate(transaction, exchange);
        Refuse(transaction, kTimedOut);
    } else {
        done = Transfer(transaction, exchange);
    }
    exchange.result = transaction.getCommunicationResult();
    exchange.responseCode = transaction.getCommandResponseCode();
    m_exchanges.push_back(exchange);
    return done;
}

bool CSimulatedDevice::Locate(const CDDTransactionDef& transaction, SExchange& exchange) const
{
    const CDDIndex* index = transaction.getcIndex();
    switch (transaction.getAddressKind()) {
    case ddcTSlot:
        if (!transaction.getcSlot() || !index)
            return false;
        exchange.slot = transaction.getcSlot()->getNumber();
        exchange.index = index->getNumber();
        return exchange.slot >= 0 && exchange.index >= 0;
    case ddcTBlock: {
        const CDDBlock* block = transaction.getcBlock();
        const auto placed = block ? m_blocks.find({block->getType(), block->getNumber()}) : m_blocks.end();
        if (placed == m_blocks.end() || !index || index->getNumber() < 0)
            return false;
        exchange.slot = placed->second.first;
        exchange.index = placed->second.second + index->getNumber();
        return true;
    }
    case ddcTNumber:
        exchange.slot = 0;
        exchange.index = transaction.getNumber();
        return exchange.index >= 0;
    default:
        return false;
    }
}

bool CSimulatedDevice::Transfer(CDDTransactionDef& transaction, SExchange& exchange)
{
    if (!Locate(transaction, exchange))
        return Refuse(transaction, kInvalidSlot);
    if (const auto scripted = m_errors.find({exchange.slot, exchange.index}); scripted != m_errors.end())
        return Refuse(transaction, scripted->second);
    CDDTransactionSet* transactions = transaction.getTransactionSet();
    CDDTransaction* carried = transactions ? transactions->getItem(transaction.getTransNumber()) : nullptr;
    if (!carried) {
        transaction.putCommunicationResult(BI_ERROR);
        return false;
    }

    CFrameCodec codec(m_context);
    const bool reads = transaction.getOperation() != ddcoTWrite;
    const bool writes = transaction.getOperation() != ddcoTRead;
    if (writes && carried->getRequest() && carried->getRequest()->getCount()) {
        if (!codec.BuildFrame(transaction, *carried->getRequest(), exchange.request, true))
            return false;
        switch (m_image.Write(exchange.slot, exchange.index, ParseFrameText(exchange.request))) {
        case CDeviceImage::EWrite::NoRecord:
            return Refuse(transaction, kInvalidIndex);
        case CDeviceImage::EWrite::WrongLength:
            return Refuse(transaction, kWriteLengthError);
        case CDeviceImage::EWrite::Written:
            break;
        }
    }
    if (reads && carried->getReply() && carried->getReply()->getCount()) {
        const CDeviceImage::CBytes* record = m_image.Read(exchange.slot, exchange.index);
        if (!record)
            return Refuse(transaction, kInvalidIndex);
        exchange.reply = FormatFrameText(*record);
        CStrPP text = exchange.reply;
        if (!codec.ParseFrame(transaction, *carried->getReply(), text, true))
            return false;
    }
    transaction.putCommandResponseCode(0);
    transaction.putCommunicationResult(BI_SUCCESS);
    return true;
}

bool CSimulatedDevice::Refuse(CDDTransactionDef& transaction, std::int32_t responseCode)
{
    transaction.putCommandResponseCode(responseCode);
    transaction.putCommunicationResult(BI_COMM_ERR);
    return false;
}

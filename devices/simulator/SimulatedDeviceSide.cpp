/*
 * Works one exchange of a transaction against the device image. Exchange picks the outcome in a
 * fixed order: absent device, scripted failures, timeout, then transfer. Locate turns the
 * transaction's address into a slot and index. Transfer writes and reads that record through the
 * given IFrames. Every exchange is counted, and it is logged with its address, frame texts, result
 * and response code when logging is on.
 */
#include "devices/simulator/SimulatedDeviceSide.h"

#include "core/model/DDIndex.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/processing/FrameText.h"

void CSimulatedDeviceSide::FailNext(std::int32_t count, enumDDBuiltinResponses result)
{
    // A new count replaces any count still left, and zero or less fails nothing.
    m_failures = count;
    m_failureResult = result;
}

void CSimulatedDeviceSide::RespondWithError(std::int32_t slot, std::int32_t index, std::int32_t responseCode)
{
    m_errors[{slot, index}] = responseCode;
}

void CSimulatedDeviceSide::ClearError(std::int32_t slot, std::int32_t index)
{
    m_errors.erase({slot, index});
}

void CSimulatedDeviceSide::PlaceBlock(enumDDBlockType type, std::int32_t number, std::int32_t slot,
                                      std::int32_t startIndex)
{
    m_blocks[{type, number}] = {slot, startIndex};
}

bool CSimulatedDeviceSide::Exchange(CDDTransactionDef& transaction, IFrames& frames, bool answered)
{
    SExchange exchange;
    exchange.operation = transaction.getOperation();
    bool done = false;
    // While the device is absent, scripted failures are not used up.
    if (!m_present) {
        transaction.putCommunicationResult(BI_NO_DEVICE);
    } else if (m_failures > 0) {
        --m_failures;
        transaction.putCommunicationResult(m_failureResult);
    } else if (!answered) {
        // A timed-out exchange is still located, so the log shows which record it was for.
        Locate(transaction, exchange);
        Refuse(transaction, kTimedOut);
    } else {
        done = Transfer(transaction, frames, exchange);
    }
    exchange.result = transaction.getCommunicationResult();
    exchange.responseCode = transaction.getCommandResponseCode();
    // Counted even when logging is off.
    ++m_exchangeCount;
    if (m_logsExchanges)
        m_exchanges.push_back(std::move(exchange));
    return done;
}

bool CSimulatedDeviceSide::Locate(const CDDTransactionDef& transaction, SExchange& exchange) const
{
    const CDDIndex* index = transaction.getcIndex();
    switch (transaction.getAddressKind()) {
    case ddcTSlot:
        if (!transaction.getcSlot() || !index)
            return false;
        exchange.slot = transaction.getcSlot()->getNumber();
        exchange.index = index->getNumber();
        // Both numbers must be non-negative. A location that fails is refused by Transfer with
        // kInvalidSlot.
        return exchange.slot >= 0 && exchange.index >= 0;
    case ddcTBlock: {
        const CDDBlock* block = transaction.getcBlock();
        const auto placed = block ? m_blocks.find({block->getType(), block->getNumber()}) : m_blocks.end();
        if (placed == m_blocks.end() || !index || index->getNumber() < 0)
            return false;
        exchange.slot = placed->second.first;
        // Example: a block placed at slot 1 with start index 16, addressed at index 3, is the
        // record at slot 1, index 19.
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

bool CSimulatedDeviceSide::Transfer(CDDTransactionDef& transaction, IFrames& frames, SExchange& exchange)
{
    if (!Locate(transaction, exchange))
        return Refuse(transaction, kInvalidSlot);
    // Scripted errors are checked before the image, so they win even over a missing record.
    if (const auto scripted = m_errors.find({exchange.slot, exchange.index}); scripted != m_errors.end())
        return Refuse(transaction, scripted->second);
    const CDDTransaction* carried = transaction.getcTransaction();
    if (!carried) {
        transaction.putCommunicationResult(BI_ERROR);
        return false;
    }

    // Any operation but a pure write reads, and any but a pure read writes. A read-write therefore
    // writes first and then reads back the record it wrote.
    const bool reads = transaction.getOperation() != ddcoTWrite;
    const bool writes = transaction.getOperation() != ddcoTRead;
    if (writes && carried->getcRequest() && carried->getcRequest()->getCount()) {
        // A frame that cannot be built fails without a response code; the IFrames may have set the
        // result.
        if (!frames.BuildRequest(exchange.request))
            return false;
        // The image takes the write only when the bytes are as long as the record.
        switch (m_image.Write(exchange.slot, exchange.index, ParseFrameText(exchange.request))) {
        case CDeviceImage::EWrite::NoRecord:
            return Refuse(transaction, kInvalidIndex);
        case CDeviceImage::EWrite::WrongLength:
            return Refuse(transaction, kWriteLengthError);
        case CDeviceImage::EWrite::Written:
            break;
        }
    }
    // Building the request may have given the transaction its own items.
    carried = transaction.getcTransaction();
    // Nothing is read when the reply has no items, just as nothing is written when the request has
    // none.
    if (reads && carried->getcReply() && carried->getcReply()->getCount()) {
        const CDeviceImage::CBytes* record = m_image.Read(exchange.slot, exchange.index);
        if (!record)
            return Refuse(transaction, kInvalidIndex);
        exchange.reply = FormatFrameText(*record);
        // Both the bytes and the text go to the frames, and each IFrames uses only one of them.
        if (!frames.TakeReply(*record, exchange.reply))
            return false;
    }
    transaction.putCommandResponseCode(0);
    transaction.putCommunicationResult(BI_SUCCESS);
    return true;
}

// Always returns false, so callers can return its result directly.
bool CSimulatedDeviceSide::Refuse(CDDTransactionDef& transaction, std::int32_t responseCode)
{
    transaction.putCommandResponseCode(responseCode);
    transaction.putCommunicationResult(BI_COMM_ERR);
    return false;
}

#pragma once
// CSimulatedDeviceSide: what a simulated PROFIBUS DP-V1 device does with one
// exchange, whatever carries the frames to it. A transaction's address names
// a record of the device image:
//   - addressed by slot: the slot's number (a slot given by a variable has
//     its number from the processing model by now) and the index's number;
//   - addressed by block: the block's start slot and index, as the blocks
//     were placed with PlaceBlock, plus the index relative to the block;
//   - addressed by number: slot 0, the command's number as index.
// A write takes the request frame built from the request items, a read
// answers the record's bytes as the reply frame, decoded into the reply
// items. A DP-V1 error response (an address that names no record, a write
// of the wrong length, or one scripted) ends the exchange as failed with
// i_BI_COMM_ERR and the response code as the command response code, as the
// host's communication does.
//
// A missing device fails every exchange with i_BI_NO_DEVICE. The next
// exchanges can be made to fail (lost frames) to see what a retry finds.
// Every exchange is counted and, unless the log is switched off, logged
// with its frames as frame text. A long run (a benchmark's million reads)
// switches the log off, so that the device holds no memory that grows with
// the run and only the count tells how many exchanges took place.
//
// How frames cross is the carrier's (IFrames): the frame codec of a context
// (CSimulatedDevice), or the callback sink of the communication adaptor
// (CSimulatedCommunication).
#include "core/model/DDBlock.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/values/StrPP.h"
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

class CDDTransactionDef;

class CSimulatedDeviceSide {
public:
    // DP-V1 error responses: error decode 0x80, then class and code.
    static constexpr std::int32_t kInvalidIndex = 0x0080B000;
    static constexpr std::int32_t kWriteLengthError = 0x0080B100;
    static constexpr std::int32_t kInvalidSlot = 0x0080B200;
    static constexpr std::int32_t kAccessDenied = 0x0080B600;
    // The command response code of an exchange that no answer ended in time.
    static constexpr std::int32_t kTimedOut = -1;

    // One exchange as the device saw it: frames as frame text.
    struct SExchange {
        std::int32_t slot = -1;
        std::int32_t index = -1;
        std::int32_t operation = 0;
        CStrPP request;
        CStrPP reply;
        enumDDBuiltinResponses result = BI_SUCCESS;
        std::int32_t responseCode = 0;
    };

    // The frames of one exchange: the request frame as text from the
    // transaction's request items, the reply into its reply items (given as
    // bytes and as the frame text logged, so a carrier takes the form it
    // needs without converting). False when the items cannot be encoded or
    // the reply decoded; the carrier has set the transaction's communication
    // result then.
    class IFrames {
    public:
        virtual bool BuildRequest(CStrPP& frame) = 0;
        virtual bool TakeReply(std::span<const std::uint8_t> bytes, const CStrPP& text) = 0;

    protected:
        ~IFrames() = default;
    };

    CDeviceImage& Image() { return m_image; }
    // Present by default.
    bool IsPresent() const { return m_present; }
    void putPresent(bool present) { m_present = present; }
    void FailNext(std::int32_t count, enumDDBuiltinResponses result = BI_COMM_ERR);
    // The record answers with the error response until it is cleared.
    void RespondWithError(std::int32_t slot, std::int32_t index, std::int32_t responseCode);
    void ClearError(std::int32_t slot, std::int32_t index);
    // A block of the given type and number starts at that slot and index.
    void PlaceBlock(enumDDBlockType type, std::int32_t number, std::int32_t slot, std::int32_t startIndex);
    const std::vector<SExchange>& Exchanges() const { return m_exchanges; }
    // Every exchange run, logged or not.
    std::size_t ExchangeCount() const { return m_exchangeCount; }
    // On by default; off, the log keeps what it held and takes no more.
    void putLogsExchanges(bool logs) { m_logsExchanges = logs; }

    // Runs one exchange and writes its outcome (communication result and
    // command response code) into the transaction; true when it succeeded.
    // `answered` false: no answer came in time (kTimedOut).
    bool Exchange(CDDTransactionDef& transaction, IFrames& frames, bool answered = true);

private:
    bool Transfer(CDDTransactionDef& transaction, IFrames& frames, SExchange& exchange);
    // The record the transaction's address names; false when it names none.
    bool Locate(const CDDTransactionDef& transaction, SExchange& exchange) const;
    static bool Refuse(CDDTransactionDef& transaction, std::int32_t responseCode);

    CDeviceImage m_image;
    bool m_present = true;
    std::int32_t m_failures = 0;
    enumDDBuiltinResponses m_failureResult = BI_COMM_ERR;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_errors;
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>> m_blocks;
    std::vector<SExchange> m_exchanges;
    std::size_t m_exchangeCount = 0;
    bool m_logsExchanges = true;
};

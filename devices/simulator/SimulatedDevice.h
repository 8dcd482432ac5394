#pragma once
// CSimulatedDevice: a communication adaptor with a simulated PROFIBUS DP-V1
// device behind it, for the demo frame and the tests. A transaction's
// address names a record of the device image:
//   - addressed by slot: the slot's number (a slot given by a variable has
//     its number from the processing model by now) and the index's number;
//   - addressed by block: the block's start slot and index, as the blocks
//     were placed with PlaceBlock, plus the index relative to the block;
//   - addressed by number: slot 0, the command's number as index.
// A write takes the request frame the frame codec builds from the request
// items, a read answers the record's bytes, which the codec decodes into the
// reply items. A DP-V1 error response (an address that names no record, a
// write of the wrong length, or one scripted) ends the exchange as failed
// with i_BI_COMM_ERR and the response code as the command response code, as
// the host's communication does.
//
// A missing device fails every exchange with i_BI_NO_DEVICE and is not
// online. The next exchanges can be made to fail (lost frames) to see what
// a retry finds.
//
// Time runs on the process clock (plat::CClock), so tests on a virtual
// clock see delays without waiting. The device answers after its answer
// delay, or never when it is silent; the adaptor waits for an answer as
// long as its timeout. A synchronous exchange sleeps the answer delay, or
// the timeout when no answer comes in time, and then fails with
// i_BI_COMM_ERR and response code kTimedOut.
//
// Asynchronous exchanges are taken over: they end on CompletePending (each
// answered at once), on CompleteDue (those whose answer or timeout is due on
// the clock), or at once inside AsyncExecuteTransaction when asked, by
// handing the transaction to the context's processing model
// (AsyncExecuteTransactionEnd). Without a device they are refused and stay
// the caller's.
#include "core/model/DDBlock.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/processing/CoreCommunication.h"
#include "core/values/StrPP.h"
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CSimulatedDevice : public ICoreCommunication {
public:
    // DP-V1 error responses: error decode 0x80, then class and code.
    static constexpr std::int32_t kInvalidIndex = 0x0080B000;
    static constexpr std::int32_t kWriteLengthError = 0x0080B100;
    static constexpr std::int32_t kInvalidSlot = 0x0080B200;
    static constexpr std::int32_t kAccessDenied = 0x0080B600;
    // The command response code of an exchange that no answer ended in time.
    static constexpr std::int32_t kTimedOut = -1;
    static constexpr std::uint32_t kDefaultTimeoutMs = 5000;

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

    CSimulatedDevice();
    ~CSimulatedDevice() override;
    CSimulatedDevice(const CSimulatedDevice&) = delete;
    CSimulatedDevice& operator=(const CSimulatedDevice&) = delete;

    CDeviceImage& Image() { return m_image; }
    // Present by default.
    void putPresent(bool present) { m_present = present; }
    void FailNext(std::int32_t count, enumDDBuiltinResponses result = BI_COMM_ERR);
    // The record answers with the error response until it is cleared.
    void RespondWithError(std::int32_t slot, std::int32_t index, std::int32_t responseCode);
    void ClearError(std::int32_t slot, std::int32_t index);
    void putCompleteAtOnce(bool atOnce) { m_completeAtOnce = atOnce; }
    // A block of the given type and number starts at that slot and index.
    void PlaceBlock(enumDDBlockType type, std::int32_t number, std::int32_t slot, std::int32_t startIndex);
    // 0 by default: the answer comes at once.
    void putAnswerDelay(std::uint32_t ms) { m_answerDelayMs = ms; }
    // A silent device takes requests and never answers them.
    void putSilent(bool silent) { m_silent = silent; }
    void putTimeout(std::uint32_t ms) { m_timeoutMs = ms; }
    std::size_t PendingCount() const { return m_pending.size(); }
    // Ends the pending exchanges in the order they were started, each
    // answered at once whatever its delay.
    void CompletePending();
    // Ends the pending exchanges whose answer or timeout is due by now on
    // the clock, in the order they were started; the others stay pending.
    void CompleteDue();
    const std::vector<SExchange>& Exchanges() const { return m_exchanges; }

    void Initialize(ILibraryContext* core) override { m_context = core; }
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    CDDNamedVariantSet* GetAddressDescription() override { return &m_addressDescription; }
    void SetAddressDescription(const CDDNamedVariantSet& description) override;

    bool ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;
    bool AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;

    bool EstablishConnection() override { return m_present; }
    bool DisestablishConnection() override { return true; }
    bool IsOnline() override { return m_present; }
    void SetCommunicationMode(i_enumCommunicationMode mode) override { m_mode = mode; }
    i_enumCommunicationMode GetCommunicationMode() override { return m_mode; }

private:
    struct SPending {
        std::unique_ptr<CDDTransactionDef> transaction;
        std::uint64_t startedMs = 0;
        bool answered = true;
    };

    // Whether the device answers a request started now within the timeout.
    bool AnswersInTime() const;
    bool Exchange(CDDTransactionDef& transaction, bool answered = true);
    bool Transfer(CDDTransactionDef& transaction, SExchange& exchange);
    // The record the transaction's address names; false when it names none.
    bool Locate(const CDDTransactionDef& transaction, SExchange& exchange) const;
    bool Refuse(CDDTransactionDef& transaction, std::int32_t responseCode);
    void End(std::unique_ptr<CDDTransactionDef> transaction, bool answered = true);

    ILibraryContext* m_context = nullptr;
    CDeviceImage m_image;
    CDDNamedVariantSet m_addressDescription;
    i_enumCommunicationMode m_mode = i_kvxMCommunicate;
    bool m_present = true;
    bool m_completeAtOnce = false;
    std::int32_t m_failures = 0;
    enumDDBuiltinResponses m_failureResult = BI_COMM_ERR;
    std::uint32_t m_answerDelayMs = 0;
    bool m_silent = false;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_errors;
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>> m_blocks;
    std::vector<SPending> m_pending;
    std::vector<SExchange> m_exchanges;
};

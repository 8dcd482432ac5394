#pragma once
// CSimulatedDevice: a communication adaptor with a simulated PROFIBUS DP-V1
// device behind it, for the demo frame and the tests. Each exchange goes to
// the device side (CSimulatedDeviceSide: image, addressing, error
// responses, lost frames, exchange log) with frames from the frame codec of
// the context it was initialised with.
//
// A missing device is not online.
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
#include "core/model/DDNamedVariantSet.h"
#include "core/processing/CoreCommunication.h"
#include "devices/simulator/SimulatedDeviceSide.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSimulatedDevice : public ICoreCommunication {
public:
    static constexpr std::int32_t kInvalidIndex = CSimulatedDeviceSide::kInvalidIndex;
    static constexpr std::int32_t kWriteLengthError = CSimulatedDeviceSide::kWriteLengthError;
    static constexpr std::int32_t kInvalidSlot = CSimulatedDeviceSide::kInvalidSlot;
    static constexpr std::int32_t kAccessDenied = CSimulatedDeviceSide::kAccessDenied;
    static constexpr std::int32_t kTimedOut = CSimulatedDeviceSide::kTimedOut;
    static constexpr std::uint32_t kDefaultTimeoutMs = 5000;

    using SExchange = CSimulatedDeviceSide::SExchange;

    CSimulatedDevice();
    ~CSimulatedDevice() override;
    CSimulatedDevice(const CSimulatedDevice&) = delete;
    CSimulatedDevice& operator=(const CSimulatedDevice&) = delete;

    CSimulatedDeviceSide& Device() { return m_device; }
    CDeviceImage& Image() { return m_device.Image(); }
    // Present by default.
    void putPresent(bool present) { m_device.putPresent(present); }
    void FailNext(std::int32_t count, enumDDBuiltinResponses result = BI_COMM_ERR)
    {
        m_device.FailNext(count, result);
    }
    // The record answers with the error response until it is cleared.
    void RespondWithError(std::int32_t slot, std::int32_t index, std::int32_t responseCode)
    {
        m_device.RespondWithError(slot, index, responseCode);
    }
    void ClearError(std::int32_t slot, std::int32_t index) { m_device.ClearError(slot, index); }
    void putCompleteAtOnce(bool atOnce) { m_completeAtOnce = atOnce; }
    // A block of the given type and number starts at that slot and index.
    void PlaceBlock(enumDDBlockType type, std::int32_t number, std::int32_t slot, std::int32_t startIndex)
    {
        m_device.PlaceBlock(type, number, slot, startIndex);
    }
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
    const std::vector<SExchange>& Exchanges() const { return m_device.Exchanges(); }
    std::size_t ExchangeCount() const { return m_device.ExchangeCount(); }
    void putLogsExchanges(bool logs) { m_device.putLogsExchanges(logs); }

    void Initialize(ILibraryContext* core) override { m_context = core; }
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    CDDNamedVariantSet* GetAddressDescription() override { return &m_addressDescription; }
    void SetAddressDescription(const CDDNamedVariantSet& description) override;

    bool ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;
    bool AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;

    bool EstablishConnection() override { return m_device.IsPresent(); }
    bool DisestablishConnection() override { return true; }
    bool IsOnline() override { return m_device.IsPresent(); }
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
    void End(std::unique_ptr<CDDTransactionDef> transaction, bool answered = true);

    ILibraryContext* m_context = nullptr;
    CSimulatedDeviceSide m_device;
    CDDNamedVariantSet m_addressDescription;
    i_enumCommunicationMode m_mode = i_kvxMCommunicate;
    bool m_completeAtOnce = false;
    std::uint32_t m_answerDelayMs = 0;
    bool m_silent = false;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
    std::vector<SPending> m_pending;
};

#pragma once
// CCommunicationObject: the record of one exchange that the communication
// wrapper (a transaction of the core, a connect or a disconnect request) or
// the device-management directory (a directory read) has outstanding with
// the device. The wrapper keeps it in its collection of requests in
// progress under its invoke id; the reply path, the time-out watch and a
// synchronous caller's wait read and write its members directly.
//
// Time-outs: the wrapper's time-out watch calls IsTimeOut for every record.
// The optional response-code monitor (CResponseMonitor) has the first word;
// without one, a record older than the time-out is declared timed out all
// the same, so no request waits for ever. A waiting transaction sends the
// GUI one pending signal per time-out period, and when a timed-out
// transaction's record goes the GUI hears the stopped signal once.
//
// Ticks come from plat::CClock and are compared as differences, so the
// 32-bit counter may wrap.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCommunicationObject {
public:
    // Kind: every value other than these two is a disconnect request.
    static constexpr std::int32_t kTransaction = 0;
    static constexpr std::int32_t kConnectRequest = 1;
    static constexpr std::int32_t kDisconnectRequest = 2;

    static constexpr char16_t kWarningTitle[] = u"Communication Warning";
    static constexpr LONG kWarningTraceLevel = -100;

    CCommunicationObject() = default;
    // Sends the stopped signal of a timed-out transaction and tells the
    // monitor the record is gone; never throws.
    ~CCommunicationObject();
    CCommunicationObject(const CCommunicationObject&) = delete;
    CCommunicationObject& operator=(const CCommunicationObject&) = delete;

    // For synchronous transactions, connect and disconnect requests (no
    // transaction) and directory reads: stamps the record with the tick
    // count and the date and time; IsAsync, isSpecial and Abort False.
    void InitializeSync(IDDContext* components, std::u16string invokeId, std::int32_t kind,
                        i_enumDDAccessType accessMode, ICDDTransactionDef* transaction);
    // The same for an asynchronous transaction: IsAsync True, isSpecial kept.
    void InitializeASync(IDDContext* components, std::u16string invokeId, std::int32_t kind,
                         i_enumDDAccessType accessMode, ICDDTransactionDef* transaction);

    // The time-out watch, with the wrapper's time-out in ms; always False,
    // its effects are on the record. A failing pending signal raises
    // EHostError to the watch. `bTest` and `verbatime` are not used.
    bool IsTimeOut(std::int32_t timeOutMs, bool bTest, bool verbatime);
    // Marks the record timed out and finished; with `verbatime`, tells the
    // user (a warning and a trace line). Never fails once the flags are set.
    void SetTimeOut(bool verbatime) noexcept;

    // Gives up the exchange: Finished and Abort; a transaction gets
    // CommandResponseCode 0 and CommunicationResult -2 (i_BI_ABORT), and an
    // asynchronous one is ended for the core through `callBack`. The
    // record's caller still removes it from its collections. Raises
    // EHostError when the core refuses a member.
    void Abandon(IDDCommunicationCallBack* callBack);

    // The text the monitor and the time-out message know the record's kind by.
    std::u16string_view KindText() const;

    std::u16string InvokeID;
    std::int32_t Kind = kTransaction;
    plat::CComPtr<ICDDTransactionDef> TransactionDef;
    // Tick counts in ms.
    std::uint32_t TimeStamp = 0;
    std::uint32_t LastPendingMessage = 0;
    DATE StartTime = 0;
    bool Finished = false;
    bool TimedOut = false;
    plat::CComPtr<IDDContext> Components;
    // The object that made the request: the wrapper or the directory. A
    // back reference, which does not keep its owner alive.
    void* ComParent = nullptr;
    bool IsAsync = false;
    bool isSpecial = false;
    i_enumDDAccessType AccessMode = i_ddmaTOnline;
    bool Abort = false;
    std::u16string ResponseFrame;

private:
    void Initialize(IDDContext* components, std::u16string invokeId, std::int32_t kind, i_enumDDAccessType accessMode,
                    ICDDTransactionDef* transaction);
    void AskMonitor(std::int32_t timeOutMs, std::uint32_t now);
    void SendPendingSignal();
    std::u16string TimeOutMessage() const;
    void ShowCommunicationWarning(const std::u16string& text) const;
    void SendStoppedSignal() const noexcept;

    // Set by the initialisations: the ticks are meaningful.
    bool m_stamped = false;
};

using CommunicationObjectPtr = std::shared_ptr<CCommunicationObject>;

/*
 * Keeps the record of one outstanding exchange with the device and watches it for time-outs.
 * InitializeSync and InitializeASync both go through Initialize, which stamps the tick count and
 * the date and sets m_stamped. The wrapper's watch then calls IsTimeOut. While the record is
 * stamped and not yet timed out, it asks the response monitor, or falls back to the age of the
 * record. It also sends one pending signal per period. SetTimeOut sets the flags and can warn the
 * user. The destructor sends the stopped signal of a timed-out transaction. Monitor errors are
 * swallowed throughout.
 */
#include "host/comm/CommunicationObject.h"

#include "host/comm/ResponseMonitor.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/Clock.h"
#include "platform/base/WallClock.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleDate.h"

#include <exception>
#include <optional>
#include <string>

namespace {

// The date and time of day as an automation date, to the second.
DATE Now()
{
    const plat::UtcFields now = plat::CWallClock::NowLocal().fields;
    DATE date = 0;
    plat::FieldsToDate({now.year, now.month, now.day, now.hour, now.minute, now.second, now.weekday}, date);
    return date;
}

// Ticks since `since`; right across a wrap of the 32-bit counter.
std::uint32_t TicksSince(std::uint32_t since, std::uint32_t now)
{
    // Unsigned subtraction wraps modulo 2^32. For example, since = 0xFFFFFF00 and now = 0x100 give
    // 0x200, which is 512 ticks.
    return now - since;
}

bool Exceeds(std::uint32_t elapsed, std::int32_t timeOutMs)
{
    // A negative time-out always counts as exceeded. The comparison is strict: with 1000 ms, 1000
    // elapsed is not exceeded but 1001 is.
    return timeOutMs < 0 || elapsed > static_cast<std::uint32_t>(timeOutMs);
}

plat::CComPtr<IDDGUI> GuiOf(IDDContext* components)
{
    return WrapperRead(components, &IDDContext::get_DDDTMGUI);
}

} // namespace

CCommunicationObject::~CCommunicationObject()
{
    // The stopped signal goes only to a transaction that timed out and has a context.
    if (Components && TransactionDef && TimedOut)
        SendStoppedSignal();
    TransactionDef.Reset();
    // A destructor must not throw, so monitor errors are swallowed here.
    try {
        if (CResponseMonitor::WindowIsOpen())
            CResponseMonitor::Create().DeleteEntry(InvokeID);
    } catch (const std::exception&) {
    }
}

void CCommunicationObject::InitializeSync(IDDContext* components, std::u16string invokeId, std::int32_t kind,
                                          i_enumDDAccessType accessMode, ICDDTransactionDef* transaction)
{
    Initialize(components, std::move(invokeId), kind, accessMode, transaction);
    IsAsync = false;
    // Only the synchronous initialisation clears isSpecial. The asynchronous one keeps its earlier
    // value.
    isSpecial = false;
}

void CCommunicationObject::InitializeASync(IDDContext* components, std::u16string invokeId, std::int32_t kind,
                                           i_enumDDAccessType accessMode, ICDDTransactionDef* transaction)
{
    Initialize(components, std::move(invokeId), kind, accessMode, transaction);
    IsAsync = true;
}

void CCommunicationObject::Initialize(IDDContext* components, std::u16string invokeId, std::int32_t kind,
                                      i_enumDDAccessType accessMode, ICDDTransactionDef* transaction)
{
    InvokeID = std::move(invokeId);
    Kind = kind;
    Components = components;
    AccessMode = accessMode;
    TransactionDef = transaction;
    TimeStamp = plat::CClock::TickCount();
    // Both ticks start equal, so the first pending signal comes one time-out period after the
    // start.
    LastPendingMessage = TimeStamp;
    StartTime = Now();
    Abort = false;
    m_stamped = true;
}

std::u16string_view CCommunicationObject::KindText() const
{
    switch (Kind) {
    case kTransaction:
        return IsAsync ? u"ASyncTrans" : u"SyncTrans";
    case kConnectRequest:
        return u"Connect";
    default:
        // Any kind other than the first two is reported as a disconnect.
        return u"Disconnect";
    }
}

bool CCommunicationObject::IsTimeOut(std::int32_t timeOutMs, bool, bool)
{
    const std::uint32_t now = plat::CClock::TickCount();
    // The monitor is consulted only after initialisation and only until the record has timed out.
    if (m_stamped && !TimedOut)
        AskMonitor(timeOutMs, now);
    // LastPendingMessage is reset before the signal is sent, which limits it to one per period.
    // With a negative time-out, every call sends one.
    if (Exceeds(TicksSince(LastPendingMessage, now), timeOutMs)) {
        LastPendingMessage = now;
        SendPendingSignal();
    }
    // Always false; callers read TimedOut and Finished instead.
    return false;
}

// The monitor, when its window is open or the request is overdue, decides
// whether the request timed out. An overdue request that no monitor answers
// for is timed out all the same.
void CCommunicationObject::AskMonitor(std::int32_t timeOutMs, std::uint32_t now)
{
    // Age is measured from TimeStamp, not from the last pending signal.
    const bool overdue = Exceeds(TicksSince(TimeStamp, now), timeOutMs);
    std::optional<bool> alive;
    try {
        if (CResponseMonitor::WindowIsOpen() || overdue)
            alive = CResponseMonitor::Create().CheckEntry(InvokeID, KindText(), StartTime);
    } catch (const std::exception&) {
    }
    // If the monitor answered, the record times out exactly when the monitor says it is not alive.
    // If it did not answer or threw, the record times out only when overdue.
    if (alive ? !*alive : overdue)
        SetTimeOut(true);
}

void CCommunicationObject::SendPendingSignal()
{
    // Connect and disconnect requests carry no transaction, so they get no pending signal.
    if (!TransactionDef)
        return;
    wrapper_read::Check(GuiOf(Components.Get())->CommunicationSignal(i_kvxSPending, TransactionDef.Get()));
}

void CCommunicationObject::SetTimeOut(bool verbatime) noexcept
{
    // The flags are set first, so nothing that fails afterwards can undo them.
    TimedOut = true;
    Finished = true;
    if (!verbatime || !Components)
        return;
    try {
        const std::u16string message = TimeOutMessage();
        if (!message.empty())
            ShowCommunicationWarning(message);
    } catch (const std::exception&) {
    }
}

std::u16string CCommunicationObject::TimeOutMessage() const
{
    switch (Kind) {
    case kTransaction: {
        if (!TransactionDef)
            return {};
        // Builds the message, e.g. id "7", name "ReadPV" and number 3 give "Transaction 7:ReadPVT3
        // timed out!".
        const plat::CComPtr<ICDDCommand> command = WrapperRead(TransactionDef.Get(), &ICDDTransactionDef::get_Command);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(command.Get(), &ICDDCommand::get_Definition);
        const LONG number = WrapperRead(TransactionDef.Get(), &ICDDTransactionDef::get_TransNumber);
        std::u16string name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text();
        // The decimal digits are ASCII, so widening each char to char16_t keeps them intact.
        std::string digits = std::to_string(number);
        return u"Transaction " + InvokeID + u":" + name + u"T" + std::u16string(digits.begin(), digits.end()) +
               u" timed out!";
    }
    case kConnectRequest:
        return u"ConnectRequest " + InvokeID + u" timed out!";
    default:
        return u"DisconnectRequest " + InvokeID + u" timed out!";
    }
}

void CCommunicationObject::ShowCommunicationWarning(const std::u16string& text) const
{
    const plat::CBstr title(kWarningTitle);
    const plat::CBstr prompt(text);
    const plat::CBstr help(u"");
    i_enumDDBuiltinResponses answer = i_BI_SUCCESS;
    wrapper_read::Check(GuiOf(Components.Get())
                            ->ShowUserMessage(i_ddmICritical, title.Get(), prompt.Get(), nullptr, help.Get(), -1, &answer));
    const plat::CComPtr<IDDTracer> tracer = WrapperRead(Components.Get(), &IDDContext::get_Tracer);
    i_enumHandlerResult traced{};
    wrapper_read::Check(tracer->TraceText(kWarningTraceLevel, prompt.Get(), &traced));
}

void CCommunicationObject::SendStoppedSignal() const noexcept
{
    try {
        // The signal's result is ignored, and exceptions are swallowed to keep noexcept.
        GuiOf(Components.Get())->CommunicationSignal(i_kvxSStopped, TransactionDef.Get());
    } catch (const std::exception&) {
    }
}

void CCommunicationObject::Abandon(IDDCommunicationCallBack* callBack)
{
    // Set before the TransactionDef check, so requests without a transaction are marked as well.
    Finished = true;
    Abort = true;
    if (!TransactionDef)
        return;
    wrapper_read::Check(TransactionDef->put_CommandResponseCode(0));
    wrapper_read::Check(TransactionDef->put_CommunicationResult(i_BI_ABORT));
    // A synchronous caller reads the result from TransactionDef; only an asynchronous transaction
    // is ended through the callback.
    if (!IsAsync)
        return;
    i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
    // A null callback is passed to the same Check as E_POINTER, so it fails just like a refused
    // call.
    wrapper_read::Check(callBack ? callBack->AsyncExecuteTransactionEnd(AccessMode, TransactionDef.Get(), &ended)
                                 : E_POINTER);
}

// The request record: its two initialisations, the time-out watch with and
// without the response-code monitor, the time-out messages, the signals to
// the GUI and the abandonment of an exchange, on virtual time.
#include "host/comm/CommunicationObject.h"
#include "host/comm/ResponseMonitor.h"
#include "host/comm/tests/RecordTestDoubles.h"
#include "host/documents/HostError.h"
#include "platform/base/WallClock.h"
#include "platform/com/OleDate.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/ScriptedResponseMonitor.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every watch in these tests uses this time-out; a record counts as overdue only when more than
// this many milliseconds have passed since its stamp, so 60000 ms later nothing happens and 60001
// ms later it times out.
constexpr std::int32_t kRecordTimeOutMs = 60000;
// 2000-01-01 00:00 UTC plus one hour and a half.
constexpr std::int64_t kRecordWallTimeMs = 946690200000;

// The record tests share one virtual clock, one context whose GUI and tracer doubles record their
// calls, and one read transaction addressed by slot.
class CommunicationObjectTest : public testing::Test {
protected:
    // The wall time is set before any record is made, because initialisation copies the wall
    // clock's date into StartTime.
    CommunicationObjectTest() { m_clock.SetWallTime(kRecordWallTimeMs); }

    // Each record gets the invoke ID "ID-1" and online access and is synchronous unless asked;
    // withTransaction false passes a null transaction, as the connect and disconnect cases below
    // need.
    std::unique_ptr<CCommunicationObject> NewRecord(std::int32_t kind, bool async = false,
                                                    bool withTransaction = true)
    {
        auto record = std::make_unique<CCommunicationObject>();
        // Every record of a test gets the same transaction wrapper, so results a record writes
        // into it, as Abandon does, stay readable afterwards.
        ICDDTransactionDef* transaction = withTransaction ? m_transaction.Wrapper() : nullptr;
        if (async)
            record->InitializeASync(m_context.Get(), u"ID-1", kind, i_ddmaTOnline, transaction);
        else
            record->InitializeSync(m_context.Get(), u"ID-1", kind, i_ddmaTOnline, transaction);
        return record;
    }

    // Gives the first argument of each CommunicationSignal call in call order; the tests below
    // expect "2" while a record waits and "3" when a timed-out transaction's record goes.
    std::vector<std::string> Signals() const
    {
        return m_context->gui->Arguments("CommunicationSignal", 0);
    }

    // Gives the whole recorded text of each ShowUserMessage call, arguments included.
    std::vector<std::string> Warnings() const
    {
        return m_context->gui->CallTexts("ShowUserMessage");
    }

    // Records read their ticks and wall time from this clock, which moves only when a test calls
    // Advance.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CComPtr<CRecordTestContext> m_context = plat::CreateComObject<CRecordTestContext>();
    CRecordTestTransaction m_transaction {ddcoTRead, ddcTSlot};
};

} // namespace

TEST_F(CommunicationObjectTest, BothInitialisationsStampTheRecord)
{
    // The clock moves 1234 ms before initialisation, so TimeStamp and LastPendingMessage read 1234
    // and so come from the clock's ticks.
    m_clock.Advance(1234);
    CCommunicationObject record;
    // Both flags are set before initialisation to show which one each initialisation resets.
    record.isSpecial = true;
    record.Abort = true;
    record.InitializeASync(m_context.Get(), u"A-1", 0, i_ddmaTOffline, m_transaction.Wrapper());
    EXPECT_EQ(record.InvokeID, u"A-1");
    EXPECT_EQ(record.TimeStamp, 1234u);
    EXPECT_EQ(record.LastPendingMessage, 1234u);
    EXPECT_EQ(record.AccessMode, i_ddmaTOffline);
    EXPECT_TRUE(record.IsAsync);
    EXPECT_TRUE(record.isSpecial) << "asynchronous: isSpecial kept";
    EXPECT_FALSE(record.Abort);
    plat::SDateFields start;
    ASSERT_TRUE(plat::DateToFields(record.StartTime, start));
    EXPECT_EQ(start.year, 2000) << "the wall clock's date";
    EXPECT_EQ(record.KindText(), u"ASyncTrans");

    // Reinitialising the same record synchronously with a null transaction clears both
    // TransactionDef and isSpecial.
    record.InitializeSync(m_context.Get(), u"S-1", 0, i_ddmaTOnline, nullptr);
    EXPECT_FALSE(record.IsAsync);
    EXPECT_FALSE(record.isSpecial) << "synchronous: isSpecial cleared";
    EXPECT_FALSE(record.TransactionDef);
    EXPECT_EQ(record.KindText(), u"SyncTrans");
}

TEST_F(CommunicationObjectTest, WithoutMonitorAnOverdueRecordTimesOutAndWaitingSendsOnePendingSignalPerPeriod)
{
    auto record = NewRecord(CCommunicationObject::kTransaction);
    // Exactly the time-out has passed here, and that is not yet older than it.
    m_clock.Advance(kRecordTimeOutMs);
    // IsTimeOut returns false even on the call that times the record out, so the tests read
    // TimedOut and Finished instead of the return value.
    EXPECT_FALSE(record->IsTimeOut(kRecordTimeOutMs, true, true));
    EXPECT_FALSE(record->TimedOut) << "not older than the time-out yet";
    EXPECT_TRUE(Signals().empty());

    // One more millisecond makes 60001 ms elapsed, which is greater than 60000, so the record is
    // overdue.
    m_clock.Advance(1);
    EXPECT_FALSE(record->IsTimeOut(kRecordTimeOutMs, true, true));
    EXPECT_TRUE(record->TimedOut) << "no monitor: the time-out holds";
    EXPECT_TRUE(record->Finished);
    EXPECT_EQ(Signals(), std::vector<std::string>{"2"}) << "one pending signal";
    EXPECT_EQ(Warnings(), std::vector<std::string>{"ShowUserMessage(16, Communication Warning, Transaction ID-1:"
                                                   "TagCommandT4 timed out!, null, , -1)"});
    EXPECT_EQ(m_context->tracer->texts, std::vector<std::string>{"-100 Transaction ID-1:TagCommandT4 timed out!"});

    // An immediate second call sends no signal, because a pending signal goes out at most once per
    // period; only the advance of 60001 ms brings the second "2".
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    m_clock.Advance(kRecordTimeOutMs + 1);
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_EQ(Signals(), (std::vector<std::string>{"2", "2"})) << "the next one a period later";
    EXPECT_EQ(Warnings().size(), 1u) << "a timed-out record is not warned about again";
}

TEST_F(CommunicationObjectTest, TicksAreComparedAcrossTheCountersWrap)
{
    // The counter starts 256 ticks below the 32-bit wrap; adding 0x200 gives 0x100000100, whose
    // low 32 bits are 0x100, yet the record must see 512 ms elapsed and not a huge gap.
    CTestClock<plat::CLoopVirtualClock> nearWrap(0xFFFFFF00ull);
    auto record = NewRecord(CCommunicationObject::kTransaction);
    nearWrap.Advance(0x200);
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_FALSE(record->TimedOut) << "512 ms after the wrap";
    EXPECT_TRUE(Signals().empty());
    nearWrap.Advance(kRecordTimeOutMs);
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_TRUE(record->TimedOut);
}

TEST_F(CommunicationObjectTest, TheMonitorDecidesWhenItsWindowIsOpenOrTheRecordIsOverdue)
{
    CScriptedResponseMonitor monitor;
    // The scripted monitor's window title and class name must match the real monitor's constants,
    // or the record would never find the scripted window.
    ASSERT_EQ(std::u16string(CScriptedResponseMonitor::kWindowTitle), CResponseMonitor::kWindowTitle);
    ASSERT_EQ(std::u16string(CScriptedResponseMonitor::kClassName), CResponseMonitor::kClassName);
    auto record = NewRecord(CCommunicationObject::kTransaction);

    // With the window closed and the record not overdue, the monitor is not even asked.
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_EQ(monitor.Count("CheckEntry"), 0u) << "window closed, not overdue: not asked";

    // Once the window is open, the monitor is created and asked on each watch, before any
    // time-out.
    monitor.OpenWindow();
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    // The clock has not moved since the record was made, so the local wall time now, to the
    // second, is the record's start time as the monitor receives it.
    const plat::UtcFields start = plat::CWallClock::NowLocal().fields;
    char startText[32];
    std::snprintf(startText, sizeof startText, "%04d-%02d-%02d %02d:%02d:%02d", start.year, start.month, start.day,
                  start.hour, start.minute, start.second);
    EXPECT_EQ(monitor.CallTexts(),
              (std::vector<std::string>{"Create()", std::string("CheckEntry(ID-1, SyncTrans, ") + startText + ")"}))
        << "asked before the time-out, with the record's start time";
    EXPECT_FALSE(record->TimedOut);

    monitor.CloseWindow();
    // With the window closed again but the record overdue, the monitor is asked anyway; its
    // default answer keeps the record alive, and this is its second CheckEntry call.
    m_clock.Advance(kRecordTimeOutMs + 1);
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_EQ(monitor.Count("CheckEntry"), 2u) << "overdue: asked";
    EXPECT_FALSE(record->TimedOut) << "the monitor keeps it alive";

    // Queueing false as the next CheckEntry answer lets the record time out, with one warning.
    monitor.Queue("CheckEntry", false);
    record->IsTimeOut(kRecordTimeOutMs, true, true);
    EXPECT_TRUE(record->TimedOut) << "the monitor's word";
    EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(CommunicationObjectTest, AMonitorThatCannotAnswerLeavesTheTimeOutToTheClock)
{
    CScriptedResponseMonitor monitor;
    monitor.OpenWindow();
    // The two ways the monitor can fail to answer are that its object cannot be created, or that
    // it is created but each of its calls fails.
    const struct {
        const char* label;
        bool creatable;
        bool fails;
    } cases[] = {{"not creatable", false, false}, {"calls fail", true, true}};
    for (const auto& c : cases) {
        monitor.Creatable(c.creatable);
        monitor.FailCalls(c.fails);
        // Each case gets a fresh record, so an earlier case's time-out cannot carry over.
        auto record = NewRecord(CCommunicationObject::kConnectRequest);
        record->IsTimeOut(kRecordTimeOutMs, true, true);
        EXPECT_FALSE(record->TimedOut) << c.label << ": not overdue";
        m_clock.Advance(kRecordTimeOutMs + 1);
        record->IsTimeOut(kRecordTimeOutMs, true, true);
        EXPECT_TRUE(record->TimedOut) << c.label << ": overdue";
    }
}

TEST_F(CommunicationObjectTest, TimeOutMessagesByKind)
{
    // Each case names the record kind, whether a transaction is given, the flag passed to
    // SetTimeOut and the trace lines expected.
    const struct {
        const char* label;
        std::int32_t kind;
        bool withTransaction;
        bool verbatime;
        std::vector<std::string> traced;
    } cases[] = {
        {"connect", CCommunicationObject::kConnectRequest, false, true, {"-100 ConnectRequest ID-1 timed out!"}},
        {"disconnect", CCommunicationObject::kDisconnectRequest, false, true,
         {"-100 DisconnectRequest ID-1 timed out!"}},
        {"any other kind", 7, false, true, {"-100 DisconnectRequest ID-1 timed out!"}},
        {"transaction", CCommunicationObject::kTransaction, true, true,
         {"-100 Transaction ID-1:TagCommandT4 timed out!"}},
        {"transaction record without transaction", CCommunicationObject::kTransaction, false, true, {}},
        {"not verbatime", CCommunicationObject::kConnectRequest, false, false, {}},
    };
    for (const auto& c : cases) {
        m_context->tracer->texts.clear();
        auto record = NewRecord(c.kind, false, c.withTransaction);
        // SetTimeOut times the record out at once, with no clock involved.
        record->SetTimeOut(c.verbatime);
        EXPECT_TRUE(record->TimedOut && record->Finished) << c.label;
        EXPECT_EQ(m_context->tracer->texts, c.traced) << c.label;
    }
    // After Components.Reset the record has no context left to trace into.
    auto orphan = NewRecord(CCommunicationObject::kConnectRequest);
    orphan->Components.Reset();
    orphan->SetTimeOut(true);
    EXPECT_TRUE(orphan->TimedOut) << "without a context the flags are set all the same";
}

TEST_F(CommunicationObjectTest, ConnectAndDisconnectRequestsSendNoSignals)
{
    // Connect and disconnect records time out without a single GUI signal, neither pending nor
    // stopped.
    for (std::int32_t kind : {CCommunicationObject::kConnectRequest, CCommunicationObject::kDisconnectRequest}) {
        auto record = NewRecord(kind, false, false);
        m_clock.Advance(kRecordTimeOutMs + 1);
        record->IsTimeOut(kRecordTimeOutMs, true, true);
        EXPECT_TRUE(record->TimedOut) << kind;
    }
    EXPECT_TRUE(Signals().empty());
}

TEST_F(CommunicationObjectTest, ATimedOutTransactionSendsTheStoppedSignalOnceWhenItsRecordGoes)
{
    CScriptedResponseMonitor monitor;
    monitor.OpenWindow();
    // A record destroyed before timing out sends no stopped signal, but the open monitor still
    // gets DeleteEntry for it.
    auto waiting = NewRecord(CCommunicationObject::kTransaction);
    waiting.reset();
    EXPECT_TRUE(Signals().empty()) << "not timed out: no stopped signal";
    EXPECT_EQ(monitor.Last("DeleteEntry")->Text(), "DeleteEntry(ID-1)") << "the monitor hears the record goes";

    auto timedOut = NewRecord(CCommunicationObject::kTransaction);
    // A record timed out through SetTimeOut sends exactly one "3" when it is destroyed.
    timedOut->SetTimeOut(false);
    timedOut.reset();
    EXPECT_EQ(Signals(), std::vector<std::string>{"3"});

    auto failing = NewRecord(CCommunicationObject::kTransaction);
    failing->SetTimeOut(false);
    // Both the GUI and the monitor fail here, and destroying the record must not let either
    // failure escape.
    m_context->gui->SetResult(E_FAIL);
    monitor.FailCalls(true);
    EXPECT_NO_THROW(failing.reset()) << "a failing GUI and monitor are ignored";
}

TEST_F(CommunicationObjectTest, AFailingPendingSignalReachesTheWatch)
{
    auto record = NewRecord(CCommunicationObject::kTransaction);
    // With the GUI failing, the pending signal of the time-out throws EHostError out of IsTimeOut,
    // but TimedOut is already set, so the time-out is marked before the signal goes out.
    m_context->gui->SetResult(E_FAIL);
    m_clock.Advance(kRecordTimeOutMs + 1);
    EXPECT_THROW(record->IsTimeOut(kRecordTimeOutMs, true, true), EHostError);
    EXPECT_TRUE(record->TimedOut) << "the time-out came first";
    // The GUI's result is set back so that later calls on the shared context succeed.
    m_context->gui->SetResult(S_OK);
}

TEST_F(CommunicationObjectTest, AbandoningEndsTheExchange)
{
    auto callBack = plat::CreateComObject<CRecordTestCallBack>();
    const struct {
        const char* label;
        std::int32_t kind;
        bool async;
        bool withTransaction;
        std::vector<std::string> calls;
    } cases[] = {
        {"synchronous transaction", CCommunicationObject::kTransaction, false, true, {}},
        {"asynchronous transaction", CCommunicationObject::kTransaction, true, true,
         {"AsyncExecuteTransactionEnd(0)"}},
        {"connect request", CCommunicationObject::kConnectRequest, false, false, {}},
    };
    for (const auto& c : cases) {
        callBack->calls.clear();
        // Success and response code 5 are written first so that each case shows Abandon
        // overwriting them with BI_ABORT and 0.
        m_transaction.Transaction().putCommunicationResult(BI_SUCCESS);
        m_transaction.Transaction().putCommandResponseCode(5);
        auto record = NewRecord(c.kind, c.async, c.withTransaction);
        record->Abandon(callBack.Get());
        EXPECT_TRUE(record->Finished && record->Abort) << c.label;
        EXPECT_EQ(callBack->calls, c.calls) << c.label;
        if (c.withTransaction) {
            EXPECT_EQ(m_transaction.Transaction().getCommunicationResult(), BI_ABORT) << c.label;
            EXPECT_EQ(m_transaction.Transaction().getCommandResponseCode(), 0) << c.label;
        }
    }
    // The callback keeps the last transaction it was told had ended; Reset drops that reference
    // once it has been checked.
    EXPECT_EQ(callBack->ended.Get(), m_transaction.Wrapper()) << "the record's transaction is ended";
    callBack->ended.Reset();
}

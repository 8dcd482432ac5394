// The description processing's menu requests over scripted neighbours: the
// menu "Setup" (ID 10) with a float variable, a method and further items a
// test adds, the online and offline stores, and the DTM's SDK face with its
// invoke and audit-trail members, all journalled in one order.
#include "core/values/DateTimeBytes.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/loop/LoopVirtualClock.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/MenuProcessingDoubles.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using sdktest::CMenuDefinition;
using sdktest::CMenuVariable;
using Texts = std::vector<std::string>;

// Access codes passed as the first argument of Id. The journal shows them as the first number of a
// model call, for example "ExecuteMenuObject(1, 0)" after an offline start; "ToBeWritten" names
// the store as "online" or "offline".
constexpr LONG kOnline = 0;
constexpr LONG kOffline = 1;
// Object IDs of the scripted dictionary: the menu, its variable and method items, and the invoke
// variable. kUnknown gets no definition and no item, so every lookup of it fails.
constexpr LONG kMenu = 10;
constexpr LONG kScale = 21;
constexpr LONG kReset = 22;
constexpr LONG kInvoke = 40;
constexpr LONG kUnknown = 99;

// Builds the variant with an explicit VT_UI2 tag. The scaling test needs an unsigned 16-bit input
// of 40000, which does not fit a SHORT.
plat::CVariant UI2(USHORT number)
{
    plat::CVariant value;
    value.vt = VT_UI2;
    value.uiVal = number;
    return value;
}

class MenuProcessingTest : public CComTest {
protected:
    // Definitions, items and the online value are put into the context before Initialize. After
    // that the target is created, the manager is set, the state is set online, and the host
    // becomes the manager's DTM. Factor 10 and online value 3.0 give the audited write its "R4
    // 2.5" new value and "R4 3" old value.
    void SetUp() override
    {
        CComTest::SetUp();
        Define(kMenu, i_ddoKMenuDef, u"SETUP_MENU");
        m_scale = AddVariable(kScale, u"PV_SCALE", i_ddvTFloat, 10.0);
        OnlineValue(kScale, plat::CVariant(3.0F));
        AddMethod(kReset, u"RESET", u"Reset");
        Define(kInvoke, i_ddoKVariableDef, CSDKDDProcessing::kInvokeVariableName);
        // Initialize receives a context whose stores and menu items are already filled.
        m_processing->Initialize(m_context.Get());
        m_processing->CreateTarget();
        m_processing->SetManager(m_manager.Get());
        m_processing->SetConnectionState(CSDKDDProcessing::kOnline);
        m_manager->SetDtm(m_host.Get());
    }
    // Undoes SetUp in reverse order. The DTM is detached first and the target destroyed before
    // references are dropped. RunLoop then drains posted work before CComTest tears down.
    void TearDown() override
    {
        m_manager->SetDtm(nullptr);
        m_processing->DestroyTarget();
        m_processing.Reset();
        m_context.Reset();
        m_scale.Reset();
        RunLoop();
        CComTest::TearDown();
    }

    void Define(LONG id, i_enumDDObjectKind kind, std::u16string name)
    {
        // The same definition object goes into both stores, so an ID resolves alike for online and
        // offline access. Defining an ID again replaces both entries.
        const auto definition = plat::CreateComObject<CMenuDefinition>(id, kind, std::move(name));
        m_context->online->definitions[id] = definition;
        m_context->offline->definitions[id] = definition;
    }
    // A variable item of the menu; the offline store holds it too.
    plat::CComPtr<CMenuVariable> AddVariable(LONG id, std::u16string name, i_enumDDVariableType kind, double factor,
                                             LONG size = 32)
    {
        // Each item is appended to menuItems and takes the next index. After SetUp PV_SCALE sits
        // at 0 and RESET at 1, which is why the journal shows "(0, 0)" for the variable and "(0,
        // 1)" for the method.
        Define(id, i_ddoKVariableDef, name);
        // The variable records into the shared journal, so its puts appear as "put(name, value)"
        // among the model's and host's calls.
        const auto variable = plat::CreateComObject<CMenuVariable>(m_journal, plat::Utf16ToUtf8(name));
        variable->type->kind = kind;
        variable->type->scalingFactor = factor;
        // The scaling cases read size to choose the integer width of the converted value, for
        // example I2 for 16 and I4 for 32.
        variable->type->size = size;
        // The menu item pairs the online definition with the variable. The offline store gets the
        // same object, so sessionless offline writes land on it too.
        m_context->model->menuItems.push_back({m_context->online->definitions[id], plat::CComPtr<ICDDObject>(variable.Get())});
        m_context->offline->objects[id] = plat::CComPtr<ICDDObject>(variable.Get());
        return variable;
    }
    void AddMethod(LONG id, std::u16string name, std::u16string label)
    {
        Define(id, i_ddoKMethodDef, std::move(name));
        // The method goes only into the menu's item list, not into any store. Its label forms the
        // end of the MthEvent texts, as in "Setup\Reset".
        const auto method = plat::CreateComObject<sdktest::CMenuMethod>(std::move(label));
        m_context->model->menuItems.push_back({m_context->online->definitions[id], plat::CComPtr<ICDDObject>(method.Get())});
    }
    // The device's value of the variable, as the online store holds it.
    void OnlineValue(LONG id, const plat::CVariant& value)
    {
        // A separate object held only by the online store. Its value is what the audit event
        // reports as the old value.
        const auto stored = plat::CreateComObject<CMenuVariable>(m_journal, "stored");
        stored->value = value;
        m_context->online->objects[id] = plat::CComPtr<ICDDObject>(stored.Get());
    }

    static plat::CComPtr<ISDKDDObjectID> Id(LONG access, LONG id) { return CreateSDKDDObjectID(access, id); }
    // The request given a fresh status object, run with the loop.
    plat::CComPtr<CRecordingAsyncStatus> Run(const std::function<void(ISDKAsyncStatus*)>& request)
    {
        // A fresh recording status per request means the assertions see only that request's puts.
        // RunLoop lets the queued request run and post its results before the status is returned.
        const auto status = plat::CreateComObject<CRecordingAsyncStatus>();
        request(status.Get());
        RunLoop();
        return status;
    }
    plat::CComPtr<CRecordingAsyncStatus> StartMenu(LONG access = kOnline)
    {
        // The lambda captures by reference; this is sound because Run calls it before returning.
        return Run([&](ISDKAsyncStatus* s) { m_processing->StartMenu(Id(access, kMenu).Get(), s); });
    }
    plat::CComPtr<CRecordingAsyncStatus> Execute(LONG access, LONG item, const plat::CVariant& value,
                                                 LONG containerId = kMenu)
    {
        return Run([&](ISDKAsyncStatus* s) {
            // The container defaults to the menu. QueueHeld instead passes no container for the
            // invoke variable.
            m_processing->ExecuteMenuObject(Id(access, containerId).Get(), Id(access, item).Get(), value, s);
        });
    }
    // "result/status" as reported, "" when nothing was.
    static std::string Reported(const CRecordingAsyncStatus& status)
    {
        // The result is the last value put at slot 15, followed by "/" and the last status. For
        // example, result -1 and status 5 give "-1/5", and result 0 with status -1 gives "0/-1". A
        // status without any result gives "?" before the slash, and no puts at all give "".
        const joinery::SStatusPut* result = status.LastPutAtSlot(15);
        const std::vector<LONG> statuses = status.Statuses();
        const std::string statusText = statuses.empty() ? "" : "/" + std::to_string(statuses.back());
        return (result ? std::to_string(result->value.iVal) : (statuses.empty() ? "" : "?")) + statusText;
    }
    // A write into the invoke variable and a StartMenu after it, queued
    // while updates are locked, so that their own messages find the queue
    // held: the next timer tick runs the first.
    void QueueHeld(const plat::CVariant& functionId, ISDKAsyncStatus* invoke, ISDKAsyncStatus* next)
    {
        // Locking first means both messages find the queue held while RunLoop drains them.
        // Unlocking afterwards leaves both queued for the timer's ticks, which the invoke test
        // advances one period at a time.
        m_processing->SetLockUpdate(VARIANT_TRUE);
        m_processing->ExecuteMenuObject(nullptr, Id(kOnline, kInvoke).Get(), functionId, invoke);
        m_processing->StartMenu(Id(kOnline, kMenu).Get(), next);
        RunLoop();
        m_processing->SetLockUpdate(VARIANT_FALSE);
    }
    Texts Journal() const { return m_journal.CallTexts(); }
    // The journal from the first call of that name on.
    Texts JournalFrom(const std::string& name) const
    {
        // Matches "name(", so a call whose name only begins with name is skipped. Returns an empty
        // list when no such call was recorded.
        const Texts all = Journal();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].starts_with(name + "("))
                return Texts(all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
        return {};
    }
    LONG UseCount() const
    {
        // Reads 0 when no session exists for the menu, so a removed session and a zero count look
        // the same here.
        const auto found = m_processing->Sessions().find(kMenu);
        return found == m_processing->Sessions().end() ? 0 : found->second.useCount;
    }

    // Members initialize in declaration order, so m_journal exists before m_context and m_host
    // receive it in their initializers.
    CCallRecorder m_journal;
    CTestRegistry m_registry;
    // The virtual clock's Advance drives the timer ticks that run queued requests in the invoke
    // test.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CComPtr<sdktest::CMenuContext> m_context = plat::CreateComObject<sdktest::CMenuContext>(m_journal);
    plat::CComPtr<sdktest::CMenuHost> m_host = plat::CreateComObject<sdktest::CMenuHost>(m_journal);
    plat::CComPtr<CSDKManager> m_manager = plat::CreateComObject<CSDKManager>();
    plat::CComPtr<CSDKDDProcessing> m_processing = CreateSDKDDProcessing();
    plat::CComPtr<CMenuVariable> m_scale;
};

TEST_F(MenuProcessingTest, StartMenuReportsAnInvalidMenuAFailedStartOrOpensACountedSession)
{
    struct SCase {
        const char* name;
        bool valid;
        bool startsMenu;
        std::vector<int> slots;
        std::string text;
        std::string reported;
        LONG uses;
    };
    // The cases run in order on one fixture, so state carries over. The first two leave no session
    // and put result, text and status at slots 15, 11 and 9. The third opens a session with one
    // use. The fourth raises it to two and puts no text.
    const SCase cases[] = {
        {"an invalid menu", false, true, {15, 11, 9}, "SDKManager: Menu is currently not valid", "0/5", 0},
        {"a Start without a menu", true, false, {15, 11, 9}, "SDKManager: StartMenu call failed", "0/5", 0},
        {"a menu", true, true, {15, 9}, "", "-1/5", 1},
        {"the same menu again", true, true, {15, 9}, "", "-1/5", 2},
    };
    // Captured when the count is 1, then compared at the end to show that a repeat start keeps the
    // first menu object.
    plat::CComPtr<ICDDObject> firstMenu;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->model->valid = c.valid;
        m_context->model->startsMenu = c.startsMenu;
        const auto status = StartMenu();
        EXPECT_EQ(status->PutSlots(), c.slots) << "result, text, status in order";
        EXPECT_EQ(Reported(*status), c.reported) << "reported";
        const joinery::SStatusPut* text = status->LastPutAtSlot(11);
        EXPECT_EQ(text ? plat::Utf16ToUtf8(plat::BstrView(text->value.bstrVal)) : "", c.text) << "the text";
        EXPECT_EQ(UseCount(), c.uses) << "session uses";
        if (c.uses == 1)
            firstMenu = m_processing->Sessions().at(kMenu).object;
    }
    EXPECT_EQ(m_processing->Sessions().at(kMenu).object.Get(), firstMenu.Get()) << "the first menu is kept";
    // Three Start calls reach the model: the one returning no menu and the two successful ones.
    // The invalid menu never reaches it.
    EXPECT_EQ(m_journal.Count("StartMenu"), 3u) << "no Start for the invalid menu";
}

TEST_F(MenuProcessingTest, EnterMenuObjectEntersTheItemOrRestartsTheMenuAndStillAnswersMinusOne)
{
    // Before any StartMenu there is no session: the answer is 0/5 and the model is not called.
    const auto none = Run([&](ISDKAsyncStatus* s) {
        m_processing->EnterMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, kReset).Get(), s);
    });
    EXPECT_EQ(Reported(*none), "0/5") << "no session";
    EXPECT_TRUE(Journal().empty()) << "no call without a session";

    // Two starts give a use count of 2. Clearing the journal leaves only the Enter's own calls.
    StartMenu();
    StartMenu();
    const plat::CComPtr<ICDDObject> started = m_processing->Sessions().at(kMenu).object;
    m_journal.ClearCalls();
    const auto entered = Run([&](ISDKAsyncStatus* s) {
        m_processing->EnterMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, kReset).Get(), s);
    });
    EXPECT_EQ(Reported(*entered), "-1/5") << "entered";
    EXPECT_EQ(Journal(), Texts{"EnterMenuObject(0, 1)"}) << "at the item's index";

    // The restarted menu has the item twice: both are entered.
    m_context->model->menuItems.push_back(m_context->model->menuItems.at(1));
    struct SCase {
        const char* name;
        LONG item;
        bool enterAnswer;
        Texts calls;
    };
    // An unknown item exits and restarts the menu and enters nothing. A refused Enter also exits
    // and restarts, then enters every matching item in the new menu: the original at index 1 and
    // the duplicate at 2. Both cases still answer -1.
    const SCase cases[] = {
        {"an item the menu does not contain", kUnknown, true, {"ExitMenu(0, 10)", "StartMenu(0, 10)"}},
        {"an Enter the model refuses", kReset, false,
         {"EnterMenuObject(0, 1)", "ExitMenu(0, 10)", "StartMenu(0, 10)", "EnterMenuObject(0, 1)",
          "EnterMenuObject(0, 2)"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_journal.ClearCalls();
        m_context->model->enterAnswer = c.enterAnswer;
        const auto status = Run([&](ISDKAsyncStatus* s) {
            m_processing->EnterMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, c.item).Get(), s);
        });
        EXPECT_EQ(Reported(*status), "-1/5") << "answered after the restart";
        EXPECT_EQ(Journal(), c.calls) << "the restart's calls";
        // After a restart the session holds the model's newest menu, while its use count stays at
        // 2.
        EXPECT_EQ(m_processing->Sessions().at(kMenu).object.Get(),
                  static_cast<ICDDObject*>(m_context->model->lastMenu.Get()))
            << "the new menu replaces the session's";
        EXPECT_EQ(UseCount(), 2) << "uses unchanged";
    }
    EXPECT_NE(m_processing->Sessions().at(kMenu).object.Get(), started.Get()) << "replaced";

    // With startsMenu false the restart yields no menu. The answer is 0/5, and the whole session
    // is removed even though it had two uses.
    m_context->model->startsMenu = false;
    const auto lost = Run([&](ISDKAsyncStatus* s) {
        m_processing->EnterMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, kUnknown).Get(), s);
    });
    EXPECT_EQ(Reported(*lost), "0/5") << "a restart without a new menu";
    EXPECT_TRUE(m_processing->Sessions().empty()) << "ends the session";
}

TEST_F(MenuProcessingTest, AVariableInASessionGetsTheScaledValueIsMarkedExecutedAndAudited)
{
    // The audit trail is enabled before the session opens.
    m_processing->SetAuditTrailEnabled(true);
    StartMenu();
    m_journal.ClearCalls();
    const auto status = Execute(kOnline, kScale, plat::CVariant(25.0F));
    EXPECT_EQ(Reported(*status), "-1/5") << "written";
    // 25 divided by the factor 10 gives 2.5, which is put into the item and marked for the online
    // store. The item is executed at index 0, then the transaction wraps a VarEvent carrying the
    // online store's 3 as the old value.
    EXPECT_EQ(Journal(), (Texts{"put(PV_SCALE, R4 2.5)", "ToBeWritten(online, 21, true)", "ExecuteMenuObject(0, 0)",
                                "OnStartTransaction()", "VarEvent(PV_SCALE, R4 3, R4 2.5)", "OnEndTransaction()"}))
        << "25 divided by 10 into the item, the device's old value in the event";

    StartMenu(kOffline);
    // In the offline case the model refuses the execute. 40 / 10 = 4 is still put and marked in
    // the offline store, and a transaction is still opened and closed, but it carries no VarEvent.
    m_context->model->executeAnswer = false;
    m_journal.ClearCalls();
    const auto refused = Execute(kOffline, kScale, plat::CVariant(40.0F));
    EXPECT_EQ(Reported(*refused), "0/5") << "the model refused";
    EXPECT_EQ(Journal(), (Texts{"put(PV_SCALE, R4 4)", "ToBeWritten(offline, 21, true)", "ExecuteMenuObject(1, 0)",
                                "OnStartTransaction()", "OnEndTransaction()"}))
        << "the offline store marked; the transaction without its event";
}

TEST_F(MenuProcessingTest, WrittenValuesAreScaledByTheirTypeInASessionAndWithoutOne)
{
    // A 64-bit pattern given as VT_UI8. bit_cast reads the same bits as a double; the last
    // assertions decode that double as a date.
    constexpr std::uint64_t kDateAndTime = 0x00EA601E0C2F0667;
    plat::CVariant packed;
    packed.vt = VT_UI8;
    packed.ullVal = kDateAndTime;
    const double stored = std::bit_cast<double>(kDateAndTime);
    struct SCase {
        const char* name;
        i_enumDDVariableType kind;
        double factor;
        LONG size;
        plat::CVariant value;
        std::string inSession;
        std::string direct;
    };
    // Each case compares the value written in a session with the one written directly. A double
    // 7.0 for an Int becomes I4 or I2 by size in a session but stays R8 directly. 100 / 0.001 =
    // 100000 does not fit 16 bits, so it stays R8 both ways. Text and a number written for an
    // ASCII type pass unchanged.
    const SCase cases[] = {
        {"a float divided", i_ddvTFloat, 10.0, 32, plat::CVariant(25.0F), "R4 2.5", "R4 2.5"},
        {"an unsigned 16-bit value kept", i_ddvTUnsigned, 1.0, 16, UI2(40000),
         "UI2 40000", "UI2 40000"},
        {"a 32-bit unsigned value divided", i_ddvTUnsigned, 2.0, 32, plat::CVariant(ULONG{4000000000}), "UI4 2000000000",
         "UI4 2000000000"},
        {"a double for an Int", i_ddvTInt, 1.0, 32, plat::CVariant(7.0), "I4 7", "R8 7"},
        {"a double for a 16-bit Int", i_ddvTInt, 1.0, 16, plat::CVariant(7.0), "I2 7", "R8 7"},
        {"a 16-bit integer divided", i_ddvTDouble, 4.0, 64, plat::CVariant(SHORT{100}), "I2 25", "I2 25"},
        {"a quotient too large for 16 bits stays a double", i_ddvTInt, 0.001, 16, plat::CVariant(SHORT{100}),
         "R8 100000", "R8 100000"},
        {"text for a float passes", i_ddvTFloat, 10.0, 32, plat::CVariant(u"25"), "BSTR 25", "BSTR 25"},
        {"a number for text passes", i_ddvTASCII, 10.0, 32, plat::CVariant(25.0), "R8 25", "R8 25"},
        {"a packed date and time keeps its bytes", i_ddvTDateAndTime, 1.0, 64, packed, "R8 " + [&] {
             // The expected in-session text formats the bit-cast double with %g. The direct write
             // keeps the original UI8.
             char text[32];
             std::snprintf(text, sizeof text, "%g", stored);
             return std::string(text);
         }(), "UI8 0x00ea601e0c2f0667"},
        {"a date and time as text passes", i_ddvTDateAndTime, 1.0, 64, plat::CVariant(u"x"), "BSTR x", "BSTR x"},
    };
    // The id is pre-incremented, so the cases get fresh IDs 51, 52 and so on. Each one adds
    // another item to the menu.
    LONG id = 50;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto variable = AddVariable(++id, u"V", c.kind, c.factor, c.size);
        // Started with no status object; Execute's RunLoop runs the start before the write.
        m_processing->StartMenu(Id(kOffline, kMenu).Get(), nullptr);
        const auto inSession = Execute(kOffline, id, c.value);
        EXPECT_EQ(Reported(*inSession), "-1/5") << "in a session";
        EXPECT_EQ(sdktest::VariantText(variable->value), c.inSession) << "the value in a session";
        // The session is closed and asserted empty before the direct write. That write answers 1
        // instead of the -1 of a session.
        m_processing->ExitMenu(Id(kOffline, kMenu).Get(), nullptr);
        RunLoop();
        ASSERT_TRUE(m_processing->Sessions().empty()) << "closed";
        m_journal.ClearCalls();
        const auto direct = Execute(kOffline, id, c.value);
        EXPECT_EQ(Reported(*direct), "1/5") << "a direct write answers 1";
        EXPECT_EQ(sdktest::VariantText(variable->value), c.direct) << "the value without a session";
        // A direct write marks the variable in the offline store, then writes it with access 1,
        // the id and the unconverted value.
        EXPECT_EQ(JournalFrom("ToBeWritten"),
                  (Texts{"ToBeWritten(offline, " + std::to_string(id) + ", true)",
                         "WriteVariableValue(1, " + std::to_string(id) + ", " + c.direct + ")"}))
            << "marked, then written with the plain value";
    }
    const CDateTimeBytes decoded(EDateTimeKind::DateAndTime, stored);
    EXPECT_EQ(decoded.DateAndTime().year, 2003) << "the stored bits decode to the date";
    EXPECT_EQ(decoded.DateAndTime().month, 6) << "the stored bits decode to the date";
}

TEST_F(MenuProcessingTest, AMethodRunOnlineFromAMenuIsAuditedAroundTheRun)
{
    struct SCase {
        const char* name;
        bool audit;
        LONG access;
        bool hostOffers;
        bool opens;
        bool succeeds;
        Texts calls;
        int auditQueries;
    };
    // Event texts built from the method's name RESET and its label.
    const std::string started = "MthEvent(RESET, Method: Setup\\Reset started)";
    const std::string finished = "MthEvent(RESET, Method: Setup\\Reset finished)";
    const std::string run = "ExecuteMenuObject(0, 1)";
    // Online: the start event, the run and the finished event, all inside one transaction. A
    // failing run still closes the transaction but gets no finished event. Offline runs get no
    // events and no audit query. If the DTM does not open the transaction, only the attempt is
    // recorded. A DTM without the audit face is asked once, then the method runs plainly.
    const SCase cases[] = {
        {"online", true, kOnline, true, true, true,
         {"OnStartTransaction()", started, run, finished, "OnEndTransaction()"}, 1},
        {"a failing run closes its transaction", true, kOnline, true, true, false,
         {"OnStartTransaction()", started, run, "OnEndTransaction()"}, 1},
        {"offline: no events", true, kOffline, true, true, true, {"ExecuteMenuObject(1, 1)"}, 0},
        {"a transaction the DTM does not open", true, kOnline, true, false, true, {"OnStartTransaction()", run}, 1},
        {"a DTM without the audit face", true, kOnline, false, true, true, {run}, 1},
        {"the audit trail disabled: not even asked", false, kOnline, true, true, true, {run}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_processing->SetAuditTrailEnabled(c.audit);
        m_host->offersAudit = c.hostOffers;
        m_host->opensTransaction = c.opens;
        // The host's query counter accumulates, so it is reset for each case.
        m_host->auditQueries = 0;
        m_context->model->executeAnswer = c.succeeds;
        StartMenu(c.access);
        m_journal.ClearCalls();
        const auto status = Execute(c.access, kReset, plat::CVariant());
        EXPECT_EQ(Reported(*status), c.succeeds ? "-1/5" : "0/5") << "the run's answer";
        EXPECT_EQ(Journal(), c.calls) << "events in order";
        EXPECT_EQ(m_host->auditQueries, c.auditQueries) << "audit face asked";
    }
}

TEST_F(MenuProcessingTest, WithoutASessionVariablesAreWrittenAndMethodsRunWithTheirOwnAnswers)
{
    struct SCase {
        const char* name;
        LONG item;
        i_enumDDBuiltinResponses response;
        std::string reported;
        Texts calls;
    };
    // Without a session, offline writes use 20 / 10 = 2. Success answers 1 and a communication
    // error answers 0 after the same calls. A method goes through ExecuteMethod, answering -1/5 on
    // success and 0/-1 on abort. An unknown item calls nothing and answers 0/5.
    const SCase cases[] = {
        {"a written variable", kScale, i_BI_SUCCESS, "1/5",
         {"put(PV_SCALE, R4 2)", "ToBeWritten(offline, 21, true)", "WriteVariableValue(1, 21, R4 2)"}},
        {"a failed write", kScale, i_BI_COMM_ERR, "0/5",
         {"put(PV_SCALE, R4 2)", "ToBeWritten(offline, 21, true)", "WriteVariableValue(1, 21, R4 2)"}},
        {"a method run", kReset, i_BI_SUCCESS, "-1/5", {"ExecuteMethod(1, 22, null, run)"}},
        {"a failing method", kReset, i_BI_ABORT, "0/-1", {"ExecuteMethod(1, 22, null, run)"}},
        {"an unknown item", kUnknown, i_BI_SUCCESS, "0/5", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->model->writeResponse = c.response;
        m_context->model->methodResponse = c.response;
        m_journal.ClearCalls();
        const auto status = Execute(kOffline, c.item, plat::CVariant(20.0F));
        EXPECT_EQ(Reported(*status), c.reported) << "reported";
        EXPECT_EQ(Journal(), c.calls) << "calls";
    }
}

TEST_F(MenuProcessingTest, TheInvokeVariableStartsTheHostsUploadOrDownloadAndLeavesTheReportToIt)
{
    struct SCase {
        const char* name;
        plat::CVariant value;
        std::string invoked;
    };
    // Only the two function numbers named by the first cases reach the host, taken from a 32-bit
    // or 16-bit integer. 0x10000 + 31425 keeps only its low 16 bits, giving 31425. Another number,
    // or the same value as a double, is dropped.
    const SCase cases[] = {
        {"an upload as a 32-bit number", plat::CVariant(LONG{31425}), "InvokeAsyncFunction(31425, \"\", dispatch)"},
        {"a download as a 16-bit number", plat::CVariant(SHORT{31426}), "InvokeAsyncFunction(31426, \"\", dispatch)"},
        {"the low half of a 32-bit number", plat::CVariant(LONG{0x10000 + 31425}),
         "InvokeAsyncFunction(31425, \"\", dispatch)"},
        {"another function: dropped", plat::CVariant(LONG{2}), ""},
        {"a double: dropped", plat::CVariant(31425.0), ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_journal.ClearCalls();
        const auto status = plat::CreateComObject<CRecordingAsyncStatus>();
        const auto next = plat::CreateComObject<CRecordingAsyncStatus>();
        // The first tick runs only the invoke and hands the caller's status to the host as its
        // dispatch. Nothing is put on either status object. The second tick runs the queued
        // StartMenu.
        QueueHeld(c.value, status.Get(), next.Get());
        m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
        EXPECT_EQ(Journal(), c.invoked.empty() ? Texts{} : Texts{c.invoked}) << "the host's call";
        if (!c.invoked.empty()) {
            EXPECT_EQ(m_host->invokedStatus, static_cast<IDispatch*>(status.Get())) << "the caller's status object";
        }
        EXPECT_TRUE(status->Puts().empty()) << "nothing reported from the queue";
        EXPECT_TRUE(next->Puts().empty()) << "nothing posted for the next request";
        m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
        EXPECT_EQ(Reported(*next), "-1/5") << "the next request runs on the timer's tick";
    }

    // A host without the invoke puts only status -1 on the caller's object. The next request then
    // reports after the same single tick.
    m_host->offersInvoke = false;
    const auto refused = plat::CreateComObject<CRecordingAsyncStatus>();
    const auto next = plat::CreateComObject<CRecordingAsyncStatus>();
    QueueHeld(plat::CVariant(LONG{31425}), refused.Get(), next.Get());
    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    EXPECT_EQ(refused->Statuses(), std::vector<LONG>{-1}) << "a DTM without the invoke refuses as the DTM would";
    EXPECT_EQ(refused->LastPutAtSlot(15), nullptr) << "no result";
    EXPECT_EQ(Reported(*next), "-1/5") << "the next request is posted";
}

TEST_F(MenuProcessingTest, ExitMenuObjectAndExitMenuFindTheirItemAndCountTheSessionDown)
{
    // ExitMenu with no session answers 0/5.
    const auto none = Run([&](ISDKAsyncStatus* s) { m_processing->ExitMenu(Id(kOnline, kMenu).Get(), s); });
    EXPECT_EQ(Reported(*none), "0/5") << "ExitMenu without a session";
    StartMenu();
    StartMenu();
    m_journal.ClearCalls();
    // Only an item found in the menu reaches the model, at its index 1. An unknown item in
    // ExitMenuObject or ExecuteMenuObject answers 0/5 and calls nothing.
    const auto exitItem = Run([&](ISDKAsyncStatus* s) {
        m_processing->ExitMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, kReset).Get(), s);
    });
    const auto exitUnknown = Run([&](ISDKAsyncStatus* s) {
        m_processing->ExitMenuObject(Id(kOnline, kMenu).Get(), Id(kOnline, kUnknown).Get(), s);
    });
    const auto executeUnknown = Execute(kOnline, kUnknown, plat::CVariant(1.0F));
    EXPECT_EQ(Reported(*exitItem), "-1/5") << "ExitMenuObject";
    EXPECT_EQ(Reported(*exitUnknown), "0/5") << "ExitMenuObject for an item not in the menu";
    EXPECT_EQ(Reported(*executeUnknown), "0/5") << "ExecuteMenuObject for an item not in the menu";
    EXPECT_EQ(Journal(), Texts{"ExitMenuObject(0, 1)"}) << "only the found item is called";

    // The two starts gave 2 uses, so the first ExitMenu leaves 1. The second, given offline access
    // and no status object, still counts the session down to 0 and removes it.
    const auto first = Run([&](ISDKAsyncStatus* s) { m_processing->ExitMenu(Id(kOnline, kMenu).Get(), s); });
    EXPECT_EQ(Reported(*first), "-1/5") << "first ExitMenu";
    EXPECT_EQ(UseCount(), 1) << "one use left";
    m_processing->ExitMenu(Id(kOffline, kMenu).Get(), nullptr);
    RunLoop();
    EXPECT_TRUE(m_processing->Sessions().empty()) << "removed at 0";
    EXPECT_EQ(m_journal.Count("ExitMenu"), 2u) << "both called the model";
}

} // namespace

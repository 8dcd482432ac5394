/*
 * Tests the user interaction builtins. These include the PutMessage, Acknowledge, Delay, Display
 * and SelectFromList dialogs with their placeholder filling, DelayTime against a virtual clock and
 * the thread's event loop, Debug tracing, GetDictionaryString, VARID and ShellExecute. The fixture
 * fills the bench with a double PRESSURE and an integer COUNT, whose values the %{n} placeholders
 * pick up through zero-terminated identifier lists. Results are read from the prompts and dialog
 * arguments the bench records, its tracer, the stores' attribute flags, a scoped virtual clock and
 * a scoped recording shell. The last test uses the real system shell and POSIX kill to check that
 * a started child is reaped.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"
#include "core/model/DDEnumeratorSet.h"
#include "platform/base/Clock.h"
#include "platform/base/Shell.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/platform/RecordingShell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>

namespace {

// COUNT is an integer variable; 77 is an identifier the fixture never defines.
constexpr std::int32_t kPressureId = 10;
constexpr std::int32_t kCountId = 12;
constexpr std::int32_t kUndefinedId = 77;

class UserInteractionBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CDDVariable pressure = MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.5));
        const CDDVariable count = MakeVariable(kCountId, "COUNT", ddvTInt, CDDCommonVariant(static_cast<long>(3)));
        m_bench.Fill({&pressure, &count});
    }

    // The recorded arguments of the most recent ShowUserMessage.
    const SRecordedCall& LastMessage() const { return *m_bench.m_gui.Last("ShowUserMessage"); }

    CBuiltinBench m_bench;
};

TEST_F(UserInteractionBuiltinsTest, PromptPlaceholdersShowTheListedValuesInTheirOrder)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Zero ends the list, and %{n} picks the n-th identifier, so 'C=%{1}' skips PRESSURE.
    const std::int32_t ids[] = {kPressureId, kCountId, 0};
    library->PutMessage("P=%{0} C=%{1}", ids);
    library->PutMessage("C=%{1}", ids);
    // A null list is allowed, and each newline in the text is followed by a tab when shown.
    library->PutMessage("first\nsecond\nthird", nullptr);
    const std::vector<std::string> expected{"P=7.5 C=3", "C=3", "first\n\tsecond\n\tthird"};
    EXPECT_EQ(m_bench.Prompts(), expected);
    EXPECT_FALSE(library->getAbortRequested());
}

// A placeholder that cannot be filled is reported, the method marked for
// abort, and the message still shown.
TEST_F(UserInteractionBuiltinsTest, APlaceholderThatCannotBeFilledIsReportedBeforeTheMessage)
{
    const std::int32_t undefined[] = {kUndefinedId, 0};
    const std::int32_t pressure[] = {kPressureId, 0};
    // An undefined identifier leaves its placeholder empty, so 'Value %{0} here' shows two blanks
    // in a row. An unclosed brace is shown verbatim, and an index past the end of the list drops
    // the placeholder.
    const struct {
        const char* prompt;
        const std::int32_t* ids;
        std::string report;
        std::string shown;
    } cases[] = {
        {"Value %{0} here", undefined, "DD Syntax Error: Invalid VARID 77!", "Value  here"},
        {"Value %{0", pressure, "DD Syntax Error: Message string \"Value %{0\" has a wrong format!", "Value %{0"},
        {"Value %{1}", pressure, "DD Syntax Error: Message string \"Value %{1}\" has a wrong format!", "Value "},
    };
    for (const auto& placeholder : cases) {
        SCOPED_TRACE(placeholder.prompt);
        // Clearing the recorded calls makes Prompts hold exactly this case's report and message.
        m_bench.m_gui.ClearCalls();
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        library->PutMessage(placeholder.prompt, placeholder.ids);
        EXPECT_EQ(m_bench.Prompts(), (std::vector<std::string>{placeholder.report, placeholder.shown}));
        EXPECT_TRUE(library->getAbortRequested());
    }
}

// Each dialog builtin: how it shows its message and what a cancel does.
struct SDialogCase {
    // Name for the trace, the call to make, the sixth dialog argument the builtin must pass, and
    // whether a cancel sets the abort flag.
    const char* name;
    std::function<void(CBuiltinLibrary&)> call;
    std::string delay;
    bool cancelAborts;
};

TEST_F(UserInteractionBuiltinsTest, DialogsShowAnInformationMessageAndACancelAbortsAllButDisplay)
{
    const SDialogCase cases[] = {
        {"PutMessage", [](CBuiltinLibrary& l) { l.PutMessage("text", nullptr); }, "-1", true},
        {"Acknowledge", [](CBuiltinLibrary& l) { l.Acknowledge("text", nullptr); }, "-1", true},
        {"Delay", [](CBuiltinLibrary& l) { l.Delay(5, "text", nullptr); }, "5", true},
        {"Display", [](CBuiltinLibrary& l) { l.Display("text", nullptr); }, "2", false},
    };
    for (const SDialogCase& dialog : cases) {
        SCOPED_TRACE(dialog.name);
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        dialog.call(*library);
        // All four dialogs pass the same icon, title and text and differ only in the last
        // argument: -1 for PutMessage and Acknowledge, the given 5 for Delay, and 2 for Display.
        const std::vector<std::string> shown{"64", "Message", "text", "null", "", dialog.delay};
        EXPECT_EQ(LastMessage().arguments, shown);
        EXPECT_FALSE(library->getAbortRequested());
        // The same library is reused, so any abort seen next comes from the cancelled second call.
        m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
        dialog.call(*library);
        EXPECT_EQ(library->getAbortRequested(), dialog.cancelAborts);
    }
}

TEST_F(UserInteractionBuiltinsTest, AcknowledgeAnswersAbortOnlyWhenCancelled)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Success, error and retry answers all count as acknowledged; only the abort answer is passed
    // on and sets the abort flag.
    for (const std::int32_t answer : {std::int32_t{i_BI_SUCCESS}, std::int32_t{i_BI_ERROR}, std::int32_t{i_BI_RETRY}}) {
        m_bench.m_gui.Queue("ShowUserMessage", answer);
        EXPECT_EQ(library->Acknowledge("Vent", nullptr), i_BI_SUCCESS) << answer;
    }
    EXPECT_FALSE(library->getAbortRequested());
    m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(library->Acknowledge("Vent", nullptr), i_BI_ABORT);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(UserInteractionBuiltinsTest, DisplayMarksTheListedVariablesAttributesForRecalculation)
{
    CDataStore& store = m_bench.Store(i_ddmaTOnline);
    const CDDDefinition pressure(kPressureId, "PRESSURE", ddoKVariableDef);
    const CDDDefinition count(kCountId, "COUNT", ddoKVariableDef);
    // PRESSURE starts available both online and offline, COUNT online only.
    store.SetAttributesAvailable(true, &pressure);
    store.SetAttributesAvailable(true, &count);
    m_bench.Store(i_ddmaTOffline).SetAttributesAvailable(true, &pressure);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    const std::int32_t ids[] = {kPressureId, 0};
    // Display clears the flag only for listed variables and only in the online store.
    library->Display("%{0}", ids);
    EXPECT_FALSE(store.GetAttributesAvailable(pressure));
    EXPECT_TRUE(store.GetAttributesAvailable(count));
    EXPECT_TRUE(m_bench.Store(i_ddmaTOffline).GetAttributesAvailable(pressure));
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(UserInteractionBuiltinsTest, SelectFromListOffersTheNonEmptyOptionsAndAnswersTheChoice)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    std::vector<std::pair<std::int32_t, std::string>> offered;
    std::int32_t highest = 0;
    // The handler plays the user: it records the enumerator the dialog offers and answers with
    // value 1.
    m_bench.m_gui.OnCall("ShowUserMessage", [&](const SRecordedCall& call) {
        auto* input = static_cast<CDDVariable*>(call.objects.at(0));
        const CDDType& type = *input->getcTypeInfo();
        EXPECT_EQ(type.getKind(), ddvTEnumerator);
        highest = type.getMaxEnumIndex();
        offered.clear();
        const CDDEnumeratorSet& set = *type.getcEnumeratorSet();
        for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
            offered.emplace_back(entry->second.getValue(), std::string(entry->second.getDescription().ptr()));
        input->putValue(CDDCommonVariant(static_cast<long>(1)));
    });
    // 'A;;B;' drops the empty options, so A and B get values 0 and 1, and the answer is the value
    // the handler chose; the type's maximum index comes out as 2.
    EXPECT_EQ(library->SelectFromList("Pick", nullptr, "A;;B;"), 1);
    const std::vector<std::pair<std::int32_t, std::string>> expected{{0, "A"}, {1, "B"}};
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(highest, 2);
    EXPECT_EQ(LastMessage().arguments.at(0), "32");
    EXPECT_EQ(LastMessage().arguments.at(5), "-1");
    EXPECT_FALSE(library->getAbortRequested());

    // On cancel the answer is 0 and the abort flag is set.
    m_bench.m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(library->SelectFromList("Pick", nullptr, "A;;B;"), 0);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(UserInteractionBuiltinsTest, SelectFromListAnswersMinusOneForAChoiceThatCannotBeRead)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // A value that is not a number cannot be read as a choice, which gives -1.
    m_bench.m_gui.OnCall("ShowUserMessage", [](const SRecordedCall& call) {
        static_cast<CDDVariable*>(call.objects.at(0))->putValue(CDDCommonVariant("not a number"));
    });
    EXPECT_EQ(library->SelectFromList("Pick", nullptr, "A;B"), -1);
}

TEST_F(UserInteractionBuiltinsTest, DelayTimeWaitsTheSecondsOnTheClockWithoutAMessage)
{
    // The scoped clock replaces the real one for the rest of the test, starting at 5500 ms.
    plat::CVirtualClock clock(5'500);
    const plat::CScopedClock scoped(clock);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Zero and negative seconds return without advancing the clock; 2 seconds advance it by
    // exactly 2000 ms.
    library->DelayTime(0);
    library->DelayTime(-5);
    EXPECT_EQ(clock.NowMs(), 5'500u);
    library->DelayTime(2);
    EXPECT_EQ(clock.NowMs(), 7'500u);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(UserInteractionBuiltinsTest, DelayTimeKeepsTheThreadsLoopRunningWhileItWaits)
{
    plat::CVirtualClock clock(0);
    const plat::CScopedClock scoped(clock);
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    int depthOfPostedWork = -1;
    // Work posted before the wait must run inside it, at loop depth 1.
    loop.Post([&] { depthOfPostedWork = loop.Depth(); });
    int ticks = 0;
    // A 100 ms timer fires at 100, 200 and so on up to 900 ms within the one-second wait, nine
    // ticks in all; the tick due at 1000 ms is not counted.
    const plat::CEventLoop::TimerId timer = loop.SetTimer(100, [&] { ++ticks; });
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->DelayTime(1);
    // Killed while ticks, which the timer's lambda captures, is still in scope.
    loop.KillTimer(timer);
    EXPECT_EQ(depthOfPostedWork, 1) << "posted work runs inside the wait";
    EXPECT_EQ(ticks, 9) << "every tick due before the second is over";
    EXPECT_EQ(clock.NowMs(), 1'000u);
}

TEST_F(UserInteractionBuiltinsTest, DebugTracesTheTextWithEachListedObject)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The undefined identifier 77 still appears in the trace as '77 - {not defined}', and COUNT is
    // traced as its full description. Each item goes on its own line after the text, and nothing
    // is prompted.
    const std::int32_t ids[] = {kUndefinedId, kCountId, 0};
    library->Debug("state", ids);
    const SRecordedCall* traced = m_bench.m_tracer.Last("TraceText");
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->arguments.at(0), "32");
    EXPECT_EQ(traced->arguments.at(1), "state\n77 - {not defined}\nVARIABLE{DEFINITION{Name:COUNT}, VALUE:3}");
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(UserInteractionBuiltinsTest, GetDictionaryStringCopiesTheKeyCutToTheMaximum)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    CStrPP text("old");
    // Both calls answer false, yet the key is copied into text, cut to 3 characters or kept whole
    // within 10.
    EXPECT_FALSE(library->GetDictionaryString("ABCDE", text, 3));
    EXPECT_STREQ(text.ptr(), "ABC");
    EXPECT_FALSE(library->GetDictionaryString("ABCDE", text, 10));
    EXPECT_STREQ(text.ptr(), "ABCDE");
}

TEST_F(UserInteractionBuiltinsTest, VaridAnswersTheDefinitionsIdentifierOrMinusOne)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->VARID("COUNT"), kCountId);
    // An unknown name answers -1 without a prompt.
    EXPECT_EQ(library->VARID("NOPE"), -1);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(UserInteractionBuiltinsTest, ShellExecuteOpensTheFileBeforeTheFirstBlankWithTheRestAsParameters)
{
    using Opened = std::pair<std::string, std::string>;
    // Only the first blank splits the line: the second blank in 'viewer  -a' begins the parameters
    // and quotes stay as they are. A leading blank gives an empty file name, and a non-ASCII byte
    // in the name is passed on as two bytes.
    const struct {
        const char* commandLine;
        Opened opened;
    } cases[] = {
        {"notepad.exe", {"notepad.exe", ""}},
        {"viewer  -a \"b c\" ", {"viewer", " -a \"b c\" "}},
        {" leading", {"", "leading"}},
        {"", {"", ""}},
        {"caf\xE9.pdf x", {"caf\xC3\xA9.pdf", "x"}},
    };
    for (const auto& shell : cases) {
        SCOPED_TRACE(shell.commandLine);
        CRecordingShell recording(false); // a shell that could not start anything
        const plat::CScopedShell scoped(recording);
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        library->ShellExecute(shell.commandLine);
        EXPECT_EQ(recording.Opened(), std::vector<Opened>{shell.opened});
        EXPECT_FALSE(library->getAbortRequested()) << "the outcome is not reported";
    }
    EXPECT_TRUE(m_bench.Prompts().empty());
}

// An ended child that nobody waited for stays a zombie, which kill still
// finds; once reaped it is gone. A bound on the wait keeps a child that is
// never reaped from hanging the test.
TEST_F(UserInteractionBuiltinsTest, AProgramStartedByAMethodIsReapedWhenItEnds)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // 'true' exits at once; the second word is a parameter it ignores.
    library->ShellExecute("true ignored-word");
    const pid_t child = plat::CSystemShell::LastStartedChild();
    ASSERT_GT(child, 0) << "the system shell started the program";
    bool reaped = false;
    // 2000 tries of 5 ms bound the wait at about ten seconds.
    for (int attempt = 0; attempt < 2000 && !reaped; ++attempt) {
        // Signal 0 only checks that the process exists; ESRCH means even the zombie is gone, so
        // the child was reaped.
        reaped = ::kill(child, 0) != 0 && errno == ESRCH;
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(reaped);
}

} // namespace

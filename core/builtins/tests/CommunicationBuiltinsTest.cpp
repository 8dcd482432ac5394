/*
 * Tests the library's communication builtins against the scripted device of CBuiltinModel. It
 * covers which transaction each send form runs, how the response-code handling drives retries and
 * aborts, how unknown or mismatched commands are reported, and how ExtSendCommand treats the
 * more-status texts. The fixture registers four commands with their transaction lists, plus a
 * PRESSURE variable. Executed returns the model's log of (command number, transaction number)
 * pairs, one per execution, which most tests compare with an expected list. The device answers
 * with queued answers first, then the standing one, which is success with code 0 unless a test
 * sets it.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Executions = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Command numbers registered in SetUp; kCommandWithoutZero lists only transactions 6 and 4,
// showing what Send runs when there is no transaction 0.
constexpr std::int32_t kReadCommand = 3;
constexpr std::int32_t kWriteCommand = 5;
constexpr std::int32_t kPlainCommand = 7;
constexpr std::int32_t kCommandWithoutZero = 9;

// Answers GetMoreStatus itself, so that ExtSendCommand's hand-over shows.
class CMoreStatusLibrary : public CBuiltinLibrary {
public:
    // Counts its calls and returns i_BI_CONTINUE, so a test sees both whether ExtSendCommand asked
    // for more status and that this result is passed back.
    i_enumDDBuiltinResponses GetMoreStatus(CStrPP&, CStrPP&) override
    {
        ++m_moreStatusReads;
        return i_BI_CONTINUE;
    }
    int m_moreStatusReads = 0;
};

class CommunicationBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // READ_PV has transactions 0, 1 and 2, letting tests tell Send (0 only) from SendTrans
        // (the one given) and ReadCommand (all three).
        m_bench.AddCommand(MakeCommand(100, "READ_PV", kReadCommand, ddcoTRead, {0, 1, 2}));
        m_bench.AddCommand(MakeCommand(101, "WRITE_PV", kWriteCommand, ddcoTWrite, {0}));
        m_bench.AddCommand(MakeCommand(102, "RESET", kPlainCommand, ddcoTCommand, {0}));
        m_bench.AddCommand(MakeCommand(103, "READ_MORE", kCommandWithoutZero, ddcoTRead, {6, 4}));
        const CDDVariable variable = MakeVariable(10, "PRESSURE", ddvTDouble, CDDCommonVariant(1.0));
        m_bench.Fill({&variable});
    }

    const Executions& Executed() const { return m_bench.m_model.Executed(); }

    CBuiltinBench m_bench;
    CStrPP m_status;
};

TEST_F(CommunicationBuiltinsTest, SendRunsTransactionZeroAndSendTransTheOneGiven)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->Send(kReadCommand, m_status), i_BI_SUCCESS);
    EXPECT_EQ(library->SendTrans(kReadCommand, 2, m_status), i_BI_SUCCESS);
    EXPECT_EQ(library->SendCommand(kWriteCommand), i_BI_SUCCESS);
    EXPECT_EQ(library->SendCommandTrans(kReadCommand, 1), i_BI_SUCCESS);
    // On the command without transaction 0, Send runs transaction 4, not 6.
    EXPECT_EQ(library->Send(kCommandWithoutZero, m_status), i_BI_SUCCESS);
    const Executions expected{{kReadCommand, 0}, {kReadCommand, 2}, {kWriteCommand, 0}, {kReadCommand, 1},
                              {kCommandWithoutZero, 4}};
    EXPECT_EQ(Executed(), expected);
    EXPECT_EQ(m_status.Length(), 0) << "the status text is not filled";
}

TEST_F(CommunicationBuiltinsTest, TheResultIsTheLastTransactionsCommunicationResult)
{
    // With a standing communication error every attempt fails; one execution shows that a failed
    // communication alone neither retries nor aborts.
    m_bench.m_model.AnswerAlways({BI_COMM_ERR, 0});
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    EXPECT_EQ(library->Send(kReadCommand, m_status), i_BI_COMM_ERR);
    EXPECT_EQ(library->getLastCommunicationResult(), i_BI_COMM_ERR);
    EXPECT_EQ(Executed().size(), 1u) << "a failure alone is not retried";
    EXPECT_FALSE(library->getAbortRequested());
}

// One row of the retry table: the handling set for all response codes, the count passed to
// SETNUMBEROFRETRIES (-1 keeps the default of 3), the device's response code, and the expected
// number of executions and abort flag.
struct SRetryCase {
    const char* what;
    i_enumDDBuiltinHandlingType handling;
    std::int32_t retries;
    std::int32_t responseCode;
    std::size_t attempts;
    bool abort;
};

TEST_F(CommunicationBuiltinsTest, TheResponseCodeSettingDecidesRetriesAndAbort)
{
    const SRetryCase cases[] = {
        {"ignored", i_ddbhT__IGNORE__, -1, 5, 1, false},
        {"retried 3 times", i_ddbhT__RETRY__, -1, 5, 4, false},
        {"no retries", i_ddbhT__RETRY__, 0, 5, 1, false},
        {"one retry", i_ddbhT__RETRY__, 1, 5, 2, false},
        {"aborted", i_ddbhT__ABORT__, -1, 5, 1, true},
        {"code 0 retries nothing", i_ddbhT__RETRY__, -1, 0, 1, false},
        {"code 0 aborts nothing", i_ddbhT__ABORT__, -1, 0, 1, false},
    };
    // Each case gets its own bench and library, so the execution log and the abort flag start
    // empty. For example, RETRY with the default 3 retries and code 5 gives 1 + 3 = 4 executions,
    // while code 0 gives one execution under any handling.
    for (const SRetryCase& test : cases) {
        CBuiltinBench bench;
        bench.AddCommand(MakeCommand(100, "READ_PV", kReadCommand, ddcoTRead, {0}));
        bench.m_model.AnswerAlways({BI_SUCCESS, test.responseCode});
        const std::unique_ptr<CBuiltinLibrary> library = bench.Library();
        library->SetAllRespCode(test.handling);
        library->SETNUMBEROFRETRIES(test.retries);
        EXPECT_EQ(library->Send(kReadCommand, m_status), i_BI_SUCCESS) << test.what;
        EXPECT_EQ(bench.m_model.Executed().size(), test.attempts) << test.what;
        EXPECT_EQ(library->getAbortRequested(), test.abort) << test.what;
    }
}

TEST_F(CommunicationBuiltinsTest, ARetryRequestEndsWithTheResponseThatAskedForIt)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->SetAllRespCode(i_ddbhT__RETRY__);
    // Only the first answer carries code 5, and the retry gets the standing answer with code 0. So
    // the loop stops after two executions and the retry request is cleared, and later commands run
    // once each.
    m_bench.m_model.QueueAnswer({BI_SUCCESS, 5});
    EXPECT_EQ(library->Send(kReadCommand, m_status), i_BI_SUCCESS);
    EXPECT_EQ(Executed().size(), 2u) << "retried once, then answered without a response code";
    EXPECT_FALSE(library->getRetryRequested());

    EXPECT_EQ(library->SendTrans(kReadCommand, 1, m_status), i_BI_SUCCESS);
    EXPECT_EQ(library->SendCommand(kWriteCommand), i_BI_SUCCESS);
    EXPECT_EQ(Executed().size(), 4u) << "later commands that succeed run once each";
}

TEST_F(CommunicationBuiltinsTest, AnAbortStopsTheRetriesAfterTheAttemptThatSetIt)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->SetAllRespCode(i_ddbhT__RETRY__);
    m_bench.m_model.AnswerAlways({BI_SUCCESS, 5});
    // During the second execution, assigning to an unknown variable requests the abort. The retry
    // loop then stops after that attempt, though every answer carries code 5 and retries remain.
    m_bench.m_model.OnExecute([&](CDDTransactionDef&) {
        if (Executed().size() == 2)
            library->AssignFloat("NO_SUCH_VARIABLE", 1.0F);
    });
    library->Send(kReadCommand, m_status);
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(Executed().size(), 2u);
}

TEST_F(CommunicationBuiltinsTest, AnUnknownCommandNumberIsReportedAndRequestsAnAbort)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // An abort method is added first to show that the unknown-command abort empties the abort
    // list.
    library->getAbortMethods()->Add(CDDDefinition(901, "cleanup", ddoKMethodDef));
    EXPECT_EQ(library->SendTrans(42, 0, m_status), i_BI_ERROR);
    EXPECT_TRUE(Executed().empty());
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(library->getAbortMethods()->getCount(), 0);
    ASSERT_EQ(m_bench.Prompts().size(), 1u);
    EXPECT_EQ(m_bench.Prompts()[0], "DD Syntax Error: Command \"42\" not found!");
    const SRecordedCall* shown = m_bench.m_gui.Last("ShowUserMessage");
    EXPECT_EQ(shown->arguments.at(0), "16");
    EXPECT_EQ(shown->arguments.at(1), "Syntax error");
    EXPECT_EQ(shown->arguments.at(5), "600");
}

TEST_F(CommunicationBuiltinsTest, SetNumberOfRetriesIgnoresANegativeNumber)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The return is the count in effect after the call: -1 keeps the default 3, 0 sets zero, and
    // -5 then leaves the 0.
    EXPECT_EQ(library->SETNUMBEROFRETRIES(-1), 3);
    EXPECT_EQ(library->SETNUMBEROFRETRIES(0), 0);
    EXPECT_EQ(library->SETNUMBEROFRETRIES(-5), 0);
}

TEST_F(CommunicationBuiltinsTest, ExtSendCommandClearsTheMoreStatusTextsWithoutTheMoreStatusBit)
{
    CMoreStatusLibrary library;
    library.Initialize(i_ddmaTOnline, &m_bench.m_context, CDDDefinition(900, "method", ddoKMethodDef), nullptr);
    // The two ExtSendCommand tests differ only in the status text's third byte. With this one no
    // more-status read is expected, and both more texts are zero-filled at their existing lengths.
    CStrPP status("\x01\x01\x0F");
    CStrPP more1("abc");
    CStrPP more2("de");
    EXPECT_EQ(library.ExtSendCommand(kReadCommand, status, more1, more2), i_BI_SUCCESS);
    EXPECT_EQ(more1.Length(), 3);
    EXPECT_EQ(more2.Length(), 2);
    EXPECT_EQ(std::string(more1.ptr(), 3), std::string(3, '\0'));
    EXPECT_EQ(std::string(more2.ptr(), 2), std::string(2, '\0'));
    EXPECT_EQ(library.m_moreStatusReads, 0);

    // A one-byte status text cannot reach the byte that is checked, so no more-status read
    // happens.
    CStrPP shortStatus("\x01");
    EXPECT_EQ(library.ExtSendCommandTrans(kReadCommand, 1, shortStatus, more1, more2), i_BI_SUCCESS);
    EXPECT_EQ(library.m_moreStatusReads, 0) << "a short status text has the bit clear";
}

TEST_F(CommunicationBuiltinsTest, ExtSendCommandReadsMoreStatusOnlyAfterASuccessWithTheBit)
{
    CMoreStatusLibrary library;
    library.Initialize(i_ddmaTOnline, &m_bench.m_context, CDDDefinition(900, "method", ddoKMethodDef), nullptr);
    CStrPP status("\x01\x01\x10");
    CStrPP more1("abc");
    CStrPP more2("de");
    EXPECT_EQ(library.ExtSendCommand(kReadCommand, status, more1, more2), i_BI_CONTINUE);
    EXPECT_EQ(library.m_moreStatusReads, 1);

    // After a failed send ExtSendCommand returns the device's result, makes no more-status read
    // and leaves the texts as they were.
    m_bench.m_model.AnswerAlways({BI_NO_DEVICE, 0});
    EXPECT_EQ(library.ExtSendCommand(kReadCommand, status, more1, more2), i_BI_NO_DEVICE);
    EXPECT_EQ(library.m_moreStatusReads, 1);
    EXPECT_STREQ(more1.ptr(), "abc") << "a failed send leaves the texts";
}

TEST_F(CommunicationBuiltinsTest, ReadCommandRunsEveryTransactionOnceEvenAfterAFailure)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Set beforehand to i_BI_CONTINUE: ReadCommand leaves the last communication result alone, and
    // although the first transaction fails, all three still run, the failure only requesting the
    // abort.
    library->putLastCommunicationResult(i_BI_CONTINUE);
    m_bench.m_model.QueueAnswer({BI_COMM_ERR, 0});
    library->ReadCommand("READ_PV");
    const Executions expected{{kReadCommand, 0}, {kReadCommand, 1}, {kReadCommand, 2}};
    EXPECT_EQ(Executed(), expected);
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(library->getLastCommunicationResult(), i_BI_CONTINUE);

    // WriteCommand runs WRITE_PV's single transaction, and neither command shows a message.
    library->WriteCommand("WRITE_PV");
    EXPECT_EQ(Executed().size(), 4u);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

struct SCommandMisuse {
    const char* what;
    bool read;
    const char* name;
    const char* message;
};

TEST_F(CommunicationBuiltinsTest, ACommandThatDoesNotFitIsReportedAndNotRun)
{
    // Each misuse gives one message and runs nothing, unlike an unknown command number, which also
    // requests an abort. An unknown name is worded differently for read and write, and ReadCommand
    // reports a variable's name as it does an unknown method.
    const SCommandMisuse cases[] = {
        {"read of a write command", true, "WRITE_PV", "Wrong Command operation type !!!"},
        {"write of a read command", false, "READ_PV", "Wrong Command operation type !!!"},
        {"read of a plain command", true, "RESET", "Wrong Command operation type !!!"},
        {"read of an unknown name", true, "NOPE", "DD Syntax Error: Method \"NOPE\" not in list!"},
        {"write of an unknown name", false, "NOPE", "Command not found."},
        {"read of a variable", true, "PRESSURE", "DD Syntax Error: Method \"PRESSURE\" not in list!"},
    };
    for (const SCommandMisuse& test : cases) {
        // Only the GUI log is cleared per case; the model's execution log is shared, so an empty
        // log proves that no case ran a transaction.
        m_bench.m_gui.ClearCalls();
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        if (test.read)
            library->ReadCommand(test.name);
        else
            library->WriteCommand(test.name);
        EXPECT_TRUE(Executed().empty()) << test.what;
        ASSERT_EQ(m_bench.Prompts().size(), 1u) << test.what;
        EXPECT_EQ(m_bench.Prompts()[0], test.message) << test.what;
        EXPECT_EQ(m_bench.m_gui.Last("ShowUserMessage")->arguments.at(5), "-1") << test.what;
        EXPECT_FALSE(library->getAbortRequested()) << test.what;
    }
}

TEST_F(CommunicationBuiltinsTest, TheCommandFormsCloseTheirScopeBeforeSendOpensItsOwn)
{
    m_bench.EnableTracing();
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // The traced levels come out one after another, not nested: SendCommand's level is released
    // before Send opens its own.
    library->SendCommand(kReadCommand);
    std::vector<std::string> levels;
    for (const SRecordedCall& call : m_bench.m_tracer.Calls())
        if (call.name == "AddStack" || call.name == "ReleaseStack")
            levels.push_back(call.name + " " + call.arguments.at(0));
    const std::vector<std::string> expected{
        "AddStack BuiltinMethod SendCommand", "ReleaseStack BuiltinMethod SendCommand: Exit(0)",
        "AddStack BuiltinMethod Send", "ReleaseStack BuiltinMethod Send: Exit(0)"};
    EXPECT_EQ(levels, expected);
}

} // namespace

/*
 * Tests the status builtins. These include the response-code handling setters, the dialogs that
 * show communication, device, response-code and transmitter status, and the text lookups
 * RspcodeString and GetStatusCodeString. GetMoreStatus is tested with its retry handling. The
 * fixture gives the bench three commands and three variables. Each test reads back what the bench
 * recorded: the device model's executed commands, the prompted texts and the arguments of the last
 * ShowUserMessage. The device model answers from a queue or from a fixed answer set with
 * AnswerAlways, and that answer decides how many times a command is sent under retry handling.
 * Unknown commands, codes or variables are reported as 'DD Syntax Error' prompts, and only some of
 * them set the abort flag.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDResponseCodeSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Executions = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Command numbers of the fixture's read, bare and more-status commands; the fixture never adds
// command 42, used below.
constexpr std::int32_t kReadCommand = 3;
constexpr std::int32_t kBareCommand = 7;
constexpr std::int32_t kMoreStatusCommand = 48;
// Expected prompt texts for device status bits, joined together in the 0x81 case.
constexpr const char* kPrimaryOutside =
    "Process applied to the primary variable is outside the operating limits of the field device";
constexpr const char* kMalfunction = "Field device has malfunctioned due to a hardware error or failure";

// Builds the read command with a single response code and its text, so every other code is unknown
// to that command.
CDDCommand CommandWithResponseCode(std::int32_t value, const char* description)
{
    CDDCommand command = MakeCommand(100, "READ_PV", kReadCommand, ddcoTRead, {0});
    CDDResponseCode code(value);
    code.putDescription(description);
    CDDResponseCodeSet set;
    set.Add(code);
    CDDResponseCodeSpecifier specifier;
    specifier.putResponseCodeSet(set);
    command.putResponseCodes(specifier);
    return command;
}

// A bit-enumerator variable with value 0 and one enumerator per pair, added in the order given.
CDDVariable StatusVariable(std::int32_t id, const char* name,
                           std::initializer_list<std::pair<std::int32_t, const char*>> bits)
{
    CDDVariable variable = MakeVariable(id, name, ddvTBitEnumerator, CDDCommonVariant(0));
    for (const auto& [value, description] : bits) {
        CDDBitEnumerator enumerator(value);
        enumerator.putDescription(description);
        variable.getTypeInfo()->getBitEnumeratorSet()->Add(enumerator);
    }
    return variable;
}

class StatusBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bench.AddCommand(CommandWithResponseCode(5, "Busy device!"));
        // The bare command has no response codes at all.
        m_bench.AddCommand(MakeCommand(101, "RESET", kBareCommand, ddcoTCommand, {0}));
        // Command 48 is the one GetMoreStatus sends.
        m_bench.AddCommand(MakeCommand(102, "READ_MORE_STATUS", kMoreStatusCommand, ddcoTRead, {0, 1}));
        // Entries out of order: the texts are joined by ascending value.
        const CDDVariable status = StatusVariable(20, "XMTR_STATUS", {{4, "High"}, {0, "Always"}, {1, "Low"}});
        // ALARMS has no zero-valued entry, so a status that matches none of its bits has no text.
        // PRESSURE is a double, used where a bit-enumerator status variable is required.
        const CDDVariable noZero = StatusVariable(21, "ALARMS", {{2, "Alarm"}});
        const CDDVariable plain = MakeVariable(22, "PRESSURE", ddvTDouble, CDDCommonVariant(1.0));
        m_bench.Fill({&status, &noZero, &plain});
    }

    // The executions the device model recorded, in order.
    const Executions& Executed() const { return m_bench.m_model.Executed(); }
    const SRecordedCall* Shown() const { return m_bench.m_gui.Last("ShowUserMessage"); }

    CBuiltinBench m_bench;
};

TEST_F(StatusBuiltinsTest, TheSettersAnswerTheirLastValueAndChangeNothing)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    IKVXBuiltinLibrary& entries = *library;
    // Each setter gets a different last argument, 11 through 25, and must answer that argument, so
    // expected counts up in step with the table.
    const std::pair<const char*, std::int32_t> answers[] = {
        {"SetCommStatus", entries.SetCommStatus(0xff, 11)},
        {"SetCommStatus2", entries.SetCommStatus2(0xff, 12)},
        {"SetDeviceStatus", entries.SetDeviceStatus(1, 13)},
        {"SetDeviceStatus2", entries.SetDeviceStatus2(1, 14)},
        {"SetNoDevice", entries.SetNoDevice(15)},
        {"SetNoDevice2", entries.SetNoDevice2(16)},
        {"SetRespCode", entries.SetRespCode(5, 17)},
        {"SetRespCode2", entries.SetRespCode2(5, 18)},
        {"SetXmtrCommStatus", entries.SetXmtrCommStatus(3, 19)},
        {"SetXmtrAllData", entries.SetXmtrAllData(20)},
        {"SetXmtrDeviceStatus", entries.SetXmtrDeviceStatus(3, 21)},
        {"SetXmtrAllRespCode", entries.SetXmtrAllRespCode(22)},
        {"SetXmtrData", entries.SetXmtrData(1, 2, 23)},
        {"SetXmtrNoDevice", entries.SetXmtrNoDevice(24)},
        {"SetXmtrRespCode", entries.SetXmtrRespCode(5, 25)},
    };
    std::int32_t expected = 11;
    for (const auto& [builtin, answer] : answers)
        EXPECT_EQ(answer, expected++) << builtin;

    // From here every send gets success with response code 5; if a setter had switched that code
    // to retry, the command would run more than once.
    m_bench.m_model.AnswerAlways({BI_SUCCESS, 5});
    CStrPP status;
    EXPECT_EQ(library->Send(kReadCommand, status), i_BI_SUCCESS);
    EXPECT_EQ(Executed().size(), 1u) << "the setters do not make response codes retry";
    EXPECT_FALSE(library->getAbortRequested());
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(StatusBuiltinsTest, SetAllRespCodeSecondEntryMakesLaterResponseCodesRetry)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // This second entry also answers its argument, but unlike the setters above it changes how
    // later response codes are handled.
    EXPECT_EQ(library->SetAllRespCode2(i_ddbhT__RETRY__), i_ddbhT__RETRY__);
    // Only the first answer is queued. The retry receives the model's default answer, which
    // carries no response code, so the command runs exactly twice.
    m_bench.m_model.QueueAnswer({BI_SUCCESS, 5});
    CStrPP status;
    library->Send(kReadCommand, status);
    EXPECT_EQ(Executed().size(), 2u);
}

// One DisplayCommStatus or DisplayDeviceStatus call: device selects the latter, and prompt, icon
// and title are what the dialog must show.
struct SStatusCase {
    bool device;
    std::int32_t status;
    std::string prompt;
    const char* icon;
    const char* title;
};

TEST_F(StatusBuiltinsTest, TheStatusBitsSetAreShownOrReported)
{
    const std::string overrun = "Overrun error";
    // Several set bits give their texts joined by \r\n, as 0x41 and 0x81 show, while 0x12 yields a
    // single text. A status with no text, 0 and 256 included, becomes a syntax error report shown
    // with a different icon and title.
    const SStatusCase cases[] = {
        {false, 0x12, overrun, "48", "Communication error"},
        {false, 0x41, "Buffer overflow\r\nMessage Time-out", "48", "Communication error"},
        {false, 2, "DD Syntax Error: Comm status \"2\" not found!", "16", "Syntax error"},
        {false, 0, "DD Syntax Error: Comm status \"0\" not found!", "16", "Syntax error"},
        {false, 256, "DD Syntax Error: Comm status \"256\" not found!", "16", "Syntax error"},
        {true, 0x81, std::string(kPrimaryOutside) + "\r\n" + kMalfunction, "48", "Communication error"},
        {true, 0x10, "Field device has more status available", "48", "Communication error"},
        {true, 0, "DD Syntax Error: Device status \"0\" not found!", "16", "Syntax error"},
    };
    for (const SStatusCase& test : cases) {
        // A fresh bench per case, so Prompts and the last dialog belong to this case alone.
        CBuiltinBench bench;
        const std::unique_ptr<CBuiltinLibrary> library = bench.Library();
        if (test.device)
            library->DisplayDeviceStatus(test.status);
        else
            library->DisplayCommStatus(test.status);
        const std::string what = std::to_string(test.status);
        ASSERT_EQ(bench.Prompts().size(), 1u) << what;
        EXPECT_EQ(bench.Prompts()[0], test.prompt) << what;
        const SRecordedCall* shown = bench.m_gui.Last("ShowUserMessage");
        EXPECT_EQ(shown->arguments.at(0), test.icon) << what;
        EXPECT_EQ(shown->arguments.at(1), test.title) << what;
        EXPECT_EQ(shown->arguments.at(5), "-1") << what;
        EXPECT_FALSE(library->getAbortRequested()) << what << ": severity 1 does not abort";
    }
}

TEST_F(StatusBuiltinsTest, CancellingAStatusMessageRequestsAnAbort)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // A queued answer of 1 is an ordinary reply and does not abort; only the abort answer queued
    // next does.
    m_bench.m_gui.Queue("ShowUserMessage", std::int32_t{1});
    library->DisplayCommStatus(1);
    EXPECT_FALSE(library->getAbortRequested());
    m_bench.m_gui.Queue("ShowUserMessage", std::int32_t{i_BI_ABORT});
    library->DisplayResponseStatus(kReadCommand, 5);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, DisplayResponseStatusShowsTheCommandsTextOrReportsWhatIsMissing)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Response code 5 of command 3 is known and shown. Code 9 is not among that command's codes,
    // command 7 has none and command 42 does not exist; each of these is reported as a syntax
    // error without aborting.
    library->DisplayResponseStatus(kReadCommand, 5);
    EXPECT_EQ(Shown()->arguments.at(0), "64");
    EXPECT_EQ(Shown()->arguments.at(1), "Data Response Codes");
    library->DisplayResponseStatus(kReadCommand, 9);
    library->DisplayResponseStatus(kBareCommand, 5);
    library->DisplayResponseStatus(42, 5);
    const std::vector<std::string> expected{
        "Busy device!", "DD Syntax Error: Response code \"9\" for command \"3\" not found!",
        "DD Syntax Error: Response code \"5\" for command \"7\" not found!",
        "DD Syntax Error: Command \"42\" not found!"};
    EXPECT_EQ(m_bench.Prompts(), expected);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, RspcodeStringCutsTheTextKeepsItOrEmptiesIt)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    CStrPP text("old");
    // The last argument bounds the length: 5 cuts 'Busy device!' to 'Busy ', trailing blank
    // included, while 40 keeps it whole.
    library->RspcodeString(kReadCommand, 5, text, 5);
    EXPECT_STREQ(text, "Busy ");
    library->RspcodeString(kReadCommand, 5, text, 40);
    EXPECT_STREQ(text, "Busy device!");
    library->RspcodeString(kReadCommand, 9, text, 40);
    EXPECT_STREQ(text, "Busy device!") << "an unknown response code leaves the text";
    // An unknown command empties the text, whereas an unknown code leaves it; both are reported.
    library->RspcodeString(42, 5, text, 40);
    EXPECT_STREQ(text, "") << "an unknown command empties it";
    const std::vector<std::string> expected{"DD Syntax Error: Response code \"9\" for command \"3\" not found!",
                                            "DD Syntax Error: Command \"42\" not found!"};
    EXPECT_EQ(m_bench.Prompts(), expected);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, DisplayXmtrStatusJoinsTheMatchingBitsInAscendingOrder)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // Status 5 sets bits 1 and 4. Together with the zero-valued entry, which always applies, the
    // texts come out by ascending value as Always, Low, High, although the fixture added them out
    // of order.
    library->DisplayXmtrStatus("XMTR_STATUS", 5);
    EXPECT_EQ(Shown()->arguments.at(0), "64");
    EXPECT_EQ(Shown()->arguments.at(1), "Hardware Device Status");
    // Status 0 matches only the zero entry.
    library->DisplayXmtrStatus("XMTR_STATUS", 0);
    library->DisplayXmtrStatus("ALARMS", 1);
    // A variable of the wrong type gives two reports: the wrong type, then the status not found in
    // it.
    library->DisplayXmtrStatus("PRESSURE", 1);
    const std::vector<std::string> expected{
        "Always\r\nLow\r\nHigh", "Always",
        "DD Syntax Error: Status \"1\" in status variable \"ALARMS\" not found!",
        "DD Syntax Error: Variable \"PRESSURE\" has the wrong type!",
        "DD Syntax Error: Status \"1\" in status variable \"PRESSURE\" not found!"};
    EXPECT_EQ(m_bench.Prompts(), expected);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, DisplayXmtrStatusOfAnUnknownNameIsReportedNotThrown)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    // An unknown variable name is reported and sets the abort flag, but no exception leaves the
    // builtin.
    EXPECT_NO_THROW(library->DisplayXmtrStatus("MISSING", 1));
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(m_bench.Prompts().size(), 1u);
}

TEST_F(StatusBuiltinsTest, GetStatusCodeStringFillsTheBufferCutToTheMaximum)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    char buffer[32];
    // The joined text for 4 is 'Always\r\nHigh', 12 characters, within the maximum of 31; the
    // buffers here are one byte larger than the maximum, which leaves room for the terminator.
    library->GetStatusCodeString("XMTR_STATUS", 4, buffer, 31);
    EXPECT_STREQ(buffer, "Always\r\nHigh");
    // With a maximum of 7, 'Always\r\nLow\r\nHigh' is cut after 'Always\r'.
    library->GetStatusCodeString("XMTR_STATUS", 5, buffer, 7);
    EXPECT_STREQ(buffer, "Always\r");
    library->GetStatusCodeString("ALARMS", 1, buffer, 31);
    EXPECT_STREQ(buffer, "") << "no match is an empty text, not a report";
    EXPECT_TRUE(m_bench.Prompts().empty());
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, GetStatusCodeStringOfAWrongVariableLeavesTheBufferAndAborts)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    char buffer[8];
    // Seeded with 'keep', so any write shows up.
    std::strcpy(buffer, "keep");
    // A variable that is not a bit enumerator leaves the buffer as it was, aborts and is reported
    // once.
    library->GetStatusCodeString("PRESSURE", 1, buffer, 7);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(m_bench.Prompts(), std::vector<std::string>{"DD Syntax Error: Variable \"PRESSURE\" has the wrong type!"});
}

TEST_F(StatusBuiltinsTest, GetStatusCodeStringOfAnUnknownNameReportsItAndWritesAnEmptyText)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    char buffer[8];
    std::strcpy(buffer, "keep");
    // An unknown name empties the buffer and is reported with the response-code wording.
    library->GetStatusCodeString("MISSING", 3, buffer, 7);
    EXPECT_STREQ(buffer, "");
    ASSERT_FALSE(m_bench.Prompts().empty());
    EXPECT_EQ(m_bench.Prompts().back(), "DD Syntax Error: Response code \"3\" in status variable \"MISSING\" not found!");
}

// One GetMoreStatus run: the handling and retry count set before it, the fixed device answer, how
// many times command 48 must be sent, and whether the call aborts.
struct SMoreStatusCase {
    const char* what;
    i_enumDDBuiltinHandlingType handling;
    std::int32_t retries;
    SDeviceAnswer answer;
    std::size_t attempts;
    bool abort;
};

TEST_F(StatusBuiltinsTest, GetMoreStatusReadsCommand48WithTheResponseHandling)
{
    // Ignore handling sends once. Retry with the count left at -1 sends four times, one try plus
    // three retries, and aborts when they run out; a count of 0 sends once and aborts straight
    // away. A response code of 0 is not retried even under retry handling, and abort handling
    // aborts after a single send. In every case the result and the last communication result equal
    // the device's answer.
    const SMoreStatusCase cases[] = {
        {"default", i_ddbhT__IGNORE__, -1, {BI_NO_DEVICE, 5}, 1, false},
        {"retries exhausted", i_ddbhT__RETRY__, -1, {BI_NO_DEVICE, 5}, 4, true},
        {"no retries", i_ddbhT__RETRY__, 0, {BI_SUCCESS, 5}, 1, true},
        {"code 0", i_ddbhT__RETRY__, -1, {BI_COMM_ERR, 0}, 1, false},
        {"aborted", i_ddbhT__ABORT__, -1, {BI_SUCCESS, 5}, 1, true},
    };
    for (const SMoreStatusCase& test : cases) {
        // Each case builds its own bench holding only command 48, so the recorded executions start
        // empty.
        CBuiltinBench bench;
        bench.AddCommand(MakeCommand(102, "READ_MORE_STATUS", kMoreStatusCommand, ddcoTRead, {0, 1}));
        bench.m_model.AnswerAlways(test.answer);
        const std::unique_ptr<CBuiltinLibrary> library = bench.Library();
        library->SetAllRespCode(test.handling);
        library->SETNUMBEROFRETRIES(test.retries);
        CStrPP more1("ab");
        CStrPP more2;
        EXPECT_EQ(library->GetMoreStatus(more1, more2), static_cast<i_enumDDBuiltinResponses>(test.answer.result))
            << test.what;
        EXPECT_EQ(library->getLastCommunicationResult(), static_cast<i_enumDDBuiltinResponses>(test.answer.result))
            << test.what;
        EXPECT_EQ(bench.m_model.Executed(), Executions(test.attempts, {kMoreStatusCommand, 1})) << test.what;
        EXPECT_EQ(library->getAbortRequested(), test.abort) << test.what;
        // GetMoreStatus leaves its first text argument as it found it in every case.
        EXPECT_STREQ(more1, "ab") << test.what;
    }
}

TEST_F(StatusBuiltinsTest, GetMoreStatusStopsRetryingWhenADeviceAnswersWithoutCode)
{
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->SetAllRespCode(i_ddbhT__RETRY__);
    // One queued answer with code 5 triggers a retry. The next answer has no code, so retrying
    // stops after two sends and the call succeeds.
    m_bench.m_model.QueueAnswer({BI_SUCCESS, 5});
    CStrPP more1;
    CStrPP more2;
    EXPECT_EQ(library->GetMoreStatus(more1, more2), i_BI_SUCCESS);
    EXPECT_EQ(Executed().size(), 2u);
    EXPECT_FALSE(library->getAbortRequested());
}

TEST_F(StatusBuiltinsTest, GetMoreStatusWithoutCommand48IsAnErrorThatAborts)
{
    // A bench without the fixture's commands, so command 48 does not exist.
    CBuiltinBench bench;
    const std::unique_ptr<CBuiltinLibrary> library = bench.Library();
    CStrPP more1;
    CStrPP more2;
    // The missing command is an error: nothing is sent, the call aborts and the report names
    // command 48.
    EXPECT_EQ(library->GetMoreStatus(more1, more2), i_BI_ERROR);
    EXPECT_TRUE(bench.m_model.Executed().empty());
    EXPECT_TRUE(library->getAbortRequested());
    EXPECT_EQ(bench.Prompts(), std::vector<std::string>{"DD Syntax Error: Command \"48\" not found!"});
}

} // namespace

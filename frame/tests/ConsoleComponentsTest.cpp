// The console GUI, error handler and table of the demo frame.
#include "core/processing/ErrorHandler.h"
#include "frame/ConsoleErrorHandler.h"
#include "frame/ConsoleGUI.h"
#include "frame/TextTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;

// With no person answering, the GUI returns success. With language "de", the "|de|" part of the
// title gives "Nullpunkt", and CR LF in the text becomes "; ".
TEST(ConsoleGUITest, AUserMessageIsPrintedAndConfirmedWithoutAPerson)
{
    std::ostringstream out;
    CConsoleGUI gui(out);
    gui.LanguageIdentifier("de");
    EXPECT_EQ(gui.ShowUserMessage(i_ddmIQuestion, "Zero point|de|Nullpunkt", "Vent the sensor.\r\nThen confirm.",
                                  nullptr, "", -1),
              i_BI_SUCCESS);
    EXPECT_EQ(out.str(), "  [message] Nullpunkt: Vent the sensor.; Then confirm.\n"
                         "  [message] answered OK automatically (unattended run)\n");
    EXPECT_EQ(gui.MessagesShown(), 1);
}

TEST(ConsoleGUITest, ALockLastsAsLongAsItsToken)
{
    std::ostringstream out;
    CConsoleGUI gui(out);
    {
        // Two tokens are nested, and the GUI stays locked until both have gone at the end of the
        // block.
        const std::unique_ptr<GuiLockToken> outer = gui.LockGUI();
        const std::unique_ptr<GuiLockToken> inner = gui.LockGUI();
        EXPECT_TRUE(gui.IsLocked());
    }
    EXPECT_FALSE(gui.IsLocked());
}

// Without a context the core's error handler only answers; the console one
// must answer the same and print where the core's would show a message.
TEST(ConsoleErrorHandlerTest, ReportsAnswerAsTheCoresErrorHandlerAndPrintOneLineEach)
{
    struct SCase {
        std::int32_t code;
        bool printed;
    };
    // The two "not valid" codes are the cases where only an answer is expected and nothing is
    // printed. Each of the other codes prints exactly one line.
    const SCase cases[] = {{i_oeCyclicEvaluationOfCommand, true},
                           {i_oeImpossibleToReadVariableFromDevice, true},
                           {i_oeVariableIsNotValid, false},
                           {i_oeMethodIsNotValid, false},
                           {i_oeUnknownMenuItem, true}};
    for (const SCase& report : cases) {
        std::ostringstream out;
        CConsoleErrorHandler console(out);
        CErrorHandler core;
        // Both handlers get a null context and the same text. Only the return values are compared.
        EXPECT_EQ(console.ObjectError(nullptr, report.code, "Line one\r\nline two"),
                  core.ObjectError(nullptr, report.code, "Line one\r\nline two"))
            << report.code;
        EXPECT_EQ(console.LinesPrinted(), report.printed ? 1 : 0) << report.code;
        if (report.printed) {
            EXPECT_THAT(out.str(), HasSubstr("Line one; line two\n")) << report.code;
        }
    }
}

TEST(ConsoleErrorHandlerTest, SilentModeLeavesOnlyRunTimeErrorsPrinted)
{
    std::ostringstream out;
    CConsoleErrorHandler errors(out);
    // In silent mode the object and evaluation errors print nothing, and the run-time error is
    // still printed in full.
    errors.putSilentMode(true);
    errors.ObjectError(nullptr, i_oeUnknownMenuItem, "menu item");
    errors.EvaluationError("evaluation");
    errors.RuntimeError(5, "Builtins", "division by zero");
    EXPECT_EQ(out.str(), "  [error] run-time error 5 in Builtins: division by zero\n");
    EXPECT_TRUE(errors.getSilentMode());
}

TEST(TextTableTest, ColumnsAreAsWideAsTheirWidestCellCountingCharactersNotBytes)
{
    // Widths are Name 8 (from "Dämpfung", 8 characters) and Value 6 (from "PT-101"). The third
    // cell of the "Tag" row is dropped, and the "Empty" row loses its padding.
    CTextTable table({"Name", "Value"});
    table.AddRow({"D\xC3\xA4mpfung", "2.0"});
    table.AddRow({"Tag", "PT-101", "dropped"});
    table.AddRow({"Empty"});
    std::ostringstream out;
    table.Print(out);
    EXPECT_EQ(out.str(), "Name      Value\n"
                         "--------  ------\n"
                         "D\xC3\xA4mpfung  2.0\n"
                         "Tag       PT-101\n"
                         "Empty\n");
}

} // namespace

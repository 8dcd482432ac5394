/*
 * Tests the shell layer: splitting a parameter text into words, starting a program straight with
 * those words, finding a bare program name on PATH, handing a document to the opener named by
 * CShell::kOpenerVariable, refusing names that are no program, and replacing the current shell for
 * a scope. A recording script in a temporary folder plays both the program and the opener, so each
 * run can be checked through the file it writes.
 */
#include "platform/base/Shell.h"

#include "testsupport/platform/RecordingShell.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using plat::CShell;
using plat::CSystemShell;

namespace {

TEST(ShellParameters, SplitAtBlanksWithDoubleQuotesGrouping)
{
    using Words = std::vector<std::string>;
    const struct {
        const char* parameters;
        Words words;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"one", {"one"}},
        {"  one  two\tthree ", {"one", "two", "three"}},
        {"\"C:\\My Files\\a b.txt\" -x", {"C:\\My Files\\a b.txt", "-x"}},
        {"pre\"fix mid\"post last", {"prefix midpost", "last"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"unclosed quote  runs on", {"unclosed quote  runs on"}},
        {"$(rm -rf x); `id` | > &", {"$(rm", "-rf", "x);", "`id`", "|", ">", "&"}},
    };
    // Words split at blanks and tabs; double quotes group and are dropped even inside a word, an
    // empty pair yields an empty word, an unclosed quote runs to the end, and shell characters
    // stay plain text.
    for (const auto& split : cases)
        EXPECT_EQ(CShell::SplitParameters(split.parameters), split.words) << split.parameters;
}

// A folder with an executable script that writes its arguments, one a line,
// to a file beside it; it stands in for both a program and the opener.
class SystemShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_folder / "recorder") << "#!/bin/sh\n"
                                                "out=\"${0%/*}/arguments\"\n"
                                                "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        // owner_all gives the owner read, write and execute, so the script can be started.
        fs::permissions(m_folder / "recorder", fs::perms::owner_all);
        std::ofstream(m_folder / "document.txt") << "text\n";
    }

    std::string In(const std::string& file) const { return (m_folder / file).string(); }

    // The recorded arguments once the script has run; a bound on the wait
    // keeps a script that never runs from hanging the test.
    std::string RecordedArguments() const
    {
        const fs::path recorded = m_folder / "arguments";
        // Up to 2000 waits of 5 ms, about ten seconds; if the file never appears, the read gives
        // an empty text.
        for (int attempt = 0; attempt < 2000 && !fs::exists(recorded); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream input(recorded);
        std::ostringstream text;
        text << input.rdbuf();
        return text.str();
    }

    CTempFolder m_temp {"system_shell"};
    // Binds into m_temp, which is declared first and so is already constructed.
    const fs::path& m_folder = m_temp.Path();
    CSystemShell m_shell;
};

TEST_F(SystemShellTest, AProgramGetsItsParameterWordsAsArgumentsWithoutAShell)
{
    // No shell reads the parameters, so $HOME stays literal and "touch" is only an argument; no
    // file named pwned is made.
    ASSERT_TRUE(m_shell.Open(In("recorder"), "\"two words\" $HOME;touch " + In("pwned")));
    EXPECT_EQ(RecordedArguments(), "two words\n$HOME;touch\n" + In("pwned") + "\n");
    EXPECT_FALSE(fs::exists(m_folder / "pwned"));
}

TEST_F(SystemShellTest, ABareProgramNameIsFoundOnThePath)
{
    // PATH begins with a missing folder, which the search passes over to reach the recorder.
    const CScopedEnvironmentVariable path("PATH", "/nonexistent:" + m_folder.string() + ":/usr/bin:/bin");
    EXPECT_EQ(CShell::FindProgram("recorder"), In("recorder"));
    ASSERT_TRUE(m_shell.Open("recorder", "a b"));
    EXPECT_EQ(RecordedArguments(), "a\nb\n");
}

TEST_F(SystemShellTest, ADocumentGoesToTheOpenerAloneAndItsParametersAreDropped)
{
    const CScopedEnvironmentVariable opener(CShell::kOpenerVariable, In("recorder"));
    // The document is not executable, so the opener gets its path alone and the parameters are not
    // passed.
    ASSERT_TRUE(m_shell.Open(In("document.txt"), "ignored parameters"));
    EXPECT_EQ(RecordedArguments(), In("document.txt") + "\n");
}

TEST_F(SystemShellTest, WhatNamesNoProgramIsNotStartedAsOne)
{
    fs::create_directories(m_folder / "folder");
    // A folder with execute permission still names no program.
    fs::permissions(m_folder / "folder", fs::perms::owner_all);
    EXPECT_EQ(CShell::FindProgram(In("document.txt")), "");
    EXPECT_EQ(CShell::FindProgram(In("folder")), "");
    EXPECT_EQ(CShell::FindProgram(In("missing")), "");
    EXPECT_EQ(CShell::FindProgram("no-such-program-anywhere"), "");
    EXPECT_EQ(CShell::FindProgram(""), "");
}

TEST_F(SystemShellTest, AnOpenerThatCannotBeStartedFailsAndAnEmptyFileOpensNothing)
{
    const CScopedEnvironmentVariable opener(CShell::kOpenerVariable, In("no-such-opener"));
    EXPECT_FALSE(m_shell.Open(In("document.txt"), ""));
    EXPECT_FALSE(m_shell.Open("", "parameters"));
    // Without execute permission the recorder counts as a document, and the opener above cannot
    // start, so Open fails.
    fs::permissions(m_folder / "recorder", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(m_shell.Open(In("recorder"), "")) << "a file that is not executable is a document";
}

TEST(ShellReplacement, AScopedShellTakesTheCallsAndTheSystemShellComesBack)
{
    CRecordingShell recording;
    {
        const plat::CScopedShell scoped(recording);
        // While the scope lives, CShell::Open goes to the recording shell, which records the call
        // and returns true.
        EXPECT_EQ(&CShell::Current(), &recording);
        EXPECT_TRUE(CShell::Open("file", "parameters"));
    }
    const std::vector<CRecordingShell::SOpened> opened{{"file", "parameters"}};
    EXPECT_EQ(recording.Opened(), opened);
    // After the scope the current shell is a CSystemShell again.
    EXPECT_NE(dynamic_cast<CSystemShell*>(&CShell::Current()), nullptr);
}

} // namespace

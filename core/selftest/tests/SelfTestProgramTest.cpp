/*
 * Tests the command-line driver against three local entries: one writes a file, one has an
 * equality that always fails, and one throws a standard exception. Each test runs Main with
 * captured output and error streams inside a fresh working folder. It checks the exit code, the
 * report, the final output line naming the folder used, the error text, and which files appear.
 */
#include "core/selftest/tool/SelfTestProgram.h"

#include "core/model/DDDefinition.h"
#include "core/selftest/SelfTestReport.h"
#include "core/selftest/tests/SelfTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// A definition whose == never holds: a model class with a broken operator==.
class CUnequalDefinition : public CDDDefinition {
public:
    using CDDDefinition::CDDDefinition;
    // Always false, so even a copy compared with its source is unequal.
    bool operator==(const CUnequalDefinition&) const { return false; }
};

// Runs the standard order on the broken type with no text form; the test below expects the run to
// stop after the copy step.
bool BrokenEqualitySelfTest(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H69, "Testing CUnequalDefinition ...");
    const CUnequalDefinition def1(1, "name1", ddoKVariableDef);
    report.RunStandardOrder(def1, {.copyText = "Def2 = new CUnequalDefinition(Def1)",
                                   .copyName = "Def2",
                                   .assignText = "Def3 = Def1",
                                   .textForm = CSelfTestReport::ETextForm::None});
    return true;
}

// Writes filed.xml by relative path, which shows which folder the program made current.
bool FilingSelfTest(std::ostream& stream)
{
    stream << "filing" << std::endl;
    std::ofstream("filed.xml") << "x";
    return true;
}

// Throws a plain std::runtime_error to check how Main prints exceptions from outside the core.
bool StdErrorSelfTest(std::ostream&)
{
    throw std::runtime_error("broken");
}

// With no names given, the failure test expects a CUnequal error alone in the error stream.
const SSelfTestEntry kEntries[] = {
    {"CFiling", &FilingSelfTest},
    {"CUnequal", &BrokenEqualitySelfTest},
    {"CStdError", &StdErrorSelfTest},
};

class SelfTestProgramTest : public SelfTestFolder {
protected:
    // Clears both streams first, so each check sees only this run's output.
    int Run(const std::vector<std::string>& arguments)
    {
        m_out.str("");
        m_err.str("");
        return CSelfTestProgram::Main(arguments, kEntries, m_out, m_err);
    }

    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(SelfTestProgramTest, RunsTheNamedSelfTestsInTheFolderGiven)
{
    const CTempFolder target("dtm-selftest-dir");
    EXPECT_EQ(Run({"--dir", target.Path().string(), "CFiling"}), CSelfTestProgram::kPassed) << "exit code";
    EXPECT_EQ(m_out.str(), "filing\n" + target.Path().string() + "\n") << "the report, then the folder";
    EXPECT_EQ(m_err.str(), "") << "no error";
    EXPECT_TRUE(fs::exists(target.File("filed.xml"))) << "the file lands in the folder given";
    // Main must give back the working folder it changed for the run.
    EXPECT_EQ(fs::current_path(), m_folder.Path()) << "the working folder is the caller's again";
}

TEST_F(SelfTestProgramTest, WithoutAFolderMakesATemporaryOne)
{
    EXPECT_EQ(Run({"CFiling"}), CSelfTestProgram::kPassed) << "exit code";
    const std::vector<std::string> lines = ReportLines(m_out.str());
    ASSERT_EQ(lines.size(), 2u) << "the report and the folder";
    const fs::path folder = lines[1];
    EXPECT_TRUE(fs::exists(folder / "filed.xml")) << "the file lands in the new folder";
    EXPECT_NE(folder, m_folder.Path()) << "not the working folder";
    fs::remove_all(folder);
}

TEST_F(SelfTestProgramTest, ABrokenEqualityEndsTheRunWithExitOne)
{
    const CTempFolder target("dtm-selftest-dir");
    EXPECT_EQ(Run({"--dir", target.Path().string()}), CSelfTestProgram::kFailed) << "exit code";
    const std::vector<std::string> lines = ReportLines(m_out.str());
    ASSERT_GE(lines.size(), 2u) << "report length";
    // The copy step is the last reported step; the failing equality check adds no line before the
    // folder line.
    EXPECT_EQ(lines[lines.size() - 2], "[Def2 = new CUnequalDefinition(Def1)] ... Ok.")
        << "the report ends at the copy step";
    EXPECT_EQ(lines.back(), target.Path().string()) << "then the folder";
    EXPECT_EQ(m_err.str(), "dtm_selftest: CUnequal: error 0x80004005 WARNING. Objects not equal.\n")
        << "the core's exception by its fields";

    EXPECT_EQ(Run({"--dir", target.Path().string(), "CStdError"}), CSelfTestProgram::kFailed) << "exit code";
    EXPECT_EQ(m_err.str(), "dtm_selftest: CStdError: error broken\n") << "another exception by its text";
}

struct SUsageCase {
    const char* what;
    std::vector<std::string> arguments;
};

TEST_F(SelfTestProgramTest, BadArgumentsAreUsageErrorsThatRunAndMakeNothing)
{
    // A plain file lets --dir be given a path that exists but is not a folder.
    m_folder.Write("plain-file", "x");
    const SUsageCase cases[] = {
        {"unknown class", {"CFiling", "CDDNothing"}},
        {"unknown option", {"--verbose"}},
        {"--dir without a folder", {"--dir"}},
        {"--dir twice", {"--dir", ".", "--dir", "."}},
        {"--dir missing", {"--dir", "missing", "CFiling"}},
        {"--dir a file", {"--dir", "plain-file", "CFiling"}},
    };
    // Every case must fail before running anything: it needs the usage exit code, an empty report
    // and the usage text in the error stream.
    for (const SUsageCase& usage : cases) {
        EXPECT_EQ(Run(usage.arguments), CSelfTestProgram::kUsageError) << usage.what;
        EXPECT_EQ(m_out.str(), "") << usage.what << ": nothing run";
        EXPECT_NE(m_err.str().find(CSelfTestProgram::Usage()), std::string::npos) << usage.what << ": the usage";
    }
    // A --dir naming a missing path must not create it.
    EXPECT_FALSE(fs::exists(m_folder.File("missing"))) << "no folder made";
    // The first case lists CFiling before the unknown name, so an absent filed.xml shows that
    // every name is checked before any entry runs.
    EXPECT_FALSE(fs::exists(m_folder.File("filed.xml"))) << "no file written";
}

} // namespace

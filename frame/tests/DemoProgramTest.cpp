// The built dtm_frame program as a person or CI starts it: exit code,
// output and the one error line.
#include "frame/tests/DemoTestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using ::testing::HasSubstr;

struct SProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

class DemoProgramTest : public ::testing::Test {
protected:
    // Starts the program with the arguments, its output streams going to
    // files of the test folder, and waits for its end.
    SProgramResult Run(std::vector<std::string> arguments)
    {
        const std::string out = m_environment.File("out.txt").string();
        const std::string err = m_environment.File("err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        arguments.insert(arguments.begin(), DTM_FRAME_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        SProgramResult result;
        if (posix_spawn(&child, DTM_FRAME_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = FileText(out);
        result.err = FileText(err);
        return result;
    }

    CDemoTestEnvironment m_environment;
    std::string m_project = m_environment.File("demo-project.xml").string();
};

TEST_F(DemoProgramTest, ARunExitsWithZeroAfterTheValuesCameBackEqual)
{
    const SProgramResult result = Run({"--project", m_project});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("DTM \"Hostlink.clsFDT12BusinessObject\" created for PA Pressure Demo"));
    EXPECT_THAT(result.out, HasSubstr("All 25 values are equal."));
}

TEST_F(DemoProgramTest, AnAbsentDeviceEndsWithOneLineOnTheErrorStreamAndExitCodeOne)
{
    const SProgramResult result = Run({"--no-device", "--project", m_project});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "dtm_frame: the device does not answer: no connection to the simulated PROFIBUS DP-V1 "
                          "device\n");
}

TEST_F(DemoProgramTest, HelpPrintsTheUsage)
{
    const SProgramResult result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("usage: dtm_frame"));
}

} // namespace

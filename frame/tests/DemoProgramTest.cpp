// The built dtm_frame program as a person or CI starts it: exit code,
// output and the one error line.
#include "frame/tests/DemoTestEnvironment.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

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
    // In a sanitizer build the leak checker lists the suppressions it used
    // when a program that drew text ends; that list is none of the
    // program's own lines, so the runs are started without it.
    static void SetUpTestSuite()
    {
        const char* options = std::getenv("LSAN_OPTIONS");
        const std::string quiet = options && *options ? std::string(options) + ":print_suppressions=0"
                                                      : std::string("print_suppressions=0");
        setenv("LSAN_OPTIONS", quiet.c_str(), 1);
    }

    // Starts the program with the arguments, on virtual time (its waits for
    // timers and time-outs take no real time), its output streams going to
    // files of the test folder, and waits for its end.
    SProgramResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("--virtual-time");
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

// The block the runs print for an instance: its offline values and its
// channels' protection, up to the end of the output.
std::string InstanceBlock(const std::string& out)
{
    const std::size_t start = out.rfind("\nInstance PT-101 ");
    return start == std::string::npos ? "(no instance block)" : out.substr(start);
}

// The runs of folder-yellow pixels down a column: one per action row's icon.
int YellowRuns(const plat::CPicture& picture, int x)
{
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t pixel = picture.Pixel(x, y);
        const int red = (pixel >> 16) & 0xFF;
        const int green = (pixel >> 8) & 0xFF;
        const int blue = pixel & 0xFF;
        const bool yellow = red > 200 && green > 200 && blue < 100;
        runs += yellow && !inRun ? 1 : 0;
        inRun = yellow;
    }
    return runs;
}

// The black pixels of the rectangle from (left, top) to the picture's right and bottom edges.
int BlackPixels(const plat::CPicture& picture, int left, int top)
{
    int black = 0;
    for (int y = top; y < picture.Height(); ++y)
        for (int x = left; x < picture.Width(); ++x)
            black += (picture.Pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return black;
}

std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(DemoProgramTest, AProjectSavedByOneRunOpensInAnotherWithTheSameValuesAndProtection)
{
    const SProgramResult saved = Run({"--project", m_project, "--set", "AI_PV_FTIME=3.5"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.err, "");
    EXPECT_THAT(saved.out, HasSubstr("DTM \"Hostlink.clsFDT12BusinessObject\" created for PA Pressure Demo"));
    EXPECT_THAT(saved.out, HasSubstr("All 25 values are equal."));

    const SProgramResult opened = Run({"--open", m_project});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.err, "");
    EXPECT_THAT(opened.out, HasSubstr("Opened the project " + m_project + ": 1 instance"));
    EXPECT_THAT(InstanceBlock(opened.out), HasSubstr("Filter time              3.500"));
    EXPECT_THAT(InstanceBlock(opened.out), HasSubstr("Channel PT-101/DUMMY_CHANNEL_ID: "));
    EXPECT_EQ(InstanceBlock(opened.out), InstanceBlock(saved.out));
}

// The panel's own release belongs to the container's release routine; this
// run is about what the panel shows.
TEST_F(DemoProgramTest, ThePanelOfOnlineParameterisationShowsTheDeviceMenuAboveTheBigBar)
{
    const std::string png = m_environment.File("panel.png").string();
    const SProgramResult result = Run({"--project", m_project, "--panel", "2", "--png", png, "--timeout", "5000"});
    EXPECT_THAT(result.out, HasSubstr("Panel of function 2: Hostpanels.ctrlGUIContainer, 1015 x 635 px\n"
                                      "  open for 8.0 s; the device read 0 records\n"
                                      "  shown: [Identification] [Process value] [Calibration] [Analog input] "
                                      "[Diagnosis]\n"
                                      "  drawn into " + png + "\n"))
        << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("opened the page"))) << "no page without --panel-page";
    EXPECT_THAT(result.out, HasSubstr("  event: the panel closed\n  PrepareToRelease: agreed\n"))
        << "the panel tells the frame, then lets the DTM go";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto bytes = plat::CImageDecoder::ReadFile(png);
    ASSERT_TRUE(bytes) << "the picture";
    const std::shared_ptr<plat::CPicture> shown = plat::CImageDecoder::Decode(*bytes);
    ASSERT_NE(shown, nullptr) << "a PNG";
    ASSERT_EQ(shown->Width(), 1015) << "width";
    ASSERT_EQ(shown->Height(), 635) << "height";
    EXPECT_EQ(YellowRuns(*shown, 20), 5) << "DEVICE_MENU's five action rows, each with its folder";
    constexpr int kBigBar = 48;
    constexpr int kIndicatorArea = 124 * 42;
    EXPECT_GT(BlackPixels(*shown, shown->Width() / 2, shown->Height() - kBigBar), kIndicatorArea / 2)
        << "the black indicator box at the right of the bottom 48 rows";
    EXPECT_LT(BlackPixels(*shown, 0, shown->Height() - kBigBar) -
                  BlackPixels(*shown, shown->Width() / 2, shown->Height() - kBigBar),
              kIndicatorArea / 8)
        << "not at the left";
}

// A page of the panel opened by its label: the picture shows the page's
// rows instead of the top menu's folders.
TEST_F(DemoProgramTest, ThePanelPageOptionDrawsThatPageWithTheDevicesValues)
{
    const std::string png = m_environment.File("identification.png").string();
    const SProgramResult result = Run({"--project", m_project, "--panel", "2", "--panel-page", "Identification", "--png",
                                       png, "--timeout", "5000"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("  opened the page \"Identification\"\n  open for 8.0 s; the device read "));
    EXPECT_THAT(result.out, HasSubstr("[222]")) << "the manufacturer id the device holds";
    EXPECT_THAT(result.out, HasSubstr("[PT-101] [Feed pump discharge]")) << "the tag and descriptor it holds";
    EXPECT_THAT(result.out, HasSubstr("[PPD-10] [DE24-000815] [1.02]")) << "its type, serial number and firmware";
    const auto bytes = plat::CImageDecoder::ReadFile(png);
    ASSERT_TRUE(bytes) << "the picture";
    const std::shared_ptr<plat::CPicture> shown = plat::CImageDecoder::Decode(*bytes);
    ASSERT_NE(shown, nullptr) << "a PNG";
    EXPECT_EQ(YellowRuns(*shown, 20), 0) << "no folder of the top menu left";
}

// Bad usage or input ends with exit code 2, a failing DTM or device with 1;
// each with one line on the error stream.
TEST_F(DemoProgramTest, FailuresEndWithTheirCodeAndOneLine)
{
    const std::string missing = m_environment.File("missing.xml").string();
    const std::string damaged = m_environment.File("damaged.xml").string();
    const std::string damagedText = "<?xml version=\"1.0\"?><DtmFrameProject version=\"1\"><Instance";
    std::ofstream(damaged, std::ios::binary) << damagedText;
    struct SCase {
        const char* label;
        std::vector<std::string> arguments;
        int code;
        std::string line;
    };
    const SCase cases[] = {
        {"unknown option", {"--colour"}, 2, "dtm_frame: unknown argument \"--colour\""},
        {"missing project", {"--open", missing}, 2, "dtm_frame: the project file"},
        {"damaged project", {"--open", damaged}, 2, "dtm_frame: the project file"},
        {"unknown device type", {"--device-type", "Gauge 9"}, 2, "dtm_frame: unknown device type \"Gauge 9\""},
        {"unknown parameter", {"--set", "NO_SUCH=1"}, 2, "dtm_frame: the DTM has no parameter \"NO_SUCH\""},
        {"value that is no number", {"--set", "AI_PV_FTIME=fast"}, 2,
         "dtm_frame: the parameter \"AI_PV_FTIME\" takes a number, not \"fast\""},
        {"value outside the range", {"--set", "AI_PV_FTIME=99"}, 2,
         "dtm_frame: the value \"99\" of the parameter \"AI_PV_FTIME\" is refused: the parameter allows 0..32"},
        {"unknown page of the panel", {"--panel", "2", "--panel-page", "Status"}, 2,
         "dtm_frame: the panel offers no page \"Status\"; it offers \"Identification\""},
        {"no device", {"--no-device"}, 1, "dtm_frame: the device does not answer"},
    };
    for (const SCase& test : cases) {
        std::vector<std::string> arguments = test.arguments;
        arguments.insert(arguments.end(), {"--project", m_project});
        if (test.arguments.front() == "--open")
            arguments.resize(2);
        const SProgramResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, test.code) << test.label << ": " << result.err;
        EXPECT_THAT(result.err, testing::StartsWith(test.line)) << test.label;
        EXPECT_EQ(LineCount(result.err), 1u) << test.label << ": " << result.err;
    }
    EXPECT_EQ(FileText(damaged), damagedText) << "the damaged project is kept";
    EXPECT_FALSE(std::filesystem::exists(m_project)) << "no failed run saved a project";
}

// A device that never answers ends the run at the time-out, not in a hang.
TEST_F(DemoProgramTest, ASilentDeviceEndsTheRunAtTheTimeOut)
{
    const SProgramResult result = Run({"--silent-device", "--timeout", "1500", "--project", m_project});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "dtm_frame: the upload: no answer from the DTM within 1500 ms\n");
}

TEST_F(DemoProgramTest, HelpPrintsTheUsage)
{
    const SProgramResult result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("usage: dtm_frame"));
}

} // namespace

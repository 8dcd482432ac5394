// The demo frame's road end to end: the sample device library through the
// loader, the real processing model with its actions, the simulated DP-V1
// device, the data set file and a fresh device instance that loads it.
#include "core/model/DDVariable.h"
#include "frame/DataSetComparison.h"
#include "frame/DataSetFile.h"
#include "frame/DemoProgram.h"
#include "frame/DemoRecords.h"
#include "frame/DemoRun.h"
#include "frame/DeviceInstance.h"
#include "frame/tests/DemoTestEnvironment.h"
#include "testsupport/platform/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

struct SRunResult {
    int code;
    std::string out;
    std::string err;
};

std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class DemoRunTest : public ::testing::Test {
protected:
    SRunResult RunProgram(std::vector<std::string> arguments)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int code = CDemoProgram::Main(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    CDemoOptions Options() const
    {
        CDemoOptions options;
        options.dataSet = m_dataSet;
        return options;
    }

    // The line of the parameter table that starts with the label.
    static std::string TableLine(const std::string& out, const std::string& label)
    {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line == label || line.rfind(label + "  ", 0) == 0)
                return line;
        return "(no line for " + label + ")";
    }

    static float OfflineFloat(CDeviceInstance& instance, const char* name)
    {
        const std::unique_ptr<CDDObject> object = instance.StoredObject(i_ddmaTOffline, instance.Definition(name));
        return object->CastToVariable()->getcValue()->getFloat();
    }

    CDemoTestEnvironment m_environment;
    std::filesystem::path m_dataSet = m_environment.File("demo.dtm");
    std::ostringstream m_out;
};

TEST_F(DemoRunTest, TheWholeRunSucceedsAndTheLoadedDataSetEqualsTheSavedOne)
{
    const SRunResult result = RunProgram({"--data-set", m_dataSet.string()});
    EXPECT_EQ(result.code, CDemoProgram::kSuccess) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("All 25 values are equal."));
    EXPECT_THAT(result.out, Not(HasSubstr("DIFFERENT")));
    EXPECT_THAT(result.out, HasSubstr("answered OK automatically"));
    EXPECT_THAT(result.out, Not(HasSubstr("[error]")));
    EXPECT_TRUE(std::filesystem::exists(m_dataSet));
}

TEST_F(DemoRunTest, TheTableShowsTheUploadMenuAsTheDeviceHoldsIt)
{
    const SRunResult result = RunProgram({"--data-set", m_dataSet.string()});
    const std::pair<const char*, const char*> expected[] = {
        {"Tag", "Tag +PT-101 +ok"},
        {"Message", "Message +Calibrated 12 March 2024 +ok"},
        {"Installation date", "Installation date +12-03-2024 +ok"},
        {"Pressure unit", "Pressure unit +bar +ok"},
        {"Target mode", "Target mode +Auto +ok"},
        {"Input scaling [0]", "Input scaling \\[0\\] +10\\.000 +ok"},
        {"Output scaling", "Output scaling"},
        {"  Output unit", "  Output unit +bar +ok"},
        {"  Decimal places", "  Decimal places +2 +ok"},
        {"Filter time", "Filter time +0\\.500 +s +ok"},
        {"Upper limit", "Upper limit +9\\.000 +bar +ok"},
        {"Device type", "Device type +PPD-10 +ok"},
        {"Write protection", "Write protection +Unlocked +ok"},
        {"Lower calibration point", "Lower calibration point +0\\.050 +bar +ok"},
    };
    for (const auto& [label, line] : expected)
        EXPECT_THAT(TableLine(result.out, label), MatchesRegex(line)) << label;
}

TEST_F(DemoRunTest, TheWriteAndTheMethodReachTheDeviceAndTheDataSetFile)
{
    CDemoRun run(Options(), m_out);
    ASSERT_TRUE(run.Execute());
    EXPECT_EQ(*run.Device().Image().Read(kFilterTimeRecord.slot, kFilterTimeRecord.index),
              (CDeviceImage::CBytes{0x40, 0x00, 0x00, 0x00}));
    EXPECT_EQ(*run.Device().Image().Read(kCalPointLoRecord.slot, kCalPointLoRecord.index),
              (CDeviceImage::CBytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_THAT(m_out.str(), HasSubstr("3F 00 00 00 -> 40 00 00 00"));
    EXPECT_THAT(m_out.str(), HasSubstr("CAL_POINT_LO: 0.050 bar -> 0.000 bar"));

    // The file read by an instance of its own, apart from the run's comparison.
    CDeviceInstance loaded("demo", nullptr, m_out, false);
    CDataSetFile(m_dataSet).Load(loaded.Model());
    EXPECT_FLOAT_EQ(OfflineFloat(loaded, "AI_PV_FTIME"), 2.0F);
    EXPECT_FLOAT_EQ(OfflineFloat(loaded, "CAL_POINT_LO"), 0.0F);
    EXPECT_FLOAT_EQ(OfflineFloat(loaded, "CAL_POINT_HI"), 10.0F);
    const std::unique_ptr<CDDObject> tag = loaded.StoredObject(i_ddmaTOffline, loaded.Definition("TAG_DESC"));
    EXPECT_EQ(std::string(tag->CastToVariable()->getcValue()->getString().ptr()).substr(0, 7), "PT-101 ");
}

TEST_F(DemoRunTest, AValueThatDiffersAfterLoadingIsFoundAndFailsTheComparison)
{
    CDemoRun run(Options(), m_out);
    ASSERT_TRUE(run.Execute());
    CDeviceInstance saved("demo", nullptr, m_out, false);
    CDeviceInstance loaded("demo", nullptr, m_out, false);
    CDataSetFile(m_dataSet).Load(saved.Model());
    CDataSetFile(m_dataSet).Load(loaded.Model());
    ASSERT_EQ(loaded.Model().WriteVariableValue(i_ddmaTOffline, loaded.Definition("AI_PV_FTIME"),
                                                CDDCommonVariant(4.0F)),
              i_BI_SUCCESS);

    CDataSetComparison comparison(saved, loaded);
    EXPECT_FALSE(comparison.Compare(run.UploadedRows()));
    EXPECT_EQ(comparison.Differences(), 1);
    std::ostringstream printed;
    comparison.Print(printed);
    EXPECT_THAT(printed.str(), HasSubstr("DIFFERENT"));
    EXPECT_THAT(TableLine(printed.str(), "Filter time"), MatchesRegex("Filter time +2\\.000 +4\\.000 +DIFFERENT"));
}

TEST_F(DemoRunTest, ARecordTheDeviceLacksShowsTheDevicesAnswerAsItsStatus)
{
    CDemoRun run(Options(), m_out);
    run.Device().Image().Remove(1, 28);
    EXPECT_TRUE(run.Execute());
    EXPECT_THAT(TableLine(m_out.str(), "Serial number"), MatchesRegex("Serial number +Read Error.*Invalid Index.*"));
    EXPECT_THAT(TableLine(m_out.str(), "Device type"), MatchesRegex("Device type +PPD-10 +ok"));
    EXPECT_THAT(m_out.str(), HasSubstr("1 that could not be read left as they were"));
}

// Each failure ends with one line on the error stream and a non-zero code;
// nothing of the comparison is reached.
TEST_F(DemoRunTest, FailuresEndWithOneLineAndANonZeroCode)
{
    struct SCase {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    };
    const std::string dataSet = m_dataSet.string();
    const std::string unwritable = m_environment.File("missing-folder/demo.dtm").string();
    const SCase cases[] = {
        {{"--device-library", "nosuch", "--data-set", dataSet},
         CDemoProgram::kFailure,
         "dtm_frame: cannot load the device library \"nosuch\""},
        {{"--no-device", "--data-set", dataSet}, CDemoProgram::kFailure, "dtm_frame: the device does not answer"},
        {{"--data-set", unwritable}, CDemoProgram::kFailure, "dtm_frame: cannot write the data set file"},
        {{"--colour"}, CDemoProgram::kUsage, "dtm_frame: unknown argument \"--colour\""},
        {{"--data-set"}, CDemoProgram::kUsage, "dtm_frame: option --data-set needs a value"},
    };
    for (const SCase& failure : cases) {
        const SRunResult result = RunProgram(failure.arguments);
        EXPECT_EQ(result.code, failure.code) << failure.message;
        EXPECT_THAT(result.err, HasSubstr(failure.message));
        EXPECT_EQ(LineCount(result.err), 1u) << result.err;
        EXPECT_THAT(result.out, Not(HasSubstr("values are equal")));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dataSet));
}

// How the simulated device answers, as the command line asks; the device's
// waits run on the test's clock.
TEST_F(DemoRunTest, ASilentDeviceEndsTheRunAfterOneTimeOutAndALateOneStillGoesThrough)
{
    {
        const CTestClock<> clock;
        const SRunResult result = RunProgram({"--silent-device", "--data-set", m_dataSet.string()});
        EXPECT_EQ(result.code, CDemoProgram::kFailure) << "silent";
        EXPECT_EQ(result.err, "dtm_frame: the device does not answer: no answer from the simulated PROFIBUS DP-V1 "
                              "device within 5000 ms\n");
        EXPECT_EQ(clock.NowMs(), CSimulatedDevice::kDefaultTimeoutMs) << "silent: one time-out waited, not one a read";
        EXPECT_FALSE(std::filesystem::exists(m_dataSet)) << "silent";
    }
    const CTestClock<> clock;
    CDemoOptions options = Options();
    options.device.answerDelayMs = 40;
    CDemoRun run(options, m_out);
    EXPECT_TRUE(run.Execute()) << "late";
    EXPECT_EQ(clock.NowMs(), 40u * run.Device().Exchanges().size()) << "late: each exchange waited its answer";
}

TEST_F(DemoRunTest, WithoutADeviceLibraryFolderTheMessageSaysHowToNameOne)
{
    CScopedEnvironmentVariable noFolder(kDeviceLibraryPathVariable, "");
    const SRunResult result = RunProgram({"--data-set", m_dataSet.string()});
    EXPECT_EQ(result.code, CDemoProgram::kFailure);
    EXPECT_THAT(result.err, HasSubstr("set DTM_DEVICE_PATH"));
    EXPECT_EQ(LineCount(result.err), 1u);
}

TEST_F(DemoRunTest, ADataSetFileThatCannotBeReadGivesTheFileAndTheReason)
{
    CDeviceInstance instance("demo", nullptr, m_out, false);
    const std::filesystem::path missing = m_environment.File("missing.dtm");
    EXPECT_THROW(
        {
            try {
                CDataSetFile(missing).Load(instance.Model());
            } catch (const std::runtime_error& error) {
                EXPECT_THAT(error.what(), HasSubstr("cannot read the data set file " + missing.string()));
                throw;
            }
        },
        std::runtime_error);

    const std::filesystem::path damaged = m_environment.File("damaged.dtm");
    std::ofstream(damaged, std::ios::binary) << "no data set";
    EXPECT_THROW(CDataSetFile(damaged).Load(instance.Model()), std::runtime_error);
}

TEST_F(DemoRunTest, AFailedSaveLeavesNeitherAPartialFileNorAChangedTarget)
{
    CDeviceInstance instance("demo", nullptr, m_out, false);
    // A folder in the file's place: the new file cannot replace it.
    std::filesystem::create_directory(m_dataSet);
    EXPECT_THROW(CDataSetFile(m_dataSet).Save(instance.Model()), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(m_dataSet));
    std::filesystem::path partial = m_dataSet;
    partial += ".partial";
    EXPECT_FALSE(std::filesystem::exists(partial));
}

} // namespace

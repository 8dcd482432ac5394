// The demo frame's road end to end: the DTM created by its ProgID from the
// registry the build wrote, driven through its FDT faces over the simulated
// DP-V1 channel to the sample device, the instance saved and loaded into a
// new DTM. The jobs' timers and the waits run on virtual time.
#include "frame/DemoProgram.h"
#include "frame/DemoRecords.h"
#include "frame/DemoRun.h"
#include "frame/FrameContainer.h"
#include "frame/FrameRegistry.h"
#include "frame/tests/DemoTestEnvironment.h"
#include "devices/simulator/SimulatedChannel.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/fdt/Dtm.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// The exit code and the text that Main wrote to its output and error streams.
struct SRunResult {
    int code;
    std::string out;
    std::string err;
};

// Only newline characters are counted, so a one-line error message must end with a newline to
// count as one.
std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class DemoRunTest : public ::testing::Test {
protected:
    // Main runs inside the test process, with string streams in place of the console; its input is
    // empty, and it is given the folder above the schema folder.
    SRunResult RunProgram(std::vector<std::string> arguments)
    {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in;
        const int code = CDemoProgram::Main(arguments, std::filesystem::path(FRAME_SCHEMA_FOLDER).parent_path(),
                                            {in, out, err});
        return {code, out.str(), err.str()};
    }

    // Options built by the default constructor, with only the project path set to the test
    // folder's file.
    CDemoOptions Options() const
    {
        CDemoOptions options;
        options.project = m_project;
        return options;
    }

    // The line of a table that starts with the label.
    static std::string TableLine(const std::string& out, const std::string& label)
    {
        // A line matches when it is the label alone, as the heading "Output scaling" is, or when
        // it starts with the label followed by two spaces; the two spaces keep "Filter time" from
        // matching a longer label that merely begins with those words.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line == label || line.rfind(label + "  ", 0) == 0)
                return line;
        return "(no line for " + label + ")";
    }

    // The jobs' timers and the waits run on this virtual clock, so even 1900 ms answer delays take
    // no real time.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    CDemoTestEnvironment m_environment;
    std::filesystem::path m_project = m_environment.File("demo.project");
    std::istringstream m_in;
    std::ostringstream m_out;
};

TEST_F(DemoRunTest, TheWholeRunSucceedsAndTheLoadedInstanceHoldsTheSavedValues)
{
    const SRunResult result = RunProgram({"--project", m_project.string()});
    EXPECT_EQ(result.code, CDemoProgram::kSuccess) << result.err << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("All 25 values are equal."));
    EXPECT_THAT(result.out, Not(HasSubstr("DIFFERENT")));
    EXPECT_THAT(result.out, HasSubstr("answering OK"));
    EXPECT_THAT(result.out, Not(HasSubstr("DTM error")));
}

TEST_F(DemoRunTest, TheTableShowsTheUploadMenuAsTheDeviceHoldsIt)
{
    const SRunResult result = RunProgram({"--project", m_project.string()});
    // MatchesRegex must match the whole line. " +" takes any column padding, and dots and brackets
    // are escaped. The heading "Output scaling" has no value, and its members are indented by two
    // spaces.
    const std::pair<const char*, const char*> expected[] = {
        {"Tag", "Tag +PT-101 +ok"},
        {"Message", "Message +Calibrated 12 March 2024 +ok"},
        {"Installation date", "Installation date +12-03-2024 +ok"},
        {"Pressure unit", "Pressure unit +bar +ok"},
        {"Target mode", "Target mode +Auto +ok"},
        {"Input scaling [0]", "Input scaling \\[0\\] +10\\.000 +ok"},
        {"Output scaling", "Output scaling"},
        {"  Output at 100 %", "  Output at 100 % +10\\.000 +ok"},
        {"  Output at 0 %", "  Output at 0 % +0\\.000 +ok"},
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

// However late the device answers, the table is read after the upload has
// read everything: every record of the upload menu lists its members, each
// with its value read.
TEST_F(DemoRunTest, EveryRecordListsItsMembersHoweverLateTheDeviceAnswers)
{
    // The delays range from an immediate answer to almost two seconds, and each run starts a new
    // CDemoRun.
    for (const std::uint32_t delayMs : {0U, 10U, 200U, 450U, 1000U, 1900U}) {
        CDemoOptions options = Options();
        options.device.answerDelayMs = delayMs;
        // The run also opens the panel of function 2 and, with a panel time of 0, releases it at
        // once.
        options.panel = 2;
        options.panelTimeMs = 0;
        std::ostringstream out;
        CDemoRun run(std::move(options), FRAME_SCHEMA_FOLDER, m_in, out);
        ASSERT_TRUE(run.Execute()) << delayMs << " ms: " << out.str();
        const std::vector<SParameterRow>& rows = run.UploadedRows();
        std::size_t headings = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (!rows[row].IsHeading())
                continue;
            ++headings;
            std::size_t members = 0;
            // A heading's members are the rows that directly follow it at a greater depth;
            // counting stops at the first row of the same or lower depth.
            for (std::size_t next = row + 1; next < rows.size() && rows[next].depth > rows[row].depth; ++next)
                ++members;
            EXPECT_GT(members, 0U) << delayMs << " ms: the record " << rows[row].label << "\n" << out.str();
        }
        // Exactly one heading means that no record is split or repeated, whatever the delay.
        EXPECT_EQ(headings, 1U) << delayMs << " ms: the upload menu's one record, Output scaling";
        EXPECT_THAT(TableLine(out.str(), "  Output at 100 %"), MatchesRegex("  Output at 100 % +10\\.000 +ok"))
            << delayMs << " ms";
        EXPECT_THAT(TableLine(out.str(), "  Decimal places"), MatchesRegex("  Decimal places +2 +ok")) << delayMs << " ms";
    }
}

TEST_F(DemoRunTest, TheMethodAndTheDownloadReachTheDevice)
{
    CDemoRun run(Options(), FRAME_SCHEMA_FOLDER, m_in, m_out);
    ASSERT_TRUE(run.Execute()) << m_out.str();
    // Going by the label, 40 00 00 00 is 2.0 as a big-endian IEEE 754 single-precision value, the
    // setting that the default options download.
    EXPECT_EQ(*run.Channel().Image().Read(kFilterTimeRecord.slot, kFilterTimeRecord.index),
              (CDeviceImage::CBytes{0x40, 0x00, 0x00, 0x00}))
        << "the filter time 2.0 downloaded";
    EXPECT_EQ(*run.Channel().Image().Read(kCalPointLoRecord.slot, kCalPointLoRecord.index),
              (CDeviceImage::CBytes{0x00, 0x00, 0x00, 0x00}))
        << "the zero point adjusted";
    // The output shows the record's bytes before and after the download, 0.5 becoming 2.0.
    EXPECT_THAT(m_out.str(), HasSubstr("3F 00 00 00 -> 40 00 00 00"));
    EXPECT_THAT(m_out.str(), HasSubstr("CAL_POINT_LO: 0.050 bar -> 0.000 bar"));
    EXPECT_THAT(m_out.str(), HasSubstr("Set AI_PV_FTIME in the parameter document: .5 -> 2"));
}

// A new instance lives as a frame expects it to: its calls and the events
// they bring, in their order.
TEST_F(DemoRunTest, ANewInstanceRaisesTheEventsOfItsLifeInOrder)
{
    CDemoRun run(Options(), FRAME_SCHEMA_FOLDER, m_in, m_out);
    ASSERT_TRUE(run.Execute()) << m_out.str();
    std::vector<std::string> events = run.Frame().Events();
    // The list is cut after the first OnPreparedToRelease, so only events up to the instance's
    // release are checked.
    const auto firstRelease = std::find(events.begin(), events.end(), "OnPreparedToRelease");
    ASSERT_NE(firstRelease, events.end());
    events.erase(firstRelease + 1, events.end());
    // OnProgress entries are removed so that only the lifecycle events are compared by position.
    std::erase(events, "OnProgress");
    const std::vector<std::string> expected = {
        "OnFunctionChanged",  // InitNew
        "OnFunctionChanged",  // Config
        "OnFunctionChanged",  // SetCommunication
        "OnOnlineStateChanged(true)",
    };
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + expected.size()), expected);
    // An event that is missing gets the list's size as its position, so a check with two missing
    // events compares equal sizes and fails.
    const auto position = [&](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_LT(position("OnUploadFinished(true)"), position("OnDownloadFinished(true)"));
    // This check only proves that OnDownloadFinished(true) is in the list at all.
    EXPECT_LT(position("OnDownloadFinished(true)"), static_cast<std::ptrdiff_t>(events.size()));
    EXPECT_LT(position("OnDownloadFinished(true)"), position("OnParameterChanged")) << "changed at the first save";
    EXPECT_LT(position("OnParameterChanged"), position("OnOnlineStateChanged(false)"));
    EXPECT_LT(position("OnOnlineStateChanged(false)"), position("OnPreparedToReleaseCommunication"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnPreparedToRelease"), 1);
    EXPECT_EQ(events.back(), "OnPreparedToRelease");
    // Every lock the instance took from the frame must have been given back by the time the run
    // ends.
    EXPECT_EQ(run.Frame().Locked(), 0) << "every lock given back";
}

// A deleted instance is released without being saved.
TEST_F(DemoRunTest, ADeletedInstanceIsReleasedWithoutASaveRequest)
{
    plat::CComPtr<IDtm> dtm;
    // The DTM is created by its ProgID through the class table, as any frame would create it.
    ASSERT_EQ(plat::CreateInstanceByName(u"Hostlink.clsFDT12BusinessObject", IDtm::kIid, dtm.OutVoid()), S_OK);
    // This frame container is built directly, not through CDemoRun, so its events and save
    // requests come only from this one instance.
    const auto frame = plat::CreateComObject<CFrameContainer>(plat::Utf8ToUtf16(FRAME_SCHEMA_FOLDER), u"", m_out, false);
    const std::u16string deviceType = u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType "
                                      u"subDeviceType=\"" +
                                      std::u16string(CFrameRegistry::kSampleDeviceType) + u"\"/></FDT>";
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(dtm->Environment(plat::CBstr(u"PT-102").Get(), static_cast<IFdtContainer*>(frame.Get()), &done), S_OK);
    ASSERT_EQ(dtm->InitNew(plat::CBstr(deviceType).Get(), &done), S_OK);
    // Config runs with the maintenance user level, and done must be true before the instance can
    // be deleted.
    ASSERT_EQ(dtm->Config(plat::CBstr(u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"p\" "
                                      u"userName=\"u\"/></FDT>")
                              .Get(),
                          &done),
              S_OK);
    ASSERT_TRUE(done);
    // PrepareToDelete comes before PrepareToRelease, which marks the release as that of a deleted
    // instance.
    ASSERT_EQ(dtm->PrepareToDelete(&done), S_OK);
    ASSERT_TRUE(done);
    ASSERT_EQ(dtm->PrepareToRelease(&done), S_OK);
    ASSERT_TRUE(done);
    const std::vector<std::string>& events = frame->Events();
    // The release event may arrive later through the loop, so the test waits for it, up to 60000
    // ms of virtual time.
    EXPECT_TRUE(CFrameContainer::WaitFor(
        [&] { return std::find(events.begin(), events.end(), "OnPreparedToRelease") != events.end(); }, 60000));
    // A deleted instance must never ask its frame to save it.
    EXPECT_EQ(frame->SaveRequests(), 0);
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
    const std::string project = m_project.string();
    // --no-device fails with kFailure because the device refuses to connect, while bad arguments
    // fail with kUsage.
    const SCase cases[] = {
        {{"--no-device", "--project", project}, CDemoProgram::kFailure,
         "dtm_frame: the device does not answer: no connection to the simulated PROFIBUS DP-V1 device"},
        {{"--colour"}, CDemoProgram::kUsage, "dtm_frame: unknown argument \"--colour\""},
        {{"--project"}, CDemoProgram::kUsage, "dtm_frame: option --project needs a value"},
    };
    for (const SCase& failure : cases) {
        const SRunResult result = RunProgram(failure.arguments);
        EXPECT_EQ(result.code, failure.code) << failure.message;
        EXPECT_THAT(result.err, HasSubstr(failure.message));
        EXPECT_EQ(LineCount(result.err), 1u) << result.err;
        // No failing run reaches the comparison of saved and loaded values.
        EXPECT_THAT(result.out, Not(HasSubstr("values are equal")));
    }
}

} // namespace

namespace {

// A --set the DTM's core or its parameter document cannot take is bad
// usage, found while the DTM is only up: nothing is read from or written
// to the device.
TEST_F(DemoRunTest, ASettingTheDtmCannotTakeIsBadUsageBeforeAnyOnlineStep)
{
    struct SCase {
        const char* setting;
        const char* message;
    };
    // The filter time range 0..32 refuses -0.5 and 32.01 as well as 99. Read-only parameters are
    // refused with their value quoted. IDENTIFICATION_MENU, although it is a name the DTM uses, is
    // not a parameter that can be set.
    const SCase cases[] = {
        {"NO_SUCH_PARAMETER=1", "dtm_frame: the DTM has no parameter \"NO_SUCH_PARAMETER\""},
        {"AI_PV_FTIME=fast", "dtm_frame: the parameter \"AI_PV_FTIME\" takes a number, not \"fast\""},
        {"AI_PV_FTIME=99",
         "dtm_frame: the value \"99\" of the parameter \"AI_PV_FTIME\" is refused: the parameter allows 0..32"},
        {"AI_PV_FTIME=-0.5",
         "dtm_frame: the value \"-0.5\" of the parameter \"AI_PV_FTIME\" is refused: the parameter allows 0..32"},
        {"AI_PV_FTIME=32.01",
         "dtm_frame: the value \"32.01\" of the parameter \"AI_PV_FTIME\" is refused: the parameter allows 0..32"},
        {"DEVICE_MAN_ID=5", "dtm_frame: the parameter \"DEVICE_MAN_ID\" is read-only: \"5\" cannot be set"},
        {"DEVICE_SER_NUM=X1", "dtm_frame: the parameter \"DEVICE_SER_NUM\" is read-only: \"X1\" cannot be set"},
        {"IDENTIFICATION_MENU=1", "dtm_frame: the DTM has no parameter \"IDENTIFICATION_MENU\""},
    };
    for (const SCase& c : cases) {
        const SRunResult result = RunProgram({"--project", m_project.string(), "--set", c.setting});
        EXPECT_EQ(result.code, CDemoProgram::kUsage) << c.setting;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.setting;
        // These two texts come from the upload and the method, so their absence shows that the
        // refusal came before any online step.
        EXPECT_THAT(result.out, Not(HasSubstr("Upload from the simulated"))) << c.setting;
        EXPECT_THAT(result.out, Not(HasSubstr("Running the method"))) << c.setting;
    }
}

// The range's ends are values the variable takes: they reach the device.
TEST_F(DemoRunTest, AValueAtTheEndOfTheRangeIsTakenAndDownloaded)
{
    CDemoOptions options = Options();
    // 32, the upper end of the range, replaces the default setting of 2.0.
    options.settings = {{"AI_PV_FTIME", "32"}};
    CDemoRun run(std::move(options), FRAME_SCHEMA_FOLDER, m_in, m_out);
    ASSERT_TRUE(run.Execute()) << m_out.str();
    // Going by the label, 42 00 00 00 is 32.0 in the same big-endian IEEE 754 form as the 2.0
    // above.
    EXPECT_EQ(*run.Channel().Image().Read(kFilterTimeRecord.slot, kFilterTimeRecord.index),
              (CDeviceImage::CBytes{0x42, 0x00, 0x00, 0x00}))
        << "the filter time 32.0 downloaded";
}

} // namespace

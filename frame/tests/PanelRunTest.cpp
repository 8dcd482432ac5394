// The panel of a DTM function in the frame, end to end: the sample device's
// process values (function 6) opened after the upload, kept open for a
// minute of virtual time while the frame's main loop runs the panel's
// timers, released, and the DTM released after it.
#include "core/com/Context.h"
#include "frame/DemoRecords.h"
#include "frame/DemoRun.h"
#include "frame/FrameContainer.h"
#include "frame/tests/DemoTestEnvironment.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using SRead = CSimulatedChannel::SRecordRead;
using SRecord = std::pair<std::int32_t, std::int32_t>;

constexpr std::int32_t kProcessValueFunction = 6;
constexpr std::int32_t kOnlineParameterisation = 2;
constexpr std::uint32_t kMinuteMs = 60000;
// The refresh collects on its first trigger tick (2 s), frees itself on the
// second (4 s), and the asynchronizer's next tick starts the first read.
constexpr std::uint64_t kFirstRefreshReadMs = 4500;

SRecord RecordOf(const SRead& read)
{
    return {read.slot, read.index};
}

SRecord RecordOf(SRecordAddress address)
{
    return {address.slot, address.index};
}

std::size_t Count(const std::vector<std::string>& events, const std::string& event)
{
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

std::ptrdiff_t Position(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) - events.begin();
}

class PanelRunTest : public ::testing::Test {
protected:
    CDemoOptions PanelOptions() const
    {
        CDemoOptions options;
        options.project = m_environment.File("panel.project");
        options.panel = kProcessValueFunction;
        options.panelTimeMs = kMinuteMs;
        return options;
    }

    CTestClock<plat::CLoopVirtualClock> m_clock;
    CDemoTestEnvironment m_environment;
    std::istringstream m_in;
    std::ostringstream m_out;
};

TEST_F(PanelRunTest, TheProcessValuePanelReadsOldestFirstShowsTheDeviceAndLetsTheDtmGo)
{
    CDemoRun run(PanelOptions(), FRAME_SCHEMA_FOLDER, m_in, m_out);
    // The device measures what the description's defaults are not.
    CDeviceImage& device = run.Channel().Image();
    device.Put(kPrimaryValueRecord.slot, kPrimaryValueRecord.index, {0x40, 0x70, 0x00, 0x00, 0x80}); // 3.75, Good
    device.Put(kOutputRecord.slot, kOutputRecord.index, {0x40, 0xE8, 0x00, 0x00, 0x40});             // 7.25, Uncertain
    ASSERT_TRUE(run.Execute()) << m_out.str();
    const SPanelSession& panel = run.Panel();

    // The page's start reads the pressure it shows as its display value.
    ASSERT_FALSE(panel.reads.empty()) << m_out.str();
    EXPECT_EQ(panel.reads.front(), (SRead{kPrimaryValueRecord.slot, kPrimaryValueRecord.index, 0}))
        << "the start's read";

    // The refresh reads one record at a time, always the one whose values
    // were read longest ago (the output never was), each record once a cycle.
    std::map<SRecord, std::int64_t> lastRead;
    const auto readAt = [&](SRecord record) {
        const auto found = lastRead.find(record);
        return found == lastRead.end() ? std::int64_t{-1} : found->second;
    };
    const auto firstRefreshed = std::find_if(panel.reads.begin(), panel.reads.end(),
                                             [](const SRead& read) { return read.atMs > 0; });
    for (auto read = panel.reads.begin(); read != firstRefreshed; ++read)
        lastRead[RecordOf(*read)] = 0;
    const std::vector<SRead> refreshed(firstRefreshed, panel.reads.end());
    ASSERT_FALSE(refreshed.empty()) << m_out.str();
    EXPECT_EQ(refreshed.front(), (SRead{kOutputRecord.slot, kOutputRecord.index, kFirstRefreshReadMs}))
        << "first the output, never read";
    for (const SRead& read : refreshed) {
        for (const SRecordAddress other : {kPrimaryValueRecord, kOutputRecord})
            EXPECT_LE(readAt(RecordOf(read)), readAt(RecordOf(other)))
                << "slot " << read.slot << ", index " << read.index << " after " << read.atMs << " ms: oldest first";
        lastRead[RecordOf(read)] = static_cast<std::int64_t>(read.atMs);
    }
    EXPECT_EQ(lastRead.size(), 2u) << "both records read";
    EXPECT_GE(refreshed.size(), 10u) << "cyclically, through the minute";
    EXPECT_LT(refreshed.back().atMs, kMinuteMs) << "within the minute";

    // Each row shows the device's value: pressure, its status, output, its status.
    EXPECT_EQ(panel.shown, (std::vector<std::string>{"3.750", "Good", "7.250", "Uncertain"}));

    // The panel agrees to go once it has told the frame that it closed, and
    // leaves no timer behind; the DTM's release takes the core context along.
    EXPECT_TRUE(panel.released) << "PrepareToRelease";
    const std::vector<std::string>& events = run.Frame().Events();
    EXPECT_EQ(Count(events, "OnApplicationClosed"), 1u) << "the frame told once";
    EXPECT_LT(Position(events, "OnUploadFinished(true)"), Position(events, "OnApplicationClosed"));
    EXPECT_LT(Position(events, "OnApplicationClosed"), Position(events, "OnPreparedToReleaseCommunication"))
        << "before the DTM's release";
    EXPECT_EQ(panel.timersAfter, panel.timersBefore) << "the panel's timers gone with it";
    EXPECT_EQ(plat::CEventLoop::Current().TimerCount(), 0u) << "none left after the DTM";
    ASSERT_NE(panel.contextAddress, 0) << "the panel's core context";
    EXPECT_EQ(LiveLibraryContext(panel.contextAddress), nullptr) << "gone with the DTM";
}

// The online parameterisation opens on the top menu's folders; the frame
// opens one by its label as the user does, by a click, and the page then
// shows the device's values (the filter time the device holds, 2.0, not
// the description's 0.5) with their units, and reads what is not yet read.
TEST_F(PanelRunTest, APageOfTheOnlineParameterisationOpensByItsLabelAndShowsTheDevice)
{
    struct SCase {
        const char* page;
        std::vector<std::string> shown;
        bool reads;
    };
    const SCase cases[] = {
        {"Identification", {"222"}, false},
        {"Analog input", {"Linear", "bar", "2.000", "9.000"}, false},
        {"Process value", {"3.750", "Good"}, true},
    };
    for (const SCase& test : cases) {
        CDemoOptions options = PanelOptions();
        options.panel = kOnlineParameterisation;
        options.panelPage = test.page;
        options.panelTimeMs = CDemoOptions::kDefaultPanelTimeMs;
        std::ostringstream out;
        CDemoRun run(std::move(options), FRAME_SCHEMA_FOLDER, m_in, out);
        CDeviceImage& device = run.Channel().Image();
        device.Put(kFilterTimeRecord.slot, kFilterTimeRecord.index, {0x40, 0x00, 0x00, 0x00});
        device.Put(kPrimaryValueRecord.slot, kPrimaryValueRecord.index, {0x40, 0x70, 0x00, 0x00, 0x80});
        ASSERT_TRUE(run.Execute()) << test.page << out.str();
        const SPanelSession& panel = run.Panel();
        EXPECT_THAT(out.str(), HasSubstr(std::string("opened the page \"") + test.page + "\"")) << test.page;
        for (const std::string& text : test.shown)
            EXPECT_THAT(panel.shown, Contains(text)) << test.page << ": " << out.str();
        EXPECT_THAT(panel.shown, Not(Contains("Diagnosis"))) << test.page << ": the top menu's folders are gone";
        EXPECT_EQ(!panel.reads.empty(), test.reads) << test.page << ": " << out.str();
        EXPECT_TRUE(panel.released) << test.page;
    }
}

// Without a page the panel shows the top menu's folders and opens none.
TEST_F(PanelRunTest, WithoutAPageThePanelShowsTheTopMenusFolders)
{
    CDemoOptions options = PanelOptions();
    options.panel = kOnlineParameterisation;
    options.panelTimeMs = CDemoOptions::kDefaultPanelTimeMs;
    CDemoRun run(std::move(options), FRAME_SCHEMA_FOLDER, m_in, m_out);
    ASSERT_TRUE(run.Execute()) << m_out.str();
    EXPECT_EQ(run.Panel().shown, (std::vector<std::string>{"Identification", "Process value", "Calibration",
                                                           "Analog input", "Diagnosis"}));
    EXPECT_THAT(m_out.str(), Not(HasSubstr("opened the page")));
}

// A label the panel does not show is bad usage, named with the labels it
// shows; the panel and the DTM are still let go.
TEST_F(PanelRunTest, AnUnknownPageIsBadUsageNamingThePagesThePanelOffers)
{
    CDemoOptions options = PanelOptions();
    options.panel = kOnlineParameterisation;
    options.panelPage = "Identifikation";
    CDemoRun run(std::move(options), FRAME_SCHEMA_FOLDER, m_in, m_out);
    try {
        run.Execute();
        ADD_FAILURE() << "no page \"Identifikation\": " << m_out.str();
    } catch (const EUsageError& error) {
        EXPECT_STREQ(error.what(), "the panel offers no page \"Identifikation\"; it offers \"Identification\", "
                                   "\"Process value\", \"Calibration\", \"Analog input\", \"Diagnosis\"");
    }
    EXPECT_EQ(Count(run.Frame().Events(), "OnPreparedToRelease"), 1u) << "the DTM let go";
    EXPECT_EQ(plat::CEventLoop::Current().TimerCount(), 0u) << "no timer left";
}

} // namespace

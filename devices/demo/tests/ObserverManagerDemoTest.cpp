// The SDK manager's observer manager end to end: the business object online
// over the sample device's simulated DP-V1 channel, the observer manager a
// direct GUI sink of the real core, its batches running on the loop's timer
// in virtual time. An online variable marked for reading gets its value
// after one asynchronous read; a read left unanswered holds the read slot
// until the release of the communication ends it, and going offline
// forgets it; the connection changes reach module A through the observer
// manager.
#include "devices/demo/tests/SDKOnlineDemoFixture.h"

#include "devices/demo/DemoObjectIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFilterTimeSlot = 3;
constexpr std::int32_t kFilterTimeIndex = 32;
constexpr int kSettleCycles = 10;

class ObserverManagerDemoTest : public CSDKOnlineDemoFixture {
protected:
    void SetUp() override
    {
        CSDKOnlineDemoFixture::SetUp();
        m_channel->Image().Put(kFilterTimeSlot, kFilterTimeIndex, Float(0.5F));
    }

    std::size_t CountOfCall(const std::string& call) const
    {
        const std::vector<std::string>& calls = m_moduleA.First().Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(ObserverManagerDemoTest, AnOnlineVariableIsReadOnceAndTheReleaseEndsAPendingRead)
{
    UpToCommunicationSet();
    EXPECT_EQ(m_moduleA.First().Calls().front(), "OnConnectionStatusChange(PROFIBUS, 2)") << "A made offline";
    GoOnline();
    EXPECT_EQ(CountOfCall("OnConnectionStatusChange(PROFIBUS, 0)"), 1u) << "A hears the connection once";

    SObserved& filterTime = ObserveOnline(u"AI_PV_FTIME");
    RunCycles(kSettleCycles);
    ASSERT_FALSE(filterTime.values->empty()) << "the uploaded value handed over";
    EXPECT_EQ(filterTime.values->back(), 0.5F) << "the uploaded value";

    // Marked for reading: one asynchronous read brings the device's value.
    m_channel->Image().Put(kFilterTimeSlot, kFilterTimeIndex, Float(0.75F));
    Manager().InvalidateAllVariables();
    const std::size_t before = m_channel->RequestCount();
    RunCycles(kSettleCycles);
    EXPECT_EQ(m_channel->RequestCount(), before + 1) << "one read";
    EXPECT_EQ(filterTime.values->back(), 0.75F) << "the device's value";
    EXPECT_TRUE(Observers().IsReadSlotFree()) << "the read ended";

    // A read the device does not answer holds the slot.
    m_channel->putSilent(true);
    Manager().InvalidateAllVariables();
    RunCycles(2);
    EXPECT_FALSE(Observers().IsReadSlotFree()) << "the read is pending";
    EXPECT_EQ(Observers().PendingReadId(), demo::kAiPvFtime) << "the filter time's read";
    RunCycles(kSettleCycles);
    EXPECT_EQ(m_channel->RequestCount(), before + 2) << "no second read while one is pending";

    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->PrepareToReleaseCommunication(&done), S_OK) << "PrepareToReleaseCommunication";
    EXPECT_TRUE(done) << "accepted";
    EXPECT_EQ(m_moduleA.First().Calls().back(), "OnConnectionStatusChange(PROFIBUS, 1)") << "A hears: going offline";
    RunJobs();
    EXPECT_TRUE(Observers().IsReadSlotFree()) << "the release ended the read, which the core showed";
    ASSERT_EQ(m_dtm->ReleaseCommunication(&done), S_OK) << "ReleaseCommunication";
    RunLoop();
    EXPECT_TRUE(Observers().IsOffline()) << "offline";
    EXPECT_TRUE(Observers().IsReadSlotFree()) << "the slot stays free";
    EXPECT_EQ(Observers().PendingReadId(), -1) << "going offline forgets the read";
    EXPECT_EQ(m_moduleA.First().Calls().back(), "OnConnectionStatusChange(PROFIBUS, 2)") << "A hears: offline";
}

} // namespace

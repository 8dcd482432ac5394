// The container's life signal: when one is due (the 250 ms rule on the
// unsigned tick count, the wrap), which colour each bar style and cause
// give, and the signals a hosted bar receives on a virtual clock.
#include "panels/host/LifeSignal.h"

#include "panels/host/tests/HostedBar.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using hostpanels::ELifeSignalCause;
using hostpanels::GiveLifeSignal;
using hostpanels::IsLifeSignalDue;
using hostpanels::LifeSignalColor;

// The value at which a 32-bit tick read as signed turns negative. The cases across it show that
// the rule compares the counts as unsigned.
constexpr std::uint32_t kSignedWrap = 0x80000000u;

// Worked cases: 1000 to 1250 is exactly 250 ms and not due, while 1000 to 1251 is due. A now below
// last counts as a wrap and is due at once, even one ms back. kSignedWrap-100 to kSignedWrap+100
// is 200 ms and not due.
TEST(LifeSignalRuleTest, ASignalIsDueAfterMoreThan250MsOrWhenTheTickWrapped)
{
    const struct {
        const char* label;
        std::uint32_t last;
        std::uint32_t now;
        bool due;
    } cases[] = {
        {"first signal at start", 0, 0, false},
        {"100 ms on", 1000, 1100, false},
        {"exactly 250 ms on", 1000, 1250, false},
        {"251 ms on", 1000, 1251, true},
        {"the tick wrapped below the last", 0xFFFFFF00u, 0x10, true},
        {"the tick went back", 5000, 4999, true},
        {"across 2^31, 200 ms on", kSignedWrap - 100, kSignedWrap + 100, false},
        {"across 2^31, 300 ms on", kSignedWrap - 100, kSignedWrap + 200, true},
        {"just past 2^31 after a signal at 0", 0, kSignedWrap + 10, true},
        {"the highest tick, 250 ms on", 0xFFFFFFFFu - 250, 0xFFFFFFFFu, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IsLifeSignalDue(test.last, test.now), test.due) << test.label;
}

// The colour is optional, and nullopt means no signal is drawn, as for i_bbsNone and an
// out-of-range style such as 5. The big bar always gives 1. The small bar gives 2 for either
// communication cause, and for a shown object only while definitions wait.
TEST(LifeSignalRuleTest, EachStyleAndCauseHasItsColour)
{
    const struct {
        const char* label;
        i_enumBottomBarStyle style;
        ELifeSignalCause cause;
        bool waiting;
        std::optional<std::int32_t> color;
    } cases[] = {
        {"big bar, shown object", i_bbsBig, ELifeSignalCause::ShownObject, true, 1},
        {"big bar, communication", i_bbsBig, ELifeSignalCause::CommunicationStarted, false, 1},
        {"small bar, shown object, definitions waiting", i_bbsSmall, ELifeSignalCause::ShownObject, true, 2},
        {"small bar, shown object, none waiting", i_bbsSmall, ELifeSignalCause::ShownObject, false, 1},
        {"small bar, started", i_bbsSmall, ELifeSignalCause::CommunicationStarted, false, 2},
        {"small bar, in progress", i_bbsSmall, ELifeSignalCause::CommunicationInProgress, false, 2},
        {"no bar", i_bbsNone, ELifeSignalCause::ShownObject, true, std::nullopt},
        {"unknown style", static_cast<i_enumBottomBarStyle>(5), ELifeSignalCause::CommunicationStarted, true,
         std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(LifeSignalColor(test.style, test.cause, test.waiting), test.color) << test.label;
}

// Hosted-bar fixture on a virtual clock starting at 10000 ms. CScopedClock installs that clock for
// the fixture's life, so GiveLifeSignal reads it. m_last starts at 0, which makes the first signal
// due.
class LifeSignalTest : public CHostedBarTest {
protected:
    // The column the small indicator shows: 1 green, 2 yellow.
    int SmallColumn() { return BarChild(BottomBarControl::kSmallIndicatorStrip).Left() < 0 ? 2 : 1; }
    void Give(ELifeSignalCause cause, bool waiting = false)
    {
        // Always the small bar, so each shown signal advances SmallFrame and can move the
        // indicator strip.
        GiveLifeSignal(*m_bar, m_last, cause, i_bbsSmall, waiting);
    }

    plat::CVirtualClock m_clock{10000};
    plat::CScopedClock m_scope{m_clock};
    std::uint32_t m_last = 0;
};

TEST_F(LifeSignalTest, ShownObjects100MsApartGiveOneSignalAndAWrappedTickOneAtOnce)
{
    Give(ELifeSignalCause::ShownObject);
    EXPECT_EQ(m_bar->SmallFrame(), 1) << "the first signal";
    EXPECT_EQ(m_last, 10000u) << "its time kept";
    // SmallFrame counts the signals shown: 1 after the first, still 1 after 100 ms, and 2 at 300
    // ms, which is past the 250 ms rule.
    m_clock.Advance(100);
    Give(ELifeSignalCause::ShownObject);
    EXPECT_EQ(m_bar->SmallFrame(), 1) << "100 ms later: none";
    EXPECT_EQ(m_last, 10000u) << "the time stays";
    m_clock.Advance(200);
    Give(ELifeSignalCause::CommunicationInProgress);
    EXPECT_EQ(m_bar->SmallFrame(), 2) << "300 ms after the first: due";

    // The 32-bit tick now reads 0x10, below m_last of 0xFFFFFFF0. That counts as a wrap, so the
    // signal comes at once and 0x10 is stored.
    m_clock.Set(0x1'0000'0010u);
    m_last = 0xFFFFFFF0u;
    Give(ELifeSignalCause::ShownObject);
    EXPECT_EQ(m_bar->SmallFrame(), 3) << "the tick count wrapped: at once";
    EXPECT_EQ(m_last, 0x10u) << "the wrapped tick kept";
}

// A started communication signals without the 250 ms rule. Three calls at the same instant
// therefore give frame 3, and only the shown object's call set m_last.
TEST_F(LifeSignalTest, AStartedCommunicationAlwaysSignalsAndKeepsTheTime)
{
    Give(ELifeSignalCause::ShownObject);
    Give(ELifeSignalCause::CommunicationStarted);
    Give(ELifeSignalCause::CommunicationStarted);
    EXPECT_EQ(m_bar->SmallFrame(), 3) << "every start signals";
    EXPECT_EQ(m_last, 10000u) << "a start leaves the time alone";
    EXPECT_EQ(SmallColumn(), 2) << "communication: the second column";
}

TEST_F(LifeSignalTest, TheSmallBarShowsTheSecondColumnWhileDefinitionsWait)
{
    Give(ELifeSignalCause::ShownObject, true);
    EXPECT_EQ(SmallColumn(), 2) << "definitions waiting";
    m_clock.Advance(251);
    Give(ELifeSignalCause::ShownObject, false);
    EXPECT_EQ(SmallColumn(), 1) << "none waiting";
}

// i_bbsNone draws nothing, yet m_last still moves from 0 to the clock's 10000.
TEST_F(LifeSignalTest, WithoutABarTheTimeStillMoves)
{
    GiveLifeSignal(*m_bar, m_last, ELifeSignalCause::ShownObject, i_bbsNone, false);
    EXPECT_EQ(m_bar->SmallFrame(), 0) << "no signal shown";
    EXPECT_EQ(m_last, 10000u) << "but the time kept";
}

} // namespace

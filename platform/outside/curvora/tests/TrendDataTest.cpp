// The chart's data without a window: design state, which points count for
// ranges, the point buffer, following the time and saved views.
#include "platform/outside/curvora/TrendData.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace plat::curvora;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The order matters: AppendPoint stamps `time` on whatever SetNextValue or SetNextInvalid last
// left for that curve, as the invalid point at 49-50 relies on.
void AppendValue(CTrendData& data, LONG curve, double value, DATE time)
{
    data.SetNextValue(curve, value);
    data.AppendPoint(curve, time);
}

} // namespace

// Curves are indexed from 0 but named from 1, while scales are numbered 1 to 6. Curve index 6, the
// seventh, gets scale 0, which keeps it off every scale. Index 12 is not a curve, and 0 and 7 are
// not scales.
TEST(TrendData, StartsWithTheDesignNamesAndTheFirstSixCurvesOnTheirScales)
{
    const CTrendData data;
    EXPECT_EQ(data.Curve(0).text, u"Curve 1");
    EXPECT_EQ(data.Curve(11).text, u"Curve 12");
    EXPECT_EQ(data.Scale(1).text, u"Data 1");
    EXPECT_EQ(data.Scale(6).text, u"Data 6");
    EXPECT_EQ(data.timeText, u"Time");
    EXPECT_EQ(data.Curve(5).scale, 6);
    EXPECT_EQ(data.Curve(6).scale, 0) << "curves 7 to 12 hidden";
    EXPECT_EQ(data.Curve(3).printIndex, -1);
    EXPECT_FALSE(CTrendData::IsCurve(12));
    EXPECT_FALSE(CTrendData::IsScale(0));
    EXPECT_FALSE(CTrendData::IsScale(7));
}

TEST(TrendData, OnlyValidFinitePointsOfShownCurvesCountForRanges)
{
    CTrendData data;
    // Following is off so that the appended times leave timeShown where it is while the ranges are
    // checked.
    data.followMode = false;
    // Only the points at 10 (value 5) and 14 (value 7) are finite and valid. The NaN value, the
    // infinite value, the NaN time and the invalid point at 13 are all left out, which gives
    // values {5, 7} and times {10, 14}.
    AppendValue(data, 0, 5, 10);
    AppendValue(data, 0, kNaN, 11);
    AppendValue(data, 0, kInfinity, 12);
    AppendValue(data, 0, 100, kNaN);
    data.SetNextInvalid(0, -1);
    data.AppendPoint(0, 13);
    AppendValue(data, 0, 7, 14);
    // Curve index 6 sits on scale 0, so its 1000 counts for no scale, but its time 15 still widens
    // TimeDataRange to {10, 15}.
    AppendValue(data, 6, 1000, 15);

    STrendRange times;
    STrendRange values;
    ASSERT_TRUE(data.CurveBounds(0, times, values));
    EXPECT_EQ(values, (STrendRange{5, 7}));
    EXPECT_EQ(times, (STrendRange{10, 14}));
    EXPECT_EQ(data.ScaleDataRange(1), (STrendRange{5, 7}));
    EXPECT_TRUE(data.ScaleInUse(1));
    EXPECT_EQ(data.TimeDataRange(), (STrendRange{10, 15})) << "every finite time, the hidden curve's too";
    EXPECT_FALSE(data.ScaleInUse(2));

    // Putting curve 7 on scale 1 merges its 1000 with 5..7. Hiding curve 0 afterwards leaves 1000
    // as both ends.
    data.Curve(6).scale = 1;
    EXPECT_EQ(data.ScaleDataRange(1), (STrendRange{5, 1000})) << "curve 7 now drawn against scale 1";
    data.Curve(0).scale = 0;
    EXPECT_EQ(data.ScaleDataRange(1), (STrendRange{1000, 1000})) << "a hidden curve does not count";
}

TEST(TrendData, WithoutPointsTheDataRangesAreTheShownOnes)
{
    CTrendData data;
    data.Scale(2).shown = {-3, 9};
    data.timeShown = {100, 101};
    EXPECT_EQ(data.ScaleDataRange(2), (STrendRange{-3, 9}));
    EXPECT_EQ(data.TimeDataRange(), (STrendRange{100, 101}));
    STrendRange times{1, 2};
    STrendRange values{3, 4};
    // With no points CurveBounds returns false, and the ranges fall back to the shown ones instead
    // of being empty.
    EXPECT_FALSE(data.CurveBounds(1, times, values));
    EXPECT_EQ(values, (STrendRange{3, 4})) << "left alone";
}

TEST(TrendData, EachCurveKeepsItsNewestPoints)
{
    CTrendData data;
    data.followMode = false;
    // Ten more appends than the buffer holds, each with value i. The ten oldest are dropped, so
    // the front value is 10.
    const auto total = static_cast<int>(CTrendData::kPointsPerCurve) + 10;
    for (int i = 0; i < total; ++i)
        AppendValue(data, 2, i, i);
    EXPECT_EQ(data.Curve(2).points.size(), CTrendData::kPointsPerCurve);
    EXPECT_EQ(data.Curve(2).points.front().value, 10) << "the oldest ten went";
    data.ClearCurve(2);
    EXPECT_TRUE(data.Curve(2).points.empty());
}

TEST(TrendData, FollowingMovesOnlyAForwardRangeAndOnlyForLaterPoints)
{
    struct SCase {
        const char* label;
        STrendRange shown;
        bool follow;
        DATE time;
        STrendRange expected;
    };
    // For {10, 20} with a point at 25, the range keeps its width of 10 and ends at the new time,
    // giving {15, 25}. The other cases each break one condition: following is on, min < max, the
    // time is finite and the time lies past the end.
    const SCase cases[] = {
        {"beyond the end", {10, 20}, true, 25, {15, 25}},         {"inside", {10, 20}, true, 15, {10, 20}},
        {"before the start", {10, 20}, true, 5, {10, 20}},        {"following off", {10, 20}, false, 25, {10, 20}},
        {"backward range", {20, 10}, true, 25, {20, 10}},         {"empty range", {20, 20}, true, 25, {20, 20}},
        {"time not finite", {10, 20}, true, kInfinity, {10, 20}},
    };
    for (const SCase& test : cases) {
        CTrendData data;
        data.timeShown = test.shown;
        data.followMode = test.follow;
        AppendValue(data, 0, 1, test.time);
        EXPECT_EQ(data.timeShown, test.expected) << test.label;
    }
}

// SaveView hands out a token. RestoreView(token, true) puts the view back and forgets the token,
// while false puts it back and keeps it.
TEST(TrendData, SavedViewsComeBackByTokenUntilForgotten)
{
    CTrendData data;
    SHORT first = 0;
    ASSERT_TRUE(data.SaveView(first));
    const STrendView saved = data.view;
    data.view = {.ruler = false,
                 .curveButtons = false,
                 .dockingScales = false,
                 .followModeButton = false,
                 .zoomEnabled = true,
                 .borderStyle = 0};
    SHORT second = 0;
    ASSERT_TRUE(data.SaveView(second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(data.RestoreView(first, true));
    EXPECT_EQ(data.view, saved);
    EXPECT_FALSE(data.RestoreView(first, true)) << "forgotten";
    EXPECT_TRUE(data.RestoreView(second, false));
    EXPECT_FALSE(data.view.ruler);
    EXPECT_TRUE(data.RestoreView(second, true)) << "kept until forgotten";
}

// After 32767 saves SaveView fails instead of reusing a token. Forgetting token 5 frees it, and
// the next save gets 5 back.
TEST(TrendData, TokensRunOutRatherThanRepeat)
{
    CTrendData data;
    SHORT token = 0;
    for (int i = 0; i < 32767; ++i)
        ASSERT_TRUE(data.SaveView(token)) << i;
    EXPECT_FALSE(data.SaveView(token)) << "every token taken";
    EXPECT_TRUE(data.RestoreView(5, true));
    ASSERT_TRUE(data.SaveView(token));
    EXPECT_EQ(token, 5) << "the one freed";
}

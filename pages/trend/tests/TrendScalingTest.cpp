// The trend page's fits, zooms and Y scale optimisation over the recording
// chart: what is written, in which order, inside one redraw suspension;
// the power of ten above a value; an overflowing zoom; the page's buttons.
#include "pages/trend/StdTrend.h"
#include "pages/trend/TrendScaling.h"
#include "pages/trend/tests/TrendPageTest.h"
#include "pages/trend/tests/TrendTestContext.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RecordingTrendChart.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using plotwidgets::CTrendScaling;
using plotwidgets::ETrendZoom;

constexpr std::int32_t kVariableId = 101;

// Each test gets the trend control in a top-level site and a driver over it. Recorded calls are
// cleared after setup, so a test's expectations see only the calls it causes. Members are built in
// declaration order and destroyed in reverse, so m_chart is constructed before the site and
// destroyed after it.
class TrendScalingTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        ASSERT_EQ(m_site.Create(plat::curvora::kTrendProgId, 6000, 4000), S_OK);
        m_driver = plotwidgets::CTrendChartDriver(m_site.Object());
        // Creating the control and the driver records calls of its own; clearing here keeps them
        // out of every test's expected lists.
        Chart().ClearCalls();
    }
    void TearDown() override
    {
        m_site.Destroy();
        CComTest::TearDown();
    }

    // Tests that destroy and re-create the site go on calling this and expect to reach the chart
    // of the new control.
    CRecordingTrendChart& Chart() { return *CRecordingTrendChart::Latest(); }

    void StorePoints(LONG curve, const std::vector<double>& values)
    {
        // The time is raised before each append, so the first point lies at 36526 + 1/86400 and
        // each later one 1/86400 after the one before.
        double time = 36526;
        for (const double value : values) {
            // The value is set before the append so that the appended point carries it along with
            // its time.
            Chart().Data().SetNextValue(curve, value);
            Chart().Data().AppendPoint(curve, time += 1.0 / 86400);
        }
    }

    // The variable as the page holds it, with its current value and its type's range.
    plat::CComPtr<ICDDVariable> Variable(double value, std::optional<std::pair<double, double>> range = {},
                                         double scaling = 1.0)
    {
        // Each call registers kVariableId again with the given current value, then rebuilds its
        // type as a four-byte float with the given scaling factor.
        CDDVariable& variable = m_context->AddVariable(kVariableId, "VALUE", "Value", value);
        CDDType type(ddvTFloat);
        type.putSize(4);
        type.putScalingFactor(scaling);
        // Without a range the type carries no bounds; the expected writes then use -1000000 to
        // 1000000 as the scale's range.
        if (range) {
            type.putMaxRangeNo(0);
            type.putMinMaxValue(0, CDDCommonVariant(range->first), CDDCommonVariant(range->second));
        }
        variable.putTypeInfo(type);
        plat::CComPtr<ICDDVariable> wrapped;
        // The page's own view of the variable is fetched by id and cast, so the scaling code reads
        // it the way the page would.
        m_context->Shown(kVariableId)->get_CastToVariable(wrapped.Out());
        return wrapped;
    }

    void SetYRange(LONG scale, double low, double high)
    {
        // Only the shown range is set; the recording chart reports it back when the scaling code
        // reads the actual range.
        Chart().Data().Scale(scale).shown = {low, high};
    }

    CRecordingTrendChart::CRegistration m_chart;
    plat::CComPtr<CTrendTestContext> m_context = plat::CreateComObject<CTrendTestContext>();
    plat::CTopLevelSite m_site;
    plotwidgets::CTrendChartDriver m_driver;
};

// These are the four writes, in order, that OptimizeCurveScale is expected to make on Y scale 1:
// the type range first, then the shown range.
std::vector<std::string> RangesWritten(double rangeLow, double rangeHigh, double showLow, double showHigh)
{
    // Numbers are trimmed as the recording chart writes them. For example, 100.0 becomes
    // "100.000000", then "100." after the trailing zeros go, then "100"; 0.0 becomes "0." and then
    // "0"; -0.5 stays "-0.5".
    const auto text = [](double value) {
        std::string written = std::to_string(value);
        written.erase(written.find_last_not_of('0') + 1);
        if (written.back() == '.')
            written.pop_back();
        return written;
    };
    return {"YScRangeMin(1) = " + text(rangeLow), "YScRangeMax(1) = " + text(rangeHigh),
            "YScActualRangeMin(1) = " + text(showLow), "YScActualRangeMax(1) = " + text(showHigh)};
}

} // namespace

// The sign is kept, so -7 gives -10 and -0.05 gives -0.1. Values below one give 1 or a fraction,
// so 0.5 gives 1.
TEST(TrendPowerOfTen, IsTheNextPowerOfTenAboveTheMagnitudeWithTheSign)
{
    const struct {
        double value;
        double power;
    } cases[] = {{45, 100}, {0.5, 1}, {-7, -10}, {100, 1000}, {1000, 1000}, {1, 10}, {-0.05, -0.1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CTrendScaling::PowerOfTenAbove(c.value), c.power) << c.value;
}

// Each case pairs a current value, an optional type range and stored points with the exact writes
// expected. The "highest exactly 0" cases show that a type range replaces the ±1000000 bounds and
// also the shown range that would otherwise be chosen.
TEST_F(TrendScalingTest, OptimizeCurveScaleWritesTheRangesFromTheValueTheTypeAndThePoints)
{
    const struct {
        const char* label;
        double current;
        std::optional<std::pair<double, double>> range;
        std::vector<double> stored;
        std::vector<std::string> written;
    } cases[] = {
        {"a type range", 37, std::pair{0.0, 100.0}, {12, 45}, RangesWritten(0, 100, 0, 100)},
        {"no type range", -3, std::nullopt, {-7, 5}, RangesWritten(-1000000, 1000000, -10, 10)},
        {"all zero", 0, std::nullopt, {0}, RangesWritten(-1000000, 1000000, -50, 50)},
        {"no points", 20, std::nullopt, {}, RangesWritten(-1000000, 1000000, 0, 100)},
        {"highest exactly 0, no range", -20, std::nullopt, {-30, 0}, RangesWritten(-1000000, 1000000, -50, 50)},
        {"highest exactly 0, a range", -20, std::pair{-100.0, 0.0}, {-30, 0}, RangesWritten(-100, 0, -100, 0)},
    };
    for (const auto& c : cases) {
        // The site is re-created for every case so that points stored by an earlier case do not
        // reach this one's bounds.
        m_site.Destroy();
        ASSERT_EQ(m_site.Create(plat::curvora::kTrendProgId, 6000, 4000), S_OK);
        m_driver = plotwidgets::CTrendChartDriver(m_site.Object());
        StorePoints(0, c.stored);
        // Clearing after the points are stored leaves only the optimisation's own calls to
        // compare.
        Chart().ClearCalls();
        CTrendScaling(m_driver).OptimizeCurveScale(0, *Variable(c.current, c.range));
        std::vector<std::string> writes = Chart().Calls();
        ASSERT_FALSE(writes.empty()) << c.label;
        // rfind with position 0 is a starts-with test. Only the call's prefix is pinned, and the
        // bounds read must come before any write.
        EXPECT_EQ(writes.front().rfind("GetCurveBounds(0, 0, 0, 0, 0)", 0), 0u) << c.label << ": the bounds first";
        // Once the bounds read is dropped, what remains must equal RangesWritten's four writes
        // exactly, with nothing before, between or after them.
        writes.erase(writes.begin());
        EXPECT_EQ(writes, c.written) << c.label;
    }
}

TEST_F(TrendScalingTest, OptimizeCurveScaleScalesTheValueAndWritesNothingForANaN)
{
    StorePoints(0, {12, 45});
    // A scaling factor of 10 turns the type's 0..10 into a written range maximum of 100, and the
    // shown maximum is expected to be 100 as well.
    CTrendScaling(m_driver).OptimizeCurveScale(0, *Variable(3.7, std::pair{0.0, 10.0}, 10.0));
    EXPECT_EQ(Chart().CallsTo("YScRangeMax"), std::vector<std::string>{"YScRangeMax(1) = 100"})
        << "the type's bound scaled too";
    EXPECT_EQ(Chart().CallsTo("YScActualRangeMax"), std::vector<std::string>{"YScActualRangeMax(1) = 100"});

    Chart().ClearCalls();
    CTrendScaling(m_driver).OptimizeCurveScale(0, *Variable(std::numeric_limits<double>::quiet_NaN()));
    // A NaN value still reads the bounds, which is the single recorded call, but it stops before
    // any range is written.
    EXPECT_EQ(Chart().Calls().size(), 1u) << "the bounds read, nothing written";
}

// Every Y scale and the time axis start at 0..100, whose middle is 50. ShrinkTwo doubles the width
// to 200, giving -50..150; MagnifyTwo halves it to 50, giving 25..75. ShrinkFive gives a width of
// 500, so -200..300, and MagnifyFive gives 20, so 40..60.
TEST_F(TrendScalingTest, ZoomWidensOrNarrowsEveryAxisAboutItsMiddleInOneRedraw)
{
    const struct {
        ETrendZoom zoom;
        double low;
        double high;
    } cases[] = {{ETrendZoom::ShrinkTwo, -50, 150},
                 {ETrendZoom::MagnifyTwo, 25, 75},
                 {ETrendZoom::ShrinkFive, -200, 300},
                 {ETrendZoom::MagnifyFive, 40, 60}};
    for (const auto& c : cases) {
        for (LONG scale = 1; scale <= 6; ++scale)
            SetYRange(scale, 0, 100);
        Chart().Data().timeShown = {0, 100};
        Chart().ClearCalls();
        CTrendScaling(m_driver).ZoomRanges(c.zoom);
        const auto& data = Chart().Data();
        for (LONG scale = 1; scale <= 6; ++scale) {
            EXPECT_DOUBLE_EQ(data.Scale(scale).shown.min, c.low) << "scale " << scale << " from " << c.low;
            EXPECT_DOUBLE_EQ(data.Scale(scale).shown.max, c.high) << "scale " << scale << " to " << c.high;
        }
        EXPECT_DOUBLE_EQ(data.timeShown.min, c.low) << "the time axis";
        EXPECT_DOUBLE_EQ(data.timeShown.max, c.high) << "the time axis";
        const std::vector<std::string>& calls = Chart().Calls();
        // Exactly one lock and one unlock, as the first and last calls, so the whole zoom redraws
        // once.
        EXPECT_EQ(Chart().CallsTo("LockUpdate"), (std::vector<std::string>{"LockUpdate = True", "LockUpdate = False"}));
        EXPECT_EQ(calls.front(), "LockUpdate = True");
        EXPECT_EQ(calls.back(), "LockUpdate = False");
        // Right after the lock comes the read of scale 1's shown minimum, so the Y scales are
        // zoomed before the time axis.
        EXPECT_EQ(calls[1], "YScActualRangeMin(1) -> 0") << "the Y scales first";
        // The time axis read comes fifth from the end, which leaves four calls after it, the last
        // being the unlock.
        EXPECT_EQ(calls[calls.size() - 5], "XScActualRangeMin -> 0") << "then the time axis";
    }
}

TEST_F(TrendScalingTest, AnOverflowingZoomFailsWithErrorSixKeepsWhatWasWrittenAndUnlocks)
{
    for (LONG scale = 1; scale <= 6; ++scale)
        SetYRange(scale, 0, 100);
    // Widening scale 3's span of about 2e308 fivefold exceeds the largest double, so the zoom must
    // fail on this scale.
    SetYRange(3, -1e308, 1e308);
    try {
        CTrendScaling(m_driver).ZoomRanges(ETrendZoom::ShrinkFive);
        // This line is reached only if ZoomRanges returned normally instead of throwing.
        ADD_FAILURE() << "no overflow";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Code(), VbError(kVbOverflow)) << "run-time error 6";
    }
    // Scales are zoomed in order from 1, so scales 1 and 2 already hold their new -200..300 when
    // scale 3 throws.
    EXPECT_DOUBLE_EQ(Chart().Data().Scale(2).shown.min, -200) << "the scales before stay zoomed";
    EXPECT_DOUBLE_EQ(Chart().Data().Scale(3).shown.min, -1e308) << "the overflowing one as it was";
    EXPECT_DOUBLE_EQ(Chart().Data().Scale(4).shown.min, 0) << "the later ones not reached";
    // The redraw lock is released even though the zoom ended in an exception.
    EXPECT_FALSE(Chart().LockUpdate()) << "the chart redraws again";
}

TEST_F(TrendScalingTest, FitsSetTheShownRangesToTheStoredPointsMaximumFirst)
{
    StorePoints(0, {3, 9});
    // Only curve 0 is put on scale 1. The expected calls read every scale's in-use flag and fit
    // only the scale that reports True.
    Chart().Data().Curve(0).scale = 1;
    Chart().Data().Curve(1).scale = 0;
    Chart().ClearCalls();
    CTrendScaling(m_driver).FitYRanges();
    // For the fitted scale the data maximum is read and written as the shown maximum before the
    // minimum is handled, so 9 is written before 3.
    std::vector<std::string> expected{"LockUpdate = True",         "YScInUse(1) -> True",
                                      "YScDataRangeMax(1) -> 9",   "YScActualRangeMax(1) = 9",
                                      "YScDataRangeMin(1) -> 3",   "YScActualRangeMin(1) = 3"};
    for (int scale = 2; scale <= 6; ++scale)
        expected.push_back("YScInUse(" + std::to_string(scale) + ") -> False");
    expected.push_back("LockUpdate = False");
    EXPECT_EQ(Chart().Calls(), expected) << "fit Y: only the scales in use";

    Chart().ClearCalls();
    CTrendScaling(m_driver).FitXRange();
    const std::vector<std::string> calls = Chart().Calls();
    // Six calls: the lock, four X reads and writes, and the unlock. Only prefixes are checked
    // because the stored times are not round numbers.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1].rfind("XScDataRangeMax -> ", 0), 0u) << "fit X: the end first";
    EXPECT_EQ(calls[2].rfind("XScActualRangeMax = ", 0), 0u);
    EXPECT_EQ(calls[3].rfind("XScDataRangeMin -> ", 0), 0u);
    EXPECT_EQ(calls[4].rfind("XScActualRangeMin = ", 0), 0u);

    Chart().ClearCalls();
    CTrendScaling(m_driver).FitAllRanges();
    // FitAllRanges does both fits inside a single lock, not one lock per axis.
    EXPECT_EQ(Chart().CallsTo("LockUpdate"), (std::vector<std::string>{"LockUpdate = True", "LockUpdate = False"}))
        << "fit all: one redraw";
    EXPECT_EQ(Chart().CallsTo("XScActualRangeMax").size(), 1u) << "fit all: X";
    EXPECT_EQ(Chart().CallsTo("YScActualRangeMax").size(), 1u) << "fit all: Y";
}

// The page's buttons reach the chart; the Y scale optimisation takes every slot without a redraw pair.
class TrendButtonsTest : public CTrendPageTest {
protected:
    // Two variables in one menu fill the page's first two slots, which cmdYScOpti then optimises.
    void SetUp() override
    {
        CTrendPageTest::SetUp();
        m_context->AddVariable(101, "PRESSURE", "Pressure", 12.5);
        m_context->AddVariable(102, "LEVEL", "Level", 3);
        m_context->AddMenu(301, "TREND_MENU", "Trend", {{101}, {102}});
        FilledPage(u"TREND_MENU");
    }

    void Click(std::u16string_view name)
    {
        // Setting a command button's value to true is how these tests press it.
        dynamic_cast<plat::CCommandButton*>(m_page->Controls().Item(name)->Control())->SetValue(true);
    }
};

TEST_F(TrendButtonsTest, EachButtonDoesItsPart)
{
    // Ticking and unticking chkLoop each write ZoomEnabled once, and nothing else reaches the
    // chart.
    auto& loop = *dynamic_cast<plat::CCheckBox*>(m_page->Controls().Item(u"chkLoop")->Control());
    loop.SetValue(1);
    loop.SetValue(0);
    EXPECT_EQ(Chart().Calls(), (std::vector<std::string>{"ZoomEnabled = True", "ZoomEnabled = False"}))
        << "chkLoop";

    Chart().ClearCalls();
    Click(u"cmdYScOpti");
    EXPECT_TRUE(Chart().CallsTo("LockUpdate").empty()) << "cmdYScOpti: no redraw pair";
    // One bounds read per filled slot. The expected shown maxima are 100 for the value 12.5 and 10
    // for the value 3.
    EXPECT_EQ(Chart().CallsTo("GetCurveBounds").size(), 2u) << "cmdYScOpti: the two slots";
    EXPECT_EQ(Chart().CallsTo("YScActualRangeMax"),
              (std::vector<std::string>{"YScActualRangeMax(1) = 100", "YScActualRangeMax(2) = 10"}));

    Chart().ClearCalls();
    Click(u"cmdConfig");
    EXPECT_EQ(Chart().Calls(), std::vector<std::string>{"ShowSettingsDialog()"}) << "cmdConfig: the chart's dialog";

    const struct {
        const char16_t* button;
        const char* member;
    } buttons[] = {{u"cmdHOptimize", "XScActualRangeMax"}, {u"cmdVOptimize", "YScInUse"},
                   {u"cmdVHOptimize", "XScDataRangeMin"},  {u"cmdZoomP5", "XScActualRangeMin"},
                   {u"cmdZoomP2", "XScActualRangeMin"},    {u"cmdZoomM2", "XScActualRangeMin"},
                   {u"cmdZoomM5", "XScActualRangeMin"}};
    // Each remaining button must touch its characteristic chart member and must do so inside
    // exactly one lock and unlock pair.
    for (const auto& b : buttons) {
        Chart().ClearCalls();
        Click(b.button);
        EXPECT_FALSE(Chart().CallsTo(b.member).empty()) << plat::Utf16ToUtf8(b.button);
        EXPECT_EQ(Chart().CallsTo("LockUpdate").size(), 2u) << plat::Utf16ToUtf8(b.button) << ": one redraw pair";
    }
}

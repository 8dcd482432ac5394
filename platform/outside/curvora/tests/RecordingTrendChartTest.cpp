// The recording double of the chart: it stands in under the chart's class,
// logs every dispatch call in order with its arguments and answers, answers
// as the chart does, and fails a member's next call when told to.
#include "testsupport/platform/RecordingTrendChart.h"
#include "platform/outside/curvora/tests/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using plat::CVariant;

class RecordingTrendChartTest : public CTrendTest {
protected:
    // Instead of registering the chart, the test installs the recording double; creating the
    // chart's ProgID then makes the double for as long as m_double holds the registration.
    DWORD Register() override
    {
        m_double.emplace();
        return 0;
    }
    // The base tear-down drops the site first, and the registration goes after it; by then no
    // double may remain.
    void TearDown() override
    {
        CTrendTest::TearDown();
        m_double.reset();
        EXPECT_EQ(CRecordingTrendChart::Latest(), nullptr) << "the double went with its site";
    }

    // The double made last; it exists only after CreateChart.
    CRecordingTrendChart& Double() { return *CRecordingTrendChart::Latest(); }

    std::optional<CRecordingTrendChart::CRegistration> m_double;
};

} // namespace

TEST_F(RecordingTrendChartTest, LogsEveryCallInOrderWithItsAnswers)
{
    CreateChart();
    ASSERT_NE(CRecordingTrendChart::Latest(), nullptr);
    EXPECT_EQ(&Double(), dynamic_cast<CRecordingTrendChart*>(m_site.Control())) << "made by the chart's ProgID";
    EXPECT_EQ(Put(u"LockUpdate", CVariant(true)), S_OK);
    EXPECT_EQ(Put(u"YScActualRangeMax", CVariant(50.0), 1), S_OK);
    EXPECT_EQ(Put(u"YScText", CVariant(u"Level [m]"), 2), S_OK);
    EXPECT_EQ(Get(u"YScText", 2).vt, VT_BSTR);
    EXPECT_EQ(Put(u"CurveInvalid", CVariant(-1), 0), S_OK);
    EXPECT_EQ(LongOf(Get(u"CurveInvalid", 0)), -1) << "answered as the chart does";
    EXPECT_EQ(Script().Call(u"ClearCurve", {CVariant(3)}).hr, S_OK);
    EXPECT_EQ(Script().Call(u"SaveView").hr, S_OK);
    EXPECT_EQ(Put(u"LockUpdate", CVariant(false)), S_OK);
    // All four by-reference arguments point at the same double, so the log shows 8 for each of
    // them.
    double low = 8;
    CVariant byRef;
    byRef.vt = VT_BYREF | VT_R8;
    byRef.pdblVal = &low;
    EXPECT_EQ(Script().Call(u"GetCurveBounds", {CVariant(0), byRef, byRef, byRef, byRef}).hr, S_OK);

    // Puts are logged as "name(index) = value", gets and methods with an answer add "-> answer",
    // and calls without an answer appear bare; strings are quoted and booleans logged as True or
    // False.
    EXPECT_EQ(Double().Calls(), (std::vector<std::string>{
                                    "LockUpdate = True",
                                    "YScActualRangeMax(1) = 50",
                                    "YScText(2) = \"Level [m]\"",
                                    "YScText(2) -> \"Level [m]\"",
                                    "CurveInvalid(0) = -1",
                                    "CurveInvalid(0) -> -1",
                                    "ClearCurve(3)",
                                    "SaveView() -> 1",
                                    "LockUpdate = False",
                                    "GetCurveBounds(0, 8, 8, 8, 8)",
                                }));
    // CallsTo keeps only the entries for one member, in their logged order.
    EXPECT_EQ(Double().CallsTo("LockUpdate"), (std::vector<std::string>{"LockUpdate = True", "LockUpdate = False"}));
    EXPECT_EQ(Double().CallsTo("YScText").size(), 2u);
    Double().ClearCalls();
    EXPECT_TRUE(Double().Calls().empty());
}

TEST_F(RecordingTrendChartTest, AFailedCallIsLoggedAndNeverReachesTheChart)
{
    CreateChart();
    // Only the next CurveTime call is set to fail; the CurveValue put before it is unaffected.
    Double().FailNext("CurveTime", E_FAIL);
    EXPECT_EQ(Put(u"CurveValue", CVariant(4.0), 0), S_OK);
    EXPECT_TRUE(FAILED(Put(u"CurveTime", CVariant(kStart), 0)));
    // The failed time put never reached the chart, so scale 1 still has no point.
    EXPECT_EQ(Get(u"YScInUse", 1).boolVal, VARIANT_FALSE) << "no point was appended";
    EXPECT_EQ(Put(u"CurveTime", CVariant(kStart), 0), S_OK) << "only the next call fails";
    EXPECT_EQ(Get(u"YScInUse", 1).boolVal, VARIANT_TRUE);
    const std::vector<std::string> calls = Double().CallsTo("CurveTime");
    ASSERT_EQ(calls.size(), 2u);
    // A failed call is logged with its HRESULT in hex, here E_FAIL's.
    EXPECT_EQ(calls[0], "CurveTime(0) = 36526.4166666667 failed 0x80004005");
    EXPECT_EQ(calls[1], "CurveTime(0) = 36526.4166666667");
}

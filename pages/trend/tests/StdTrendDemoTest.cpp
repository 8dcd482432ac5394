// The trend page over the sample device's real Context, online behind the
// simulated DP-V1 device, in the panel host's stand-in: the page takes the
// process-value menu, and refresh cycles on the virtual clock (the refresh
// set, an asynchronous read of each variable in it, the values passed on
// to the page) append a point per expired variable to its curve.
#include "pages/trend/tests/TrendDemoTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StdTrendDemoTest : public CTrendDemoTest { };

} // namespace

TEST_F(StdTrendDemoTest, RefreshCyclesAppendAPointPerExpiredVariableToItsCurve)
{
    ASSERT_EQ(m_page->Initialize(m_context.Get()), S_OK);
    VARIANT_BOOL online = VARIANT_FALSE;
    m_page->get_IsOnline(&online);
    EXPECT_EQ(online, VARIANT_TRUE) << "online from the context";
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"PROCESS_VALUE_MENU").Get()), S_OK);
    CRecordingTrendChart& chart = *CRecordingTrendChart::Latest();
    EXPECT_EQ(chart.Data().Curve(0).scale, 1) << "the pressure shown";
    EXPECT_EQ(chart.Data().Curve(1).scale, 2) << "and its status";
    EXPECT_EQ(chart.Data().Curve(2).scale, 0) << "the output record takes no curve";
    EXPECT_EQ(Points(0), 0u) << "nothing read yet";

    EXPECT_EQ(RefreshCycle(), (std::vector<std::string>{"PRIMARY_VALUE", "PRIMARY_VALUE_STATUS",
                                                        "PRIMARY_VALUE_UNIT"}))
        << "the first cycle reads both curve variables and the pressure's unit variable";
    EXPECT_EQ(chart.Data().Scale(1).text, u"Pressure [bar]") << "the label caption with the unit read";
    // One read command carries the pressure and its status: each of their reads shows both, and
    // a variable is also shown as its read starts, not yet available.
    ASSERT_GT(m_pressureShown, 0u);
    EXPECT_EQ(Points(0), m_pressureShown) << "a point each time the pressure was shown read";
    EXPECT_EQ(chart.Data().Curve(0).points.back().value, 1500.0) << "the device's value";
    EXPECT_GT(Points(1), 0u) << "points of the status";

    const std::size_t shownBefore = m_pressureShown;
    EXPECT_TRUE(RefreshCycle().empty()) << "nothing expired yet";
    EXPECT_EQ(m_pressureShown, shownBefore) << "nothing read";
    EXPECT_EQ(Points(0), shownBefore) << "no point without a read";

    m_device->Device().Image().Put(kTransducerSlot, kPrimaryValueIndex, kPrimaryValue250);
    m_clock.Advance(60000);
    EXPECT_EQ(RefreshCycle(), (std::vector<std::string>{"PRIMARY_VALUE", "PRIMARY_VALUE_STATUS",
                                                        "PRIMARY_VALUE_UNIT"}))
        << "the expired curve variables with the unit variable";
    EXPECT_GT(m_pressureShown, shownBefore) << "read again";
    EXPECT_EQ(Points(0), m_pressureShown) << "a point for each value shown";
    EXPECT_EQ(chart.Data().Curve(0).points.back().value, 250.0) << "the new value";
    EXPECT_GT(chart.Data().Curve(0).points.back().time, chart.Data().Curve(0).points.front().time)
        << "a minute later";
}

#pragma once
// The fixture of the chart's tests: an in-memory registry, virtual time, the
// COM leak checks and a chart of 640 × 480 pixels on a top-level site,
// driven through its dispatch members as its users drive it.
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/curvora/TrendChart.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"

#include <optional>
#include <string_view>

class CTrendTest : public CComTest {
protected:
    static constexpr int kChartWidth = 640;
    static constexpr int kChartHeight = 480;
    // 2000-01-01 10:00:00 and one second.
    static constexpr DATE kStart = 36526.0 + 10.0 / 24;
    static constexpr DATE kSecond = 1.0 / 86400;

    void SetUp() override;
    void TearDown() override;
    // Creates the site's chart; the registration in force decides its class.
    void CreateChart();

    plat::curvora::CTrendChart& Chart();
    const CScriptObject& Script() const { return m_script; }

    // A put through dispatch (an indexed one when `index` is given); its HRESULT.
    HRESULT Put(std::u16string_view member, plat::CVariant value, std::optional<LONG> index = std::nullopt) const;
    // A get, indexed when `index` is given.
    plat::CVariant Get(std::u16string_view member, std::optional<LONG> index = std::nullopt) const;
    // Appends a point at kStart + `seconds`: `value`, or an invalid point.
    void AddPoint(LONG curve, std::optional<double> value, double seconds) const;

    virtual DWORD Register();

    // A result as a number; -12345 when it is none.
    static double DoubleOf(const plat::CVariant& value);
    static LONG LongOf(const plat::CVariant& value);

    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    DWORD m_cookie = 0;
    plat::CTopLevelSite m_site;
    CScriptObject m_script;
};

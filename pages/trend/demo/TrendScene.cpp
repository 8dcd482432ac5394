#include "pages/trend/demo/TrendScene.h"

#include "pages/PlotwidgetsRegistration.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/demo/PanelHostStandIn.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/outside/curvora/TrendChart.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cmath>

namespace plotwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kTrendSceneClass = u"DemoTrendPage";
// The id the host is added under and looked up by; SceneHost and the Add call must use the same
// value.
constexpr int kTrendSceneHostId = 1;

// Each curve stays inside its scale's range: curve 0 swings 20..80 around 50, and curve 1 climbs
// 0.6 per point from 15 to 32.4 at point 29. Any other curve saw-tooths every 10 points, e.g.
// point 13 gives 20 + 60 * 3 / 10 = 38.
double TrendSceneValue(int curve, int point)
{
    switch (curve) {
    case 0:
        return 50 + 30 * std::sin(point / 4.0);
    case 1:
        return 15 + point * 0.6;
    default:
        return 20 + 60 * (point % 10) / 10.0;
    }
}

CPanelHostStandIn* SceneHost(HWND scene)
{
    return CSceneControlHost::Control<CPanelHostStandIn>(scene, kTrendSceneHostId);
}

// The curves as the page's refresh would have left them, written through the page's own hold on its chart.
void FillTrendScene(ctrlStdTrend& page)
{
    CTrendChartDriver& chart = page.Chart();
    chart.SetLockUpdate(true);
    // Curve n goes on Y scale n + 1; every further slot up to kSlotCount gets scale 0, which hides
    // it.
    for (LONG curve = 0; curve < ctrlStdTrend::kSlotCount; ++curve)
        chart.SetCurveScale(curve, curve < kTrendSceneCurves ? curve + 1 : 0);
    for (LONG curve = 0; curve < kTrendSceneCurves; ++curve) {
        const STrendSceneCurve& shown = kTrendSceneCurveVariables[curve];
        const std::u16string label = plat::Cp1252ToUtf16(shown.label);
        chart.SetCurveText(curve, label);
        // Curve indices start at 0, scale indices at 1; the header's strings are Windows-1252,
        // hence the conversion to "Temperature [°C]".
        chart.SetYScText(curve + 1, label + u" [" + plat::Cp1252ToUtf16(shown.unit) + u"]");
        chart.SetYScActualRangeMin(curve + 1, shown.low);
        chart.SetYScActualRangeMax(curve + 1, shown.high);
    }
    for (int point = 0; point < kTrendScenePoints; ++point) {
        // Points are 2 seconds apart from 10:00:00, so point 29 falls at 10:00:58, shared by every
        // curve.
        const double time = chart.MakeTime(2000, 1, 1, 10, 0, 2 * point);
        for (LONG curve = 0; curve < kTrendSceneCurves; ++curve) {
            // Value before time for each curve, the order the page's own points use.
            chart.SetCurveValue(curve, TrendSceneValue(curve, point));
            chart.SetCurveTime(curve, time);
        }
    }
    // Fits the X axis to exactly the span of the points written.
    chart.SetXScActualRangeMax(chart.XScDataRangeMax());
    chart.SetXScActualRangeMin(chart.XScDataRangeMin());
    chart.SetLockUpdate(false);
}

// Constructed with the program's static objects, so BuildTrendScene is reachable under the name
// "trend".
const plat::demo::CDemoSceneRegistration g_trend({"trend",
                                                  "the trend page with its buttons after 30 points of three curves",
                                                  &BuildTrendScene});

} // namespace

HWND BuildTrendScene()
{
    HWND scene = CSceneWindow::Create(kTrendSceneClass, u"Trend", kTrendSceneWidth, kTrendSceneHeight);
    // Registered only while the host makes the page and the page its chart,
    // so that the scene leaves no class behind.
    const CPlotwidgetsRegistration pages;
    const CPanelHostStandIn::CRegistration host;
    const DWORD chart = plat::curvora::CTrendChart::RegisterInProcess();
    CSceneControlHost::Add(scene, CPanelHostStandIn::kProgId, RECT{0, 0, kTrendSceneWidth, kTrendSceneHeight},
                           kTrendSceneHostId);
    if (CPanelHostStandIn* panel = SceneHost(scene))
        panel->AddPage(ctrlStdTrend::kProgId);
    // The chart object exists by now, so the fill below needs no registration.
    plat::CClassTable::RevokeInProcess(chart);
    if (ctrlStdTrend* page = TrendScenePage(scene))
        plat::TryStep([page] { FillTrendScene(*page); });
    return scene;
}

ctrlStdTrend* TrendScenePage(HWND scene)
{
    // A null from either lookup gives null.
    CPanelHostStandIn* panel = SceneHost(scene);
    return panel ? panel->Page<ctrlStdTrend>() : nullptr;
}

} // namespace plotwidgets::demo

/*
 * Registers and builds the demo scene "chart": a scene window whose whole client area hosts the
 * Curvora chart, filled with two curves of 31 points each. The chart class is registered only
 * while the host creates the control. Once the control exists, its data is filled and Changed() is
 * called so that it redraws. ChartSceneHost finds the host window again by its child id.
 */
#include "platform/outside/curvora/demo/ChartScene.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/outside/curvora/TrendChart.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cmath>

namespace plat::demo {

namespace {

constexpr const char16_t* kChartSceneClass = u"DemoChart";
constexpr int kChartSceneHostId = 1;
// Two seconds as a fraction of a day, since DATE counts days; 30 steps span the shown minute.
constexpr double kChartSceneStep = 2.0 / 86400;

void FillChartScene(curvora::CTrendData& data)
{
    data.timeShown = {kChartSceneStart, kChartSceneEnd};
    data.followMode = false;
    data.Curve(0).text = u"Pressure";
    data.Scale(1).text = u"Pressure [bar]";
    data.Scale(1).shown = {0, 100};
    data.Curve(1).text = u"Temperature";
    data.Scale(2).text = u"Temperature [°C]";
    data.Scale(2).shown = {0, 50};
    // Curves from 2 on are set to scale 0, which keeps them off scales 1 and 2.
    for (LONG curve = 2; curve < curvora::kCurveCount; ++curve)
        data.Curve(curve).scale = 0;
    for (int i = 0; i <= 30; ++i) {
        const DATE time = kChartSceneStart + i * kChartSceneStep;
        // The half-step margins keep the points at 20 s and 32 s valid despite rounding, so only
        // the points at 22, 24, 26, 28 and 30 s are invalid, five in all.
        if (time > kChartSceneGapFrom + kChartSceneStep / 2 && time < kChartSceneGapTo - kChartSceneStep / 2)
            data.SetNextInvalid(0, -1);
        else
            data.SetNextValue(0, 50 + 30 * std::sin(i / 4.0));
        // The value or invalid mark is set first, and AppendPoint then adds the point at its time.
        data.AppendPoint(0, time);
        // The second curve rises in a straight line from 15 to 15 + 30 * 0.6 = 33, with no gap.
        data.SetNextValue(1, 15 + i * 0.6);
        data.AppendPoint(1, time);
    }
}

const CDemoSceneRegistration g_chart({"chart",
                                      "the Curvora chart with two curves over one minute, the first with a gap of "
                                      "invalid points",
                                      &BuildChartScene});

} // namespace

HWND BuildChartScene()
{
    HWND scene = CSceneWindow::Create(kChartSceneClass, u"Chart", kChartSceneWidth, kChartSceneHeight);
    // Registered only while the host makes the chart, so that the scene leaves no class behind.
    const DWORD cookie = curvora::CTrendChart::RegisterInProcess();
    HWND host = CSceneControlHost::Add(scene, curvora::kTrendProgId, RECT{0, 0, kChartSceneWidth, kChartSceneHeight},
                                       kChartSceneHostId);
    CClassTable::RevokeInProcess(cookie);
    if (auto* chart = CSceneControlHost::ControlIn<curvora::CTrendChart>(host)) {
        FillChartScene(chart->Data());
        chart->Changed();
    }
    return scene;
}

HWND ChartSceneHost(HWND scene)
{
    return GetDlgItem(scene, kChartSceneHostId);
}

} // namespace plat::demo

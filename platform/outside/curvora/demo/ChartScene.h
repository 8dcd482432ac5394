#pragma once
// The scene "chart": the Curvora chart on a window of the trend page's
// chart size, with two curves over one minute: the first (scale 1, 0 to
// 100) with a gap of invalid points in its middle, the second (scale 2, 0 to
// 50) without one.
#include "platform/com/WinTypes.h"
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

HWND BuildChartScene();
// The "AtlAxWin" window in the scene that hosts the chart.
HWND ChartSceneHost(HWND scene);

constexpr int kChartSceneWidth = 560;
constexpr int kChartSceneHeight = 360;
// The shown minute: 2000-01-01 10:00:00 to 10:01:00, a point every 2 seconds.
constexpr DATE kChartSceneStart = 36526.0 + 10.0 / 24;
constexpr DATE kChartSceneEnd = kChartSceneStart + 60.0 / 86400;
// The first curve's last valid point before its gap and first one after it.
constexpr DATE kChartSceneGapFrom = kChartSceneStart + 20.0 / 86400;
constexpr DATE kChartSceneGapTo = kChartSceneStart + 32.0 / 86400;

} // namespace plat::demo

#pragma once
// The scene "trend": the trend page in its panel host's stand-in after 30
// points of three curves (a point every 2 seconds for one minute), each
// curve on its own Y scale: "Pressure [bar]", "Temperature [°C]" and
// "Level [%]".
#include "platform/ui/WindowTypes.h"

#include <string>

class ctrlStdTrend;

namespace plotwidgets::demo {

HWND BuildTrendScene();
// The page in the scene; null when the scene could not make it.
ctrlStdTrend* TrendScenePage(HWND scene);

constexpr int kTrendSceneWidth = 640;
constexpr int kTrendSceneHeight = 400;
constexpr int kTrendSceneCurves = 3;
constexpr int kTrendScenePoints = 30;

// The variable each curve shows (its scale's caption is the label and the
// unit in brackets) and its scale's range.
struct STrendSceneCurve {
    const char* name;
    const char* label;
    // Windows-1252.
    const char* unit;
    double low;
    double high;
};
inline constexpr STrendSceneCurve kTrendSceneCurveVariables[kTrendSceneCurves] = {
    {"PRESSURE", "Pressure", "bar", 0, 100},
    {"TEMPERATURE", "Temperature", "\xB0" "C", 0, 50},
    {"LEVEL", "Level", "%", 0, 100},
};

} // namespace plotwidgets::demo

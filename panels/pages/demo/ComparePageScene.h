#pragma once
// The scene "compare-page": the compare page of the sample device after a
// device compare, the Context online behind the simulated device. The data
// set first took the device's values; then the filter time was changed
// offline (4 s against the device's 2.5 s), so that its row shows blue
// with the old value beside the device's.
#include "platform/ui/WindowTypes.h"

class ctrlCompare;

namespace hostpanels::demo {

constexpr int kComparePageSceneWidth = 640;
constexpr int kComparePageSceneHeight = 480;
// The changed parameter.
constexpr char16_t kComparePageSceneChanged[] = u"AI_PV_FTIME";

HWND BuildComparePageScene();
// The scene's page; null for a window that is no such scene.
ctrlCompare* ComparePageScenePage(HWND scene);

} // namespace hostpanels::demo

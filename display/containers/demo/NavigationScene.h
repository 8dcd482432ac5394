#pragma once
// The scene "navigation": the navigation control with two module tabs with
// icons along the bottom and the first module's tree, its root expanded:
// variables with values and units, a bold red row (icon code 0x1105), a
// collapsed menu, and the selected "Pressure" row.
#include "platform/ui/WindowTypes.h"

namespace display {
class CNavigationCtrl;
}

namespace display::demo {

HWND BuildNavigationScene();
// The control in the scene; null when it could not be made.
CNavigationCtrl* NavigationSceneControl(HWND scene);

constexpr int kNavigationSceneWidth = 520;
constexpr int kNavigationSceneHeight = 300;
// The handles of the first module's items.
constexpr long kSceneRoot = 0;
constexpr long kScenePressure = 1;
constexpr long kSceneTemperature = 2;
constexpr long kSceneSettings = 3;
// The small images, bitmap resource of the scene's module.
constexpr unsigned short kSceneImagesBitmap = 301;

} // namespace display::demo

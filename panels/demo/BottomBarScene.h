#pragma once
// The scene "bottombar": two bottom bars 600 px wide, a small one over a
// big one. The small bar shows Set default, Refresh, Reconnect, Help and
// Print, the status text "Online" and a progress of 50 %; the big bar
// Upload, Download, Help and Print, the text "Reading" in two rows and the
// auto-progress marker on its way right.
#include "platform/ui/WindowTypes.h"

class BottomBarControl;

namespace hostpanels::demo {

HWND BuildBottomBarScene();
// The small (first) or the big bar of the scene; null when it could not be made.
BottomBarControl* BottomBarSceneBar(HWND scene, bool big);

constexpr int kBottomBarSceneWidth = 600;
constexpr int kBottomBarSceneHeight = 25 + 48;

} // namespace hostpanels::demo

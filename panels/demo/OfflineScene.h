#pragma once
// The scene "offline": the panel container on the online parameterisation
// (function 2) of the sample device while the device is offline, with no
// "OnlineStatus" page in the device's data folder or the host's template
// folder: the pages are out of sight and the online-state box shows the
// built-in picture centred on the application-workspace colour, the small
// bar below it. The container runs on the sample device's Context through
// a DTM stand-in of the scene; both live as long as the scene's window.
#include "platform/ui/WindowTypes.h"

class ctrlGUIContainer;

namespace hostpanels::demo {

HWND BuildOfflineScene();
// The container in the scene; null when the scene could not make it.
ctrlGUIContainer* OfflineSceneContainer(HWND scene);

constexpr int kOfflineSceneWidth = 700;
constexpr int kOfflineSceneHeight = 420;

} // namespace hostpanels::demo

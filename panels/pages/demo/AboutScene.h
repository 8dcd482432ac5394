#pragma once
// The scene "about": the about page at its design size (451 × 379 pixels),
// started by a DTM of the scene's own that offers the sample device's
// Context (found in device_demo's folder unless DTM_DEVICE_PATH names
// others), so that it shows the sample device with the icons of the folder
// "demo" beside its library. The Context lives as long as the scene's
// window.
#include "platform/ui/WindowTypes.h"

class ctrlAbout;

namespace hostpanels::demo {

HWND BuildAboutScene();
// The page in the scene; null when the scene could not make it.
ctrlAbout* AboutScenePage(HWND scene);

} // namespace hostpanels::demo

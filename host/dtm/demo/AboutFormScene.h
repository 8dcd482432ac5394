#pragma once
// The scene "about_form": the host library's about form in English, filled
// from the sample device's information object (name, manufacturer, icon).
#include "platform/ui/WindowTypes.h"

class frmAbout;

namespace hostlink::demo {

HWND BuildAboutFormScene();
// The form the scene shows; null before the scene is built.
frmAbout* AboutFormSceneForm();

} // namespace hostlink::demo

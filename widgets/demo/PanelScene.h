#pragma once
// The scene "panel": a dialog-style display panel of the widget library
// with parameter rows and command items in a scrolling item area, and OK
// and Cancel in its button bar, laid out by the panel itself.
#include "platform/ui/WindowTypes.h"

class CKVXDisplay;

namespace fieldwidgets::demo {

HWND BuildPanelScene();
// The scene's panel; null for a scene that is none.
CKVXDisplay* PanelScenePanel(HWND scene);

constexpr int kPanelSceneWidth = 320;
constexpr int kPanelSceneHeight = 240;

} // namespace fieldwidgets::demo

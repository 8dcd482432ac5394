#pragma once
// The scene "display_dialog": the display dialog over a table GUI model, a
// scripted SDK manager and the type converter stand-in, in a window lower
// than its content, so that the vertical scroll bar shows. The first column
// holds static displays, a gap and an enumeration display; a new-column
// mark starts the second column with static displays and a button. The
// display controls are Valuelens's, Picklens's and Presslens's, registered
// in process as an installation registers them.
#include "platform/ui/WindowTypes.h"

class CDisplayDlgControl;

namespace popuplens::demo {

HWND BuildDisplayDialogScene();
// The scene's dialog; null for another window.
CDisplayDlgControl* DisplayDialogSceneControl(HWND scene);

constexpr int kDisplayDialogWidth = 720;
constexpr int kDisplayDialogHeight = 160;

} // namespace popuplens::demo

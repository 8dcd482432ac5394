#pragma once
// The scene "curve-assignment": the curve assignment dialog over the trend
// page of the scene "trend", whose three curves are assigned to the
// scene's variables: its first three rows on "Pressure [bar]",
// "Temperature [°C]" and "Level [%]", the other rows "not assigned". The
// dialog, shown modeless, is placed in the page's window so that one
// picture holds both.
#include "platform/ui/WindowTypes.h"

class frmCurveAssignment;

namespace plotwidgets::demo {

HWND BuildCurveAssignmentScene();
// The dialog in the scene; null when the scene could not open it.
frmCurveAssignment* CurveAssignmentSceneDialog();

// Where the dialog's outer top left corner sits in the scene, in pixels.
constexpr int kCurveAssignmentSceneLeft = 100;
constexpr int kCurveAssignmentSceneTop = 60;

} // namespace plotwidgets::demo

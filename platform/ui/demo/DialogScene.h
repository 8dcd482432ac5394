#pragma once
// The scene "dialog": a dialog made from a template in code with a default
// OK button and a Cancel button, a checked check box, a radio group in a
// group box, a drop-down list, a list box with a selected row and a
// vertical scroll bar, all in the classic look.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

HWND BuildDialogScene();

// The template's client size in dialog units.
constexpr int kDialogSceneUnitsWide = 200;
constexpr int kDialogSceneUnitsHigh = 130;
// Control ids, for finding the controls in the scene (GetDlgItem).
constexpr int kDialogSceneOk = 1;
constexpr int kDialogSceneCancel = 2;
constexpr int kDialogSceneCheck = 100;
constexpr int kDialogSceneOnline = 101;
constexpr int kDialogSceneOffline = 102;
constexpr int kDialogSceneCombo = 103;
constexpr int kDialogSceneList = 104;
constexpr int kDialogSceneScrollBar = 105;
// The list's selected row (from 0) and the scroll bar's range, page and position.
constexpr int kDialogSceneSelectedRow = 2;
constexpr int kDialogSceneScrollMax = 100;
constexpr int kDialogScenePage = 20;
constexpr int kDialogScenePosition = 40;

} // namespace plat::demo

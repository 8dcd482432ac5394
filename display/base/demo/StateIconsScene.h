#pragma once
// The scene "state_icons": the eighteen state images in a row on a dialog,
// then a row of a display control: its label with the label tip shown
// (text, block and variable) and its status icon with the status tip
// showing a device error.
#include "platform/ui/WindowTypes.h"

namespace display {
class CBaseDisplayCtrl;
}

namespace display::demo {

HWND BuildStateIconsScene();
// The base part of the scene's display control, with its tips; null for
// another window.
CBaseDisplayCtrl* StateIconsSceneControl(HWND scene);

constexpr int kStateIconsSceneWidth = 660;
constexpr int kStateIconsSceneHeight = 190;
// The control ids of the scene's windows: the images have the ids from
// kStateIconsSceneFirstImage on, in index order.
constexpr int kStateIconsSceneFirstImage = 100;
constexpr int kStateIconsSceneLabel = 1;
constexpr int kStateIconsSceneStatus = 2;

} // namespace display::demo

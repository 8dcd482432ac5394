#pragma once
// The scene "items": the state image list's 19 built-in pictures in a row,
// and command items under them: flat, flat under the pointer, embossed,
// disabled with a washed-out icon, and one whose caption wraps.
#include "platform/ui/WindowTypes.h"

namespace fieldwidgets::demo {

HWND BuildItemsScene();

constexpr int kItemsSceneWidth = 620;
constexpr int kItemsSceneHeight = 200;
// The control ids of the scene's windows: the row of pictures and the
// "AtlAxWin" hosts of the items.
constexpr int kItemsSceneImages = 1;
constexpr int kItemsSceneFlat = 2;
constexpr int kItemsSceneHovered = 3;
constexpr int kItemsSceneEmbossed = 4;
constexpr int kItemsSceneShaded = 5;
constexpr int kItemsSceneWrapped = 6;

} // namespace fieldwidgets::demo

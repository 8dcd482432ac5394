#pragma once
// The scene "bitmaps": a memory bitmap with a red diagonal, drawn off screen
// and copied into the window with BitBlt, and a 16-colour icon from the
// program's resources drawn over a cyan panel, where its transparent
// corners let the cyan through. The program carries the icon as resource
// kDiscIcon (demo/resources/disc.ico, see DTM_UI_DEMO_RESOURCES).
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

HWND BuildBitmapsScene();

constexpr WORD kDiscIcon = 201;
constexpr int kBitmapsSceneWidth = 250;
constexpr int kBitmapsSceneHeight = 110;
// A pixel of the red diagonal, and one beside it.
constexpr POINT kDiagonalPoint{10 + 40, 10 + 40};
constexpr POINT kBesideDiagonalPoint{10 + 41, 10 + 40};
constexpr COLORREF kDiagonalColor = RGB(255, 0, 0);
// The icon's transparent top-left corner, and its red centre.
constexpr POINT kIconCornerPoint{160, 30};
constexpr POINT kIconCentrePoint{160 + 16, 30 + 16};
constexpr COLORREF kPanelColor = RGB(0, 255, 255);

} // namespace plat::demo

#pragma once
// The scene "controls", for looking at the renderer's output: a framed
// top-level window with a caption, a panel that draws an etched title line,
// a coloured box, a focus rectangle and a close glyph, and a label and a
// text box as children.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

// Places the scene at the top left of the screen; the caller destroys the returned window.
HWND BuildControlsScene();

// Where things are, in the top-level window's own coordinates (its client
// area starts at (3, 21) inside the dialog frame and caption), for checking
// the picture.
constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 200;
// A point inside the caption bar.
constexpr POINT kCaptionPoint{100, 12};
// A point inside the panel's red box, and the box's colour.
constexpr POINT kBoxPoint{40, 95};
constexpr COLORREF kBoxColor = RGB(192, 0, 0);
// The close glyph's top-left stroke pixel (black) and a transparent pixel of it (panel background).
constexpr POINT kGlyphStrokePoint{277 + 3, 61 + 3};
constexpr POINT kGlyphBackgroundPoint{277 + 0, 61 + 6};
// A point of the panel's plain background.
constexpr POINT kPanelPoint{250, 170};

} // namespace plat::demo

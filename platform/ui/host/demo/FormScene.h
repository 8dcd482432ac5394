#pragma once
// The scene "form", for looking at the intrinsic controls: a form with a
// label, a text box, a drop-down list, a check box, a check-list box, two
// buttons, a vertical scroll bar and a picture box in light grey that
// holds a line and a filled shape.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

// Makes and shows the form; the caller destroys the returned window (the form goes with it).
HWND BuildFormScene();

// The form's client area and where things are in it, in pixels.
constexpr int kFormSceneWidth = 320;
constexpr int kFormSceneHeight = 220;
constexpr RECT kFormScenePicture{140, 96, 280, 196};
constexpr COLORREF kFormScenePictureColor = RGB(224, 224, 224);
constexpr RECT kFormSceneScrollBar{290, 96, 290 + 17, 196};
// In the picture box's client area: the line from one point to the other,
// and the shape with its fill colour.
constexpr POINT kFormSceneLineFrom{10, 10};
constexpr POINT kFormSceneLineTo{130, 10};
constexpr COLORREF kFormSceneLineColor = RGB(192, 0, 0);
constexpr RECT kFormSceneShape{20, 30, 80, 80};
constexpr COLORREF kFormSceneShapeFill = RGB(0, 0, 192);

} // namespace plat::demo

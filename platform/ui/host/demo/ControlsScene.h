#pragma once
// The scene "controls", for looking at the renderer's output: a framed
// top-level window with a caption, a panel that draws an etched title line,
// a coloured box, a focus rectangle and a close glyph, and a label and a
// text box as children; below them two "AtlAxWin" windows, one with a user
// control that holds a picture box (which fills itself in the back colour
// the user control serves as ambient), one with a composite control sized
// from its dialog template.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

// Places the scene at the top left of the screen; the caller destroys the returned window.
HWND BuildControlsScene();

// Where things are, in the top-level window's own coordinates (its client
// area starts at (3, 21) inside the dialog frame and caption), for checking
// the picture.
constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 260;
// A point inside the caption bar.
constexpr POINT kCaptionPoint{100, 12};
// A point inside the panel's red box, and the box's colour.
constexpr POINT kBoxPoint{40, 95};
constexpr COLORREF kBoxColor = RGB(192, 0, 0);
// The close glyph's top-left stroke pixel (black) and a transparent pixel of it (panel background).
constexpr POINT kGlyphStrokePoint{277 + 3, 61 + 3};
constexpr POINT kGlyphBackgroundPoint{277 + 0, 61 + 6};
// A point of the panel's plain background.
constexpr POINT kPanelPoint{250, 50};

// The hosted part, in the panel's client coordinates: the user control's
// host window, the user control's own back colour (its children's ambient
// one) and the white it paints over itself, the composite control's host
// window (made 0 × 0, so it takes the template's size) and the template's
// size in dialog units.
constexpr RECT kUserControlPlace{10, 140, 150, 230};
constexpr COLORREF kUserControlBackColor = RGB(0, 128, 128);
constexpr COLORREF kUserControlPaint = RGB(255, 255, 255);
// The picture box's place in the user control, in its scale (twips).
constexpr double kPictureBoxLeft = 150;
constexpr double kPictureBoxTop = 150;
constexpr double kPictureBoxWidth = 900;
constexpr double kPictureBoxHeight = 600;
constexpr POINT kCompositeOrigin{160, 140};
constexpr int kCompositeUnitsWide = 100;
constexpr int kCompositeUnitsHigh = 30;
// The user control and the composite control by ProgID (registered in-process by the scene).
constexpr const char16_t* kUserControlProgId = u"Demo.HostPanel";
constexpr const char16_t* kCompositeProgId = u"Demo.Composite";
constexpr const char16_t* kPictureBoxName = u"picture";

} // namespace plat::demo

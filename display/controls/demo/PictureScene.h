#pragma once
// The scene "picture": two image controls on a grey background colour. The
// first shows a 64 x 48 bitmap whose white pixels (the bottom-left one is
// white) are keyed to the grey; the second has no picture and shows the
// cross.
#include "platform/ui/WindowTypes.h"

#include <cstdint>

namespace picturelens {
class CImageCtrl;
}

namespace picturelens::demo {

HWND BuildPictureScene();
// The scene's controls: 0 with the picture, 1 without; null otherwise.
CImageCtrl* PictureSceneControl(HWND scene, int index);

constexpr int kPictureSceneWidth = 532;
constexpr int kPictureSceneHeight = 332;
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 48;
// The background colour under the keyed pixels (0xAARRGGBB).
constexpr std::uint32_t kPictureBackground = 0xFF909090u;
// The picture's dark frame and the pixel of it a test reads.
constexpr COLORREF kPictureFrameColour = RGB(20, 40, 120);
constexpr int kPictureFrameX = 8;
constexpr int kPictureFrameY = 8;

} // namespace picturelens::demo

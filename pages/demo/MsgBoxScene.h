#pragma once
// The scene "msgbox": the in-place message box of the standard page in a
// 400 × 300 host window: a bordered box with a dialog title, the question
// icon, a two-line prompt and an input row for a variable of the sample
// device, centred at three quarters of the host's width.
#include "platform/ui/WindowTypes.h"

namespace plat {
class CExtender;
}

namespace plotwidgets::demo {

HWND BuildMsgBoxScene();
// The box as a child control of the scene's host; null when none is shown.
plat::CExtender* MsgBoxSceneBox(HWND scene);

constexpr int kMsgBoxSceneWidth = 400;
constexpr int kMsgBoxSceneHeight = 300;
constexpr COLORREF kMsgBoxSceneBackColor = RGB(0, 128, 128);

} // namespace plotwidgets::demo

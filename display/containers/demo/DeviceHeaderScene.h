#pragma once
// The scene "device_header": the device header of the module Bannerlens,
// 760 x 86 pixels (the dialog's own 665 cannot hold both logos and two
// columns of static displays at their least widths), over a table GUI model and a scripted SDK manager: the
// module's own right logo (bitmap 231) on top at the right, a left logo
// from a BMP file, the device's name, type and two tags (their values
// delivered through the scripted manager's observers) and the device status
// alone in row 2. The fields are Valuelens's static displays, registered in
// process as an installation registers Valuelens.
#include "platform/ui/WindowTypes.h"

class CHeaderControl;

namespace bannerlens::demo {

HWND BuildDeviceHeaderScene();
// The scene's header; null for another window.
CHeaderControl* DeviceHeaderSceneControl(HWND scene);

constexpr int kDeviceHeaderWidth = 760;
constexpr int kDeviceHeaderHeight = 86;
// The header's background, 0x00BBGGRR.
constexpr COLORREF kDeviceHeaderColour = 0xF0E8E0;

} // namespace bannerlens::demo

#pragma once
// The scene "static_rows": a host dialog with three static value displays
// over a table GUI model and a scripted SDK manager, each fed through its
// observer sink: a pressure with its unit, a value out of its range (state
// image 15) and a display presented as the device header shows it, on the
// header's background colour.
#include "platform/ui/WindowTypes.h"

namespace valuelens {
class CStaticDisplayCtrl;
}

namespace valuelens::demo {

HWND BuildStaticRowsScene();
// The scene's displays by row (0 to 2); null for another window or row.
CStaticDisplayCtrl* StaticRowsSceneControl(HWND scene, int row);

constexpr int kStaticRowsSceneWidth = 420;
constexpr int kStaticRowsSceneHeight = 150;
// The widths every row is laid out with: label, value, unit.
constexpr LONG kStaticRowsLabelWidth = 100;
constexpr LONG kStaticRowsValueWidth = 72;
constexpr LONG kStaticRowsUnitWidth = 30;

} // namespace valuelens::demo

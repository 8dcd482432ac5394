#pragma once
// The scene "enum_rows": a host dialog with five enumeration displays over
// a table GUI model and a scripted SDK manager: a drop-down list, a list
// box, radio buttons and a read-only static choosing among "Off", "Low"
// and "High" (value Low), and check boxes "A" 1, "B" 2, "C" 4 (value 5).
#include "platform/ui/WindowTypes.h"

namespace picklens {
class CEnumDisplayCtrl;
}

namespace picklens::demo {

enum EEnumRow : int { kComboRow, kListRow, kRadioRow, kStaticRow, kCheckRow, kEnumRowCount };

HWND BuildEnumRowsScene();
// The scene's display of a row; null for another window or row.
CEnumDisplayCtrl* EnumRowsSceneControl(HWND scene, int row);

constexpr int kEnumRowsSceneWidth = 400;
constexpr int kEnumRowsSceneHeight = 330;
constexpr LONG kEnumRowsLabelWidth = 80;
constexpr LONG kEnumRowsValueWidth = 120;

} // namespace picklens::demo

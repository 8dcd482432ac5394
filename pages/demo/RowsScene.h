#pragma once
// The scene "stdrows": a display panel of the standard page with one
// parameter row per state (normal, changed, needed, read-only, dynamic,
// range error), each filled by the page's row fill from a variable of the
// sample device, and the range-error row's help tooltip open.
#include "platform/ui/WindowTypes.h"

class CKVXDisplay;
class CKVXEdit;

namespace plotwidgets::demo {

enum EStdRowsSceneRow {
    kNormalRow,
    kChangedRow,
    kNeededRow,
    kReadOnlyRow,
    kDynamicRow,
    // Last, so that its help tooltip opens below the rows.
    kRangeErrorRow,
    kStdRowsSceneRows
};

HWND BuildRowsScene();
// The scene's panel and one of its rows; null for a scene that is none.
CKVXDisplay* RowsScenePanel(HWND scene);
CKVXEdit* RowsSceneRow(HWND scene, EStdRowsSceneRow row);

constexpr int kRowsSceneWidth = 360;
constexpr int kRowsSceneHeight = 400;

} // namespace plotwidgets::demo

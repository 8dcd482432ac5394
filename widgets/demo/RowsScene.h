#pragma once
// The scene "rows": parameter rows of the widget library, one per value
// control (text box, check box, drop-down list, bit list), a locked row, a
// row whose first icon is an embossed button (a picture the scene draws)
// and a Boolean row with the focus.
#include "platform/ui/WindowTypes.h"

class CKVXEdit;

namespace fieldwidgets::demo {

enum ERowsSceneRow { kTextRow, kLockedRow, kBooleanRow, kListRow, kBitsRow, kEmbossedRow, kRowsSceneRows };

HWND BuildRowsScene();
// A row of the scene; null for a scene that is none.
CKVXEdit* RowsSceneRow(HWND scene, ERowsSceneRow row);

constexpr int kRowsSceneWidth = 360;
constexpr int kRowsSceneRowWidth = 340;

} // namespace fieldwidgets::demo

#pragma once
// The scene "compare-grid": a compare grid of five rows, the second and the
// fourth with differing values, the third with its compared value missing.
// Built with more rows, the rows repeat in that pattern and no longer fit:
// the grid shows its scroll bar.
#include "platform/ui/WindowTypes.h"

class ctrlGrid;

namespace hostpanels::demo {

constexpr int kCompareSceneRows = 5;
constexpr int kCompareSceneWidthTwips = 7000;
constexpr int kCompareSceneHeightTwips = 2700;

HWND BuildCompareGridScene(int rows = kCompareSceneRows);
// The scene's grid; null for a window that is no such scene.
ctrlGrid* CompareSceneGrid(HWND scene);

} // namespace hostpanels::demo

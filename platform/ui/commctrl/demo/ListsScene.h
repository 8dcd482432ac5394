#pragma once
// The scene "lists": a tab control with its tabs at the bottom holding a
// report list view (grid lines, check boxes, a selected row, state images,
// full-row selection), a progress bar at half and an active tracking tip,
// made as a child of the scene so that the scene's picture shows it.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

HWND BuildListsScene();

constexpr int kListsSceneWidth = 360;
constexpr int kListsSceneHeight = 260;
constexpr int kListsSceneTabs = 1;
constexpr int kListsSceneList = 2;
constexpr int kListsSceneBar = 3;
constexpr int kListsSceneTip = 4;
constexpr int kListsSceneSelectedRow = 1;
constexpr int kListsSceneRows = 4;

} // namespace plat::demo

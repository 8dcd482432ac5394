#pragma once
// The scene "stdparam": the standard page, 600 × 400, over the sample
// device's Context, online behind the simulated device: DEVICE_MENU as
// page 1 and its sub-menu IDENTIFICATION_MENU opened as page 2, as a click
// on its action row opens it. The simulated device holds the physical
// block's identification records, so that every row reads and shows the
// device's value: the texts, the date and the numbers. The page lives in the
// trend page's panel host stand-in, which answers IGuiContainer as the
// page expects of its parent; the Context lives as long as the scene's
// window.
#include "platform/ui/WindowTypes.h"

class ctrlStdParam;

namespace plotwidgets::demo {

HWND BuildStdParamScene();
// The page in the scene; null when the scene could not make it.
ctrlStdParam* StdParamScenePage(HWND scene);

// The page's size, the scene's.
constexpr int kStdParamSceneWidth = 600;
constexpr int kStdParamSceneHeight = 400;

} // namespace plotwidgets::demo

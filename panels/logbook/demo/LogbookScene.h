#pragma once
// The scene "logbook": the logbook page at its design size, as a read of
// the sample device's logbook leaves it: the device's name in the header,
// its turn number and entry count, and three rows, the latest first.
#include "platform/ui/WindowTypes.h"

class ctrlLogbook;

namespace journalpanel::demo {

HWND BuildLogbookScene();
// The page the scene shows; null when it could not be made.
ctrlLogbook* LogbookScenePage(HWND scene);

// The scene's size: the page's design size, 4815 × 5655 twips.
constexpr int kLogbookSceneWidth = 321;
constexpr int kLogbookSceneHeight = 377;

} // namespace journalpanel::demo

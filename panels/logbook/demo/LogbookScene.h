#pragma once
// The scene "logbook": the logbook page at its design height and a little
// wider than its narrowest, so that every column shows its texts whole, as
// a read of the sample device's logbook leaves it: the device's name in the
// header, its turn number and entry count, and three rows, the latest
// first.
#include "platform/ui/WindowTypes.h"

class ctrlLogbook;

namespace journalpanel::demo {

HWND BuildLogbookScene();
// The page the scene shows; null when it could not be made.
ctrlLogbook* LogbookScenePage(HWND scene);

// The scene's size: 5175 × 5655 twips (the page is never narrower than 4815).
constexpr int kLogbookSceneWidth = 345;
constexpr int kLogbookSceneHeight = 377;

} // namespace journalpanel::demo

#pragma once
// What the widget scenes share: a scene window on its own with one control
// of the library hosted over its whole area (the library registered only
// while the control is made and filled, so a scene leaves no class behind), finding
// that control again, and the items a scene fills a panel with.
#include "platform/ui/WindowTypes.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <functional>

class CKVXDisplay;
struct IHostedControl;

namespace fieldwidgets::demo {

// A visible pop-up window `width` × `height` of class `sceneClass` (made on
// first use) holding the control of `progId`, which `fill` fills while the
// library is registered (its items are controls of the library too).
HWND HostSceneControl(const char16_t* sceneClass, const char16_t* progId, int width, int height,
                      const std::function<void(IHostedControl& control)>& fill);
// The control HostSceneControl placed in the scene; null for a window that is no scene.
IHostedControl* SceneControl(HWND scene);

// A shown double row with its label, unit, value and state.
void AddSceneRow(CKVXDisplay& panel, const char16_t* label, const char16_t* unit, double value,
                 LONG state = kvxStateNormal);
// A shown command item.
void AddSceneAction(CKVXDisplay& panel, const char16_t* caption, ddtypeAction type);

} // namespace fieldwidgets::demo

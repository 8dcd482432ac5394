#pragma once
// The scene "stack": a page stack of the widget library with three
// cascaded pages, the third a modal dialog with OK and Cancel that
// disables the two below it.
#include "platform/ui/WindowTypes.h"

class CKVXDisplayStack;

namespace fieldwidgets::demo {

HWND BuildStackScene();
// The scene's stack; null for a scene that is none.
CKVXDisplayStack* StackSceneStack(HWND scene);

constexpr int kStackSceneWidth = 420;
constexpr int kStackSceneHeight = 300;

} // namespace fieldwidgets::demo

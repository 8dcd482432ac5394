#pragma once
// The scene "modal-message": the message window of the modal message object
// in the middle of the 1280 x 1024 desktop, over a plain frame window that
// fills it. Its box asks a question with a delay of three seconds; the
// countdown is held after one second, so that OK reads "33.3%" and is
// disabled.
#include "platform/ui/WindowTypes.h"

class frmModalMessage;

namespace hostpanels::demo {

constexpr LONG kModalSceneDelay = 3;

// The frame window; the message window is owned by it.
HWND BuildModalMessageScene();
// The scene's message window; null for a window that is no such scene.
frmModalMessage* ModalSceneWindow(HWND scene);

} // namespace hostpanels::demo

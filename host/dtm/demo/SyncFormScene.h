#pragma once
// The scene "sync_form": the host library's synchronise question in
// English for the sample device, with writing the changes not offered (its
// button disabled).
#include "platform/ui/WindowTypes.h"

class frmSynchronize;

namespace hostlink::demo {

HWND BuildSyncFormScene();
// The form the scene shows; null before the scene is built.
frmSynchronize* SyncFormSceneForm();

} // namespace hostlink::demo

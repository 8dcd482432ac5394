#pragma once
// CSceneControlHost: a scene's hosted controls. A host window in the scene
// makes the control of a ProgID (registered with the class table while it
// is made) and holds it; the scene finds the control again by the host's
// child id, as the class the scene knows it by.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/host/ControlInterfaces.h"

namespace plat::demo {

class CSceneControlHost {
public:
    // A visible host window with child id `id` at `place` (scene pixels) making the control of `progId`.
    static HWND Add(HWND scene, const char16_t* progId, const RECT& place, int id);

    // The control `host` holds as a T; null without one, or for another class.
    template <typename T>
    static T* ControlIn(HWND host)
    {
        return dynamic_cast<T*>(HostedIn(host));
    }

    // The control of the scene's host `id`, as ControlIn.
    template <typename T>
    static T* Control(HWND scene, int id)
    {
        return ControlIn<T>(HostOf(scene, id));
    }

private:
    static HWND HostOf(HWND scene, int id);
    // The host window keeps the control.
    static IHostedControl* HostedIn(HWND host);
};

} // namespace plat::demo

/*
 * Creates host windows of the host class by ProgID, and finds the control a host holds by its
 * child id through AtlAxGetControl and IHostedControl.
 */
#include "platform/ui/host/demo/SceneControlHost.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AxHostWindow.h"

#include <cstdint>

namespace plat::demo {

HWND CSceneControlHost::Add(HWND scene, const char16_t* progId, const RECT& place, int id)
{
    // AtlAxWinInit runs once, on the first Add, so the host class exists before the window is
    // created.
    static const bool registered = AtlAxWinInit() != FALSE;
    (void)registered;
    return CreateWindowExW(0, CAxHostWindow::kClassName, progId, WS_CHILD | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, scene,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

HWND CSceneControlHost::HostOf(HWND scene, int id)
{
    return scene ? GetDlgItem(scene, id) : nullptr;
}

IHostedControl* CSceneControlHost::HostedIn(HWND host)
{
    CComPtr<IUnknown> control;
    if (!host || FAILED(AtlAxGetControl(host, control.Out())))
        return nullptr;
    CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    // The local reference is released on return; the raw pointer stays usable because the host
    // window keeps its own reference.
    return hosted.Get();
}

} // namespace plat::demo

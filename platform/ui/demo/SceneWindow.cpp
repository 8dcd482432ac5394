/*
 * Implements CSceneWindow. Create registers each class name once and makes the pop-up. HoldParts
 * stores a heap CHeld as a window property, replacing any earlier one, and SceneProc frees it on
 * WM_DESTROY. RunPostedWork pumps the thread's loop until it reports nothing run.
 */
#include "platform/ui/demo/SceneWindow.h"

#include "platform/loop/EventLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <set>
#include <string>

namespace plat::demo {

namespace {

constexpr char16_t kPartsProp[] = u"DemoSceneParts";
constexpr int kMaxWorkPasses = 1000;

} // namespace

HWND CSceneWindow::Create(const char16_t* className, const char16_t* title, int width, int height)
{
    // Remembers the names this function has registered, so a second scene of the same class skips
    // registration.
    static std::set<std::u16string> registered;
    if (registered.insert(className).second) {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &SceneProc;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = className;
        RegisterClassExW(&sceneClass);
    }
    return CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

void CSceneWindow::RunPostedWork()
{
    CEventLoop& loop = CEventLoop::Current();
    // Stops when a pass answers 0 or after 1000 passes, so work that keeps posting itself cannot
    // loop forever.
    for (int pass = 0; pass < kMaxWorkPasses && loop.PumpOnce() != 0; ++pass) {
    }
}

void CSceneWindow::HoldParts(HWND scene, std::unique_ptr<CHeld> parts)
{
    // Any earlier parts are deleted first, so a scene holds one parts object at a time.
    delete HeldParts(scene);
    SetPropW(scene, kPartsProp, parts.release());
}

CSceneWindow::CHeld* CSceneWindow::HeldParts(HWND scene)
{
    return static_cast<CHeld*>(GetPropW(scene, kPartsProp));
}

LRESULT CSceneWindow::SceneProc(HWND scene, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_DESTROY reaches the scene before its children are destroyed, so the parts end while the
    // controls still exist.
    if (message == WM_DESTROY) {
        // Let go of first, so that the parts' destructors find no parts.
        const std::unique_ptr<CHeld> parts(HeldParts(scene));
        RemovePropW(scene, kPartsProp);
    }
    return DefWindowProcW(scene, message, wParam, lParam);
}

} // namespace plat::demo

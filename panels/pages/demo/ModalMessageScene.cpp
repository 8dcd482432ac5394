/*
 * Builds the modal message scene on a frame window covering the screen: the message window is made
 * under a virtual clock, owned by the frame, shown, moved on one second and then frozen. Both
 * windows are kept in globals, so each build drops the previous message window and
 * ModalSceneWindow answers only for the latest frame.
 */
#include "panels/pages/demo/ModalMessageScene.h"

#include "pages/PlotwidgetsRegistration.h"
#include "panels/pages/ModalMessageForm.h"
#include "platform/base/Clock.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TimerControl.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <memory>

namespace hostpanels::demo {

namespace {

constexpr const char16_t* kFrameClass = u"DemoFrameApplication";
constexpr std::uint64_t kSecondMs = 1000;

// The scene's window lives until the next scene replaces it.
std::shared_ptr<frmModalMessage> g_window;
HWND g_frame = nullptr;

void RegisterFrameClass()
{
    // Registers the frame class once per process; later builds reuse it.
    static const bool registered = [] {
        WNDCLASSEXW frameClass;
        frameClass.lpfnWndProc = &DefWindowProcW;
        frameClass.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
        frameClass.lpszClassName = kFrameClass;
        return RegisterClassExW(&frameClass) != 0;
    }();
    (void)registered;
}

// The window's own timer would count on with the real clock and close it:
// the picture keeps the countdown where the scene left it.
void HoldCountdown(frmModalMessage& window)
{
    // Does nothing when the form has no timer control by that name.
    if (auto* timer = plat::ControlOf<plat::CTimerControl>(window.Controls().Item(frmModalMessage::kTimer)))
        timer->SetEnabled(false);
}

void ShowMessageAfterOneSecond(HWND frame)
{
    // The clock moves only by Advance below, so the countdown sees exactly one second pass before
    // it is held.
    plat::CVirtualClock clock(kSecondMs);
    const plat::CScopedClock scope(clock);
    // Registered only while the box is made, so that the scene leaves no class behind.
    const CPlotwidgetsRegistration pages;
    const CFieldwidgetsRegistration widgets;
    g_window = plat::CForm::New<frmModalMessage>();
    g_window->PrepareMsgBox(i_ddmIQuestion, u"Zero point", u"Apply the new zero point?\r\nThe device takes it at once.",
                            u"", kModalSceneDelay, nullptr);
    g_window->Load();
    // Making the frame the owner keeps the message window above it; this comes after Load, once
    // the window exists.
    SetWindowLongPtrW(g_window->hWnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(frame));
    g_window->Show();
    clock.Advance(kSecondMs);
    // Updated once by hand, then the timer is stopped so the real clock cannot move it further.
    g_window->UpdateCountdown();
    HoldCountdown(*g_window);
}

const plat::demo::CDemoSceneRegistration g_scene({"modal-message",
                                                  "the modal message window centred on the 1280 x 1024 desktop "
                                                  "over a plain frame window, its OK counting down at 33.3%",
                                                  &BuildModalMessageScene});

} // namespace

HWND BuildModalMessageScene()
{
    RegisterFrameClass();
    // Drops the previous scene's message window before the new frame is made.
    g_window.reset();
    g_frame = CreateWindowExW(0, kFrameClass, u"Frame application", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    ShowMessageAfterOneSecond(g_frame);
    return g_frame;
}

frmModalMessage* ModalSceneWindow(HWND scene)
{
    // A window other than the latest frame, or null, yields null.
    return scene && scene == g_frame ? g_window.get() : nullptr;
}

} // namespace hostpanels::demo

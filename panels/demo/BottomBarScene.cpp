/*
 * Builds the demo scene of two bottom bars stacked in one window, the small bar on top and the big
 * bar below it. Each bar is hosted under a fixed host id, so BottomBarSceneBar can find it later.
 * Both controls are created while the panel classes are registered. Each bar is then filled with
 * buttons, status text, an icon and progress. The static registration makes the scene available as
 * bottombar.
 */
#include "panels/demo/BottomBarScene.h"

#include "panels/HostpanelsRegistration.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cstdint>

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kBottomBarSceneClass = u"DemoBottomBar";
constexpr int kSmallHostId = 1;
constexpr int kBigHostId = 2;

// Makes each listed button both visible and enabled, calling in the order the codes are given.
void ShowButtons(BottomBarControl& bar, std::initializer_list<std::int32_t> codes)
{
    for (const std::int32_t code : codes) {
        bar.SetButtonVisible(code, true);
        bar.SetButtonEnabled(code, true);
    }
}

void FillSmallBar(BottomBarControl& bar)
{
    ShowButtons(bar, {3, 5, 4, 6, 7});
    bar.StatusLine().SetText(u"Online");
    bar.StatusLine().SetStatusIcon(3);
    bar.StatusLine().SetValue(50);
    bar.LifeSignal(1, true);
}

void FillBigBar(BottomBarControl& bar)
{
    // The big style is set before any buttons or text are filled in.
    bar.SetBottomBarStyle(BottomBarControl::kStyleBig);
    ShowButtons(bar, {2, 1, 6, 7});
    bar.StatusLine().SetText(u"Reading");
    bar.StatusLine().SetStatusIcon(0);
    // A VT_ERROR variant holding DISP_E_PARAMNOTFOUND is the COM form of an omitted optional
    // argument, so AutoProgress is called as if without it.
    VARIANT omitted{};
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    bar.StatusLine().AutoProgress(omitted);
    bar.StatusLine().StepAutoProgress(59);
    bar.LifeSignal(0, false);
}

const plat::demo::CDemoSceneRegistration g_bottomBar({"bottombar",
                                                      "a small bottom bar with a progress of 50 % over a big one "
                                                      "with the auto-progress marker",
                                                      &BuildBottomBarScene});

} // namespace

HWND BuildBottomBarScene()
{
    HWND scene = CSceneWindow::Create(kBottomBarSceneClass, u"Bottom bar", kBottomBarSceneWidth, kBottomBarSceneHeight);
    {
        // Registered only while the hosts make the bars, so that the scene leaves no class behind.
        CHostpanelsRegistration registration;
        // The small bar spans rows 0 to kSmallHeight, and the big one starts at kSmallHeight and
        // ends kBigHeight lower, so the two do not overlap.
        CSceneControlHost::Add(scene, BottomBarControl::kProgId,
                               RECT{0, 0, kBottomBarSceneWidth, BottomBarControl::kSmallHeight}, kSmallHostId);
        CSceneControlHost::Add(scene, BottomBarControl::kProgId,
                               RECT{0, BottomBarControl::kSmallHeight, kBottomBarSceneWidth,
                                    BottomBarControl::kSmallHeight + BottomBarControl::kBigHeight},
                               kBigHostId);
    }
    // Either bar may be null if its host could not make it; the scene is returned in any case.
    if (BottomBarControl* small = BottomBarSceneBar(scene, false))
        FillSmallBar(*small);
    if (BottomBarControl* big = BottomBarSceneBar(scene, true))
        FillBigBar(*big);
    return scene;
}

BottomBarControl* BottomBarSceneBar(HWND scene, bool big)
{
    // Maps the flag to the host id used when the bar was added.
    return CSceneControlHost::Control<BottomBarControl>(scene, big ? kBigHostId : kSmallHostId);
}

} // namespace hostpanels::demo

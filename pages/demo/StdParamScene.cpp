#include "pages/demo/StdParamScene.h"

#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "pages/PlotwidgetsRegistration.h"
#include "pages/demo/SampleDeviceContext.h"
#include "pages/stdparam/StdParam.h"
#include "pages/trend/demo/PanelHostStandIn.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <memory>

namespace plotwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kStdParamSceneClass = u"DemoStdParamPage";
constexpr int kStdParamSceneHostId = 1;

// What the page runs on, held as long as the scene's window: the Context,
// the simulated device behind it and the page's place among the sinks of
// the Context's GUI dispatcher. The page lets go of its context before
// the Context itself is disconnected.
struct SStdParamSession {
    ~SStdParamSession()
    {
        if (gui)
            gui->UnAdviseDirect(adviseId);
        if (page) {
            VARIANT_BOOL done = VARIANT_FALSE;
            page->Disconnect(&done);
        }
        context->Disconnect();
    }

    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    plat::CComPtr<IDDGUIManage> gui;
    LONG adviseId = 0;
    // Held by the scene's host, which outlives the session.
    ctrlStdParam* page = nullptr;
};

CPanelHostStandIn* SceneHost(HWND scene)
{
    return CSceneControlHost::Control<CPanelHostStandIn>(scene, kStdParamSceneHostId);
}

bool StartOnline(SStdParamSession& session)
{
    CSampleDeviceContext::FillIdentification(session.device->Device().Image());
    return CSampleDeviceContext::Open(*session.context)
           && CSampleDeviceContext::PutOnline(*session.context, session.device.Get());
}

// The page hears the core's GUI events as the panel host advises it, directly on the Context's thread.
bool BindPage(SStdParamSession& session, ctrlStdParam& page)
{
    plat::CComPtr<IDDGUI> dispatcher;
    if (FAILED(session.context->get_DDDTMGUI(dispatcher.Out())) ||
        FAILED(dispatcher->QueryInterface(IDDGUIManage::kIid, session.gui.OutVoid())) ||
        FAILED(session.gui->AdviseDirect(static_cast<IDDGUI*>(&page), &session.adviseId)))
        return false;
    return page.Initialize(session.context.Get()) == S_OK;
}

// DEVICE_MENU as the panel host starts it, then a click on its first action row, IDENTIFICATION_MENU.
void OpenIdentification(ctrlStdParam& page)
{
    VARIANT_BOOL answer = VARIANT_FALSE;
    if (page.SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()) != S_OK ||
        page.RefreshView(&answer) != S_OK)
        return;
    CSceneWindow::RunPostedWork();
    plat::CEventInfo click(u"ActionClick", 0);
    click.Add(u"PageIndex", plat::CVariant(1)).Add(u"ItemIndex", plat::CVariant(1));
    page.StackExtender()->OnEvent(click);
    CSceneWindow::RunPostedWork();
}

const plat::demo::CDemoSceneRegistration
    g_stdParam({"stdparam",
                "the standard page on the sample device's DEVICE_MENU, online behind the simulated device, "
                "with IDENTIFICATION_MENU opened as page 2",
                &BuildStdParamScene});

} // namespace

HWND BuildStdParamScene()
{
    CSampleDeviceContext::FindSampleDevice();
    HWND scene = CSceneWindow::Create(kStdParamSceneClass, u"Standard page", kStdParamSceneWidth, kStdParamSceneHeight);
    SStdParamSession& session = CSceneWindow::Hold(scene, std::make_unique<SStdParamSession>());
    // Registered only while the host makes the page and the page its pages,
    // so that the scene leaves no class behind.
    const CFieldwidgetsRegistration widgets;
    const CPlotwidgetsRegistration pages;
    const CPanelHostStandIn::CRegistration host;
    CSceneControlHost::Add(scene, CPanelHostStandIn::kProgId, RECT{0, 0, kStdParamSceneWidth, kStdParamSceneHeight},
                           kStdParamSceneHostId);
    if (CPanelHostStandIn* panel = SceneHost(scene))
        panel->AddPage(ctrlStdParam::kProgId);
    session.page = StdParamScenePage(scene);
    if (session.page && StartOnline(session) && BindPage(session, *session.page))
        OpenIdentification(*session.page);
    return scene;
}

ctrlStdParam* StdParamScenePage(HWND scene)
{
    CPanelHostStandIn* panel = SceneHost(scene);
    return panel ? panel->Page<ctrlStdParam>() : nullptr;
}

} // namespace plotwidgets::demo

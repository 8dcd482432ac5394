#include "pages/demo/StdParamScene.h"

#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "pages/PlotwidgetsRegistration.h"
#include "pages/stdparam/StdParam.h"
#include "pages/trend/demo/TrendPanelHost.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace plotwidgets::demo {

namespace {

constexpr const char16_t* kStdParamSceneClass = u"DemoStdParamPage";
constexpr int kStdParamSceneHostId = 1;

// What the page runs on, held as long as the scene's window: the Context,
// the simulated device behind it and the page's place among the sinks of
// the Context's GUI dispatcher.
struct SStdParamSession {
    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    plat::CComPtr<IDDGUIManage> gui;
    LONG adviseId = 0;
};

std::map<HWND, std::unique_ptr<SStdParamSession>>& Sessions()
{
    static std::map<HWND, std::unique_ptr<SStdParamSession>> sessions;
    return sessions;
}

// The page lets go of its context before the Context itself is disconnected.
void EndSession(HWND scene)
{
    const auto found = Sessions().find(scene);
    if (found == Sessions().end())
        return;
    SStdParamSession& session = *found->second;
    if (session.gui)
        session.gui->UnAdviseDirect(session.adviseId);
    if (ctrlStdParam* page = StdParamScenePage(scene)) {
        VARIANT_BOOL done = VARIANT_FALSE;
        page->Disconnect(&done);
    }
    session.context->Disconnect();
    Sessions().erase(found);
}

LRESULT StdParamSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        EndSession(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterStdParamSceneClass()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &StdParamSceneProc;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kStdParamSceneClass;
        RegisterClassExW(&sceneClass);
        return AtlAxWinInit() != FALSE;
    }();
    (void)registered;
}

CTrendPanelHost* SceneHost(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kStdParamSceneHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<CTrendPanelHost*>(hosted.Get());
}

// The sample device's folder as the build leaves it, unless the caller names the folders.
void FindSampleDevice()
{
    const char* named = std::getenv(kDeviceLibraryPathVariable);
    if (!named || !*named)
        setenv(kDeviceLibraryPathVariable, STDPARAM_SCENE_DEVICE_FOLDER, 1);
}

// The host's FDT state "online", which lets transactions reach the device.
bool PutFdtStateOnline(CContext& context)
{
    LONG_PTR address = 0;
    ILibraryContext* core = SUCCEEDED(context.GetContextPtr(&address)) ? LiveLibraryContext(address) : nullptr;
    auto* model = core ? dynamic_cast<CProcessingModel*>(core->getProcessingModel()) : nullptr;
    if (!model)
        return false;
    const std::unique_ptr<CDDDefinition> state = core->getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
    if (!state)
        return false;
    model->writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
    return true;
}

// A visible string record: the text padded with blanks.
CDeviceImage::CBytes VisibleString(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    bytes.resize(size, ' ');
    return bytes;
}

// The identification records of the physical block (slot 1), as a
// commissioned transmitter holds them.
void FillIdentification(CDeviceImage& image)
{
    image.Put(1, 18, VisibleString("PT-101 Feed pump", 32));
    image.Put(1, 36, VisibleString("Pressure upstream of the filter", 32));
    image.Put(1, 37, VisibleString("Calibrated 2026-11-30", 32));
    image.Put(1, 38, {1, 3, 124});
    image.Put(1, 26, {0x00, static_cast<std::uint8_t>(::demo::kManufacturerId)});
    image.Put(1, 27, VisibleString(::demo::kDeviceTypeText, 16));
    image.Put(1, 28, VisibleString("SN 4711-0815", 16));
    image.Put(1, ::demo::kSoftwareRevisionIndex, VisibleString(::demo::kSoftwareRevisionText, 16));
    image.Put(1, 25, VisibleString("2", 16));
}

bool StartOnline(SStdParamSession& session)
{
    FillIdentification(session.device->Device().Image());
    CContext& context = *session.context;
    if (context.Init(plat::CBstr(u"demo").Get()) != S_OK || context.InitProcessingModel() != S_OK ||
        context.SetMainCommunicationObject(session.device.Get()) != S_OK)
        return false;
    plat::CComPtr<IDDCommunication> main;
    if (FAILED(context.get_Communication(main.Out())) || FAILED(main->put_CommunicationMode(i_kvxMCommunicate)))
        return false;
    return PutFdtStateOnline(context);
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

void RunPostedWork()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    for (int pass = 0; pass < 1000 && loop.PumpOnce() != 0; ++pass) {
    }
}

// DEVICE_MENU as the panel host starts it, then a click on its first action row, IDENTIFICATION_MENU.
void OpenIdentification(ctrlStdParam& page)
{
    VARIANT_BOOL answer = VARIANT_FALSE;
    if (page.SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()) != S_OK ||
        page.RefreshView(&answer) != S_OK)
        return;
    RunPostedWork();
    plat::CEventInfo click(u"ActionClick", 0);
    click.Add(u"PageIndex", plat::CVariant(1)).Add(u"ItemIndex", plat::CVariant(1));
    page.StackExtender()->OnEvent(click);
    RunPostedWork();
}

const plat::demo::CDemoSceneRegistration
    g_stdParam({"stdparam",
                "the standard page on the sample device's DEVICE_MENU, online behind the simulated device, "
                "with IDENTIFICATION_MENU opened as page 2",
                &BuildStdParamScene});

} // namespace

HWND BuildStdParamScene()
{
    FindSampleDevice();
    RegisterStdParamSceneClass();
    HWND scene = CreateWindowExW(0, kStdParamSceneClass, u"Standard page", WS_POPUP | WS_VISIBLE, 0, 0,
                                 kStdParamSceneWidth, kStdParamSceneHeight, nullptr, nullptr, nullptr, nullptr);
    SStdParamSession& session = *Sessions().emplace(scene, std::make_unique<SStdParamSession>()).first->second;
    // Registered only while the host makes the page and the page its pages,
    // so that the scene leaves no class behind.
    const CFieldwidgetsRegistration widgets;
    const CPlotwidgetsRegistration pages;
    const CTrendPanelHost::CRegistration host;
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, CTrendPanelHost::kProgId, WS_CHILD | WS_VISIBLE, 0, 0,
                    kStdParamSceneWidth, kStdParamSceneHeight, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kStdParamSceneHostId)), nullptr, nullptr);
    if (CTrendPanelHost* panel = SceneHost(scene))
        panel->AddPage(ctrlStdParam::kProgId);
    ctrlStdParam* page = StdParamScenePage(scene);
    if (page && StartOnline(session) && BindPage(session, *page))
        OpenIdentification(*page);
    return scene;
}

ctrlStdParam* StdParamScenePage(HWND scene)
{
    CTrendPanelHost* panel = SceneHost(scene);
    plat::CExtender* page = panel ? panel->PageExtender() : nullptr;
    return page ? dynamic_cast<ctrlStdParam*>(page->Control()) : nullptr;
}

} // namespace plotwidgets::demo

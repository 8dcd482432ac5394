#include "panels/demo/OfflineScene.h"

#include "core/com/Context.h"
#include "core/com/HostInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "hostkit/HostkitLib.h"
#include "pages/PlotwidgetsRegistration.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/host/GUIContainer.h"
#include "panels/host/HostRequests.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/fdt/Dtm.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace hostpanels::demo {

namespace {

constexpr const char16_t* kOfflineSceneClass = u"DemoOfflineContainer";
constexpr int kOfflineSceneHostId = 1;
constexpr std::int32_t kOnlineParameterize = 2;

// The DTM as the container asks it: its Context, its system tag and the
// frame's leave for private dialogs. It has no frame and starts nothing.
class COfflineSceneDtm final
    : public plat::CDispatchObject<COfflineSceneDtm, plat::CPlainRefCount, IDtm, IContextProvider, IFdtModelProvider> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<COfflineSceneDtm, IDtm>();
    }

    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();

    HRESULT Config(BSTR, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT Environment(BSTR, IFdtContainer*, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT GetFunctions(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT InitNew(BSTR, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT InvokeFunctionRequest(BSTR, BSTR, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT PrepareToDelete(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT PrepareToReleaseCommunication(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT PrivateDialogEnabled(VARIANT_BOOL, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT ReleaseCommunication(VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT SetCommunication(IFdtCommunication*, VARIANT_BOOL* result) override { return Refuse(result); }
    HRESULT SetLanguage(LONG, VARIANT_BOOL* result) override { return Refuse(result); }

    HRESULT get_ContextObject(IDDContext** result) override { return context.CopyTo(result); }

    HRESULT get_systemTag(BSTR* result) override { return *result = plat::AllocBstr(u"DTM_OFFLINE"), S_OK; }
    HRESULT get_ParentContainer(IFdtContainer** result) override { return *result = nullptr, S_OK; }
    HRESULT get_ParentComm(IFdtCommunication** result) override { return *result = nullptr, S_OK; }
    HRESULT get_SchemaPath(BSTR* result) override { return *result = nullptr, S_OK; }
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override { return *result = VARIANT_TRUE, S_OK; }

private:
    static HRESULT Refuse(VARIANT_BOOL* result) { return *result = VARIANT_FALSE, S_OK; }
};

std::map<HWND, plat::CComPtr<COfflineSceneDtm>>& Dtms()
{
    static std::map<HWND, plat::CComPtr<COfflineSceneDtm>> dtms;
    return dtms;
}

void EndScene(HWND scene)
{
    const auto found = Dtms().find(scene);
    if (found == Dtms().end())
        return;
    found->second->context->Disconnect();
    Dtms().erase(found);
}

LRESULT OfflineSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        EndScene(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterOfflineSceneClass()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &OfflineSceneProc;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kOfflineSceneClass;
        RegisterClassExW(&sceneClass);
        return AtlAxWinInit() != FALSE;
    }();
    (void)registered;
}

// The sample device's folder as the build leaves it, unless the caller names the folders.
void FindSampleDevice()
{
    const char* named = std::getenv(kDeviceLibraryPathVariable);
    if (!named || !*named)
        setenv(kDeviceLibraryPathVariable, OFFLINE_SCENE_DEVICE_FOLDER, 1);
}

void RunPostedWork()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    for (int pass = 0; pass < 1000 && loop.PumpOnce() != 0; ++pass) {
    }
}

const plat::demo::CDemoSceneRegistration
    g_offline({"offline",
               "the panel container on the sample device's online parameterisation while the device is offline: "
               "the online-state box with the built-in picture",
               &BuildOfflineScene});

} // namespace

HWND BuildOfflineScene()
{
    FindSampleDevice();
    RegisterOfflineSceneClass();
    HWND scene = CreateWindowExW(0, kOfflineSceneClass, u"Offline", WS_POPUP | WS_VISIBLE, 0, 0, kOfflineSceneWidth,
                                 kOfflineSceneHeight, nullptr, nullptr, nullptr, nullptr);
    const plat::CComPtr<COfflineSceneDtm>& dtm = Dtms().emplace(scene, plat::CreateComObject<COfflineSceneDtm>()).first->second;
    if (dtm->context->Init(plat::CBstr(u"demo").Get()) != S_OK || dtm->context->InitProcessingModel() != S_OK)
        return scene;
    // The container's timers come from the asynchronizer module.
    std::string error;
    if (FAILED(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error)))
        return scene;
    // Registered while the container starts its function, which makes its page by class name.
    const CFieldwidgetsRegistration widgets;
    const CPlotwidgetsRegistration pages;
    const CHostpanelsRegistration panels;
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, ctrlGUIContainer::kProgId, WS_CHILD | WS_VISIBLE, 0, 0,
                    kOfflineSceneWidth, kOfflineSceneHeight, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kOfflineSceneHostId)), nullptr, nullptr);
    if (ctrlGUIContainer* container = OfflineSceneContainer(scene)) {
        const plat::CBstr call(HostFunctionCall(kOnlineParameterize));
        VARIANT_BOOL started = VARIANT_FALSE;
        container->Init(plat::CBstr(u"OFFLINE-1").Get(), call.Get(), dtm.Get(), &started);
        RunPostedWork();
    }
    return scene;
}

ctrlGUIContainer* OfflineSceneContainer(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kOfflineSceneHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<ctrlGUIContainer*>(hosted.Get());
}

} // namespace hostpanels::demo

#include "panels/pages/demo/AboutScene.h"

#include "core/com/Context.h"
#include "core/com/HostInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/AboutPage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/fdt/Dtm.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace hostpanels::demo {

namespace {

constexpr const char16_t* kAboutSceneClass = u"DemoAboutPage";
constexpr int kAboutSceneHostId = 1;
constexpr char16_t kFunctionCall[] =
    u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\"10000\"/></FDT>";

// A DTM that offers the page its Context and nothing else: the page then
// skips the callbacks a business object would take.
class CSceneDtm final : public plat::CDispatchObject<CSceneDtm, plat::CPlainRefCount, IDtm, IContextProvider> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CSceneDtm, IDtm>(); }

    CContext& Context() { return *m_context; }

    HRESULT Config(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Environment(BSTR, IFdtContainer*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetFunctions(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT InitNew(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT InvokeFunctionRequest(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrepareToDelete(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrepareToRelease(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrepareToReleaseCommunication(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrivateDialogEnabled(VARIANT_BOOL, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ReleaseCommunication(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetCommunication(IFdtCommunication*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetLanguage(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }

    HRESULT get_ContextObject(IDDContext** result) override
    {
        if (!result)
            return E_POINTER;
        *result = plat::CComPtr<IDDContext>(m_context.Get()).Detach();
        return S_OK;
    }

private:
    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
};

std::map<HWND, plat::CComPtr<CSceneDtm>>& Sessions()
{
    static std::map<HWND, plat::CComPtr<CSceneDtm>> sessions;
    return sessions;
}

LRESULT AboutSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        if (const auto found = Sessions().find(window); found != Sessions().end()) {
            found->second->Context().Disconnect();
            Sessions().erase(found);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterAboutSceneClass()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &AboutSceneProc;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kAboutSceneClass;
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
        setenv(kDeviceLibraryPathVariable, ABOUT_SCENE_DEVICE_FOLDER, 1);
}

int DesignPixels(int twips)
{
    return static_cast<int>(std::lround(plat::TwipsToPixels(twips)));
}

const plat::demo::CDemoSceneRegistration g_scene({"about",
                                                  "the about page over the sample device's Context, with the "
                                                  "icons of the folder beside the device library",
                                                  &BuildAboutScene});

} // namespace

HWND BuildAboutScene()
{
    FindSampleDevice();
    RegisterAboutSceneClass();
    const int width = DesignPixels(ctrlAbout::kDesignWidth);
    const int height = DesignPixels(ctrlAbout::kDesignHeight);
    HWND scene = CreateWindowExW(0, kAboutSceneClass, u"About", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    {
        // Registered only while the host makes the page, so that the scene leaves no class behind.
        const CHostpanelsRegistration classes;
        CreateWindowExW(0, plat::CAxHostWindow::kClassName, ctrlAbout::kProgId, WS_CHILD | WS_VISIBLE, 0, 0, width,
                        height, scene, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kAboutSceneHostId)),
                        nullptr, nullptr);
    }
    const plat::CComPtr<CSceneDtm> dtm = plat::CreateComObject<CSceneDtm>();
    Sessions().emplace(scene, dtm);
    ctrlAbout* page = AboutScenePage(scene);
    if (page && dtm->Context().Init(plat::CBstr(u"demo").Get()) == S_OK && dtm->Context().InitProcessingModel() == S_OK) {
        VARIANT_BOOL started = VARIANT_FALSE;
        page->Init(plat::CBstr(u"about-scene").Get(), plat::CBstr(kFunctionCall).Get(), dtm.Get(), &started);
    }
    return scene;
}

ctrlAbout* AboutScenePage(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kAboutSceneHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<ctrlAbout*>(hosted.Get());
}

} // namespace hostpanels::demo

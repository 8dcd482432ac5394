#include "panels/pages/demo/AboutScene.h"

#include "core/com/Context.h"
#include "core/com/HostInterfaces.h"
#include "pages/demo/SampleDeviceContext.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/AboutPage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/fdt/Dtm.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cmath>
#include <memory>
#include <utility>

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;
using plotwidgets::demo::CSampleDeviceContext;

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

// The DTM the page runs on, held as long as the scene's window.
struct SAboutSession {
    explicit SAboutSession(plat::CComPtr<CSceneDtm> held) : dtm(std::move(held)) { }
    ~SAboutSession() { dtm->Context().Disconnect(); }

    plat::CComPtr<CSceneDtm> dtm;
};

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
    CSampleDeviceContext::FindSampleDevice();
    const int width = DesignPixels(ctrlAbout::kDesignWidth);
    const int height = DesignPixels(ctrlAbout::kDesignHeight);
    HWND scene = CSceneWindow::Create(kAboutSceneClass, u"About", width, height);
    {
        // Registered only while the host makes the page, so that the scene leaves no class behind.
        const CHostpanelsRegistration classes;
        CSceneControlHost::Add(scene, ctrlAbout::kProgId, RECT{0, 0, width, height}, kAboutSceneHostId);
    }
    const plat::CComPtr<CSceneDtm> dtm = plat::CreateComObject<CSceneDtm>();
    CSceneWindow::Hold(scene, std::make_unique<SAboutSession>(dtm));
    ctrlAbout* page = AboutScenePage(scene);
    if (page && CSampleDeviceContext::Open(dtm->Context())) {
        VARIANT_BOOL started = VARIANT_FALSE;
        page->Init(plat::CBstr(u"about-scene").Get(), plat::CBstr(kFunctionCall).Get(), dtm.Get(), &started);
    }
    return scene;
}

ctrlAbout* AboutScenePage(HWND scene)
{
    return CSceneControlHost::Control<ctrlAbout>(scene, kAboutSceneHostId);
}

} // namespace hostpanels::demo

/*
 * Builds the about scene: a window at the page's design size in pixels, the page hosted in it, and
 * a session of a fresh Context and scene DTM kept by the window. The page is started through that
 * DTM only when it exists and the sample device opens.
 */
#include "panels/pages/demo/AboutScene.h"

#include "core/com/Context.h"
#include "pages/demo/SampleDeviceContext.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/AboutPage.h"
#include "panels/pages/demo/SceneDtm.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cmath>
#include <memory>

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;
using plotwidgets::demo::CSampleDeviceContext;

constexpr const char16_t* kAboutSceneClass = u"DemoAboutPage";
constexpr int kAboutSceneHostId = 1;
constexpr char16_t kFunctionCall[] =
    u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\"10000\"/></FDT>";

// The page's DTM offers it the Context and nothing else: the page then
// skips the callbacks a business object would take. Held as long as the
// scene's window.
struct SAboutSession {
    SAboutSession()
    {
        dtm->SetContext(context.Get());
        for (const IID& face :
             {IDtmOnlineParameter::kIid, IDtmDiagnosis::kIid, IFdtModelProvider::kIid, _clsFDT12BusinessObject::kIid})
            dtm->Withhold(face);
    }
    // Runs before the members are released, so the Context is disconnected while both pointers
    // still hold it.
    ~SAboutSession() { context->Disconnect(); }

    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    plat::CComPtr<CSceneDtm> dtm = plat::CreateComObject<CSceneDtm>();
};

int DesignPixels(int twips)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 1510 twips give 100.67 and so 101.
    return static_cast<int>(std::lround(plat::TwipsToPixels(twips)));
}

// Registers the scene under the name "about" at static initialisation, with BuildAboutScene as its
// builder.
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
    // The window holds the session from here on, so the page and its session last as long as the
    // scene.
    const SAboutSession& session = CSceneWindow::Hold(scene, std::make_unique<SAboutSession>());
    ctrlAbout* page = AboutScenePage(scene);
    // A missing page or a device that fails to open leaves the scene with an unstarted page; the
    // scene is returned either way and the started flag is not checked.
    if (page && CSampleDeviceContext::Open(*session.context)) {
        VARIANT_BOOL started = VARIANT_FALSE;
        page->Init(plat::CBstr(u"about-scene").Get(), plat::CBstr(kFunctionCall).Get(), session.dtm.Get(), &started);
    }
    return scene;
}

ctrlAbout* AboutScenePage(HWND scene)
{
    return CSceneControlHost::Control<ctrlAbout>(scene, kAboutSceneHostId);
}

} // namespace hostpanels::demo

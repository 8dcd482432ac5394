/*
 * Builds the offline demo scene: a window holding the panel container, driven by a minimal DTM
 * whose Context is opened on the sample device. The session that owns this DTM is handed to the
 * window, so DTM and Context last as long as the window. When the session is destroyed, the
 * Context is disconnected. BuildOfflineScene opens the device context and registers the
 * asynchronizer module and the widget, page and panel classes. It then hosts the container, starts
 * function kOnlineParameterize through Init and runs posted work. Any failing step returns the
 * window as it stands.
 */
#include "panels/demo/OfflineScene.h"

#include "core/com/Context.h"
#include "core/com/HostInterfaces.h"
#include "hostkit/HostkitLib.h"
#include "pages/PlotwidgetsRegistration.h"
#include "pages/demo/SampleDeviceContext.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/host/GUIContainer.h"
#include "panels/host/HostRequests.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/fdt/Dtm.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;
using plotwidgets::demo::CSampleDeviceContext;

constexpr const char16_t* kOfflineSceneClass = u"DemoOfflineContainer";
constexpr int kOfflineSceneHostId = 1;
// The function number that HostFunctionCall turns into the container's start call.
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

    // Each DTM creates its own CContext with the object; the session disconnects it on teardown.
    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();

    // Every command is refused with a false result and S_OK, so the call itself succeeds.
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

    // Each getter writes its out value and returns S_OK in one comma expression; the null parent,
    // communication and schema path report that there are none.
    HRESULT get_systemTag(BSTR* result) override { return *result = plat::AllocBstr(u"DTM_OFFLINE"), S_OK; }
    HRESULT get_ParentContainer(IFdtContainer** result) override { return *result = nullptr, S_OK; }
    HRESULT get_ParentComm(IFdtCommunication** result) override { return *result = nullptr, S_OK; }
    HRESULT get_SchemaPath(BSTR* result) override { return *result = nullptr, S_OK; }
    // Reports private dialogs as enabled even though PrivateDialogEnabled refuses any change.
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override { return *result = VARIANT_TRUE, S_OK; }

private:
    static HRESULT Refuse(VARIANT_BOOL* result) { return *result = VARIANT_FALSE, S_OK; }
};

// The DTM the container runs on, held as long as the scene's window.
struct SOfflineSession {
    // Disconnects the Context in the destructor body, which runs before the dtm member releases
    // its reference.
    ~SOfflineSession() { dtm->context->Disconnect(); }

    plat::CComPtr<COfflineSceneDtm> dtm = plat::CreateComObject<COfflineSceneDtm>();
};

const plat::demo::CDemoSceneRegistration
    g_offline({"offline",
               "the panel container on the sample device's online parameterisation while the device is offline: "
               "the online-state box with the built-in picture",
               &BuildOfflineScene});

} // namespace

HWND BuildOfflineScene()
{
    CSampleDeviceContext::FindSampleDevice();
    HWND scene = CSceneWindow::Create(kOfflineSceneClass, u"Offline", kOfflineSceneWidth, kOfflineSceneHeight);
    // The window takes ownership of the session, so this reference to its dtm stays valid while
    // the window lives.
    const plat::CComPtr<COfflineSceneDtm>& dtm = CSceneWindow::Hold(scene, std::make_unique<SOfflineSession>()).dtm;
    // Without an opened device context the window is returned with no container.
    if (!CSampleDeviceContext::Open(*dtm->context))
        return scene;
    // The container's timers come from the asynchronizer module.
    std::string error;
    // On failure the error text is dropped and the scene stays without a container.
    if (FAILED(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error)))
        return scene;
    // Registered while the container starts its function, which makes its page by class name.
    const CFieldwidgetsRegistration widgets;
    const CPlotwidgetsRegistration pages;
    const CHostpanelsRegistration panels;
    CSceneControlHost::Add(scene, ctrlGUIContainer::kProgId, RECT{0, 0, kOfflineSceneWidth, kOfflineSceneHeight},
                           kOfflineSceneHostId);
    if (ctrlGUIContainer* container = OfflineSceneContainer(scene)) {
        const plat::CBstr call(HostFunctionCall(kOnlineParameterize));
        VARIANT_BOOL started = VARIANT_FALSE;
        container->Init(plat::CBstr(u"OFFLINE-1").Get(), call.Get(), dtm.Get(), &started);
        // Runs the work the container posted during Init, so the scene is returned after that work
        // has run.
        CSceneWindow::RunPostedWork();
    }
    return scene;
}

ctrlGUIContainer* OfflineSceneContainer(HWND scene)
{
    // Null when Add could not make the container under this host id.
    return CSceneControlHost::Control<ctrlGUIContainer>(scene, kOfflineSceneHostId);
}

} // namespace hostpanels::demo

/*
 * Builds the compare page scene: the window holds a session of a simulated device, a Context, a
 * scene DTM and a scene user, then the page is hosted, started and compared with the device twice
 * around an offline edit. Starting fills the device's records, puts the sample device online on
 * the Context and advises the scene user as GUI sink. Any failure returns the scene with the page
 * as it stands.
 */
#include "panels/pages/demo/ComparePageScene.h"

#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "pages/demo/SampleDeviceContext.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/demo/SceneDtm.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;
using plotwidgets::demo::CSampleDeviceContext;

constexpr const char16_t* kSceneClass = u"DemoComparePage";
constexpr int kPageHostId = 1;

// What the page runs on, held as long as the scene's window.
struct SCompareSession {
    // The advise is undone only when the GUI manager was obtained; the Context is disconnected in
    // every case, before the members release their pointers.
    ~SCompareSession()
    {
        if (gui)
            gui->UnAdviseDirect(adviseId);
        context->Disconnect();
    }

    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    plat::CComPtr<CSceneDtm> dtm = plat::CreateComObject<CSceneDtm>();
    plat::CComPtr<CSceneUser> user = plat::CreateComObject<CSceneUser>();
    plat::CComPtr<IDDGUIManage> gui;
    // The cookie from AdviseDirect, needed to undo it on teardown.
    LONG adviseId = 0;
};

CDeviceImage::CBytes Float(float value)
{
    // Splits the IEEE 754 bits most significant byte first: 1.0f is 0x3F800000 and gives {0x3F,
    // 0x80, 0x00, 0x00}.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// Every record the sample device's upload menu reads, as a commissioned transmitter holds them.
void FillDevice(CDeviceImage& image)
{
    CSampleDeviceContext::FillIdentification(image);
    image.Put(1, 34, {0x00, 0x00});
    image.Put(2, 27, Float(1000.0f));
    image.Put(2, 28, Float(0.0f));
    image.Put(2, 34, {0x04, 0x6D});
    image.Put(3, 21, {0x08});
    image.Put(3, 27, CDeviceImage::CBytes(8, 0));
    image.Put(3, 28, CDeviceImage::CBytes(11, 0));
    image.Put(3, 29, {0x00});
    image.Put(3, 30, {0x02, 0x21});
    image.Put(3, 32, Float(2.5f));
    image.Put(3, 39, Float(1000.0f));
    image.Put(3, 41, Float(0.0f));
}

bool StartOnline(SCompareSession& session)
{
    // The records are written before the device goes online, so the reads that follow find them.
    FillDevice(session.device->Device().Image());
    CContext& context = *session.context;
    if (!CSampleDeviceContext::Open(context) || !CSampleDeviceContext::PutOnline(context, session.device.Get()))
        return false;
    plat::CComPtr<IDDGUI> dispatcher;
    // The dispatcher must also offer IDDGUIManage; without it no sink can be advised and the start
    // fails.
    if (FAILED(context.get_DDDTMGUI(dispatcher.Out()))
        || FAILED(dispatcher->QueryInterface(IDDGUIManage::kIid, session.gui.OutVoid())))
        return false;
    session.dtm->SetContext(&context);
    // The DTM gets the Context only once it is online, and the start counts as good only when the
    // advise succeeds.
    return SUCCEEDED(session.gui->AdviseDirect(session.user.Get(), &session.adviseId));
}

// The filter time changed in the data set, as an edit on a parameter page does.
void ChangeFilterTime(CContext& context)
{
    ILibraryContext* core = CSampleDeviceContext::CoreOf(context);
    const std::unique_ptr<CDDDefinition> definition =
        core ? core->getDataStore(i_ddmaTOffline)->GetDefinition("AI_PV_FTIME") : nullptr;
    if (definition)
        core->getProcessingModel()->WriteVariableValue(i_ddmaTOffline, *definition, CDDCommonVariant(4.0f));
}

const plat::demo::CDemoSceneRegistration g_comparePage({"compare-page",
                                                        "the compare page after a device compare of the sample "
                                                        "device: the filter time changed offline shows blue",
                                                        &BuildComparePageScene});

} // namespace

HWND BuildComparePageScene()
{
    CSampleDeviceContext::FindSampleDevice();
    HWND scene = CSceneWindow::Create(kSceneClass, u"Compare page", kComparePageSceneWidth, kComparePageSceneHeight);
    // The session is held before the page is made, so a scene that fails to start still keeps it
    // and its teardown.
    SCompareSession& session = CSceneWindow::Hold(scene, std::make_unique<SCompareSession>());
    // Registered only while the page and its grid's rows are made, so that the scene leaves no class behind.
    const CHostpanelsRegistration panels;
    const CFieldwidgetsRegistration widgets;
    CSceneControlHost::Add(scene, ctrlCompare::kProgId, RECT{0, 0, kComparePageSceneWidth, kComparePageSceneHeight},
                           kPageHostId);
    ctrlCompare* page = ComparePageScenePage(scene);
    VARIANT_BOOL open = VARIANT_FALSE;
    // The page counts as started only when Init returns S_OK and reports open; any earlier failure
    // skips both compares.
    if (!page || !StartOnline(session) ||
        page->Init(plat::CBstr(u"3").Get(), plat::CBstr(u"").Get(), session.dtm.Get(), &open) != S_OK || !open)
        return scene;
    page->CompareWithDevice();
    // The offline edit sits between the two compares, so only the second compare sees the changed
    // offline value.
    ChangeFilterTime(*session.context);
    page->CompareWithDevice();
    return scene;
}

ctrlCompare* ComparePageScenePage(HWND scene)
{
    return CSceneControlHost::Control<ctrlCompare>(scene, kPageHostId);
}

} // namespace hostpanels::demo

#include "panels/pages/demo/ComparePageScene.h"

#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/demo/SceneDtm.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace hostpanels::demo {

namespace {

constexpr const char16_t* kSceneClass = u"DemoComparePage";
constexpr int kPageHostId = 1;

// What the page runs on, held as long as the scene's window.
struct SCompareSession {
    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    plat::CComPtr<CSceneDtm> dtm = plat::CreateComObject<CSceneDtm>();
    plat::CComPtr<CSceneUser> user = plat::CreateComObject<CSceneUser>();
    plat::CComPtr<IDDGUIManage> gui;
    LONG adviseId = 0;
};

std::map<HWND, std::unique_ptr<SCompareSession>>& Sessions()
{
    static std::map<HWND, std::unique_ptr<SCompareSession>> sessions;
    return sessions;
}

void EndSession(HWND scene)
{
    const auto found = Sessions().find(scene);
    if (found == Sessions().end())
        return;
    SCompareSession& session = *found->second;
    if (session.gui)
        session.gui->UnAdviseDirect(session.adviseId);
    session.context->Disconnect();
    Sessions().erase(found);
}

LRESULT SceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        EndSession(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterSceneClass()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &SceneProc;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kSceneClass;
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
        setenv(kDeviceLibraryPathVariable, COMPARE_SCENE_DEVICE_FOLDER, 1);
}

CDeviceImage::CBytes Text(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    bytes.resize(size, ' ');
    return bytes;
}

CDeviceImage::CBytes Float(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// Every record the sample device's upload menu reads, as a commissioned transmitter holds them.
void FillDevice(CDeviceImage& image)
{
    image.Put(1, 18, Text("PT-101 Feed pump", 32));
    image.Put(1, 36, Text("Pressure upstream of the filter", 32));
    image.Put(1, 37, Text("Calibrated 2026-11-30", 32));
    image.Put(1, 38, {1, 3, 124});
    image.Put(1, 25, Text("2", 16));
    image.Put(1, 26, {0x00, static_cast<std::uint8_t>(::demo::kManufacturerId)});
    image.Put(1, 27, Text(::demo::kDeviceTypeText, 16));
    image.Put(1, 28, Text("SN 4711-0815", 16));
    image.Put(1, ::demo::kSoftwareRevisionIndex, Text(::demo::kSoftwareRevisionText, 16));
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

ILibraryContext* CoreOf(CContext& context)
{
    LONG_PTR address = 0;
    return SUCCEEDED(context.GetContextPtr(&address)) ? LiveLibraryContext(address) : nullptr;
}

// The host's FDT state "online", which lets transactions reach the device.
bool PutFdtStateOnline(ILibraryContext& core)
{
    auto* model = dynamic_cast<CProcessingModel*>(core.getProcessingModel());
    const std::unique_ptr<CDDDefinition> state = core.getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
    if (!model || !state)
        return false;
    model->writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
    return true;
}

bool StartOnline(SCompareSession& session)
{
    FillDevice(session.device->Device().Image());
    CContext& context = *session.context;
    if (context.Init(plat::CBstr(u"demo").Get()) != S_OK || context.InitProcessingModel() != S_OK ||
        context.SetMainCommunicationObject(session.device.Get()) != S_OK)
        return false;
    plat::CComPtr<IDDCommunication> main;
    plat::CComPtr<IDDGUI> dispatcher;
    ILibraryContext* core = CoreOf(context);
    if (FAILED(context.get_Communication(main.Out())) || FAILED(main->put_CommunicationMode(i_kvxMCommunicate)) ||
        !core || !PutFdtStateOnline(*core) || FAILED(context.get_DDDTMGUI(dispatcher.Out())) ||
        FAILED(dispatcher->QueryInterface(IDDGUIManage::kIid, session.gui.OutVoid())))
        return false;
    session.dtm->SetContext(&context);
    return SUCCEEDED(session.gui->AdviseDirect(session.user.Get(), &session.adviseId));
}

// The filter time changed in the data set, as an edit on a parameter page does.
void ChangeFilterTime(CContext& context)
{
    ILibraryContext* core = CoreOf(context);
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
    FindSampleDevice();
    RegisterSceneClass();
    HWND scene = CreateWindowExW(0, kSceneClass, u"Compare page", WS_POPUP | WS_VISIBLE, 0, 0, kComparePageSceneWidth,
                                 kComparePageSceneHeight, nullptr, nullptr, nullptr, nullptr);
    SCompareSession& session = *Sessions().emplace(scene, std::make_unique<SCompareSession>()).first->second;
    // Registered only while the page and its grid's rows are made, so that the scene leaves no class behind.
    const CHostpanelsRegistration panels;
    const CFieldwidgetsRegistration widgets;
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, ctrlCompare::kProgId, WS_CHILD | WS_VISIBLE, 0, 0,
                    kComparePageSceneWidth, kComparePageSceneHeight, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPageHostId)), nullptr, nullptr);
    ctrlCompare* page = ComparePageScenePage(scene);
    VARIANT_BOOL open = VARIANT_FALSE;
    if (!page || !StartOnline(session) ||
        page->Init(plat::CBstr(u"3").Get(), plat::CBstr(u"").Get(), session.dtm.Get(), &open) != S_OK || !open)
        return scene;
    page->CompareWithDevice();
    ChangeFilterTime(*session.context);
    page->CompareWithDevice();
    return scene;
}

ctrlCompare* ComparePageScenePage(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kPageHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<ctrlCompare*>(hosted.Get());
}

} // namespace hostpanels::demo

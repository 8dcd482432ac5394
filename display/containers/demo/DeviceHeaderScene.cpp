/*
 * Builds the demo scene of the module's device header over a table GUI model and a scripted SDK
 * manager. The scene window holds an SSceneParts that registers the static display classes in
 * process, keeps the loaded module and owns the model, the manager and the header.
 * BuildDeviceHeaderScene fills the model first, then loads the module and creates and initialises
 * the header over the model and the manager. Only after that does it deliver the field values
 * through the manager. When the scene ends its parts, the destructor disconnects and closes the
 * header.
 */
#include "display/containers/demo/DeviceHeaderScene.h"

#include "display/containers/HeaderControl.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bannerlens::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"BannerlensDemoDeviceHeader";
constexpr char16_t kModuleId[] = u"DeviceHeader";
// The same six hex digits as kDeviceHeaderColour; FillModel stores this text as the module's
// HeaderBackgroundColor setting, while Initialize receives the number.
constexpr char16_t kColourSetting[] = u"F0E8E0";
// Shown as plain text by the static display.
constexpr LONG kTextType = 30;
// The status: a number whose text is its entry; its lamp is green for 0.
constexpr LONG kEnumerationType = 13;
constexpr LONG kOnline = 1;

// One header field: group and key place it in the model's header, variable names the value it
// shows, and a null value makes DeliverValues send the number 0.
struct SField {
    LONG group;
    const char16_t* key;
    const char16_t* variable;
    const char16_t* label;
    const char16_t* value;
    LONG dataType = kTextType;
};

// Four text fields in group 0 and the status alone in group 1; FillModel gives their variables the
// ids 1 to 5 in this order.
constexpr std::array<SField, 5> kFields = {{
    {0, u"DEVICENAME", u"DEVICE_NAME", u"Device", u"Pressure transmitter"},
    {0, u"DEVICETYPE", u"DEVICE_TYPE", u"Type", u"PA 4-20 mA"},
    {0, u"DEVICETAG1", u"TAG_DESC", u"Tag", u"PT-101"},
    {0, u"DEVICETAG2", u"LOCATION", u"Location", u"Line 3"},
    {1, u"DEVICESTATUS", u"STATUS", u"Status", nullptr, kEnumerationType},
}};

// Rows of (entry text, number) for the status; a function-local static, built on first use, so the
// returned reference stays valid for the program's life.
const guimodel::CVariantRows& StatusEntries()
{
    static const guimodel::CVariantRows entries = {
        {plat::CVariant(u"Good - next check in 30 days"), plat::CVariant(LONG(0))},
        {plat::CVariant(u"Maintenance required"), plat::CVariant(LONG(1))},
    };
    return entries;
}

std::vector<plat::SClassEntry> ValuelensClasses()
{
    return {valuelens::CStaticDisplayCtrl::ClassEntry(), valuelens::CStaticStatusCallback::ClassEntry(),
            valuelens::CStaticUnitCallback::ClassEntry(), valuelens::CStaticValidityCallback::ClassEntry()};
}

// The header comes from the module Bannerlens itself, so that it shows the
// module's own bitmap 231.
plat::CComPtr<IHeaderControl> CreateHeader(const plat::CDynamicLibrary& module)
{
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    plat::CComPtr<IHeaderControl> header;
    const auto get = module.Function<GetClassObject>("DllGetClassObject");
    plat::CComPtr<IClassFactory> factory;
    if (!get || FAILED(get(CLSID_HeaderControl, IClassFactory::kIid, factory.OutVoid())))
        return header;
    factory->CreateInstance(nullptr, IHeaderControl::kIid, header.OutVoid());
    return header;
}

// What the scene's windows need while they live; the scene ends it. The
// header holds itself and its fields hold it until it disconnects.
struct SSceneParts {
    // header is empty when the module did not load or its window could not be created; then there
    // is nothing to disconnect.
    ~SSceneParts()
    {
        if (!header)
            return;
        header->Disconnect(0);
        if (auto hosted = header.As<IHostedControl>())
            hosted->Close();
        header.Reset();
    }

    plat::CInProcessRegistration classes{ValuelensClasses()};
    // Members are destroyed in reverse order, so header goes before manager, model and this
    // library, and the class registration outlives them all.
    std::unique_ptr<plat::CDynamicLibrary> module;
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
    plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    plat::CComPtr<IHeaderControl> header;
};

// Runs before AddHeader in BuildDeviceHeaderScene; the manager ids follow kFields from 1, and only
// the status gets enumeration entries.
void FillModel(SSceneParts& parts)
{
    LONG id = 1;
    for (const SField& field : kFields) {
        guimodel::SHeaderField answer;
        answer.variableName = field.variable;
        answer.parameterType = 2;
        answer.text = field.label;
        parts.model->SetHeaderField(field.group, field.key, std::move(answer));
        parts.manager->AddVariable(field.variable, id++);
        guimodel::SItemTexts texts;
        texts.text2 = field.label;
        parts.model->SetItemTexts(field.variable, texts);
        guimodel::SItemType type;
        type.dataType = field.dataType;
        type.itemSize = 32;
        parts.model->SetItemType(field.variable, type);
        guimodel::SItemInformation information;
        information.kind = field.dataType;
        parts.model->SetItemInformation(field.variable, information);
        if (field.dataType == kEnumerationType)
            parts.model->SetItemData(field.variable, StatusEntries());
    }
    // The left logo is a header field in group 0 under key LEFT, whose value text is
    // BANNERLENS_DEMO_LEFT_LOGO.
    guimodel::SHeaderField left;
    left.variableName = u"LEFT_LOGO";
    left.parameterType = 2;
    parts.model->SetHeaderField(0, u"LEFT", std::move(left));
    parts.model->SetValueText(u"LEFT_LOGO", BANNERLENS_DEMO_LEFT_LOGO);
    parts.model->SetSetting(kModuleId, u"HeaderBackgroundColor", kColourSetting);
}

void DeliverValues(SSceneParts& parts)
{
    for (const SField& field : kFields) {
        // The status has no text, so it receives LONG 0, the number of the first StatusEntries
        // row.
        const plat::CVariant value = field.value ? plat::CVariant(field.value) : plat::CVariant(LONG(0));
        parts.manager->Deliver(field.variable, joinery::kOnlineAccess, 1, value);
    }
}

// The scene window's handle as a LONG, passed to Initialize.
LONG NumberOf(HWND window)
{
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

void AddHeader(HWND scene, SSceneParts& parts)
{
    std::string error;
    parts.module = plat::CDynamicLibrary::Open(BANNERLENS_DEMO_MODULE, error);
    // On failure the header is never created, and the destructor has nothing to close.
    if (!parts.module)
        return;
    parts.header = CreateHeader(*parts.module);
    const auto hosted = parts.header ? parts.header.As<IHostedControl>() : plat::CComPtr<IHostedControl>();
    HWND window = nullptr;
    if (!hosted || FAILED(hosted->CreateControlWindow(scene, RECT{0, 0, kDeviceHeaderWidth, kDeviceHeaderHeight},
                                                      TRUE, &window))) {
        // Dropping a header that has no window keeps the destructor from disconnecting and closing
        // it.
        parts.header.Reset();
        return;
    }
    parts.header->Initialize(parts.model.As<IUnknown>().Get(), parts.manager.As<IUnknown>().Get(),
                             parts.manager.As<IUnknown>().Get(), kOnline, NumberOf(scene), 0, 1,
                             static_cast<LONG>(kDeviceHeaderColour), plat::CBstr(kModuleId).Get(), 0);
}

const plat::demo::CDemoSceneRegistration g_deviceHeader({"device_header",
                                                         "the device header: its own logo at the right, a left "
                                                         "logo from a file, name, type, two tags and the status "
                                                         "with its green lamp; each label sits 4 px above its "
                                                         "value, as the header presentation lifts it",
                                                         &BuildDeviceHeaderScene});

} // namespace

HWND BuildDeviceHeaderScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Device header", kDeviceHeaderWidth, kDeviceHeaderHeight);
    // The scene window keeps the parts for its lifetime; the returned reference is the held
    // object.
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    FillModel(parts);
    AddHeader(scene, parts);
    DeliverValues(parts);
    return scene;
}

CHeaderControl* DeviceHeaderSceneControl(HWND scene)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    // Null for a window that holds no SSceneParts or whose header was never created.
    return parts ? static_cast<CHeaderControl*>(parts->header.Get()) : nullptr;
}

} // namespace bannerlens::demo

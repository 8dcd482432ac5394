#include "widgets/demo/SceneHost.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/Extender.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXAction.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXMenuItem.h"

#include <cstdint>
#include <set>
#include <string>

namespace fieldwidgets::demo {

namespace {

constexpr int kSceneHostId = 100;

void RegisterSceneClass(const char16_t* sceneClass)
{
    static std::set<std::u16string> registered;
    if (!registered.insert(sceneClass).second)
        return;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = sceneClass;
    RegisterClassExW(&windowClass);
    AtlAxWinInit();
}

} // namespace

HWND HostSceneControl(const char16_t* sceneClass, const char16_t* progId, int width, int height,
                      const std::function<void(IHostedControl& control)>& fill)
{
    RegisterSceneClass(sceneClass);
    HWND scene = CreateWindowExW(0, sceneClass, sceneClass, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    const CFieldwidgetsRegistration registration;
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, progId, WS_CHILD | WS_VISIBLE, 0, 0, width, height, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kSceneHostId)), nullptr, nullptr);
    if (IHostedControl* control = SceneControl(scene))
        fill(*control);
    return scene;
}

IHostedControl* SceneControl(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kSceneHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    // The host window keeps the control.
    return hosted.Get();
}

void AddSceneRow(CKVXDisplay& panel, const char16_t* label, const char16_t* unit, double value, LONG state)
{
    plat::CComPtr<IDispatch> added;
    panel.ItemCollection().AddParameter(nullptr, kvxTypeDouble, nullptr, added.Out());
    auto& item = dynamic_cast<clsKVXParam&>(*added.Get());
    auto& row = dynamic_cast<CKVXEdit&>(*item.Row()->Control());
    row.put_LabelText(plat::CBstr(label).Get());
    row.put_UnitText(plat::CBstr(unit).Get());
    item.SetParamValue(plat::CVariant(value));
    item.SetParamState(state);
    item.Row()->SetVisible(true);
}

void AddSceneAction(CKVXDisplay& panel, const char16_t* caption, ddtypeAction type)
{
    plat::CComPtr<IDispatch> added;
    panel.ItemCollection().AddAction(nullptr, type, nullptr, added.Out());
    auto& item = dynamic_cast<clsKVXAction&>(*added.Get());
    dynamic_cast<CKVXMenuItem&>(*item.Item()->Control()).SetCaption(caption);
    item.Item()->SetVisible(true);
}

} // namespace fieldwidgets::demo

/*
 * Hosts one library control over the whole client area of a new scene window, finds it again by
 * its fixed control id, and appends shown parameter rows and command items to a CKVXDisplay panel.
 * The library's classes stay registered in-process only while HostSceneControl runs. So both the
 * creation by prog id and the `fill` callback happen while the registration object is alive.
 */
#include "widgets/demo/SceneHost.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXAction.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXMenuItem.h"

namespace fieldwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr int kSceneHostId = 100;

} // namespace

HWND HostSceneControl(const char16_t* sceneClass, const char16_t* progId, int width, int height,
                      const std::function<void(IHostedControl& control)>& fill)
{
    HWND scene = CSceneWindow::Create(sceneClass, sceneClass, width, height);
    const CFieldwidgetsRegistration registration;
    // Created by prog id, so it needs the registration above; the id is the one SceneControl
    // searches for.
    CSceneControlHost::Add(scene, progId, RECT{0, 0, width, height}, kSceneHostId);
    // fill is skipped when no control was hosted, and the scene is returned either way.
    if (IHostedControl* control = SceneControl(scene))
        fill(*control);
    return scene;
}

IHostedControl* SceneControl(HWND scene)
{
    return CSceneControlHost::Control<IHostedControl>(scene, kSceneHostId);
}

void AddSceneRow(CKVXDisplay& panel, const char16_t* label, const char16_t* unit, double value, LONG state)
{
    plat::CComPtr<IDispatch> added;
    panel.ItemCollection().AddParameter(nullptr, kvxTypeDouble, nullptr, added.Out());
    // These reference dynamic_casts throw std::bad_cast when the added item or its row control is
    // of another type.
    auto& item = dynamic_cast<clsKVXParam&>(*added.Get());
    auto& row = dynamic_cast<CKVXEdit&>(*item.Row()->Control());
    row.put_LabelText(plat::CBstr(label).Get());
    row.put_UnitText(plat::CBstr(unit).Get());
    item.SetParamValue(plat::CVariant(value));
    item.SetParamState(state);
    // Shown only after its label, unit, value and state are set.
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

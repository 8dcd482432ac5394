#include "widgets/demo/PanelScene.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/Extender.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXAction.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/KVXToolTip.h"

#include <cstdint>

namespace fieldwidgets::demo {

namespace {

constexpr const char16_t* kPanelSceneClass = u"DemoPanel";
constexpr int kPanelHostId = 100;

void RegisterPanelSceneClasses()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &DefWindowProcW;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kPanelSceneClass;
        RegisterClassExW(&sceneClass);
        return AtlAxWinInit() != FALSE;
    }();
    (void)registered;
}

void AddRow(CKVXDisplay& panel, const char16_t* label, const char16_t* unit, double value, LONG state)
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

void AddAction(CKVXDisplay& panel, const char16_t* caption, ddtypeAction type)
{
    plat::CComPtr<IDispatch> added;
    panel.ItemCollection().AddAction(nullptr, type, nullptr, added.Out());
    auto& item = dynamic_cast<clsKVXAction&>(*added.Get());
    dynamic_cast<CKVXMenuItem&>(*item.Item()->Control()).SetCaption(caption);
    item.Item()->SetVisible(true);
}

// The help for the first row: a bold title line and a bulleted line.
void ShowRowToolTip(CKVXDisplay& panel)
{
    const plat::CVariant firstRow(1);
    plat::CComPtr<IDispatch> shown;
    if (FAILED(panel.DisplayToolTip(&firstRow, 2, shown.Out())) || !shown)
        return;
    auto& tip = dynamic_cast<CKVXToolTip&>(*dynamic_cast<plat::CExtender&>(*shown.Get()).Control());
    const plat::CVariant atTheEnd(CKVXToolTip::kAtTheEnd);
    tip.SetAttribute(plat::ERichAttribute::Bold, plat::CVariant(true));
    tip.AddText(u"Pressure\r", atTheEnd);
    tip.SetAttribute(plat::ERichAttribute::Bold, plat::CVariant(false));
    tip.SetAttribute(plat::ERichAttribute::Bullet, plat::CVariant(true));
    tip.AddText(u"Measured at the process connection", atTheEnd);
}

void FillPanel(CKVXDisplay& panel)
{
    panel.put_Title(plat::CBstr(u"Sensor settings").Get());
    AddRow(panel, u"Pressure:", u"bar", 12.5, kvxStateNormal);
    AddRow(panel, u"Temperature:", u"\u00B0C", 21.75, kvxStateDynamic | kvxStateReadOnly);
    AddRow(panel, u"Lower limit:", u"bar", 0.5, kvxStateChanged);
    AddRow(panel, u"Upper limit:", u"bar", 250, kvxStateRangeError);
    AddAction(panel, u"Calibration", ddtypeMenu);
    AddAction(panel, u"Reset counters", ddtypeMethod);
    AddRow(panel, u"Damping:", u"s", 0.8, kvxStateNormal);
    AddRow(panel, u"Offset:", u"mbar", -1.25, kvxStateNeeded);
    AddRow(panel, u"Filter:", u"Hz", 50, kvxStateNormal);
    for (const char16_t* caption : {u"OK", u"Cancel"}) {
        plat::CComPtr<IDispatch> added;
        panel.ButtonBar().AddButton(nullptr, plat::CBstr(caption).Get(), nullptr, added.Out());
        dynamic_cast<clsKVXButton&>(*added.Get()).Button()->SetVisible(true);
    }
    // The title style arranges the frame, now with the button bar.
    panel.put_TitleStyle(kvxTitleDialog);
    panel.LayoutControls(VARIANT_FALSE);
    ShowRowToolTip(panel);
}

const plat::demo::CDemoSceneRegistration g_panel({"panel",
                                                  "a dialog-style display panel: rows, command items, a scrolling "
                                                  "item area, OK and Cancel, a tooltip under the first row",
                                                  &BuildPanelScene});

} // namespace

HWND BuildPanelScene()
{
    RegisterPanelSceneClasses();
    HWND scene = CreateWindowExW(0, kPanelSceneClass, u"Panel", WS_POPUP | WS_VISIBLE, 0, 0, kPanelSceneWidth,
                                 kPanelSceneHeight, nullptr, nullptr, nullptr, nullptr);
    // Registered only while the panel is made, so that the scene leaves no class behind.
    const CFieldwidgetsRegistration registration;
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, CKVXDisplay::kProgId, WS_CHILD | WS_VISIBLE, 0, 0,
                    kPanelSceneWidth, kPanelSceneHeight, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPanelHostId)), nullptr, nullptr);
    if (CKVXDisplay* panel = PanelScenePanel(scene))
        FillPanel(*panel);
    return scene;
}

CKVXDisplay* PanelScenePanel(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (!scene || FAILED(AtlAxGetControl(GetDlgItem(scene, kPanelHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<CKVXDisplay*>(hosted.Get());
}

} // namespace fieldwidgets::demo

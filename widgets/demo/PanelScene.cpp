#include "widgets/demo/PanelScene.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "widgets/demo/SceneHost.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/KVXToolTip.h"

namespace fieldwidgets::demo {

namespace {

constexpr char16_t kPanelSceneClass[] = u"DemoPanel";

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
    AddSceneRow(panel, u"Pressure:", u"bar", 12.5, kvxStateNormal);
    AddSceneRow(panel, u"Temperature:", u"\u00B0C", 21.75, kvxStateDynamic | kvxStateReadOnly);
    AddSceneRow(panel, u"Lower limit:", u"bar", 0.5, kvxStateChanged);
    AddSceneRow(panel, u"Upper limit:", u"bar", 250, kvxStateRangeError);
    AddSceneAction(panel, u"Calibration", ddtypeMenu);
    AddSceneAction(panel, u"Reset counters", ddtypeMethod);
    AddSceneRow(panel, u"Damping:", u"s", 0.8, kvxStateNormal);
    AddSceneRow(panel, u"Offset:", u"mbar", -1.25, kvxStateNeeded);
    AddSceneRow(panel, u"Filter:", u"Hz", 50, kvxStateNormal);
    for (const char16_t* caption : {u"OK", u"Cancel"}) {
        plat::CComPtr<IDispatch> added;
        panel.ButtonBar().AddButton(nullptr, plat::CBstr(caption).Get(), nullptr, added.Out());
        dynamic_cast<clsKVXButton&>(*added.Get()).Button()->SetVisible(true);
    }
    // The title style arranges the frame, now with the button bar.
    panel.put_TitleStyle(kvxTitleDialog);
    // Label and unit columns as wide as their longest text, the value taking the rest, as the parameter
    // pages set them: with the default weights the label column would cut "Lower limit:" at this width.
    panel.SetColumnLayout(-1, 1, -1, 0);
    ShowRowToolTip(panel);
}

const plat::demo::CDemoSceneRegistration g_panel({"panel",
                                                  "a dialog-style display panel: rows with measured label and unit "
                                                  "columns, command items, a scrolling item area, OK and Cancel, a "
                                                  "framed tooltip under the first row",
                                                  &BuildPanelScene});

} // namespace

HWND BuildPanelScene()
{
    return HostSceneControl(kPanelSceneClass, CKVXDisplay::kProgId, kPanelSceneWidth, kPanelSceneHeight,
                            [](IHostedControl& control) {
                                if (auto* panel = dynamic_cast<CKVXDisplay*>(&control))
                                    FillPanel(*panel);
                            });
}

CKVXDisplay* PanelScenePanel(HWND scene)
{
    return dynamic_cast<CKVXDisplay*>(SceneControl(scene));
}

} // namespace fieldwidgets::demo

/*
 * Builds the static_rows scene: a scene window holds the CDisplayRowsParts, and FillModel gives
 * the model and manager three variables plus a header colour setting under the section StaticRows.
 * AddRow places one CStaticDisplayCtrl per row under that presentation name. Values go in only
 * after every row is bound, each through Update with callback id 0.
 */
#include "display/controls/demo/StaticRowsScene.h"

#include "display/base/VariantVector.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/demo/DisplayRowsParts.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"

#include <array>
#include <memory>

namespace valuelens::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"ValuelensDemoStaticRows";
constexpr char16_t kSection[] = u"StaticRows";
constexpr int kMargin = 10;
// Rows start at 10, 55 and 100; each is 40 high, which leaves 5 px between rows and ends the last
// at 140 within the 150 px scene.
constexpr int kRowStep = 45;

struct SRow {
    const char16_t* variable;
    const char16_t* label;
    const char16_t* unit;
    bool inHeader;
};

// TAG has no unit and is the row shown in the header's colours.
constexpr std::array<SRow, 3> kRows = {{
    {u"PRESSURE", u"Pressure", u"bar", false},
    {u"TEMPERATURE", u"Temperature", u"°C", false},
    {u"TAG", u"Tag", u"", true},
}};

// What the scene's windows need while they live; the scene ends it.
using SSceneParts = CDisplayRowsParts<CStaticDisplayCtrl, kRows.size()>;

// All three variables share one type: data type 1, item size 80, kind 1 and the format %.5f with
// format flag 1; their ids run 1 to 3 in row order.
void FillModel(SSceneParts& parts)
{
    LONG id = 1;
    for (const SRow& row : kRows) {
        parts.manager->AddVariable(row.variable, id++);
        guimodel::SItemTexts texts;
        texts.text2 = row.label;
        parts.model->SetItemTexts(row.variable, texts);
        guimodel::SItemType type;
        type.dataType = 1;
        type.itemSize = 80;
        parts.model->SetItemType(row.variable, type);
        guimodel::SItemInformation information;
        information.kind = 1;
        parts.model->SetItemInformation(row.variable, information);
        guimodel::SItemDetails details;
        details.format = u"%.5f";
        details.formatFlag = 1;
        parts.model->SetItemDetails(row.variable, details);
    }
    // Stored once under kSection, the name each control receives through SetPresentationName.
    parts.model->SetSetting(kSection, u"HeaderBackgroundColor", u"C0FFFF");
}

void AddRow(HWND scene, SSceneParts& parts, std::size_t index)
{
    const SRow& row = kRows[index];
    plat::CComPtr<CStaticDisplayCtrl>& control = parts.controls[index];
    control = plat::CreateComObject<CStaticDisplayCtrl>();
    const int top = kMargin + static_cast<int>(index) * kRowStep;
    HWND window = nullptr;
    control->CreateControlWindow(scene, RECT{kMargin, top, kStaticRowsSceneWidth - kMargin, top + 40}, TRUE, &window);
    control->SetPresentationName(plat::CBstr(kSection).Get());
    // Set before Initialize, like the presentation name; the unit and layout follow the binding.
    if (row.inHeader)
        control->SetInHeader(1, nullptr);
    const plat::CBstr name(row.variable);
    control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr, parts.model.As<IUnknown>().Get(),
                        parts.manager.As<IUnknown>().Get(), nullptr, 0);
    control->SetUnit(plat::CBstr(row.unit).Get());
    control->SetLayout(kStaticRowsLabelWidth, kStaticRowsValueWidth, kStaticRowsUnitWidth);
}

const plat::demo::CDemoSceneRegistration g_staticRows({"static_rows",
                                                       "three static value displays: a pressure with its unit, a "
                                                       "value out of range and a display in the header's colours, "
                                                       "its label 4 px above its value as in the header",
                                                       &BuildStaticRowsScene});

} // namespace

HWND BuildStaticRowsScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Static rows", kStaticRowsSceneWidth, kStaticRowsSceneHeight);
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    FillModel(parts);
    for (std::size_t index = 0; index < kRows.size(); ++index)
        AddRow(scene, parts, index);
    parts.controls[0]->Update(0, plat::CVariant(12.34));
    // The ranges 0 to 10 are given first, so the value 20 pushed next lies above them.
    parts.controls[1]->SetRanges(display::CVariantVector::Make({plat::CVariant(0.0), plat::CVariant(10.0)}));
    parts.controls[1]->Update(0, plat::CVariant(20.0));
    parts.controls[2]->Update(0, plat::CVariant(3.5));
    return scene;
}

CStaticDisplayCtrl* StaticRowsSceneControl(HWND scene, int row)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    // The row must be 0 to 2; a window without these parts also gives null.
    if (!parts || row < 0 || row >= static_cast<int>(kRows.size()))
        return nullptr;
    return parts->controls[static_cast<std::size_t>(row)].Get();
}

} // namespace valuelens::demo

#include "pages/trend/demo/CurveAssignmentScene.h"

#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/model/DDMenu.h"
#include "core/model/DDVariable.h"
#include "pages/trend/CurveAssignmentForm.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/demo/TrendScene.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"

#include <memory>

namespace plotwidgets::demo {

namespace {

// The dialog of the scene last built and the registry of the objects it
// reads (wrapped here, owned by their wrappers): the dialog goes first.
struct SSceneState {
    CObjectRegistry registry;
    std::shared_ptr<frmCurveAssignment> dialog;
};

SSceneState& SceneState()
{
    static SSceneState state;
    return state;
}

CObjectRegistry& SceneRegistry()
{
    return SceneState().registry;
}

std::shared_ptr<frmCurveAssignment>& SceneDialog()
{
    return SceneState().dialog;
}

CDDVariable SceneVariable(std::int32_t id, const STrendSceneCurve& shown)
{
    CDDVariable variable(CDDDefinition(id, shown.name, ddoKVariableDef));
    variable.putLabel(shown.label);
    variable.putConstantUnit(shown.unit);
    variable.putValidity(true);
    return variable;
}

std::int32_t SceneVariableId(int curve)
{
    return curve + 1;
}

// The page's start menu as the dialog gets it: each item carrying its variable.
plat::CComPtr<ICDDMenu> SceneMenu()
{
    auto menu = std::make_unique<CDDMenu>(CDDDefinition(10, "TREND_MENU", ddoKMenuDef));
    CDDMenuItemList items;
    for (int curve = 0; curve < kTrendSceneCurves; ++curve) {
        const CDDVariable variable = SceneVariable(SceneVariableId(curve), kTrendSceneCurveVariables[curve]);
        CDDMenuItem item(*variable.getcDefinition());
        item.putObject(variable);
        items.Add(item);
    }
    menu->putMenuItems(items);
    plat::CComPtr<ICDDMenu> wrapped;
    AnswerNewObject(wrapped.Out(), std::move(menu), &SceneRegistry());
    return wrapped;
}

// The page's curve assignment as its start menu would have left it: curve i on the scene's variable i.
void AssignSceneCurves(ctrlStdTrend& page)
{
    for (int curve = 0; curve < kTrendSceneCurves; ++curve) {
        plat::CComPtr<ICDDVariable> wrapped;
        AnswerNewObject(wrapped.Out(),
                        std::make_unique<CDDVariable>(
                            SceneVariable(SceneVariableId(curve), kTrendSceneCurveVariables[curve])),
                        &SceneRegistry());
        page.SetSlot(curve, std::move(wrapped));
    }
}

const plat::demo::CDemoSceneRegistration g_curveAssignment(
    {"curve-assignment",
     "the curve assignment dialog over the trend page, showing the page's three curves",
     &BuildCurveAssignmentScene});

} // namespace

HWND BuildCurveAssignmentScene()
{
    HWND scene = BuildTrendScene();
    ctrlStdTrend* page = TrendScenePage(scene);
    if (!page)
        return scene;
    AssignSceneCurves(*page);
    auto& dialog = SceneDialog();
    dialog = plat::CForm::New<frmCurveAssignment>();
    dialog->SetMenu(SceneMenu());
    // As the page opens it: each row on the page's curve.
    for (int curve = 0; curve < ctrlStdTrend::kSlotCount; ++curve)
        dialog->SetVarField(curve, plat::CComPtr<ICDDVariable>(page->Slot(curve)));
    if (FAILED(dialog->Show()))
        return scene;
    HWND window = dialog->hWnd();
    RECT outer{};
    GetWindowRect(window, &outer);
    SetParent(window, scene);
    MoveWindow(window, kCurveAssignmentSceneLeft, kCurveAssignmentSceneTop, outer.right - outer.left,
               outer.bottom - outer.top, TRUE);
    return scene;
}

frmCurveAssignment* CurveAssignmentSceneDialog()
{
    return SceneDialog().get();
}

} // namespace plotwidgets::demo

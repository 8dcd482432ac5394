#include "pages/trend/demo/CurveAssignmentScene.h"

#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/model/DDMenu.h"
#include "core/model/DDVariable.h"
#include "pages/trend/CurveAssignmentForm.h"
#include "pages/trend/demo/TrendScene.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"

#include <memory>

namespace plotwidgets::demo {

namespace {

struct SSceneVariable {
    std::int32_t id;
    const char* name;
    const char* label;
    const char* unit;
};

constexpr SSceneVariable kSceneVariables[] = {
    {1, "PRESSURE", "Pressure", "bar"},
    {2, "TEMPERATURE", "Temperature", "\xB0" "C"},
    {3, "LEVEL", "Level", "%"},
};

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

CDDVariable SceneVariable(const SSceneVariable& shown)
{
    CDDVariable variable(CDDDefinition(shown.id, shown.name, ddoKVariableDef));
    variable.putLabel(shown.label);
    variable.putConstantUnit(shown.unit);
    variable.putValidity(true);
    return variable;
}

// The page's start menu as the dialog gets it: each item carrying its variable.
plat::CComPtr<ICDDMenu> SceneMenu()
{
    auto menu = std::make_unique<CDDMenu>(CDDDefinition(10, "TREND_MENU", ddoKMenuDef));
    CDDMenuItemList items;
    for (const SSceneVariable& shown : kSceneVariables) {
        const CDDVariable variable = SceneVariable(shown);
        CDDMenuItem item(*variable.getcDefinition());
        item.putObject(variable);
        items.Add(item);
    }
    menu->putMenuItems(items);
    plat::CComPtr<ICDDMenu> wrapped;
    AnswerNewObject(wrapped.Out(), std::move(menu), &SceneRegistry());
    return wrapped;
}

plat::CComPtr<ICDDVariable> FirstSceneVariable()
{
    plat::CComPtr<ICDDVariable> wrapped;
    AnswerNewObject(wrapped.Out(), std::make_unique<CDDVariable>(SceneVariable(kSceneVariables[0])),
                    &SceneRegistry());
    return wrapped;
}

const plat::demo::CDemoSceneRegistration g_curveAssignment(
    {"curve-assignment",
     "the curve assignment dialog over the trend page, its first row on a variable with its unit",
     &BuildCurveAssignmentScene});

} // namespace

HWND BuildCurveAssignmentScene()
{
    HWND scene = BuildTrendScene();
    auto& dialog = SceneDialog();
    dialog = plat::CForm::New<frmCurveAssignment>();
    dialog->SetMenu(SceneMenu());
    dialog->SetVarField(0, FirstSceneVariable());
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

/*
 * Builds the "navigation" demo scene: a scene window holding a control host, whose navigation
 * control is created while its class is registered in process and then filled through the
 * control's own methods. FillScene initializes the control with a table GUI model, loads the small
 * images from this module's bitmap, adds two modules and then the first module's items, root
 * first, and selects the pressure row. A static registration puts the scene into the demo scene
 * table under its name, and NavigationSceneControl finds the control again through the host id.
 */
#include "display/containers/demo/NavigationScene.h"

#include "display/containers/NavigationCtrl.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <cstdint>

namespace display::demo {
namespace {

using plat::CBstr;
using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kSceneClass = u"DemoNavigation";
constexpr int kHostId = 1;

// The model answers the three column headings and, for the module "DEV", the starting width of the
// tree's label column; Initialize receives it as IUnknown.
plat::CComPtr<IUnknown> SceneModel()
{
    auto model = plat::CreateComObject<guimodel::CTableGuiModel>();
    model->SetText(u"naviColumnHeadLabel", u"Label");
    model->SetText(u"naviColumnHeadValue", u"Value");
    model->SetText(u"naviColumnHeadUnit", u"Unit");
    model->SetSetting(u"DEV", u"InitialTreeColumnLabelWidth", u"220");
    return model.As<IUnknown>();
}

// The module's number comes back through the out parameter and is not used; each module here is
// added with language "en".
void AddModule(CNavigationCtrl& control, const char16_t* icon, const char16_t* label, const char16_t* id)
{
    LONG number = -1;
    control.AddModule(CBstr(icon).Get(), CBstr(label).Get(), 0, CBstr(u"en").Get(), CBstr(id).Get(), &number);
}

// A negative parent makes a root menu; any other value is the handle of the item to insert under.
// Value and unit are set on the new handle in both cases, so rows without them get empty strings.
void AddItem(CNavigationCtrl& control, LONG parent, const char16_t* id, const char16_t* label, LONG icon,
             const char16_t* value = u"", const char16_t* unit = u"")
{
    LONG handle = -1;
    if (parent < 0)
        control.AddRootMenu(0, CBstr(id).Get(), CBstr(label).Get(), icon, 0, &handle);
    else
        control.InsertTreeItem(0, parent, CBstr(id).Get(), CBstr(label).Get(), icon, 0, &handle);
    control.UpdateVariable(0, handle, CBstr(value).Get());
    control.UpdateVariableUnit(0, handle, CBstr(unit).Get());
}

void FillScene(CNavigationCtrl& control)
{
    control.Initialize(SceneModel().Get(), nullptr);
    // The module instance handle is passed as a LONG, the type LoadStdImageList takes.
    const auto instance = static_cast<LONG>(reinterpret_cast<std::intptr_t>(plat::ThisModuleInstance()));
    control.LoadStdImageList(instance, kSceneImagesBitmap, static_cast<LONG>(RGB(255, 0, 0)));
    AddModule(control, ROUTELENS_DEMO_ICONS u"/info.ico", u"Device", u"DEV");
    AddModule(control, ROUTELENS_DEMO_ICONS u"/error.ico", u"Diagnosis", u"DIAG");
    // Items are added in the order of the header's handle constants (root, pressure, temperature,
    // settings), and the scene and its test use those constants as handles.
    AddItem(control, -1, u"ROOT", u"Pressure transmitter", 0);
    AddItem(control, kSceneRoot, u"PV", u"Pressure", 2, u"1.013", u"bar");
    AddItem(control, kSceneRoot, u"TEMP", u"Temperature", 0x1105, u"21.5", u"°C");
    AddItem(control, kSceneRoot, u"SET", u"Settings", 0);
    // Damping sits under Settings, which is left collapsed.
    AddItem(control, kSceneSettings, u"DAMP", u"Damping", 3, u"0.5", u"s");
    AddItem(control, kSceneRoot, u"SN", u"Serial number", 3, u"4711");
    control.SelectTreeItem(0, kScenePressure, 1);
}

// Constructed at load time, so CDemoScenes::Find("navigation") reaches BuildNavigationScene.
const plat::demo::CDemoSceneRegistration g_navigation(
    {"navigation",
     "the navigation control: two module tabs with icons, the first module's tree with its root expanded, a bold red "
     "row and a selected row",
     &BuildNavigationScene});

} // namespace

HWND BuildNavigationScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Navigation", kNavigationSceneWidth, kNavigationSceneHeight);
    // Registered only while the host makes the control, so that the scene leaves no class behind.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(CNavigationCtrl::ClassEntry());
    // The host creates the control by its ProgID over the whole scene, under id kHostId.
    CSceneControlHost::Add(scene, routelens::kNavigationCtrlProgId,
                           RECT{0, 0, kNavigationSceneWidth, kNavigationSceneHeight}, kHostId);
    plat::CClassTable::RevokeInProcess(cookie);
    // When the host could not make the control, the scene window is returned empty.
    if (CNavigationCtrl* control = NavigationSceneControl(scene))
        FillScene(*control);
    return scene;
}

CNavigationCtrl* NavigationSceneControl(HWND scene)
{
    return CSceneControlHost::Control<CNavigationCtrl>(scene, kHostId);
}

} // namespace display::demo

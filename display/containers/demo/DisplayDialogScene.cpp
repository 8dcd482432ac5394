/*
 * Builds the demo scene of the display dialog over a table GUI model and a scripted SDK manager.
 * FillModel turns kRows into one display of 15-element rows and gives each non-layout row a
 * variable. The dialog's window is then created, initialised against the same module and display
 * ids, activated, fed values and laid out, in that order. The scene window holds SSceneParts,
 * which registers the display control classes in process and, when the scene ends it, disconnects
 * and closes the dialog.
 */
#include "display/containers/demo/DisplayDialogScene.h"

#include "display/containers/DisplayDlgControl.h"
#include "display/controls/ButtonDisplayCtrl.h"
#include "display/controls/EnumDisplayCtrl.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/outside/typeconverter/QVTypeConverter.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"

#include <array>
#include <memory>
#include <vector>

namespace popuplens::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"PopuplensDemoDisplayDialog";
constexpr char16_t kModuleId[] = u"Demo";
constexpr char16_t kMenuId[] = u"Menu";
constexpr char16_t kDisplayId[] = u"Display";
constexpr LONG kFloatType = 1;
constexpr LONG kEnumerationType = 13;
constexpr LONG kReadWrite = 3;
constexpr LONG kOnline = 1;

// Gap and NewColumn are layout rows without a variable; the other kinds are backed by a manager
// variable.
enum class ERowKind { Value, Enumeration, Gap, NewColumn, Button };

struct SRow {
    const char16_t* name;
    const char16_t* label;
    ERowKind kind;
    // Read only for Value rows, and truncated to a LONG for Enumeration rows: MODE's 1 is the
    // Automatic entry, ALARM's 0 the Off entry.
    double value;
};

// Variable ids skip the two layout rows: PRESSURE to FLOW get 1 to 3, MODE to VISCOSITY 4 to 7,
// TOTAL to RESET 8 to 11.
constexpr std::array<SRow, 13> kRows = {{
    {u"PRESSURE", u"Pressure", ERowKind::Value, 1.25},
    {u"TEMPERATURE", u"Temperature", ERowKind::Value, 21.5},
    {u"FLOW", u"Flow", ERowKind::Value, 3.75},
    {u"GAP", u"", ERowKind::Gap, 0},
    {u"MODE", u"Mode", ERowKind::Enumeration, 1},
    {u"LEVEL", u"Level", ERowKind::Value, 0.5},
    {u"DENSITY", u"Density", ERowKind::Value, 998.2},
    {u"VISCOSITY", u"Viscosity", ERowKind::Value, 1.002},
    {u"COLUMN", u"", ERowKind::NewColumn, 0},
    {u"TOTAL", u"Total", ERowKind::Value, 1520.0},
    {u"HOURS", u"Hours", ERowKind::Value, 8760.0},
    {u"ALARM", u"Alarm", ERowKind::Enumeration, 0},
    {u"RESET", u"Reset totaliser", ERowKind::Button, 0},
}};

std::vector<plat::SClassEntry> DisplayClasses()
{
    return {CQVTypeConverter::ClassEntry(),
            valuelens::CStaticDisplayCtrl::ClassEntry(),
            valuelens::CStaticStatusCallback::ClassEntry(),
            valuelens::CStaticUnitCallback::ClassEntry(),
            valuelens::CStaticValidityCallback::ClassEntry(),
            picklens::CEnumDisplayCtrl::ClassEntry(),
            presslens::CButtonDisplayCtrl::ClassEntry()};
}

// What the scene's windows need while they live; the scene ends it. The
// dialog's controls and callbacks hold it until it disconnects.
struct SSceneParts {
    // Members are destroyed after this body in reverse order, so the class registration outlives
    // dialog, manager and model.
    ~SSceneParts()
    {
        dialog->Disconnect();
        dialog->Close();
    }

    plat::CInProcessRegistration classes{DisplayClasses()};
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
    plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    plat::CComPtr<CDisplayDlgControl> dialog = plat::CreateComObject<CDisplayDlgControl>();
};

// Parameter type and sub kind of a row of the display.
std::pair<LONG, LONG> TypesOf(ERowKind kind)
{
    // Value and Enumeration share the default; parameter type 6 marks the layout rows that
    // FillModel gives no variable, and a button gets type 4 with sub kind 0.
    switch (kind) {
    case ERowKind::Gap:
        return {6, 8};
    case ERowKind::NewColumn:
        return {6, 9};
    case ERowKind::Button:
        return {4, 0};
    default:
        return {2, 1};
    }
}

// Enumerations become read-write items of size 1 with Off and Automatic as entries 0 and 1. Every
// other variable row, the button included, is a float of access 1 and item size 80 with the printf
// format %.3f, which renders 1.25 as 1.250.
void FillVariable(SSceneParts& parts, const SRow& row, LONG id)
{
    parts.manager->AddVariable(row.name, id);
    guimodel::SItemTexts texts;
    texts.text2 = row.label;
    parts.model->SetItemTexts(row.name, texts);
    const bool enumeration = row.kind == ERowKind::Enumeration;
    const LONG dataType = enumeration ? kEnumerationType : kFloatType;
    parts.model->SetItemInformation(row.name, {.kind = dataType, .access = enumeration ? kReadWrite : 1});
    parts.model->SetItemType(row.name, {.dataType = dataType,
                                        .itemSize = enumeration ? 1 : 80,
                                        .itemAttribute = enumeration ? 1 : 0,
                                        .text1 = u"",
                                        .text2 = u""});
    if (enumeration) {
        parts.model->SetItemData(row.name, {{plat::CVariant(u"Off"), plat::CVariant(LONG(0))},
                                            {plat::CVariant(u"Automatic"), plat::CVariant(LONG(1))}});
        return;
    }
    guimodel::SItemDetails details;
    details.format = u"%.3f";
    details.formatFlag = 1;
    parts.model->SetItemDetails(row.name, details);
}

void FillModel(SSceneParts& parts)
{
    guimodel::CVariantRows items;
    LONG id = 1;
    for (const SRow& row : kRows) {
        const auto [parameterType, subKind] = TypesOf(row.kind);
        // Element 0 is the row name, 3 the number 0, 6 the parameter type and 7 the sub kind;
        // resize pads the row to 15 elements with default variants, as at the other positions.
        std::vector<plat::CVariant> elements{plat::CVariant(row.name), plat::CVariant(), plat::CVariant(),
                                             plat::CVariant(INT{0}),   plat::CVariant(), plat::CVariant(),
                                             plat::CVariant(INT{parameterType}), plat::CVariant(INT{subKind})};
        elements.resize(15);
        items.push_back(std::move(elements));
        if (parameterType != 6)
            FillVariable(parts, row, id++);
    }
    // Stored under kModuleId and kDisplayId, the same ids BuildDisplayDialogScene passes to
    // Initialize.
    parts.model->SetDisplay(kModuleId, kDisplayId, {.text = u"", .items = std::move(items), .flag = 0});
}

// Button rows receive no value; Enumeration rows send their number as a LONG, Value rows as a
// double.
void DeliverValues(SSceneParts& parts)
{
    for (const SRow& row : kRows) {
        if (row.kind == ERowKind::Value)
            parts.manager->Deliver(row.name, joinery::kOnlineAccess, 1, plat::CVariant(row.value));
        else if (row.kind == ERowKind::Enumeration)
            parts.manager->Deliver(row.name, joinery::kOnlineAccess, 1, plat::CVariant(LONG(row.value)));
    }
}

// Registers the scene as display_dialog during static initialisation.
const plat::demo::CDemoSceneRegistration g_displayDialog({"display_dialog",
                                                          "the display dialog: two columns of static, enumeration "
                                                          "and button displays with a gap, scrolled vertically; a "
                                                          "value box is its widest value text plus 6 px, as the "
                                                          "static display measures it",
                                                          &BuildDisplayDialogScene});

} // namespace

HWND BuildDisplayDialogScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Display dialog", kDisplayDialogWidth, kDisplayDialogHeight);
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    FillModel(parts);
    HWND window = nullptr;
    // The window exists before Initialize, and the model was filled before it.
    parts.dialog->CreateControlWindow(scene, RECT{0, 0, kDisplayDialogWidth, kDisplayDialogHeight}, TRUE, &window);
    const auto manager = parts.manager.As<IUnknown>();
    parts.dialog->Initialize(plat::CBstr(kModuleId).Get(), plat::CBstr(kMenuId).Get(), plat::CBstr(kDisplayId).Get(),
                             parts.model.As<IUnknown>().Get(), manager.Get(), manager.Get(), nullptr, 0, 0, kOnline,
                             DISPLAY_CUSTOM);
    // Activation precedes delivery, and UpdateLayout follows it, so the layout sees the delivered
    // texts that the value boxes are measured from.
    parts.dialog->DisplayActivation(1);
    DeliverValues(parts);
    parts.dialog->UpdateLayout();
    return scene;
}

CDisplayDlgControl* DisplayDialogSceneControl(HWND scene)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    // Null for a window that holds no SSceneParts.
    return parts ? parts->dialog.Get() : nullptr;
}

} // namespace popuplens::demo

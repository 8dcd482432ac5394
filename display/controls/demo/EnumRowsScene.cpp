/*
 * Builds the enum_rows scene: a scene window holds an SSceneParts, whose scripted SDK manager and
 * table GUI model FillModel loads with one variable per row, and one CEnumDisplayCtrl per row of
 * kRows is stacked downwards. AddRow creates each control's window at its place, then sets its
 * type, layout and binding to the model and manager, and pushes the row's value through Update.
 * EnumRowsSceneControl finds the parts again from the window so tests can reach each display.
 */
#include "display/controls/demo/EnumRowsScene.h"

#include "display/controls/EnumDisplayCtrl.h"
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

namespace picklens::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"PicklensDemoEnumRows";
constexpr int kMargin = 10;
constexpr LONG kEnumerationType = 13;
constexpr LONG kBitEnumerationType = 16;
constexpr LONG kReadWrite = 3;

// One display: controlType goes to SetType, mode to Initialize and value to the first Update;
// MODE_STATIC differs from MODE_COMBO only in mode 1.
struct SRow {
    const char16_t* variable;
    const char16_t* label;
    LONG controlType;
    LONG mode;
    LONG value;
    // 0: the control's own height, which its list box fills.
    int height;
};

// The order must follow EEnumRow, by which EnumRowsSceneControl and the tests index the displays;
// FLAGS's value 5 is 1 + 4, so A and C are set and B is not.
constexpr std::array<SRow, kEnumRowCount> kRows = {{
    {u"MODE_COMBO", u"Combo", 0, 0, 1, 30},
    {u"MODE_LIST", u"List", 4, 0, 1, 0},
    {u"MODE_RADIO", u"Radio", 6, 0, 1, 70},
    {u"MODE_STATIC", u"Static", 0, 1, 1, 30},
    {u"FLAGS", u"Flags", 10, 0, 5, 70},
}};

// What the scene's windows need while they live; the scene ends it.
using SSceneParts = valuelens::demo::CDisplayRowsParts<CEnumDisplayCtrl, kEnumRowCount>;

guimodel::CVariantRows EntriesOf(const SRow& row)
{
    // Control type 10 is the FLAGS row: its entries are powers of two, so one value can combine
    // them; every other row chooses among Off, Low and High, where value 1 is Low.
    if (row.controlType == 10)
        return {{plat::CVariant(u"A"), plat::CVariant(LONG(1))},
                {plat::CVariant(u"B"), plat::CVariant(LONG(2))},
                {plat::CVariant(u"C"), plat::CVariant(LONG(4))}};
    return {{plat::CVariant(u"Off"), plat::CVariant(LONG(0))},
            {plat::CVariant(u"Low"), plat::CVariant(LONG(1))},
            {plat::CVariant(u"High"), plat::CVariant(LONG(2))}};
}

void FillModel(SSceneParts& parts)
{
    // The manager gets the variables under ids 1 to 5 in row order; the same controlType test as
    // in EntriesOf picks the data type.
    LONG id = 1;
    for (const SRow& row : kRows) {
        parts.manager->AddVariable(row.variable, id++);
        const LONG dataType = row.controlType == 10 ? kBitEnumerationType : kEnumerationType;
        parts.model->SetItemData(row.variable, EntriesOf(row));
        parts.model->SetItemInformation(row.variable, {.kind = dataType, .access = kReadWrite});
        parts.model->SetItemType(row.variable,
                                 {.dataType = dataType, .itemSize = 1, .itemAttribute = 1, .text1 = u"", .text2 = u""});
        guimodel::SItemTexts texts;
        texts.text2 = row.label;
        parts.model->SetItemTexts(row.variable, texts);
    }
}

int AddRow(HWND scene, SSceneParts& parts, std::size_t index, int top)
{
    const SRow& row = kRows[index];
    plat::CComPtr<CEnumDisplayCtrl>& control = parts.controls[index];
    control = plat::CreateComObject<CEnumDisplayCtrl>();
    LONG width = 0;
    LONG height = row.height;
    // A zero height asks the control for its own size before the window is made, so the window's
    // rectangle gets that height.
    if (height == 0)
        control->GetSize(&width, &height);
    HWND window = nullptr;
    control->CreateControlWindow(scene, RECT{kMargin, top, kEnumRowsSceneWidth - kMargin, top + height}, TRUE,
                                 &window);
    control->SetType(0, 0, row.controlType);
    control->SetLayout(kEnumRowsLabelWidth, kEnumRowsValueWidth, 0);
    const plat::CBstr name(row.variable);
    control->Initialize(name.Get(), nullptr, nullptr, row.mode, nullptr, nullptr, parts.model.As<IUnknown>().Get(),
                        parts.manager.As<IUnknown>().Get(), parts.manager.As<IUnknown>().Get(), 0);
    control->SetLayout(kEnumRowsLabelWidth, kEnumRowsValueWidth, 0);
    control->Update(0, plat::CVariant(row.value));
    // This is the next row's top: a row at top 10 with height 30 returns 40, and the caller adds 5
    // so the next row starts at 45.
    return top + height;
}

const plat::demo::CDemoSceneRegistration g_enumRows({"enum_rows",
                                                     "five enumeration displays: a drop-down list, a list (its "
                                                     "row as high as the control's dialog, which the list box "
                                                     "fills), radio buttons, a read-only static and check boxes",
                                                     &BuildEnumRowsScene});

} // namespace

HWND BuildEnumRowsScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Enumeration rows", kEnumRowsSceneWidth, kEnumRowsSceneHeight);
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    FillModel(parts);
    int top = kMargin;
    for (std::size_t index = 0; index < kRows.size(); ++index)
        top = AddRow(scene, parts, index, top) + 5;
    return scene;
}

CEnumDisplayCtrl* EnumRowsSceneControl(HWND scene, int row)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    if (!parts || row < 0 || row >= kEnumRowCount)
        return nullptr;
    return parts->controls[static_cast<std::size_t>(row)].Get();
}

} // namespace picklens::demo

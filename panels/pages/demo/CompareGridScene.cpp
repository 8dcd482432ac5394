/*
 * Builds the compare grid scene: a window with a 10-pixel margin round a grid hosted from its
 * ProgID, filled with pairs of scene variables that cycle through five fixed patterns. Each row
 * gets an own variable and, unless the pattern marks it missing, a compared one; CompareSceneGrid
 * finds the grid again by its host id.
 */
#include "panels/pages/demo/CompareGridScene.h"

#include "panels/HostpanelsRegistration.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/demo/SceneVariables.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"

namespace hostpanels::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kSceneClass = u"DemoCompareGrid";
constexpr int kMargin = 10;
constexpr int kGridHostId = 100;

// One row's pattern: the own value, the compared value, and whether the compared value is left out
// entirely.
struct SScenePair {
    SSceneVariable own;
    SSceneVariable compared;
    bool comparedMissing = false;
};

// The five rows the scene repeats: equal, differing, missing, differing, equal.
const SScenePair& PairFor(int row)
{
    static const SScenePair pairs[] = {
        {{"tag", "Tag", "The measuring point's tag", ddvTASCII, CDDCommonVariant("PT-101")},
         {"tag", "Tag", "The measuring point's tag", ddvTASCII, CDDCommonVariant("PT-101")}},
        {{"pressure", "Pressure", "The process pressure in bar", ddvTFloat, CDDCommonVariant(12.5f)},
         {"pressure", "Pressure", "The process pressure in bar", ddvTFloat, CDDCommonVariant(13.75f), true, true}},
        {{"damping", "Damping", "The output damping in seconds", ddvTFloat, CDDCommonVariant(2.0f)},
         {"damping", "Damping", "", ddvTFloat, CDDCommonVariant(2.0f)},
         true},
        {{"mode",
          "Mode",
          "How the output follows the input",
          ddvTEnumerator,
          CDDCommonVariant(1UL),
          true,
          false,
          {"Automatic", "Manual"}},
         {"mode",
          "Mode",
          "How the output follows the input",
          ddvTEnumerator,
          CDDCommonVariant(2UL),
          true,
          false,
          {"Automatic", "Manual"}}},
        {{"serial", "Serial number", "The device's serial number", ddvTUnsigned, CDDCommonVariant(4711UL)},
         {"serial", "Serial number", "The device's serial number", ddvTUnsigned, CDDCommonVariant(4711UL), false}},
    };
    // Rows past the fifth wrap: row 7 gives 7 % 5 = 2, the pattern whose compared value is
    // missing.
    return pairs[row % kCompareSceneRows];
}

void FillGrid(ctrlGrid& grid, int rows)
{
    grid.SetFormatString(u"Parameter\tOwn value\tCompared device value");
    // The registry lives only through the fill and is shared by every variable made for the grid.
    CObjectRegistry registry;
    for (int row = 0; row < rows; ++row) {
        const SScenePair& pair = PairFor(row);
        const plat::CComPtr<ICDDVariable> own = MakeSceneVariable(registry, pair.own);
        const plat::CComPtr<ICDDVariable> compared =
            pair.comparedMissing ? plat::CComPtr<ICDDVariable>() : MakeSceneVariable(registry, pair.compared);
        grid.AddItem(own.Get(), compared.Get());
    }
}

const plat::demo::CDemoSceneRegistration g_compareGrid({"compare-grid",
                                                        "the compare grid: five rows, the second and fourth "
                                                        "differing, the third without its compared value",
                                                        [] { return BuildCompareGridScene(); }});

} // namespace

HWND BuildCompareGridScene(int rows)
{
    // Truncates rather than rounds: at 15 twips per pixel, 7000 twips give 466.67 and so 466; the
    // window then adds 20 pixels each way.
    const int gridWidth = static_cast<int>(plat::TwipsToPixels(kCompareSceneWidthTwips));
    const int gridHeight = static_cast<int>(plat::TwipsToPixels(kCompareSceneHeightTwips));
    HWND scene = CSceneWindow::Create(kSceneClass, u"Compare grid", gridWidth + 2 * kMargin, gridHeight + 2 * kMargin);
    // Registered only while the grid and its rows are made, so that the scene leaves no class behind.
    const CHostpanelsRegistration panels;
    // These stay registered until the function returns, so the fill below also runs under them.
    const CFieldwidgetsRegistration widgets;
    HWND host = CSceneControlHost::Add(scene, ctrlGrid::kProgId,
                                       RECT{kMargin, kMargin, kMargin + gridWidth, kMargin + gridHeight}, kGridHostId);
    // The grid is filled only when both the host window and the control came up; otherwise an
    // empty scene is returned.
    if (ctrlGrid* grid = CompareSceneGrid(scene); grid && host)
        FillGrid(*grid, rows);
    return scene;
}

ctrlGrid* CompareSceneGrid(HWND scene)
{
    return CSceneControlHost::Control<ctrlGrid>(scene, kGridHostId);
}

} // namespace hostpanels::demo

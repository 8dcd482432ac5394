// The scene "trend" drawn into a PNG: the buttons' column left of the
// chart, the chart from one button's width on, and each curve's colour in
// the plot area, at points read back from the controls.
#include "pages/trend/demo/TrendScene.h"
#include "pages/trend/CurveAssignmentForm.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/demo/CurveAssignmentScene.h"
#include "platform/base/CodePage.h"
#include "platform/outside/curvora/TrendChart.h"
#include "platform/outside/curvora/TrendPainter.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::curvora::CTrendChart;
using plat::curvora::CTrendPainter;

// The window's client rectangle in the scene's pixels.
RECT InScene(HWND window, HWND scene)
{
    RECT place{};
    GetClientRect(window, &place);
    // With a count of 2, the rectangle's top-left and bottom-right corners are converted as two
    // points into the scene's coordinates.
    MapWindowPoints(window, scene, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Pixels are counted over the box with its right and bottom edges excluded, matching RECT's usual
// bounds. A pixel counts only if it exactly equals the colour made opaque.
int CountInScene(const plat::CPicture& picture, COLORREF color, const RECT& box)
{
    int count = 0;
    for (int x = box.left; x < box.right; ++x)
        for (int y = box.top; y < box.bottom; ++y)
            count += picture.Pixel(x, y) == plat::CPicture::Opaque(color);
    return count;
}

} // namespace

TEST(TrendScene, ShowsTheButtonsLeftOfTheChartAndEveryCurveInThePlotArea)
{
    // The scoped Pango metrics set how text is measured while the scene is built, laid out and
    // rendered.
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("trend");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    ctrlStdTrend* page = plotwidgets::demo::TrendScenePage(scene);
    ASSERT_NE(page, nullptr);
    plat::CExtender* chartControl = page->Controls().Item(ctrlStdTrend::kChartName);
    ASSERT_NE(chartControl, nullptr);
    auto* chart = dynamic_cast<CTrendChart*>(chartControl->Control());
    ASSERT_NE(chart, nullptr);

    // Positions are compared in scene pixels, so the chart's and the buttons' rectangles are both
    // mapped into the scene first.
    const RECT chartPlace = InScene(chart->hWnd(), scene);
    const RECT corner = InScene(page->Controls().Item(u"cmdVHOptimize")->hWnd(), scene);
    const int button = corner.right - corner.left;
    EXPECT_EQ(button, 20) << "a button is 300 twips wide";
    EXPECT_EQ(chartPlace.left, button) << "the chart from one button's width on";
    EXPECT_EQ(chartPlace.top, 0) << "at the top";
    EXPECT_EQ(chartPlace.bottom, corner.top) << "down to the buttons' row";
    // Each of these column buttons must start at x 0 and end exactly where the chart begins.
    for (const char16_t* name : {u"cmdConfig", u"cmdAssignment", u"cmdYScOpti", u"cmdVOptimize"}) {
        const RECT place = InScene(page->Controls().Item(name)->hWnd(), scene);
        EXPECT_EQ(place.left, 0) << plat::Utf16ToUtf8(name) << " in the column";
        EXPECT_EQ(place.right, chartPlace.left) << plat::Utf16ToUtf8(name) << " left of the chart";
    }

    HWND window = chart->hWnd();
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // The plot rectangle is computed with the chart's own font on its own window DC, so it matches
    // the area the chart draws in. The font and DC are released before rendering.
    HFONT font = plat::CreateFontFromSpec(chart->Font());
    const plat::curvora::STrendLayout layout = CTrendPainter(chart->Data(), dc, font).Layout(client);
    DeleteObject(font);
    ReleaseDC(window, dc);
    ASSERT_TRUE(layout.HasPlot());
    RECT plot = layout.plot;
    // The layout is in the chart's client coordinates and is mapped into the scene to line up with
    // the rendered picture.
    MapWindowPoints(window, scene, reinterpret_cast<POINT*>(&plot), 2);

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "trend-scene");
    ASSERT_NE(shown, nullptr);

    // Each demo curve must colour more than 50 pixels inside the plot area.
    for (LONG curve = 0; curve < plotwidgets::demo::kTrendSceneCurves; ++curve)
        EXPECT_GT(CountInScene(*shown, CTrendPainter::CurveColor(curve), plot), 50)
            << "curve " << curve << " in the plot area";
    // The column runs from x 0 to the button's width and from the top down to the chart's bottom;
    // no curve colour may appear there.
    const RECT column{0, 0, button, chartPlace.bottom};
    for (LONG curve = 0; curve < plotwidgets::demo::kTrendSceneCurves; ++curve)
        EXPECT_EQ(CountInScene(*shown, CTrendPainter::CurveColor(curve), column), 0)
            << "no curve " << curve << " in the buttons' column";
    const RECT assignment = InScene(page->Controls().Item(u"cmdAssignment")->hWnd(), scene);
    const RECT optimize = InScene(page->Controls().Item(u"cmdYScOpti")->hWnd(), scene);
    // The gap between the two buttons must be non-empty, or the sampled middle pixel would fall on
    // a button.
    ASSERT_LT(assignment.bottom, optimize.top);
    EXPECT_EQ(shown->Pixel(button / 2, (assignment.bottom + optimize.top) / 2),
              plat::CPicture::Opaque(GetSysColor(COLOR_BTNFACE)))
        << "the page's face between the column's buttons";
    // The scene window is destroyed so the test leaves no window behind.
    DestroyWindow(scene);
}

TEST(CurveAssignmentScene, ShowsTheDialogOfItsDesignSizeWithItsListsInRowsAndTheDefaultButtonFramed)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("curve-assignment");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    // The dialog is fetched after the scene is built, since building the scene is what creates it.
    frmCurveAssignment* dialog = plotwidgets::demo::CurveAssignmentSceneDialog();
    ASSERT_NE(dialog, nullptr);

    RECT client{};
    GetClientRect(dialog->hWnd(), &client);
    // Client sizes are compared against the design constants divided by 15.
    EXPECT_EQ(client.right, frmCurveAssignment::kWidth / 15) << "the design's width, 5820 twips";
    EXPECT_EQ(client.bottom, frmCurveAssignment::kHeight / 15) << "the design's height, 3105 twips";
    // Later rows are measured against the first list, for alignment and for spacing by row times
    // kRowSpacing.
    const RECT first = InScene(dialog->CurveList(0)->hWnd(), scene);
    for (int row = 1; row < frmCurveAssignment::kRows; ++row) {
        const RECT list = InScene(dialog->CurveList(row)->hWnd(), scene);
        EXPECT_EQ(list.left, first.left) << "row " << row << " aligned";
        EXPECT_EQ(list.top - first.top, row * frmCurveAssignment::kRowSpacing / 15) << "row " << row << ": 360 twips on";
        EXPECT_EQ(list.right - list.left, frmCurveAssignment::kListWidth / 15) << "row " << row << ": 4215 twips wide";
    }
    // The rows show the curves of the page behind the dialog.
    const std::u16string rows[frmCurveAssignment::kRows] = {
        u"Pressure [bar]",      u"Temperature [\u00B0C]", u"Level [%]",
        u" - not assigned - ", u" - not assigned - ",     u" - not assigned - "};
    for (int row = 0; row < frmCurveAssignment::kRows; ++row) {
        EXPECT_EQ(dialog->CurveList(row)->Text(), rows[row]) << "row " << row + 1;
        // The page is fetched for each row. A slot must be filled exactly for the rows below
        // kTrendSceneCurves, matching the named rows above the placeholders.
        ctrlStdTrend* page = plotwidgets::demo::TrendScenePage(scene);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Slot(row) != nullptr, row < plotwidgets::demo::kTrendSceneCurves)
            << "the page's curve " << row + 1;
    }

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "trend-scene");
    ASSERT_NE(shown, nullptr);
    const RECT ok = InScene(dialog->Controls().Item(frmCurveAssignment::kOkButton)->hWnd(), scene);
    const RECT cancel = InScene(dialog->Controls().Item(frmCurveAssignment::kCancelButton)->hWnd(), scene);
    EXPECT_EQ(ok.right - ok.left, frmCurveAssignment::kButtonWidth / 15) << "1335 twips wide";
    const auto black = plat::CPicture::Opaque(RGB(0, 0, 0));
    // The frame is sampled at the middle of the left edge and at the middle of the top edge. The
    // cancel button's left edge, sampled at the same height, must not be black.
    const int middle = (ok.top + ok.bottom) / 2;
    EXPECT_EQ(shown->Pixel(ok.left, middle), black) << "the default button's dark frame, left";
    EXPECT_EQ(shown->Pixel((ok.left + ok.right) / 2, ok.top), black) << "and top";
    EXPECT_NE(shown->Pixel(cancel.left, middle), black) << "none around the other button";
    DestroyWindow(scene);
}

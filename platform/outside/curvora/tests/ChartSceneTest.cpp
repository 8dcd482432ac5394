/*
 * Builds the registered "chart" scene, lays the chart out again with the chart's own data and
 * font, and checks the rendered picture against that layout. Expected places come from the
 * painter's RowOf and ColumnOf over the shown minute and scale 1's range, so the test checks where
 * things are drawn rather than fixed coordinates. Text is measured with Pango through scoped
 * metrics that stay in scope for the whole test.
 */
#include "platform/outside/curvora/demo/ChartScene.h"
#include "platform/com/ComPtr.h"
#include "platform/outside/curvora/TrendChart.h"
#include "platform/outside/curvora/TrendPainter.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace plat::curvora;

// Pixels of `color` in the chart's columns [left, right) and rows [top, bottom) on the scene's picture.
int CountInScene(const plat::CPicture& picture, HWND chart, HWND scene, COLORREF color, const RECT& box)
{
    // Each chart pixel is mapped into scene coordinates before it is read, because the picture is
    // of the whole scene; the color is compared in its opaque form.
    int count = 0;
    for (int x = box.left; x < box.right; ++x)
        for (int y = box.top; y < box.bottom; ++y) {
            POINT point{x, y};
            MapWindowPoints(chart, scene, &point, 1);
            count += picture.Pixel(point.x, point.y) == plat::CPicture::Opaque(color);
        }
    return count;
}

CTrendChart* SceneChart(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (FAILED(AtlAxGetControl(plat::demo::ChartSceneHost(scene), control.Out())))
        return nullptr;
    // The host gives the control's IUnknown. It is queried for IHostedControl and then cast to the
    // chart class, so a failure at any step gives null.
    return dynamic_cast<CTrendChart*>(control.As<IHostedControl>().Get());
}

} // namespace

TEST(ChartScene, ShowsTheFirstCurveWithItsGapAndTheAxesWhereItsScalePutsThem)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("chart");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    CTrendChart* chart = SceneChart(scene);
    ASSERT_NE(chart, nullptr);
    HWND window = chart->hWnd();

    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, plat::demo::kChartSceneWidth);
    HDC dc = GetDC(window);
    HFONT font = plat::CreateFontFromSpec(chart->Font());
    // The layout is rebuilt from the client rectangle with a font made from the chart's own font
    // spec, so that it matches what the chart paints.
    const STrendLayout layout = CTrendPainter(chart->Data(), dc, font).Layout(client);
    DeleteObject(font);
    ReleaseDC(window, dc);
    ASSERT_TRUE(layout.HasPlot());
    const RECT& plot = layout.plot;
    const STrendRange minute{plat::demo::kChartSceneStart, plat::demo::kChartSceneEnd};
    const auto column = [&](DATE time) {
        return static_cast<int>(std::lround(CTrendPainter::ColumnOf(minute, plot, time)));
    };
    const STrendScaleBar* first = nullptr;
    for (const STrendScaleBar& bar : layout.scales)
        if (bar.scale == 1)
            first = &bar;
    ASSERT_NE(first, nullptr);
    // Scale 1's axis is its bar's rightmost column.
    const int axis = first->bar.right - 1;
    // The rows of 100 and 0 on scale 1's 0 to 100 range are where its top and bottom ticks should
    // be.
    const int top = static_cast<int>(std::lround(CTrendPainter::RowOf({0, 100}, plot, 100)));
    const int zero = static_cast<int>(std::lround(CTrendPainter::RowOf({0, 100}, plot, 0)));

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "chart-scene");
    ASSERT_NE(shown, nullptr);
    const plat::CPicture& png = *shown;

    const COLORREF firstCurve = CTrendPainter::CurveColor(0);
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_GT(CountInScene(png, window, scene, firstCurve, plot), 50) << "the first curve in the plot area";
    EXPECT_GT(CountInScene(png, window, scene, CTrendPainter::CurveColor(1), plot), 50) << "and the second";
    // The gap box lies between the columns of the last valid point before the gap and the first
    // one after it, shrunk by two columns on the left and one on the right so that those points'
    // own pixels stay outside.
    const RECT gap{column(plat::demo::kChartSceneGapFrom) + 2, plot.top, column(plat::demo::kChartSceneGapTo) - 1,
                   plot.bottom};
    // The box must be wide enough for a count of zero to mean something.
    ASSERT_GT(gap.right - gap.left, 20);
    EXPECT_EQ(CountInScene(png, window, scene, firstCurve, gap), 0) << "none of it in the gap's columns";
    // Every pixel in the row just below the plot must be black, so the time axis spans the plot's
    // full width.
    EXPECT_EQ(CountInScene(png, window, scene, black, RECT{plot.left, plot.bottom, plot.right, plot.bottom + 1}),
              plot.right - plot.left)
        << "the time axis along the plot's lower edge";
    EXPECT_EQ(CountInScene(png, window, scene, black, RECT{axis, plot.top, axis + 1, plot.bottom}),
              plot.bottom - plot.top)
        << "scale 1's axis at its bar's right edge";
    // A tick is the three columns left of the axis, on its value's row.
    EXPECT_EQ(CountInScene(png, window, scene, black, RECT{axis - 3, top, axis, top + 1}), 3) << "the tick of 100";
    EXPECT_EQ(CountInScene(png, window, scene, black, RECT{axis - 3, zero, axis, zero + 1}), 3) << "the tick of 0";
    DestroyWindow(scene);
}

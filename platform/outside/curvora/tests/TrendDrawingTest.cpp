// Drawing: DrawTo into memory and metafile device contexts stays inside its
// rectangle, leaves gaps at invalid points and draws nothing for
// non-finite values or empty ranges; Paint records the same into the
// window's drawing.
#include "platform/outside/curvora/TrendPainter.h"
#include "platform/outside/curvora/tests/TrendTestSupport.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/EnhMetaFile.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace plat::curvora;
using plat::CVariant;

// Canvases start filled with kMarker, so a marker pixel inside the drawn rectangle was left
// unpainted, and a missing one outside was painted over.
constexpr COLORREF kMarker = RGB(255, 0, 255);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A memory device context with a bitmap of its own, filled with one colour.
class CMemoryCanvas {
public:
    // The initializers run in member declaration order: m_dc, then m_bitmap made for it, then
    // m_previous from selecting that bitmap. Reordering the fields would break the chain.
    CMemoryCanvas(int width, int height, COLORREF fill)
        : m_dc(CreateCompatibleDC(nullptr)),
          m_bitmap(CreateCompatibleBitmap(m_dc, width, height)),
          m_previous(SelectObject(m_dc, m_bitmap)),
          m_width(width),
          m_height(height)
    {
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    // The old object is selected back before the bitmap is deleted, so the bitmap is no longer
    // selected into the context when it goes.
    ~CMemoryCanvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CMemoryCanvas(const CMemoryCanvas&) = delete;
    CMemoryCanvas& operator=(const CMemoryCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    // The handle as a Long, as DrawTo's callers give it.
    CVariant Handle() const { return CVariant(static_cast<INT>(reinterpret_cast<std::uintptr_t>(m_dc))); }
    // Pixels of `color` in columns [left, right) of rows [top, bottom).
    int Count(COLORREF color, int left, int right, int top = 0, int bottom = -1) const
    {
        // A negative `bottom` stands for the canvas height, so Count(c, 0, w) covers whole
        // columns.
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = top; y < (bottom < 0 ? m_height : bottom); ++y)
                count += GetPixel(m_dc, x, y) == color;
        return count;
    }
    int Width() const { return m_width; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    int m_width;
    int m_height;
};

// SetUp hosts one chart and sets, through script properties, the time axis to the minute after
// kStart and scale 1 to 0..10. The expected columns and rows in the tests rest on these two
// ranges.
class TrendDrawingTest : public CTrendTest {
protected:
    void SetUp() override
    {
        CTrendTest::SetUp();
        CreateChart();
        EXPECT_EQ(Put(u"XScActualRangeMin", CVariant(kStart)), S_OK);
        EXPECT_EQ(Put(u"XScActualRangeMax", CVariant(kStart + 60 * kSecond)), S_OK);
        EXPECT_EQ(Put(u"YScActualRangeMin", CVariant(0.0), 1), S_OK);
        EXPECT_EQ(Put(u"YScActualRangeMax", CVariant(10.0), 1), S_OK);
    }

    // The device context goes through the script as a Long, followed by the rectangle, the draw
    // style and kDrawAll, exactly as a caller of DrawTo would pass them.
    HRESULT DrawTo(const CMemoryCanvas& canvas, int left, int top, int width, int height,
                   LONG style = kDrawAsOnScreen) const
    {
        return Script()
            .Call(u"DrawTo", {canvas.Handle(), CVariant(left), CVariant(top), CVariant(width), CVariant(height),
                              CVariant(static_cast<INT>(style)), CVariant(static_cast<INT>(kDrawAll))})
            .hr;
    }

    // The plot area of the chart drawn at (0, 0) into `width` × `height` of the canvas.
    RECT Plot(const CMemoryCanvas& canvas, int width, int height)
    {
        // A separate painter is built on the chart's data and a font made from the chart's font
        // spec, so its Layout gives the test the plot rectangle. The font is deleted once the
        // layout is taken.
        HFONT font = plat::CreateFontFromSpec(Chart().Font());
        const RECT plot = CTrendPainter(Chart().Data(), canvas.Dc(), font).Layout(RECT{0, 0, width, height}).plot;
        DeleteObject(font);
        return plot;
    }

    // Maps a time given in seconds after kStart to the nearest pixel column of `plot`, over the
    // same one-minute range the fixture set.
    int Column(const RECT& plot, double seconds) const
    {
        return static_cast<int>(
            std::lround(CTrendPainter::ColumnOf({kStart, kStart + 60 * kSecond}, plot, kStart + seconds * kSecond)));
    }
};

} // namespace

TEST_F(TrendDrawingTest, DrawToPaintsInsideItsRectangleOnly)
{
    // The values -50 and 50 lie far outside the 0..10 scale, so any part of the curve that escaped
    // its clipping would reach the margins.
    AddPoint(0, -50.0, 0);
    AddPoint(0, 50.0, 30);
    AddPoint(0, 5.0, 60);
    CMemoryCanvas canvas(720, 560, kMarker);
    ASSERT_EQ(DrawTo(canvas, 40, 30, 640, 480), S_OK);
    // The left strip is 40 columns × 560 rows = 22400 marker pixels. Each strip is checked as a
    // whole because any change would show up in its count.
    EXPECT_EQ(canvas.Count(kMarker, 0, 40), 40 * 560) << "left of it";
    EXPECT_EQ(canvas.Count(kMarker, 680, 720), 40 * 560) << "right of it";
    EXPECT_EQ(canvas.Count(kMarker, 40, 680, 0, 30), 640 * 30) << "above it";
    // Below the rectangle there are 560 - 510 = 50 rows.
    EXPECT_EQ(canvas.Count(kMarker, 40, 680, 510, 560), 640 * 50) << "below it";
    EXPECT_EQ(canvas.Count(kMarker, 40, 680, 30, 510), 0) << "the chart fills its own rectangle";
    EXPECT_GT(canvas.Count(CTrendPainter::CurveColor(0), 40, 680, 30, 510), 20) << "and shows the curve";
}

TEST_F(TrendDrawingTest, SmallRectanglesStayInsideToo)
{
    AddPoint(0, -50.0, 0);
    AddPoint(0, 50.0, 30);
    // These cases include a single pixel and strips 3 pixels thin. Each canvas leaves a 10-pixel
    // margin on every side.
    const SIZE sizes[] = {{1, 1}, {3, 300}, {300, 3}, {40, 40}, {90, 70}, {160, 120}};
    for (const SIZE& size : sizes) {
        const std::string label = std::to_string(size.cx) + " x " + std::to_string(size.cy);
        CMemoryCanvas canvas(size.cx + 20, size.cy + 20, kMarker);
        ASSERT_EQ(DrawTo(canvas, 10, 10, size.cx, size.cy), S_OK) << label;
        EXPECT_EQ(canvas.Count(kMarker, 10, 10 + size.cx, 10, 10 + size.cy), 0) << label << ": filled";
        // This counts all marker pixels minus those inside the rectangle. For 1 × 1 it must be 21
        // × 21 - 1 = 440.
        const int outside =
            canvas.Count(kMarker, 0, size.cx + 20) - canvas.Count(kMarker, 10, 10 + size.cx, 10, 10 + size.cy);
        EXPECT_EQ(outside, (size.cx + 20) * (size.cy + 20) - size.cx * size.cy) << label << ": nothing outside";
    }
}

TEST_F(TrendDrawingTest, AnInvalidPointLeavesAGap)
{
    const COLORREF color = CTrendPainter::CurveColor(0);
    // The same three times are drawn twice: first with 6 at 30 s, then with an invalid point
    // there.
    for (const bool withGap : {false, true}) {
        Chart().Data().ClearCurve(0);
        AddPoint(0, 5.0, 10);
        AddPoint(0, withGap ? std::nullopt : std::optional<double>(6.0), 30);
        AddPoint(0, 7.0, 50);
        CMemoryCanvas canvas(640, 480, RGB(255, 255, 255));
        ASSERT_EQ(DrawTo(canvas, 0, 0, 640, 480, kDrawForPaper), S_OK);
        const RECT plot = Plot(canvas, 640, 480);
        // The columns run from two past the 10 s point to one before the 50 s point, which keeps
        // both endpoints' own pixels out of the count.
        const int between = canvas.Count(color, Column(plot, 10) + 2, Column(plot, 50) - 1, plot.top, plot.bottom);
        if (withGap)
            EXPECT_EQ(between, 0) << "nothing between the valid points";
        else
            EXPECT_GT(between, 100) << "joined without the invalid point";
        EXPECT_GT(canvas.Count(color, Column(plot, 10), Column(plot, 10) + 2, plot.top, plot.bottom), 0)
            << "the point before the gap is shown";
    }
    // These ranges reflect the second pass. The invalid point adds nothing, so the range is 5..7
    // from the two valid points.
    EXPECT_EQ(DoubleOf(Get(u"YScDataRangeMin", 1)), 5);
    EXPECT_EQ(DoubleOf(Get(u"YScDataRangeMax", 1)), 7);
}

TEST_F(TrendDrawingTest, NothingIsDrawnForNonFiniteValuesOrEmptyRanges)
{
    struct SCase {
        const char* label;
        double middle;
        STrendRange values;
        STrendRange times;
        bool drawn;
    };
    const STrendRange minute{kStart, kStart + 60 * kSecond};
    // Only a finite value inside a non-empty, finite scale range and a non-empty time range gets
    // drawn. A range written backwards still counts as valid.
    const SCase cases[] = {
        {"a plain curve", 5, {0, 10}, minute, true},
        {"a range written backwards", 5, {10, 0}, minute, true},
        {"values far above the range", 1e300, {0, 10}, minute, false},
        {"a NaN value", kNaN, {0, 10}, minute, false},
        {"an infinite value", std::numeric_limits<double>::infinity(), {0, 10}, minute, false},
        {"an empty scale range", 5, {4, 4}, minute, false},
        {"a scale range without end", 5, {0, kNaN}, minute, false},
        {"a scale range too wide for doubles", 5, {-1.5e308, 1.5e308}, minute, false},
        {"an empty time range", 5, {0, 10}, {kStart, kStart}, false},
    };
    const COLORREF color = CTrendPainter::CurveColor(0);
    for (const SCase& test : cases) {
        CTrendData& data = Chart().Data();
        data.ClearCurve(0);
        data.Scale(1).shown = test.values;
        data.timeShown = test.times;
        data.followMode = false;
        // The 30 s point is appended before the 20 s and 40 s points, so the buffer's order
        // differs from time order. Each case draws three points of the same value.
        data.SetNextValue(0, test.middle);
        data.AppendPoint(0, kStart + 30 * kSecond);
        for (const double seconds : {20.0, 40.0}) {
            data.SetNextValue(0, test.middle);
            data.AppendPoint(0, kStart + seconds * kSecond);
        }
        CMemoryCanvas canvas(640, 480, RGB(255, 255, 255));
        ASSERT_EQ(DrawTo(canvas, 0, 0, 640, 480), S_OK) << test.label;
        const RECT plot = Plot(canvas, 640, 480);
        EXPECT_EQ(canvas.Count(color, plot.left, plot.right, plot.top, plot.bottom) > 0, test.drawn) << test.label;
    }
}

TEST_F(TrendDrawingTest, ABackwardRangeDrawsLikeTheForwardOne)
{
    AddPoint(0, 2.0, 10);
    AddPoint(0, 8.0, 50);
    CMemoryCanvas forward(640, 480, RGB(255, 255, 255));
    ASSERT_EQ(DrawTo(forward, 0, 0, 640, 480), S_OK);
    // The scale is flipped to 10..0, and the curve's pixels are compared one by one with the 0..10
    // drawing.
    EXPECT_EQ(Put(u"YScActualRangeMin", CVariant(10.0), 1), S_OK);
    EXPECT_EQ(Put(u"YScActualRangeMax", CVariant(0.0), 1), S_OK);
    CMemoryCanvas backward(640, 480, RGB(255, 255, 255));
    ASSERT_EQ(DrawTo(backward, 0, 0, 640, 480), S_OK);
    const COLORREF color = CTrendPainter::CurveColor(0);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 480; ++y)
            if ((GetPixel(forward.Dc(), x, y) == color) != (GetPixel(backward.Dc(), x, y) == color))
                FAIL() << "the curves differ at " << x << ", " << y;
}

TEST_F(TrendDrawingTest, HandlesThatAreNoDeviceContextAndRectanglesBeyondRangeAreRefused)
{
    CMemoryCanvas canvas(100, 100, kMarker);
    // Style and part are passed as fixed arguments here, so only the handle and the horizontal
    // extent vary between calls.
    const auto draw = [&](CVariant handle, int left, int width) {
        return Script()
            .Call(u"DrawTo", {std::move(handle), CVariant(left), CVariant(0), CVariant(width), CVariant(100),
                              CVariant(static_cast<INT>(kDrawAsOnScreen)), CVariant(3)})
            .hr;
    };
    EXPECT_TRUE(FAILED(draw(CVariant(123457), 0, 100))) << "no device context";
    EXPECT_TRUE(FAILED(draw(CVariant(u"dc"), 0, 100))) << "not a number";
    // The right edge would be 2147483000 + 1000 = 2147484000, which is past the largest 32-bit
    // int, 2147483647.
    EXPECT_TRUE(FAILED(draw(canvas.Handle(), 2147483000, 1000))) << "beyond 32 bits";
    EXPECT_EQ(draw(canvas.Handle(), 0, 0), S_OK) << "empty";
    EXPECT_EQ(draw(canvas.Handle(), 0, -5), S_OK) << "negative width";
    // Both the empty call and the negative-width call succeed without touching a single pixel.
    EXPECT_EQ(canvas.Count(kMarker, 0, 100), 100 * 100) << "nothing drawn for empty rectangles";
    CVariant byReference;
    INT handle = static_cast<INT>(reinterpret_cast<std::uintptr_t>(canvas.Dc()));
    // A VT_I4 passed by reference is also accepted as a handle, and this time the chart does draw.
    byReference.vt = VT_BYREF | VT_I4;
    byReference.plVal = &handle;
    EXPECT_EQ(draw(byReference, 0, 100), S_OK) << "a Long by reference";
    EXPECT_LT(canvas.Count(kMarker, 0, 100), 100 * 100);
}

TEST_F(TrendDrawingTest, AMetafileGetsTheChartAndPaintRecordsTheCurve)
{
    AddPoint(0, 2.0, 10);
    AddPoint(0, 8.0, 50);
    const RECT frame{0, 0, 800, 600};
    // A null file name makes a memory metafile. `frame` gives its size as 800 × 600.
    HDC metafileDc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(metafileDc, nullptr);
    const CVariant handle(static_cast<INT>(reinterpret_cast<std::uintptr_t>(metafileDc)));
    EXPECT_EQ(
        Script()
            .Call(u"DrawTo", {handle, CVariant(0), CVariant(0), CVariant(800), CVariant(600), CVariant(0), CVariant(3)})
            .hr,
        S_OK);
    HENHMETAFILE metafile = CloseEnhMetaFile(metafileDc);
    ASSERT_NE(metafile, nullptr);
    // With a null buffer GetEnhMetaFileBits returns the metafile's size. Anything above the header
    // size means DrawTo recorded drawing.
    EXPECT_GT(GetEnhMetaFileBits(metafile, 0, nullptr), plat::CEnhMetaFileWriter::kHeaderSize);
    DeleteEnhMetaFile(metafile);

    HDC windowDc = GetDC(Chart().hWnd());
    const CVariant windowHandle(static_cast<INT>(reinterpret_cast<std::uintptr_t>(windowDc)));
    EXPECT_EQ(Script()
                  .Call(u"DrawTo", {windowHandle, CVariant(0), CVariant(0), CVariant(200), CVariant(150), CVariant(0),
                                    CVariant(3)})
                  .hr,
              S_OK);
    ReleaseDC(Chart().hWnd(), windowDc);
    // Drawing through a DC of the chart's own window lands in that window's paint record. Every
    // line recorded there must stay inside the 200 × 150 that DrawTo was given.
    const auto drawn = plat::GetPaintRecord(Chart().hWnd());
    ASSERT_NE(drawn, nullptr);
    for (const plat::CDrawOp& op : drawn->OfKind(plat::EDrawOp::Line))
        EXPECT_TRUE(op.from.x < 200 && op.to.x <= 200 && op.from.y < 150 && op.to.y <= 150)
            << "a line from " << op.from.x << ", " << op.from.y << " inside the window's 200 x 150";
    EXPECT_FALSE(drawn->OfKind(plat::EDrawOp::Line).empty()) << "into the window's device context";

    // Showing the site and forcing a paint makes the chart draw itself. The captions checked below
    // are the design defaults "Data 1" and "Time".
    m_site.Show();
    UpdateWindow(Chart().hWnd());
    const auto record = plat::GetPaintRecord(Chart().hWnd());
    ASSERT_NE(record, nullptr);
    bool curveLine = false;
    for (const plat::CDrawOp& op : record->OfKind(plat::EDrawOp::Line))
        curveLine = curveLine || op.color == CTrendPainter::CurveColor(0);
    EXPECT_TRUE(curveLine) << "the window's paint draws the curve";
    const std::vector<std::u16string> texts = record->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Data 1"), texts.end()) << "and the scale's caption";
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Time"), texts.end()) << "and the time caption";
}

TEST_F(TrendDrawingTest, ScaleCaptionsStandAboveTheirBarsWholeAndApart)
{
    const std::u16string captions[] = {u"Pressure [bar]", u"Temperature [\u00B0C]", u"Level [%]"};
    // Curves 0 to 2 go on scales 1 to 3 and all the others on scale 0, so the layout has exactly
    // three bars.
    for (LONG curve = 0; curve < kCurveCount; ++curve)
        ASSERT_EQ(Put(u"CurveScale", CVariant(static_cast<INT>(curve < 3 ? curve + 1 : 0)), curve), S_OK);
    for (LONG scale = 1; scale <= 3; ++scale)
        ASSERT_EQ(Put(u"YScText", CVariant(captions[scale - 1]), scale), S_OK);
    CMemoryCanvas canvas(640, 400, kMarker);
    HFONT font = plat::CreateFontFromSpec(Chart().Font());
    const CTrendPainter painter(Chart().Data(), canvas.Dc(), font);
    const STrendLayout layout = painter.Layout(RECT{0, 0, 640, 400});
    // The chart's font is selected into the DC so that GetTextExtentPoint32W measures the captions
    // with the same font the layout used.
    HGDIOBJ previous = SelectObject(canvas.Dc(), font);
    ASSERT_EQ(layout.scales.size(), 3u);
    for (const STrendScaleBar& bar : layout.scales) {
        const std::u16string& caption = captions[bar.scale - 1];
        SIZE text{};
        GetTextExtentPoint32W(canvas.Dc(), caption.c_str(), static_cast<int>(caption.size()), &text);
        EXPECT_EQ(bar.caption.left, bar.bar.left) << "scale " << bar.scale << ": above its bar";
        // A caption as wide as its measured text was not cut short.
        EXPECT_EQ(bar.caption.right - bar.caption.left, text.cx) << "scale " << bar.scale << ": whole";
        EXPECT_LE(bar.caption.bottom, layout.plot.top) << "scale " << bar.scale << ": above the plot";
        for (const STrendScaleBar& other : layout.scales) {
            // Only captions sharing a row can overlap, so pairs on different rows are skipped.
            if (&other == &bar || other.caption.top != bar.caption.top)
                continue;
            EXPECT_TRUE(other.caption.right < bar.caption.left || bar.caption.right < other.caption.left)
                << "scales " << bar.scale << " and " << other.scale << " apart on their row";
        }
    }
    SelectObject(canvas.Dc(), previous);
    DeleteObject(font);
}

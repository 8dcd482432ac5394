/*
 * Lays out and draws the chart into a device context. Layout measures text in that context to
 * place the curve buttons, scale bars with their captions, the time labels and caption, the plot
 * and the follow button; Draw fills the background and then draws the frame parts and the curves
 * against that layout. CTrendDcState selects the font and text settings for the length of a call
 * and puts them back, and each pen and brush is created, used and deleted within one call. Ranges
 * are put in order and checked for finite, non-empty spans before any mapping, so a reversed range
 * draws like its ordered one.
 */
#include "platform/outside/curvora/TrendPainter.h"

#include "platform/base/CodePage.h"
#include "platform/com/OleDate.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace plat::curvora {

namespace {

constexpr COLORREF kTrendAxisColor = RGB(0, 0, 0);
constexpr COLORREF kTrendPlotColor = RGB(255, 255, 255);
constexpr COLORREF kTrendRulerColor = RGB(128, 128, 128);
constexpr int kTrendTickLength = 4;
constexpr int kTrendMinimumBarWidth = 24;
constexpr int kTrendFollowButtonSize = 14;
constexpr int kTrendMaxTicks = 100;
constexpr double kSecondsPerDay = 86400;

// The device context's drawing state while the chart draws, given back afterwards.
class CTrendDcState {
public:
    // Selects the given font or the stock GUI font, switches to a transparent background and left
    // alignment, and keeps each earlier setting; the text colour is only read here, so colours set
    // while drawing are undone by the destructor.
    CTrendDcState(HDC hdc, HFONT font)
        : m_hdc(hdc),
          m_font(SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT))),
          m_textColor(GetTextColor(hdc)),
          m_bkMode(SetBkMode(hdc, TRANSPARENT)),
          m_align(SetTextAlign(hdc, TA_LEFT))
    {
    }
    ~CTrendDcState()
    {
        SetTextAlign(m_hdc, m_align);
        SetBkMode(m_hdc, m_bkMode);
        SetTextColor(m_hdc, m_textColor);
        SelectObject(m_hdc, m_font);
    }
    CTrendDcState(const CTrendDcState&) = delete;
    CTrendDcState& operator=(const CTrendDcState&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_font;
    COLORREF m_textColor;
    int m_bkMode;
    UINT m_align;
};

// A range with its ends in order; false when it is empty or not finite.
bool OrderedTrendRange(const STrendRange& range, double& low, double& high)
{
    // {5, 1} gives 1 to 5. Checking high - low as well rejects ends that are finite but whose
    // difference overflows, such as -1e308 and 1e308.
    low = std::min(range.min, range.max);
    high = std::max(range.min, range.max);
    return std::isfinite(low) && std::isfinite(high) && std::isfinite(high - low) && high > low;
}

// Multiples of `step` from `low` to `high`; none when there would be too many.
std::vector<double> TrendTicksOf(double low, double high, double step)
{
    std::vector<double> ticks;
    // The negated test also rejects a NaN step. With low 0, high 10 and step 0.05 there would be
    // 200 ticks, more than kTrendMaxTicks, so none are returned.
    if (!(step > 0) || !std::isfinite(step) || (high - low) / step > kTrendMaxTicks)
        return ticks;
    // first is the index of the first multiple at or above low: low 3 with step 2 gives index 2,
    // so the first tick is 4.
    const double first = std::ceil(low / step);
    for (int i = 0; i < kTrendMaxTicks; ++i) {
        double value = (first + i) * step;
        // The tolerance keeps a last multiple that lands a rounding error above high.
        if (value > high + step * 1e-9)
            break;
        // A product such as -1e-17 that should be zero is snapped to 0 so its label reads 0.
        if (std::fabs(value) < step * 1e-9)
            value = 0;
        ticks.push_back(value);
    }
    return ticks;
}

// About `count` ticks at steps of 1, 2 or 5 times a power of ten.
std::vector<double> TrendValueTicks(const STrendRange& range, int count)
{
    double low = 0;
    double high = 0;
    if (count < 1 || !OrderedTrendRange(range, low, high))
        return {};
    // raw is the spacing that would give exactly count ticks, and the step is the first of 1, 2 or
    // 5 times its power of ten at or above it. Range 0 to 100 with count 10: raw 10 gives step 10.
    // raw 13 gives step 20; raw 60 passes all three and takes magnitude × 10, step 100.
    const double raw = (high - low) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (const double multiple : {1.0, 2.0, 5.0})
        if (magnitude * multiple >= raw) {
            step = magnitude * multiple;
            break;
        }
    return TrendTicksOf(low, high, step);
}

// About `count` ticks at whole clock steps (seconds to hours), or at whole days.
std::vector<double> TrendTimeTicks(const STrendRange& range, int count)
{
    double low = 0;
    double high = 0;
    if (count < 1 || !OrderedTrendRange(range, low, high))
        return {};
    // raw is seconds per tick: one hour (1/24 day) with count 6 gives 600 seconds, so ticks fall
    // every ten minutes.
    const double raw = (high - low) * kSecondsPerDay / count;
    constexpr std::array<double, 18> kClockSteps{1,   2,   5,    10,   15,   30,    60,    120,   300,
                                                 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (const double seconds : kClockSteps)
        if (seconds >= raw)
            return TrendTicksOf(low, high, seconds / kSecondsPerDay);
    // Beyond a day per tick, ticks are picked like plain numbers over whole day numbers from
    // ceil(low) to floor(high) + 1; any beyond the shown range are dropped by DrawTimeAxis's
    // column check.
    return TrendValueTicks({std::ceil(low), std::floor(high) + 1}, count);
}

std::u16string TrendNumberText(double value)
{
    char text[32];
    // %.6g keeps at most six significant digits and switches to exponent form for very large or
    // very small values.
    std::snprintf(text, sizeof text, "%.6g", value);
    return Utf8ToUtf16(text);
}

// "HH:mm:ss" within a range shorter than two days, else "MM/dd".
std::u16string TrendTimeText(double time, bool days)
{
    SDateFields fields;
    // A time that cannot be split into fields gives empty text, which DrawText then skips.
    if (!DateToFields(time, fields))
        return {};
    char text[16];
    if (days)
        std::snprintf(text, sizeof text, "%02d/%02d", fields.month, fields.day);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.hour, fields.minute, fields.second);
    return Utf8ToUtf16(text);
}

bool ShowsTrendDays(const STrendRange& range)
{
    return std::fabs(range.max - range.min) >= 2;
}

RECT IntersectTrendRects(const RECT& a, const RECT& b)
{
    RECT both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give a zero-width or zero-height rectangle instead of a reversed
    // one, which DrawText treats as empty.
    if (both.right < both.left)
        both.right = both.left;
    if (both.bottom < both.top)
        both.bottom = both.top;
    return both;
}

// Cuts the segment to the box [left, right] × [top, bottom] (Liang-Barsky); false when nothing is left.
bool ClipTrendSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                      double bottom)
{
    // enter and leave are fractions along the segment, 0 at (x0, y0) and 1 at (x1, y1), where it
    // enters and leaves the box.
    double enter = 0;
    double leave = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // For each edge, p is how fast the segment moves out past it and q how far inside it the start
    // lies; p 0 means parallel, kept only when the start is inside. Example: box 0 to 10, x from
    // -5 to 5: the left edge gives p -10, q -5, so enter becomes 0.5 and x0 becomes 0.
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > leave)
                return false;
            enter = std::max(enter, r);
        } else {
            if (r < enter)
                return false;
            leave = std::min(leave, r);
        }
        return true;
    };
    if (!edge(-dx, x0 - left) || !edge(dx, right - x0) || !edge(-dy, y0 - top) || !edge(dy, bottom - y0))
        return false;
    // The start is kept aside because x0 and y0 are overwritten before x1 and y1 are computed from
    // it.
    const double startX = x0;
    const double startY = y0;
    x0 = startX + enter * dx;
    y0 = startY + enter * dy;
    x1 = startX + leave * dx;
    y1 = startY + leave * dy;
    return true;
}

int TrendPixel(double value)
{
    // lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(value));
}

} // namespace

CTrendPainter::CTrendPainter(const CTrendData& data, HDC hdc, HFONT font) : m_data(data), m_hdc(hdc), m_font(font) { }

COLORREF CTrendPainter::CurveColor(LONG curve)
{
    static constexpr std::array<COLORREF, kCurveCount> kColors{
        RGB(220, 0, 0),  RGB(0, 0, 220),  RGB(0, 150, 0),  RGB(200, 0, 200), RGB(0, 150, 150), RGB(230, 120, 0),
        RGB(120, 60, 0), RGB(90, 90, 90), RGB(120, 0, 60), RGB(0, 90, 160),  RGB(110, 150, 0), RGB(150, 0, 220)};
    // The table holds one colour per curve; the modulo keeps any larger non-negative index inside
    // it.
    return kColors[static_cast<std::size_t>(curve) % kColors.size()];
}

double CTrendPainter::RowOf(const STrendRange& range, const RECT& plot, double value)
{
    const double low = std::min(range.min, range.max);
    const double high = std::max(range.min, range.max);
    // The bottom of the range maps to the last plot row (plot.bottom - 1) and the top to plot.top:
    // range 0 to 100 in a plot from 10 to 111 puts 50 at row 60. Callers pass ranges that passed
    // OrderedTrendRange, so the span is never zero.
    return (plot.bottom - 1) - (value - low) / (high - low) * (plot.bottom - 1 - plot.top);
}

double CTrendPainter::ColumnOf(const STrendRange& range, const RECT& plot, double time)
{
    const double low = std::min(range.min, range.max);
    const double high = std::max(range.min, range.max);
    // The earliest time maps to plot.left and the latest to plot.right - 1.
    return plot.left + (time - low) / (high - low) * (plot.right - 1 - plot.left);
}

std::vector<LONG> CTrendPainter::ScalesShown() const
{
    std::vector<LONG> scales;
    for (LONG scale = 1; scale <= kScaleCount; ++scale)
        for (LONG curve = 0; curve < kCurveCount; ++curve)
            if (m_data.Curve(curve).scale == scale) {
                scales.push_back(scale);
                break;
            }
    if (scales.empty())
        scales.push_back(1);
    return scales;
}

int CTrendPainter::TextWidth(const std::u16string& text) const
{
    SIZE size{};
    GetTextExtentPoint32W(m_hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int CTrendPainter::LineHeight() const
{
    TEXTMETRICW metrics;
    GetTextMetricsW(m_hdc, &metrics);
    return std::max<int>(metrics.tmHeight, 1);
}

int CTrendPainter::ScaleBarWidth(LONG scale) const
{
    int widest = 0;
    // Measured with a fixed ten ticks of the shown range, not the count DrawScaleBar picks, plus
    // room for the tick mark and spacing.
    for (const double tick : TrendValueTicks(m_data.Scale(scale).shown, 10))
        widest = std::max(widest, TextWidth(TrendNumberText(tick)));
    return std::max(widest + kTrendTickLength + 6, kTrendMinimumBarWidth);
}

int CTrendPainter::PlaceScaleCaptions(std::vector<STrendScaleBar>& bars, int top, int right) const
{
    constexpr int kCaptionGap = 8;
    const int line = LineHeight();
    // The right end of the last caption on each row, gap included.
    std::vector<int> rowEnds(1, 0);
    for (STrendScaleBar& bar : bars) {
        const int left = bar.bar.left;
        const int end = std::min(left + TextWidth(m_data.Scale(bar.scale).text), right);
        std::size_t row = 0;
        // A caption goes on the first row whose last caption, gap included, ends at or before this
        // bar's left edge. Bars at 0 and 30 with captions 50 wide: the first ends row 0 at 58,
        // which is past 30, so the second opens row 1. An empty caption takes row 0 and reserves
        // nothing.
        while (end > left && row < rowEnds.size() && rowEnds[row] > left)
            ++row;
        if (row == rowEnds.size())
            rowEnds.push_back(0);
        if (end > left)
            rowEnds[row] = end + kCaptionGap;
        const int rowTop = top + static_cast<int>(row) * line;
        bar.caption = {left, rowTop, end, rowTop + line};
    }
    return top + static_cast<int>(rowEnds.size()) * line;
}

STrendLayout CTrendPainter::Layout(const RECT& area) const
{
    CTrendDcState state(m_hdc, m_font);
    const STrendView& view = m_data.view;
    const int line = LineHeight();
    STrendLayout layout;
    layout.chart = area;
    RECT inner = area;
    // The margin is one pixel wider when a border is drawn around layout.chart.
    const int margin = view.borderStyle != 0 ? 3 : 2;
    inner = {area.left + margin, area.top + margin, area.right - margin, area.bottom - margin};

    int top = inner.top;
    if (view.curveButtons) {
        layout.buttons = {inner.left, top, inner.right, top + line + 6};
        top = layout.buttons.bottom + 2;
    }
    int bottom = inner.bottom;
    // The time caption and then the time labels are taken from the bottom; the plot gets what is
    // left between them and the captions.
    layout.timeCaption = {inner.left, bottom - line, inner.right, bottom};
    bottom = layout.timeCaption.top;
    layout.timeLabels = {inner.left, bottom - line - kTrendTickLength - 1, inner.right, bottom};

    int left = inner.left;
    const std::vector<LONG> scales = ScalesShown();
    // Bars go left to right from the highest shown scale down, so scale 1, when shown, sits next
    // to the plot; their tops are set once the caption rows are known.
    for (auto scale = scales.rbegin(); scale != scales.rend(); ++scale) {
        const int width = ScaleBarWidth(*scale);
        layout.scales.push_back({.scale = *scale, .bar = {left, 0, left + width, layout.timeLabels.top}});
        left += width;
    }
    const int captionsBottom = PlaceScaleCaptions(layout.scales, top, inner.right);
    for (STrendScaleBar& bar : layout.scales)
        bar.bar.top = captionsBottom;
    // Room for half a time label right of the plot.
    const int labelHalf = TextWidth(TrendTimeText(0, false)) / 2 + 2;
    // The plot starts half a line below the captions, so the topmost tick label, centred on its
    // row, still fits above it.
    layout.plot = {left, captionsBottom + line / 2, inner.right - labelHalf, layout.timeLabels.top - 1};
    if (view.followModeButton)
        layout.followButton = {inner.right - kTrendFollowButtonSize, inner.bottom - kTrendFollowButtonSize, inner.right,
                               inner.bottom};
    layout.timeCaption.left = layout.plot.left;
    // max keeps the caption from having a negative width when the plot has none.
    layout.timeCaption.right = std::max(layout.plot.right, layout.plot.left);
    return layout;
}

void CTrendPainter::Draw(const RECT& area, LONG style, LONG parts, COLORREF back) const
{
    // For an empty area nothing is drawn, not even the background.
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // Layout takes and restores its own DC state before this one is taken.
    const STrendLayout layout = Layout(area);
    CTrendDcState state(m_hdc, m_font);
    // Only paper style skips the background and plot fills and draws text in fixed black instead
    // of the system window text colour.
    const bool onScreen = style != kDrawForPaper;
    if (onScreen) {
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(m_hdc, &area, brush);
        DeleteObject(brush);
    }
    // Without a plot the background is all that is drawn.
    if (!layout.HasPlot())
        return;
    if (parts & kDrawFrame)
        DrawFrame(layout, onScreen);
    if (parts & kDrawCurves)
        for (LONG curve = 0; curve < kCurveCount; ++curve)
            DrawCurve(curve, layout.plot);
}

void CTrendPainter::DrawFrame(const STrendLayout& layout, bool onScreen) const
{
    SetTextColor(m_hdc, onScreen ? GetSysColor(COLOR_WINDOWTEXT) : kTrendAxisColor);
    if (onScreen) {
        HBRUSH white = CreateSolidBrush(kTrendPlotColor);
        FillRect(m_hdc, &layout.plot, white);
        DeleteObject(white);
    }
    if (m_data.view.borderStyle != 0) {
        HBRUSH black = CreateSolidBrush(kTrendAxisColor);
        FrameRect(m_hdc, &layout.chart, black);
        DeleteObject(black);
    }
    if (m_data.view.curveButtons)
        DrawButtons(layout);
    for (const STrendScaleBar& bar : layout.scales)
        DrawScaleBar(bar, layout.plot);
    DrawTimeAxis(layout);
    if (m_data.view.ruler)
        DrawRuler(layout.plot);
    if (m_data.view.followModeButton)
        DrawFollowButton(layout.followButton);
}

void CTrendPainter::DrawButtons(const STrendLayout& layout) const
{
    int x = layout.buttons.left;
    const int middle = (layout.buttons.top + layout.buttons.bottom) / 2;
    // Buttons appear for shown curves only, left to right; the first that would cross the right
    // edge ends the row, so later curves get no button even when narrower.
    for (LONG curve = 0; curve < kCurveCount; ++curve) {
        const STrendCurve& shown = m_data.Curve(curve);
        if (shown.scale == 0)
            continue;
        // 16 pixels before the text hold the colour swatch, 6 more pad the text on the right.
        const int width = TextWidth(shown.text) + 22;
        if (x + width > layout.buttons.right)
            break;
        RECT button{x, layout.buttons.top, x + width, layout.buttons.bottom};
        DrawEdge(m_hdc, &button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        const RECT swatch{x + 5, middle - 4, x + 13, middle + 4};
        HBRUSH brush = CreateSolidBrush(CurveColor(curve));
        FillRect(m_hdc, &swatch, brush);
        DeleteObject(brush);
        DrawText(shown.text, RECT{x + 16, layout.buttons.top, x + width - 3, layout.buttons.bottom},
                 DT_LEFT | DT_VCENTER);
        x += width + 2;
    }
}

void CTrendPainter::DrawScaleBar(const STrendScaleBar& bar, const RECT& plot) const
{
    const STrendScale& scale = m_data.Scale(bar.scale);
    const int axis = bar.bar.right - 1;
    if (m_data.view.dockingScales) {
        HBRUSH gray = CreateSolidBrush(kTrendRulerColor);
        FrameRect(m_hdc, &bar.bar, gray);
        DeleteObject(gray);
    }
    // The axis is the bar's rightmost column and runs through plot.bottom (LineTo leaves out the
    // end point) to meet the time axis.
    DrawLine(axis, plot.top, axis, plot.bottom + 1, kTrendAxisColor);
    DrawText(scale.text, bar.caption, DT_LEFT | DT_VCENTER);
    const int line = LineHeight();
    // About one tick per two text lines of plot height, at least one.
    const int count = std::max(1, (plot.bottom - plot.top) / (2 * line));
    STrendRange ordered;
    if (!OrderedTrendRange(scale.shown, ordered.min, ordered.max))
        return;
    for (const double tick : TrendValueTicks(scale.shown, count)) {
        const int row = TrendPixel(RowOf(ordered, plot, tick));
        // Ticks that round outside the plot rows get neither mark nor label.
        if (row < plot.top || row >= plot.bottom)
            continue;
        DrawLine(axis - kTrendTickLength, row, axis, row, kTrendAxisColor);
        DrawText(TrendNumberText(tick),
                 RECT{bar.bar.left + 1, row - line / 2, axis - kTrendTickLength - 1, row + line - line / 2},
                 DT_RIGHT | DT_VCENTER);
    }
}

void CTrendPainter::DrawTimeAxis(const STrendLayout& layout) const
{
    const RECT& plot = layout.plot;
    // Starting at plot.left - 1 joins the column of the nearest scale axis.
    DrawLine(plot.left - 1, plot.bottom, plot.right, plot.bottom, kTrendAxisColor);
    DrawText(m_data.timeText, layout.timeCaption, DT_CENTER | DT_VCENTER);
    STrendRange ordered;
    if (!OrderedTrendRange(m_data.timeShown, ordered.min, ordered.max))
        return;
    const bool days = ShowsTrendDays(ordered);
    // How many ticks fit follows from the width of a label for the range start plus 16 pixels of
    // spacing.
    const int labelWidth = TextWidth(TrendTimeText(ordered.min, days)) + 16;
    const int count = std::max(1, (plot.right - plot.left) / labelWidth);
    for (const double tick : TrendTimeTicks(ordered, count)) {
        const int column = TrendPixel(ColumnOf(ordered, plot, tick));
        if (column < plot.left || column >= plot.right)
            continue;
        DrawLine(column, plot.bottom, column, plot.bottom + kTrendTickLength + 1, kTrendAxisColor);
        const std::u16string text = TrendTimeText(tick, days);
        const int half = TextWidth(text) / 2 + 2;
        const RECT box{column - half, plot.bottom + kTrendTickLength + 1, column + half, layout.timeLabels.bottom};
        // Labels are clipped to the time label row so they cannot spill past its ends.
        DrawText(text, IntersectTrendRects(box, layout.timeLabels), DT_CENTER | DT_VCENTER);
    }
}

void CTrendPainter::DrawRuler(const RECT& plot) const
{
    // The ruler is a dotted line down the middle column of the plot.
    const int column = (plot.left + plot.right) / 2;
    DrawLine(column, plot.top, column, plot.bottom, kTrendRulerColor, PS_DOT);
}

void CTrendPainter::DrawFollowButton(const RECT& button) const
{
    RECT edge = button;
    DrawEdge(m_hdc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    const int top = button.top + 3;
    const int bottom = button.bottom - 3;
    const int middle = (top + bottom) / 2;
    // Two strokes form a right-pointing arrowhead and a third a vertical bar beside it.
    DrawLine(button.left + 4, top, button.left + 8, middle, kTrendAxisColor);
    DrawLine(button.left + 8, middle, button.left + 3, bottom + 1, kTrendAxisColor);
    DrawLine(button.left + 9, top, button.left + 9, bottom, kTrendAxisColor);
}

void CTrendPainter::DrawCurve(LONG curve, const RECT& plot) const
{
    const STrendCurve& shown = m_data.Curve(curve);
    // A curve on no valid scale, including unshown curves on scale 0, or with no points draws
    // nothing.
    if (!CTrendData::IsScale(shown.scale) || shown.points.empty())
        return;
    STrendRange values;
    STrendRange times;
    if (!OrderedTrendRange(m_data.Scale(shown.scale).shown, values.min, values.max)
        || !OrderedTrendRange(m_data.timeShown, times.min, times.max))
        return;
    // One pen serves the whole curve and is put back and deleted at the end.
    HPEN pen = CreatePen(PS_SOLID, 1, CurveColor(curve));
    HGDIOBJ previousPen = SelectObject(m_hdc, pen);
    // Clipping uses the last column and row inside the plot.
    const double right = plot.right - 1;
    const double bottom = plot.bottom - 1;
    bool joined = false;
    double lastX = 0;
    double lastY = 0;
    const std::size_t count = shown.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const STrendPoint& point = shown.points[i];
        const double x = ColumnOf(times, plot, point.time);
        const double y = RowOf(values, plot, point.value);
        // An invalid point, or one whose position is not finite, breaks the line; the next valid
        // point starts a new run.
        if (!point.IsValid() || !std::isfinite(x) || !std::isfinite(y)) {
            joined = false;
            continue;
        }
        if (joined) {
            double x0 = lastX, y0 = lastY, x1 = x, y1 = y;
            if (ClipTrendSegment(x0, y0, x1, y1, plot.left, plot.top, right, bottom)) {
                MoveToEx(m_hdc, TrendPixel(x0), TrendPixel(y0), nullptr);
                LineTo(m_hdc, TrendPixel(x1), TrendPixel(y1));
            }
        } else {
            // A point that starts a run and has no valid point after it gets a two-pixel dash so
            // it stays visible, but only when it lies inside the plot.
            const bool alone = i + 1 == count || !shown.points[i + 1].IsValid();
            if (alone && x >= plot.left && x <= right && y >= plot.top && y <= bottom) {
                MoveToEx(m_hdc, TrendPixel(x), TrendPixel(y), nullptr);
                LineTo(m_hdc, std::min(TrendPixel(x) + 2, plot.right), TrendPixel(y));
            }
        }
        // Points outside the plot still start the next segment, so lines crossing into the plot
        // are drawn clipped.
        joined = true;
        lastX = x;
        lastY = y;
    }
    SelectObject(m_hdc, previousPen);
    DeleteObject(pen);
}

void CTrendPainter::DrawText(const std::u16string& text, RECT box, UINT format) const
{
    // Empty text or an empty box draws nothing; single-line and no-prefix formatting keeps an
    // ampersand as it is.
    if (text.empty() || box.right <= box.left || box.bottom <= box.top)
        return;
    DrawTextW(m_hdc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

void CTrendPainter::DrawLine(int x0, int y0, int x1, int y1, COLORREF color, int style) const
{
    // A new pen is made for each line; LineTo leaves out the end point itself.
    HPEN pen = CreatePen(style, 1, color);
    HGDIOBJ previous = SelectObject(m_hdc, pen);
    MoveToEx(m_hdc, x0, y0, nullptr);
    LineTo(m_hdc, x1, y1);
    SelectObject(m_hdc, previous);
    DeleteObject(pen);
}

} // namespace plat::curvora

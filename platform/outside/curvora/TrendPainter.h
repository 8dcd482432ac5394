#pragma once
// Draws a chart's data into any device context (a window's, a memory or a
// metafile one) inside a given rectangle and nowhere else: the frame (border,
// curve buttons, Y scale bars with ticks and captions, the time axis with
// its caption, ruler and follow-mode button as the view settings say) and
// the curves. A curve is drawn against its scale's shown range, the points
// joined in the order they came; an invalid point leaves a gap, and so does
// a point whose value or time is not finite. A range whose ends are equal or
// not finite draws no curve; a range written backwards is drawn in order.
#include "platform/outside/curvora/TrendData.h"
#include "platform/ui/WindowTypes.h"

#include <vector>

namespace plat::curvora {

struct STrendScaleBar {
    LONG scale = 0;
    // The bar with its tick labels; its axis line is the bar's right column.
    RECT bar{};
    // Starts above the bar; a caption that would run into another one
    // left of it takes a row of its own below.
    RECT caption{};
};

// Where the parts of a chart go in its rectangle.
struct STrendLayout {
    RECT chart{};
    // Empty when the curve buttons are off.
    RECT buttons{};
    // The curves' area; the axes lie just outside it: the time axis on the
    // row below it, each scale's axis on the column left of its bar's right edge.
    RECT plot{};
    std::vector<STrendScaleBar> scales;
    RECT timeLabels{};
    RECT timeCaption{};
    // Empty when the follow-mode button is off.
    RECT followButton{};

    bool HasPlot() const { return plot.right > plot.left && plot.bottom > plot.top; }
};

class CTrendPainter {
public:
    // `font` is the text font (null: the default GUI font).
    CTrendPainter(const CTrendData& data, HDC hdc, HFONT font);

    STrendLayout Layout(const RECT& area) const;
    // `style` kDrawForPaper or kDrawAsOnScreen (filled with `back`); `parts` kDrawFrame, kDrawCurves or both.
    void Draw(const RECT& area, LONG style, LONG parts, COLORREF back) const;

    static COLORREF CurveColor(LONG curve);
    // The pixel row of `value` on a scale drawn in `plot` (fractional; outside the plot for values outside the range).
    static double RowOf(const STrendRange& range, const RECT& plot, double value);
    // The pixel column of `time`.
    static double ColumnOf(const STrendRange& range, const RECT& plot, double time);

private:
    // The scales the shown curves use (scale 1 when no curve is shown), in scale order.
    std::vector<LONG> ScalesShown() const;
    int TextWidth(const std::u16string& text) const;
    int LineHeight() const;
    // Gives each bar its caption's place: as wide as its text (cut at
    // `right`), above the bar, on the first row from `top` down where it
    // keeps clear of the captions left of it. Returns the rows' bottom.
    int PlaceScaleCaptions(std::vector<STrendScaleBar>& bars, int top, int right) const;
    int ScaleBarWidth(LONG scale) const;

    void DrawFrame(const STrendLayout& layout, bool onScreen) const;
    void DrawButtons(const STrendLayout& layout) const;
    void DrawScaleBar(const STrendScaleBar& bar, const RECT& plot) const;
    void DrawTimeAxis(const STrendLayout& layout) const;
    void DrawRuler(const RECT& plot) const;
    void DrawFollowButton(const RECT& button) const;
    void DrawCurve(LONG curve, const RECT& plot) const;
    void DrawText(const std::u16string& text, RECT box, UINT format) const;
    void DrawLine(int x0, int y0, int x1, int y1, COLORREF color, int style = 0) const;

    const CTrendData& m_data;
    HDC m_hdc;
    HFONT m_font;
};

} // namespace plat::curvora

#pragma once
// What the chart holds: twelve curves with their points, six Y scales, the
// time axis, the view settings and the views saved for later. No drawing
// and no window: the chart control (TrendChart.h) draws what is here.
//
// Ranges are kept as written, a minimum above its maximum included; only
// drawing orders them. A point is valid when it was not marked invalid and
// its value and time are finite; data ranges and bounds come from valid
// points only.
#include "platform/outside/curvora/Curvora.h"

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace plat::curvora {

struct STrendPoint {
    DATE time = 0;
    double value = 0;
    bool invalid = false;

    bool IsValid() const;
};

struct STrendRange {
    double min = 0;
    double max = 0;

    friend bool operator==(const STrendRange&, const STrendRange&) = default;
};

struct STrendCurve {
    std::u16string text;
    // 0: not shown.
    LONG scale = 0;
    LONG printIndex = -1;
    // The next point: its value, or the invalid mark (which stays until a value is set).
    double nextValue = 0;
    bool nextInvalid = false;
    std::deque<STrendPoint> points;
};

struct STrendScale {
    std::u16string text;
    // The outermost range the user may move or zoom the scale to.
    STrendRange allowed{-1000000, 1000000};
    STrendRange shown{0, 100};
};

// The settings a saved view brings back: what the chart shows around the curves.
struct STrendView {
    bool ruler = true;
    bool curveButtons = true;
    bool dockingScales = true;
    bool followModeButton = true;
    bool zoomEnabled = false;
    SHORT borderStyle = 1;

    friend bool operator==(const STrendView&, const STrendView&) = default;
};

class CTrendData {
public:
    // Each curve keeps its newest points up to this many.
    static constexpr std::size_t kPointsPerCurve = 65536;

    CTrendData();

    static bool IsCurve(LONG curve);
    static bool IsScale(LONG scale);

    // Curve 0 to 11, scale 1 to 6 (checked by the caller).
    STrendCurve& Curve(LONG curve) { return m_curves[static_cast<std::size_t>(curve)]; }
    const STrendCurve& Curve(LONG curve) const { return m_curves[static_cast<std::size_t>(curve)]; }
    STrendScale& Scale(LONG scale) { return m_scales[static_cast<std::size_t>(scale - 1)]; }
    const STrendScale& Scale(LONG scale) const { return m_scales[static_cast<std::size_t>(scale - 1)]; }

    std::u16string timeText = u"Time";
    STrendRange timeShown{0, 1.0 / 24};
    // Moves the shown time range along with a point appended beyond its end.
    bool followMode = true;
    STrendView view;

    // The next point of the curve gets this value: its invalid mark is cleared.
    void SetNextValue(LONG curve, double value);
    // -1 (any non-zero mark) marks the next points invalid until a value is set; 0 clears the mark.
    void SetNextInvalid(LONG curve, LONG mark);
    // -1 while the mark is set, else 0.
    LONG NextInvalid(LONG curve) const;
    // Appends the next point at `time`.
    void AppendPoint(LONG curve, DATE time);
    void ClearCurve(LONG curve);

    // The times and values of the curve's valid points; false (outputs untouched) when it has none.
    bool CurveBounds(LONG curve, STrendRange& times, STrendRange& values) const;
    // True when a shown curve drawn against the scale has a valid point.
    bool ScaleInUse(LONG scale) const;
    // The range of the valid values drawn against the scale; its shown range when there are none.
    STrendRange ScaleDataRange(LONG scale) const;
    // The range of the times of the stored points; the shown time range when there are none.
    STrendRange TimeDataRange() const;

    // The view settings now, under a new token (1 to 32767); false when every token is taken.
    bool SaveView(SHORT& token);
    // False for a token not given out (or forgotten).
    bool RestoreView(SHORT token, bool forget);

private:
    // Widens `range` (or starts it, when `found` is false) to hold `value`.
    static void Include(STrendRange& range, bool& found, double value);

    std::array<STrendCurve, kCurveCount> m_curves;
    std::array<STrendScale, kScaleCount> m_scales;
    std::map<SHORT, STrendView> m_savedViews;
    SHORT m_lastToken = 0;
};

} // namespace plat::curvora

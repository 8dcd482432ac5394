#pragma once
// CTrendScaling: what the trend page's fit, zoom and Y scale buttons do to
// the chart's ranges. Fitting sets shown ranges to the ranges of the stored
// points; zooming widens or narrows every axis about its middle; the Y
// scale optimisation gives one curve's scale power-of-ten limits from its
// variable's type and its stored points. Fits and zooms write their
// properties between one LockUpdate True and False, so that the chart
// redraws once; the chart is unlocked again when a step fails.
//
// Y scale n + 1 belongs to curve n.
#include "core/automation/WrapperInterfaces.h"
#include "pages/trend/TrendChartDriver.h"

namespace plotwidgets {

// The zoom buttons' factors: the half range is divided (magnify) or multiplied (shrink).
enum class ETrendZoom { MagnifyFive, MagnifyTwo, ShrinkTwo, ShrinkFive };

class CTrendScaling {
public:
    explicit CTrendScaling(CTrendChartDriver& chart) : m_chart(chart) { }

    // The time axis to the stored points' range, its end written before its start.
    void FitXRange();
    // Each Y scale in use to its stored points' range, maximum before minimum.
    void FitYRanges();
    void FitAllRanges();
    // The six Y scales, in use or not, then the time axis. A range that
    // overflows raises run-time error 6; the ranges written before stay.
    void ZoomRanges(ETrendZoom zoom);
    // The allowed and shown range of curve n's scale from the variable's
    // current value, its type's ranges and the curve's stored points; nothing
    // for a current value that is no number. A bound of the type that
    // cannot be read is left out.
    void OptimizeCurveScale(LONG curve, ICDDVariable& variable);

    // sign(x) × 10^(floor(ln|x| / ln 10) + 1): 45 gives 100, 0.5 gives 1, -7 gives -10, 100 and 1000 give 1000.
    static double PowerOfTenAbove(double x);

private:
    void WriteFittedX();
    void WriteFittedY();
    // One axis' range zoomed: each new limit written as soon as it is known.
    template <typename Read, typename Write>
    void Zoom(double factor, bool divide, Read read, Write write);

    CTrendChartDriver& m_chart;
};

} // namespace plotwidgets

/*
 * Carries out the trend page's range changes through the chart driver. Fits copy each axis' data
 * range into its shown range. Zooms read an axis' shown limits through one lambda, scale the half
 * range about the middle and write each limit through another. The curve scale optimisation merges
 * the curve's stored bounds, the variable's current value and its type's limits into an allowed
 * and a shown Y range. Fits and zooms run inside a CRedrawSuspension, which keeps chart updates
 * locked until Resume.
 */
#include "pages/trend/TrendScaling.h"

#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/trend/TrendSupport.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/Variant.h"

#include <cmath>
#include <optional>

namespace plotwidgets {

namespace {

// Y scales are numbered 1 to kScaleCount, and the loops below run over all of them.
constexpr LONG kScaleCount = 6;
// Allowed range of ±kRangeLimit is written when neither the current value nor any type bound
// widened the allowed range.
constexpr double kRangeLimit = 1000000;
// Shown range of ±kEmptyRangeShown is the last fallback, used when both the niced shown range and
// the allowed range are empty.
constexpr double kEmptyRangeShown = 50;

// LockUpdate True for its lifetime: the chart redraws once, at Resume, and
// is unlocked even when a step fails.
class CRedrawSuspension {
public:
    explicit CRedrawSuspension(CTrendChartDriver& chart) : m_chart(chart) { m_chart.SetLockUpdate(true); }
    ~CRedrawSuspension()
    {
        // Only when Resume was not reached, that is when a step between the constructor and Resume
        // threw.
        if (m_suspended)
            plat::TryStep([this] { m_chart.SetLockUpdate(false); });
    }
    CRedrawSuspension(const CRedrawSuspension&) = delete;
    CRedrawSuspension& operator=(const CRedrawSuspension&) = delete;

    void Resume()
    {
        // Cleared before the unlock, so that an unlock that throws is not tried a second time by
        // the destructor.
        m_suspended = false;
        m_chart.SetLockUpdate(false);
    }

private:
    CTrendChartDriver& m_chart;
    bool m_suspended = true;
};

// Turns an infinite or NaN limit into run-time error kVbOverflow before it reaches the chart; for
// example, a half range of 1e308 shrunk by 5 gives infinity.
double Finite(double value)
{
    if (!std::isfinite(value))
        RaiseRuntimeError(kVbOverflow);
    return value;
}

struct SZoomFactor {
    double factor;
    bool divide;
};

// ShrinkFive and any value outside the enum fall through to 5 with multiply.
SZoomFactor FactorOf(ETrendZoom zoom)
{
    switch (zoom) {
    case ETrendZoom::MagnifyFive:
        return {5.0, true};
    case ETrendZoom::MagnifyTwo:
        return {2.0, true};
    case ETrendZoom::ShrinkTwo:
        return {2.0, false};
    case ETrendZoom::ShrinkFive:
        break;
    }
    return {5.0, false};
}

// A bound of the type's range r as a plotted value; nothing for a bound
// that is null or cannot be read.
template <typename Member>
std::optional<double> TypeBound(ICDDVariable& variable, ICDDType& type, Member member, LONG range)
{
    // A failed read and a null bound object both give nothing.
    const auto bound = TryWrapperRead(&type, member, range);
    if (!bound || !*bound)
        return std::nullopt;
    auto value = TryWrapperRead(bound->Get(), &ICDDCommonVariant::get_ValueAsVariant);
    // A null value, or one that does not convert to a double, is skipped rather than raised.
    if (!value || value->vt == VT_NULL || FAILED(value->ChangeType(VT_R8)))
        return std::nullopt;
    // Scaled like the plotted value, so the bound is comparable with the curve's points.
    return ScaledValue(variable, value->dblVal);
}

} // namespace

// For x = 0 the logarithm is minus infinity and the result is 0, so callers exclude zero; for
// example, -0.03 gives floor(-1.52) + 1 = -1, so -0.1.
double CTrendScaling::PowerOfTenAbove(double x)
{
    const double exponent = std::floor(std::log(std::fabs(x)) / std::log(10.0)) + 1;
    return std::copysign(std::pow(10.0, exponent), x);
}

void CTrendScaling::WriteFittedX()
{
    // Shown range of the time axis is set to the range its stored points span.
    m_chart.SetXScActualRangeMax(m_chart.XScDataRangeMax());
    m_chart.SetXScActualRangeMin(m_chart.XScDataRangeMin());
}

void CTrendScaling::WriteFittedY()
{
    for (LONG scale = 1; scale <= kScaleCount; ++scale) {
        // Scales that no curve uses keep their shown range.
        if (!m_chart.YScInUse(scale))
            continue;
        m_chart.SetYScActualRangeMax(scale, m_chart.YScDataRangeMax(scale));
        m_chart.SetYScActualRangeMin(scale, m_chart.YScDataRangeMin(scale));
    }
}

void CTrendScaling::FitXRange()
{
    // Resume unlocks after the writes; if a write throws, the destructor unlocks instead.
    CRedrawSuspension suspension(m_chart);
    WriteFittedX();
    suspension.Resume();
}

void CTrendScaling::FitYRanges()
{
    CRedrawSuspension suspension(m_chart);
    WriteFittedY();
    suspension.Resume();
}

void CTrendScaling::FitAllRanges()
{
    CRedrawSuspension suspension(m_chart);
    WriteFittedX();
    WriteFittedY();
    suspension.Resume();
}

template <typename Read, typename Write>
void CTrendScaling::Zoom(double factor, bool divide, Read read, Write write)
{
    const auto [low, high] = read();
    // For example, 0 to 100 magnified by two gives half 50, middle 50 and scaled 25, so 25 to 75;
    // shrunk by five it gives -200 to 300.
    const double half = (high - low) / 2;
    const double middle = (low + high) / 2;
    const double scaled = divide ? half / factor : half * factor;
    // Minimum is written first, so an overflowing maximum leaves the new minimum in place.
    write(true, Finite(middle - scaled));
    write(false, Finite(middle + scaled));
}

void CTrendScaling::ZoomRanges(ETrendZoom zoom)
{
    const SZoomFactor by = FactorOf(zoom);
    CRedrawSuspension suspension(m_chart);
    // Unlike the fits, unused scales are zoomed too.
    for (LONG scale = 1; scale <= kScaleCount; ++scale)
        Zoom(
            by.factor, by.divide,
            [&] { return std::pair{m_chart.YScActualRangeMin(scale), m_chart.YScActualRangeMax(scale)}; },
            [&](bool minimum, double value) {
                minimum ? m_chart.SetYScActualRangeMin(scale, value) : m_chart.SetYScActualRangeMax(scale, value);
            });
    Zoom(
        by.factor, by.divide, [&] { return std::pair{m_chart.XScActualRangeMin(), m_chart.XScActualRangeMax()}; },
        [&](bool minimum, double value) {
            minimum ? m_chart.SetXScActualRangeMin(value) : m_chart.SetXScActualRangeMax(value);
        });
    suspension.Resume();
}

void CTrendScaling::OptimizeCurveScale(LONG curve, ICDDVariable& variable)
{
    // A curve without points leaves both at 0, so the shown range then always reaches 0: a current
    // value of 20 gives 0 to 20 before niceness.
    double low = 0;
    double high = 0;
    m_chart.GetCurveBounds(curve, low, high);
    const double current = ScaledValue(variable);
    // A value that is not finite writes nothing; the allowed range starts as the single current
    // value.
    if (IsNaN(current))
        return;

    double rangeLow = current;
    double rangeHigh = current;
    // Shown range is the stored bounds widened to take in the current value.
    double showLow = current > low ? low : current;
    double showHigh = !(current >= high) ? high : current;

    if (const auto type = TryWrapperRead(&variable, &ICDDVariable::get_TypeInfo); type && *type) {
        // An unreadable range count becomes -1, so the loop is skipped; otherwise it covers ranges
        // 0 to MaxRangeNo inclusive.
        const LONG ranges = TryWrapperRead(type->Get(), &ICDDType::get_MaxRangeNo).value_or(-1);
        for (LONG range = 0; range <= ranges; ++range) {
            if (const auto bound = TypeBound(variable, **type, &ICDDType::get_MinValues, range);
                bound && !(*bound >= rangeLow))
                rangeLow = *bound;
            if (const auto bound = TypeBound(variable, **type, &ICDDType::get_MaxValues, range);
                bound && *bound > rangeHigh)
                rangeHigh = *bound;
        }
    }

    double niceLow = 0;
    double niceHigh = 0;
    // Niced from the upper end when it is not negative, else from the lower end. Stored 3 to 45
    // gives 0 to 100. For -7 to 45 the top gives 100, then the low end 0 exceeds -7 and becomes
    // -10. For -45 to -3 the result is -100 to 0. A base of 0 leaves 0 to 0.
    const double base = showHigh >= 0 ? showHigh : showLow;
    if (base != 0) {
        const double power = PowerOfTenAbove(base);
        if (power > 0)
            niceHigh = power;
        else
            niceLow = power;
        if (niceLow > showLow)
            niceLow = PowerOfTenAbove(showLow);
    }
    showLow = niceLow;
    showHigh = niceHigh;

    // Checked before the allowed range gets its fallback, so an empty allowed range here gives
    // ±50, not ±1e6.
    if (showLow == showHigh) {
        if (rangeLow != rangeHigh) {
            showLow = rangeLow;
            showHigh = rangeHigh;
        } else {
            showLow = -kEmptyRangeShown;
            showHigh = kEmptyRangeShown;
        }
    }
    if (rangeLow == rangeHigh) {
        rangeLow = -kRangeLimit;
        rangeHigh = kRangeLimit;
    }

    // Allowed range is written first, then the shown range, with no LockUpdate around them.
    const LONG scale = curve + 1;
    m_chart.SetYScRangeMin(scale, rangeLow);
    m_chart.SetYScRangeMax(scale, rangeHigh);
    m_chart.SetYScActualRangeMin(scale, showLow);
    m_chart.SetYScActualRangeMax(scale, showHigh);
}

} // namespace plotwidgets

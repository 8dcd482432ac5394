/*
 * Keeps the chart's curves, scales and saved views. Appending a point takes the curve's pending
 * value and invalid mark, drops the oldest point past the per-curve limit and, in follow mode,
 * slides the shown time window so the new time becomes its right end. Bounds and data ranges are
 * built through Include from valid points only and fall back to the shown ranges when nothing
 * qualifies. Saved views live in a map keyed by token, and tokens are handed out in a circle that
 * skips those still held.
 */
#include "platform/outside/curvora/TrendData.h"

#include "platform/base/CodePage.h"

#include <cmath>
#include <string>

namespace plat::curvora {

bool STrendPoint::IsValid() const
{
    return !invalid && std::isfinite(value) && std::isfinite(time);
}

CTrendData::CTrendData()
{
    for (LONG curve = 0; curve < kCurveCount; ++curve) {
        STrendCurve& design = Curve(curve);
        // Names count from 1, so curve 0 is "Curve 1".
        design.text = u"Curve " + Utf8ToUtf16(std::to_string(curve + 1));
        // The first kScaleCount curves each get their own scale (curve 0 on scale 1, curve 1 on
        // scale 2); the rest start unshown on scale 0.
        design.scale = curve < kScaleCount ? curve + 1 : 0;
    }
    // The digit is built as a single character, which reads right only while scale numbers stay
    // below 10.
    for (LONG scale = 1; scale <= kScaleCount; ++scale)
        Scale(scale).text = u"Data " + std::u16string(1, static_cast<char16_t>(u'0' + scale));
}

bool CTrendData::IsCurve(LONG curve)
{
    return curve >= 0 && curve < kCurveCount;
}

bool CTrendData::IsScale(LONG scale)
{
    return scale >= 1 && scale <= kScaleCount;
}

void CTrendData::SetNextValue(LONG curve, double value)
{
    STrendCurve& target = Curve(curve);
    target.nextValue = value;
    target.nextInvalid = false;
}

void CTrendData::SetNextInvalid(LONG curve, LONG mark)
{
    Curve(curve).nextInvalid = mark != 0;
}

LONG CTrendData::NextInvalid(LONG curve) const
{
    return Curve(curve).nextInvalid ? -1 : 0;
}

void CTrendData::AppendPoint(LONG curve, DATE time)
{
    STrendCurve& target = Curve(curve);
    // The point takes the pending value and mark as they stand now; neither is reset, so repeated
    // appends repeat the same value until a new one is set.
    target.points.push_back({.time = time, .value = target.nextValue, .invalid = target.nextInvalid});
    // At most kPointsPerCurve points stay; past that the oldest goes first.
    if (target.points.size() > kPointsPerCurve)
        target.points.pop_front();
    // The window keeps its width and only shifts: with timeShown {0, 1/24} and a point at time 1
    // it becomes {1 - 1/24, 1}. A reversed or empty window (width not above 0), a non-finite time
    // or a time inside the window leaves it as is.
    const double width = timeShown.max - timeShown.min;
    if (followMode && std::isfinite(time) && width > 0 && time > timeShown.max)
        timeShown = {time - width, time};
}

void CTrendData::ClearCurve(LONG curve)
{
    Curve(curve).points.clear();
}

void CTrendData::Include(STrendRange& range, bool& found, double value)
{
    // The first value sets both ends, so the default zeros never count: values 5 then 3 give {5,
    // 5} and then {3, 5}.
    if (!found) {
        range = {value, value};
        found = true;
        return;
    }
    if (value < range.min)
        range.min = value;
    if (value > range.max)
        range.max = value;
}

bool CTrendData::CurveBounds(LONG curve, STrendRange& times, STrendRange& values) const
{
    STrendRange timeBounds;
    STrendRange valueBounds;
    bool foundTime = false;
    bool foundValue = false;
    // Time and value come from the same valid points, so both flags are set together and one of
    // them is enough to test.
    for (const STrendPoint& point : Curve(curve).points)
        if (point.IsValid()) {
            Include(timeBounds, foundTime, point.time);
            Include(valueBounds, foundValue, point.value);
        }
    if (foundValue) {
        times = timeBounds;
        values = valueBounds;
    }
    return foundValue;
}

bool CTrendData::ScaleInUse(LONG scale) const
{
    STrendRange times;
    STrendRange values;
    for (LONG curve = 0; curve < kCurveCount; ++curve)
        if (Curve(curve).scale == scale && CurveBounds(curve, times, values))
            return true;
    return false;
}

STrendRange CTrendData::ScaleDataRange(LONG scale) const
{
    STrendRange range;
    bool found = false;
    for (LONG curve = 0; curve < kCurveCount; ++curve) {
        STrendRange times;
        STrendRange values;
        if (Curve(curve).scale == scale && CurveBounds(curve, times, values)) {
            // Only each curve's extremes are fed in, which is enough for the extremes of all of
            // them.
            Include(range, found, values.min);
            Include(range, found, values.max);
        }
    }
    return found ? range : Scale(scale).shown;
}

STrendRange CTrendData::TimeDataRange() const
{
    STrendRange range;
    bool found = false;
    for (const STrendCurve& curve : m_curves)
        for (const STrendPoint& point : curve.points)
            if (std::isfinite(point.time))
                Include(range, found, point.time);
    return found ? range : timeShown;
}

bool CTrendData::SaveView(SHORT& token)
{
    constexpr SHORT kLastToken = 32767;
    // Checking the count first means a free token exists, so the search loop below always ends.
    if (m_savedViews.size() >= static_cast<std::size_t>(kLastToken))
        return false;
    // Tokens run up to 32767 and wrap to 1, skipping tokens still held, so a forgotten token can
    // be given out again later.
    do
        m_lastToken = m_lastToken == kLastToken ? 1 : static_cast<SHORT>(m_lastToken + 1);
    while (m_savedViews.contains(m_lastToken));
    m_savedViews.emplace(m_lastToken, view);
    token = m_lastToken;
    return true;
}

bool CTrendData::RestoreView(SHORT token, bool forget)
{
    const auto saved = m_savedViews.find(token);
    if (saved == m_savedViews.end())
        return false;
    view = saved->second;
    // Without forget the view stays saved and the same token can restore it again.
    if (forget)
        m_savedViews.erase(saved);
    return true;
}

} // namespace plat::curvora

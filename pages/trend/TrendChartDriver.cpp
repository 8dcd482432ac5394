/*
 * Drives the late-bound chart: each typed getter, setter or method becomes a single IDispatch call
 * by DISPID through Get, Put or Call. Each of these three raises the object-not-set error when no
 * chart is held. What the chart returns passes through As, which converts it to the type the
 * wrapper returns, and a value that does not convert raises a type mismatch. Curve and scale
 * numbers go to the chart unchanged, so the rule of curve n on scale n + 1 lives in the page, not
 * here.
 */
#include "pages/trend/TrendChartDriver.h"

#include "pages/PlotwidgetsError.h"
#include "pages/trend/TrendSupport.h"
#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/outside/curvora/Curvora.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <cstdint>
#include <utility>

namespace plotwidgets {

namespace curvora = plat::curvora;

namespace {

// A Long argument becomes a 32-bit int variant; LONG and INT share their range here, so no value
// is lost.
plat::CVariant Number(LONG value)
{
    return plat::CVariant(static_cast<INT>(value));
}

// A 16-bit Integer argument, used for MakeTime's parts.
plat::CVariant Integer(int value)
{
    return plat::CVariant(static_cast<SHORT>(value));
}

// A by-reference variant that points at the caller's double, so the chart writes into it. The
// double must outlive the call, which is why GetCurveBounds keeps its unused values in locals.
plat::CVariant DoubleByReference(double& value)
{
    plat::CVariant reference;
    reference.vt = VT_R8 | VT_BYREF;
    reference.pdblVal = &value;
    return reference;
}

} // namespace

// Checking for the chart before each access means a driver without one raises an automation error
// instead of dereferencing null.
plat::CVariant CTrendChartDriver::Get(DISPID member, std::vector<plat::CVariant> arguments)
{
    if (!m_chart)
        RaiseRuntimeError(plat::kVbObjectNotSet);
    return plat::CallByDispid(*m_chart, member, std::move(arguments), DISPATCH_PROPERTYGET);
}

// Like Get, but as a property put; for an indexed property the new value is the last argument.
void CTrendChartDriver::Put(DISPID member, std::vector<plat::CVariant> arguments)
{
    if (!m_chart)
        RaiseRuntimeError(plat::kVbObjectNotSet);
    plat::CallByDispid(*m_chart, member, std::move(arguments), DISPATCH_PROPERTYPUT);
}

// Like Get, but as a method call, and its result is returned unconverted.
plat::CVariant CTrendChartDriver::Call(DISPID member, std::vector<plat::CVariant> arguments)
{
    if (!m_chart)
        RaiseRuntimeError(plat::kVbObjectNotSet);
    return plat::CallByDispid(*m_chart, member, std::move(arguments), DISPATCH_METHOD);
}

// Converts the chart's answer in place. A Long 5 asked for as VT_R8 gives 5.0, while a text such
// as "abc" raises a type mismatch.
plat::CVariant CTrendChartDriver::As(plat::CVariant value, VARTYPE type)
{
    if (const HRESULT converted = value.ChangeType(type); FAILED(converted))
        RaiseRuntimeError(kVbTypeMismatch);
    return value;
}

void CTrendChartDriver::SetLockUpdate(bool locked)
{
    Put(curvora::kLockUpdate, {plat::CVariant(locked)});
}

void CTrendChartDriver::SetZoomEnabled(bool enabled)
{
    Put(curvora::kZoomEnabled, {plat::CVariant(enabled)});
}

void CTrendChartDriver::SetUserDialogEnabled(bool enabled)
{
    Put(curvora::kUserDialogEnabled, {plat::CVariant(enabled)});
}

void CTrendChartDriver::SetUserLanguage(LONG language)
{
    Put(curvora::kUserLanguage, {Number(language)});
}

void CTrendChartDriver::SetXScText(std::u16string_view text)
{
    Put(curvora::kXScText, {plat::CVariant(text)});
}

double CTrendChartDriver::XScActualRangeMin()
{
    return As(Get(curvora::kXScActualRangeMin), VT_R8).dblVal;
}

double CTrendChartDriver::XScActualRangeMax()
{
    return As(Get(curvora::kXScActualRangeMax), VT_R8).dblVal;
}

void CTrendChartDriver::SetXScActualRangeMin(double value)
{
    Put(curvora::kXScActualRangeMin, {plat::CVariant(value)});
}

void CTrendChartDriver::SetXScActualRangeMax(double value)
{
    Put(curvora::kXScActualRangeMax, {plat::CVariant(value)});
}

double CTrendChartDriver::XScDataRangeMin()
{
    return As(Get(curvora::kXScDataRangeMin), VT_R8).dblVal;
}

double CTrendChartDriver::XScDataRangeMax()
{
    return As(Get(curvora::kXScDataRangeMax), VT_R8).dblVal;
}

void CTrendChartDriver::ClearCurve(LONG curve)
{
    Call(curvora::kClearCurve, {Number(curve)});
}

// The chart writes four values. The first two, the curve's first and last point times, are
// discarded, and the lowest and highest values go straight into low and high.
void CTrendChartDriver::GetCurveBounds(LONG curve, double& low, double& high)
{
    double first = 0;
    double last = 0;
    Call(curvora::kGetCurveBounds,
         {Number(curve), DoubleByReference(first), DoubleByReference(last), DoubleByReference(low),
          DoubleByReference(high)});
}

double CTrendChartDriver::MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    // A trailing 0 follows the six parts. The result is the double that SetCurveTime takes for a
    // point.
    return As(Call(curvora::kMakeTime, {Integer(year), Integer(month), Integer(day), Integer(hour), Integer(minute),
                                        Integer(second), Integer(0)}),
              VT_R8)
        .dblVal;
}

void CTrendChartDriver::ShowSettingsDialog()
{
    Call(curvora::kShowSettingsDialog);
}

void CTrendChartDriver::SetRuler(bool shown)
{
    Put(curvora::kRuler, {plat::CVariant(shown)});
}

void CTrendChartDriver::SetBorderStyle(SHORT style)
{
    Put(curvora::kBorderStyle, {plat::CVariant(style)});
}

void CTrendChartDriver::SetCurveButtons(bool shown)
{
    Put(curvora::kCurveButtons, {plat::CVariant(shown)});
}

void CTrendChartDriver::SetDockingScales(bool docking)
{
    Put(curvora::kDockingScales, {plat::CVariant(docking)});
}

void CTrendChartDriver::SetFollowModeButton(bool shown)
{
    Put(curvora::kFollowModeButton, {plat::CVariant(shown)});
}

SHORT CTrendChartDriver::SaveView()
{
    // The token is the value RestoreView needs to bring this view back.
    return As(Call(curvora::kSaveView), VT_I2).iVal;
}

void CTrendChartDriver::RestoreView(SHORT token, bool forget)
{
    Call(curvora::kRestoreView, {plat::CVariant(token), plat::CVariant(forget)});
}

// Device context handles fit 32 bits, as the chart's Long parameter takes them.
void CTrendChartDriver::DrawTo(HDC dc, LONG left, LONG top, LONG width, LONG height, LONG style, LONG parts)
{
    // Going through uintptr_t turns the pointer-sized handle into an integer before it is narrowed
    // to the chart's Long.
    const auto handle = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(dc));
    Call(curvora::kDrawTo, {Number(handle), Number(left), Number(top), Number(width), Number(height), Number(style),
                            Number(parts)});
}

std::u16string CTrendChartDriver::YScText(LONG scale)
{
    // A caption that is not text is converted, so a number 5 comes back as "5". The string is
    // copied before the variant goes away.
    const plat::CVariant text = As(Get(curvora::kYScText, {Number(scale)}), VT_BSTR);
    return std::u16string(plat::BstrView(text.bstrVal));
}

void CTrendChartDriver::SetYScText(LONG scale, std::u16string_view text)
{
    Put(curvora::kYScText, {Number(scale), plat::CVariant(text)});
}

void CTrendChartDriver::SetYScRangeMin(LONG scale, double value)
{
    Put(curvora::kYScRangeMin, {Number(scale), plat::CVariant(value)});
}

void CTrendChartDriver::SetYScRangeMax(LONG scale, double value)
{
    Put(curvora::kYScRangeMax, {Number(scale), plat::CVariant(value)});
}

double CTrendChartDriver::YScActualRangeMin(LONG scale)
{
    return As(Get(curvora::kYScActualRangeMin, {Number(scale)}), VT_R8).dblVal;
}

double CTrendChartDriver::YScActualRangeMax(LONG scale)
{
    return As(Get(curvora::kYScActualRangeMax, {Number(scale)}), VT_R8).dblVal;
}

void CTrendChartDriver::SetYScActualRangeMin(LONG scale, double value)
{
    Put(curvora::kYScActualRangeMin, {Number(scale), plat::CVariant(value)});
}

void CTrendChartDriver::SetYScActualRangeMax(LONG scale, double value)
{
    Put(curvora::kYScActualRangeMax, {Number(scale), plat::CVariant(value)});
}

double CTrendChartDriver::YScDataRangeMin(LONG scale)
{
    return As(Get(curvora::kYScDataRangeMin, {Number(scale)}), VT_R8).dblVal;
}

double CTrendChartDriver::YScDataRangeMax(LONG scale)
{
    return As(Get(curvora::kYScDataRangeMax, {Number(scale)}), VT_R8).dblVal;
}

bool CTrendChartDriver::YScInUse(LONG scale)
{
    // Any nonzero boolean counts as in use, not only VARIANT_TRUE.
    return As(Get(curvora::kYScInUse, {Number(scale)}), VT_BOOL).boolVal != VARIANT_FALSE;
}

void CTrendChartDriver::SetCurveText(LONG curve, std::u16string_view text)
{
    Put(curvora::kCurveText, {Number(curve), plat::CVariant(text)});
}

void CTrendChartDriver::SetCurveValue(LONG curve, double value)
{
    Put(curvora::kCurveValue, {Number(curve), plat::CVariant(value)});
}

LONG CTrendChartDriver::CurveInvalid(LONG curve)
{
    return As(Get(curvora::kCurveInvalid, {Number(curve)}), VT_I4).lVal;
}

void CTrendChartDriver::SetCurveInvalid(LONG curve, LONG invalid)
{
    Put(curvora::kCurveInvalid, {Number(curve), Number(invalid)});
}

void CTrendChartDriver::SetCurveTime(LONG curve, double time)
{
    Put(curvora::kCurveTime, {Number(curve), plat::CVariant(time)});
}

LONG CTrendChartDriver::CurveScale(LONG curve)
{
    // Scale 0 marks a curve shown on no scale: ApplySlot sets it for an empty slot, and printing
    // skips such curves.
    return As(Get(curvora::kCurveScale, {Number(curve)}), VT_I4).lVal;
}

void CTrendChartDriver::SetCurveScale(LONG curve, LONG scale)
{
    Put(curvora::kCurveScale, {Number(curve), Number(scale)});
}

LONG CTrendChartDriver::CurvePrintIndex(LONG curve)
{
    // Printing compares this with -1 to find curves that still lack a print place.
    return As(Get(curvora::kCurvePrintIndex, {Number(curve)}), VT_I4).lVal;
}

void CTrendChartDriver::SetCurvePrintIndex(LONG curve, LONG index)
{
    Put(curvora::kCurvePrintIndex, {Number(curve), Number(index)});
}

} // namespace plotwidgets

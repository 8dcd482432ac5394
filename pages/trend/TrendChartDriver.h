#pragma once
// CTrendChartDriver: the trend pages' hold on their chart control
// "CURVORALib.Trend". The chart is an outside control, reached only
// late-bound through IDispatch by the dispatch ids of its type library
// (platform/outside/curvora/Curvora.h); each member here is one such call.
// A failing call throws the chart's error (plat::EAutomationError), so that
// the page's entry point answers it.
//
// Curves are numbered 0 to 11, Y scales 1 to 6.
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace plotwidgets {

class CTrendChartDriver {
public:
    CTrendChartDriver() = default;
    explicit CTrendChartDriver(plat::CComPtr<IDispatch> chart) : m_chart(std::move(chart)) { }

    IDispatch* Chart() const { return m_chart.Get(); }

    void SetLockUpdate(bool locked);
    void SetZoomEnabled(bool enabled);
    void SetUserDialogEnabled(bool enabled);
    void SetUserLanguage(LONG language);
    void SetXScText(std::u16string_view text);
    double XScActualRangeMin();
    double XScActualRangeMax();
    void SetXScActualRangeMin(double value);
    void SetXScActualRangeMax(double value);
    double XScDataRangeMin();
    double XScDataRangeMax();

    void ClearCurve(LONG curve);
    // The lowest and highest stored value of the curve; both stay as given for a curve without points.
    void GetCurveBounds(LONG curve, double& low, double& high);
    // The chart's time value of a date and time (to the second).
    double MakeTime(int year, int month, int day, int hour, int minute, int second);
    void ShowSettingsDialog();

    // The view settings that printing switches off; SaveView and RestoreView bring them back.
    void SetRuler(bool shown);
    void SetBorderStyle(SHORT style);
    void SetCurveButtons(bool shown);
    void SetDockingScales(bool docking);
    void SetFollowModeButton(bool shown);
    SHORT SaveView();
    void RestoreView(SHORT token, bool forget);
    // Draws the chart into `dc` (a window, memory or metafile one) in the given box.
    void DrawTo(HDC dc, LONG left, LONG top, LONG width, LONG height, LONG style, LONG parts);

    std::u16string YScText(LONG scale);
    void SetYScText(LONG scale, std::u16string_view text);
    void SetYScRangeMin(LONG scale, double value);
    void SetYScRangeMax(LONG scale, double value);
    double YScActualRangeMin(LONG scale);
    double YScActualRangeMax(LONG scale);
    void SetYScActualRangeMin(LONG scale, double value);
    void SetYScActualRangeMax(LONG scale, double value);
    double YScDataRangeMin(LONG scale);
    double YScDataRangeMax(LONG scale);
    bool YScInUse(LONG scale);

    void SetCurveText(LONG curve, std::u16string_view text);
    void SetCurveValue(LONG curve, double value);
    LONG CurveInvalid(LONG curve);
    void SetCurveInvalid(LONG curve, LONG invalid);
    // Appends the curve's next point (the value or invalid mark set before) at this time.
    void SetCurveTime(LONG curve, double time);
    LONG CurveScale(LONG curve);
    void SetCurveScale(LONG curve, LONG scale);
    LONG CurvePrintIndex(LONG curve);
    void SetCurvePrintIndex(LONG curve, LONG index);

private:
    plat::CVariant Get(DISPID member, std::vector<plat::CVariant> arguments = {});
    void Put(DISPID member, std::vector<plat::CVariant> arguments);
    plat::CVariant Call(DISPID member, std::vector<plat::CVariant> arguments = {});
    // The result as `type`; the chart's error when it does not convert.
    static plat::CVariant As(plat::CVariant value, VARTYPE type);

    plat::CComPtr<IDispatch> m_chart;
};

} // namespace plotwidgets

/*
 * Implements the trend chart control's automation surface and its drawing. Helper functions build
 * the dispatch table one member at a time: each entry pairs a name, dispatch id, kind and typed
 * parameters with a lambda that checks the curve or scale number, reads or writes the chart's
 * CTrendData, and usually calls Changed so the window is invalidated unless updates are locked.
 * DispatchTable joins the four member groups once, and ClassEntry describes the class for
 * registration. DrawTo and OnPaint both hand the data to CTrendPainter, the first onto a caller's
 * device context and the second onto the control's own.
 */
#include "platform/outside/curvora/TrendChart.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/OleDate.h"
#include "platform/outside/curvora/TrendPainter.h"
#include "platform/outside/curvora/TrendSettingsForm.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace plat::curvora {

namespace {

using TrendIndexedFn = std::function<HRESULT(CTrendChart& self, LONG index, CDispArgs& args, VARIANT* result)>;

// Moves the value into the caller's result when one was asked for; a null result discards it and
// still succeeds.
HRESULT TrendAnswer(VARIANT* result, CVariant value)
{
    if (result)
        value.Detach(result);
    return S_OK;
}

std::u16string TrendText(const VARIANT& value)
{
    // A null BSTR becomes an empty string.
    return value.bstrVal ? std::u16string(value.bstrVal) : std::u16string();
}

// A put of one view setting.
SDispMember TrendViewFlag(const char16_t* name, DISPID id, bool STrendView::*flag)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyPut,
            .params = {{u"value", VT_BOOL}},
            .invoke = Thunk<CTrendChart>([flag](CTrendChart& self, CDispArgs& args, VARIANT*) {
                // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
                self.Data().view.*flag = args[0].boolVal != VARIANT_FALSE;
                self.Changed();
                return S_OK;
            })};
}

// A member whose first argument is a curve (0 to 11) or scale (1 to 6) number; a put's value comes second.
SDispMember TrendIndexed(const char16_t* name, DISPID id, EDispKind kind, VARTYPE type, bool curves, TrendIndexedFn fn)
{
    // The index is always parameter 0 as a VT_I4; a put adds its value as parameter 1, which is
    // why the lambdas read args[1].
    std::vector<SDispParam> params{{curves ? u"Curve" : u"Scale", VT_I4}};
    if (kind == EDispKind::PropertyPut)
        params.push_back({u"value", type});
    return {.name = name,
            .dispid = id,
            .kind = kind,
            .params = std::move(params),
            .resultType = kind == EDispKind::PropertyGet ? type : static_cast<VARTYPE>(VT_EMPTY),
            .invoke = Thunk<CTrendChart>([curves, fn](CTrendChart& self, CDispArgs& args, VARIANT* result) {
                const LONG index = args[0].lVal;
                // An out-of-range index is rejected here with DISP_E_BADINDEX, so the wrapped
                // functions can index curves and scales without checking again.
                if (curves ? !CTrendData::IsCurve(index) : !CTrendData::IsScale(index))
                    return DISP_E_BADINDEX;
                return fn(self, index, args, result);
            })};
}

SDispMember TrendCurveMember(const char16_t* name, DISPID id, EDispKind kind, VARTYPE type, TrendIndexedFn fn)
{
    return TrendIndexed(name, id, kind, type, true, fn);
}

SDispMember TrendScaleMember(const char16_t* name, DISPID id, EDispKind kind, VARTYPE type, TrendIndexedFn fn)
{
    return TrendIndexed(name, id, kind, type, false, fn);
}

// A get or put of a double of the time axis.
SDispMember TrendTimeRange(const char16_t* name, DISPID id, EDispKind kind, double STrendRange::*end, bool data)
{
    return {.name = name,
            .dispid = id,
            .kind = kind,
            .params =
                kind == EDispKind::PropertyPut ? std::vector<SDispParam>{{u"value", VT_R8}} : std::vector<SDispParam>{},
            .resultType = kind == EDispKind::PropertyGet ? static_cast<VARTYPE>(VT_R8) : static_cast<VARTYPE>(VT_EMPTY),
            .invoke = Thunk<CTrendChart>([kind, end, data](CTrendChart& self, CDispArgs& args, VARIANT* result) {
                CTrendData& chart = self.Data();
                if (kind == EDispKind::PropertyGet)
                    return TrendAnswer(result, CVariant((data ? chart.TimeDataRange() : chart.timeShown).*end));
                chart.timeShown.*end = args[0].dblVal;
                self.Changed();
                return S_OK;
            })};
}

// A get or put of one end of a scale's allowed or shown range.
SDispMember TrendScaleRange(const char16_t* name, DISPID id, EDispKind kind, STrendRange STrendScale::*range,
                            double STrendRange::*end)
{
    return TrendScaleMember(name, id, kind, VT_R8,
                            [kind, range, end](CTrendChart& self, LONG scale, CDispArgs& args, VARIANT* result) {
                                // Picks the allowed or the shown range of the scale through the
                                // member pointer; `end` then picks its min or max.
                                STrendRange& target = self.Data().Scale(scale).*range;
                                if (kind == EDispKind::PropertyGet)
                                    return TrendAnswer(result, CVariant(target.*end));
                                // The value is args[1] because the scale number occupies args[0].
                                target.*end = args[1].dblVal;
                                self.Changed();
                                return S_OK;
                            });
}

std::vector<SDispMember> TrendSettingMembers()
{
    return {
        {.name = u"LockUpdate",
         .dispid = kLockUpdate,
         .kind = EDispKind::PropertyPut,
         .params = {{u"value", VT_BOOL}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             // Goes through SetLockUpdate so that unlocking triggers the redraw that was held
             // back.
             self.SetLockUpdate(args[0].boolVal != VARIANT_FALSE);
             return S_OK;
         })},
        TrendViewFlag(u"CurveButtons", kCurveButtons, &STrendView::curveButtons),
        TrendViewFlag(u"FollowModeButton", kFollowModeButton, &STrendView::followModeButton),
        TrendViewFlag(u"DockingScales", kDockingScales, &STrendView::dockingScales),
        TrendViewFlag(u"ZoomEnabled", kZoomEnabled, &STrendView::zoomEnabled),
        TrendViewFlag(u"Ruler", kRuler, &STrendView::ruler),
        {.name = u"UserDialogEnabled",
         .dispid = kUserDialogEnabled,
         .kind = EDispKind::PropertyPut,
         .params = {{u"value", VT_BOOL}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             self.SetUserDialogEnabled(args[0].boolVal != VARIANT_FALSE);
             return S_OK;
         })},
        {.name = u"UserLanguage",
         .dispid = kUserLanguage,
         .kind = EDispKind::PropertyPut,
         .params = {{u"value", VT_I4}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             self.SetUserLanguage(args[0].lVal);
             return S_OK;
         })},
        {.name = u"BorderStyle",
         .dispid = kBorderStyle,
         .kind = EDispKind::PropertyPut,
         .params = {{u"value", VT_I2}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             // Only 0 (none) and 1 (single) are accepted; any other value leaves the border
             // unchanged.
             if (args[0].iVal != 0 && args[0].iVal != 1)
                 return E_INVALIDARG;
             self.Data().view.borderStyle = args[0].iVal;
             self.Changed();
             return S_OK;
         })},
    };
}

std::vector<SDispMember> TrendAxisMembers()
{
    return {
        {.name = u"XScText",
         .dispid = kXScText,
         .kind = EDispKind::PropertyPut,
         .params = {{u"value", VT_BSTR}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             self.Data().timeText = TrendText(args[0]);
             self.Changed();
             return S_OK;
         })},
        TrendTimeRange(u"XScActualRangeMin", kXScActualRangeMin, EDispKind::PropertyGet, &STrendRange::min, false),
        TrendTimeRange(u"XScActualRangeMin", kXScActualRangeMin, EDispKind::PropertyPut, &STrendRange::min, false),
        TrendTimeRange(u"XScActualRangeMax", kXScActualRangeMax, EDispKind::PropertyGet, &STrendRange::max, false),
        TrendTimeRange(u"XScActualRangeMax", kXScActualRangeMax, EDispKind::PropertyPut, &STrendRange::max, false),
        TrendTimeRange(u"XScDataRangeMin", kXScDataRangeMin, EDispKind::PropertyGet, &STrendRange::min, true),
        TrendTimeRange(u"XScDataRangeMax", kXScDataRangeMax, EDispKind::PropertyGet, &STrendRange::max, true),
        TrendScaleMember(u"YScText", kYScText, EDispKind::PropertyGet, VT_BSTR,
                         [](CTrendChart& self, LONG scale, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(std::u16string_view(self.Data().Scale(scale).text)));
                         }),
        TrendScaleMember(u"YScText", kYScText, EDispKind::PropertyPut, VT_BSTR,
                         [](CTrendChart& self, LONG scale, CDispArgs& args, VARIANT*) {
                             self.Data().Scale(scale).text = TrendText(args[1]);
                             self.Changed();
                             return S_OK;
                         }),
        TrendScaleRange(u"YScRangeMin", kYScRangeMin, EDispKind::PropertyPut, &STrendScale::allowed, &STrendRange::min),
        TrendScaleRange(u"YScRangeMax", kYScRangeMax, EDispKind::PropertyPut, &STrendScale::allowed, &STrendRange::max),
        TrendScaleRange(u"YScActualRangeMin", kYScActualRangeMin, EDispKind::PropertyGet, &STrendScale::shown,
                        &STrendRange::min),
        TrendScaleRange(u"YScActualRangeMin", kYScActualRangeMin, EDispKind::PropertyPut, &STrendScale::shown,
                        &STrendRange::min),
        TrendScaleRange(u"YScActualRangeMax", kYScActualRangeMax, EDispKind::PropertyGet, &STrendScale::shown,
                        &STrendRange::max),
        TrendScaleRange(u"YScActualRangeMax", kYScActualRangeMax, EDispKind::PropertyPut, &STrendScale::shown,
                        &STrendRange::max),
        TrendScaleMember(u"YScDataRangeMin", kYScDataRangeMin, EDispKind::PropertyGet, VT_R8,
                         [](CTrendChart& self, LONG scale, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(self.Data().ScaleDataRange(scale).min));
                         }),
        TrendScaleMember(u"YScDataRangeMax", kYScDataRangeMax, EDispKind::PropertyGet, VT_R8,
                         [](CTrendChart& self, LONG scale, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(self.Data().ScaleDataRange(scale).max));
                         }),
        TrendScaleMember(u"YScInUse", kYScInUse, EDispKind::PropertyGet, VT_BOOL,
                         [](CTrendChart& self, LONG scale, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(self.Data().ScaleInUse(scale)));
                         }),
    };
}

std::vector<SDispMember> TrendCurveMembers()
{
    return {
        TrendCurveMember(u"ClearCurve", kClearCurve, EDispKind::Method, VT_EMPTY,
                         [](CTrendChart& self, LONG curve, CDispArgs&, VARIANT*) {
                             self.Data().ClearCurve(curve);
                             self.Changed();
                             return S_OK;
                         }),
        {.name = u"GetCurveBounds",
         .dispid = kGetCurveBounds,
         .params = {{u"Curve", VT_I4},
                    {u"XMin", VT_R8, true},
                    {u"XMax", VT_R8, true},
                    {u"YMin", VT_R8, true},
                    {u"YMax", VT_R8, true}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             const LONG curve = args[0].lVal;
             if (!CTrendData::IsCurve(curve))
                 return DISP_E_BADINDEX;
             STrendRange times;
             STrendRange values;
             // A curve without valid points leaves the four ByRef doubles as the caller passed
             // them, and the call still returns S_OK.
             if (self.Data().CurveBounds(curve, times, values)) {
                 *args[1].pdblVal = times.min;
                 *args[2].pdblVal = times.max;
                 *args[3].pdblVal = values.min;
                 *args[4].pdblVal = values.max;
             }
             return S_OK;
         })},
        TrendCurveMember(u"CurveText", kCurveText, EDispKind::PropertyPut, VT_BSTR,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             self.Data().Curve(curve).text = TrendText(args[1]);
                             self.Changed();
                             return S_OK;
                         }),
        TrendCurveMember(u"CurveTime", kCurveTime, EDispKind::PropertyPut, VT_R8,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             self.Data().AppendPoint(curve, args[1].dblVal);
                             self.Changed();
                             return S_OK;
                         }),
        TrendCurveMember(u"CurveValue", kCurveValue, EDispKind::PropertyPut, VT_R8,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             // No redraw here: the value only waits for the next CurveTime put,
                             // which appends the point and calls Changed.
                             self.Data().SetNextValue(curve, args[1].dblVal);
                             return S_OK;
                         }),
        TrendCurveMember(u"CurveInvalid", kCurveInvalid, EDispKind::PropertyGet, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(static_cast<INT>(self.Data().NextInvalid(curve))));
                         }),
        TrendCurveMember(u"CurveInvalid", kCurveInvalid, EDispKind::PropertyPut, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             // Like CurveValue, this only marks the next point and does not
                             // redraw.
                             self.Data().SetNextInvalid(curve, args[1].lVal);
                             return S_OK;
                         }),
        TrendCurveMember(u"CurveScale", kCurveScale, EDispKind::PropertyGet, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result, CVariant(static_cast<INT>(self.Data().Curve(curve).scale)));
                         }),
        TrendCurveMember(u"CurveScale", kCurveScale, EDispKind::PropertyPut, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             const LONG scale = args[1].lVal;
                             // Scale 0 is allowed and hides the curve; any other number must be a
                             // valid scale.
                             if (scale != 0 && !CTrendData::IsScale(scale))
                                 return E_INVALIDARG;
                             self.Data().Curve(curve).scale = scale;
                             self.Changed();
                             return S_OK;
                         }),
        TrendCurveMember(u"CurvePrintIndex", kCurvePrintIndex, EDispKind::PropertyGet, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs&, VARIANT* result) {
                             return TrendAnswer(result,
                                                CVariant(static_cast<INT>(self.Data().Curve(curve).printIndex)));
                         }),
        TrendCurveMember(u"CurvePrintIndex", kCurvePrintIndex, EDispKind::PropertyPut, VT_I4,
                         [](CTrendChart& self, LONG curve, CDispArgs& args, VARIANT*) {
                             // The print index changes nothing on screen, so Changed is not
                             // called.
                             self.Data().Curve(curve).printIndex = args[1].lVal;
                             return S_OK;
                         }),
    };
}

std::vector<SDispMember> TrendMethodMembers()
{
    return {
        {.name = u"MakeTime",
         .dispid = kMakeTime,
         .params = {{u"Year", VT_I2},
                    {u"Month", VT_I2},
                    {u"Day", VT_I2},
                    {u"Hour", VT_I2},
                    {u"Minute", VT_I2},
                    {u"Second", VT_I2},
                    {u"Millisecond", VT_I2}},
         .resultType = VT_R8,
         .invoke = Thunk<CTrendChart>([](CTrendChart&, CDispArgs& args, VARIANT* result) {
             SHORT fields[7];
             // Copies the seven Integer arguments in order: year, month, day, hour, minute,
             // second, millisecond.
             for (UINT i = 0; i < 7; ++i)
                 fields[i] = args[i].iVal;
             DATE time = 0;
             if (const HRESULT hr = CTrendChart::MakeTime(fields, time); FAILED(hr))
                 return hr;
             return TrendAnswer(result, CVariant(time));
         })},
        {.name = u"SaveView",
         .dispid = kSaveView,
         .resultType = VT_I2,
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs&, VARIANT* result) {
             SHORT token = 0;
             // A failed save is reported as E_OUTOFMEMORY; otherwise the token comes back as an
             // Integer for a later RestoreView.
             if (!self.Data().SaveView(token))
                 return E_OUTOFMEMORY;
             return TrendAnswer(result, CVariant(token));
         })},
        {.name = u"RestoreView",
         .dispid = kRestoreView,
         .params = {{u"Token", VT_I2}, {u"Forget", VT_BOOL}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             // A token RestoreView does not accept gives E_INVALIDARG and no redraw.
             if (!self.Data().RestoreView(args[0].iVal, args[1].boolVal != VARIANT_FALSE))
                 return E_INVALIDARG;
             self.Changed();
             return S_OK;
         })},
        {.name = u"DrawTo",
         .dispid = kDrawTo,
         // The handle is taken by reference or by value, from any integer type it fits.
         .params = {{u"hDC", VT_VARIANT},
                    {u"Left", VT_I4},
                    {u"Top", VT_I4},
                    {u"Width", VT_I4},
                    {u"Height", VT_I4},
                    {u"Style", VT_I4},
                    {u"Parts", VT_I4}},
         .invoke = Thunk<CTrendChart>([](CTrendChart& self, CDispArgs& args, VARIANT*) {
             CVariant handle(args[0]);
             // ChangeType accepts a by-reference or other integer variant; a value that cannot
             // become a 32-bit integer gives E_INVALIDARG.
             if (FAILED(handle.ChangeType(VT_I4)))
                 return E_INVALIDARG;
             const auto hdc =
                 reinterpret_cast<HDC>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle.lVal)));
             return self.DrawTo(hdc, args[1].lVal, args[2].lVal, args[3].lVal, args[4].lVal, args[5].lVal,
                                args[6].lVal);
         })},
        {.name = u"ShowSettingsDialog",
         .dispid = kShowSettingsDialog,
         .invoke =
             Thunk<CTrendChart>([](CTrendChart& self, CDispArgs&, VARIANT*) { return self.ShowSettingsDialog(); })},
    };
}

} // namespace

const CDispatchTable& CTrendChart::DispatchTable()
{
    // The lambda runs once, on the first call, and the same table is returned afterwards.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members = TrendSettingMembers();
        // Groups are appended in a fixed order: settings, axes, curves, methods.
        for (auto part : {TrendAxisMembers(), TrendCurveMembers(), TrendMethodMembers()})
            for (SDispMember& member : part)
                members.push_back(std::move(member));
        return CDispatchTable(kTrendIid, u"ITrend", std::move(members));
    }();
    return table;
}

SClassEntry CTrendChart::ClassEntry()
{
    SClassEntry entry;
    entry.clsid = kTrendClsid;
    entry.progId = kTrendProgId;
    entry.versionedProgId = kTrendVersionedProgId;
    entry.description = u"Curvora trend chart";
    entry.create = &CreateInstanceOf<CTrendChart>;
    return entry;
}

DWORD CTrendChart::RegisterInProcess()
{
    return CClassTable::RegisterInProcess(ClassEntry());
}

void CTrendChart::Changed()
{
    // Without a window there is nothing to invalidate; the data is still changed and appears on
    // the next paint or DrawTo.
    if (!m_locked && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CTrendChart::SetLockUpdate(bool locked)
{
    // Locking also calls Changed, but that call does nothing because m_locked is already set;
    // unlocking redraws everything changed meanwhile.
    m_locked = locked;
    Changed();
}

HRESULT CTrendChart::MakeTime(const SHORT (&fields)[7], DATE& time)
{
    const SDateFields date{.year = fields[0],
                           .month = fields[1],
                           .day = fields[2],
                           .hour = fields[3],
                           .minute = fields[4],
                           .second = fields[5]};
    constexpr double kMillisecondsPerDay = 86400000.0;
    // FieldsToDate validates the date and time fields, and the millisecond must be 0 to 999.
    if (!FieldsToDate(date, time) || fields[6] < 0 || fields[6] > 999)
        return E_INVALIDARG;
    // Milliseconds are added as a fraction of a day: 500 ms adds 500 / 86400000 ≈ 0.0000058 days.
    time += fields[6] / kMillisecondsPerDay;
    return S_OK;
}

HRESULT CTrendChart::DrawTo(HDC hdc, LONG left, LONG top, LONG width, LONG height, LONG style, LONG parts) const
{
    // A device context that reports zero horizontal pixels per inch is rejected as unusable.
    if (GetDeviceCaps(hdc, LOGPIXELSX) == 0)
        return E_INVALIDARG;
    // Summed in 64 bits so an overflow is caught: left 2147483000 with width 1000 gives
    // 2147484000, above INT_MAX, hence E_INVALIDARG.
    const std::int64_t right = std::int64_t{left} + width;
    const std::int64_t bottom = std::int64_t{top} + height;
    if (right > std::numeric_limits<int>::max() || bottom > std::numeric_limits<int>::max())
        return E_INVALIDARG;
    // An empty or negative size draws nothing but succeeds; it is checked only after the overflow
    // test.
    if (width <= 0 || height <= 0)
        return S_OK;
    // The font is created for each draw and deleted only after the temporary painter has finished
    // with it at the end of the statement.
    HFONT font = CreateFontFromSpec(Font());
    CTrendPainter(m_data, hdc, font)
        .Draw(RECT{left, top, static_cast<int>(right), static_cast<int>(bottom)}, style, parts,
              CSystemColors::FromOleColor(BackColor()));
    DeleteObject(font);
    return S_OK;
}

HRESULT CTrendChart::ShowSettingsDialog()
{
    if (!m_userDialogEnabled || m_dialogOpen)
        return S_OK;
    // The dialog's nested loop may see the chart's last user let it go.
    CComPtr<IDispatch> keep(AsDispatch());
    // Guards against re-entry from the dialog's nested loop: a second call while the dialog is
    // open returns S_OK at once.
    m_dialogOpen = true;
    auto form = CForm::New<CTrendSettingsForm>(m_userLanguage, m_data.view);
    const HRESULT shown = form->Show(vbModal);
    // The form is unloaded and the flag cleared before the result is checked, so a failed Show
    // still leaves no dialog open.
    form->Unload();
    m_dialogOpen = false;
    if (FAILED(shown))
        return shown;
    // Only an accepted dialog replaces the view settings and redraws.
    if (form->Accepted()) {
        m_data.view = form->Chosen();
        Changed();
    }
    return S_OK;
}

void CTrendChart::OnPaint()
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    HFONT font = CreateFontFromSpec(Font());
    // Painting always uses the screen style with every part, drawn onto the control's own device
    // context.
    CTrendPainter(m_data, Scale().hDC(), font)
        .Draw(client, kDrawAsOnScreen, kDrawAll, CSystemColors::FromOleColor(BackColor()));
    DeleteObject(font);
}

} // namespace plat::curvora

#pragma once
// Curvora, the outside chart control that draws the trend curves: its class
// "CURVORALib.Trend" and the dispatch ids of its members. Its users drive it
// late-bound (IDispatch by id or name) as a hosted control; the runnable
// stand-in of our own is the server module Curvora (this folder), and
// testsupport/platform holds a recording double under the same class.
//
// Curves are numbered 0 to 11, Y scales 1 to 6; a curve whose CurveScale is
// 0 is not shown. Times are automation dates (MakeTime).
#include "platform/com/Guid.h"
#include "platform/com/WinTypes.h"

namespace plat::curvora {

constexpr CLSID kTrendClsid = MakeGuid("{9B3E52A1-6C0D-4F7B-8E21-5A4D7C3B1E60}");
constexpr IID kTrendIid = MakeGuid("{9B3E52A2-6C0D-4F7B-8E21-5A4D7C3B1E60}");
inline constexpr char16_t kTrendProgId[] = u"CURVORALib.Trend";
inline constexpr char16_t kTrendVersionedProgId[] = u"CURVORALib.Trend.1";

constexpr int kCurveCount = 12;
constexpr int kScaleCount = 6;

// The members, by dispatch id; each comment gives kind and value type.
enum ETrendDispid : DISPID {
    kLockUpdate = 1, // put Boolean: no redraw between True and False; False redraws
    kCurveButtons = 17, // put Boolean
    kFollowModeButton = 18, // put Boolean
    kDockingScales = 19, // put Boolean
    kZoomEnabled = 20, // put Boolean
    kRuler = 22, // put Boolean
    kUserDialogEnabled = 27, // put Boolean
    kXScText = 42, // put String
    kXScActualRangeMin = 47, // get, put Double
    kXScActualRangeMax = 48, // get, put Double
    kXScDataRangeMin = 49, // get Double
    kXScDataRangeMax = 50, // get Double
    kUserLanguage = 61, // put Long: a primary language id, 7 German, anything else English
    kClearCurve = 67, // method (curve)
    // method (curve, ByRef first time, last time, lowest value, highest value: Double); a curve
    // without valid points leaves them as they were
    kGetCurveBounds = 78,
    kMakeTime = 87, // method (year, month, day, hour, minute, second, millisecond: Integer) As Double
    kSaveView = 93, // method () As Integer
    kRestoreView = 94, // method (token As Integer, forget As Boolean)
    kDrawTo = 95, // method (hDC by reference or value, left, top, width, height, style, parts: Long)
    kShowSettingsDialog = 96, // method ()
    kYScText = 98, // get, put String (scale)
    kYScRangeMin = 100, // put Double (scale)
    kYScRangeMax = 101, // put Double (scale)
    kYScActualRangeMin = 103, // get, put Double (scale)
    kYScActualRangeMax = 104, // get, put Double (scale)
    kYScDataRangeMin = 105, // get Double (scale)
    kYScDataRangeMax = 106, // get Double (scale)
    kYScInUse = 111, // get Boolean (scale)
    kCurveText = 119, // put String (curve)
    kCurveTime = 125, // put Double (curve): appends the next point at this time
    kCurveValue = 126, // put Double (curve): the next point's value
    kCurveInvalid = 127, // get, put Long (curve): -1 marks the next point invalid
    kCurveScale = 130, // get, put Long (curve)
    kCurvePrintIndex = 132, // get, put Long (curve)
    kBorderStyle = -504, // put Integer: 0 none, 1 single
};

// DrawTo's style: 0 draws for paper (nothing behind the chart is filled),
// 1 as on the screen (the control's back colour and a white plot area).
constexpr LONG kDrawForPaper = 0;
constexpr LONG kDrawAsOnScreen = 1;
// DrawTo's parts, bits: the frame (axes, scales, captions, buttons) and the curves.
constexpr LONG kDrawFrame = 1;
constexpr LONG kDrawCurves = 2;
constexpr LONG kDrawAll = kDrawFrame | kDrawCurves;

} // namespace plat::curvora

// The chart through its dispatch members: the member table, points and the
// invalid mark, data ranges and bounds, ranges as written, redraw locking,
// time values, saved views, index checks, the settings dialog and the
// server module.
#include "platform/com/ClassTable.h"
#include "platform/com/OleDate.h"
#include "platform/com/ServerRegistration.h"
#include "platform/outside/curvora/TrendSettingsForm.h"
#include "platform/outside/curvora/tests/TrendTestSupport.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ModalDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace plat::curvora;
using plat::CVariant;
using plat::EDispKind;

// Wraps a double as a VT_R8 by-reference variant so that a method can write an output into
// `value`; `value` must outlive the call.
CVariant ByRef(double& value)
{
    CVariant reference;
    reference.vt = VT_BYREF | VT_R8;
    reference.pdblVal = &value;
    return reference;
}

// Every test starts with a chart already created on the site.
class TrendChartTest : public CTrendTest {
protected:
    void SetUp() override
    {
        CTrendTest::SetUp();
        CreateChart();
    }
};

} // namespace

TEST_F(TrendChartTest, OffersExactlyTheMembersOfTheChartTable)
{
    struct SMember {
        const char16_t* name;
        DISPID id;
        std::vector<EDispKind> kinds;
    };
    using enum EDispKind;
    // Each member's dispatch id and the kinds it offers; a property with both get and put counts
    // as two table entries.
    const std::vector<SMember> members{
        {u"LockUpdate", 1, {PropertyPut}},
        {u"CurveButtons", 17, {PropertyPut}},
        {u"FollowModeButton", 18, {PropertyPut}},
        {u"DockingScales", 19, {PropertyPut}},
        {u"ZoomEnabled", 20, {PropertyPut}},
        {u"Ruler", 22, {PropertyPut}},
        {u"UserDialogEnabled", 27, {PropertyPut}},
        {u"XScText", 42, {PropertyPut}},
        {u"XScActualRangeMin", 47, {PropertyGet, PropertyPut}},
        {u"XScActualRangeMax", 48, {PropertyGet, PropertyPut}},
        {u"XScDataRangeMin", 49, {PropertyGet}},
        {u"XScDataRangeMax", 50, {PropertyGet}},
        {u"UserLanguage", 61, {PropertyPut}},
        {u"BorderStyle", -504, {PropertyPut}},
        {u"ClearCurve", 67, {Method}},
        {u"GetCurveBounds", 78, {Method}},
        {u"MakeTime", 87, {Method}},
        {u"SaveView", 93, {Method}},
        {u"RestoreView", 94, {Method}},
        {u"DrawTo", 95, {Method}},
        {u"ShowSettingsDialog", 96, {Method}},
        {u"YScText", 98, {PropertyGet, PropertyPut}},
        {u"YScRangeMin", 100, {PropertyPut}},
        {u"YScRangeMax", 101, {PropertyPut}},
        {u"YScActualRangeMin", 103, {PropertyGet, PropertyPut}},
        {u"YScActualRangeMax", 104, {PropertyGet, PropertyPut}},
        {u"YScDataRangeMin", 105, {PropertyGet}},
        {u"YScDataRangeMax", 106, {PropertyGet}},
        {u"YScInUse", 111, {PropertyGet}},
        {u"CurveText", 119, {PropertyPut}},
        {u"CurveTime", 125, {PropertyPut}},
        {u"CurveValue", 126, {PropertyPut}},
        {u"CurveInvalid", 127, {PropertyGet, PropertyPut}},
        {u"CurveScale", 130, {PropertyGet, PropertyPut}},
        {u"CurvePrintIndex", 132, {PropertyGet, PropertyPut}},
    };
    const plat::CDispatchTable& table = CTrendChart::DispatchTable();
    std::size_t entries = 0;
    for (const SMember& member : members) {
        const std::string label(member.name, member.name + std::char_traits<char16_t>::length(member.name));
        // Names are checked both ways: the script looks up the id by name, and the table finds the
        // name by id and kind.
        EXPECT_EQ(Script().IdOf(member.name), member.id) << label;
        for (const EDispKind kind : member.kinds) {
            const plat::SDispMember* found = table.Find(member.id, kind);
            ASSERT_NE(found, nullptr) << label;
            EXPECT_EQ(found->name, member.name) << label;
        }
        entries += member.kinds.size();
    }
    // The entries summed over all kinds must equal the table's size, so the table holds nothing
    // beyond this list.
    EXPECT_EQ(table.Members().size(), entries) << "no other members";
    EXPECT_EQ(table.Iid(), kTrendIid);
}

TEST_F(TrendChartTest, PointsFiveInvalidSevenGiveTheDataRangeAndTheInvalidMarkReadsBack)
{
    // A fresh curve reads 0; an invalid point sets the mark to -1, and it stays there until a
    // valid value is set.
    EXPECT_EQ(LongOf(Get(u"CurveInvalid", 0)), 0) << "no mark at first";
    AddPoint(0, 5.0, 0);
    AddPoint(0, std::nullopt, 1);
    EXPECT_EQ(LongOf(Get(u"CurveInvalid", 0)), -1) << "after the invalid point";
    // Value and time are put separately: the value alone clears the mark, and the time put appends
    // the point.
    EXPECT_EQ(Put(u"CurveValue", CVariant(7.0), 0), S_OK);
    EXPECT_EQ(LongOf(Get(u"CurveInvalid", 0)), 0) << "once a valid value is set";
    EXPECT_EQ(Put(u"CurveTime", CVariant(kStart + 2 * kSecond), 0), S_OK);
    EXPECT_EQ(LongOf(Get(u"CurveInvalid", 0)), 0) << "after the next valid point";

    // The data range covers only the valid values 5 and 7; the invalid point adds nothing to it.
    EXPECT_EQ(DoubleOf(Get(u"YScDataRangeMin", 1)), 5);
    EXPECT_EQ(DoubleOf(Get(u"YScDataRangeMax", 1)), 7);
    EXPECT_NEAR(DoubleOf(Get(u"XScDataRangeMin")), kStart, 1e-9);
    EXPECT_NEAR(DoubleOf(Get(u"XScDataRangeMax")), kStart + 2 * kSecond, 1e-9);
    EXPECT_EQ(Get(u"YScInUse", 1).boolVal, VARIANT_TRUE) << "curve 0 is drawn against scale 1";
    EXPECT_EQ(Get(u"YScInUse", 2).boolVal, VARIANT_FALSE) << "nothing against scale 2";

    // GetCurveBounds writes the first time, the last time, the lowest value and the highest value
    // into its four by-reference outputs.
    double a = 0, b = 0, low = 0, high = 0;
    ASSERT_EQ(Script().Call(u"GetCurveBounds", {CVariant(0), ByRef(a), ByRef(b), ByRef(low), ByRef(high)}).hr, S_OK);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 7);
    EXPECT_NEAR(a, kStart, 1e-9) << "the first time";
    EXPECT_NEAR(b, kStart + 2 * kSecond, 1e-9) << "the last time";

    EXPECT_EQ(Script().Call(u"ClearCurve", {CVariant(0)}).hr, S_OK);
    EXPECT_EQ(Get(u"YScInUse", 1).boolVal, VARIANT_FALSE) << "cleared";
}

TEST_F(TrendChartTest, BoundsOfACurveWithoutValidPointsLeaveTheOutputsAlone)
{
    // Curve 1 gets an invalid, a NaN and an infinite point, and curve 0 gets none, so neither has
    // a valid point.
    AddPoint(1, std::nullopt, 0);
    AddPoint(1, std::numeric_limits<double>::quiet_NaN(), 1);
    AddPoint(1, std::numeric_limits<double>::infinity(), 2);
    for (const LONG curve : {0, 1}) {
        // The outputs start at marker values that must come through the call unchanged.
        double a = 11, b = 12, low = 13, high = 14;
        EXPECT_EQ(Script().Call(u"GetCurveBounds", {CVariant(curve), ByRef(a), ByRef(b), ByRef(low), ByRef(high)}).hr,
                  S_OK);
        EXPECT_EQ(std::vector<double>({a, b, low, high}), std::vector<double>({11, 12, 13, 14})) << "curve " << curve;
    }
    EXPECT_EQ(Get(u"YScInUse", 2).boolVal, VARIANT_FALSE) << "only invalid and non-finite points";
}

TEST_F(TrendChartTest, RangesReadBackAsWrittenEvenBackwards)
{
    // The maximum is written first and is below the minimum written after it; neither put reorders
    // the pair.
    EXPECT_EQ(Put(u"YScActualRangeMax", CVariant(10.0), 3), S_OK);
    EXPECT_EQ(Put(u"YScActualRangeMin", CVariant(20.0), 3), S_OK);
    EXPECT_EQ(DoubleOf(Get(u"YScActualRangeMin", 3)), 20);
    EXPECT_EQ(DoubleOf(Get(u"YScActualRangeMax", 3)), 10);
    // The time range takes no index, so none is passed.
    EXPECT_EQ(Put(u"XScActualRangeMax", CVariant(kStart), std::nullopt), S_OK);
    EXPECT_EQ(Put(u"XScActualRangeMin", CVariant(kStart + 1), std::nullopt), S_OK);
    EXPECT_EQ(DoubleOf(Get(u"XScActualRangeMin")), kStart + 1);
    EXPECT_EQ(DoubleOf(Get(u"XScActualRangeMax")), kStart);
    AddPoint(2, 15.0, 0);
    // A new point leaves a backward time range as it was written.
    EXPECT_EQ(DoubleOf(Get(u"XScActualRangeMin")), kStart + 1) << "a backward range does not follow the points";
    // Paints the chart with both of these ranges still backwards.
    UpdateWindow(m_site.Window());
}

TEST_F(TrendChartTest, APointBeyondTheShownTimeMovesTheRangeAlong)
{
    EXPECT_EQ(Put(u"XScActualRangeMin", CVariant(kStart)), S_OK);
    EXPECT_EQ(Put(u"XScActualRangeMax", CVariant(kStart + 60 * kSecond)), S_OK);
    // A point at 30 s, inside the 0 to 60 s range, changes nothing; the point at 90 s moves the
    // whole 60 s window so that it ends there, from 30 to 90 s.
    AddPoint(0, 1.0, 30);
    EXPECT_NEAR(DoubleOf(Get(u"XScActualRangeMax")), kStart + 60 * kSecond, 1e-9) << "inside: stays";
    AddPoint(0, 1.0, 90);
    EXPECT_NEAR(DoubleOf(Get(u"XScActualRangeMin")), kStart + 30 * kSecond, 1e-9);
    EXPECT_NEAR(DoubleOf(Get(u"XScActualRangeMax")), kStart + 90 * kSecond, 1e-9) << "the newest point at the end";
}

TEST_F(TrendChartTest, LockUpdateDefersTheRedrawUntilFalse)
{
    // The site is shown and painted first so that no update region is pending; GetUpdateRect then
    // tells whether a change asked for a redraw.
    m_site.Show();
    HWND chart = Chart().hWnd();
    UpdateWindow(chart);
    ASSERT_FALSE(GetUpdateRect(chart, nullptr, FALSE));
    EXPECT_EQ(Put(u"LockUpdate", CVariant(true)), S_OK);
    EXPECT_EQ(Put(u"YScActualRangeMax", CVariant(30.0), 1), S_OK);
    AddPoint(0, 4.0, 0);
    EXPECT_FALSE(GetUpdateRect(chart, nullptr, FALSE)) << "no redraw while locked";
    // Unlocking asks for one redraw covering the changes made while locked.
    EXPECT_EQ(Put(u"LockUpdate", CVariant(false)), S_OK);
    EXPECT_TRUE(GetUpdateRect(chart, nullptr, FALSE)) << "unlocking redraws";
    UpdateWindow(chart);
    EXPECT_EQ(Put(u"YScText", CVariant(u"Level"), 1), S_OK);
    EXPECT_TRUE(GetUpdateRect(chart, nullptr, FALSE)) << "a change redraws when unlocked";
}

TEST_F(TrendChartTest, MakeTimeGivesTheAutomationDate)
{
    const auto make = [&](std::vector<SHORT> fields) {
        std::vector<CVariant> arguments;
        for (const SHORT field : fields)
            arguments.emplace_back(field);
        return Script().Call(u"MakeTime", std::move(arguments));
    };
    DATE expected = 0;
    // The expected value comes from the platform's own date conversion, so MakeTime is checked
    // against it rather than against a fixed number.
    ASSERT_TRUE(
        plat::FieldsToDate({.year = 2026, .month = 12, .day = 14, .hour = 7, .minute = 5, .second = 9}, expected));
    const SScriptResult time = make({2026, 12, 14, 7, 5, 9, 0});
    ASSERT_EQ(time.hr, S_OK);
    EXPECT_EQ(time.value.vt, VT_R8);
    EXPECT_EQ(time.value.dblVal, expected);
    // The seventh argument is milliseconds: 500 adds half a second, in days.
    EXPECT_NEAR(make({2026, 12, 14, 7, 5, 9, 500}).value.dblVal - expected, 0.5 * kSecond, 1e-10) << "milliseconds";
    // Fields that form no real date fail rather than roll over.
    EXPECT_TRUE(FAILED(make({2026, 13, 1, 0, 0, 0, 0}).hr)) << "month 13";
    EXPECT_TRUE(FAILED(make({2026, 2, 30, 0, 0, 0, 0}).hr)) << "30 February";
}

TEST_F(TrendChartTest, NumbersOutsideTheCurvesAndScalesAreRefused)
{
    struct SCase {
        const char16_t* member;
        LONG index;
        CVariant value;
        HRESULT expected;
    };
    // Curves run from 0 to 11 and scales from 1 to 6. An index outside these is listed as
    // DISP_E_BADINDEX, and a scale value outside 0 to 6 as E_INVALIDARG, though only failure
    // itself is checked. The last two rows are the upper ends, which pass.
    const std::vector<SCase> cases{
        {u"CurveScale", -1, CVariant(1), DISP_E_BADINDEX},
        {u"CurveScale", 12, CVariant(1), DISP_E_BADINDEX},
        {u"CurveTime", 12, CVariant(kStart), DISP_E_BADINDEX},
        {u"YScText", 0, CVariant(u"x"), DISP_E_BADINDEX},
        {u"YScText", 7, CVariant(u"x"), DISP_E_BADINDEX},
        {u"YScRangeMin", 0, CVariant(1.0), DISP_E_BADINDEX},
        {u"CurveScale", 0, CVariant(7), E_INVALIDARG},
        {u"CurveScale", 0, CVariant(-1), E_INVALIDARG},
        {u"CurveScale", 11, CVariant(6), S_OK},
        {u"YScText", 6, CVariant(u"x"), S_OK},
    };
    for (const SCase& test : cases) {
        const std::string label =
            std::string(test.member, test.member + std::char_traits<char16_t>::length(test.member)) + "("
            + std::to_string(test.index) + ")";
        const HRESULT hr = Put(test.member, test.value, test.index);
        if (test.expected == S_OK)
            EXPECT_EQ(hr, S_OK) << label;
        else
            EXPECT_TRUE(FAILED(hr)) << label;
    }
    EXPECT_TRUE(FAILED(Put(u"BorderStyle", CVariant(static_cast<SHORT>(2))))) << "border style 2";
    // Curve 0's scale is still 1, which shows that the refused puts on it changed nothing.
    EXPECT_EQ(LongOf(Get(u"CurveScale", 0)), 1) << "refused puts change nothing";
}

TEST_F(TrendChartTest, RestoreViewBringsBackTheSettingsOfItsToken)
{
    // The view is copied before the changes so that it can be compared after the restore.
    const STrendView before = Chart().Data().view;
    const SScriptResult token = Script().Call(u"SaveView");
    ASSERT_EQ(token.hr, S_OK);
    EXPECT_EQ(token.value.vt, VT_I2);
    for (const char16_t* member : {u"Ruler", u"CurveButtons", u"DockingScales", u"FollowModeButton"})
        EXPECT_EQ(Put(member, CVariant(false)), S_OK);
    EXPECT_EQ(Put(u"BorderStyle", CVariant(static_cast<SHORT>(0))), S_OK);
    EXPECT_NE(Chart().Data().view, before);

    // The second argument true forgets the token after restoring, so using it again fails; false
    // keeps the token for later restores.
    EXPECT_EQ(Script().Call(u"RestoreView", {token.value, CVariant(true)}).hr, S_OK);
    EXPECT_EQ(Chart().Data().view, before);
    EXPECT_TRUE(FAILED(Script().Call(u"RestoreView", {token.value, CVariant(true)}).hr)) << "a forgotten token";
    EXPECT_TRUE(FAILED(Script().Call(u"RestoreView", {CVariant(static_cast<SHORT>(999)), CVariant(false)}).hr))
        << "a token never given";

    // Every SaveView gives a new token.
    const SScriptResult kept = Script().Call(u"SaveView");
    EXPECT_NE(kept.value.iVal, token.value.iVal) << "tokens differ";
    EXPECT_EQ(Script().Call(u"RestoreView", {kept.value, CVariant(false)}).hr, S_OK);
    EXPECT_EQ(Script().Call(u"RestoreView", {kept.value, CVariant(false)}).hr, S_OK) << "kept when not forgotten";
}

namespace {

// The settings form while it is shown, for the modal driver's steps.
CTrendSettingsForm* ShownSettingsForm()
{
    // The active form while the modal loop runs, or null when no form, or another kind of form, is
    // active.
    return dynamic_cast<CTrendSettingsForm*>(plat::CForm::ActiveForm());
}

// Finds a control on the shown form by name and casts it to T; gives null if the form, the control
// or the kind does not match.
template <typename T>
T* SettingsControl(const char16_t* name)
{
    CTrendSettingsForm* form = ShownSettingsForm();
    plat::CExtender* child = form ? form->Controls().Item(name) : nullptr;
    return child ? dynamic_cast<T*>(child->Control()) : nullptr;
}

} // namespace

TEST_F(TrendChartTest, TheSettingsDialogAppliesItsBoxesOnOkOnly)
{
    struct SCase {
        const char* label;
        LONG language;
        const char16_t* button;
        std::u16string caption;
        std::u16string cancelCaption;
        bool applied;
    };
    // Language 7 gets German and any other, here 9 and 12, gets English; after Cancel the view
    // must stay as reset.
    const std::vector<SCase> cases{
        {"German, OK", 7, CTrendSettingsForm::kOkButton, u"Trend-Einstellungen", u"Abbrechen", true},
        {"English, OK", 9, CTrendSettingsForm::kOkButton, u"Trend Settings", u"Cancel", true},
        {"French is shown in English, Cancel", 12, CTrendSettingsForm::kCancelButton, u"Trend Settings", u"Cancel",
         false},
    };
    for (const SCase& test : cases) {
        // The expectations below rely on the default view having the ruler and curve buttons on
        // and zoom off.
        Chart().Data().view = STrendView();
        EXPECT_EQ(Put(u"UserLanguage", CVariant(static_cast<INT>(test.language))), S_OK);
        std::u16string caption;
        std::u16string cancelCaption;
        plat::CModalDriver driver;
        // This step runs while the dialog's modal loop is running. It reads the captions, clears
        // the ruler box, sets the zoom box, and then presses the case's button by setting its
        // value, which closes the dialog.
        driver.Act([&] {
            caption = ShownSettingsForm() ? ShownSettingsForm()->Caption() : u"no form";
            auto* cancel = SettingsControl<plat::CCommandButton>(CTrendSettingsForm::kCancelButton);
            cancelCaption = cancel ? cancel->Caption() : u"no button";
            if (auto* ruler = SettingsControl<plat::CCheckBox>(CTrendSettingsForm::kRulerBox))
                ruler->SetValue(0);
            if (auto* zoom = SettingsControl<plat::CCheckBox>(CTrendSettingsForm::kZoomBox))
                zoom->SetValue(1);
            if (auto* button = SettingsControl<plat::CCommandButton>(test.button))
                button->SetValue(true);
        });
        EXPECT_EQ(Script().Call(u"ShowSettingsDialog").hr, S_OK) << test.label;
        // The one queued step was used, so the dialog did open.
        EXPECT_EQ(driver.StepsLeft(), 0u) << test.label;
        EXPECT_EQ(caption, test.caption) << test.label;
        EXPECT_EQ(cancelCaption, test.cancelCaption) << test.label;
        EXPECT_EQ(Chart().Data().view.ruler, !test.applied) << test.label;
        EXPECT_EQ(Chart().Data().view.zoomEnabled, test.applied) << test.label;
        EXPECT_TRUE(Chart().Data().view.curveButtons) << test.label << ": an untouched box keeps its setting";
        // No form stays loaded after either button.
        EXPECT_EQ(plat::CForm::LoadedCount(), 0u) << test.label;
    }
}

TEST_F(TrendChartTest, TheSettingsDialogStaysClosedWhileUserDialogsAreOff)
{
    // With user dialogs off, ShowSettingsDialog still succeeds but opens nothing, so the queued
    // step is never used.
    EXPECT_EQ(Put(u"UserDialogEnabled", CVariant(false)), S_OK);
    bool shown = false;
    plat::CModalDriver driver;
    driver.Act([&] { shown = true; });
    EXPECT_EQ(Script().Call(u"ShowSettingsDialog").hr, S_OK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(driver.StepsLeft(), 1u);
}

TEST(CurvoraModule, ServesTheChartByItsProgIdOnceRegistered)
{
    CTestRegistry registry;
    // Before the module is registered, the ProgID creates nothing.
    CScriptObject missing = CScriptObject::Create(kTrendProgId);
    EXPECT_TRUE(missing.IsEmpty()) << "not registered yet";
    std::string error;
    // Registers the server module named by CURVORA_MODULE; if this fails, `error` gives the
    // reason.
    ASSERT_EQ(plat::RegisterServerModule(CURVORA_MODULE, error), S_OK) << error;
    {
        // The block releases both objects before CoFreeUnusedLibraries, which is expected to
        // unload the module only once none of its objects remain.
        plat::CComPtr<IHostedControl> control;
        ASSERT_EQ(CoCreateInstance(kTrendClsid, nullptr, CLSCTX_INPROC_SERVER, IHostedControl::kIid, control.OutVoid()),
                  S_OK);
        CScriptObject chart = CScriptObject::Create(kTrendProgId);
        ASSERT_FALSE(chart.IsEmpty());
        const SScriptResult time =
            chart.Call(u"MakeTime", {CVariant(static_cast<SHORT>(2000)), CVariant(static_cast<SHORT>(1)),
                                     CVariant(static_cast<SHORT>(1)), CVariant(static_cast<SHORT>(0)),
                                     CVariant(static_cast<SHORT>(0)), CVariant(static_cast<SHORT>(0)),
                                     CVariant(static_cast<SHORT>(0))});
        EXPECT_EQ(time.value.dblVal, 36526.0);
    }
    CoFreeUnusedLibraries();
    EXPECT_TRUE(plat::CClassTable::LoadedServers().empty()) << "unloaded once nothing of it is left";
}

// The trend page over the recording chart and a scripted context: the
// first fill's call transcript, points from read values, the refresh set
// online and offline, the languages, the layout, the page's faces and its
// errors.
#include "pages/TextLanguage.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/tests/TrendPageTest.h"
#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/com/ErrorInfo.h"
#include "platform/base/CodePage.h"
#include "platform/ui/ModuleResources.h"
#include "core/automation/Wrappers.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// kFirstWideId starts eight consecutive ids, for WIDE_0 to WIDE_7.
constexpr std::int32_t kPressureId = 101;
constexpr std::int32_t kLevelId = 102;
constexpr std::int32_t kInvalidId = 103;
constexpr std::int32_t kUnitId = 104;
constexpr std::int32_t kResetId = 201;
constexpr std::int32_t kTrendMenuId = 301;
constexpr std::int32_t kWideMenuId = 302;
constexpr std::int32_t kTwiceMenuId = 303;
constexpr std::int32_t kFirstWideId = 110;
constexpr char kTrendMenu[] = "TREND_MENU";
constexpr char16_t kTrendMenu16[] = u"TREND_MENU";
// One hour east of UTC: the point time is the local wall-clock second.
constexpr std::int32_t kUtcOffset = 3600;
// The one MakeTime call logged for each point in these tests; its result, 36526 plus 1/24 of a
// day, is written back as the point's CurveTime.
constexpr char kTimeOfFirstPoint[] = "MakeTime(2000, 1, 1, 1, 0, 0, 0) -> 36526.0416666667";

// The same string for every point, since no point here is drawn after the clock moves.
std::string Time()
{
    return kTimeOfFirstPoint;
}

struct SError {
    HRESULT code;
    std::u16string source;
    std::u16string description;
};

// Pairs a failing result with the error details taken right after the call, before another call
// can replace them.
SError ErrorOf(HRESULT code)
{
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    return {code, details.source, details.description};
}

class StdTrendTest : public CTrendPageTest {
protected:
    void SetUp() override
    {
        CTrendPageTest::SetUp();
        m_clock.SetUtcOffset(kUtcOffset);
        // PRESSURE has a variable unit and a unit variable, PRESSURE_UNIT, which the menu does not
        // list.
        m_context->AddVariable(kPressureId, "PRESSURE", "Pressure", 12.5).putVariableUnit("bar");
        // The text after "|de|" is the German variant, as in the module strings below; the default
        // comes first.
        m_context->AddVariable(kLevelId, "LEVEL", "Level|de|Stand", 3.0).putConstantUnit("m");
        m_context->AddVariable(kInvalidId, "SPARE", "Spare", 1.0).putValidity(false);
        m_context->AddVariable(kUnitId, "PRESSURE_UNIT", "Unit", 1.0);
        m_context->Variable(kPressureId).putUnitVariable(CDDDefinition(kUnitId, "PRESSURE_UNIT", ddoKVariableDef));
        m_context->AddMethod(kResetId, "RESET");
        // Items: pressure, the method, level under its own item label, then the invalid SPARE.
        m_context->AddMenu(kTrendMenuId, kTrendMenu, "Trend|de|Verlauf",
                           {{kPressureId}, {kResetId}, {kLevelId, "Fill level|de|F\xFCllstand"}, {kInvalidId}});
        std::vector<CTrendTestContext::SItem> wide;
        // WIDE_MENU holds eight variables, with the method after WIDE_2: more than the page's six
        // slots.
        for (std::int32_t n = 0; n < 8; ++n) {
            const std::string name = "WIDE_" + std::to_string(n);
            m_context->AddVariable(kFirstWideId + n, name.c_str(), name.c_str(), n);
            wide.push_back({kFirstWideId + n});
            if (n == 2)
                wide.push_back({kResetId});
        }
        m_context->AddMenu(kWideMenuId, "WIDE_MENU", "Wide", wide);
        // The same variable twice, so it holds two slots.
        m_context->AddMenu(kTwiceMenuId, "TWICE_MENU", "Twice", {{kPressureId}, {kPressureId}});
    }

    // Created, given the context and the start menu.
    ctrlStdTrend& FilledPage(const char16_t* menu = kTrendMenu16) { return CTrendPageTest::FilledPage(menu); }
};

// The calls that make a new Y scale: caption, a range of plus or minus one million, and a shown
// range of 0 to 50.
std::vector<std::string> NewScale(int scale, const std::string& caption)
{
    const std::string n = std::to_string(scale);
    return {"YScText(" + n + ") = \"" + caption + "\"", "YScRangeMin(" + n + ") = -1000000",
            "YScRangeMax(" + n + ") = 1000000", "YScActualRangeMin(" + n + ") = 0",
            "YScActualRangeMax(" + n + ") = 50"};
}

// The calls that append one point: value, the time from MakeTime, then that time on the curve.
std::vector<std::string> Point(int curve, const std::string& value)
{
    const std::string n = std::to_string(curve);
    return {"CurveValue(" + n + ") = " + value, Time(), "CurveTime(" + n + ") = 36526.0416666667"};
}

void Append(std::vector<std::string>& calls, const std::vector<std::string>& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
}

} // namespace

TEST_F(StdTrendTest, TheFirstFillDrawsTheMenusVariableItemsInThisOrder)
{
    ctrlStdTrend& page = CreatePage();
    ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
    // Initialize sets the chart language once; "en" maps to 9.
    EXPECT_EQ(Chart().Calls(), std::vector<std::string>{"UserLanguage = 9"}) << "the page language of \"en\"";
    Chart().ClearCalls();
    ASSERT_EQ(page.SetStartMenu(i_ddmaTOffline, plat::CBstr(kTrendMenu16).Get()), S_OK);

    // The fill enables the chart's dialogs and clears every slot's curve. Then, for each variable
    // item, it writes the curve scale, the curve text, the new scale and a point.
    std::vector<std::string> expected{"UserDialogEnabled = True"};
    for (int curve = 0; curve < ctrlStdTrend::kSlotCount; ++curve)
        expected.push_back("ClearCurve(" + std::to_string(curve) + ")");
    // With no item label the curve text is the variable's name, while the scale caption is its
    // description with the variable unit.
    Append(expected, {"CurveScale(0) = 1", "CurveText(0) = \"PRESSURE\""});
    Append(expected, NewScale(1, "Pressure [bar]"));
    Append(expected, Point(0, "12.5"));
    // The item label "Fill level" names both the curve and the scale, with the constant unit m.
    Append(expected, {"CurveScale(1) = 2", "CurveText(1) = \"Fill level\""});
    Append(expected, NewScale(2, "Fill level [m]"));
    Append(expected, Point(1, "3"));
    // The invalid variable gets scale 0 and stays hidden, yet its scale and point are still
    // written.
    Append(expected, {"CurveScale(2) = 0", "CurveText(2) = \"SPARE\""});
    Append(expected, NewScale(3, "Spare"));
    Append(expected, Point(2, "1"));
    // Slots without a variable are hidden.
    Append(expected, {"CurveScale(3) = 0", "CurveScale(4) = 0", "CurveScale(5) = 0"});
    EXPECT_EQ(Chart().Calls(), expected) << "the transcript of the first fill";
    EXPECT_EQ(SlotName(0), "PRESSURE") << "slot 0";
    EXPECT_EQ(SlotName(1), "LEVEL") << "slot 1: the method took none";
    EXPECT_EQ(SlotName(2), "SPARE") << "slot 2: an invalid variable keeps its slot";
    EXPECT_EQ(SlotName(3), "") << "slot 3 empty";
    EXPECT_TRUE(page.Filled()) << "filled";

    Chart().ClearCalls();
    VARIANT_BOOL again = VARIANT_TRUE;
    // FALSE once filled; without a start menu it is TRUE.
    EXPECT_EQ(page.RefreshView(&again), S_OK);
    EXPECT_EQ(again, VARIANT_FALSE) << "a later RefreshView";
    // Only the first start menu fills the chart.
    EXPECT_EQ(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(u"WIDE_MENU").Get()), S_OK);
    EXPECT_TRUE(Chart().Calls().empty()) << "a later start menu is stored, but fills nothing";
    EXPECT_EQ(page.StartMenuName(), u"WIDE_MENU") << "stored";
}

TEST_F(StdTrendTest, TheFirstFillTakesTheFirstSixVariableItemsAndFollowsTheLanguage)
{
    plotwidgets::SetTextLanguage(u"de");
    ctrlStdTrend& page = FilledPage(u"WIDE_MENU");
    for (int n = 0; n < ctrlStdTrend::kSlotCount; ++n)
        EXPECT_EQ(SlotName(n), "WIDE_" + std::to_string(n)) << "slot " << n << ": the method item took none";
    // Slot n is on scale n + 1, so WIDE_5 is on 6; the seventh and eighth variables get no curve.
    EXPECT_EQ(Chart().Data().Curve(5).scale, 6) << "the sixth curve shown";
    EXPECT_EQ(Chart().Data().Curve(6).scale, 0) << "no seventh";
    (void)page;

    m_site.Destroy();
    // A new page, because the captions follow the context language read at Initialize.
    ctrlStdTrend& german = CreatePage();
    m_context->SetLanguage(u"de");
    ASSERT_EQ(german.Initialize(m_context.Get()), S_OK);
    ASSERT_EQ(german.SetStartMenu(i_ddmaTOnline, plat::CBstr(kTrendMenu16).Get()), S_OK);
    // The item label's "F\xFCllstand" is read as Windows-1252.
    EXPECT_EQ(Chart().Data().Scale(2).text, u"Füllstand [m]") << "the description in the page language";
    EXPECT_EQ(Chart().Data().Curve(1).text, u"Füllstand");
}

TEST_F(StdTrendTest, WithoutAStartMenuRefreshViewAnswersTrueAndDrawsNothing)
{
    ctrlStdTrend& page = CreatePage();
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(page.RefreshView(&result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "no start menu";
    EXPECT_TRUE(Chart().Calls().empty()) << "the chart stays empty";
    EXPECT_FALSE(page.Filled());
}

TEST_F(StdTrendTest, AValueReadAppendsAPointToEveryCurveOfItsVariable)
{
    // Slots 0 and 1 both hold PRESSURE.
    ctrlStdTrend& page = FilledPage(u"TWICE_MENU");
    ASSERT_EQ(page.ShowObject(i_ddmaTOnline, m_context->Shown(kPressureId).Get()), S_OK);
    // For each curve the page reads the scale caption first; when it matches, the page only
    // appends the point.
    std::vector<std::string> expected{"YScText(1) -> \"Pressure [bar]\""};
    Append(expected, Point(0, "12.5"));
    expected.push_back("YScText(2) -> \"Pressure [bar]\"");
    Append(expected, Point(1, "12.5"));
    EXPECT_EQ(Chart().Calls(), expected) << "both curves of the variable, in slot order";
}

TEST_F(StdTrendTest, ADescriptionCaptionGivesWayToTheLabelCaptionAtTheFirstValue)
{
    ctrlStdTrend& page = FilledPage();
    m_context->Variable(kLevelId).putValue(CDDCommonVariant(4.0));
    ASSERT_EQ(page.ShowObject(i_ddmaTOnline, m_context->Shown(kLevelId).Get()), S_OK);
    // The caption read from the item label differs from the label caption "Level [m]", so curve 1
    // is cleared and its scale remade before the point.
    std::vector<std::string> expected{"YScText(2) -> \"Fill level [m]\"", "ClearCurve(1)"};
    Append(expected, NewScale(2, "Level [m]"));
    Append(expected, Point(1, "4"));
    EXPECT_EQ(Chart().Calls(), expected) << "the curve starts anew under the label";
}

TEST_F(StdTrendTest, AValueThatIsNoNumberAppendsAnInvalidPointOfValueZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each value is tried on a fresh page, destroyed at the end of the loop.
    for (const double value : {nan, infinity, -infinity}) {
        SCOPED_TRACE(value);
        ctrlStdTrend& page = FilledPage();
        m_context->Variable(kPressureId).putValue(CDDCommonVariant(value));
        ASSERT_EQ(page.ShowObject(i_ddmaTOnline, m_context->Shown(kPressureId).Get()), S_OK);
        // Written as 0 and marked invalid with -1, VARIANT_TRUE.
        EXPECT_EQ(Chart().Calls(),
                  (std::vector<std::string>{"YScText(1) -> \"Pressure [bar]\"", "CurveValue(0) = 0",
                                            "CurveInvalid(0) = -1", Time(), "CurveTime(0) = 36526.0416666667"}))
            << "an invalid point";
        m_site.Destroy();
    }
}

TEST_F(StdTrendTest, ValuesThePageDoesNotPlotChangeNothing)
{
    // Each case changes one condition from a plottable read: the offline access type, a variable
    // in no slot, LockUpdate set, or the page offline.
    const struct {
        const char* label;
        i_enumDDAccessType access;
        std::int32_t id;
        bool lockUpdate;
        bool online;
    } cases[] = {
        {"offline access", i_ddmaTOffline, kPressureId, false, true},
        {"a variable of no slot", i_ddmaTOnline, kUnitId, false, true},
        {"while lock update is set", i_ddmaTOnline, kPressureId, true, true},
        {"while offline", i_ddmaTOnline, kPressureId, false, false},
    };
    for (const auto& c : cases) {
        ctrlStdTrend& page = FilledPage();
        page.put_LockUpdate(c.lockUpdate ? VARIANT_TRUE : VARIANT_FALSE);
        page.NotifyConnectionStatusChange(c.online ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(page.ShowObject(c.access, m_context->Shown(c.id).Get()), S_OK) << c.label;
        EXPECT_TRUE(Chart().Calls().empty()) << c.label;
        m_site.Destroy();
    }
    // A method object, read through its definition.
    ctrlStdTrend& page = FilledPage();
    plat::CComPtr<ICDDObject> method;
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(m_context->DefinitionNamed(plat::CBstr(u"RESET").Get(), definition.Out()), S_OK);
    ASSERT_EQ(m_context->ReadObject(definition.Get(), method.Out()), S_OK);
    EXPECT_EQ(page.ShowObject(i_ddmaTOnline, method.Get()), S_OK) << "an object that is no variable";
    EXPECT_TRUE(Chart().Calls().empty()) << "no variable";
}

TEST_F(StdTrendTest, OnlineTheRefreshSetTakesTheExpiredCurveVariablesWithTheirUnitVariables)
{
    // Cached values stay fresh for 1000 ms of the virtual clock.
    for (const std::int32_t id : {kPressureId, kLevelId, kInvalidId})
        m_context->Variable(id).putStaticAvailability(1000);
    ctrlStdTrend& page = FilledPage();
    plat::CComPtr<ICDDDefinitionSet> fresh = m_context->NewDefinitionSet();
    ASSERT_EQ(page.CollectRefreshData(fresh.Get()), S_OK);
    LONG count = -1;
    fresh->get_Count(&count);
    EXPECT_EQ(count, 0) << "every cached value still fresh";

    // 1001 ms later every value has expired.
    m_clock.Advance(1001);
    plat::CComPtr<ICDDDefinitionSet> expired = m_context->NewDefinitionSet();
    ASSERT_EQ(page.CollectRefreshData(expired.Get()), S_OK);
    const CDDDefinitionSet* set = Unwrap(expired.Get());
    ASSERT_NE(set, nullptr);
    // The unit variable joins because the pressure has it; SPARE is left out as invalid although
    // it holds a slot.
    EXPECT_EQ(set->getCount(), 3) << "the two valid curve variables and the unit variable";
    for (const std::int32_t id : {kPressureId, kLevelId, kUnitId})
        EXPECT_NE(set->getcItem(id), nullptr) << id;
    EXPECT_EQ(set->getcItem(kInvalidId), nullptr) << "not the invalid one";
    // Online, the refresh only fills the set; points come from the values shown later.
    EXPECT_TRUE(Chart().Calls().empty()) << "no point online";
}

TEST_F(StdTrendTest, OfflineTheRefreshGivesEachShownCurveOneInvalidPoint)
{
    ctrlStdTrend& page = FilledPage();
    // Offline, nothing is read from the device, so the set stays empty.
    page.NotifyConnectionStatusChange(VARIANT_FALSE);
    plat::CComPtr<ICDDDefinitionSet> set = m_context->NewDefinitionSet();
    ASSERT_EQ(page.CollectRefreshData(set.Get()), S_OK);
    std::vector<std::string> expected;
    for (int curve = 0; curve < ctrlStdTrend::kSlotCount; ++curve) {
        const std::string n = std::to_string(curve);
        // Every slot's scale is read, but only curves 0 and 1 are shown; SPARE in slot 2 is
        // hidden.
        expected.push_back("CurveScale(" + n + ") -> " + (curve < 2 ? std::to_string(curve + 1) : "0"));
        if (curve >= 2)
            continue;
        // Each shown curve's invalid flag reads 0 before an invalid point is appended.
        Append(expected, {"CurveInvalid(" + n + ") -> 0", "CurveInvalid(" + n + ") = -1", Time(),
                          "CurveTime(" + n + ") = 36526.0416666667"});
    }
    EXPECT_EQ(Chart().Calls(), expected) << "the shown curves, once";
    LONG count = -1;
    set->get_Count(&count);
    EXPECT_EQ(count, 0) << "the set stays empty";

    Chart().ClearCalls();
    // After the first call's invalid points, a second call appends none.
    ASSERT_EQ(page.CollectRefreshData(set.Get()), S_OK);
    EXPECT_TRUE(Chart().CallsTo("CurveTime").empty()) << "no second invalid point";
}

TEST_F(StdTrendTest, ThePageLanguageSetsTheChartsLanguageForTheExactLowerCaseCodes)
{
    ctrlStdTrend& page = CreatePage();
    // Each put first resets the chart to 9, then sets the code's own value only for these exact
    // lower-case codes. "es" and "sp" both give 10; "DE", "en" and "" stop at 9.
    const struct {
        const char16_t* code;
        std::vector<std::string> calls;
    } cases[] = {
        {u"de", {"UserLanguage = 9", "UserLanguage = 7"}}, {u"fr", {"UserLanguage = 9", "UserLanguage = 12"}},
        {u"it", {"UserLanguage = 9", "UserLanguage = 16"}}, {u"es", {"UserLanguage = 9", "UserLanguage = 10"}},
        {u"sp", {"UserLanguage = 9", "UserLanguage = 10"}}, {u"kn", {"UserLanguage = 9", "UserLanguage = 4"}},
        {u"jp", {"UserLanguage = 9", "UserLanguage = 17"}}, {u"DE", {"UserLanguage = 9"}},
        {u"en", {"UserLanguage = 9"}},                      {u"", {"UserLanguage = 9"}},
    };
    for (const auto& c : cases) {
        Chart().ClearCalls();
        EXPECT_EQ(page.put_LanguageIdentifier(plat::CBstr(c.code).Get()), S_OK);
        EXPECT_EQ(Chart().Calls(), c.calls) << plat::Utf16ToUtf8(c.code);
        // The library's text language keeps the code as given, in any case.
        EXPECT_EQ(plotwidgets::TextLanguage(), c.code) << "the library's text language";
    }
}

TEST_F(StdTrendTest, TheButtonsHugTheLeftAndLowerEdgesAndTheChartHidesWithoutRoom)
{
    ctrlStdTrend& page = CreatePage();
    plat::CExtender* chart = page.Controls().Item(ctrlStdTrend::kChartName);
    const auto at = [&](std::u16string_view name) {
        plat::CExtender* control = page.Controls().Item(name);
        return std::pair{control->Left(), control->Top()};
    };
    // b is the button size in the page's scale units.
    const double b = ctrlStdTrend::kButtonSize;
    const double width = page.Scale().ScaleWidth();
    const double height = page.Scale().ScaleHeight();
    // Two buttons stack down from the top-left corner.
    EXPECT_EQ(at(u"cmdConfig"), std::pair(0.0, 0.0)) << "cmdConfig";
    EXPECT_EQ(at(u"cmdAssignment"), std::pair(0.0, b)) << "cmdAssignment";
    // Three stack up from the lower-left corner; cmdHOptimize starts the bottom row to their
    // right.
    EXPECT_EQ(at(u"cmdVHOptimize"), std::pair(0.0, height - b)) << "cmdVHOptimize";
    EXPECT_EQ(at(u"cmdVOptimize"), std::pair(0.0, height - 2 * b)) << "cmdVOptimize";
    EXPECT_EQ(at(u"cmdYScOpti"), std::pair(0.0, height - 3 * b)) << "cmdYScOpti";
    EXPECT_EQ(at(u"cmdHOptimize"), std::pair(b, height - b)) << "cmdHOptimize";
    // chkLoop sits in the middle of the width left of the column, with two zoom buttons on each
    // side. For example, width 600 and b 30 put chkLoop at 285, cmdZoomM5 at 225 and cmdZoomP5 at
    // 345.
    const double loop = (width - b) / 2;
    EXPECT_EQ(at(u"chkLoop"), std::pair(loop, height - b)) << "chkLoop";
    EXPECT_EQ(at(u"cmdZoomM2"), std::pair(loop - b, height - b)) << "cmdZoomM2";
    EXPECT_EQ(at(u"cmdZoomM5"), std::pair(loop - 2 * b, height - b)) << "cmdZoomM5";
    EXPECT_EQ(at(u"cmdZoomP2"), std::pair(loop + b, height - b)) << "cmdZoomP2";
    EXPECT_EQ(at(u"cmdZoomP5"), std::pair(loop + 2 * b, height - b)) << "cmdZoomP5";
    EXPECT_TRUE(chart->Visible()) << "the chart";
    // The chart takes the rest: the page less the left column and the bottom row.
    EXPECT_EQ(std::pair(chart->Left(), chart->Top()), std::pair(b, 0.0)) << "right of the buttons";
    EXPECT_EQ(std::pair(chart->Width(), chart->Height()), std::pair(width - b, height - b)) << "above them";
    EXPECT_FALSE(page.Controls().Item(ctrlStdTrend::kPrintPictureName)->Visible()) << "PrintPic hidden";

    plat::CExtender* pageExtender = dynamic_cast<CPanelHostStandIn*>(m_site.Control())->PageExtender();
    // A width of b leaves the chart nothing, which hides it; the same holds for a height of b.
    pageExtender->Move(0, 0, b, 3000);
    EXPECT_FALSE(chart->Visible()) << "as narrow as a button";
    pageExtender->Move(0, 0, 3000, b);
    EXPECT_FALSE(chart->Visible()) << "as low as a button";
    pageExtender->Move(0, 0, 3000, 3000);
    EXPECT_TRUE(chart->Visible()) << "enlarged again";
    EXPECT_EQ(chart->Width(), 3000 - b);
}

TEST_F(StdTrendTest, TheControlsCarryTheirStringIdsAndNoTooltipYet)
{
    ctrlStdTrend& page = CreatePage();
    // The tooltips' string ids, in the order PageControls lists the controls.
    const std::vector<std::pair<std::u16string, std::uint32_t>> expected{
        {u"cmdConfig", 2109},    {u"cmdAssignment", 2110}, {u"cmdYScOpti", 2111}, {u"cmdVOptimize", 2101},
        {u"cmdVHOptimize", 2103}, {u"cmdHOptimize", 2102}, {u"chkLoop", 2104},    {u"cmdZoomP5", 2105},
        {u"cmdZoomP2", 2106},    {u"cmdZoomM2", 2107},     {u"cmdZoomM5", 2108}};
    std::vector<std::pair<std::u16string, std::uint32_t>> listed;
    for (const SStdTrendControl& control : ctrlStdTrend::PageControls()) {
        listed.emplace_back(control.name, control.toolTip);
        plat::CExtender* added = page.Controls().Item(control.name);
        ASSERT_NE(added, nullptr) << plat::Utf16ToUtf8(control.name);
        EXPECT_TRUE(added->ToolTipText().empty()) << plat::Utf16ToUtf8(control.name) << ": no tooltip yet";
        EXPECT_EQ(added->Width(), ctrlStdTrend::kButtonSize) << plat::Utf16ToUtf8(control.name);
    }
    EXPECT_EQ(listed, expected) << "the table of the controls";
    // The stored strings hold the English text, then "|de|" and the German one.
    const std::vector<std::pair<UINT, std::u16string>> texts{
        {2100, u"Time|de|Zeit"},
        {2102, u"set  X scales to fit the current data range|de|X-Achse an den aktuellen Datenbereich anpassen"},
        {2105, u"magnify with factor five|de|Vergrößerung um Faktor Fünf"},
        {2111, u"optimize all Y scales|de|Optimieren der Y-Achsen"}};
    for (const auto& [id, text] : texts) {
        const std::u16string* stored = plat::CModuleResources::Instance().String(plat::ThisModuleInstance(), id);
        ASSERT_NE(stored, nullptr) << id;
        EXPECT_EQ(*stored, text) << id;
    }
}

TEST_F(StdTrendTest, SetStartMenuFailsForAMenuTheStoreDoesNotHoldAndChangesNothing)
{
    // TREND_MENU now reads as the pressure variable instead of a menu.
    m_context->ReadsAs(kTrendMenu, kPressureId);
    // A stored object that is no menu fails with the page's own E_NOTIMPL error; an unknown name
    // passes the store's error on.
    const struct {
        const char* label;
        const char16_t* name;
        SError error;
    } cases[] = {
        {"a stored object of another definition", kTrendMenu16,
         {E_NOTIMPL, u"Plotwidgets.OCX", u"DD-Object TREND_MENU not found"}},
        {"a name the store does not know", u"NO_SUCH_MENU",
         {CTrendTestContext::kUnknownName, CTrendTestContext::kStoreSource, u"Object not found"}},
    };
    for (const auto& c : cases) {
        ctrlStdTrend& page = CreatePage();
        ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
        Chart().ClearCalls();
        const SError error = ErrorOf(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(c.name).Get()));
        EXPECT_EQ(error.code, c.error.code) << c.label;
        EXPECT_EQ(error.source, c.error.source) << c.label;
        EXPECT_EQ(error.description, c.error.description) << c.label;
        EXPECT_EQ(page.StartMenuName(), u"") << c.label << ": no start menu";
        EXPECT_TRUE(Chart().Calls().empty()) << c.label << ": no curve";
        m_site.Destroy();
    }
}

TEST_F(StdTrendTest, APageWhoseParentIsNoPanelHostFailsWithATypeMismatch)
{
    // With false, the page's parent is not a panel host.
    ctrlStdTrend& page = CreatePage(false);
    ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
    // VbError(13), a type mismatch, both for storing a start menu and for reading the title.
    EXPECT_EQ(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(kTrendMenu16).Get()), VbError(13)) << "SetStartMenu";
    plat::CBstr title;
    EXPECT_EQ(page.get_Title(title.Out()), VbError(13)) << "Title";
    EXPECT_EQ(page.StartMenuName(), u"") << "nothing stored";
}

TEST_F(StdTrendTest, TheTitleIsTheMenusLabelElseTheQuotedName)
{
    ctrlStdTrend& page = FilledPage();
    // The title follows the library's text language, set here after the fill.
    plotwidgets::SetTextLanguage(u"de");
    plat::CBstr title;
    ASSERT_EQ(page.get_Title(title.Out()), S_OK);
    EXPECT_EQ(title.View(), u"Verlauf") << "the label in the page language";
    // When the menu cannot be read, the title falls back to the quoted menu name.
    m_context->FailMenus();
    ASSERT_EQ(page.get_Title(title.Out()), S_OK);
    EXPECT_EQ(title.View(), u"\"TREND_MENU\"") << "an unreadable menu";
    EXPECT_EQ(page.put_Title(plat::CBstr(u"Other").Get()), E_NOTIMPL) << "Title put";
}

TEST_F(StdTrendTest, TheOtherMembersAnswerAsThePanelHostExpects)
{
    ctrlStdTrend& page = FilledPage();
    VARIANT_BOOL answer = VARIANT_FALSE;
    // QueryDisconnect and Disconnect both answer TRUE; Disconnect then releases the context.
    EXPECT_EQ(page.QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "QueryDisconnect";
    i_enumDDBuiltinResponses response = i_BI_ABORT;
    // ShowUserMessage is not implemented and leaves 0 in its answer.
    EXPECT_EQ(page.ShowUserMessage(i_ddmIInformation, nullptr, nullptr, nullptr, nullptr, 0, &response), E_NOTIMPL)
        << "ShowUserMessage";
    EXPECT_EQ(response, 0) << "ShowUserMessage's answer";
    page.LockGUI();
    EXPECT_FALSE(IsWindowEnabled(page.hWnd())) << "LockGUI";
    page.UnlockGUI();
    EXPECT_TRUE(IsWindowEnabled(page.hWnd())) << "UnlockGUI";
    page.put_LockUpdate(VARIANT_TRUE);
    page.get_LockUpdate(&answer);
    EXPECT_EQ(answer, VARIANT_TRUE) << "LockUpdate";
    page.put_ActionType(gatUD);
    enumGuiActions action = gatUpload;
    page.get_ActionType(&action);
    EXPECT_EQ(action, gatUD) << "ActionType";
    page.get_IsOnline(&answer);
    EXPECT_EQ(answer, VARIANT_TRUE) << "IsOnline from the context";
    page.NotifyConnectionStatusChange(VARIANT_FALSE);
    page.get_IsOnline(&answer);
    EXPECT_EQ(answer, VARIANT_FALSE) << "IsOnline after the change";
    plat::CBstr printData(u"untouched");
    answer = VARIANT_TRUE;
    // A function id other than kTrendFunctionId gets no documentation and answers FALSE.
    EXPECT_EQ(page.GetDocumentation(ctrlStdTrend::kTrendFunctionId - 1, plat::CBstr(u"BMP,640,480").Get(),
                                    printData.Out(), &answer),
              S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "no documentation of another function";
    EXPECT_EQ(page.Disconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "Disconnect";
    EXPECT_EQ(page.Context(), nullptr) << "the context released";
}

TEST_F(StdTrendTest, PrivateDialogsOffDisableTheDialogButtonsAndTheChartsDialogs)
{
    // This variable, at 0, turns the page's private dialogs off at the first fill.
    m_context->AddVariable(900, "__KVX__PRIVATEDIALOGENABLED", "", 0.0);
    ctrlStdTrend& page = CreatePage();
    ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
    EXPECT_TRUE(page.Controls().Item(u"cmdConfig")->Enabled()) << "before the first fill: the design state";
    ASSERT_EQ(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(kTrendMenu16).Get()), S_OK);
    EXPECT_FALSE(page.Controls().Item(u"cmdConfig")->Enabled()) << "cmdConfig";
    EXPECT_FALSE(page.Controls().Item(u"cmdAssignment")->Enabled()) << "cmdAssignment";
    // Only the two dialog buttons are disabled.
    EXPECT_TRUE(page.Controls().Item(u"cmdYScOpti")->Enabled()) << "the others stay";
    EXPECT_EQ(Chart().CallsTo("UserDialogEnabled"), std::vector<std::string>{"UserDialogEnabled = False"});
}

TEST_F(StdTrendTest, AnErrorInTheFirstFillLeavesItFilledAsFarAsItGot)
{
    ctrlStdTrend& page = CreatePage();
    ASSERT_EQ(page.Initialize(m_context.Get()), S_OK);
    // CurveText is curve 0's second call, after CurveScale.
    Chart().FailNext("CurveText", E_FAIL);
    EXPECT_EQ(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(kTrendMenu16).Get()), E_FAIL) << "the chart's failure";
    // Filled is already set when the chart fails, so RefreshView does not retry the fill.
    EXPECT_TRUE(page.Filled()) << "filled stays set";
    EXPECT_EQ(Chart().Data().Curve(0).scale, 1) << "the first curve got its scale";
    // The slot is taken only after the curve text, which failed, so curve 0 has its scale and no
    // slot.
    EXPECT_EQ(SlotName(0), "") << "but no slot";
    Chart().ClearCalls();
    VARIANT_BOOL again = VARIANT_TRUE;
    EXPECT_EQ(page.RefreshView(&again), S_OK);
    EXPECT_EQ(again, VARIANT_FALSE) << "the fill is not repeated";
    EXPECT_TRUE(Chart().Calls().empty());
}

TEST_F(StdTrendTest, IsNaNIsTrueForNaNAndBothInfinitiesThroughThePagesInterface)
{
    ctrlStdTrend& page = CreatePage();
    const struct {
        double value;
        bool nan;
    } cases[] = {{1.0, false},
                 {0.0, false},
                 {-1e308, false},
                 {std::numeric_limits<double>::quiet_NaN(), true},
                 {std::numeric_limits<double>::infinity(), true},
                 {-std::numeric_limits<double>::infinity(), true}};
    plat::CExtender* extender = dynamic_cast<CPanelHostStandIn*>(m_site.Control())->PageExtender();
    for (const auto& c : cases) {
        // Called by name through the page's extender, which answers a VT_BOOL.
        const plat::CVariant answer = plat::CallByName(*extender, u"IsNaN", {plat::CVariant(c.value)});
        EXPECT_EQ(answer.vt, VT_BOOL) << c.value;
        EXPECT_EQ(answer.boolVal != VARIANT_FALSE, c.nan) << c.value;
    }
    plat::CComPtr<IGUICtrl> control;
    // The page's interfaces are reachable through the extender.
    EXPECT_EQ(extender->QueryInterface(IGUICtrl::kIid, control.OutVoid()), S_OK) << "IGUICtrl through the extender";
    plat::CComPtr<IDDGUI> gui;
    EXPECT_EQ(extender->QueryInterface(IDDGUI::kIid, gui.OutVoid()), S_OK) << "IDDGUI";
    plat::CComPtr<IDDPrint> print;
    EXPECT_EQ(extender->QueryInterface(IDDPrint::kIid, print.OutVoid()), S_OK) << "IDDPrint";
    (void)page;
}

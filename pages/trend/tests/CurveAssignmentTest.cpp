// The curve assignment dialog through the modal driver, over a filled
// trend page: what the dialog offers and preselects, what OK, Cancel and
// closing do, and how the page applies a confirmed choice to the chart.
#include "pages/trend/CurveAssignmentForm.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/tests/TrendPageTest.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ModalDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The menu lists these in the order pressure, reset, level, spare, temperature, not in id order.
constexpr std::int32_t kPressureId = 101;
constexpr std::int32_t kResetId = 102;
constexpr std::int32_t kLevelId = 103;
constexpr std::int32_t kSpareId = 104;
constexpr std::int32_t kTemperatureId = 105;
// The entries of every list: "not assigned", then the valid variables in menu order.
constexpr LONG kNotAssigned = 0;
// The method and the invalid SPARE are not offered, so level is entry 2 and temperature entry 3.
constexpr LONG kPressureEntry = 1;
constexpr LONG kLevelEntry = 2;
constexpr LONG kTemperatureEntry = 3;

// Valid only while the dialog is the active form, as inside the actions handed to Assign.
frmCurveAssignment& Dialog()
{
    return *dynamic_cast<frmCurveAssignment*>(plat::CForm::ActiveForm());
}

// Setting a command button's value to true clicks it, here and on the page.
void Press(frmCurveAssignment& dialog, const char16_t* button)
{
    dynamic_cast<plat::CCommandButton*>(dialog.Controls().Item(button)->Control())->SetValue(true);
}

class CurveAssignmentTest : public CTrendPageTest {
protected:
    void SetUp() override
    {
        CTrendPageTest::SetUp();
        // Both units are set: the dialog lists the constant unit psi, while the chart's scale
        // caption uses bar.
        CDDVariable& pressure = m_context->AddVariable(kPressureId, "PRESSURE", "Pressure", 12.5);
        pressure.putVariableUnit("bar");
        pressure.putConstantUnit("psi");
        m_context->AddMethod(kResetId, "RESET");
        m_context->AddVariable(kLevelId, "LEVEL", "Level", 3).putConstantUnit("m");
        // Invalid: the first fill still gives it slot 2, but no list offers it.
        m_context->AddVariable(kSpareId, "SPARE", "Spare", 1).putValidity(false);
        m_context->AddVariable(kTemperatureId, "TEMPERATURE", "Temperature", 21);
        m_context->AddMenu(301, "TREND_MENU", "Trend",
                           {{kPressureId}, {kResetId}, {kLevelId}, {kSpareId}, {kTemperatureId}});
        // The first fill puts PRESSURE, LEVEL, SPARE and TEMPERATURE in slots 0 to 3; the method
        // takes none.
        FilledPage(u"TREND_MENU");
    }

    // Opens the dialog through the page; `choose` acts on it while it is shown.
    void Assign(const std::function<void(frmCurveAssignment&)>& choose)
    {
        plat::CModalDriver driver;
        // Queued before the click, because the dialog is shown modally inside ClickControl; an
        // action that presses no button is what the tests call closing.
        driver.Act([&] { choose(Dialog()); });
        m_page->ClickControl(u"cmdAssignment");
    }

    // Each row on the entry given, then OK.
    void AssignRows(const std::vector<LONG>& entries)
    {
        Assign([&](frmCurveAssignment& dialog) {
            // entries.at throws if fewer than kRows entries are given.
            for (int row = 0; row < frmCurveAssignment::kRows; ++row)
                dialog.CurveList(row)->SetListIndex(entries.at(row));
            Press(dialog, frmCurveAssignment::kOkButton);
        });
    }

    // The points the recording chart holds for the curve.
    std::size_t Points(LONG curve) { return Chart().Data().Curve(curve).points.size(); }
};

} // namespace

TEST_F(CurveAssignmentTest, TheDialogOffersTheValidVariablesAndShowsTheCurrentSlots)
{
    std::vector<std::vector<std::u16string>> lists;
    std::vector<std::vector<LONG>> numbers;
    std::vector<LONG> selected;
    std::vector<std::u16string> labels;
    std::u16string caption;
    std::vector<std::u16string> buttons;
    Assign([&](frmCurveAssignment& dialog) {
        caption = dialog.Caption();
        for (const char16_t* name : {frmCurveAssignment::kOkButton, frmCurveAssignment::kCancelButton})
            buttons.push_back(dynamic_cast<plat::CCommandButton*>(dialog.Controls().Item(name)->Control())->Caption());
        for (int row = 0; row < frmCurveAssignment::kRows; ++row) {
            plat::CComboBox& list = *dialog.CurveList(row);
            std::vector<std::u16string> texts;
            std::vector<LONG> data;
            for (LONG entry = 0; entry < list.ListCount(); ++entry) {
                std::u16string text;
                // -1, so an entry whose item data was never set would show.
                LONG number = -1;
                list.List(entry, &text);
                list.ItemData(entry, &number);
                texts.push_back(text);
                data.push_back(number);
            }
            lists.push_back(texts);
            numbers.push_back(data);
            selected.push_back(list.ListIndex());
            labels.push_back(
                dynamic_cast<plat::CLabel*>(dialog.Controls().Item(frmCurveAssignment::LabelName(row))->Control())
                    ->Caption());
        }
        Press(dialog, frmCurveAssignment::kCancelButton);
    });
    EXPECT_EQ(caption, u"Curve Assignment") << "the caption, text 2200";
    EXPECT_EQ(buttons, (std::vector<std::u16string>{u"Ok", u"Cancel"})) << "texts 2203 and 2204";
    // Pressure shows its constant unit rather than its variable unit; temperature has no unit and
    // so no brackets.
    const std::vector<std::u16string> offered{u" - not assigned - ", u"Pressure [psi]", u"Level [m]", u"Temperature"};
    for (int row = 0; row < frmCurveAssignment::kRows; ++row) {
        EXPECT_EQ(lists[row], offered) << "row " << row << ": the valid variables, the constant unit first";
        // Item data is the item's position among all menu items, counting the method and SPARE:
        // pressure 0, level 2, temperature 4; "not assigned" also carries 0.
        EXPECT_EQ(numbers[row], (std::vector<LONG>{0, 0, 2, 4})) << "row " << row << ": positions among all items";
        // Rows are labelled "&1. Curve" to "&6. Curve".
        EXPECT_EQ(labels[row], u"&" + std::u16string(1, char16_t(u'1' + row)) + u". Curve") << "row " << row;
    }
    // Slot 2 holds SPARE, which has no entry, so its row shows "not assigned".
    EXPECT_EQ(selected, (std::vector<LONG>{kPressureEntry, kLevelEntry, kNotAssigned, kTemperatureEntry,
                                           kNotAssigned, kNotAssigned}))
        << "the current slots; the invalid one is not offered";
    EXPECT_TRUE(Chart().Calls().empty()) << "Cancel changes nothing";
    // Tooltips come only with a confirmed assignment, as the chart-language test shows.
    EXPECT_TRUE(m_page->Controls().Item(u"cmdConfig")->ToolTipText().empty()) << "not even the tooltips";
    EXPECT_EQ(SlotName(0), "PRESSURE") << "the slots stay";
}

TEST_F(CurveAssignmentTest, ClosingTheDialogOrCancelAfterChangesChangesNothing)
{
    Assign([](frmCurveAssignment& dialog) {
        dialog.CurveList(0)->SetListIndex(kTemperatureEntry);
        Press(dialog, frmCurveAssignment::kCancelButton);
    });
    // No button is pressed: the dialog is closed without OK.
    Assign([](frmCurveAssignment& dialog) { dialog.CurveList(1)->SetListIndex(kNotAssigned); });
    EXPECT_TRUE(Chart().Calls().empty()) << "the chart untouched";
    EXPECT_EQ(SlotName(0), "PRESSURE") << "slot 0";
    EXPECT_EQ(SlotName(1), "LEVEL") << "slot 1";
}

TEST_F(CurveAssignmentTest, AllRowsNotAssignedHidesEveryCurveAndClearsItsPoints)
{
    // One entry per row, six in all.
    AssignRows(std::vector<LONG>(6, kNotAssigned));
    for (LONG curve = 0; curve < ctrlStdTrend::kSlotCount; ++curve) {
        const std::string n = std::to_string(curve);
        EXPECT_EQ(Chart().Data().Curve(curve).scale, 0) << "curve " << n << " hidden";
        EXPECT_EQ(Points(curve), 0u) << "curve " << n << " cleared";
        EXPECT_EQ(SlotName(curve), "") << "slot " << n;
    }
}

TEST_F(CurveAssignmentTest, ACurveKeepsItsPointsUnlessAnEarlierAssignmentGaveItAnotherVariable)
{
    // After the fill each shown curve holds the one point read then.
    ASSERT_EQ(Points(0), 1u) << "the first fill's point";
    // Rows 0 and 1 both take the level; rows 2, 4 and 5 take nothing.
    AssignRows({kLevelEntry, kLevelEntry, kNotAssigned, kTemperatureEntry, kNotAssigned, kNotAssigned});
    // Curve 0 is not cleared although it moves from pressure to level.
    EXPECT_EQ(Chart().CallsTo("ClearCurve"),
              (std::vector<std::string>{"ClearCurve(2)", "ClearCurve(4)", "ClearCurve(5)"}))
        << "only the unassigned curves";
    // Applying each of the level's two slots shows the level once, to both of its curves.
    EXPECT_EQ(Points(0), 3u) << "the first assignment after the fill: the level follows the pressure's point";
    // Curve 0: 1 point from the fill plus one for each of the level's two slots gives 3.
    EXPECT_EQ(Chart().Data().Curve(0).text, u"Level");
    EXPECT_EQ(Chart().Data().Scale(1).text, u"Level [m]");
    EXPECT_EQ(Chart().Data().Curve(1).scale, 2) << "two rows on one variable: both curves show it";
    EXPECT_EQ(SlotName(1), "LEVEL");

    Chart().ClearCalls();
    // Row 0 stays on level, row 1 moves from level to pressure.
    AssignRows({kLevelEntry, kPressureEntry, kNotAssigned, kTemperatureEntry, kNotAssigned, kNotAssigned});
    // Traced: curve 0 gets 3 + 1 = 4, as the level now has one slot; curve 3 gets 1 + 1 + 1 = 3;
    // curve 1 is cleared and gets one point.
    EXPECT_EQ(Points(0), 4u) << "a row left on its variable keeps its points";
    EXPECT_EQ(Points(3), 3u) << "the temperature too";
    EXPECT_EQ(Points(1), 1u) << "a row changed since the last assignment starts anew";
    // Scale 2 belongs to curve 1 and captions with the variable unit bar, not the psi the dialog
    // lists.
    EXPECT_EQ(Chart().Data().Scale(2).text, u"Pressure [bar]") << "the scale shows the variable unit";
}

TEST_F(CurveAssignmentTest, AConfirmedAssignmentPutsTheTooltipsTheChartLanguageAndTheTimeCaption)
{
    m_context->SetLanguage(u"de");
    // Initialized again so the page takes the "de" language.
    ASSERT_EQ(m_page->Initialize(m_context.Get()), S_OK);
    Chart().ClearCalls();
    AssignRows({kPressureEntry, kNotAssigned, kNotAssigned, kNotAssigned, kNotAssigned, kNotAssigned});
    // A confirmed assignment sets the chart language, the time axis caption and each page
    // control's tooltip in that language.
    EXPECT_EQ(Chart().CallsTo("UserLanguage"), std::vector<std::string>{"UserLanguage = 7"}) << "DE";
    EXPECT_EQ(Chart().CallsTo("XScText"), std::vector<std::string>{"XScText = \"Zeit\""}) << "text 2100";
    EXPECT_EQ(m_page->Controls().Item(u"cmdZoomP5")->ToolTipText(), u"Vergrößerung um Faktor Fünf");
    EXPECT_EQ(m_page->Controls().Item(u"cmdHOptimize")->ToolTipText(),
              u"X-Achse an den aktuellen Datenbereich anpassen");
    for (const SStdTrendControl& control : ctrlStdTrend::PageControls())
        EXPECT_FALSE(m_page->Controls().Item(control.name)->ToolTipText().empty())
            << plat::Utf16ToUtf8(control.name);

    // Mixed case shows the code is upper-cased first: "dE" gives 7 like "de", while "It" gives 9,
    // the value "en" gets.
    const struct {
        const char16_t* code;
        const char* language;
    } codes[] = {{u"fr", "UserLanguage = 12"}, {u"It", "UserLanguage = 9"}, {u"dE", "UserLanguage = 7"}};
    for (const auto& c : codes) {
        m_context->SetLanguage(c.code);
        Chart().ClearCalls();
        // Called directly, with no dialog, on the slots as they stand.
        m_page->ApplyCurveAssignment();
        EXPECT_EQ(Chart().CallsTo("UserLanguage"), std::vector<std::string>{c.language})
            << plat::Utf16ToUtf8(c.code) << ": in upper case, DE and FR only";
    }
}

TEST_F(CurveAssignmentTest, ASlotVariableNoLongerValidIsDroppedWhenApplied)
{
    // The fill kept slot 2 although its variable is invalid.
    ASSERT_EQ(SlotName(2), "SPARE") << "the first fill kept the invalid variable's slot";
    // Applying the slots again drops SPARE, hiding its curve.
    m_page->ApplyCurveAssignment();
    EXPECT_EQ(SlotName(2), "") << "dropped";
    EXPECT_EQ(Chart().Data().Curve(2).scale, 0);
    EXPECT_EQ(Chart().CallsTo("ClearCurve"),
              (std::vector<std::string>{"ClearCurve(2)", "ClearCurve(4)", "ClearCurve(5)"}))
        << "its curve cleared, as the empty slots'";
    EXPECT_EQ(Chart().Data().Curve(0).scale, 1) << "the valid ones applied";
}

TEST_F(CurveAssignmentTest, VarFieldTakesTheSixRowsOnly)
{
    const auto dialog = plat::CForm::New<frmCurveAssignment>();
    // One index below and one above the valid rows 0 to 5.
    for (const LONG index : {-1L, 6L}) {
        try {
            dialog->VarField(index);
            ADD_FAILURE() << index << ": get accepted";
        } catch (const plat::EAutomationError& error) {
            EXPECT_EQ(error.Code(), E_INVALIDARG) << index << ": get";
            EXPECT_TRUE(error.Description().empty()) << index;
        }
        try {
            dialog->SetVarField(index, nullptr);
            ADD_FAILURE() << index << ": put accepted";
        } catch (const plat::EAutomationError& error) {
            EXPECT_EQ(error.Code(), E_INVALIDARG) << index << ": put";
        }
    }
    // The rows start empty on a dialog made outside the page.
    EXPECT_EQ(dialog->VarField(5).Get(), nullptr) << "row 5 empty";
}

TEST_F(CurveAssignmentTest, TheAssignmentButtonOpensTheDialog)
{
    plat::CModalDriver driver;
    bool shown = false;
    // Only records whether the active form is the dialog; nothing is pressed, so the dialog closes
    // without OK.
    driver.Act([&] { shown = dynamic_cast<frmCurveAssignment*>(plat::CForm::ActiveForm()) != nullptr; });
    dynamic_cast<plat::CCommandButton*>(m_page->Controls().Item(u"cmdAssignment")->Control())->SetValue(true);
    EXPECT_TRUE(shown) << "the dialog, modal";
    EXPECT_EQ(SlotName(0), "PRESSURE") << "closed: nothing changed";
}

// The trend page's buttons: the fits, zooms and the Y scale optimisation
// (CTrendScaling), the chart's own settings dialog, and the curve
// assignment with its dialog (frmCurveAssignment).
#include "pages/trend/StdTrend.h"

#include "host/documents/WrapperRead.h"
#include "host/jobs/GuiContainer.h"
#include "pages/TextLanguage.h"
#include "pages/trend/CurveAssignmentForm.h"
#include "pages/trend/TrendScaling.h"
#include "pages/trend/TrendSupport.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/Extender.h"

#include <map>

namespace {

using plotwidgets::ETrendZoom;

// The caption of the time axis, taken from the library's string table and put on the chart's X
// scale each time ApplyCurveAssignment runs with a context.
constexpr std::uint32_t kTimeCaptionText = 2100;

// ClickControl looks a name up here first, so a zoom button never reaches the comparisons for the
// other buttons' names.
const std::map<std::u16string_view, ETrendZoom> kZoomButtons = {
    {u"cmdZoomP5", ETrendZoom::MagnifyFive},
    {u"cmdZoomP2", ETrendZoom::MagnifyTwo},
    {u"cmdZoomM2", ETrendZoom::ShrinkTwo},
    {u"cmdZoomM5", ETrendZoom::ShrinkFive},
};

// The chart's language of the context's language code, compared in upper case.
LONG ChartLanguageOf(std::u16string_view language)
{
    // Upper-casing first makes "de", "De" and "DE" all give 7; every other code, the empty one
    // included, falls through to 9.
    const std::u16string code = plotwidgets::AsciiUpper(std::u16string(language));
    if (code == u"DE")
        return 7;
    if (code == u"FR")
        return 12;
    return 9;
}

// The curve assignment and the first fill both start from this definition of the start menu's
// name. It is taken from the offline status, and the processing model is then asked for its online
// menu.
plat::CComPtr<ICDDDefinition> OfflineDefinition(IDDContext& context, std::u16string_view name)
{
    const plat::CComPtr<IDDStatus> offline = WrapperRead(&context, &IDDContext::get_Status, i_ddmaTOffline);
    return WrapperRead(offline.Get(), &IDDStatus::get_Definition, plat::CBstr(name).Get());
}

} // namespace

// Dispatches on the child's name; a name that matches no case does nothing. The scaling helper is
// built on every click, even for buttons that never use it.
void ctrlStdTrend::ClickControl(std::u16string_view name)
{
    plotwidgets::CTrendScaling scaling(m_chart);
    if (const auto zoom = kZoomButtons.find(name); zoom != kZoomButtons.end())
        scaling.ZoomRanges(zoom->second);
    else if (name == u"cmdHOptimize")
        scaling.FitXRange();
    else if (name == u"cmdVOptimize")
        scaling.FitYRanges();
    else if (name == u"cmdVHOptimize")
        scaling.FitAllRanges();
    else if (name == u"cmdYScOpti")
        OptimizeAllScales();
    else if (name == u"cmdConfig")
        m_chart.ShowSettingsDialog();
    else if (name == u"cmdAssignment")
        OpenCurveAssignment();
    else if (name == u"chkLoop")
        if (auto* loop = dynamic_cast<plat::CCheckBox*>(Controls().Item(name)->Control()))
            m_chart.SetZoomEnabled(loop->Value() == 1);
}

void ctrlStdTrend::OptimizeAllScales()
{
    plotwidgets::CTrendScaling scaling(m_chart);
    // Empty slots are skipped, so a curve without a variable keeps its scale as it was.
    for (LONG curve = 0; curve < kSlotCount; ++curve)
        if (ICDDVariable* variable = m_slots[curve].Get())
            scaling.OptimizeCurveScale(curve, *variable);
}

void ctrlStdTrend::OpenCurveAssignment()
{
    // Called only for its check, and its result is dropped: when the parent is not the panel host
    // this throws a type mismatch before anything else runs.
    GuiContainer();
    // Without a context there is no menu to offer, so the button does nothing.
    if (!m_context)
        return;
    plat::CComPtr<ICDDMenu> menu;
    plat::TryStep([&] {
        const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(*m_context, m_startMenuName);
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
        menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
        menu = WrapperRead(model.Get(), &IDDProcessingModel::RecalcMenuObjects, i_ddmaTOnline, menu.Get());
    });
    // When the steps above left no menu, the dialog is not opened.
    if (!menu)
        return;
    // The dialog starts from the current slots, one variable or empty per curve, and blocks while
    // it is shown modally.
    const auto dialog = plat::CForm::New<frmCurveAssignment>();
    dialog->SetMenu(menu);
    for (LONG curve = 0; curve < kSlotCount; ++curve)
        dialog->SetVarField(curve, m_slots[curve]);
    dialog->Show(plat::vbModal);
    // Cancelling leaves the slots and the chart as they were. Confirming replaces all six slots,
    // empty ones included, and then reapplies them.
    if (!dialog->OkPressed())
        return;
    for (LONG curve = 0; curve < kSlotCount; ++curve)
        m_slots[curve] = dialog->VarField(curve);
    ApplyCurveAssignment();
}

void ctrlStdTrend::PutToolTips()
{
    // Any child that Controls() does not return under its name is skipped.
    for (const SStdTrendControl& control : PageControls())
        if (plat::CExtender* added = Controls().Item(control.name))
            added->SetToolTipText(plotwidgets::TrendText(control.toolTip));
}

// Before the first fill the slots come from the start menu's valid variables.
void ctrlStdTrend::FillSlotsFromMenu(i_enumDDAccessType& access)
{
    // Emptied first, so every slot the menu does not fill stays empty.
    EmptySlots();
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(*m_context, m_startMenuName);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDMenu> menu =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
    // The menu's own access replaces the caller's online default. It is used for every variable
    // read here and, through the out parameter, for ApplySlot's ShowVariable calls.
    access = WrapperRead(menu.Get(), &ICDDMenu::get_Access);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    LONG curve = 0;
    // Menu order decides the slots. Take the items [no variable, invalid v1, valid v2, valid v3]:
    // slot 0 gets v2, slot 1 gets v3, and slots 2 to 5 stay empty. Reading stops once six slots
    // are filled.
    for (LONG index = 0; index < count && curve < kSlotCount; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> itemDefinition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        if (WrapperRead(itemDefinition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
            continue;
        const plat::CComPtr<ICDDVariable> variable =
            WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, access, itemDefinition.Get());
        if (!plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity)))
            continue;
        // The slot holds what VariableCopy returns, not the model's variable itself.
        m_slots[curve++] = plotwidgets::VariableCopy(*variable);
    }
    // Set even when no variable was found, so the slots are never filled from the menu again.
    m_filled = true;
}

// A slot that keeps its variable keeps its points; one given another
// variable than the last assignment gave it starts anew.
void ctrlStdTrend::ApplySlot(LONG curve, i_enumDDAccessType access)
{
    ICDDVariable* variable = m_slots[curve].Get();
    // An empty slot gets scale 0, which printing treats as a curve that is not shown.
    if (!variable) {
        m_chart.ClearCurve(curve);
        m_chart.SetCurveScale(curve, 0);
        return;
    }
    // A slot whose variable is no longer valid is cleared on the chart and emptied, so the next
    // assignment sees it as empty.
    if (!plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Validity))) {
        m_chart.ClearCurve(curve);
        m_chart.SetCurveScale(curve, 0);
        m_slots[curve].Reset();
        return;
    }
    // Points survive only while the applied variable keeps its definition. When nothing was
    // applied before, the curve keeps whatever it holds.
    if (ICDDVariable* applied = m_appliedSlots[curve].Get(); applied && !plotwidgets::SameDefinition(*applied, *variable))
        m_chart.ClearCurve(curve);
    // Recorded before the value is shown, so the next assignment compares against this variable.
    m_appliedSlots[curve] = m_slots[curve];
    // Curve n always uses Y scale n + 1; slot 0, for example, is drawn against scale 1.
    m_chart.SetCurveScale(curve, curve + 1);
    m_chart.SetCurveText(curve, plotwidgets::TranslatedText(WrapperRead(variable, &ICDDVariable::get_Label).View()));
    m_chart.SetYScText(curve + 1, plotwidgets::TrendCaption(*variable));
    // Only an available value is appended now; otherwise the curve waits for ShowObject.
    if (plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Available))) {
        // The slot may be replaced by the point's copy: keep the variable for the call.
        const plat::CComPtr<ICDDVariable> shown(variable);
        ShowVariable(access, shown.Get());
    }
}

void ctrlStdTrend::ApplyCurveAssignment()
{
    PutToolTips();
    if (m_context) {
        m_chart.SetUserLanguage(
            ChartLanguageOf(WrapperRead(m_context.Get(), &IDDContext::get_LanguageIdentifier).View()));
        m_chart.SetXScText(plotwidgets::TrendText(kTimeCaptionText));
    }
    // Without a start menu only the tooltips, the language and the caption are set, and the slots
    // are not touched.
    if (m_startMenuName.empty())
        return;
    i_enumDDAccessType access = i_ddmaTOnline;
    // Only the first assignment fills the slots from the menu; after that the slots are what the
    // dialog or the earlier fill left.
    if (!m_filled && m_context)
        FillSlotsFromMenu(access);
    for (LONG curve = 0; curve < kSlotCount; ++curve)
        ApplySlot(curve, access);
}

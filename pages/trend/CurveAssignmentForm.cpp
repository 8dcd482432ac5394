/*
 * Runs the trend page's modal dialog for choosing one variable per curve row. OnLoad builds the
 * frame, six label-and-list rows and two buttons, fills each list with "not assigned" and then the
 * valid variable items of m_menu, and preselects the entry matching each row's m_varFields. Each
 * list entry carries the menu position of its item as item data. OK re-reads the item at the
 * chosen position into m_varFields and sets m_okPressed; both buttons then unload the form.
 */
#include "pages/trend/CurveAssignmentForm.h"

#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "pages/trend/TrendSupport.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Frame.h"
#include "platform/ui/host/Label.h"

namespace {

// The layout inside the design: margins, the frame and the rows in it, in twips.
constexpr int kMargin = 120;
constexpr int kFrameTop = 60;
constexpr int kFrameHeight = 2460;
constexpr int kFirstRowTop = 240;
constexpr int kLabelWidth = 1000;
// The list starts one margin past the label: 120 + 1000 + 120 = 1240 twips, so with kListWidth
// 4215 its right edge sits at 5455 inside the frame.
constexpr int kListLeft = kMargin + kLabelWidth + kMargin;
constexpr int kRowHeight = 315;

// Reads with WrapperRead rather than TryWrapperRead. Only items whose definition kind is
// i_ddoKVariableDef count as variable items.
bool IsVariableItem(ICDDMenuItem& item)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&item, &ICDDMenuItem::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) == i_ddoKVariableDef;
}

// The item's object as a variable; nothing when it is none or cannot be read.
plat::CComPtr<ICDDVariable> ItemVariable(ICDDMenuItem& item)
{
    // Two ways to get nothing: the read fails and the optional is empty, or it succeeds with a
    // null object.
    const auto object = TryWrapperRead(&item, &ICDDMenuItem::get_Object);
    if (!object || !*object)
        return nullptr;
    return TryWrapperRead(object->Get(), &ICDDObject::get_CastToVariable).value_or(nullptr);
}

// The dialog lists the constant unit first, unlike the page's scale caption.
std::u16string EntryText(ICDDVariable& variable)
{
    // The variable unit is used only when the constant unit is empty. For example, label "Flow"
    // with constant unit "l/h" gives "Flow [l/h]", with both parts translated; when there is no
    // unit at all, only the translated label is shown.
    std::u16string unit(WrapperRead(&variable, &ICDDVariable::get_ConstantUnit).View());
    if (unit.empty())
        unit = WrapperRead(&variable, &ICDDVariable::get_VariableUnit).View();
    std::u16string text = plotwidgets::TranslatedText(WrapperRead(&variable, &ICDDVariable::get_Label).View());
    if (!unit.empty())
        text += u" [" + plotwidgets::TranslatedText(unit) + u"]";
    return text;
}

} // namespace

// Starts with an empty caption; OnLoad sets the translated one.
frmCurveAssignment::frmCurveAssignment() : CForm(u"", kWidth, kHeight) { }

// Only one digit is written, so this works for rows 0 to 9, which covers the dialog's rows 0 to 5;
// row 3 gives "lblCurve(3)".
std::u16string frmCurveAssignment::LabelName(int row)
{
    return u"lblCurve(" + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u")";
}

std::u16string frmCurveAssignment::ListName(int row)
{
    return u"cmbCurve(" + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u")";
}

// Both VarField and SetVarField check the index here before touching m_varFields.
void frmCurveAssignment::CheckIndex(LONG index)
{
    if (index < 0 || index >= kRows)
        throw plat::EAutomationError(E_INVALIDARG, {}, {});
}

plat::CComPtr<ICDDVariable> frmCurveAssignment::VarField(LONG index) const
{
    CheckIndex(index);
    return m_varFields[static_cast<std::size_t>(index)];
}

void frmCurveAssignment::SetVarField(LONG index, plat::CComPtr<ICDDVariable> variable)
{
    CheckIndex(index);
    m_varFields[static_cast<std::size_t>(index)] = std::move(variable);
}

plat::CComboBox* frmCurveAssignment::CurveList(int row)
{
    // Controls().Item yields null for a name with no control. The cast also yields null if that
    // control is not a combo box.
    plat::CExtender* list = Controls().Item(ListName(row));
    return list ? dynamic_cast<plat::CComboBox*>(list->Control()) : nullptr;
}

void frmCurveAssignment::OnLoad()
{
    // The order matters: StartRows needs the lists that AddFrameAndRows creates, and
    // OfferVariables appends after each list's "not assigned" entry, so that entry keeps index 0.
    SetCaption(plotwidgets::TrendText(kCaptionText));
    AddFrameAndRows();
    AddButton(kOkButton, kOkText, 0, true);
    AddButton(kCancelButton, kCancelText, 1, false);
    StartRows();
    // The menu reads run under plat::TryStep, in the same way as the page's click handlers.
    plat::TryStep([this] { OfferVariables(); });
}

void frmCurveAssignment::AddFrameAndRows()
{
    plat::CExtender* frame = nullptr;
    if (FAILED(Controls().Add(plat::CFrame::kKind, kFrameName, nullptr, &frame)) || !frame)
        return;
    // The frame is 5820 − 240 = 5580 twips wide, one margin in from each side.
    frame->Move(kMargin, kFrameTop, kWidth - 2 * kMargin, kFrameHeight);
    frame->SetVisible(true);
    for (int row = 0; row < kRows; ++row) {
        // Row 5 starts at 240 + 5 × 360 = 2040 twips. The label sits 45 twips lower and is 60
        // twips shorter (255), so it lines up with the list's text.
        const double top = kFirstRowTop + row * kRowSpacing;
        plat::CExtender* label = nullptr;
        if (SUCCEEDED(Controls().Add(plat::CLabel::kKind, LabelName(row), frame->Control(), &label)) && label) {
            label->Move(kMargin, top + 45, kLabelWidth, kRowHeight - 60);
            label->SetVisible(true);
        }
        plat::CExtender* list = nullptr;
        if (SUCCEEDED(Controls().Add(plat::CComboBox::kKind, ListName(row), frame->Control(), &list)) && list) {
            // The list keeps the height it was created with; only its place and width are set.
            list->Move(kListLeft, top, kListWidth, list->Height());
            list->SetVisible(true);
        }
    }
}

void frmCurveAssignment::AddButton(const char16_t* name, std::uint32_t text, int column, bool isDefault)
{
    plat::CExtender* child = nullptr;
    if (FAILED(Controls().Add(plat::CCommandButton::kKind, name, nullptr, &child)) || !child)
        return;
    // Column 0 (OK) gets 5820 − 2 × 1455 = 2910 and column 1 (Cancel) gets 5820 − 1455 = 4365, so
    // Cancel's right edge is at 5700, one margin from the form's edge. Both have top 3105 − 120 −
    // 375 = 2610.
    const int left = kWidth - (2 - column) * (kButtonWidth + kMargin);
    child->Move(left, kHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    child->SetVisible(true);
    auto& button = *dynamic_cast<plat::CCommandButton*>(child->Control());
    button.SetCaption(plotwidgets::TrendText(text));
    button.SetDefault(isDefault);
    // Each button is the form's cancel button exactly when it is not the default, so Escape acts
    // like Cancel.
    button.SetCancel(!isDefault);
    // Only Click events are handled. The default button stores the choice first; both buttons then
    // unload, so Cancel leaves m_varFields and m_okPressed as they were.
    child->OnAnyEvent([this, isDefault](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() != u"Click")
            return;
        if (isDefault)
            TakeChoice();
        Unload();
    });
}

// Every row starts on "not assigned", labelled with its number as its access key.
void frmCurveAssignment::StartRows()
{
    const std::u16string notAssigned = u" - " + plotwidgets::TrendText(kNotAssignedText) + u" - ";
    const std::u16string rowText = plotwidgets::TrendText(kRowText);
    for (int row = 0; row < kRows; ++row) {
        plat::CComboBox* list = CurveList(row);
        if (!list)
            continue;
        list->Clear();
        list->AddItem(notAssigned);
        // Item data 0 is never read back, because TakeChoice skips list index 0.
        list->SetItemData(0, 0);
        if (plat::CExtender* label = Controls().Item(LabelName(row)))
            if (auto* caption = dynamic_cast<plat::CLabel*>(label->Control()))
                caption->SetCaption(STRING_UTIL_ReplaceAll(rowText, u"%1", u"&" + std::u16string(1, char16_t(u'1' + row))));
        list->SetListIndex(0);
    }
}

// Each entry's number is its item's position among all the menu's items.
void frmCurveAssignment::OfferVariables()
{
    // Without a menu, every list holds only "not assigned".
    if (!m_menu)
        return;
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(m_menu.Get(), &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    LONG entry = 0;
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, position);
        if (!IsVariableItem(*item))
            continue;
        const plat::CComPtr<ICDDVariable> variable = ItemVariable(*item);
        // Items without a readable variable, and variables whose validity is false, get no entry
        // and do not advance the entry number.
        if (!variable || WrapperRead(variable.Get(), &ICDDVariable::get_Validity) == VARIANT_FALSE)
            continue;
        // Every list receives the same entries in the same order, so entry n sits at list index n,
        // just after index 0 ("not assigned").
        ++entry;
        const std::u16string text = EntryText(*variable);
        for (int row = 0; row < kRows; ++row) {
            plat::CComboBox* list = CurveList(row);
            if (!list)
                continue;
            list->AddItem(text);
            // The item data keeps the item's position among all menu items, not the entry number.
            // For example, with the third item as the first variable, entry 1 stores position 2.
            list->SetItemData(entry, position);
            // If several entries share the row's definition, the last one stays selected.
            if (ICDDVariable* field = m_varFields[row].Get(); field && plotwidgets::SameDefinition(*field, *variable))
                list->SetListIndex(entry);
        }
    }
}

void frmCurveAssignment::TakeChoice()
{
    // A failed read leaves items empty; every row then ends unassigned.
    const auto items = m_menu ? TryWrapperRead(m_menu.Get(), &ICDDMenu::get_MenuItems) : std::nullopt;
    for (int row = 0; row < kRows; ++row) {
        plat::CComboBox* list = CurveList(row);
        // Each field is cleared first, so a row with no list, "not assigned" (index 0) or no
        // selection (index below 0) ends with no variable.
        m_varFields[row].Reset();
        if (!list || list->ListIndex() <= 0 || !items)
            continue;
        LONG position = 0;
        // The stored menu position is used to read the item again from the current menu.
        list->ItemData(list->ListIndex(), &position);
        if (const auto item = TryWrapperRead(items->Get(), &ICDDMenuItemList::get_Item, position); item && *item)
            m_varFields[row] = ItemVariable(**item);
    }
    // Set only on OK, after the loop, even when every row ended unassigned.
    m_okPressed = true;
}

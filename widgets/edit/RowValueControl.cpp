/*
 * Builds, configures and removes the one inner control that shows a parameter row's value. KindOf
 * maps a value type to a kind code, and Control() and the typed getters find the present control
 * from the stored m_valueType, so every setting reaches the control through that type. Create
 * reads the old control's carried values, calls Remove, and builds the child with MakeControl. It
 * then hooks the inner window, calls ApplySettings, calls Carry, and last calls the OnCreated
 * handler. Each Apply* method stores its setting first, so the next Create applies it again.
 */
#include "widgets/edit/RowValueControl.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/Painting.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/edit/KVXBitList.h"
#include "widgets/edit/KVXCheck.h"
#include "widgets/edit/KVXDropList.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/WinSDK.h"

namespace {

// Kind codes: Control(), the typed getters and Create decide by these, and Create keeps the
// present control when old and new type give the same code.
constexpr int kKindNone = 0;
constexpr int kKindTextBox = 1;
constexpr int kKindCheckBox = 2;
constexpr int kKindComboBox = 3;
constexpr int kKindListBox = 4;
constexpr int kKindArray = 5;

} // namespace

// Several types share a kind: kvxTypeLong and kvxTypeDate both give 1, so a change between them
// keeps the text box.
int CRowValueControl::KindOf(kvxValueType type)
{
    switch (type) {
    case kvxTypeString:
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDouble:
    case kvxTypeDecimal:
    case kvxTypeDate:
    case kvxTypeCurrency:
    case kvxTypeHexadecimal:
        return kKindTextBox;
    case kvxTypeBoolean:
        return kKindCheckBox;
    case kvxTypeList:
        return kKindComboBox;
    case kvxTypeBitfield:
        return kKindListBox;
    case kvxTypeArray:
        return kKindArray;
    default:
        return kKindNone;
    }
}

// The text kind answers its site directly; the three container kinds answer m_inner, the control
// inside the container, not the container itself.
plat::CExtender* CRowValueControl::Control() const
{
    switch (KindOf(m_valueType)) {
    case kKindTextBox:
        return m_txtValue;
    case kKindCheckBox:
    case kKindComboBox:
    case kKindListBox:
        return m_inner;
    default:
        return nullptr;
    }
}

// All four typed getters cast the same Control() with plat::ControlOf, and the methods below test
// them in turn to find out which kind is present.
plat::CTextBox* CRowValueControl::TextBox() const
{
    return plat::ControlOf<plat::CTextBox>(Control());
}

plat::CCheckBox* CRowValueControl::CheckBox() const
{
    return plat::ControlOf<plat::CCheckBox>(Control());
}

plat::CComboBox* CRowValueControl::ComboBox() const
{
    return plat::ControlOf<plat::CComboBox>(Control());
}

plat::CCheckListBox* CRowValueControl::ListBox() const
{
    return plat::ControlOf<plat::CCheckListBox>(Control());
}

CKVXCheck* CRowValueControl::CheckContainer() const
{
    // m_ValueControl also holds the drop-list and bit-list containers, so the CheckBox() test
    // keeps it from being read as a KVXCheck for those kinds.
    return CheckBox() ? plat::ControlOf<CKVXCheck>(m_ValueControl) : nullptr;
}

// The window that the key hook and WinSDK_SetUpperCase work on: the edit or combo window inside
// the control, not the site's own.
HWND CRowValueControl::InnerWindow() const
{
    if (plat::CTextBox* textBox = TextBox())
        return textBox->EditWindow();
    if (plat::CCheckBox* checkBox = CheckBox())
        return checkBox->ButtonWindow();
    if (plat::CComboBox* comboBox = ComboBox())
        return comboBox->ComboWindow();
    if (plat::CCheckListBox* listBox = ListBox())
        return listBox->hWnd();
    return nullptr;
}

plat::CUserControlCore* CRowValueControl::Core() const
{
    return plat::ControlOf<plat::CUserControlCore>(Control());
}

plat::CExtender& CRowValueControl::Required() const
{
    plat::CExtender* control = Control();
    // Raises kVbObjectNotSet with the row as its source, so callers may use the result without a
    // null check.
    if (!control)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(m_row.AsDispatch()));
    return *control;
}

void CRowValueControl::Create(kvxValueType type)
{
    // Empty, so a first creation carries nothing over.
    SCarried carried;
    if (Control()) {
        // Same kind: only the stored type changes; settings are not applied again and OnCreated is
        // not called.
        if (KindOf(type) == KindOf(m_valueType)) {
            m_valueType = type;
            return;
        }
        // Read before Remove destroys the old control.
        carried = ReadCarried();
    }
    Remove();
    // The type is stored before the child is built, so the getters below already answer for the
    // new kind; if MakeControl throws, the type stays with no control.
    m_valueType = type;
    const int kind = KindOf(type);
    // Array and unknown kinds end without a control or hook, and the carried values are lost.
    if (kind == kKindNone || kind == kKindArray)
        return;
    MakeControl(kind);
    // Remove drops the hook whenever a site existed, so after a kind change a new hook takes the
    // new inner window.
    if (!m_EditSubClass) {
        m_EditSubClass = std::make_unique<clsKVXEDitSubClass>();
        m_EditSubClass->Sethwnd(InnerWindow());
    }
    ApplySettings();
    Carry(carried);
    // ApplySettings enabled the check box from the row state alone; a locked row disables it
    // again, as ApplyLocked does.
    if (plat::CCheckBox* checkBox = CheckBox(); checkBox && m_locked)
        Control()->SetEnabled(false);
    if (m_created)
        m_created(*Control());
}

void CRowValueControl::MakeControl(int kind)
{
    // A failed Add throws before any pointer is stored. Check and drop-list containers take the
    // row's scale mode; the default branch serves kind 4, the only kind Create passes beyond 3.
    plat::CExtender* site = nullptr;
    plat::CControlCollection& children = m_row.Controls();
    switch (kind) {
    case kKindTextBox:
        plat::ThrowIfFailed(children.Add(plat::CTextBox::kKind, u"txtValue", nullptr, &site));
        m_txtValue = site;
        return;
    case kKindCheckBox:
        plat::ThrowIfFailed(children.Add(CKVXCheck::kProgId, u"chkValue", nullptr, &site));
        m_ValueControl = site;
        plat::ControlOf<CKVXCheck>(site)->SetScaleMode(m_row.Scale().ScaleMode());
        m_inner = plat::ControlOf<CKVXCheck>(site)->Check();
        return;
    case kKindComboBox:
        plat::ThrowIfFailed(children.Add(CKVXDropList::kProgId, u"cboValue", nullptr, &site));
        m_ValueControl = site;
        plat::ControlOf<CKVXDropList>(site)->SetScaleMode(m_row.Scale().ScaleMode());
        m_inner = plat::ControlOf<CKVXDropList>(site)->Combo();
        return;
    default:
        plat::ThrowIfFailed(children.Add(CKVXBitList::kProgId, u"lstValue", nullptr, &site));
        m_ValueControl = site;
        m_inner = plat::ControlOf<CKVXBitList>(site)->List();
        return;
    }
}

plat::CVariant CRowValueControl::Content() const
{
    // A check box gives its value as a 16-bit integer, a list the text of the entry at ListIndex;
    // without a control, or when that lookup fails, the result is an empty string.
    if (plat::CTextBox* textBox = TextBox())
        return plat::CVariant(std::u16string_view(textBox->Text()));
    if (plat::CCheckBox* checkBox = CheckBox())
        return plat::CVariant(static_cast<SHORT>(checkBox->Value()));
    if (plat::CComboBox* comboBox = ComboBox())
        return plat::CVariant(std::u16string_view(comboBox->Text()));
    std::u16string current;
    if (plat::CCheckListBox* listBox = ListBox(); listBox && SUCCEEDED(listBox->List(listBox->ListIndex(), &current)))
        return plat::CVariant(std::u16string_view(current));
    return plat::CVariant(u"");
}

// A value that the control does not take fails (plat::EAutomationError).
void CRowValueControl::SetContent(const plat::CVariant& value)
{
    // Text and combo boxes take the value as a BSTR, a check box as VT_I4; a failed conversion
    // throws, and a list box ignores the value.
    plat::CVariant converted;
    if (plat::CTextBox* textBox = TextBox()) {
        plat::ThrowIfFailed(converted.ChangeType(VT_BSTR, &value));
        textBox->SetText(std::u16string(plat::BstrView(converted.bstrVal)));
    } else if (plat::CCheckBox* checkBox = CheckBox()) {
        plat::ThrowIfFailed(converted.ChangeType(VT_I4, &value));
        plat::ThrowIfFailed(checkBox->SetValue(converted.lVal));
    } else if (plat::CComboBox* comboBox = ComboBox()) {
        plat::ThrowIfFailed(converted.ChangeType(VT_BSTR, &value));
        plat::ThrowIfFailed(comboBox->SetText(std::u16string(plat::BstrView(converted.bstrVal))));
    }
}

CRowValueControl::SCarried CRowValueControl::ReadCarried() const
{
    // Sets all four fields; Create calls this only with a control present, so the Required checks
    // inside do not raise.
    SCarried carried;
    carried.value = Content();
    carried.foreColor = ForeColor();
    carried.toolTip = ToolTipText();
    carried.width = Width();
    return carried;
}

// Each setting on its own: a control that lacks one keeps its own.
void CRowValueControl::ApplySettings()
{
    plat::TryStep([&] { ApplyAlignment(m_alignment); });
    // Lock, upper case, maximum length and password reach only text and combo boxes; a list takes
    // the field colour, a check box the row's back colour.
    if (TextBox() || ComboBox()) {
        plat::TryStep([&] { ApplyLocked(m_locked); });
        plat::TryStep([&] { ApplyUpperCase(m_upperCase); });
        plat::TryStep([&] { ApplyMaxLength(m_maxLength); });
        plat::TryStep([&] { ApplyPassword(m_password); });
    } else if (ListBox()) {
        plat::TryStep([&] { Core()->SetBackColor(FieldBackColor()); });
    } else {
        plat::TryStep([&] { Core()->SetBackColor(m_row.BackColor()); });
    }
    // Enabled from the row state alone; Create disables a locked check box afterwards.
    plat::TryStep([&] { Required().SetEnabled(m_rowEnabled); });
    plat::TryStep([&] { ApplyFont(m_row.Font()); });
    plat::TryStep([&] { Required().SetVisible(m_visible); });
}

void CRowValueControl::Carry(const SCarried& carried)
{
    // Only the fields that were read are applied, each in its own step, so a value the new control
    // refuses does not stop the rest.
    if (carried.value)
        plat::TryStep([&] { SetContent(*carried.value); });
    if (carried.foreColor)
        plat::TryStep([&] { SetForeColor(*carried.foreColor); });
    if (carried.toolTip)
        plat::TryStep([&] { ApplyToolTipText(*carried.toolTip); });
    if (carried.width)
        plat::TryStep([&] { SetWidth(*carried.width); });
}

void CRowValueControl::Remove()
{
    // The hook goes before the window does, and both pointers are cleared before the collection
    // removes the child by its name.
    for (plat::CExtender** site : {&m_txtValue, &m_ValueControl}) {
        if (!*site)
            continue;
        m_EditSubClass.reset();
        const std::u16string name = (*site)->Name();
        *site = nullptr;
        m_inner = nullptr;
        m_row.Controls().Remove(name);
    }
}

OLE_COLOR CRowValueControl::FieldBackColor() const
{
    // Locked fields take the button-face colour, editable ones the window colour.
    return plat::SystemOleColor(m_locked ? COLOR_BTNFACE : COLOR_WINDOW);
}

void CRowValueControl::ApplyLocked(bool locked)
{
    m_locked = locked;
    if (plat::CTextBox* textBox = TextBox()) {
        textBox->SetLocked(locked);
        textBox->SetBackColor(FieldBackColor());
    } else if (plat::CComboBox* comboBox = ComboBox()) {
        comboBox->SetLocked(locked);
        comboBox->SetBackColor(FieldBackColor());
    } else if (CheckBox()) {
        // A check box has no lock, so it is disabled instead: an enabled row with a lock gives a
        // disabled check box.
        Control()->SetEnabled(m_rowEnabled && !locked);
    } else if (plat::CCheckListBox* listBox = ListBox()) {
        listBox->SetBackColor(FieldBackColor());
    }
}

void CRowValueControl::ApplyUpperCase(bool upperCase)
{
    m_upperCase = upperCase;
    if (TextBox() || ComboBox())
        WinSDK_SetUpperCase(InnerWindow(), upperCase);
}

void CRowValueControl::ApplyMaxLength(LONG length)
{
    // For example -1 and 70000 both become 65535, while 100 stays 100; only a text box receives
    // the limit.
    m_maxLength = length < 0 || length > kLargestMaxLength ? kLargestMaxLength : length;
    if (plat::CTextBox* textBox = TextBox())
        textBox->SetMaxLength(m_maxLength);
}

void CRowValueControl::ApplyAlignment(LONG alignment)
{
    m_alignment = alignment;
    // A failure to set the alignment leaves the stored value in place.
    plat::TryStep([&] {
        if (plat::CTextBox* textBox = TextBox())
            textBox->SetAlignment(alignment);
    });
}

void CRowValueControl::ApplyPassword(bool password)
{
    m_password = password;
    if (plat::CTextBox* textBox = TextBox())
        textBox->SetPasswordChar(password ? u"*" : u"");
}

void CRowValueControl::ApplyRowEnabled(bool enabled)
{
    m_rowEnabled = enabled;
    if (plat::CExtender* control = Control())
        control->SetEnabled(CheckBox() ? enabled && !m_locked : enabled);
}

void CRowValueControl::ApplyRowBackColor(OLE_COLOR color)
{
    if (plat::CCheckBox* checkBox = CheckBox())
        checkBox->SetBackColor(color);
}

void CRowValueControl::ApplyFont(const plat::CFontSpec& font)
{
    if (plat::CUserControlCore* core = Core())
        core->SetFont(font);
}

void CRowValueControl::ApplyToolTipText(std::u16string text)
{
    plat::CExtender* control = Control();
    if (!control)
        return;
    // A check container gets the text as well as the inner control's site, before the text is
    // moved.
    if (CKVXCheck* check = CheckContainer())
        check->SetToolTipText(text);
    control->SetToolTipText(std::move(text));
}

std::u16string CRowValueControl::ToolTipText() const
{
    return Required().ToolTipText();
}

OLE_COLOR CRowValueControl::ForeColor() const
{
    // Raises the not-set error first, so Core() is reached only with a control present.
    Required();
    return Core()->ForeColor();
}

void CRowValueControl::SetForeColor(OLE_COLOR color)
{
    Required();
    Core()->SetForeColor(color);
}

double CRowValueControl::Width() const
{
    return Required().Width();
}

void CRowValueControl::SetWidth(double width)
{
    plat::ThrowIfFailed(Required().SetWidth(width));
}

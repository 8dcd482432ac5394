#include "widgets/edit/RowValueControl.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/Painting.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/WinSDK.h"

namespace {

constexpr int kKindNone = 0;
constexpr int kKindTextBox = 1;
constexpr int kKindArray = 5;
constexpr char16_t kTextBoxName[] = u"txtValue";

} // namespace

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
    case kvxTypeArray:
        return kKindArray;
    default:
        return kKindNone;
    }
}

plat::CExtender* CRowValueControl::Control() const
{
    return KindOf(m_valueType) == kKindTextBox ? m_txtValue : nullptr;
}

plat::CTextBox* CRowValueControl::TextBox() const
{
    plat::CExtender* control = Control();
    return control ? dynamic_cast<plat::CTextBox*>(control->Control()) : nullptr;
}

HWND CRowValueControl::InnerWindow() const
{
    if (plat::CTextBox* textBox = TextBox())
        return textBox->EditWindow();
    return nullptr;
}

plat::CUserControlCore* CRowValueControl::Core() const
{
    plat::CExtender* control = Control();
    return control ? dynamic_cast<plat::CUserControlCore*>(control->Control()) : nullptr;
}

plat::CExtender& CRowValueControl::Required() const
{
    plat::CExtender* control = Control();
    if (!control)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(m_row.AsDispatch()));
    return *control;
}

void CRowValueControl::Create(kvxValueType type)
{
    SCarried carried;
    if (Control()) {
        if (KindOf(type) == KindOf(m_valueType)) {
            m_valueType = type;
            return;
        }
        carried = ReadCarried();
    }
    Remove();
    m_valueType = type;
    const int kind = KindOf(type);
    if (kind == kKindNone || kind == kKindArray)
        return;
    MakeControl(kind);
    if (!m_EditSubClass) {
        m_EditSubClass = std::make_unique<clsKVXEDitSubClass>();
        m_EditSubClass->Sethwnd(InnerWindow());
    }
    ApplySettings();
    Carry(carried);
}

void CRowValueControl::MakeControl(int)
{
    plat::CExtender* site = nullptr;
    plat::ThrowIfFailed(m_row.Controls().Add(plat::CTextBox::kKind, kTextBoxName, nullptr, &site));
    m_txtValue = site;
}

CRowValueControl::SCarried CRowValueControl::ReadCarried() const
{
    SCarried carried;
    if (plat::CTextBox* textBox = TextBox())
        carried.value = textBox->Text();
    carried.foreColor = ForeColor();
    carried.toolTip = ToolTipText();
    carried.width = Width();
    return carried;
}

// Each setting on its own: a control that lacks one keeps its own.
void CRowValueControl::ApplySettings()
{
    plat::TryStep([&] { ApplyAlignment(m_alignment); });
    plat::TryStep([&] { ApplyLocked(m_locked); });
    plat::TryStep([&] { ApplyUpperCase(m_upperCase); });
    plat::TryStep([&] { ApplyMaxLength(m_maxLength); });
    plat::TryStep([&] { ApplyPassword(m_password); });
    plat::TryStep([&] { ApplyRowEnabled(m_rowEnabled); });
    plat::TryStep([&] { ApplyFont(m_row.Font()); });
    plat::TryStep([&] { Required().SetVisible(m_visible); });
}

void CRowValueControl::Carry(const SCarried& carried)
{
    if (carried.value)
        plat::TryStep([&] {
            if (plat::CTextBox* textBox = TextBox())
                textBox->SetText(*carried.value);
        });
    if (carried.foreColor)
        plat::TryStep([&] { SetForeColor(*carried.foreColor); });
    if (carried.toolTip)
        plat::TryStep([&] { ApplyToolTipText(*carried.toolTip); });
    if (carried.width)
        plat::TryStep([&] { SetWidth(*carried.width); });
}

void CRowValueControl::Remove()
{
    if (m_txtValue) {
        m_EditSubClass.reset();
        const std::u16string name = m_txtValue->Name();
        m_txtValue = nullptr;
        m_row.Controls().Remove(name);
    }
}

OLE_COLOR CRowValueControl::FieldBackColor() const
{
    return plat::SystemOleColor(m_locked ? COLOR_BTNFACE : COLOR_WINDOW);
}

void CRowValueControl::ApplyLocked(bool locked)
{
    m_locked = locked;
    if (plat::CTextBox* textBox = TextBox()) {
        textBox->SetLocked(locked);
        textBox->SetBackColor(FieldBackColor());
    }
}

void CRowValueControl::ApplyUpperCase(bool upperCase)
{
    m_upperCase = upperCase;
    if (plat::CTextBox* textBox = TextBox())
        WinSDK_SetUpperCase(textBox->EditWindow(), upperCase);
}

void CRowValueControl::ApplyMaxLength(LONG length)
{
    m_maxLength = length < 0 || length > kLargestMaxLength ? kLargestMaxLength : length;
    if (plat::CTextBox* textBox = TextBox())
        textBox->SetMaxLength(m_maxLength);
}

void CRowValueControl::ApplyAlignment(LONG alignment)
{
    m_alignment = alignment;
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
        control->SetEnabled(enabled);
}

void CRowValueControl::ApplyFont(const plat::CFontSpec& font)
{
    if (plat::CUserControlCore* core = Core())
        core->SetFont(font);
}

std::u16string CRowValueControl::ToolTipText() const
{
    return Required().ToolTipText();
}

void CRowValueControl::ApplyToolTipText(std::u16string text)
{
    if (plat::CExtender* control = Control())
        control->SetToolTipText(std::move(text));
}

OLE_COLOR CRowValueControl::ForeColor() const
{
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

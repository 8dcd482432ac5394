/*
 * CCheckBox shows a BUTTON constituent window and exposes Value and Caption through its dispatch
 * table. Both values live in members and are copied to the button once it exists, so they can be
 * set before the window is made. A click comes back as WM_COMMAND and toggles Value through
 * SetValue, which updates the button and raises Click.
 */
#include "platform/ui/host/CheckBox.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr IID kCheckBoxIid = MakeGuid("6E0F3C89-2C4B-4D8E-9A17-3B5C7D9E0F21");
// Value ranges from 0 to 2, and 2 means grayed.
constexpr LONG kGrayed = 2;

} // namespace

const CDispatchTable& CCheckBox::DispatchTable()
{
    // Built once, on the first call.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CCheckBox>(members)
            .Long(u"Value", 0, &CCheckBox::Value, &CCheckBox::SetValue)
            .Text(u"Caption", 1, &CCheckBox::Caption, &CCheckBox::SetCaption);
        return CDispatchTable(kCheckBoxIid, u"CheckBox", std::move(members));
    }();
    return table;
}

void CCheckBox::OnWindowCreated()
{
    // BS_CHECKBOX is not an auto style, so the button never toggles itself; its check state
    // changes only through SetValue.
    m_button = CConstituentWindow::Create(hWnd(), u"BUTTON", BS_CHECKBOX | WS_TABSTOP);
    SetWindowTextW(m_button, m_caption.c_str());
}

void CCheckBox::OnResize()
{
    CConstituentWindow::Fill(hWnd(), m_button);
}

void CCheckBox::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    if (m_button)
        SetWindowTextW(m_button, m_caption.c_str());
}

HRESULT CCheckBox::SetValue(LONG value)
{
    // For example, −1 or 3 raise an invalid-property-value error and leave the value unchanged.
    if (value < 0 || value > kGrayed)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    // Setting the current value again sends nothing to the button and raises no Click.
    if (value == m_value)
        return S_OK;
    m_value = value;
    if (m_button)
        SendMessageW(m_button, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    return S_OK;
}

bool CCheckBox::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) != m_button || HIWORD(wParam) != BN_CLICKED)
        return false;
    result = 0;
    // A click toggles the value: 1 becomes 0, and both 0 and grayed 2 become 1.
    SetValue(m_value == 1 ? 0 : 1);
    return true;
}

} // namespace plat

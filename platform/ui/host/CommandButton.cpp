#include "platform/ui/host/CommandButton.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"

namespace plat {

namespace {

constexpr IID kCommandButtonIid = MakeGuid("6E0F3C8A-2C4B-4D8E-9A17-3B5C7D9E0F21");

} // namespace

const CDispatchTable& CCommandButton::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CCommandButton>(members)
            .Bool(u"Value", 0, &CCommandButton::Value, &CCommandButton::SetValue)
            .Text(u"Caption", 1, &CCommandButton::Caption, &CCommandButton::SetCaption)
            .Bool(u"Default", 2, &CCommandButton::Default, &CCommandButton::SetDefault)
            .Bool(u"Cancel", 3, &CCommandButton::Cancel, &CCommandButton::SetCancel);
        return CDispatchTable(kCommandButtonIid, u"CommandButton", std::move(members));
    }();
    return table;
}

void CCommandButton::OnWindowCreated()
{
    m_button = CConstituentWindow::Create(hWnd(), u"BUTTON", (m_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP);
    SetWindowTextW(m_button, m_caption.c_str());
}

void CCommandButton::OnResize()
{
    CConstituentWindow::Fill(hWnd(), m_button);
}

void CCommandButton::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    if (m_button)
        SetWindowTextW(m_button, m_caption.c_str());
}

char16_t CCommandButton::AccessKey() const
{
    return CControlSupport::Mnemonic(m_caption);
}

void CCommandButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    if (m_button)
        SendMessageW(m_button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CCommandButton::SetValue(bool value)
{
    if (value)
        CControlEvents::Raise(*this, u"Click", kClickEvent);
}

bool CCommandButton::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) != m_button || HIWORD(wParam) != BN_CLICKED)
        return false;
    result = 0;
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    return true;
}

} // namespace plat

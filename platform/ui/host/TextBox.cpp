/*
 * Hosts a text box whose window holds one EDIT child. Each setting (lock, length limit, password
 * character, alignment, multi-line) is kept in a member and also sent to the edit window when it
 * exists; settings given before the window is made are applied together by ApplyStyle once it is
 * created. Text and selection have no member of their own and are read from or sent to the edit
 * window. The edit window's change notifications become the Change event, and its color requests
 * are answered from the control's ForeColor and BackColor.
 */
#include "platform/ui/host/TextBox.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr IID kTextBoxIid = MakeGuid("6E0F3C83-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr LONG kMaxTextLength = 65535;

HRESULT Invalid()
{
    // Property value errors name the control's kind as their source.
    return CRuntimeErrors::Raise(kVbInvalidPropertyValue, CTextBox::kKind);
}

} // namespace

const CDispatchTable& CTextBox::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        // Registers a get and put pair for each property; Text takes dispid 0, so it is the
        // control's default value.
        CDispatchProperties<CTextBox>(members)
            .Text(u"Text", 0, &CTextBox::Text, &CTextBox::SetText)
            .Long(u"SelStart", 1, &CTextBox::SelStart, &CTextBox::SetSelStart)
            .Long(u"SelLength", 2, &CTextBox::SelLength, &CTextBox::SetSelLength)
            .Text(u"SelText", 3, &CTextBox::SelText, &CTextBox::SetSelText)
            .Bool(u"Locked", 4, &CTextBox::Locked, &CTextBox::SetLocked)
            .Long(u"MaxLength", 5, &CTextBox::MaxLength, &CTextBox::SetMaxLength)
            .Text(u"PasswordChar", 6, &CTextBox::PasswordChar, &CTextBox::SetPasswordChar)
            .Long(u"Alignment", 7, &CTextBox::Alignment, &CTextBox::SetAlignment)
            .Bool(u"MultiLine", 8, &CTextBox::MultiLine, &CTextBox::SetMultiLine);
        return CDispatchTable(kTextBoxIid, u"TextBox", std::move(members));
    }();
    return table;
}

void CTextBox::OnInitProperties()
{
    // New text boxes take the system window colors instead of ambient ones.
    SetBackColor(SystemOleColor(COLOR_WINDOW));
    SetForeColor(SystemOleColor(COLOR_WINDOWTEXT));
}

void CTextBox::OnWindowCreated()
{
    // The edit window starts with ES_AUTOHSCROLL; ApplyStyle then applies the alignment,
    // multi-line, lock, limit and password character stored before the window existed.
    m_edit = CConstituentWindow::Create(hWnd(), u"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
    ApplyStyle();
}

void CTextBox::OnResize()
{
    CConstituentWindow::Fill(hWnd(), m_edit);
}

bool CTextBox::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both WM_CTLCOLOREDIT and WM_COMMAND carry the sending child in lParam, so anything not from
    // this control's own edit window is passed on.
    if (reinterpret_cast<HWND>(lParam) != m_edit)
        return false;
    if (message == WM_CTLCOLOREDIT) {
        // The edit control takes the returned value as its background brush, per WM_CTLCOLOREDIT.
        result =
            reinterpret_cast<LRESULT>(m_fieldColors.Answer(reinterpret_cast<HDC>(wParam), ForeColor(), BackColor()));
        return true;
    }
    // Only EN_CHANGE becomes an event; other notifications go on to default handling.
    if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE)
        return false;
    CControlEvents::Raise(*this, u"Change", kChangeEvent);
    result = 0;
    return true;
}

void CTextBox::ApplyStyle()
{
    if (!m_edit)
        return;
    ApplyStyleWord();
    SendMessageW(m_edit, EM_SETREADONLY, m_locked ? TRUE : FALSE, 0);
    SendMessageW(m_edit, EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
    SendMessageW(m_edit, EM_SETPASSWORDCHAR, m_passwordChar, 0);
}

void CTextBox::ApplyStyleWord()
{
    if (!m_edit)
        return;
    // Any alignment other than right or center is shown left.
    const DWORD alignment = m_alignment == vbRightJustify ? ES_RIGHT : m_alignment == vbCenter ? ES_CENTER : ES_LEFT;
    // A multi-line box without scroll bars breaks its lines at its width.
    const DWORD lines = m_multiLine ? ES_MULTILINE : ES_AUTOHSCROLL;
    const auto style = static_cast<DWORD>(GetWindowLongW(m_edit, GWL_STYLE));
    // Clears the four managed bits and sets the wanted ones, keeping every other style; e.g.
    // vbCenter without multi-line gives ES_CENTER | ES_AUTOHSCROLL.
    const DWORD wanted = (style & ~(ES_RIGHT | ES_CENTER | ES_MULTILINE | ES_AUTOHSCROLL)) | alignment | lines;
    // Skipping an unchanged style avoids a needless repaint.
    if (wanted == style)
        return;
    SetWindowLongW(m_edit, GWL_STYLE, static_cast<LONG>(wanted));
    InvalidateRect(m_edit, nullptr, TRUE);
}

std::u16string CTextBox::Text() const
{
    if (!m_edit)
        return {};
    // One extra element leaves room for the terminator GetWindowTextW writes; the string is then
    // cut to the count actually copied.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(m_edit)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(m_edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CTextBox::SetText(std::u16string text)
{
    // Setting an edit window's text sends EN_CHANGE, so assigning the same text again is skipped
    // and raises no Change.
    if (m_edit && text != Text())
        SetWindowTextW(m_edit, text.c_str());
}

std::pair<LONG, LONG> CTextBox::Selection() const
{
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the start and end character positions; without an edit window both stay 0.
    if (m_edit)
        SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<LONG>(start), static_cast<LONG>(end)};
}

LONG CTextBox::SelStart() const
{
    return Selection().first;
}

LONG CTextBox::SelLength() const
{
    const auto [start, end] = Selection();
    return end - start;
}

HRESULT CTextBox::SetSelStart(LONG start)
{
    if (start < 0)
        return Invalid();
    // Start and end are equal, so the selection collapses to a caret at start.
    SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
    return S_OK;
}

HRESULT CTextBox::SetSelLength(LONG length)
{
    if (length < 0)
        return Invalid();
    // Keeps the present start and moves the end; e.g. start 3 with length 4 selects 3 to 7.
    const LONG start = SelStart();
    SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
    return S_OK;
}

std::u16string CTextBox::SelText() const
{
    const auto [start, end] = Selection();
    const std::u16string text = Text();
    // Clamped so substr cannot throw when the start lies past the text; the result is then empty.
    const auto from = std::min<std::size_t>(static_cast<std::size_t>(start), text.size());
    return text.substr(from, static_cast<std::size_t>(end - start));
}

void CTextBox::SetSelText(std::u16string text)
{
    // TRUE lets the replacement be undone.
    SendMessageW(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CTextBox::SetMultiLine(bool multiLine)
{
    if (multiLine == m_multiLine)
        return;
    m_multiLine = multiLine;
    ApplyStyleWord();
}

void CTextBox::SetLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (m_edit)
        SendMessageW(m_edit, EM_SETREADONLY, m_locked ? TRUE : FALSE, 0);
}

HRESULT CTextBox::SetMaxLength(LONG length)
{
    // Accepts 0 to 65535 and raises 380 outside it; an unchanged value sends nothing.
    if (length < 0 || length > kMaxTextLength)
        return Invalid();
    if (length == m_maxLength)
        return S_OK;
    m_maxLength = length;
    if (m_edit)
        SendMessageW(m_edit, EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
    return S_OK;
}

HRESULT CTextBox::SetPasswordChar(std::u16string character)
{
    if (character.size() > 1)
        return Invalid();
    // An empty string stores the null character, which turns masking off; a longer string raises
    // 380.
    const char16_t shown = character.empty() ? u'\0' : character[0];
    if (shown == m_passwordChar)
        return S_OK;
    m_passwordChar = shown;
    if (m_edit)
        SendMessageW(m_edit, EM_SETPASSWORDCHAR, m_passwordChar, 0);
    return S_OK;
}

HRESULT CTextBox::SetAlignment(LONG alignment)
{
    if (alignment != vbLeftJustify && alignment != vbRightJustify && alignment != vbCenter)
        return Invalid();
    if (alignment == m_alignment)
        return S_OK;
    m_alignment = alignment;
    ApplyStyleWord();
    return S_OK;
}

} // namespace plat

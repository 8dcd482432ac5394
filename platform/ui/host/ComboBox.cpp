/*
 * Wraps a child combo box window, which holds the entries, their data, the choice and the field
 * text. Most getters ask that window, and before it exists they answer no entries and no choice.
 * Each path that moves the choice ends in ChoiceChanged, which records the choice in m_shownIndex
 * before raising its events. m_shownIndex is the choice the user was last shown: a selection
 * notice compares against it and, when Locked, restores it. Changing Style rebuilds the window and
 * carries its contents over.
 */
#include "platform/ui/host/ComboBox.h"

#include "platform/base/CaseFold.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr IID kComboBoxIid = MakeGuid("6E0F3C85-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr std::uint32_t kVbInvalidArrayIndex = 381;
constexpr int kNaturalWidth = 120;
constexpr int kLinePadding = 8;
// A simple combo shows this many entries below its field unless sized otherwise.
constexpr int kSimpleRows = 5;
constexpr std::uint32_t kVbPropertyReadOnly = 383;

// Any value other than 0 or 1 becomes the drop-down list; SetStyle only lets 0 to 2 through.
DWORD WindowStyleOf(LONG style)
{
    switch (style) {
    case CComboBox::vbComboDropdown:
        return CBS_DROPDOWN;
    case CComboBox::vbComboSimple:
        return CBS_SIMPLE;
    default:
        return CBS_DROPDOWNLIST;
    }
}

HRESULT BadArrayIndex()
{
    return CRuntimeErrors::Raise(kVbInvalidArrayIndex, CComboBox::kKind, u"Invalid property array index");
}

HRESULT BadCall()
{
    return CRuntimeErrors::Raise(kVbInvalidProcedureCall, CComboBox::kKind);
}

} // namespace

const CDispatchTable& CComboBox::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CComboBox>(members)
            .Long(u"ListIndex", 1, &CComboBox::ListIndex, &CComboBox::SetListIndex)
            .Bool(u"Locked", 2, &CComboBox::Locked, &CComboBox::SetLocked)
            .LongGet(u"ListCount", 3, &CComboBox::ListCount)
            .Long(u"Style", 9, &CComboBox::Style, &CComboBox::SetStyle)
            .Method(u"Clear", 6, &CComboBox::Clear)
            .Indexed(u"List", 7, &CComboBox::List, &CComboBox::SetList)
            .Indexed(u"ItemData", 8, &CComboBox::ItemData, &CComboBox::SetItemData);
        members.push_back({.name = u"Text",
                           .dispid = 0,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_BSTR,
                           .invoke = Thunk<CComboBox>([](CComboBox& self, CDispArgs&, VARIANT* result) {
                               CVariant(std::u16string_view(self.Text())).Detach(result);
                               return S_OK;
                           })});
        members.push_back({.name = u"Text",
                           .dispid = 0,
                           .kind = EDispKind::PropertyPut,
                           .params = {{u"value", VT_BSTR}},
                           .invoke = Thunk<CComboBox>([](CComboBox& self, CDispArgs& args, VARIANT*) {
                               return self.SetText(args[0].bstrVal ? args[0].bstrVal : u"");
                           })});
        members.push_back({.name = u"AddItem",
                           .dispid = 4,
                           .params = {{u"Item", VT_BSTR}, {.name = u"Index", .vt = VT_I4, .optional = true}},
                           .invoke = Thunk<CComboBox>([](CComboBox& self, CDispArgs& args, VARIANT*) {
                               return self.AddItem(args[0].bstrVal ? args[0].bstrVal : u"",
                                                   args.IsMissing(1) ? -1 : args[1].lVal);
                           })});
        members.push_back({.name = u"RemoveItem",
                           .dispid = 5,
                           .params = {{u"Index", VT_I4}},
                           .invoke = Thunk<CComboBox>([](CComboBox& self, CDispArgs& args, VARIANT*) {
                               return self.RemoveItem(args[0].lVal);
                           })});
        return CDispatchTable(kComboBoxIid, u"ComboBox", std::move(members));
    }();
    return table;
}

HRESULT CComboBox::NaturalSize(SIZE* size)
{
    const int line = CControlSupport::LineHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // With a line of 13 pixels, a drop-down style asks for 120 by 21 pixels and the simple style
    // for 120 by 21 + 67 = 88.
    const int rows = m_style == vbComboSimple ? kSimpleRows * line + 2 : 0;
    *size = SIZE{kNaturalWidth, line + kLinePadding + rows};
    return S_OK;
}

void CComboBox::OnInitProperties()
{
    SetBackColor(SystemOleColor(COLOR_WINDOW));
    SetForeColor(SystemOleColor(COLOR_WINDOWTEXT));
}

void CComboBox::OnWindowCreated()
{
    CreateCombo();
}

void CComboBox::CreateCombo()
{
    // Uses m_style as it is now, so SetStyle sets m_style before recreating the window.
    m_combo = CConstituentWindow::Create(hWnd(), u"COMBOBOX", WindowStyleOf(m_style) | WS_TABSTOP);
}

HRESULT CComboBox::SetStyle(LONG style)
{
    if (style < vbComboDropdown || style > vbComboDropdownList)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    if (style == m_style)
        return S_OK;
    m_style = style;
    // Before the window exists only the stored style changes; the window is later created with it.
    if (!m_combo)
        return S_OK;
    // The entries, their data and the choice are copied out because the old window is destroyed
    // and a new one built with the new style.
    std::vector<std::pair<std::u16string, LONG>> entries;
    for (LONG index = 0; index < ListCount(); ++index) {
        std::pair<std::u16string, LONG> entry;
        List(index, &entry.first);
        ItemData(index, &entry.second);
        entries.push_back(std::move(entry));
    }
    const LONG chosen = ListIndex();
    DestroyWindow(std::exchange(m_combo, nullptr));
    CreateCombo();
    for (const auto& [text, data] : entries) {
        const LRESULT at = SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // CB_ADDSTRING answers the new entry's index, which is where its data goes.
        SendMessageW(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    }
    // Restoring the choice raises neither Click nor Change; a chosen -1 leaves no entry chosen.
    SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    // The new window must be sized to the control like the old one.
    OnResize();
    return S_OK;
}

void CComboBox::OnResize()
{
    CConstituentWindow::Fill(hWnd(), m_combo);
}

LONG CComboBox::ListCount() const
{
    return m_combo ? static_cast<LONG>(SendMessageW(m_combo, CB_GETCOUNT, 0, 0)) : 0;
}

HRESULT CComboBox::List(LONG index, std::u16string* text) const
{
    if (!IsEntry(index))
        return BadArrayIndex();
    // One character more than the text's length for the terminator; the string is then cut to the
    // length the window reports.
    std::u16string entry(static_cast<std::size_t>(SendMessageW(m_combo, CB_GETLBTEXTLEN, index, 0)) + 1, u'\0');
    entry.resize(static_cast<std::size_t>(
        SendMessageW(m_combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry.data()))));
    *text = std::move(entry);
    return S_OK;
}

HRESULT CComboBox::SetList(LONG index, std::u16string text)
{
    if (!IsEntry(index))
        return BadArrayIndex();
    LONG data = 0;
    // Deleting and reinserting the entry loses its data and the choice, so both are saved first
    // and put back.
    ItemData(index, &data);
    const bool chosen = index == ListIndex();
    SendMessageW(m_combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(m_combo, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    if (chosen)
        SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_shownIndex = ListIndex();
    return S_OK;
}

LONG CComboBox::ListIndex() const
{
    return m_combo ? static_cast<LONG>(SendMessageW(m_combo, CB_GETCURSEL, 0, 0)) : -1;
}

std::u16string CComboBox::Text() const
{
    std::u16string text;
    // The drop-down list style has no field, so its Text is the chosen entry's text, or empty with
    // no choice.
    if (HasTextField())
        text = m_combo ? GetWindowTextString(m_combo) : u"";
    else if (IsEntry(ListIndex()))
        List(ListIndex(), &text);
    return text;
}

HRESULT CComboBox::SetText(const std::u16string& text)
{
    if (!HasTextField()) {
        // The entry of that text, in any case, as a list box finds it.
        for (LONG index = 0; index < ListCount(); ++index) {
            std::u16string entry;
            List(index, &entry);
            if (EqualNoCase(entry, text))
                return SetListIndex(index);
        }
        return CRuntimeErrors::Raise(kVbPropertyReadOnly, kKind, u"'Text' property is read-only");
    }
    // Without a window, or for the text already shown, nothing happens and no Change is raised.
    if (!m_combo || text == Text())
        return S_OK;
    SetWindowTextW(m_combo, text.c_str());
    CControlEvents::Raise(*this, u"Change", kChangeEvent);
    return S_OK;
}

HRESULT CComboBox::SetListIndex(LONG index)
{
    if (index < -1 || index >= ListCount())
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    // Without a window ListCount is 0, so only -1 passes the range check, and it equals ListIndex,
    // so nothing happens.
    if (index == ListIndex())
        return S_OK;
    // Text is taken before the move so ChoiceChanged can tell whether Change is due.
    const std::u16string previousText = Text();
    SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ChoiceChanged(previousText);
    return S_OK;
}

HRESULT CComboBox::ItemData(LONG index, LONG* data) const
{
    if (!IsEntry(index))
        return BadArrayIndex();
    *data = static_cast<LONG>(SendMessageW(m_combo, CB_GETITEMDATA, index, 0));
    return S_OK;
}

HRESULT CComboBox::SetItemData(LONG index, LONG data)
{
    if (!IsEntry(index))
        return BadArrayIndex();
    SendMessageW(m_combo, CB_SETITEMDATA, index, data);
    return S_OK;
}

HRESULT CComboBox::AddItem(const std::u16string& text, LONG index)
{
    // With entries at 0 to 2, index 3 appends like -1 does and 4 fails with error 5.
    if (!m_combo || index < -1 || index > ListCount())
        return BadCall();
    if (index == -1)
        SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else
        SendMessageW(m_combo, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    // The shown choice is reread from the window after the insert, with no events raised.
    m_shownIndex = ListIndex();
    return S_OK;
}

HRESULT CComboBox::RemoveItem(LONG index)
{
    if (!IsEntry(index))
        return BadCall();
    const std::u16string previousText = Text();
    // Only removing the chosen entry counts as a change of choice and raises events.
    const bool wasChosen = index == ListIndex();
    SendMessageW(m_combo, CB_DELETESTRING, index, 0);
    if (wasChosen)
        ChoiceChanged(previousText);
    // Later entries move down one position, so the shown choice is reread from the window.
    m_shownIndex = ListIndex();
    return S_OK;
}

void CComboBox::Clear()
{
    const std::u16string previousText = Text();
    // Clearing a list with no choice raises nothing.
    const bool hadChoice = ListIndex() != -1;
    SendMessageW(m_combo, CB_RESETCONTENT, 0, 0);
    if (hadChoice)
        ChoiceChanged(previousText);
}

void CComboBox::ChoiceChanged(const std::u16string& previousText)
{
    // m_shownIndex takes the new choice before any event handler runs.
    m_shownIndex = ListIndex();
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    if (Text() != previousText)
        CControlEvents::Raise(*this, u"Change", kChangeEvent);
}

bool CComboBox::IsOwnField(HWND window) const
{
    // Besides the combo window itself, this accepts its direct children, such as the edit field of
    // the styles with a text field.
    return window && m_combo && (window == m_combo || GetParent(window) == m_combo);
}

bool CComboBox::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (CFieldColors::IsQuestion(message) && IsOwnField(reinterpret_cast<HWND>(lParam))) {
        // The field is answered with ForeColor and BackColor through m_fieldColors, and the
        // message is not passed on.
        result =
            reinterpret_cast<LRESULT>(m_fieldColors.Answer(reinterpret_cast<HDC>(wParam), ForeColor(), BackColor()));
        return true;
    }
    // Only notifications from this control's own combo window are handled here.
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) != m_combo)
        return false;
    result = 0;
    switch (HIWORD(wParam)) {
    case CBN_EDITCHANGE:
        // Typing keeps the shown choice in step with the window before Change.
        m_shownIndex = ListIndex();
        CControlEvents::Raise(*this, u"Change", kChangeEvent);
        break;
    case CBN_DROPDOWN:
        CControlEvents::Raise(*this, u"DropDown", kDropDownEvent);
        break;
    case CBN_SELCHANGE: {
        std::u16string previousText;
        // The text before the selection is taken from m_shownIndex, because the window already
        // shows the new choice.
        if (IsEntry(m_shownIndex))
            List(m_shownIndex, &previousText);
        if (m_locked) {
            // Locked puts the shown choice back and raises no Click or Change.
            SendMessageW(m_combo, CB_SETCURSEL, static_cast<WPARAM>(m_shownIndex), 0);
            break;
        }
        ChoiceChanged(previousText);
        break;
    }
    default:
        return false;
    }
    return true;
}

} // namespace plat

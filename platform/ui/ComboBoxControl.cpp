/*
 * Runs the combo box in its three kinds, chosen by the low two style bits: simple, with an edit
 * field over an always shown list, drop-down, with an edit field and drop button, and drop-down
 * list, which paints the chosen entry's text. Each window's CComboState holds the entries, the
 * dropped flag and the edit child. Opening or closing resizes the window through FitHeight, and
 * WM_WINDOWPOSCHANGING holds any other resize to that height. The subclassed edit child passes
 * list keys to the combo, its text stands for the combo's text, and its EN_CHANGE becomes
 * CBN_EDITCHANGE.
 */
#include "platform/ui/ComboBoxControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {

// Field height is a text line plus this: a 16-pixel line gives a 24-pixel field.
constexpr int kFieldPadding = 8;
// Rows moved by a page key, passed to IndexForKey.
constexpr int kPageStep = 8;
constexpr int kEditId = 1001;

// dropped is only ever set for the two drop-down kinds, since ShowDropDown returns early for a
// simple combo.
struct CComboState {
    HFONT font = nullptr;
    CListItems items;
    bool dropped = false;
    // The edit field of a drop-down or simple combo, and the edit class's procedure its keys go on to.
    HWND edit = nullptr;
    WNDPROC editProc = nullptr;
    // Set while the combo writes the edit field itself: no CBN_EDITCHANGE then.
    bool writingEdit = false;
};

CControlStates<CComboState>& States()
{
    static auto* states = new CControlStates<CComboState>();
    return *states;
}

int LineHeight(HWND hwnd)
{
    return CControlSupport::LineHeight(States().Of(hwnd).font);
}

int FieldHeight(HWND hwnd)
{
    return LineHeight(hwnd) + kFieldPadding;
}

DWORD Kind(HWND hwnd)
{
    // In these two bits CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3.
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & 3;
}

bool IsSimple(HWND hwnd)
{
    return Kind(hwnd) == CBS_SIMPLE;
}

// The edit field's place: inside the field's sunken edge, left of the drop button when there is one.
RECT EditPlace(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Two pixels in from the sunken edge: a 120-wide client with a 24-pixel field gives {2, 2,
    // 118, 22} before the drop button's width comes off.
    RECT place{2, 2, client.right - 2, FieldHeight(hwnd) - 2};
    if (!IsSimple(hwnd))
        place.right -= CNonClientMetrics::kScrollBar;
    // A combo too narrow for that gets width 0 rather than a negative one.
    place.right = std::max(place.left, place.right);
    return place;
}

void PlaceEdit(HWND hwnd)
{
    if (HWND edit = States().Of(hwnd).edit) {
        const RECT place = EditPlace(hwnd);
        MoveWindow(edit, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    }
}

void WriteEdit(HWND hwnd, const std::u16string& text)
{
    HWND edit = States().Of(hwnd).edit;
    // The flag brackets the write so the EN_CHANGE the edit reports during SetWindowTextW is not
    // taken as typing.
    States().Of(hwnd).writingEdit = true;
    SetWindowTextW(edit, text.c_str());
    States().Of(hwnd).writingEdit = false;
}

// The chosen entry stays chosen only while the edit field holds its text.
void KeepChoiceOnlyForItsText(HWND hwnd)
{
    CListItems& items = States().Of(hwnd).items;
    // A selection whose text no longer equals the edit's is cleared through the Select request
    // with index -1.
    if (items.Selection() >= 0 && items.Text(static_cast<WPARAM>(items.Selection())) !=
                                      GetWindowTextString(States().Of(hwnd).edit))
        items.Answer(EListRequest::Select, static_cast<WPARAM>(-1), 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void EditChanged(HWND hwnd)
{
    // The choice is settled before the parent hears CBN_EDITCHANGE.
    KeepChoiceOnlyForItsText(hwnd);
    CControlSupport::NotifyParent(hwnd, CBN_EDITCHANGE);
}

// The field alone while closed; the field and the list of entries (in a one-pixel frame) while dropped.
// A simple combo keeps the height it is given.
int WantedHeight(HWND hwnd, int given)
{
    if (IsSimple(hwnd))
        return given;
    const CComboState& state = States().Of(hwnd);
    if (!state.dropped)
        return FieldHeight(hwnd);
    const LRESULT rows = std::max<LRESULT>(1, state.items.Count());
    return FieldHeight(hwnd) + static_cast<int>(rows) * LineHeight(hwnd) + 2;
}

// The scroll styles a template gives a combo are meant for its list of
// entries: the field itself has no scroll bar, closed or dropped.
void DropScrollStyles(HWND hwnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
}

void FitHeight(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, WantedHeight(hwnd, rect.bottom - rect.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The window text is the current entry's, as GetWindowTextW answers for a drop-down list.
void ShowSelection(HWND hwnd)
{
    const CListItems& items = States().Of(hwnd).items;
    const std::u16string text = items.Selection() >= 0 ? items.Text(static_cast<WPARAM>(items.Selection())) : u"";
    if (States().Of(hwnd).edit)
        WriteEdit(hwnd, text);
    // The default handler stores the combo's own text directly; a WM_SETTEXT sent to a combo with
    // an edit field would instead reach EditTextMessage, rewriting the edit and re-checking the
    // choice.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ShowDropDown(HWND hwnd, bool show)
{
    // Simple combos never drop, and asking for the current state sends nothing.
    if (IsSimple(hwnd) || States().Of(hwnd).dropped == show)
        return;
    // CBN_DROPDOWN goes out while still closed, so entries the parent adds in answer are counted
    // when FitHeight sizes the open list; CBN_CLOSEUP follows the shrink.
    if (show)
        CControlSupport::NotifyParent(hwnd, CBN_DROPDOWN);
    States().Of(hwnd).dropped = show;
    FitHeight(hwnd);
    if (!show)
        CControlSupport::NotifyParent(hwnd, CBN_CLOSEUP);
}

// The user's choice: CBN_SELCHANGE when it changes the entry.
void Choose(HWND hwnd, LRESULT index)
{
    CListItems& items = States().Of(hwnd).items;
    if (items.Count() == 0)
        return;
    // Out-of-range indexes land on the nearest end: with four entries, 9 chooses 3 and -2 chooses
    // 0. Choosing the current entry sends nothing.
    index = std::clamp<LRESULT>(index, 0, items.Count() - 1);
    if (index == items.Selection())
        return;
    items.Select(static_cast<WPARAM>(index));
    ShowSelection(hwnd);
    CControlSupport::NotifyParent(hwnd, CBN_SELCHANGE);
}

void Click(HWND hwnd, LPARAM lParam)
{
    // Focus stays in the edit field when it already has it; otherwise the combo takes it, and an
    // edit combo's WM_SETFOCUS passes it on.
    if (!States().Of(hwnd).edit || GetFocus() != States().Of(hwnd).edit)
        SetFocus(hwnd);
    const int y = GET_Y_LPARAM(lParam);
    const int field = FieldHeight(hwnd);
    if (IsSimple(hwnd)) {
        if (y > field) {
            const LRESULT row = (y - field - 1) / LineHeight(hwnd);
            if (row < States().Of(hwnd).items.Count())
                Choose(hwnd, row);
        }
        return;
    }
    // A click on the field, or anywhere while closed, toggles the list.
    if (y < field || !States().Of(hwnd).dropped) {
        ShowDropDown(hwnd, !States().Of(hwnd).dropped);
        return;
    }
    const LRESULT row = (y - field - 1) / LineHeight(hwnd);
    if (row < States().Of(hwnd).items.Count())
        Choose(hwnd, row);
    // A click in the open list chooses the row under it, if any, and always closes the list.
    ShowDropDown(hwnd, false);
}

void PressKey(HWND hwnd, int key)
{
    const CComboState& state = States().Of(hwnd);
    // F4 toggles the list and Enter or Escape closes it; other keys choose a row only when
    // IndexForKey maps them to one.
    if (key == VK_F4)
        ShowDropDown(hwnd, !state.dropped);
    else if (key == VK_RETURN || key == VK_ESCAPE)
        ShowDropDown(hwnd, false);
    else if (const auto index = state.items.IndexForKey(key, kPageStep))
        Choose(hwnd, *index);
}

void TypeLetter(HWND hwnd, char16_t typed)
{
    const CListItems& items = States().Of(hwnd).items;
    // The search is given the current selection as its start, and a negative answer leaves the
    // choice alone.
    const LRESULT found = items.FindByFirstLetter(items.Selection(), typed);
    if (found >= 0)
        Choose(hwnd, found);
}

LRESULT DialogCode(HWND hwnd, LPARAM lParam)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // With a null lParam, only arrows and characters are claimed.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Dropped down, Enter and Escape close the list instead of the dialog.
    if (States().Of(hwnd).dropped && msg && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT AddEntry(HWND hwnd, WPARAM index, LPARAM text)
{
    // A null string adds an empty entry, and under CBS_UPPERCASE each character is upper-cased
    // before storing.
    std::u16string entry = text ? reinterpret_cast<LPCWSTR>(text) : u"";
    if (GetWindowLongW(hwnd, GWL_STYLE) & CBS_UPPERCASE)
        std::transform(entry.begin(), entry.end(), entry.begin(), &CControlSupport::UpperCase);
    // Index -1, which CB_ADDSTRING passes, appends; a negative answer from Insert is returned as
    // is and nothing is refit.
    const LRESULT at = States().Of(hwnd).items.Insert(index, std::move(entry));
    if (at >= 0 && States().Of(hwnd).dropped)
        FitHeight(hwnd);
    return at;
}

void DrawDropArrow(HDC hdc, const RECT& button)
{
    const int centreX = (button.left + button.right) / 2;
    const int top = (button.top + button.bottom) / 2 - 2;
    // Four rows of widths 7, 5, 3 and 1, each a pixel narrower at both ends, form a downward
    // triangle starting two pixels above the button's middle.
    for (int row = 0; row < 4; ++row) {
        const RECT line{centreX - 3 + row, top + row, centreX + 4 - row, top + row + 1};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

void PaintField(HDC hdc, HWND hwnd, HBRUSH brush, const RECT& field)
{
    RECT inside = field;
    // BF_ADJUST shrinks inside to within the sunken edge before it is filled.
    DrawEdge(hdc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(hdc, &inside, brush);
    if (IsSimple(hwnd))
        return;
    // The drop button takes a scroll bar's width at the right end of the field but never starts
    // left of it.
    RECT button{std::max(inside.left, inside.right - CNonClientMetrics::kScrollBar), inside.top, inside.right,
                inside.bottom};
    DrawEdge(hdc, &button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawDropArrow(hdc, button);
    // The edit field shows and draws its own text.
    if (States().Of(hwnd).edit)
        return;
    RECT text{inside.left + 1, inside.top + 1, button.left - 1, inside.bottom - 1};
    // The focus look, DrawListRow's flag and the focus rectangle, appears only while the combo has
    // the focus and is closed.
    const bool focused = GetFocus() == hwnd && !States().Of(hwnd).dropped;
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    CControlSupport::DrawListRow(hdc, text, GetWindowTextString(hwnd), focused);
    if (focused)
        DrawFocusRect(hdc, &text);
}

void PaintList(HDC hdc, HWND hwnd, HBRUSH brush, RECT list)
{
    // This is the one-pixel frame that WantedHeight and Click count.
    FrameRect(hdc, &list, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&list, -1, -1);
    FillRect(hdc, &list, brush);
    const CListItems& items = States().Of(hwnd).items;
    const int line = LineHeight(hwnd);
    for (LRESULT index = 0; index < items.Count(); ++index) {
        // Entry i lies i lines below the frame, starting with entry 0; rows beyond the client are
        // clipped.
        const RECT row{list.left, list.top + static_cast<int>(index) * line, list.right,
                       list.top + static_cast<int>(index + 1) * line};
        CControlSupport::DrawListRow(hdc, row, items.Text(static_cast<WPARAM>(index)), index == items.Selection());
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(States().Of(hwnd).font));
    // One brush from the parent's WM_CTLCOLORLISTBOX answer fills both field and list.
    HBRUSH brush = CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLORLISTBOX);
    SetBkMode(hdc, TRANSPARENT);
    RECT client;
    GetClientRect(hwnd, &client);
    const int field = FieldHeight(hwnd);
    // The field is cut to the client height when the window is shorter than a field.
    PaintField(hdc, hwnd, brush, RECT{0, 0, client.right, std::min<LONG>(field, client.bottom)});
    if (States().Of(hwnd).dropped || IsSimple(hwnd))
        PaintList(hdc, hwnd, brush, RECT{0, field, client.right, client.bottom});
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

// These CB_ messages are answered wholly by CListItems, each under the request it maps to.
constexpr SListRequestMessage kRequestMessages[] = {
    {CB_DELETESTRING, EListRequest::Erase},
    {CB_RESETCONTENT, EListRequest::Clear},
    {CB_GETCOUNT, EListRequest::Count},
    {CB_GETCURSEL, EListRequest::Selection},
    {CB_SETCURSEL, EListRequest::Select},
    {CB_GETLBTEXT, EListRequest::Text},
    {CB_GETLBTEXTLEN, EListRequest::TextLength},
    {CB_GETITEMDATA, EListRequest::Data},
    {CB_SETITEMDATA, EListRequest::SetData},
};

LRESULT ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto request = CListItems::RequestOf(message, kRequestMessages)) {
        const LRESULT answer = States().Of(hwnd).items.Answer(*request, wParam, lParam);
        // Requests that change entries or selection refresh the shown text, and the height of an
        // open list.
        if (CListItems::Changes(*request)) {
            ShowSelection(hwnd);
            if (States().Of(hwnd).dropped)
                FitHeight(hwnd);
        }
        return answer;
    }
    switch (message) {
    case CB_ADDSTRING:
        return AddEntry(hwnd, static_cast<WPARAM>(-1), lParam);
    case CB_INSERTSTRING:
        return AddEntry(hwnd, wParam, lParam);
    case CB_GETITEMHEIGHT:
        // wParam -1 asks for the field's height, any other value for a list row's.
        return static_cast<LONG_PTR>(wParam) == -1 ? FieldHeight(hwnd) : LineHeight(hwnd);
    case CB_GETDROPPEDSTATE:
        return States().Of(hwnd).dropped ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
        ShowDropDown(hwnd, wParam != 0);
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The edit field's keys that move in the list go to the combo; the rest are the edit's.
LRESULT EditFieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND combo = GetParent(edit);
    const bool listKey = wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
                         wParam == VK_F4;
    // Up, Down, Page Up, Page Down and F4 move in the list; the edit itself never sees them.
    if (message == WM_KEYDOWN && listKey) {
        PressKey(combo, static_cast<int>(wParam));
        return 0;
    }
    // Alt with Up or Down goes to the combo, which toggles the list.
    if (message == WM_SYSKEYDOWN && (wParam == VK_DOWN || wParam == VK_UP))
        return SendMessageW(combo, message, wParam, lParam);
    // Focus leaving for anything but the combo closes the list, and the edit still gets the
    // message below.
    if (message == WM_KILLFOCUS && reinterpret_cast<HWND>(wParam) != combo)
        ShowDropDown(combo, false);
    return CallWindowProcW(States().Of(combo).editProc, edit, message, wParam, lParam);
}

// The edit field's colours are the combo's parent's to choose, as the combo's own are.
LRESULT ChildColors(HWND hwnd, UINT message, WPARAM hdc, LPARAM child)
{
    HWND parent = GetParent(hwnd);
    // Colour requests from a child go to the combo's parent; one naming the combo itself gets the
    // default answer.
    if (parent && reinterpret_cast<HWND>(child) != hwnd)
        return SendMessageW(parent, message, hdc, child);
    return DefWindowProcW(hwnd, message, hdc, child);
}

void CreateEditField(HWND hwnd)
{
    if (Kind(hwnd) == CBS_DROPDOWNLIST)
        return;
    const RECT place = EditPlace(hwnd);
    // CBS_UPPERCASE becomes ES_UPPERCASE, so typed text is upper-cased too.
    const DWORD upperCase = (GetWindowLongW(hwnd, GWL_STYLE) & CBS_UPPERCASE) ? ES_UPPERCASE : 0;
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | upperCase, place.left,
                                place.top, place.right - place.left, place.bottom - place.top, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    CComboState& state = States().Of(hwnd);
    state.edit = edit;
    // The edit's previous procedure is kept so EditFieldProc can call on through it.
    state.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditFieldProc)));
}

// The window text of a combo with an edit field is the edit's.
bool EditTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND edit = States().Of(hwnd).edit;
    if (!edit)
        return false;
    switch (message) {
    case WM_SETTEXT:
        // The edit is written without CBN_EDITCHANGE, the combo's own text is stored too, and a
        // choice that no longer matches is dropped; the answer is always TRUE.
        WriteEdit(hwnd, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        DefWindowProcW(hwnd, message, wParam, lParam);
        KeepChoiceOnlyForItsText(hwnd);
        result = TRUE;
        return true;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // Text queries are answered from the edit, so callers see what was typed.
        result = SendMessageW(edit, message, wParam, lParam);
        return true;
    case WM_COMMAND:
        // Only an EN_CHANGE from this edit that the combo did not cause becomes CBN_EDITCHANGE,
        // and every WM_COMMAND is swallowed.
        if (reinterpret_cast<HWND>(lParam) == edit && HIWORD(wParam) == EN_CHANGE && !States().Of(hwnd).writingEdit)
            EditChanged(hwnd);
        result = 0;
        return true;
    case WM_SETFOCUS:
        // The focus passes straight to the edit; the combo's resulting WM_KILLFOCUS names its own
        // edit and is ignored.
        SetFocus(edit);
        CControlSupport::NotifyParent(hwnd, CBN_SETFOCUS);
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace

LRESULT CComboBoxControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result)) {
        // Field and row heights follow the state's font, so a font change refits the window.
        if (message == WM_SETFONT)
            FitHeight(hwnd);
        return result;
    }
    if (EditTextMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CREATE:
        // Scroll styles are dropped first, then the height is fitted, then the edit child is
        // created.
        DropScrollStyles(hwnd);
        FitHeight(hwnd);
        CreateEditField(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // Every resize, the parent's included, has its height replaced, so a drop-down is always
        // exactly its closed field or open list.
        position->cy = WantedHeight(hwnd, position->cy);
        return 0;
    }
    case WM_SIZE:
        PlaceEdit(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(hwnd, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Click(hwnd, lParam);
        return 0;
    case WM_KEYDOWN:
        PressKey(hwnd, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            ShowDropDown(hwnd, !States().Of(hwnd).dropped);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // Space and control characters are ignored, and other characters jump to an entry by first
        // letter.
        if (wParam > u' ')
            TypeLetter(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Handing the focus on to its own edit field is no leaving.
        if (States().Of(hwnd).edit && reinterpret_cast<HWND>(wParam) == States().Of(hwnd).edit)
            return 0;
        // Leaving closes the list before the parent hears CBN_KILLFOCUS.
        ShowDropDown(hwnd, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return ChildColors(hwnd, message, wParam, lParam);
    default:
        // Everything left, including the CB_ entry messages, goes to ItemMessage, which hands
        // unknown ones to DefWindowProcW.
        return ItemMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

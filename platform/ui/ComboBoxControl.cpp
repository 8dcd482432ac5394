#include "platform/ui/ComboBoxControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <optional>
#include <string>

namespace plat {

namespace {

constexpr int kFieldPadding = 8;
constexpr int kPageStep = 8;

struct CComboState {
    HFONT font = nullptr;
    CListItems items;
    bool dropped = false;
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

// The field alone while closed; the field and the list of entries (in a one-pixel frame) while dropped.
int WantedHeight(HWND hwnd)
{
    const CComboState& state = States().Of(hwnd);
    if (!state.dropped)
        return FieldHeight(hwnd);
    const LRESULT rows = std::max<LRESULT>(1, state.items.Count());
    return FieldHeight(hwnd) + static_cast<int>(rows) * LineHeight(hwnd) + 2;
}

void FitHeight(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, WantedHeight(hwnd),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The window text is the current entry's, as GetWindowTextW answers for a drop-down list.
void ShowSelection(HWND hwnd)
{
    const CListItems& items = States().Of(hwnd).items;
    const std::u16string text = items.Selection() >= 0 ? items.Text(static_cast<WPARAM>(items.Selection())) : u"";
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ShowDropDown(HWND hwnd, bool show)
{
    if (States().Of(hwnd).dropped == show)
        return;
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
    index = std::clamp<LRESULT>(index, 0, items.Count() - 1);
    if (index == items.Selection())
        return;
    items.Select(static_cast<WPARAM>(index));
    ShowSelection(hwnd);
    CControlSupport::NotifyParent(hwnd, CBN_SELCHANGE);
}

void Click(HWND hwnd, LPARAM lParam)
{
    SetFocus(hwnd);
    const int y = GET_Y_LPARAM(lParam);
    const int field = FieldHeight(hwnd);
    if (y < field || !States().Of(hwnd).dropped) {
        ShowDropDown(hwnd, !States().Of(hwnd).dropped);
        return;
    }
    const LRESULT row = (y - field - 1) / LineHeight(hwnd);
    if (row < States().Of(hwnd).items.Count())
        Choose(hwnd, row);
    ShowDropDown(hwnd, false);
}

void PressKey(HWND hwnd, int key)
{
    const CComboState& state = States().Of(hwnd);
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
    const LRESULT found = items.FindByFirstLetter(items.Selection(), typed);
    if (found >= 0)
        Choose(hwnd, found);
}

LRESULT DialogCode(HWND hwnd, LPARAM lParam)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Dropped down, Enter and Escape close the list instead of the dialog.
    if (States().Of(hwnd).dropped && msg && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT AddEntry(HWND hwnd, WPARAM index, LPARAM text)
{
    std::u16string entry = text ? reinterpret_cast<LPCWSTR>(text) : u"";
    if (GetWindowLongW(hwnd, GWL_STYLE) & CBS_UPPERCASE)
        std::transform(entry.begin(), entry.end(), entry.begin(), &CControlSupport::UpperCase);
    const LRESULT at = States().Of(hwnd).items.Insert(index, std::move(entry));
    if (at >= 0 && States().Of(hwnd).dropped)
        FitHeight(hwnd);
    return at;
}

void DrawDropArrow(HDC hdc, const RECT& button)
{
    const int centreX = (button.left + button.right) / 2;
    const int top = (button.top + button.bottom) / 2 - 2;
    for (int row = 0; row < 4; ++row) {
        const RECT line{centreX - 3 + row, top + row, centreX + 4 - row, top + row + 1};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

void PaintField(HDC hdc, HWND hwnd, HBRUSH brush, const RECT& field)
{
    RECT inside = field;
    DrawEdge(hdc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(hdc, &inside, brush);
    RECT button{std::max(inside.left, inside.right - CNonClientMetrics::kScrollBar), inside.top, inside.right,
                inside.bottom};
    DrawEdge(hdc, &button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawDropArrow(hdc, button);
    RECT text{inside.left + 1, inside.top + 1, button.left - 1, inside.bottom - 1};
    const bool focused = GetFocus() == hwnd && !States().Of(hwnd).dropped;
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    CControlSupport::DrawListRow(hdc, text, GetWindowTextString(hwnd), focused);
    if (focused)
        DrawFocusRect(hdc, &text);
}

void PaintList(HDC hdc, HWND hwnd, HBRUSH brush, RECT list)
{
    FrameRect(hdc, &list, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&list, -1, -1);
    FillRect(hdc, &list, brush);
    const CListItems& items = States().Of(hwnd).items;
    const int line = LineHeight(hwnd);
    for (LRESULT index = 0; index < items.Count(); ++index) {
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
    HBRUSH brush = CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLORLISTBOX);
    SetBkMode(hdc, TRANSPARENT);
    RECT client;
    GetClientRect(hwnd, &client);
    const int field = FieldHeight(hwnd);
    PaintField(hdc, hwnd, brush, RECT{0, 0, client.right, std::min<LONG>(field, client.bottom)});
    if (States().Of(hwnd).dropped)
        PaintList(hdc, hwnd, brush, RECT{0, field, client.right, client.bottom});
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

std::optional<EListRequest> RequestOf(UINT message)
{
    switch (message) {
    case CB_DELETESTRING:
        return EListRequest::Erase;
    case CB_RESETCONTENT:
        return EListRequest::Clear;
    case CB_GETCOUNT:
        return EListRequest::Count;
    case CB_GETCURSEL:
        return EListRequest::Selection;
    case CB_SETCURSEL:
        return EListRequest::Select;
    case CB_GETLBTEXT:
        return EListRequest::Text;
    case CB_GETLBTEXTLEN:
        return EListRequest::TextLength;
    case CB_GETITEMDATA:
        return EListRequest::Data;
    case CB_SETITEMDATA:
        return EListRequest::SetData;
    default:
        return std::nullopt;
    }
}

LRESULT ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto request = RequestOf(message)) {
        const LRESULT answer = States().Of(hwnd).items.Answer(*request, wParam, lParam);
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

} // namespace

LRESULT CComboBoxControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result)) {
        if (message == WM_SETFONT)
            FitHeight(hwnd);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        FitHeight(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGING:
        reinterpret_cast<WINDOWPOS*>(lParam)->cy = WantedHeight(hwnd);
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
        if (wParam > u' ')
            TypeLetter(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        ShowDropDown(hwnd, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return ItemMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

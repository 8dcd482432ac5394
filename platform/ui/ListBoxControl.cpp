/*
 * A single-selection list box window. Per-window state (font, items and the first visible row)
 * lives in CControlStates, keyed by handle. Scrolling goes through SetTop, which clamps the top
 * row, refreshes the scroll bar and repaints; Changed reapplies it after the items, font or size
 * change. Clicks, keys and selection all end in Choose, which clamps the index, scrolls the row
 * into view and, under LBS_NOTIFY, sends LBN_SELCHANGE. Item messages listed in kRequestMessages
 * go to CListItems, and ItemMessage handles the rest.
 */
#include "platform/ui/ListBoxControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {

struct CListBoxState {
    HFONT font = nullptr;
    CListItems items;
    LRESULT top = 0;
};

CControlStates<CListBoxState>& States()
{
    // The table is created on first use and never deleted.
    static auto* states = new CControlStates<CListBoxState>();
    return *states;
}

int LineHeight(HWND hwnd)
{
    return CControlSupport::LineHeight(States().Of(hwnd).font);
}

LRESULT VisibleRows(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // There is at least one row, even when the client is shorter than a line or the line height is
    // 0. Example: 100 pixels with 16-pixel lines gives 6.
    return std::max<LRESULT>(1, client.bottom / std::max(1, LineHeight(hwnd)));
}

void UpdateScrollBar(HWND hwnd)
{
    const CListBoxState& state = States().Of(hwnd);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // An empty list gives the range 0 to 0.
    info.nMax = static_cast<int>(std::max<LRESULT>(0, state.items.Count() - 1));
    info.nPage = static_cast<UINT>(VisibleRows(hwnd));
    info.nPos = static_cast<int>(state.top);
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void SetTop(HWND hwnd, LRESULT top)
{
    CListBoxState& state = States().Of(hwnd);
    // The top may go only as far as leaves a full page showing: 20 items and 6 rows allow at most
    // 14. Fewer items than rows pin it to 0.
    const LRESULT last = std::max<LRESULT>(0, state.items.Count() - VisibleRows(hwnd));
    state.top = std::clamp<LRESULT>(top, 0, last);
    UpdateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as shows the row.
void ShowRow(HWND hwnd, LRESULT row)
{
    const LRESULT top = States().Of(hwnd).top;
    // A row above the view scrolls to the top edge, and one below becomes the last visible row.
    // Example: top 0, 6 rows, row 9 gives top 4.
    if (row < top)
        SetTop(hwnd, row);
    else if (row >= top + VisibleRows(hwnd))
        SetTop(hwnd, row - VisibleRows(hwnd) + 1);
}

void Changed(HWND hwnd)
{
    // Reapplying the current top clamps it again against the new count or size, and updates the
    // scroll bar.
    SetTop(hwnd, States().Of(hwnd).top);
}

void Choose(HWND hwnd, LRESULT index)
{
    CListItems& items = States().Of(hwnd).items;
    if (items.Count() == 0)
        return;
    // Out-of-range indexes are clamped, so moving past the end lands on the last item.
    index = std::clamp<LRESULT>(index, 0, items.Count() - 1);
    ShowRow(hwnd, index);
    // Choosing the current item only scrolls, without a repaint or notification.
    if (index == items.Selection())
        return;
    items.Select(static_cast<WPARAM>(index));
    InvalidateRect(hwnd, nullptr, TRUE);
    if (GetWindowLongW(hwnd, GWL_STYLE) & LBS_NOTIFY)
        CControlSupport::NotifyParent(hwnd, LBN_SELCHANGE);
}

void Click(HWND hwnd, LPARAM lParam)
{
    SetFocus(hwnd);
    // The row is the top plus the click's y divided by the line height; a click below the last
    // item chooses nothing.
    const LRESULT row = States().Of(hwnd).top + GET_Y_LPARAM(lParam) / std::max(1, LineHeight(hwnd));
    if (row < States().Of(hwnd).items.Count())
        Choose(hwnd, row);
}

void PressKey(HWND hwnd, int key)
{
    // CListItems maps the key to a new index using the page size, and a key with no index is
    // ignored.
    if (const auto index = States().Of(hwnd).items.IndexForKey(key, VisibleRows(hwnd)))
        Choose(hwnd, *index);
}

void Scroll(HWND hwnd, WPARAM request)
{
    const CListBoxState& state = States().Of(hwnd);
    SetTop(hwnd, CControlSupport::ScrolledTop(request, static_cast<int>(state.top), static_cast<int>(VisibleRows(hwnd)),
                                              static_cast<int>(state.items.Count())));
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CListBoxState& state = States().Of(hwnd);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(state.font));
    HBRUSH brush = CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLORLISTBOX);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    const int line = LineHeight(hwnd);
    const LRESULT selection = state.items.Selection();
    // Drawing stops at the first row that starts below the client area.
    for (LRESULT index = state.top; index < state.items.Count(); ++index) {
        const int y = static_cast<int>(index - state.top) * line;
        if (y >= client.bottom)
            break;
        const RECT row{0, y, client.right, y + line};
        CControlSupport::DrawListRow(hdc, row, state.items.Text(static_cast<WPARAM>(index)), index == selection);
        // Only the selected row gets the focus rectangle, and only while the list has focus.
        if (index == selection && GetFocus() == hwnd)
            DrawFocusRect(hdc, &row);
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

constexpr SListRequestMessage kRequestMessages[] = {
    {LB_DELETESTRING, EListRequest::Erase},
    {LB_RESETCONTENT, EListRequest::Clear},
    {LB_GETCOUNT, EListRequest::Count},
    {LB_GETCURSEL, EListRequest::Selection},
    {LB_SETCURSEL, EListRequest::Select},
    {LB_GETTEXT, EListRequest::Text},
    {LB_GETTEXTLEN, EListRequest::TextLength},
    {LB_GETITEMDATA, EListRequest::Data},
    {LB_SETITEMDATA, EListRequest::SetData},
};

LRESULT ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CListItems& items = States().Of(hwnd).items;
    if (const auto request = CListItems::RequestOf(message, kRequestMessages)) {
        const LRESULT answer = items.Answer(*request, wParam, lParam);
        // Requests that change the items clamp the top again and bring any selection into view.
        if (CListItems::Changes(*request)) {
            Changed(hwnd);
            if (items.Selection() >= 0)
                ShowRow(hwnd, items.Selection());
        }
        return answer;
    }
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // LB_ADDSTRING passes -1 as the position, and a null lParam inserts empty text.
        const WPARAM at = message == LB_ADDSTRING ? static_cast<WPARAM>(-1) : wParam;
        const LRESULT index = items.Insert(at, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        Changed(hwnd);
        return index;
    }
    case LB_GETTOPINDEX:
        return States().Of(hwnd).top;
    case LB_SETTOPINDEX:
        // An invalid index gives LB_ERR, and a valid one is still clamped by SetTop.
        if (!items.IsIndex(wParam))
            return LB_ERR;
        SetTop(hwnd, static_cast<LRESULT>(wParam));
        return 0;
    case LB_GETITEMHEIGHT:
        return LineHeight(hwnd);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT CListBoxControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result)) {
        // A font change alters the line height, so the top and the scroll bar are recomputed.
        if (message == WM_SETFONT)
            Changed(hwnd);
        return result;
    }
    switch (message) {
    case WM_SIZE:
        Changed(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // Arrows and characters stay with the list rather than going to dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Click(hwnd, lParam);
        return 0;
    case WM_KEYDOWN:
        PressKey(hwnd, static_cast<int>(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(hwnd, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // Each full notch scrolls three rows, and a positive delta moves the top up. Example:
        // delta 240 gives top - 6, while a delta under 120 scrolls nothing.
        SetTop(hwnd, States().Of(hwnd).top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_SETFOCUS:
        // The list repaints on a focus change so the focus rectangle appears or disappears.
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        CControlSupport::NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        // Any other message goes to item handling, which falls back to DefWindowProcW.
        return ItemMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

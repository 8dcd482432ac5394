/*
 * Implements the header window. Each window's items live in a vector inside per-window state, laid
 * out left to right. An item starts where the widths before it end, so positions are recomputed
 * each time rather than stored. WindowProc offers each message to the state table first, handles
 * the mouse and paint messages itself and passes the rest to ItemMessage, which edits the vector
 * and repaints. A click is a press recorded in `pressed` while the mouse is captured, followed by
 * a release over the same item.
 */
#include "platform/ui/commctrl/HeaderControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/ControlNotifications.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

// Pixels kept clear on each side of an item's title when it is drawn.
constexpr int kTextPadding = 6;

struct SHeaderItem {
    std::u16string text;
    int width = 0;
    int format = HDF_LEFT;
    LPARAM data = 0;
};

struct CHeaderState {
    HFONT font = nullptr;
    std::vector<SHeaderItem> items;
    // The item the left button went down on; -1 while it is up.
    int pressed = -1;
};

// Allocated on first use and never deleted, so it is not destroyed along with the other statics at
// exit.
CControlStates<CHeaderState>& States()
{
    static auto* states = new CControlStates<CHeaderState>();
    return *states;
}

CHeaderState& StateOf(HWND hwnd)
{
    return States().Of(hwnd);
}

int ItemLeft(const CHeaderState& state, std::size_t index)
{
    // Sums the widths before `index`, so an index past the end gives the total width. With widths
    // 50 and 80, indexes 0, 1 and 2 give 0, 50 and 130.
    int left = 0;
    for (std::size_t i = 0; i < index && i < state.items.size(); ++i)
        left += state.items[i].width;
    return left;
}

RECT ItemRect(HWND hwnd, std::size_t index)
{
    // Expects a valid index, because items[index] is read without a check. The rectangle spans the
    // full height of the client area.
    const CHeaderState& state = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const int left = ItemLeft(state, index);
    return RECT{left, 0, left + state.items[index].width, client.bottom};
}

int ItemAt(HWND hwnd, POINT point)
{
    const CHeaderState& state = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (point.x < 0 || point.y < 0 || point.y >= client.bottom)
        return -1;
    // Each item owns x from its own left edge up to the next item's left edge. With widths 50 and
    // 80, x 49 is item 0, x 50 is item 1, and x 130 or more gives -1.
    for (std::size_t index = 0; index < state.items.size(); ++index)
        if (point.x < ItemLeft(state, index + 1))
            return static_cast<int>(index);
    return -1;
}

void Apply(SHeaderItem& item, const HDITEMW& description)
{
    // Only the fields named in the mask change. A negative width is stored as 0, and a null text
    // pointer keeps the old title.
    if (description.mask & HDI_WIDTH)
        item.width = std::max(0, description.cxy);
    if ((description.mask & HDI_TEXT) && description.pszText)
        item.text = description.pszText;
    if (description.mask & HDI_FORMAT)
        item.format = description.fmt;
    if (description.mask & HDI_LPARAM)
        item.data = description.lParam;
}

void Describe(const SHeaderItem& item, HDITEMW& description)
{
    if (description.mask & HDI_WIDTH)
        description.cxy = item.width;
    // Copies at most cchTextMax - 1 characters and then a terminator, so "Name" into a 3-character
    // buffer comes back as "Na". A zero-sized buffer is left untouched.
    if ((description.mask & HDI_TEXT) && description.pszText && description.cchTextMax > 0) {
        const std::size_t count =
            std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(description.cchTextMax - 1));
        item.text.copy(description.pszText, count);
        description.pszText[count] = 0;
    }
    if (description.mask & HDI_FORMAT)
        description.fmt = item.format;
    if (description.mask & HDI_LPARAM)
        description.lParam = item.data;
}

UINT AlignmentOf(int format)
{
    // Only the low two bits choose the alignment, and any other value there falls back to left.
    switch (format & 3) {
    case HDF_RIGHT:
        return DT_RIGHT;
    case HDF_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CHeaderState& state = StateOf(hwnd);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(state.font));
    RECT client;
    GetClientRect(hwnd, &client);
    // The whole background is filled here, since WM_ERASEBKGND is answered without erasing.
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    for (std::size_t index = 0; index < state.items.size(); ++index) {
        RECT cell = ItemRect(hwnd, index);
        // The item's full right edge is saved for the divider before the padding narrows the text
        // rectangle.
        const int right = cell.right;
        cell.left += kTextPadding;
        cell.right -= kTextPadding;
        const std::u16string& text = state.items[index].text;
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignmentOf(state.items[index].format));
        CControlNotifications::Line(hdc, right - 1, 0, right - 1, client.bottom, COLOR_BTNSHADOW);
    }
    // The bottom shadow runs the whole client width, including any space right of the last item.
    CControlNotifications::Line(hdc, 0, client.bottom - 1, client.right, client.bottom - 1, COLOR_BTNSHADOW);
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

void Release(HWND hwnd, POINT point)
{
    // The press is read and cleared before ReleaseCapture. Releasing capture brings
    // WM_CAPTURECHANGED, which also resets `pressed`.
    const int pressed = std::exchange(StateOf(hwnd).pressed, -1);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // No click is sent when the press was on no item or the release lands on a different item or
    // outside the items.
    if (pressed < 0 || ItemAt(hwnd, point) != pressed)
        return;
    NMHEADERW click;
    click.iItem = pressed;
    CControlNotifications::Notify(hwnd, click.hdr, HDN_ITEMCLICKW);
}

LRESULT ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CHeaderState& state = StateOf(hwnd);
    // wParam is unsigned, so an index that was negative wraps to a huge value and fails this
    // check.
    const bool isItem = wParam < state.items.size();
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(state.items.size());
    case HDM_INSERTITEMW: {
        if (!lParam)
            return -1;
        SHeaderItem item;
        Apply(item, *reinterpret_cast<const HDITEMW*>(lParam));
        // An index past the end appends, and the index actually used is returned.
        const std::size_t at = std::min(wParam, state.items.size());
        state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM:
        if (!isItem)
            return FALSE;
        state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_SETITEMW:
        if (!isItem || !lParam)
            return FALSE;
        Apply(state.items[wParam], *reinterpret_cast<const HDITEMW*>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMW:
        if (!isItem || !lParam)
            return FALSE;
        Describe(state.items[wParam], *reinterpret_cast<HDITEMW*>(lParam));
        return TRUE;
    case HDM_GETITEMRECT:
        if (!isItem || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, wParam);
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int CHeaderControl::HeightFor(HFONT font)
{
    // Line height plus 6 pixels, so a 16-pixel line gives a 22-pixel header.
    return CControlSupport::LineHeight(font) + 6;
}

LRESULT CHeaderControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is no item click.
        return 0;
    case WM_LBUTTONDOWN:
        // A press off every item records -1 but still captures the mouse, so its release only
        // clears up.
        StateOf(hwnd).pressed = ItemAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
        Release(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture to another window cancels the press, so the later release clicks nothing.
        StateOf(hwnd).pressed = -1;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return ItemMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

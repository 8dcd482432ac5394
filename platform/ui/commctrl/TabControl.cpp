/*
 * Keeps each tab control's tabs, selection and image list in per-window state, answers the TCM_
 * messages on them, and lays out, paints and hit-tests the tab row. Geometry is computed on
 * demand: TabRect walks the tabs from the left summing padded image and text widths, and TabAt,
 * PaintTab and TCM_GETITEMRECT all rely on it. AdjustRect derives the page panel from the row
 * height. Clicks go through TabAt and the TCN_SELCHANGING/TCN_SELCHANGE pair. Each state change
 * invalidates the whole control, and Paint redraws the panel and tabs from scratch.
 */
#include "platform/ui/commctrl/TabControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/ControlNotifications.h"
#include "platform/ui/commctrl/ImageList.h"

#include <string>
#include <vector>

namespace plat {

namespace {

struct STab {
    std::u16string text;
    // -1 means no image, and ImageWidth then reserves no space for one.
    int image = -1;
    LPARAM data = 0;
};

struct CTabState {
    HFONT font = nullptr;
    std::vector<STab> tabs;
    // -1 exactly while there are no tabs; Insert, Delete and TCM_DELETEALLITEMS otherwise keep it
    // on an existing tab.
    int selection = -1;
    HIMAGELIST images = nullptr;
};

CControlStates<CTabState>& States()
{
    static auto* states = new CControlStates<CTabState>();
    return *states;
}

bool IsBottom(HWND hwnd)
{
    return (GetWindowLongW(hwnd, GWL_STYLE) & TCS_BOTTOM) != 0;
}

int RowHeight(HWND hwnd)
{
    return CControlSupport::LineHeight(States().Of(hwnd).font) + 8;
}

bool IsTab(const CTabState& state, WPARAM index)
{
    // WPARAM is unsigned, so an index of -1 arrives as a huge value and fails this bound check.
    return index < state.tabs.size();
}

// An image takes space only when the tab has an index and the list answers an icon size. With
// 16-pixel icons this is 16 + kPadding = 22.
int ImageWidth(const CTabState& state, const STab& tab)
{
    int width = 0;
    int height = 0;
    if (tab.image < 0 || !ImageList_GetIconSize(state.images, &width, &height))
        return 0;
    return width + CTabControl::kPadding;
}

// Precondition: index must name an existing tab, because the loop has no other exit. Example with
// no images: texts 30 and 40 pixels wide give tab 0 from x 2 to 44 and tab 1 from 44 to 96.
RECT TabRect(HWND hwnd, std::size_t index)
{
    const CTabState& state = States().Of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const int height = RowHeight(hwnd);
    const int top = IsBottom(hwnd) ? client.bottom - CTabControl::kMargin - height : CTabControl::kMargin;
    int left = CTabControl::kMargin;
    for (std::size_t i = 0;; ++i) {
        const STab& tab = state.tabs[i];
        const int width = 2 * CTabControl::kPadding + ImageWidth(state, tab) +
                          CControlNotifications::TextWidth(state.font, tab.text);
        if (i == index)
            return RECT{left, top, left + width, top + height};
        left += width;
    }
}

// The display rectangle for a window rectangle, or (larger) the window rectangle for a display rectangle.
void AdjustRect(HWND hwnd, BOOL larger, RECT* rect)
{
    if (!rect)
        return;
    // Example: a 16-pixel line gives a 24-pixel tab row and a 28-pixel band. A 200 by 100 client
    // with tabs at the top yields the display rectangle 2, 28, 198, 98.
    const int row = RowHeight(hwnd) + 2 * CTabControl::kMargin;
    // Only the sign differs between the two directions, so the larger form undoes exactly what the
    // smaller one applies.
    const int sign = larger ? -1 : 1;
    rect->left += sign * CTabControl::kMargin;
    rect->right -= sign * CTabControl::kMargin;
    if (IsBottom(hwnd)) {
        rect->top += sign * CTabControl::kMargin;
        rect->bottom -= sign * row;
    } else {
        rect->top += sign * row;
        rect->bottom -= sign * CTabControl::kMargin;
    }
}

int TabAt(HWND hwnd, POINT point)
{
    const CTabState& state = States().Of(hwnd);
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        const RECT tab = TabRect(hwnd, i);
        if (PtInRect(&tab, point))
            return static_cast<int>(i);
    }
    return -1;
}

void Click(HWND hwnd, LPARAM lParam)
{
    const int tab = TabAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // A click outside every tab, or on the selected one, sends nothing.
    if (tab < 0 || tab == States().Of(hwnd).selection)
        return;
    NMHDR header;
    // The parent may veto the change: a non-zero answer leaves the selection and painting
    // untouched.
    if (CControlNotifications::Notify(hwnd, header, TCN_SELCHANGING) != 0)
        return;
    // The selection is stored before TCN_SELCHANGE, so a parent reading TCM_GETCURSEL in its
    // handler sees the new tab.
    States().Of(hwnd).selection = tab;
    InvalidateRect(hwnd, nullptr, TRUE);
    CControlNotifications::Notify(hwnd, header, TCN_SELCHANGE);
}

// The panel's raised frame, open where the selected tab joins it.
void PaintPanel(HWND hwnd, HDC hdc)
{
    RECT panel;
    GetClientRect(hwnd, &panel);
    AdjustRect(hwnd, FALSE, &panel);
    // The display rectangle sits kMargin inside the frame, so growing it by kMargin gives the
    // frame's edges.
    InflateRect(&panel, CTabControl::kMargin, CTabControl::kMargin);
    // Light top and left edges and dark right and bottom edges give a raised look. The dark edges
    // sit one pixel inside the right and bottom limits.
    CControlNotifications::Line(hdc, panel.left, panel.top, panel.right, panel.top, COLOR_BTNHIGHLIGHT);
    CControlNotifications::Line(hdc, panel.left, panel.top, panel.left, panel.bottom, COLOR_BTNHIGHLIGHT);
    CControlNotifications::Line(hdc, panel.right - 1, panel.top, panel.right - 1, panel.bottom, COLOR_3DDKSHADOW);
    CControlNotifications::Line(hdc, panel.left, panel.bottom - 1, panel.right, panel.bottom - 1, COLOR_3DDKSHADOW);
}

void PaintTab(HWND hwnd, HDC hdc, std::size_t index)
{
    const CTabState& state = States().Of(hwnd);
    const STab& tab = state.tabs[index];
    RECT rect = TabRect(hwnd, index);
    const bool selected = static_cast<int>(index) == state.selection;
    // The selected tab stands kMargin wider than its slot on each side, overlapping its
    // neighbours.
    if (selected)
        InflateRect(&rect, CTabControl::kMargin, 0);
    // The selected tab also reaches 2 pixels into the panel. This covers the panel's frame line
    // below it (above it with TCS_BOTTOM), so the tab looks joined to the panel.
    const RECT inside{rect.left, rect.top - (IsBottom(hwnd) ? 2 : 0), rect.right, rect.bottom + (IsBottom(hwnd) ? 0 : 2)};
    FillRect(hdc, selected ? &inside : &rect, GetSysColorBrush(COLOR_BTNFACE));
    // outer is the edge away from the panel. The side facing the panel gets no line.
    const int outer = IsBottom(hwnd) ? rect.bottom - 1 : rect.top;
    const int inner = IsBottom(hwnd) ? rect.top : rect.bottom;
    CControlNotifications::Line(hdc, rect.left, inner, rect.left, outer, COLOR_BTNHIGHLIGHT);
    CControlNotifications::Line(hdc, rect.left, outer, rect.right - 1, outer,
                                IsBottom(hwnd) ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    CControlNotifications::Line(hdc, rect.right - 1, outer, rect.right - 1, inner, COLOR_3DDKSHADOW);
    int left = rect.left + CTabControl::kPadding;
    if (const int imageWidth = ImageWidth(state, tab)) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(state.images, &width, &height);
        ImageList_Draw(state.images, tab.image, hdc, left, rect.top + (rect.bottom - rect.top - height) / 2,
                       ILD_TRANSPARENT);
        left += imageWidth;
    }
    RECT text{left, rect.top, rect.right - CTabControl::kPadding, rect.bottom};
    DrawTextW(hdc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const CTabState& state = States().Of(hwnd);
    HGDIOBJ previous = SelectObject(hdc, CControlSupport::FontOrDefault(state.font));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    PaintPanel(hwnd, hdc);
    // Unselected tabs are drawn first and the selected one last, so its widened rectangle
    // overdraws its neighbours and the panel edge.
    for (std::size_t i = 0; i < state.tabs.size(); ++i)
        if (static_cast<int>(i) != state.selection)
            PaintTab(hwnd, hdc, i);
    if (state.selection >= 0)
        PaintTab(hwnd, hdc, static_cast<std::size_t>(state.selection));
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

void ApplyItem(STab& tab, const TCITEMW& item)
{
    if ((item.mask & TCIF_TEXT) && item.pszText)
        tab.text = item.pszText;
    if (item.mask & TCIF_IMAGE)
        tab.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        tab.data = item.lParam;
}

BOOL GetItem(const STab& tab, TCITEMW* item)
{
    if (!item)
        return FALSE;
    // Text is copied only into a buffer with room for at least the terminator, cut to cchTextMax -
    // 1 characters.
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const std::size_t count = std::min<std::size_t>(tab.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        tab.text.copy(item->pszText, count);
        item->pszText[count] = 0;
    }
    if (item->mask & TCIF_IMAGE)
        item->iImage = tab.image;
    if (item->mask & TCIF_PARAM)
        item->lParam = tab.data;
    return TRUE;
}

LRESULT Insert(HWND hwnd, WPARAM at, const TCITEMW* item)
{
    CTabState& state = States().Of(hwnd);
    if (!item)
        return -1;
    STab tab;
    ApplyItem(tab, *item);
    // An index past the end appends, and the index actually used is answered.
    const std::size_t index = std::min(at, state.tabs.size());
    state.tabs.insert(state.tabs.begin() + static_cast<std::ptrdiff_t>(index), std::move(tab));
    // The first tab inserted becomes selected. An insert at or before the selection shifts it, so
    // the same tab stays selected.
    if (state.selection < 0)
        state.selection = 0;
    else if (static_cast<int>(index) <= state.selection)
        ++state.selection;
    InvalidateRect(hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(index);
}

LRESULT Delete(HWND hwnd, WPARAM index)
{
    CTabState& state = States().Of(hwnd);
    if (!IsTab(state, index))
        return FALSE;
    state.tabs.erase(state.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    // Example: tabs 0 to 2 with tab 2 selected. Deleting tab 2 leaves two tabs, so the selection
    // moves to 1. Deleting a selected tab elsewhere keeps the index, which then names its right
    // neighbour.
    if (static_cast<int>(index) < state.selection || state.selection >= static_cast<int>(state.tabs.size()))
        --state.selection;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT TabMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CTabState& state = States().Of(hwnd);
    switch (message) {
    case TCM_INSERTITEMW:
        return Insert(hwnd, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_SETITEMW:
        if (!IsTab(state, wParam) || !lParam)
            return FALSE;
        ApplyItem(state.tabs[wParam], *reinterpret_cast<const TCITEMW*>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMW:
        // A bad index answers FALSE before the item pointer is touched.
        return IsTab(state, wParam) && GetItem(state.tabs[wParam], reinterpret_cast<TCITEMW*>(lParam));
    case TCM_DELETEITEM:
        return Delete(hwnd, wParam);
    case TCM_DELETEALLITEMS:
        state.tabs.clear();
        state.selection = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(state.tabs.size());
    case TCM_GETCURSEL:
        return state.selection;
    case TCM_SETCURSEL: {
        if (!IsTab(state, wParam))
            return -1;
        const int previous = state.selection;
        state.selection = static_cast<int>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case TCM_GETITEMRECT:
        if (!IsTab(state, wParam) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = TabRect(hwnd, wParam);
        return TRUE;
    case TCM_ADJUSTRECT:
        // Non-zero wParam turns a display rectangle into a window rectangle. The RECT is changed
        // in place.
        AdjustRect(hwnd, static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam));
        return 0;
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state.images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = state.images;
        // The handle is stored as given, and the previous one is handed back to the caller.
        state.images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT CTabControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NOTIFY:
    case WM_COMMAND: {
        HWND parent = GetParent(hwnd);
        // Without a parent, the message is dropped with 0.
        return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_LBUTTONDOWN:
        Click(hwnd, lParam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        // Messages not handled here go to TabMessage, which ends in DefWindowProcW.
        return TabMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace plat

/*
 * Implements the report list view. Per-window state holds the columns, the rows with their texts
 * and states, three image lists, the extended style and the scroll position, kept as a top row and
 * a pixel offset. It also holds a child header created on WM_CREATE. Layout is never stored; row
 * and column rectangles are worked out from the state whenever they are needed. Column changes are
 * mirrored into the header and re-clamp the scrolling. Item state changes after insertion go
 * through ChangeState, which lets the parent veto them. Painting asks the parent through
 * NM_CUSTOMDRAW first for the whole view, then per row.
 */
#include "platform/ui/commctrl/ListViewControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/ControlNotifications.h"
#include "platform/ui/commctrl/HeaderControl.h"
#include "platform/ui/commctrl/ImageList.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace plat {

namespace {

struct SColumn {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
};

// `state` holds the LVIS flags, with the state image index in its LVIS_STATEIMAGEMASK bits.
// `image` indexes the small image list, with -1 for none. `indent` counts small-image widths.
struct SRow {
    // The label, then one text per further column (missing ones are empty).
    std::vector<std::u16string> texts;
    int image = -1;
    UINT state = 0;
    int indent = 0;
    LPARAM data = 0;
};

// Per-window state. `top` is the index of the first row shown. `selectionMark` is a row index or
// -1, and it shifts with inserts and deletes.
struct CListViewState {
    HFONT font = nullptr;
    std::vector<SColumn> columns;
    std::vector<SRow> rows;
    // Kept and returned only; painting uses the small and state lists.
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    DWORD extended = 0;
    HWND header = nullptr;
    int top = 0;
    // The horizontal scroll position: the pixels of the columns left of the client area.
    int left = 0;
    int selectionMark = -1;
};

CControlStates<CListViewState>& States()
{
    static auto* states = new CControlStates<CListViewState>();
    return *states;
}

CListViewState& StateOf(HWND hwnd)
{
    return States().Of(hwnd);
}

bool IsRow(const CListViewState& state, int index)
{
    return index >= 0 && index < static_cast<int>(state.rows.size());
}

SIZE ImageSize(HIMAGELIST list)
{
    SIZE size{0, 0};
    int width = 0;
    int height = 0;
    // A null or dead list takes no room, because its size stays 0 by 0.
    if (ImageList_GetIconSize(list, &width, &height))
        size = SIZE{width, height};
    return size;
}

bool HasStateIcons(const CListViewState& state)
{
    return state.stateImages || (state.extended & LVS_EX_CHECKBOXES);
}

SIZE StateIconSize(const CListViewState& state)
{
    // A state image list sets the size even when checkboxes are on; checkboxes alone use the fixed
    // box size.
    if (state.stateImages)
        return ImageSize(state.stateImages);
    if (state.extended & LVS_EX_CHECKBOXES)
        return SIZE{CListViewControl::kCheckBoxWidth, CListViewControl::kCheckBoxSize};
    return SIZE{0, 0};
}

int LineHeight(HWND hwnd)
{
    return CControlSupport::LineHeight(StateOf(hwnd).font);
}

int HeaderHeight(HWND hwnd)
{
    return CHeaderControl::HeightFor(StateOf(hwnd).font);
}

int RowHeight(HWND hwnd)
{
    const CListViewState& state = StateOf(hwnd);
    // The tallest of a text line, a small image and a state icon, plus 2 pixels. A 16-pixel line
    // with 20-pixel images gives 22.
    return std::max({LineHeight(hwnd), static_cast<int>(ImageSize(state.smallImages).cy),
                     static_cast<int>(StateIconSize(state).cy)}) +
           2;
}

int VisibleRows(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Counts whole rows only, and at least 1. A 200-pixel client with a 22-pixel header and
    // 18-pixel rows shows (200 - 22) / 18 = 9.
    return std::max(1, (client.bottom - HeaderHeight(hwnd)) / RowHeight(hwnd));
}

int ColumnLeft(const CListViewState& state, std::size_t column)
{
    int left = 0;
    // An index past the last column gives the total width, which TotalWidth relies on.
    for (std::size_t i = 0; i < column && i < state.columns.size(); ++i)
        left += state.columns[i].width;
    return left;
}

int TotalWidth(const CListViewState& state)
{
    return ColumnLeft(state, state.columns.size());
}

// A column's left edge in the client area, moved by the horizontal scroll position.
int ColumnX(const CListViewState& state, std::size_t column)
{
    return ColumnLeft(state, column) - state.left;
}

RECT RowRect(HWND hwnd, int index)
{
    const CListViewState& state = StateOf(hwnd);
    // Rows above the top one get negative positions. The rectangle spans every column, shifted by
    // the horizontal scroll.
    const int top = HeaderHeight(hwnd) + (index - state.top) * RowHeight(hwnd);
    return RECT{-state.left, top, TotalWidth(state) - state.left, top + RowHeight(hwnd)};
}

// Column 0's parts of a row: the indent, the state icon, the small image and the label.
struct SFirstCell {
    RECT stateIcon;
    RECT icon;
    RECT label;
};

SFirstCell FirstCell(HWND hwnd, int index)
{
    const CListViewState& state = StateOf(hwnd);
    const RECT row = RowRect(hwnd, index);
    // Column 0's right edge in client coordinates; with no columns the label gets no width.
    const int right = (state.columns.empty() ? 0 : state.columns[0].width) - state.left;
    SFirstCell cell;
    int x = -state.left;
    // The indent moves the state icon with the image, as a tree drawn in the list needs.
    x += state.rows[static_cast<std::size_t>(index)].indent * ImageSize(state.smallImages).cx;
    const int stateWidth = HasStateIcons(state) ? StateIconSize(state).cx : 0;
    cell.stateIcon = RECT{x, row.top, x + stateWidth, row.bottom};
    x += stateWidth;
    const int iconWidth = ImageSize(state.smallImages).cx;
    cell.icon = RECT{x, row.top, x + iconWidth, row.bottom};
    x += iconWidth;
    // Expects a valid row. Take column 0 at 100 wide, no scroll, indent 1, 16-pixel small images
    // and 16-pixel state icons: the state icon takes x 16 to 32, the image 32 to 48 and the label
    // 48 to 100. The min stops the label from inverting when the parts run past the column.
    cell.label = RECT{std::min(x, right), row.top, right, row.bottom};
    return cell;
}

const std::u16string& CellText(const SRow& row, std::size_t column)
{
    static const std::u16string empty;
    // A sub-item with no stored text reads as a shared empty string, so the returned reference
    // stays valid.
    return column < row.texts.size() ? row.texts[column] : empty;
}

// ---- state changes ----

// Changes the item's state under `mask`, asking and telling the parent; false when it refuses.
bool ChangeState(HWND hwnd, int index, UINT newState, UINT mask)
{
    if (!IsRow(StateOf(hwnd), index))
        return false;
    const SRow& row = StateOf(hwnd).rows[static_cast<std::size_t>(index)];
    const UINT old = row.state;
    // Masked bits come from `newState` and the others stay. Old SELECTED|FOCUSED with mask FOCUSED
    // and newState 0 gives SELECTED. An unchanged state sends nothing and counts as success.
    const UINT next = (old & ~mask) | (newState & mask);
    if (next == old)
        return true;
    NMLISTVIEW change;
    change.iItem = index;
    change.uChanged = LVIF_STATE;
    change.uOldState = old;
    change.uNewState = next;
    change.lParam = row.data;
    // A non-zero answer to LVN_ITEMCHANGING vetoes the change.
    if (CControlNotifications::Notify(hwnd, change.hdr, LVN_ITEMCHANGING) != 0)
        return false;
    // The parent ran during the notification and may have removed rows. So the index is checked
    // again and the state is reached afresh; `row` is not used past this point.
    if (!IsRow(StateOf(hwnd), index))
        return false;
    StateOf(hwnd).rows[static_cast<std::size_t>(index)].state = next;
    InvalidateRect(hwnd, nullptr, TRUE);
    CControlNotifications::Notify(hwnd, change.hdr, LVN_ITEMCHANGED);
    return true;
}

// Takes `flags` (selected, focused) from every item but `keep`.
void ClearOthers(HWND hwnd, int keep, UINT flags)
{
    // The row count is re-read on each pass, because the notifications ChangeState sends let the
    // parent add or delete rows.
    for (int i = 0; i < static_cast<int>(StateOf(hwnd).rows.size()); ++i)
        if (i != keep && (StateOf(hwnd).rows[static_cast<std::size_t>(i)].state & flags))
            ChangeState(hwnd, i, 0, flags);
}

// LVM_SETITEMSTATE for one item: one focused item, one selected in single selection.
bool SetItemState(HWND hwnd, int index, UINT newState, UINT mask)
{
    // Only bits being set are exclusive. Focusing an item first takes the focus from the others,
    // so their LVN_ITEMCHANGED arrive before this item's. Clearing a bit leaves the other rows
    // alone.
    UINT exclusive = LVIS_FOCUSED;
    if (GetWindowLongW(hwnd, GWL_STYLE) & LVS_SINGLESEL)
        exclusive |= LVIS_SELECTED;
    if (const UINT taking = newState & mask & exclusive)
        ClearOthers(hwnd, index, taking);
    return ChangeState(hwnd, index, newState, mask);
}

// Shows the bar `bar` while a page of `page` units shows less than all `count`, its thumb at `position`.
void UpdateBar(HWND hwnd, int bar, int count, int page, int position)
{
    const DWORD styleBit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    // Visibility is changed only when it differs from the style bit. A hidden bar's range is left
    // as it was.
    const bool needed = count > page;
    if (needed != ((GetWindowLongW(hwnd, GWL_STYLE) & styleBit) != 0))
        ShowScrollBar(hwnd, bar, needed);
    if (!needed)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range runs from 0 to count - 1 with a page of `page`. 50 rows with 10 visible give 0 to
    // 49 and a thumb that reaches 40.
    info.nMax = count - 1;
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

// The vertical bar shows while there are more rows than fit, in step with the top row.
void UpdateScrollBar(HWND hwnd)
{
    const CListViewState& state = StateOf(hwnd);
    UpdateBar(hwnd, SB_VERT, static_cast<int>(state.rows.size()), VisibleRows(hwnd), state.top);
}

// Scrolls to `top`, kept where the last row ends at the bottom or above.
void SetTop(HWND hwnd, int top)
{
    CListViewState& state = StateOf(hwnd);
    const int before = state.top;
    // 50 rows with 10 visible allow tops from 0 to 40, and with every row visible the top is 0.
    // The bar is refreshed even when the top stays, since the row count or height may have
    // changed.
    state.top = std::clamp(top, 0, std::max(0, static_cast<int>(state.rows.size()) - VisibleRows(hwnd)));
    if (state.top != before)
        InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd);
}

void EnsureVisible(HWND hwnd, int index)
{
    const CListViewState& state = StateOf(hwnd);
    if (!IsRow(state, index))
        return;
    // A row above the view becomes the top. A row below ends up on the last visible line: with top
    // 0, 10 rows visible and row 15, the top becomes 6.
    if (index < state.top)
        SetTop(hwnd, index);
    else if (index >= state.top + VisibleRows(hwnd))
        SetTop(hwnd, index - VisibleRows(hwnd) + 1);
}

void Scroll(HWND hwnd, WPARAM request)
{
    const CListViewState& state = StateOf(hwnd);
    SetTop(hwnd, CControlSupport::ScrolledTop(request, state.top, VisibleRows(hwnd), static_cast<int>(state.rows.size())));
}

// Three rows for every notch of the wheel, towards the first row when it turns away from the user.
void ScrollByWheel(HWND hwnd, WPARAM wParam)
{
    // Integer division drops part notches. A notch towards the user (delta -120) moves the view 3
    // rows further down the list.
    SetTop(hwnd, StateOf(hwnd).top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
}

int ClientWidth(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right;
}

// The header spans the columns, moved with them, and at least the client width.
void PlaceHeader(HWND hwnd)
{
    const CListViewState& state = StateOf(hwnd);
    // Placed at x -left and at least client width + left wide, so the header reaches the client's
    // right edge even when the columns end short of it.
    if (state.header)
        MoveWindow(state.header, -state.left, 0, std::max(ClientWidth(hwnd) + state.left, TotalWidth(state)),
                   HeaderHeight(hwnd), TRUE);
}

// The horizontal bar shows while the columns are wider than the client area, in step with the scroll position.
void UpdateHorizontalBar(HWND hwnd)
{
    const CListViewState& state = StateOf(hwnd);
    UpdateBar(hwnd, SB_HORZ, TotalWidth(state), ClientWidth(hwnd), state.left);
}

// Scrolls the columns to `left`, kept where the last column ends at the right edge or further right.
void SetLeft(HWND hwnd, int left)
{
    CListViewState& state = StateOf(hwnd);
    const int before = state.left;
    // Columns 500 wide in a 300-pixel client allow positions 0 to 200; columns narrower than the
    // client force 0.
    state.left = std::clamp(left, 0, std::max(0, TotalWidth(state) - ClientWidth(hwnd)));
    if (state.left != before)
        InvalidateRect(hwnd, nullptr, TRUE);
    UpdateHorizontalBar(hwnd);
    // The header moves after the position is clamped, so it lines up with the rows.
    PlaceHeader(hwnd);
}

void ScrollHorizontally(HWND hwnd, WPARAM request)
{
    const int left = StateOf(hwnd).left;
    const int page = std::max(1, ClientWidth(hwnd));
    switch (LOWORD(request)) {
    case SB_LINELEFT:
        SetLeft(hwnd, left - CListViewControl::kHorizontalLine);
        break;
    case SB_LINERIGHT:
        SetLeft(hwnd, left + CListViewControl::kHorizontalLine);
        break;
    case SB_PAGELEFT:
        SetLeft(hwnd, left - page);
        break;
    case SB_PAGERIGHT:
        SetLeft(hwnd, left + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position arrives in the 16-bit high word.
        SetLeft(hwnd, HIWORD(request));
        break;
    case SB_LEFT:
        SetLeft(hwnd, 0);
        break;
    case SB_RIGHT:
        // The total width is past the furthest position, and SetLeft clamps it to the last one.
        SetLeft(hwnd, TotalWidth(StateOf(hwnd)));
        break;
    default:
        break;
    }
}

// The columns' widths or number changed: the header, the scroll position and the bar follow.
void ColumnsChanged(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, TRUE);
    // Setting the current position again re-clamps it for the new total width, refreshes the bar
    // and moves the header.
    SetLeft(hwnd, StateOf(hwnd).left);
}

HDITEMW HeaderItemOf(SColumn& column)
{
    HDITEMW item;
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    // pszText points into the column's own string, so the item is good only until that column
    // changes. MirrorColumn sends it at once.
    item.pszText = column.text.data();
    item.cxy = column.width;
    // Only the two alignment bits go to the header.
    item.fmt = column.format & 3;
    return item;
}

// Tells the header of column `index` as inserted (HDM_INSERTITEMW) or changed (HDM_SETITEMW).
void MirrorColumn(HWND hwnd, std::size_t index, UINT message)
{
    CListViewState& state = StateOf(hwnd);
    if (!state.header)
        return;
    HDITEMW item = HeaderItemOf(state.columns[index]);
    // The header uses the column's index as its item index, so both keep the same order.
    SendMessageW(state.header, message, index, reinterpret_cast<LPARAM>(&item));
}

void CreateHeader(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Created at the client's width and at the header height for the font set at this point;
    // PlaceHeader resizes it later.
    StateOf(hwnd).header = CreateWindowExW(0, CHeaderControl::kClassName, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                           client.right, HeaderHeight(hwnd), hwnd, nullptr, nullptr, nullptr);
}

// The list view's font is its header's too.
void SetFont(HWND hwnd, WPARAM font, LPARAM redraw)
{
    StateOf(hwnd).font = reinterpret_cast<HFONT>(font);
    if (HWND header = StateOf(hwnd).header)
        SendMessageW(header, WM_SETFONT, font, redraw);
    // A new font changes the header and row heights, so the header is resized and the top row
    // re-clamped.
    PlaceHeader(hwnd);
    SetTop(hwnd, StateOf(hwnd).top);
    if (LOWORD(static_cast<DWORD_PTR>(redraw)))
        InvalidateRect(hwnd, nullptr, TRUE);
}

// A user's choice: the item alone selected and focused.
void Choose(HWND hwnd, int index)
{
    if (!IsRow(StateOf(hwnd), index))
        return;
    // The other rows lose selection and focus first, so their notifications come before this
    // row's.
    ClearOthers(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED);
    ChangeState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    StateOf(hwnd).selectionMark = index;
    EnsureVisible(hwnd, index);
}

void ToggleCheck(HWND hwnd, int index)
{
    // State image 2 counts as checked, and any other index, including none, becomes checked.
    // Expects a valid row.
    const UINT checked = (StateOf(hwnd).rows[static_cast<std::size_t>(index)].state & LVIS_STATEIMAGEMASK) ==
                         INDEXTOSTATEIMAGEMASK(2);
    ChangeState(hwnd, index, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// ---- hit testing ----

int HitTest(HWND hwnd, LVHITTESTINFO& info)
{
    const CListViewState& state = StateOf(hwnd);
    info.flags = LVHT_NOWHERE;
    info.iItem = -1;
    info.iSubItem = 0;
    // x moves into column coordinates by adding the scroll. The point must lie below the header
    // and within the columns, and rows past the last give -1.
    const int x = info.pt.x + state.left;
    if (info.pt.y < HeaderHeight(hwnd) || x < 0 || x >= TotalWidth(state))
        return -1;
    const int index = state.top + (info.pt.y - HeaderHeight(hwnd)) / RowHeight(hwnd);
    if (!IsRow(state, index))
        return -1;
    // Columns are searched from the last one back, so the first whose left edge is at or before x
    // wins. With widths 100 and 80, x 150 is column 1.
    for (std::size_t column = state.columns.size(); column-- > 0;)
        if (x >= ColumnLeft(state, column)) {
            info.iSubItem = static_cast<int>(column);
            break;
        }
    const SFirstCell cell = FirstCell(hwnd, index);
    // The parts are in client coordinates, so the unshifted point is tested. Only column 0 holds
    // icons.
    if (info.iSubItem == 0 && PtInRect(&cell.stateIcon, info.pt))
        info.flags = LVHT_ONITEMSTATEICON;
    else if (info.iSubItem == 0 && PtInRect(&cell.icon, info.pt))
        info.flags = LVHT_ONITEMICON;
    else
        info.flags = LVHT_ONITEMLABEL;
    info.iItem = index;
    return index;
}

// The header's HDN_ITEMCLICKW becomes the list view's LVN_COLUMNCLICK to its own parent.
LRESULT HeaderNotified(HWND hwnd, const NMHDR& header)
{
    // Only item clicks from this view's own header are translated; anything else is answered with
    // 0.
    if (header.hwndFrom != StateOf(hwnd).header || header.code != HDN_ITEMCLICKW)
        return 0;
    NMLISTVIEW click;
    click.iItem = -1;
    // The header sends an NMHEADERW, whose first member is this NMHDR, so the cast reaches its
    // item.
    click.iSubItem = reinterpret_cast<const NMHEADERW&>(header).iItem;
    CControlNotifications::Notify(hwnd, click.hdr, LVN_COLUMNCLICK);
    return 0;
}

void Click(HWND hwnd, LPARAM lParam, UINT code)
{
    // Focus is set first so the selection paints in its focused form.
    SetFocus(hwnd);
    LVHITTESTINFO hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int index = HitTest(hwnd, hit);
    if (index >= 0) {
        // Only a single click on the state icon toggles, and only with LVS_EX_CHECKBOXES. A double
        // click only selects.
        if (code == NM_CLICK && hit.flags == LVHT_ONITEMSTATEICON && (StateOf(hwnd).extended & LVS_EX_CHECKBOXES))
            ToggleCheck(hwnd, index);
        Choose(hwnd, index);
    }
    NMITEMACTIVATE activate;
    activate.iItem = index;
    activate.iSubItem = hit.iSubItem;
    activate.ptAction = hit.pt;
    if (IsRow(StateOf(hwnd), index))
        activate.lParam = StateOf(hwnd).rows[static_cast<std::size_t>(index)].data;
    // The parent is told even about a click on no row, with iItem -1.
    CControlNotifications::Notify(hwnd, activate.hdr, code);
}

int FocusedRow(const CListViewState& state)
{
    for (std::size_t i = 0; i < state.rows.size(); ++i)
        if (state.rows[i].state & LVIS_FOCUSED)
            return static_cast<int>(i);
    return -1;
}

void PressKey(HWND hwnd, int key)
{
    const CListViewState& state = StateOf(hwnd);
    const int count = static_cast<int>(state.rows.size());
    if (count == 0)
        return;
    // With no focused row (-1), both Up and Down choose row 0.
    const int focused = FocusedRow(state);
    switch (key) {
    case VK_UP:
        Choose(hwnd, std::max(0, focused - 1));
        break;
    case VK_DOWN:
        Choose(hwnd, std::min(count - 1, focused + 1));
        break;
    case VK_HOME:
        Choose(hwnd, 0);
        break;
    case VK_END:
        Choose(hwnd, count - 1);
        break;
    case VK_SPACE:
        // Space toggles the focused row's box, and only with LVS_EX_CHECKBOXES.
        if (focused >= 0 && (state.extended & LVS_EX_CHECKBOXES))
            ToggleCheck(hwnd, focused);
        break;
    default:
        break;
    }
}

// ---- painting ----

UINT AlignmentOf(int format)
{
    // Only the low two bits choose the alignment, and any other value there gives left.
    switch (format & 3) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void DrawCellText(HDC hdc, const std::u16string& text, RECT cell, int format)
{
    // The padding narrows both sides, keeping the text clear of the column edges.
    cell.left += CListViewControl::kTextPadding;
    cell.right -= CListViewControl::kTextPadding;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignmentOf(format));
}

void PaintCheckBox(HDC hdc, const RECT& place, bool checked)
{
    // The box is centred in the state icon's place, whatever that place's size.
    const int left = place.left + (place.right - place.left - CListViewControl::kCheckBoxSize) / 2;
    const int top = place.top + (place.bottom - place.top - CListViewControl::kCheckBoxSize) / 2;
    const RECT box{left, top, left + CListViewControl::kCheckBoxSize, top + CListViewControl::kCheckBoxSize};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(hdc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!checked)
        return;
    // Two strokes make the tick, each stopping one pixel short of its end point, as Line draws.
    CControlNotifications::Line(hdc, left + 3, top + 6, left + 5, top + 9, COLOR_WINDOWTEXT);
    CControlNotifications::Line(hdc, left + 5, top + 9, left + 10, top + 3, COLOR_WINDOWTEXT);
}

void PaintImages(HWND hwnd, HDC hdc, int index)
{
    const CListViewState& state = StateOf(hwnd);
    const SRow& row = state.rows[static_cast<std::size_t>(index)];
    const SFirstCell cell = FirstCell(hwnd, index);
    // The state image index sits in bits 12 and up. Index i draws image i - 1 of the state list,
    // and 0 draws nothing.
    const UINT stateImage = (row.state & LVIS_STATEIMAGEMASK) >> 12;
    // Without a state list, checkboxes are drawn by hand, and index 2 draws as checked.
    if (state.stateImages && stateImage > 0)
        ImageList_Draw(state.stateImages, static_cast<int>(stateImage) - 1, hdc, cell.stateIcon.left,
                       cell.stateIcon.top + 1, ILD_TRANSPARENT);
    else if (!state.stateImages && (state.extended & LVS_EX_CHECKBOXES))
        PaintCheckBox(hdc, cell.stateIcon, stateImage == 2);
    if (state.smallImages && row.image >= 0)
        ImageList_Draw(state.smallImages, row.image, hdc, cell.icon.left, cell.icon.top + 1, ILD_TRANSPARENT);
}

// One item's cells; the text in the colour set into `hdc`, highlighted cells in the highlight colours.
void PaintRow(HWND hwnd, HDC hdc, int index, COLORREF textColor)
{
    const CListViewState& state = StateOf(hwnd);
    const SRow& row = state.rows[static_cast<std::size_t>(index)];
    // Selection shows only while the view has focus or has LVS_SHOWSELALWAYS.
    const bool shown = (row.state & LVIS_SELECTED) &&
                       (GetFocus() == hwnd || (GetWindowLongW(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS));
    const bool fullRow = (state.extended & LVS_EX_FULLROWSELECT) != 0;
    const SFirstCell first = FirstCell(hwnd, index);
    if (shown) {
        RECT highlight = fullRow ? RowRect(hwnd, index) : first.label;
        // A full-row highlight starts at the label, leaving the indent and icons unhighlighted.
        if (fullRow)
            highlight.left = first.label.left;
        FillRect(hdc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    PaintImages(hwnd, hdc, index);
    for (std::size_t column = 0; column < state.columns.size(); ++column) {
        const int left = ColumnX(state, column);
        RECT cell{left, first.label.top, left + state.columns[column].width, first.label.bottom};
        // Column 0's text starts half a padding after the icon rather than a full padding.
        if (column == 0)
            cell.left = first.label.left - CListViewControl::kTextPadding / 2;
        // Highlight text colours column 0 of a shown selection, or every column under full-row
        // selection.
        SetTextColor(hdc, shown && (column == 0 || fullRow) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        DrawCellText(hdc, CellText(row, column), cell, state.columns[column].format);
    }
    // The focus rectangle takes the highlight's shape and shows only while the view has focus.
    if ((row.state & LVIS_FOCUSED) && GetFocus() == hwnd) {
        RECT focus = fullRow ? RowRect(hwnd, index) : first.label;
        if (fullRow)
            focus.left = first.label.left;
        DrawFocusRect(hdc, &focus);
    }
}

void PaintGrid(HWND hwnd, HDC hdc, const RECT& client)
{
    const CListViewState& state = StateOf(hwnd);
    const int header = HeaderHeight(hwnd);
    // Each divider is the last pixel of a column, found from the next column's left edge.
    for (std::size_t column = 1; column <= state.columns.size(); ++column) {
        const int x = ColumnX(state, column) - 1;
        CControlNotifications::Line(hdc, x, header, x, client.bottom, COLOR_BTNFACE);
    }
    // Row lines run along each row's last pixel down to the client bottom, below the last row too.
    for (int y = header + RowHeight(hwnd) - 1; y < client.bottom; y += RowHeight(hwnd))
        CControlNotifications::Line(hdc, -state.left, y, TotalWidth(state) - state.left, y, COLOR_BTNFACE);
}

LRESULT CustomDraw(HWND hwnd, HDC hdc, DWORD stage, const RECT& rect, int index, COLORREF& textColor)
{
    NMLVCUSTOMDRAW draw;
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = hdc;
    draw.nmcd.rc = rect;
    // textColor goes to the parent and comes back with any colour it set.
    draw.clrText = textColor;
    draw.clrTextBk = GetSysColor(COLOR_WINDOW);
    // Item fields are filled only for a row; the whole-view stages pass -1.
    if (IsRow(StateOf(hwnd), index)) {
        const SRow& row = StateOf(hwnd).rows[static_cast<std::size_t>(index)];
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
        draw.nmcd.lItemlParam = row.data;
        draw.nmcd.uItemState = ((row.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                               ((row.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    }
    const LRESULT answer = CControlNotifications::Notify(hwnd, draw.nmcd.hdr, NM_CUSTOMDRAW);
    textColor = draw.clrText;
    return answer;
}

void PaintRows(HWND hwnd, HDC hdc, HFONT font, const RECT& client, LRESULT controlAnswer)
{
    const int count = static_cast<int>(StateOf(hwnd).rows.size());
    // The size is re-read on each pass because the parent's custom draw handling may delete rows.
    for (int index = StateOf(hwnd).top; index < count && index < static_cast<int>(StateOf(hwnd).rows.size());
         ++index) {
        const RECT row = RowRect(hwnd, index);
        if (row.top >= client.bottom)
            break;
        COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
        LRESULT answer = CDRF_DODEFAULT;
        if (controlAnswer & CDRF_NOTIFYITEMDRAW)
            answer = CustomDraw(hwnd, hdc, CDDS_ITEMPREPAINT, row, index, textColor);
        // Without CDRF_NEWFONT, the default font and text colour are put back, dropping any the
        // parent chose.
        if (!(answer & CDRF_NEWFONT)) {
            SelectObject(hdc, font);
            textColor = GetSysColor(COLOR_WINDOWTEXT);
        }
        if (!(answer & CDRF_SKIPDEFAULT) && IsRow(StateOf(hwnd), index))
            PaintRow(hwnd, hdc, index, textColor);
        // The default font is reselected after each row so that the next row starts from it.
        SelectObject(hdc, font);
        if (answer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(hwnd, hdc, CDDS_ITEMPOSTPAINT, row, index, textColor);
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    HFONT font = CControlSupport::FontOrDefault(StateOf(hwnd).font);
    HGDIOBJ previous = SelectObject(hdc, font);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(hdc, TRANSPARENT);
    COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
    // The prepaint answer decides whether rows are drawn and whether per-item notifications are
    // sent.
    const LRESULT answer = CustomDraw(hwnd, hdc, CDDS_PREPAINT, client, -1, textColor);
    if (!(answer & CDRF_SKIPDEFAULT)) {
        PaintRows(hwnd, hdc, font, client, answer);
        if (StateOf(hwnd).extended & LVS_EX_GRIDLINES)
            PaintGrid(hwnd, hdc, client);
    }
    // The post-paint stage is sent even when default painting was skipped.
    if (answer & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hwnd, hdc, CDDS_POSTPAINT, client, -1, textColor);
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

// ---- columns ----

int ContentWidth(HWND hwnd, std::size_t column)
{
    const CListViewState& state = StateOf(hwnd);
    int width = 0;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        int cell = CControlNotifications::TextWidth(state.font, CellText(state.rows[i], column)) +
                   2 * CListViewControl::kTextPadding;
        // For column 0, the label's offset inside the column, which includes the indent and icons,
        // is added. A label at 48 unscrolled with 60-pixel text needs 48 + 60 + 2 × padding.
        if (column == 0)
            cell += FirstCell(hwnd, static_cast<int>(i)).label.left + state.left;
        width = std::max(width, cell);
    }
    return width;
}

BOOL SetColumnWidth(HWND hwnd, WPARAM column, int width)
{
    CListViewState& state = StateOf(hwnd);
    if (column >= state.columns.size())
        return FALSE;
    // Both auto sizes fit the widest cell. The header variant also fits the title, and for the
    // last column it fills to the client's right edge.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        int content = ContentWidth(hwnd, column);
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            content = std::max(content, CControlNotifications::TextWidth(state.font, state.columns[column].text) +
                                            2 * CListViewControl::kTextPadding);
            if (column + 1 == state.columns.size()) {
                RECT client;
                GetClientRect(hwnd, &client);
                content = std::max(content, static_cast<int>(client.right) - ColumnLeft(state, column));
            }
        }
        width = content;
    }
    // A negative explicit width is stored as 0.
    state.columns[column].width = std::max(0, width);
    MirrorColumn(hwnd, column, HDM_SETITEMW);
    ColumnsChanged(hwnd);
    return TRUE;
}

void ApplyColumn(SColumn& column, const LVCOLUMNW& description)
{
    // Only masked fields change. A negative width becomes 0, and a null text keeps the title.
    if (description.mask & LVCF_FMT)
        column.format = description.fmt;
    if (description.mask & LVCF_WIDTH)
        column.width = std::max(0, description.cx);
    if ((description.mask & LVCF_TEXT) && description.pszText)
        column.text = description.pszText;
}

void CopyText(const std::u16string& text, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // Copies at most size - 1 characters and then a terminator, so "Name" into a 3-character
    // buffer gives "Na".
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(buffer, count);
    buffer[count] = 0;
}

LRESULT ColumnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CListViewState& state = StateOf(hwnd);
    // wParam is unsigned, so a negative index wraps and fails this check.
    const bool isColumn = wParam < state.columns.size();
    switch (message) {
    case LVM_INSERTCOLUMNW: {
        if (!lParam)
            return -1;
        SColumn column;
        ApplyColumn(column, *reinterpret_cast<const LVCOLUMNW*>(lParam));
        const std::size_t at = std::min(wParam, state.columns.size());
        state.columns.insert(state.columns.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
        // Only rows holding text at or past the new column shift; shorter rows already read the
        // new column as empty.
        for (SRow& row : state.rows)
            if (at < row.texts.size())
                row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), std::u16string());
        MirrorColumn(hwnd, at, HDM_INSERTITEMW);
        ColumnsChanged(hwnd);
        return static_cast<LRESULT>(at);
    }
    case LVM_SETCOLUMNW:
        if (!isColumn || !lParam)
            return FALSE;
        ApplyColumn(state.columns[wParam], *reinterpret_cast<const LVCOLUMNW*>(lParam));
        MirrorColumn(hwnd, wParam, HDM_SETITEMW);
        ColumnsChanged(hwnd);
        return TRUE;
    case LVM_GETCOLUMNW: {
        auto* description = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (!isColumn || !description)
            return FALSE;
        // fmt and cx are written whatever the mask says; text is written only with LVCF_TEXT.
        description->fmt = state.columns[wParam].format;
        description->cx = state.columns[wParam].width;
        if (description->mask & LVCF_TEXT)
            CopyText(state.columns[wParam].text, description->pszText, description->cchTextMax);
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (!isColumn)
            return FALSE;
        state.columns.erase(state.columns.begin() + static_cast<std::ptrdiff_t>(wParam));
        for (SRow& row : state.rows)
            if (wParam < row.texts.size())
                row.texts.erase(row.texts.begin() + static_cast<std::ptrdiff_t>(wParam));
        if (state.header)
            SendMessageW(state.header, HDM_DELETEITEM, wParam, 0);
        ColumnsChanged(hwnd);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return isColumn ? state.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        // The low word is sign-extended, so LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER arrive as
        // their negative values.
        return SetColumnWidth(hwnd, wParam, static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---- items ----

void SetText(SRow& row, std::size_t column, LPCWSTR text)
{
    // Grows the texts with empty strings until `column` exists. A null text stores an empty one.
    if (row.texts.size() <= column)
        row.texts.resize(column + 1);
    row.texts[column] = text ? text : u"";
}

LRESULT InsertItem(HWND hwnd, const LVITEMW* item)
{
    CListViewState& state = StateOf(hwnd);
    // Only sub-item 0 inserts a row. A negative index fails, and one past the end appends.
    if (!item || item->iSubItem != 0 || item->iItem < 0)
        return -1;
    SRow row;
    SetText(row, 0, (item->mask & LVIF_TEXT) ? item->pszText : nullptr);
    if (item->mask & LVIF_IMAGE)
        row.image = item->iImage;
    if (item->mask & LVIF_PARAM)
        row.data = item->lParam;
    if (item->mask & LVIF_INDENT)
        row.indent = std::max(0, item->iIndent);
    // Without LVIF_STATE, a checkbox view starts the row at state image 1, unchecked.
    if (item->mask & LVIF_STATE)
        row.state = item->state & item->stateMask;
    else if (state.extended & LVS_EX_CHECKBOXES)
        row.state = INDEXTOSTATEIMAGEMASK(1);
    const std::size_t at = std::min(static_cast<std::size_t>(item->iItem), state.rows.size());
    state.rows.insert(state.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // The selection mark moves down one when the row goes in at or above it.
    if (state.selectionMark >= static_cast<int>(at))
        ++state.selectionMark;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd);
    return static_cast<LRESULT>(at);
}

BOOL SetItem(HWND hwnd, const LVITEMW* item)
{
    CListViewState& state = StateOf(hwnd);
    if (!item || !IsRow(state, item->iItem) || item->iSubItem < 0)
        return FALSE;
    SRow& row = state.rows[static_cast<std::size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        SetText(row, static_cast<std::size_t>(item->iSubItem), item->pszText);
    // Text can go to any sub-item, but image, data and indent belong to the item alone.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        if (item->mask & LVIF_PARAM)
            row.data = item->lParam;
        if (item->mask & LVIF_INDENT)
            row.indent = std::max(0, item->iIndent);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // State goes through SetItemState, so focus and single selection stay exclusive and the parent
    // can veto. Its answer becomes the result.
    if (item->iSubItem == 0 && (item->mask & LVIF_STATE))
        return SetItemState(hwnd, item->iItem, item->state, item->stateMask);
    return TRUE;
}

BOOL GetItem(HWND hwnd, LVITEMW* item)
{
    const CListViewState& state = StateOf(hwnd);
    if (!item || !IsRow(state, item->iItem) || item->iSubItem < 0)
        return FALSE;
    const SRow& row = state.rows[static_cast<std::size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        CopyText(CellText(row, static_cast<std::size_t>(item->iSubItem)), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_IMAGE)
        item->iImage = row.image;
    if (item->mask & LVIF_PARAM)
        item->lParam = row.data;
    if (item->mask & LVIF_INDENT)
        item->iIndent = row.indent;
    // Only the state bits the caller asked for in stateMask come back.
    if (item->mask & LVIF_STATE)
        item->state = row.state & item->stateMask;
    return TRUE;
}

LRESULT DeleteItem(HWND hwnd, WPARAM index)
{
    CListViewState& state = StateOf(hwnd);
    if (!IsRow(state, static_cast<int>(index)))
        return FALSE;
    state.rows.erase(state.rows.begin() + static_cast<std::ptrdiff_t>(index));
    // Deleting the marked row clears the mark, and a mark below the deleted row moves up one.
    if (state.selectionMark == static_cast<int>(index))
        state.selectionMark = -1;
    else if (state.selectionMark > static_cast<int>(index))
        --state.selectionMark;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Re-clamps the top for the shorter list and refreshes the bar.
    SetTop(hwnd, state.top);
    return TRUE;
}

LRESULT NextItem(const CListViewState& state, int start, UINT flags)
{
    // A row must have every wanted bit. With no flags any row matches, so the result is the row
    // after `start`. A start of -1 searches from row 0.
    const UINT wanted = ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0) | ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0);
    for (int i = std::max(-1, start) + 1; i < static_cast<int>(state.rows.size()); ++i)
        if ((state.rows[static_cast<std::size_t>(i)].state & wanted) == wanted)
            return i;
    return -1;
}

BOOL ItemRect(HWND hwnd, WPARAM index, RECT* rect)
{
    if (!rect || !IsRow(StateOf(hwnd), static_cast<int>(index)))
        return FALSE;
    const SFirstCell cell = FirstCell(hwnd, static_cast<int>(index));
    // The rectangle's left field carries the requested part on input. Anything but icon or label
    // returns the whole row.
    switch (rect->left) {
    case LVIR_ICON:
        *rect = cell.icon;
        return TRUE;
    case LVIR_LABEL:
        *rect = cell.label;
        return TRUE;
    default:
        *rect = RowRect(hwnd, static_cast<int>(index));
        return TRUE;
    }
}

HIMAGELIST SetImageList(HWND hwnd, WPARAM kind, HIMAGELIST list)
{
    CListViewState& state = StateOf(hwnd);
    // Any kind other than small or state goes to the normal slot. The previous list is returned,
    // not destroyed.
    HIMAGELIST* slot = kind == LVSIL_SMALL ? &state.smallImages
                       : kind == LVSIL_STATE ? &state.stateImages
                                             : &state.normalImages;
    HIMAGELIST previous = *slot;
    *slot = list;
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

LRESULT ItemMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CListViewState& state = StateOf(hwnd);
    switch (message) {
    case LVM_INSERTITEMW:
        return InsertItem(hwnd, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW:
        return SetItem(hwnd, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW:
        return GetItem(hwnd, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || !IsRow(state, static_cast<int>(wParam)) || item->iSubItem < 0)
            return FALSE;
        SetText(state.rows[wParam], static_cast<std::size_t>(item->iSubItem), item->pszText);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || !IsRow(state, static_cast<int>(wParam)) || item->iSubItem < 0)
            return 0;
        const std::u16string& text = CellText(state.rows[wParam], static_cast<std::size_t>(item->iSubItem));
        CopyText(text, item->pszText, item->cchTextMax);
        // Returns the number of characters copied, or 0 without a buffer.
        return item->pszText && item->cchTextMax > 0
                   ? static_cast<LRESULT>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax - 1)))
                   : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item)
            return FALSE;
        const int index = static_cast<int>(static_cast<LPARAM>(wParam));
        // Index -1 changes every row through ChangeState without the exclusive rules. It returns
        // FALSE if any row refused, but still tries the rest.
        if (index != -1)
            return SetItemState(hwnd, index, item->state, item->stateMask);
        BOOL all = TRUE;
        for (int i = 0; i < static_cast<int>(StateOf(hwnd).rows.size()); ++i)
            all = ChangeState(hwnd, i, item->state, item->stateMask) && all;
        return all;
    }
    case LVM_GETITEMSTATE:
        return IsRow(state, static_cast<int>(wParam)) ? state.rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, wParam);
    case LVM_DELETEALLITEMS:
        state.rows.clear();
        state.selectionMark = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Setting the top to 0 also hides or resets the vertical bar.
        SetTop(hwnd, 0);
        return TRUE;
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(state.rows.size());
    case LVM_GETNEXTITEM:
        return NextItem(state, static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<UINT>(lParam));
    case LVM_GETSELECTIONMARK:
        return state.selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int previous = state.selectionMark;
        state.selectionMark = static_cast<int>(lParam);
        return previous;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, static_cast<int>(wParam));
        // The answer says whether the row exists, whether or not scrolling was needed.
        return IsRow(state, static_cast<int>(wParam));
    case LVM_GETTOPINDEX:
        return state.top;
    case LVM_HITTEST:
        return lParam ? HitTest(hwnd, *reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
    case LVM_GETITEMRECT:
        return ItemRect(hwnd, wParam, reinterpret_cast<RECT*>(lParam));
    case LVM_GETSTRINGWIDTHW:
        return lParam ? CControlNotifications::TextWidth(state.font, reinterpret_cast<LPCWSTR>(lParam)) : 0;
    case LVM_SETIMAGELIST:
        return reinterpret_cast<LRESULT>(SetImageList(hwnd, wParam, reinterpret_cast<HIMAGELIST>(lParam)));
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? state.smallImages
                                          : wParam == LVSIL_STATE ? state.stateImages
                                                                  : state.normalImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = state.extended;
        // A zero mask covers every bit, so wParam 0 with lParam LVS_EX_CHECKBOXES replaces the
        // whole style with checkboxes alone.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state.extended = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return state.extended;
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(state.header);
    default:
        return ColumnMessage(hwnd, message, wParam, lParam);
    }
}

} // namespace

LRESULT CListViewControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SETFONT is taken ahead of the common messages, so the header and layout follow the font
    // here.
    if (message == WM_SETFONT) {
        SetFont(hwnd, wParam, lParam);
        return 0;
    }
    LRESULT result = 0;
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CREATE:
        // The header is created once per window, here.
        CreateHeader(hwnd);
        return 0;
    case WM_NOTIFY:
        return lParam ? HeaderNotified(hwnd, *reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_GETDLGCODE:
        // Arrow keys and characters come to the view rather than to the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        Click(hwnd, lParam, NM_CLICK);
        return 0;
    case WM_LBUTTONDBLCLK:
        Click(hwnd, lParam, NM_DBLCLK);
        return 0;
    case WM_KEYDOWN:
        PressKey(hwnd, static_cast<int>(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(hwnd, wParam);
        return 0;
    case WM_HSCROLL:
        ScrollHorizontally(hwnd, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        ScrollByWheel(hwnd, wParam);
        return 0;
    case WM_SIZE:
        // A new client size changes how much shows, so both scroll positions are re-clamped and
        // the bars and header updated.
        SetLeft(hwnd, StateOf(hwnd).left);
        SetTop(hwnd, StateOf(hwnd).top);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Selection and focus drawing depend on focus, so the whole view repaints.
        InvalidateRect(hwnd, nullptr, TRUE);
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

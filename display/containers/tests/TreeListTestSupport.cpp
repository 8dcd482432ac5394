/*
 * A fixture that hosts a CTreeListCtrl in a visible popup parent window and watches what passes
 * between them. The constructor registers the parent class once, creates the parent and the list
 * with three columns and a small image list, then subclasses the list so WM_SETREDRAW and row
 * deletions are seen first. The parent's procedure reaches the running fixture through a global:
 * the tree's own messages are recorded and handed to an optional hook, and WM_NOTIFY is routed to
 * the tree's handlers. Helpers read rows back through list-view messages, and Expand and Collapse
 * queue operations with the item's current row.
 */
#include "TreeListTestSupport.h"

#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/ImageList.h"

#include <algorithm>
#include <ostream>

using display::CTreeListCtrl;

namespace {

constexpr const char16_t* kParentClass = u"TreeListTestParent";
constexpr UINT kListId = 101;

// The fixture the window procedures report to; set in the constructor, cleared in the destructor,
// and while null the parent does only default processing.
TreeListTest* g_running = nullptr;
// The list's procedure from before subclassing, to which WatchedListProc forwards.
WNDPROC g_listProc = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_running ? g_running->OnParentMessage(hwnd, message, wParam, lParam)
                     : DefWindowProcW(hwnd, message, wParam, lParam);
}

// As the Win32 list view does: a deleted selected row hands the selection to
// the row now at its place, or to the last row.
LRESULT DeleteMovingSelection(HWND hwnd, WPARAM row)
{
    // The selection is read before deleting, since the row's state goes with it.
    const bool selected = CallWindowProcW(g_listProc, hwnd, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
    const LRESULT deleted = CallWindowProcW(g_listProc, hwnd, LVM_DELETEITEM, row, 0);
    const auto count = static_cast<WPARAM>(CallWindowProcW(g_listProc, hwnd, LVM_GETITEMCOUNT, 0, 0));
    if (deleted && selected && count > 0) {
        LVITEMW moved;
        moved.state = LVIS_SELECTED | LVIS_FOCUSED;
        moved.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // The next row takes the selection, or the last one: deleting row 4 of 5 leaves 4 rows, so
        // row min(4, 3) = 3 is selected. Calls go to g_listProc directly so they do not re-enter
        // WatchedListProc.
        CallWindowProcW(g_listProc, hwnd, LVM_SETITEMSTATE, std::min(row, count - 1), reinterpret_cast<LPARAM>(&moved));
    }
    return deleted;
}

LRESULT WatchedListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reports every redraw switch to the fixture, then still passes it on.
    if (message == WM_SETREDRAW && g_running)
        g_running->OnRedraw(wParam != 0);
    // Only when the fixture asks for it; otherwise deletion goes straight to the list.
    if (message == LVM_DELETEITEM && g_running && g_running->MovesSelectionOnDelete())
        return DeleteMovingSelection(hwnd, wParam);
    return CallWindowProcW(g_listProc, hwnd, message, wParam, lParam);
}

void AddColumn(HWND list, int index, std::u16string title, int width)
{
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = width;
    // pszText points into title, which lives until the send returns.
    column.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

LVITEMW Row(HWND list, int row, UINT mask)
{
    LVITEMW item;
    item.mask = mask;
    item.iItem = row;
    // Only state-image bits are asked for; StateImage shifts them down by 12 to get the index.
    item.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const SParentMessage& message)
{
    return out << "{" << message.message << ", " << static_cast<LPARAM>(message.code) << ", " << message.item << "}";
}

TreeListTest::TreeListTest()
{
    InitCommonControls();
    // A static local, so the class is registered once per process and every later fixture reuses
    // the result.
    static const bool registered = [] {
        WNDCLASSEXW parentClass;
        parentClass.lpfnWndProc = &ParentProc;
        parentClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        parentClass.lpszClassName = kParentClass;
        return RegisterClassExW(&parentClass) != 0;
    }();
    EXPECT_TRUE(registered) << "the parent's class";
    // Set before the parent exists, so messages sent while it is created already reach this
    // fixture.
    g_running = this;
    m_parent = CreateWindowExW(0, kParentClass, u"", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr,
                               nullptr, nullptr);
    EXPECT_TRUE(m_tree.Create(m_parent, RECT{0, 0, 480, 380}, kListId)) << "the list window";
    HWND list = m_tree.Window();
    AddColumn(list, 0, u"Label", 200);
    AddColumn(list, 1, u"Value", 100);
    AddColumn(list, 2, u"Unit", 80);
    m_images = ImageList_Create(16, 16, ILC_COLOR32, 8, 8);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    ShowWindow(list, SW_SHOW);
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedListProc)));
}

TreeListTest::~TreeListTest()
{
    // Destroying the parent also destroys the list, while g_running still points here.
    DestroyWindow(m_parent);
    ImageList_Destroy(m_images);
    g_running = nullptr;
}

LRESULT TreeListTest::OnParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tree's messages carry a code in wParam and an item in lParam; the hook may call the tree
    // again from inside this handler.
    if (message >= CTreeListCtrl::kSelChanged && message <= CTreeListCtrl::kItemCollapsed) {
        const SParentMessage recorded{message, wParam, static_cast<int>(lParam)};
        m_messages.push_back(recorded);
        if (m_onMessage)
            m_onMessage(recorded);
        return 0;
    }
    if (message == WM_NOTIFY && lParam)
        return RouteNotification(*reinterpret_cast<NMHDR*>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// As the tab strip passes the lists' notifications on.
LRESULT TreeListTest::RouteNotification(NMHDR& header)
{
    // Tip notifications come from the tip window, so the tree is found from idFrom, which holds
    // the list's handle; all others through hwndFrom.
    if (header.code == TTN_GETDISPINFOW) {
        if (CTreeListCtrl* tree = CTreeListCtrl::FromWindow(reinterpret_cast<HWND>(header.idFrom)))
            tree->OnToolTip(reinterpret_cast<NMTTDISPINFOW&>(header));
        return 0;
    }
    CTreeListCtrl* tree = CTreeListCtrl::FromWindow(header.hwndFrom);
    if (!tree)
        return 0;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        return tree->OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
    case NM_CUSTOMDRAW:
        // No answer from OnCustomDraw means default drawing.
        return tree->OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header)).value_or(CDRF_DODEFAULT);
    case NM_CLICK:
    case NM_DBLCLK:
        // True for a single click, false for a double click.
        tree->OnClick(reinterpret_cast<const NMITEMACTIVATE&>(header), header.code == NM_CLICK);
        return 0;
    default:
        return 0;
    }
}

int TreeListTest::Add(std::u16string id, int parent, int iconCode, int type, bool menuVisible)
{
    display::STreeListItemSpec spec;
    spec.label = u"Label " + id;
    spec.id = std::move(id);
    spec.iconCode = iconCode;
    spec.type = type;
    spec.menuVisible = menuVisible;
    spec.parent = parent;
    const int handle = m_tree.InsertItem(std::move(spec));
    EXPECT_GE(handle, 0) << "item taken";
    return handle;
}

std::vector<int> TreeListTest::RowItems() const
{
    std::vector<int> items;
    const int count = static_cast<int>(SendMessageW(m_tree.Window(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        items.push_back(static_cast<int>(Row(m_tree.Window(), row, LVIF_PARAM).lParam));
    return items;
}

int TreeListTest::StateImage(int row) const
{
    return static_cast<int>(Row(m_tree.Window(), row, LVIF_STATE).state >> 12);
}

int TreeListTest::Image(int row) const
{
    return Row(m_tree.Window(), row, LVIF_IMAGE).iImage;
}

std::u16string TreeListTest::CellText(int row, int column) const
{
    // Zero-filled, so a failed read gives an empty string.
    char16_t buffer[256] = {};
    LVITEMW cell;
    cell.iSubItem = column;
    cell.pszText = buffer;
    cell.cchTextMax = 256;
    SendMessageW(m_tree.Window(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    return buffer;
}

int TreeListTest::SelectedRow() const
{
    // Starting at -1 searches from the first row; the result is -1 when no row is selected.
    return static_cast<int>(SendMessageW(m_tree.Window(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<SParentMessage> TreeListTest::TakeMessages()
{
    return std::exchange(m_messages, {});
}

void TreeListTest::ExpectRowsConsistent(const std::string& label) const
{
    SCOPED_TRACE(label);
    const std::vector<int> rows = RowItems();
    // Marks items that own a row; every other item must hold -1, and handles must rise down the
    // rows.
    std::vector<bool> claimed(static_cast<std::size_t>(m_tree.ItemCount()), false);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const display::CTreeListItem* item = m_tree.Item(rows[row]);
        ASSERT_NE(item, nullptr) << "row " << row << " names an item";
        EXPECT_EQ(item->row, static_cast<int>(row)) << "the row field of item " << rows[row];
        EXPECT_TRUE(row == 0 || rows[row - 1] < rows[row]) << "row " << row << " follows the array's order";
        claimed[static_cast<std::size_t>(rows[row])] = true;
    }
    for (int handle = 0; handle < m_tree.ItemCount(); ++handle) {
        if (!claimed[static_cast<std::size_t>(handle)]) {
            EXPECT_EQ(m_tree.Item(handle)->row, -1) << "item " << handle << " claims no row";
        }
    }
}

void TreeListTest::Expand(int item, bool all)
{
    const display::CTreeListItem* entry = m_tree.Item(item);
    // An unknown handle is queued with row -1.
    m_tree.QueueOperation(CTreeListCtrl::kExpand, item, entry ? entry->row : -1, all);
}

void TreeListTest::Collapse(int item)
{
    const display::CTreeListItem* entry = m_tree.Item(item);
    m_tree.QueueOperation(CTreeListCtrl::kCollapse, item, entry ? entry->row : -1, false);
}

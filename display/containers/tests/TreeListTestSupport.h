#pragma once
// The tree lists' test fixture: a visible parent window that records the
// messages 1125 to 1127 the list sends it (or a command window is sent),
// passes the list's notifications (item changes, custom draw, clicks,
// tooltip requests) to the tree list as the navigation control does, and
// lets a test act from inside a handler; the list has the three columns, a
// 16-pixel small-image list, a watch on WM_SETREDRAW and, when asked, the
// Win32 list view's habit of moving the selection off a deleted row.
#include "display/containers/TreeListCtrl.h"
#include "platform/loop/LoopVirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct SParentMessage {
    UINT message = 0;
    WPARAM code = 0;
    int item = -1;
    bool operator==(const SParentMessage&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SParentMessage& message);

class TreeListTest : public ::testing::Test {
public:
    // The parent window's procedure.
    LRESULT OnParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnRedraw(bool on) { m_redraws.push_back(on); }
    bool MovesSelectionOnDelete() const { return m_moveSelectionOnDelete; }
    LRESULT RouteNotification(NMHDR& header);

protected:
    TreeListTest();
    ~TreeListTest() override;

    // Adds an item and expects it taken.
    int Add(std::u16string id, int parent = -1, int iconCode = 0, int type = 0, bool menuVisible = true);
    // The item handles of the list's rows, from the first row on.
    std::vector<int> RowItems() const;
    int StateImage(int row) const;
    int Image(int row) const;
    std::u16string CellText(int row, int column) const;
    int SelectedRow() const;
    // The recorded messages since the last call.
    std::vector<SParentMessage> TakeMessages();
    // Every row names an item whose row field is that row, the rows follow
    // the array's order, and no other item claims a row.
    void ExpectRowsConsistent(const std::string& label) const;

    void Expand(int item, bool all = false);
    void Collapse(int item);

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    HWND m_parent = nullptr;
    HIMAGELIST m_images = nullptr;
    display::CTreeListCtrl m_tree;
    std::vector<SParentMessage> m_messages;
    std::vector<bool> m_redraws;
    // The list moves the selection off a deleted row, as the Win32 list view does.
    bool m_moveSelectionOnDelete = false;
    // Called for every recorded message, after recording it.
    std::function<void(const SParentMessage&)> m_onMessage;
};

inline SParentMessage SelChanged(int item)
{
    return {display::CTreeListCtrl::kSelChanged, display::CTreeListCtrl::kSelChangedCode, item};
}
inline SParentMessage Expanded(int item)
{
    return {display::CTreeListCtrl::kItemExpanded, display::CTreeListCtrl::kExpansionCode, item};
}
inline SParentMessage Collapsed(int item)
{
    return {display::CTreeListCtrl::kItemCollapsed, display::CTreeListCtrl::kExpansionCode, item};
}

#pragma once
// CModuleTabCtrl: the navigation control's strip of module tabs along the
// bottom edge (the dialog's "SysTabControl32", subclassed) and the modules,
// one CTreeListCtrl each, whose lists are children of the tab control; a
// module's number is its tab's index. The strip swallows focus changes,
// passes the lists' notifications and the characters typed to the tree
// lists, shows the wait cursor during a tree update, and turns the lists'
// messages 1125 to 1127 into the command window's: the module's number and
// the item (1125), or each child of the item, and the children of expanded
// children (1126, 1127). The messages name the module of the list that sent
// them, which need not be the current one.
#include "display/containers/TreeListCtrl.h"

#include <memory>
#include <vector>

namespace display {

class CModuleTabCtrl {
public:
    static constexpr WORD kTabImageBitmap = 202;
    static constexpr COLORREF kTabImageMask = RGB(255, 0, 0);
    static constexpr UINT kFirstListId = 101;
    // The list area inside the tab control's client area: left, top, right,
    // and the gap above the first tab.
    static constexpr int kListInsetLeft = 4;
    static constexpr int kListInsetTop = 4;
    static constexpr int kListInsetRight = 5;
    static constexpr int kListGapAboveTabs = 5;

    CModuleTabCtrl();
    ~CModuleTabCtrl();
    CModuleTabCtrl(const CModuleTabCtrl&) = delete;
    CModuleTabCtrl& operator=(const CModuleTabCtrl&) = delete;

    // Subclasses the tab control; false when it is no window.
    bool Attach(HWND tabs);
    HWND Window() const { return m_tabs; }
    HIMAGELIST TabImages() const { return m_tabImages; }

    void SetCommandWindow(HWND commandWindow) { m_commandWindow = commandWindow; }
    HWND CommandWindow() const { return m_commandWindow; }

    int ModuleCount() const { return static_cast<int>(m_modules.size()); }
    // Null for a number that names no module.
    CTreeListCtrl* Module(int module) const;
    // The module of a tree list; -1 for none of this strip's.
    int ModuleOf(const CTreeListCtrl* list) const;
    int CurrentModule() const { return m_current; }
    CTreeListCtrl* Current() const { return Module(m_current); }
    void AddModule(std::unique_ptr<CTreeListCtrl> module);

    // Makes the module current and lays it out; nothing when it already is.
    void ShowModule(int module);
    // The tab the user chose becomes the current module.
    void OnTabChanged();
    // Places the current list above the tabs and hides the previous one.
    void Layout();

private:
    static LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(NMHDR& header);
    void PassOnSelection(int item);
    void PassOnChildren(UINT message, int item);
    void PassOnChildren(UINT message, const CTreeListCtrl& list, int module, int item);

    HWND m_tabs = nullptr;
    WNDPROC m_tabProc = nullptr;
    std::vector<std::unique_ptr<CTreeListCtrl>> m_modules;
    int m_current = -1;
    int m_previous = -1;
    HWND m_commandWindow = nullptr;
    HIMAGELIST m_tabImages = nullptr;
};

} // namespace display

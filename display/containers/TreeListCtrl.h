#pragma once
// CTreeListCtrl: one module of the navigation control, a tree drawn inside a
// plain report-view list ("SysListView32"). The whole tree is an array of
// CTreeListItem; a row exists only for an item that is displayable and whose
// ancestors all have rows and are expanded, so the rows are always in the
// array's depth-first order. A row shows the item's label indented by its
// depth with a plus or minus button as its state image (bitmap 129 of the
// module: plus, minus, blank) and its image from the module's image list;
// its lParam is the item handle.
//
// Expanding, collapsing and re-showing items run as operations of one queue
// shared by every tree list of the module: the notifications the list sends
// its parent are synchronous, so a handler that asks for more work while a
// queue run is in progress has its request appended and carried out by the
// same run afterwards, never recursively. Every run suspends redraw through
// a counter shared the same way, so nested batches repaint once.
//
// The list window is not subclassed: its parent passes the selection
// notifications, custom draw, clicks, keys and tooltip requests on
// (OnItemChanged, OnCustomDraw, OnClick, OnKey, OnToolTip) and finds the
// tree list of a list window through FromWindow. The icon code's bits beside
// the image make a row's label bold (0x100) and colour its text: 0x1000
// red, 0x2000 blue, both yellow, 0x4000 dark blue over the others. A tip
// shows a label that runs past the list's right edge.
#include "display/containers/TreeListItem.h"
#include "platform/com/Variant.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

class CTreeListCtrl {
public:
    // To the parent window, lParam the item handle.
    static constexpr UINT kSelChanged = 1125;
    static constexpr UINT kItemExpanded = 1126;
    static constexpr UINT kItemCollapsed = 1127;
    static constexpr WPARAM kSelChangedCode = static_cast<WPARAM>(-451);
    static constexpr WPARAM kExpansionCode = static_cast<WPARAM>(-455);

    static constexpr WORD kStateImageBitmap = 129;
    static constexpr COLORREF kStateImageMask = RGB(255, 0, 0);
    // State images: the button of a row.
    enum EButton { kCollapsedButton = 1, kExpandedButton = 2, kNoButton = 3 };

    static constexpr int kBoldLabel = 0x100;
    static constexpr int kRedText = 0x1000;
    static constexpr int kBlueText = 0x2000;
    static constexpr int kDarkBlueText = 0x4000;
    // Left of the icon: the width of the button a single click acts on.
    static constexpr int kButtonWidth = 16;

    enum EOperationKind { kCollapse = 0, kExpand = 1, kUpdateVisibility = 2 };
    struct TreeListOperation {
        CTreeListCtrl* list = nullptr;
        EOperationKind kind = kCollapse;
        int item = -1;
        int row = -1;
        bool expandAll = false;
    };

    CTreeListCtrl();
    ~CTreeListCtrl();
    CTreeListCtrl(const CTreeListCtrl&) = delete;
    CTreeListCtrl& operator=(const CTreeListCtrl&) = delete;

    // Creates the hidden list window (child, border, tab stop, report view,
    // single selection, selection always shown) with its state images.
    bool Create(HWND parent, const RECT& rect, UINT controlId);
    HWND Window() const { return m_list; }
    // The tree list of a list window made by Create; null for any other window.
    static CTreeListCtrl* FromWindow(HWND list);

    void SetLanguage(std::u16string language) { m_language = std::move(language); }
    const std::u16string& GetLanguage() const { return m_language; }
    void SetModuleId(std::u16string moduleId) { m_moduleId = std::move(moduleId); }
    const std::u16string& GetModuleId() const { return m_moduleId; }
    void SetInitialExpandLevel(int level) { m_initialExpandLevel = level; }

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Null for a handle that names no item.
    const CTreeListItem* Item(int item) const;

    // The new item's handle; -1 when the parent names no item or the item
    // would break the depth-first order (the parent is neither the last
    // item nor one of its ancestors).
    int InsertItem(STreeListItemSpec spec);
    // Column 0 the label, 1 the value, 2 the unit (shown in the list's language).
    void SetColumnText(int item, int column, std::u16string text);
    void SetIcon(int item, int iconCode);
    void SetValidity(int item, bool valid);
    void SetDisplayValidity(int item, bool displayValid);
    void SetMenuVisibility(int item, bool menuVisible);

    // The host's menu entries (rows of name, flags, entry kind) decide which children are menu visible.
    void UpdateMenu(int item, const VARIANT& menu);
    // Rows of (label reference, label, second text).
    void SetConditionalLabels(int item, const VARIANT& labels);
    // The label of the reference from the conditional labels; an empty reference repeats the last one.
    void UpdateLabelRef(int item, const VARIANT& reference);

    // Selects the item, expanding up to nine collapsed ancestors to reach it,
    // else the nearest visible item (after it first when `forward`); false
    // when no item is visible.
    bool SelectItem(int item, bool forward);
    // "id/id/...", optionally followed by "|options|" ("Jump=true" reports the last item only).
    void ExpandPath(std::u16string_view path);
    // Announces the roots to the command window and, with an initial expand
    // level above 0, expands every root that has menus below it.
    void ExpandRoot(HWND commandWindow, int moduleNumber);

    // LVN_ITEMCHANGED of the list; the answer is 1.
    LRESULT OnItemChanged(const NMLISTVIEW& change);
    // NM_CUSTOMDRAW of the list; nothing for a stage it does not handle.
    std::optional<LRESULT> OnCustomDraw(NMLVCUSTOMDRAW& draw);
    // NM_CLICK (`click`) or NM_DBLCLK: a single click on the button, or a
    // double click right of the button's left edge, toggles the item.
    void OnClick(const NMITEMACTIVATE& activate, bool click);
    // Return, Left, Right and the numeric pad's *, + and - (or the
    // characters of those codes) on the selected row.
    void OnKey(int code);
    // TTN_GETDISPINFOW of the list's tip.
    void OnToolTip(NMTTDISPINFOW& request);
    HWND ToolTipWindow() const { return m_toolTip; }
    // The text colour of an icon code; nothing for the list's own.
    static std::optional<COLORREF> TextColour(int iconCode);

    // The tree list whose message to its parent is being sent; null outside such a call.
    static CTreeListCtrl* Notifying();

    // The wait cursor while redraw is suspended and the cursor is over the list.
    bool ShowBusyCursor() const;
    // false suspends redraw, true resumes it; nested pairs count.
    void SetStackedRedraw(bool redraw);
    static int StackedRedrawCount();

    void QueueOperation(EOperationKind kind, int item, int row, bool expandAll);

private:
    class CUpdating;

    bool IsItem(int item) const { return item >= 0 && item < ItemCount(); }
    bool IsVisible(int item) const;
    bool IsInSubtree(int item, int root) const;
    // The first handle after the item's descendants.
    int SubtreeEnd(int item) const;
    EButton ButtonOf(const CTreeListItem& item) const;

    void CarryOut(const TreeListOperation& operation);
    void Expand(int item, bool all);
    // Rows for the displayable descendants of `item` from list position
    // `position` on; the position after the last of them.
    int InsertDescendantRows(int item, bool all, int position);
    void Collapse(int item);
    void UpdateVisibility(int item);
    void ShowRows(int item);
    void HideRows(int item);
    void ReannounceChildren(int parent);

    // The row's index; -1 when the item already has a row or is not displayable.
    int InsertRow(int position, int item);
    void Renumber(int from);
    void RefreshRow(const CTreeListItem& item);
    void WriteColumn(const CTreeListItem& item, int column);
    void UpdateButton(int item, EButton state);
    void UpdateShown(int item);
    void SetMenuVisibilities(int item, const VARIANT& menu);

    int SelectedItem() const;
    void SelectRow(int row);
    int RowCount() const;
    int ItemOfRow(int row) const;
    void DeleteRow(int row);
    void NotifyParent(UINT message, WPARAM code, int item);
    void CreateToolTip();
    HFONT BoldFont();
    int CursorRow() const;
    void Toggle(int item);

    HWND m_list = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    std::vector<CTreeListItem> m_items;
    bool m_updating = false;
    std::u16string m_language;
    std::u16string m_moduleId;
    int m_initialExpandLevel = 0;
    int m_rowDeletions = 0;
    int m_lastSelected = -1;
    int m_reselecting = 0;
    int m_pathWalks = 0;
    HFONT m_boldFont = nullptr;
    HWND m_toolTip = nullptr;
    // The label rectangle last asked for a tip, and whether the tip got a text.
    RECT m_toolTipLabel{0, 0, 0, 0};
    bool m_toolTipShown = false;
};

} // namespace display

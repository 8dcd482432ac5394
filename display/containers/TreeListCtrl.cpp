/*
 * Shows a tree of items in a report-mode list view, giving a row only to items that can be
 * displayed and whose ancestors are expanded. Items live in m_items in depth-first order, each
 * knowing its level, parent, children, texts, icon code and current row (-1 without one). A row's
 * lParam holds its item's index, so ItemOfRow maps rows back, and Renumber brings the stored rows
 * up to date after rows are inserted or deleted. Expansion, collapse and visibility changes go
 * through a queue that all lists of the module share; the first queuing call runs it to the end,
 * with drawing held off through a nested counter. The list's notices reach the On* methods,
 * selection and expansion are reported to the parent window through NotifyParent, and CUpdating
 * plus the deletion and path-walk counters tell OnItemChanged which changes the class made itself.
 */
#include "display/containers/TreeListCtrl.h"

#include "display/base/LanguageText.h"
#include "display/base/VariantTable.h"
#include "display/base/WideText.h"
#include "platform/outside/lensroot/Logger.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/ImageList.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace display {
namespace {

// Shared by every tree list of the module.
int g_redrawCounter = 0;
// Records of expansions, collapses and visibility updates. The call that adds the first record
// runs the whole queue, and records added while it runs are appended and carried out by that same
// run, in order.
std::deque<CTreeListCtrl::TreeListOperation> g_operations;
// Maps each created list window to its object for FromWindow; entries are added in Create and
// removed in the destructor.
std::map<HWND, CTreeListCtrl*> g_lists;
// The list whose NotifyParent call is in progress, so that the parent can tell which list sent a
// message; nullptr outside such a call.
CTreeListCtrl* g_notifying = nullptr;

// A report view with single selection that keeps its selection visible when the list loses focus.
constexpr DWORD kListStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
// Upper bound on the expansions SelectItem tries in order to make a hidden item visible.
constexpr int kMaxSelectExpansions = 9;
// Flag bit in the second column of a menu table that keeps an entry out of the shown set.
constexpr UINT kHiddenMenuEntry = 0x04;

// The images 0 and 1 of the standard image list are closed folders; 6 and 7 are them opened.
int FolderIcon(int iconCode, CTreeListCtrl::EButton state)
{
    // Example: code 6 with a collapsed button gives 0, and code 1 with an expanded one gives 7;
    // any other code is returned unchanged in both directions.
    if (state == CTreeListCtrl::kCollapsedButton)
        return iconCode == 6 ? 0 : iconCode == 7 ? 1 : iconCode;
    return iconCode == 0 ? 6 : iconCode == 1 ? 7 : iconCode;
}

bool IsFolderIcon(int iconCode)
{
    return iconCode == 0 || iconCode == 1 || iconCode == 6 || iconCode == 7;
}

// Converts any VARIANT to text through a BSTR coercion; a value that cannot be converted yields an
// empty string instead of an error.
std::u16string TextOf(const VARIANT& value)
{
    plat::CVariant text;
    if (FAILED(text.ChangeType(VT_BSTR, &value)))
        return {};
    return std::u16string(plat::BstrView(text.bstrVal));
}

// The flags of a menu entry as a number; 0 when they are no number.
UINT MenuEntryFlags(const plat::CVariant& flags)
{
    plat::CVariant number;
    if (FAILED(number.ChangeType(VT_I4, &flags)))
        return 0;
    // Only the low 8 bits count as flags, so a value of 0x104 reads as 0x04, the hidden bit.
    return static_cast<UINT>(number.lVal) & 0xFF;
}

// The names of the entries that fill the menu: a name, not hidden, an entry kind.
std::set<std::u16string> ShownMenuEntries(const CVariantTable& table)
{
    std::set<std::u16string> names;
    for (ULONG row = 0; row < table.RowCount(); ++row) {
        plat::CVariant name;
        plat::CVariant flags;
        plat::CVariant kind;
        table.Element(row, 0, name);
        table.Element(row, 1, flags);
        table.Element(row, 2, kind);
        // Columns are 0 for the name, 1 for the flags and 2 for the kind; an entry whose kind is
        // not a 16-bit integer is left out whatever its flags are.
        if (name.vt != VT_EMPTY && kind.vt == VT_I2 && !(MenuEntryFlags(flags) & kHiddenMenuEntry))
            names.insert(table.Text(row, 0));
    }
    return names;
}

// "Jump=true" in the options after the first "|".
bool IsJumpPath(std::u16string_view path)
{
    // The search starts at the "|", so "a/b|Jump=true" counts but "Jump=true/a" does not.
    const std::size_t options = path.find(u'|');
    return options != std::u16string_view::npos && path.substr(options).find(u"Jump=true") != std::u16string_view::npos;
}

std::vector<std::u16string_view> PathSegments(std::u16string_view path)
{
    // Everything from the first "|" on is options, not segments. Example: "a//b/c|Jump=true" gives
    // "a", "b" and "c", and the empty piece between the two slashes is dropped.
    path = path.substr(0, path.find(u'|'));
    std::vector<std::u16string_view> segments;
    while (!path.empty()) {
        const std::size_t slash = path.find(u'/');
        const std::u16string_view segment = path.substr(0, slash);
        if (!segment.empty())
            segments.push_back(segment);
        if (slash == std::u16string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

} // namespace

// Raises the updating flag, so that the list's notifications of the class's own row changes are ignored.
class CTreeListCtrl::CUpdating {
public:
    // The previous value is kept and restored, so nested guards leave the flag raised until the
    // outermost one ends.
    explicit CUpdating(CTreeListCtrl& list) : m_list(list), m_before(list.m_updating) { list.m_updating = true; }
    ~CUpdating() { m_list.m_updating = m_before; }
    CUpdating(const CUpdating&) = delete;
    CUpdating& operator=(const CUpdating&) = delete;

private:
    CTreeListCtrl& m_list;
    bool m_before;
};

CTreeListCtrl::CTreeListCtrl() = default;

CTreeListCtrl::~CTreeListCtrl()
{
    // A record still queued for this list is skipped by the run that holds it.
    for (TreeListOperation& operation : g_operations)
        if (operation.list == this)
            operation.list = nullptr;
    // The pointers in queued records were cleared above; the windows, the state image list and the
    // bold font belong to this object and are released here.
    if (m_toolTip && IsWindow(m_toolTip))
        DestroyWindow(m_toolTip);
    if (m_list) {
        // The map entry goes before the window, so messages sent while the window is destroyed
        // find no object through FromWindow.
        g_lists.erase(m_list);
        if (IsWindow(m_list))
            DestroyWindow(m_list);
    }
    if (m_stateImages)
        ImageList_Destroy(m_stateImages);
    if (m_boldFont)
        DeleteObject(m_boldFont);
}

bool CTreeListCtrl::Create(HWND parent, const RECT& rect, UINT controlId)
{
    // A second call on an object that already has a window fails without creating another.
    if (m_list)
        return false;
    InitCommonControls();
    // The control id travels in the menu parameter, as it does for child windows.
    m_list = CreateWindowExW(0, WC_LISTVIEWW, u"", kListStyle, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(controlId)), nullptr, nullptr);
    if (!m_list)
        return false;
    g_lists[m_list] = this;
    // Holds the expand and collapse button images; a row picks one through INDEXTOSTATEIMAGEMASK
    // with an EButton value.
    m_stateImages = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 3, 1);
    if (HBITMAP buttons = LoadBitmapW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(kStateImageBitmap))) {
        // kStateImageMask is the colour treated as transparent when the bitmap is cut into 16x16
        // images; if the bitmap cannot be loaded, the image list stays empty.
        ImageList_AddMasked(m_stateImages, buttons, kStateImageMask);
        DeleteObject(buttons);
    }
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(m_stateImages));
    CreateToolTip();
    return true;
}

// One tool, the list itself, whose text the list's parent is asked for each time.
void CTreeListCtrl::CreateToolTip()
{
    // TTS_ALWAYSTIP shows the tip even while the window is inactive, and TTS_NOPREFIX keeps
    // ampersands in the text as they are.
    m_toolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, m_list, nullptr,
                                nullptr, nullptr);
    if (!m_toolTip)
        return;
    TTTOOLINFOW tool;
    tool.cbSize = sizeof(tool);
    // With TTF_IDISHWND the list window itself is the tool, and LPSTR_TEXTCALLBACKW makes the tip
    // ask the window in hwnd, the list's parent, for its text each time.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent(m_list);
    tool.uId = reinterpret_cast<UINT_PTR>(m_list);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

CTreeListCtrl* CTreeListCtrl::FromWindow(HWND list)
{
    const auto found = g_lists.find(list);
    return found == g_lists.end() ? nullptr : found->second;
}

const CTreeListItem* CTreeListCtrl::Item(int item) const
{
    // Handles are indexes into m_items; an index outside the array gives nullptr.
    return IsItem(item) ? &m_items[static_cast<std::size_t>(item)] : nullptr;
}

// ---- items ----

int CTreeListCtrl::InsertItem(STreeListItemSpec spec)
{
    const int parent = spec.parent;
    // Items must arrive in depth-first order: the parent has to be the last item added or one of
    // its ancestors, or else -1 comes back and nothing changes, while -1 as parent adds a root.
    // Example: after A(0) and its child B(1), a child of A or B is accepted, but once root C(2)
    // follows, A and B are refused as parents.
    if (parent != -1 && !(IsItem(parent) && IsInSubtree(ItemCount() - 1, parent)))
        return -1;
    // The new item's handle is its index, which stays valid because items are only appended.
    const int handle = ItemCount();
    int level = 0;
    if (parent >= 0) {
        CTreeListItem& parentItem = m_items[static_cast<std::size_t>(parent)];
        level = parentItem.level + 1;
        parentItem.children.push_back(handle);
        // The parent gets its button with the first child only, and only when it already has a
        // row; a parent without a row gets it from ButtonOf when InsertRow creates its row.
        if (parentItem.children.size() == 1 && parentItem.row >= 0)
            UpdateButton(parent, kCollapsedButton);
    }
    // The parent reference above is not used past this point, because emplace_back may move the
    // array.
    m_items.emplace_back(std::move(spec), level);
    CTreeListItem& item = m_items.back();
    // Children get rows only when their parent expands; roots are appended here at the end of the
    // list.
    if (level == 0 && m_list) {
        // A root has its row at once, displayable or not.
        CUpdating updating(*this);
        LVITEMW row;
        row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_INDENT | LVIF_PARAM;
        row.iItem = RowCount();
        row.pszText = item.texts[CTreeListItem::kLabelColumn].data();
        row.iImage = item.iconCode & 0xFF;
        row.state = INDEXTOSTATEIMAGEMASK(kNoButton);
        row.stateMask = LVIS_STATEIMAGEMASK;
        // The handle in lParam is how ItemOfRow maps a row back to its item.
        row.lParam = handle;
        // LVM_INSERTITEMW returns the row it used, or -1 when it failed.
        item.row = static_cast<int>(SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
        WriteColumn(item, CTreeListItem::kValueColumn);
        WriteColumn(item, CTreeListItem::kUnitColumn);
    }
    return handle;
}

void CTreeListCtrl::SetColumnText(int item, int column, std::u16string text)
{
    if (!IsItem(item) || column < 0 || column >= CTreeListItem::kColumnCount)
        return;
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // Stored first, so that a row created later shows it; WriteColumn does nothing while the item
    // has no row.
    target.texts[column] = std::move(text);
    CUpdating updating(*this);
    WriteColumn(target, column);
}

void CTreeListCtrl::SetIcon(int item, int iconCode)
{
    if (!IsItem(item))
        return;
    // Kept also without a row, so that the row shows it when it comes.
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    target.iconCode = iconCode;
    if (target.row < 0 || !m_list)
        return;
    CUpdating updating(*this);
    LVITEMW row;
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.iItem = target.row;
    row.pszText = target.texts[CTreeListItem::kLabelColumn].data();
    // Only the low 8 bits go to the list as the image index; the full code stays in iconCode for
    // TextColour and OnCustomDraw.
    row.iImage = iconCode & 0xFF;
    SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
}

void CTreeListCtrl::SetValidity(int item, bool valid)
{
    if (!IsItem(item))
        return;
    m_items[static_cast<std::size_t>(item)].valid = valid;
    UpdateShown(item);
}

void CTreeListCtrl::SetDisplayValidity(int item, bool displayValid)
{
    if (!IsItem(item))
        return;
    m_items[static_cast<std::size_t>(item)].displayValid = displayValid;
    UpdateShown(item);
}

void CTreeListCtrl::UpdateShown(int item)
{
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // An item counts as shown only while both flags are set, and only a change in the result
    // queues a visibility update, so repeating a value costs nothing.
    const bool shown = target.valid && target.displayValid;
    if (shown == target.shown)
        return;
    target.shown = shown;
    QueueOperation(kUpdateVisibility, item, -1, false);
}

void CTreeListCtrl::SetMenuVisibility(int item, bool menuVisible)
{
    // An unchanged flag queues nothing.
    if (!IsItem(item) || m_items[static_cast<std::size_t>(item)].menuVisible == menuVisible)
        return;
    m_items[static_cast<std::size_t>(item)].menuVisible = menuVisible;
    QueueOperation(kUpdateVisibility, item, -1, false);
}

// ---- menus and labels ----

void CTreeListCtrl::UpdateMenu(int item, const VARIANT& menu)
{
    // Only a SAFEARRAY of VARIANTs is read; any other value leaves the children as they are.
    if (!IsItem(item) || menu.vt != (VT_ARRAY | VT_VARIANT) || !menu.parray)
        return;
    const std::vector<int> children = m_items[static_cast<std::size_t>(item)].children;
    bool indexed = false;
    // One child with an indexed id is enough to treat the whole menu as indexed.
    for (int child : children)
        indexed = indexed || m_items[static_cast<std::size_t>(child)].indexedId;
    if (indexed) {
        // The elements of an indexed menu are not in the host's list: only its always-shown children are.
        for (int child : children)
            if (m_items[static_cast<std::size_t>(child)].type == CTreeListItem::kAlwaysShownType)
                SetMenuVisibility(child, true);
        return;
    }
    SetMenuVisibilities(item, menu);
}

void CTreeListCtrl::SetMenuVisibilities(int item, const VARIANT& menu)
{
    const CVariantTable table(menu);
    // A value that is not a table, or a table with fewer than three columns, changes nothing.
    if (!CVariantTable::IsTable(menu) || table.ColumnCount() < 3)
        return;
    const std::set<std::u16string> shown = ShownMenuEntries(table);
    const std::vector<int> children = m_items[static_cast<std::size_t>(item)].children;
    for (int child : children) {
        const CTreeListItem& entry = m_items[static_cast<std::size_t>(child)];
        // Children not named by a shown entry are hidden unless their type keeps them always
        // shown; an id must match the entry's text exactly.
        SetMenuVisibility(child, shown.contains(entry.id) || entry.type == CTreeListItem::kAlwaysShownType);
    }
}

void CTreeListCtrl::SetConditionalLabels(int item, const VARIANT& labels)
{
    if (!IsItem(item))
        return;
    auto& table = m_items[static_cast<std::size_t>(item)].conditionalLabels;
    // The table is replaced as a whole, so keys from an earlier call that are missing now are
    // gone.
    table.clear();
    const CVariantTable rows(labels);
    for (ULONG row = 0; row < rows.RowCount(); ++row) {
        std::u16string key = rows.Text(row, 0);
        if (key.empty())
            continue;
        std::u16string label = rows.Text(row, 1);
        std::u16string second = rows.Text(row, 2);
        // The first row of a key sets both texts, and a later row with the same key overwrites
        // only its non-empty texts. Example: rows (k, "A", "") and then (k, "", "B") leave k
        // mapped to ("A", "B").
        const auto [entry, added] = table.try_emplace(std::move(key), label, second);
        if (added)
            continue;
        if (!label.empty())
            entry->second.first = std::move(label);
        if (!second.empty())
            entry->second.second = std::move(second);
    }
}

void CTreeListCtrl::UpdateLabelRef(int item, const VARIANT& reference)
{
    if (!IsItem(item))
        return;
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    std::u16string key(Trimmed(TextOf(reference)));
    // An empty reference falls back to the last non-empty one, so the label can be worked out
    // again; a non-empty reference is remembered for that.
    if (key.empty())
        key = target.lastLabelReference;
    else
        target.lastLabelReference = key;
    if (key.empty())
        return;
    const auto found = target.conditionalLabels.find(key);
    // Only the first text of the pair becomes the label, and a key without an entry leaves the
    // label as it is.
    if (found != target.conditionalLabels.end())
        SetColumnText(item, CTreeListItem::kLabelColumn, found->second.first);
}

// ---- selection and paths ----

bool CTreeListCtrl::SelectItem(int item, bool forward)
{
    if (item < 0 || m_items.empty())
        return false;
    // A handle past the end is clamped to the last item.
    item = std::min(item, ItemCount() - 1);
    // Each attempt expands the nearest visible item at or before the target, which gives rows to
    // the items under it. The loop stops after kMaxSelectExpansions attempts, when no visible item
    // lies before the target, or when that item is already expanded.
    for (int attempt = 0; attempt < kMaxSelectExpansions && !IsVisible(item); ++attempt) {
        int nearest = item;
        while (nearest >= 0 && !IsVisible(nearest))
            --nearest;
        // Expanding an expanded item again shows nothing more; a queued expansion happens later.
        if (nearest < 0 || !m_items[static_cast<std::size_t>(nearest)].collapsed)
            break;
        QueueOperation(kExpand, nearest, m_items[static_cast<std::size_t>(nearest)].row, false);
        // When the queue was already running, the expansion was only appended and the item is
        // still collapsed, so more attempts would change nothing.
        if (m_items[static_cast<std::size_t>(nearest)].collapsed)
            break;
    }
    const int last = ItemCount() - 1;
    // The forward scan stops at the last item even when that item is hidden, and the backward scan
    // runs after it either way. Example: with only items 0 and 2 of 0..4 visible and a target of
    // 3, forward stops at 4 and backward then finds 2.
    if (forward)
        while (item < last && !IsVisible(item))
            ++item;
    while (item >= 0 && !IsVisible(item))
        --item;
    // Only when nothing at or before the target is visible does the search start again from item
    // 0.
    if (item < 0) {
        item = 0;
        while (item < last && !IsVisible(item))
            ++item;
    }
    if (!IsVisible(item))
        return false;
    SelectRow(m_items[static_cast<std::size_t>(item)].row);
    return true;
}

void CTreeListCtrl::ExpandPath(std::u16string_view path)
{
    // The jump option is read here, because PathSegments drops the options.
    const bool jump = IsJumpPath(path);
    const std::vector<std::u16string_view> segments = PathSegments(path);
    std::vector<int> matches;
    int from = 0;
    // Each segment must match a shown item at that depth with that id inside the subtree of the
    // previous match; any segment without a match ends the call before anything is expanded.
    for (std::size_t level = 0; level < segments.size(); ++level) {
        int found = -1;
        for (int i = from; i < ItemCount(); ++i) {
            const CTreeListItem& candidate = m_items[static_cast<std::size_t>(i)];
            // A lower level means the previous match's subtree has ended, since items lie in
            // depth-first order.
            if (candidate.level < static_cast<int>(level))
                break;
            if (candidate.level == static_cast<int>(level) && candidate.shown && candidate.id == segments[level]) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return;
        matches.push_back(found);
        from = found + 1;
    }
    // While this counter is above zero, OnItemChanged sends no selection notice, so the walk's own
    // selections are reported only by the explicit notices below.
    ++m_pathWalks;
    for (std::size_t step = 0; step < matches.size(); ++step) {
        const int item = matches[step];
        const bool lastStep = step + 1 == matches.size();
        // An intermediate match without children ends the walk.
        if (!lastStep && !m_items[static_cast<std::size_t>(item)].HasChildren())
            break;
        // Expanding first gives the next match a row before it is selected.
        QueueOperation(kExpand, item, m_items[static_cast<std::size_t>(item)].row, false);
        // With Jump only the last match is announced and selected; without it, each match the walk
        // reaches is.
        if (jump && !lastStep)
            continue;
        NotifyParent(kSelChanged, kSelChangedCode, item);
        // A match that still has no row, for example because the expansion above was only queued,
        // is announced but not selected.
        if (m_items[static_cast<std::size_t>(item)].row >= 0)
            SelectRow(m_items[static_cast<std::size_t>(item)].row);
    }
    --m_pathWalks;
}

void CTreeListCtrl::ExpandRoot(HWND commandWindow, int moduleNumber)
{
    if (!commandWindow)
        return;
    // Each root is reported with the module number in wParam and its handle in lParam, before
    // anything is expanded.
    for (int i = 0; i < ItemCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)].level == 0)
            SendMessageW(commandWindow, kItemExpanded, static_cast<WPARAM>(moduleNumber), i);
    // Nothing is expanded unless the initial level is positive and there are at least two items.
    if (m_initialExpandLevel <= 0 || ItemCount() < 2)
        return;
    // Only whether the level is above 0 counts: menus deeper down stay collapsed.
    std::vector<int> roots;
    // Stepping with SubtreeEnd visits only the roots; item 0 is a root, because InsertItem refuses
    // a parent for the first item.
    for (int root = 0; root < ItemCount(); root = SubtreeEnd(root)) {
        const int end = SubtreeEnd(root);
        for (int i = root + 1; i < end; ++i)
            if (m_items[static_cast<std::size_t>(i)].HasChildren()) {
                roots.push_back(root);
                break;
            }
    }
    for (int root : roots)
        if (m_items[static_cast<std::size_t>(root)].row >= 0)
            QueueOperation(kExpand, root, m_items[static_cast<std::size_t>(root)].row, false);
}

LRESULT CTreeListCtrl::OnItemChanged(const NMLISTVIEW& change)
{
    // Changes caused by the class's own writes are ignored.
    if (m_updating)
        return 1;
    const int item = ItemOfRow(change.iItem);
    if (!IsItem(item))
        return 1;
    // The change comes from a row deletion; m_reselecting keeps the SelectItem call below from
    // coming back through this branch.
    if (m_rowDeletions != 0 && m_reselecting == 0) {
        // The list moves its selection while rows go; keep it on the selected item or the ancestor that stays.
        if (item == m_lastSelected || IsInSubtree(m_lastSelected, item)) {
            ++m_reselecting;
            SelectItem(item, false);
            --m_reselecting;
        }
        return 1;
    }
    // Recorded for any change that gets this far, whether it selects the row or not.
    m_lastSelected = item;
    // The state image bits always come along; any other state bit makes it no plain selection.
    if (m_pathWalks == 0 && (change.uNewState & ~LVIS_STATEIMAGEMASK) == kSelectedAndFocused)
        NotifyParent(kSelChanged, kSelChangedCode, item);
    return 1;
}

// ---- drawing, clicks, keys, tips ----

std::optional<COLORREF> CTreeListCtrl::TextColour(int iconCode)
{
    std::optional<COLORREF> colour;
    // Later tests win: red and blue together give yellow, and dark blue replaces any of them. A
    // code with none of these bits gives no colour, which keeps the list's default.
    if (iconCode & kRedText)
        colour = RGB(255, 0, 0);
    if (iconCode & kBlueText)
        colour = RGB(0, 128, 192);
    if ((iconCode & (kRedText | kBlueText)) == (kRedText | kBlueText))
        colour = RGB(255, 230, 0);
    if (iconCode & kDarkBlueText)
        colour = RGB(0, 0, 240);
    return colour;
}

std::optional<LRESULT> CTreeListCtrl::OnCustomDraw(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asks the list for a notice before each row is painted.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        break;
    case CDDS_POSTPAINT:
    case CDDS_PREERASE:
    case CDDS_POSTERASE:
    case CDDS_ITEMPOSTPAINT:
    case CDDS_ITEMPREERASE:
    case CDDS_ITEMPOSTERASE:
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        return CDRF_DODEFAULT;
    default:
        // Unknown stages give no answer and are left to the caller.
        return std::nullopt;
    }
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    // dwItemSpec is the row, not the handle, so the item is found by searching for that row from
    // the last item down.
    int item = ItemCount() - 1;
    while (item >= 0 && m_items[static_cast<std::size_t>(item)].row != row)
        --item;
    if (item < 0 || row < 0 || !m_list || !IsWindow(m_list))
        return CDRF_DODEFAULT;
    // Raised while drawing, so item changes the list reports in the meantime are ignored.
    CUpdating updating(*this);
    const int iconCode = m_items[static_cast<std::size_t>(item)].iconCode;
    bool changed = false;
    if ((iconCode & kBoldLabel) && draw.nmcd.hdc) {
        if (HFONT bold = BoldFont()) {
            SelectObject(draw.nmcd.hdc, bold);
            changed = true;
        }
    }
    if (const std::optional<COLORREF> colour = TextColour(iconCode)) {
        draw.clrText = *colour;
        changed = true;
    }
    // CDRF_NEWFONT tells the list to use the font and text colour set here for this row.
    return changed ? CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
}

// Made once per list, from the list's font at the first bold label.
HFONT CTreeListCtrl::BoldFont()
{
    // Built from the list's font, or the default font when the list has none, and kept until the
    // destructor deletes it.
    if (!m_boldFont) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(m_list, WM_GETFONT, 0, 0));
        plat::CFontSpec spec = plat::FontSpecOf(plat::CControlSupport::FontOrDefault(font));
        spec.weight |= 700;
        m_boldFont = plat::CreateFontFromSpec(spec);
    }
    return m_boldFont;
}

// The row under the cursor; -1 for none.
int CTreeListCtrl::CursorRow() const
{
    LVHITTESTINFO hit;
    // Without a window or a cursor position the answer is -1, and LVM_HITTEST also returns -1 when
    // no row lies under the point.
    if (!m_list || !GetCursorPos(&hit.pt) || !ScreenToClient(m_list, &hit.pt))
        return -1;
    return static_cast<int>(SendMessageW(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void CTreeListCtrl::OnClick(const NMITEMACTIVATE& activate, bool click)
{
    if (activate.iItem < 0)
        return;
    // LVM_GETITEMRECT reads from left which rectangle to return, here the icon's.
    RECT icon{LVIR_ICON, 0, 0, 0};
    const int row = CursorRow();
    if (row < 0 || !SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon)))
        return;
    const int x = activate.ptAction.x;
    // The button takes the kButtonWidth pixels to the left of the icon. A click toggles only
    // strictly inside that band, with icon.left - kButtonWidth < x < icon.left; other activations
    // toggle anywhere right of the band's left edge, the icon and label included.
    if ((click && x >= icon.left) || x <= icon.left - kButtonWidth)
        return;
    // The item comes from the activated row, while the rectangle came from the row under the
    // cursor.
    const int item = ItemOfRow(activate.iItem);
    if (IsItem(item) && m_items[static_cast<std::size_t>(item)].HasChildren())
        Toggle(item);
}

void CTreeListCtrl::Toggle(int item)
{
    const CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // The record carries the row from the time of the request; Expand and Collapse read the item's
    // row as it is when they run.
    QueueOperation(target.collapsed ? kExpand : kCollapse, item, target.row, false);
}

void CTreeListCtrl::OnKey(int code)
{
    const int row = m_list ? static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
                           : -1;
    const int item = ItemOfRow(row);
    if (!IsItem(item))
        return;
    const CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    const bool collapsed = target.collapsed;
    switch (code) {
    case VK_RETURN:
    case VK_ADD:
        // Enter and numpad plus only expand, numpad star expands the whole subtree, and numpad
        // minus only collapses.
        if (collapsed)
            QueueOperation(kExpand, item, row, false);
        break;
    case VK_MULTIPLY:
        if (collapsed)
            QueueOperation(kExpand, item, row, true);
        break;
    case VK_SUBTRACT:
        if (!collapsed)
            QueueOperation(kCollapse, item, row, false);
        break;
    case VK_LEFT:
        if (!collapsed)
            QueueOperation(kCollapse, item, row, false);
        else if (target.parent >= 0 && m_items[static_cast<std::size_t>(target.parent)].row >= 0)
            SelectRow(m_items[static_cast<std::size_t>(target.parent)].row);
        break;
    case VK_RIGHT:
        if (collapsed)
            QueueOperation(kExpand, item, row, false);
        else if (IsItem(item + 1) && m_items[static_cast<std::size_t>(item + 1)].level > target.level
                 && m_items[static_cast<std::size_t>(item + 1)].row >= 0)
            SelectRow(m_items[static_cast<std::size_t>(item + 1)].row);
        break;
    default:
        break;
    }
}

void CTreeListCtrl::OnToolTip(NMTTDISPINFOW& request)
{
    std::u16string text;
    // Reset first, so that a cursor off any row leaves an empty tip and m_toolTipShown false.
    m_toolTipShown = false;
    const int row = CursorRow();
    RECT label{LVIR_LABEL, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    const int item = ItemOfRow(row);
    if (row >= 0 && IsItem(item)
        && SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label))
        && GetClientRect(m_list, &client)) {
        m_toolTipLabel = label;
        const std::u16string& full = m_items[static_cast<std::size_t>(item)].texts[CTreeListItem::kLabelColumn];
        const int width = static_cast<int>(SendMessageW(m_list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(full.c_str())));
        // The tip shows only when the label does not fit. Example: a label starting at 100 with a
        // text 250 wide and a client area ending at 340 gives 100 + 250 + 4 = 354, which passes
        // 340, so the full text is shown.
        m_toolTipShown = label.left + width + 4 > client.right;
        if (m_toolTipShown)
            text = full;
    }
    // The text is cut to the fixed buffer, leaving room for the terminator; an empty text empties
    // the tip.
    const std::size_t capacity = std::size(request.szText) - 1;
    const std::size_t length = std::min(text.size(), capacity);
    std::copy_n(text.begin(), length, request.szText);
    request.szText[length] = u'\0';
    request.lpszText = request.szText;
}

// ---- redraw and the queue ----

bool CTreeListCtrl::ShowBusyCursor() const
{
    // The wait cursor is set only while some list holds drawing off and the cursor lies inside
    // this list's client area; the result tells whether it was set.
    if (g_redrawCounter == 0 || !m_list)
        return false;
    POINT cursor{0, 0};
    RECT client{0, 0, 0, 0};
    if (!GetCursorPos(&cursor) || !ScreenToClient(m_list, &cursor) || !GetClientRect(m_list, &client)
        || !PtInRect(&client, cursor))
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

void CTreeListCtrl::SetStackedRedraw(bool redraw)
{
    // Calls nest: only the first hold turns drawing off, and only the matching last release turns
    // it back on and repaints. Example: hold, hold, release leaves the counter at 1 and drawing
    // still off.
    if (!redraw) {
        if (++g_redrawCounter == 1 && m_list)
            SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    } else if (--g_redrawCounter == 0 && m_list) {
        SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_list, nullptr, TRUE);
    }
    // A release without a matching hold drives the counter below zero, and that is logged.
    if (g_redrawCounter < 0)
        Logger::Log("CTreeListCtrl::SetStackedRedraw Error Counter is %d", g_redrawCounter);
}

int CTreeListCtrl::StackedRedrawCount()
{
    return g_redrawCounter;
}

void CTreeListCtrl::QueueOperation(EOperationKind kind, int item, int row, bool expandAll)
{
    // Records pile up behind a running queue; only the call that found the queue empty goes on to
    // run them.
    g_operations.push_back(TreeListOperation{this, kind, item, row, expandAll});
    if (g_operations.size() != 1)
        return;
    // Drawing is held off for the whole run, so rows change without being painted in between.
    SetStackedRedraw(false);
    if (kind != kUpdateVisibility)
        ShowBusyCursor();
    while (!g_operations.empty()) {
        // The record stays at the front until it is done, so any call made while it runs sees a
        // non-empty queue and only appends.
        const TreeListOperation operation = g_operations.front();
        try {
            // The pointer is null when the list was destroyed after the record was queued.
            if (operation.list)
                operation.list->CarryOut(operation);
        } catch (const std::exception& error) {
            // A failing record is logged and dropped, and the run goes on with the next one.
            Logger::Log("CTreeListCtrl::QueueOperation %s", error.what());
        }
        g_operations.pop_front();
    }
    SetStackedRedraw(true);
}

void CTreeListCtrl::CarryOut(const TreeListOperation& operation)
{
    // The handle is checked when the record runs, not when it is queued.
    if (!IsItem(operation.item))
        return;
    switch (operation.kind) {
    case kCollapse:
        Collapse(operation.item);
        break;
    case kExpand:
        Expand(operation.item, operation.expandAll);
        break;
    case kUpdateVisibility:
        UpdateVisibility(operation.item);
        break;
    }
}

// ---- expansion ----

// Works from the item's row as it is when the operation runs: records queued
// before it may have moved it since the request.
void CTreeListCtrl::Expand(int item, bool all)
{
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // An item without a row is left alone, its collapsed flag included.
    if (target.row < 0)
        return;
    SetStackedRedraw(false);
    target.collapsed = false;
    // The descendant rows go directly below the item's row.
    const int end = InsertDescendantRows(item, all, target.row + 1);
    UpdateButton(item, kExpandedButton);
    // Rows after the inserted block have moved down, so renumbering starts at the block's end.
    Renumber(end);
    const int subtreeEnd = SubtreeEnd(item);
    // Each item in the subtree whose flag is expanded is reported, the item itself first; this
    // includes items opened by an expand-all.
    for (int i = item; i < subtreeEnd; ++i)
        if (!m_items[static_cast<std::size_t>(i)].collapsed)
            NotifyParent(kItemExpanded, kExpansionCode, i);
    SetStackedRedraw(true);
}

int CTreeListCtrl::InsertDescendantRows(int item, bool all, int position)
{
    const int end = SubtreeEnd(item);
    // j steps from child to child, skipping each child's subtree.
    for (int j = item + 1; j < end; j = SubtreeEnd(j)) {
        CTreeListItem& child = m_items[static_cast<std::size_t>(j)];
        // An expand-all opens each child it passes, even one it then cannot give a row.
        if (all)
            child.collapsed = false;
        if (child.row >= 0)
            child.row = position; // rows follow the array's order, so an existing row is the next one
        else if (InsertRow(position, j) < 0)
            continue;
        ++position;
        if ((all || !child.collapsed) && child.HasChildren())
            position = InsertDescendantRows(j, all, position);
    }
    return position;
}

void CTreeListCtrl::Collapse(int item)
{
    const int selected = SelectedItem();
    // A selection strictly inside the subtree moves to the item first, because its row is about to
    // go.
    if (selected > item && IsInSubtree(selected, item))
        SelectItem(item, true);
    SetStackedRedraw(false);
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    target.collapsed = true;
    // The parent hears of the collapse before the rows go, even for an item without a row.
    NotifyParent(kItemCollapsed, kExpansionCode, item);
    if (target.row >= 0) {
        const int first = target.row + 1;
        int last = first;
        // The subtree's rows are those right after the item's row whose items are deeper; the scan
        // ends at the first row at the item's level or above.
        for (; last < RowCount(); ++last) {
            const int rowItem = ItemOfRow(last);
            if (!IsItem(rowItem) || m_items[static_cast<std::size_t>(rowItem)].level <= target.level)
                break;
            m_items[static_cast<std::size_t>(rowItem)].row = -1;
        }
        const int removed = last - first;
        // Rows below the block are renumbered before any deletion. Example: when an item at row 2
        // loses rows 3 to 5, the item at row 6 moves to 3.
        for (int row = last; row < RowCount(); ++row)
            if (const int rowItem = ItemOfRow(row); IsItem(rowItem))
                m_items[static_cast<std::size_t>(rowItem)].row -= removed;
        // From the last up, so that no row below the subtree moves more than once.
        for (int row = last - 1; row >= first; --row)
            DeleteRow(row);
        UpdateButton(item, kCollapsedButton);
    }
    SetStackedRedraw(true);
}

void CTreeListCtrl::UpdateVisibility(int item)
{
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // Remembered so that the check below can tell whether the row came into being here.
    const bool hadNoRow = target.row < 0;
    SetStackedRedraw(false);
    // ShowRows or HideRows runs only when the item's state and its row disagree.
    if (target.IsDisplayable() && target.row < 0)
        ShowRows(item);
    else if (!target.IsDisplayable() && target.row >= 0)
        HideRows(item);
    SetStackedRedraw(true);
    // A row that newly appeared under an expanded parent makes that parent announce its children
    // again.
    if (hadNoRow && target.row >= 0 && target.parent >= 0
        && !m_items[static_cast<std::size_t>(target.parent)].collapsed)
        ReannounceChildren(target.parent);
}

void CTreeListCtrl::ShowRows(int item)
{
    const CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    if (target.parent >= 0) {
        const CTreeListItem& parent = m_items[static_cast<std::size_t>(target.parent)];
        // Nothing is inserted under a parent that is collapsed or has no row; the item gets its
        // row when the parent expands.
        if (parent.row < 0 || parent.collapsed)
            return;
    }
    // The row goes before the first later item in array order that has a row, or at the end of the
    // list, which keeps the rows in array order.
    int position = RowCount();
    for (int i = item + 1; i < ItemCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)].row >= 0) {
            position = m_items[static_cast<std::size_t>(i)].row;
            break;
        }
    // InsertRow fails when the item is not displayable or there is no window.
    if (InsertRow(position, item) < 0)
        return;
    int end = position + 1;
    // The item's own children come back only when it is expanded.
    if (!target.collapsed && target.HasChildren())
        end = InsertDescendantRows(item, false, end);
    Renumber(end);
}

void CTreeListCtrl::HideRows(int item)
{
    const int formerRow = m_items[static_cast<std::size_t>(item)].row;
    // The subtree's rows in reverse order: the deepest last child first, the item itself last.
    for (int i = SubtreeEnd(item) - 1; i >= item; --i) {
        CTreeListItem& entry = m_items[static_cast<std::size_t>(i)];
        if (entry.row < 0)
            continue;
        DeleteRow(entry.row);
        entry.row = -1;
    }
    // Rows from the item's former place on have moved up and are renumbered.
    Renumber(formerRow);
}

// Collapsed and expanded again for the command window, which then hears of the parent's children once more.
void CTreeListCtrl::ReannounceChildren(int parent)
{
    CTreeListItem& item = m_items[static_cast<std::size_t>(parent)];
    // Only the flag flips around the two notices; no rows change.
    item.collapsed = true;
    NotifyParent(kItemCollapsed, kExpansionCode, parent);
    item.collapsed = false;
    NotifyParent(kItemExpanded, kExpansionCode, parent);
}

// ---- rows ----

int CTreeListCtrl::InsertRow(int position, int item)
{
    CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    // Refused for an item that already has a row or is not displayable, and when there is no
    // window.
    if (target.row >= 0 || !target.IsDisplayable() || !m_list)
        return -1;
    CUpdating updating(*this);
    LVITEMW row;
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_INDENT | LVIF_PARAM;
    row.iItem = position;
    row.pszText = target.texts[CTreeListItem::kLabelColumn].data();
    row.iImage = target.iconCode & 0xFF;
    row.iIndent = target.level;
    // The button shown follows the item's children and its collapsed flag.
    row.state = INDEXTOSTATEIMAGEMASK(ButtonOf(target));
    row.stateMask = LVIS_STATEIMAGEMASK;
    row.lParam = item;
    target.row = static_cast<int>(SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
    WriteColumn(target, CTreeListItem::kValueColumn);
    WriteColumn(target, CTreeListItem::kUnitColumn);
    return target.row;
}

void CTreeListCtrl::Renumber(int from)
{
    const int count = RowCount();
    // The list's current count bounds the loop, and a negative start counts from 0.
    for (int row = std::max(from, 0); row < count; ++row) {
        const int item = ItemOfRow(row);
        // Rows that map to an unknown handle or to an item marked as having no row are skipped.
        if (!IsItem(item) || m_items[static_cast<std::size_t>(item)].row < 0)
            continue;
        // Each item takes its row's current index and has all its texts written again.
        m_items[static_cast<std::size_t>(item)].row = row;
        RefreshRow(m_items[static_cast<std::size_t>(item)]);
    }
}

void CTreeListCtrl::RefreshRow(const CTreeListItem& item)
{
    CUpdating updating(*this);
    for (int column = 0; column < CTreeListItem::kColumnCount; ++column)
        WriteColumn(item, column);
}

void CTreeListCtrl::WriteColumn(const CTreeListItem& item, int column)
{
    // There is nothing to write for an item without a row or a list without a window.
    if (item.row < 0 || !m_list)
        return;
    // The unit column holds texts for several languages, and SelectLanguageText picks the one for
    // m_language; the other columns are written as stored.
    std::u16string text = column == CTreeListItem::kUnitColumn
                              ? SelectLanguageText(item.texts[column], m_language)
                              : item.texts[column];
    LVITEMW cell;
    cell.iSubItem = column;
    cell.pszText = text.data();
    SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item.row), reinterpret_cast<LPARAM>(&cell));
}

void CTreeListCtrl::UpdateButton(int item, EButton state)
{
    const CTreeListItem& target = m_items[static_cast<std::size_t>(item)];
    if (target.row < 0 || !m_list)
        return;
    {
        CUpdating updating(*this);
        LVITEMW button;
        // An item without children shows no button, whatever state is asked for.
        button.state = INDEXTOSTATEIMAGEMASK(target.HasChildren() ? state : kNoButton);
        button.stateMask = LVIS_STATEIMAGEMASK;
        SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(target.row), reinterpret_cast<LPARAM>(&button));
    }
    // Folder icons switch between closed and open images along with the button.
    if (IsFolderIcon(target.iconCode))
        SetIcon(item, FolderIcon(target.iconCode, state));
}

CTreeListCtrl::EButton CTreeListCtrl::ButtonOf(const CTreeListItem& item) const
{
    if (!item.HasChildren())
        return kNoButton;
    return item.collapsed ? kCollapsedButton : kExpandedButton;
}

int CTreeListCtrl::SelectedItem() const
{
    if (!m_list)
        return -1;
    // Without a selected row the selection mark is used instead, and ItemOfRow answers -1 when
    // there is no row at all.
    int row = static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0)
        row = static_cast<int>(SendMessageW(m_list, LVM_GETSELECTIONMARK, 0, 0));
    return ItemOfRow(row);
}

void CTreeListCtrl::SelectRow(int row)
{
    LVITEMW selection;
    // The row is selected and focused at once, then scrolled into view.
    selection.state = kSelectedAndFocused;
    selection.stateMask = kSelectedAndFocused;
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&selection));
    SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int CTreeListCtrl::RowCount() const
{
    // 0 when there is no window.
    return m_list ? static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int CTreeListCtrl::ItemOfRow(int row) const
{
    if (row < 0 || !m_list)
        return -1;
    LVITEMW entry;
    entry.mask = LVIF_PARAM;
    entry.iItem = row;
    // -1 when the list has no such row.
    if (!SendMessageW(m_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry)))
        return -1;
    return static_cast<int>(entry.lParam);
}

void CTreeListCtrl::DeleteRow(int row)
{
    // The counter is above zero only during the delete, which tells OnItemChanged that the change
    // comes from a deletion.
    ++m_rowDeletions;
    SendMessageW(m_list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    --m_rowDeletions;
}

// The parent learns which list speaks through Notifying: the messages' wParam is fixed.
void CTreeListCtrl::NotifyParent(UINT message, WPARAM code, int item)
{
    HWND parent = m_list ? GetParent(m_list) : nullptr;
    if (!parent)
        return;
    // The previous value is restored after the send, so nested notices each report their own list.
    CTreeListCtrl* const before = std::exchange(g_notifying, this);
    SendMessageW(parent, message, code, item);
    g_notifying = before;
}

CTreeListCtrl* CTreeListCtrl::Notifying()
{
    return g_notifying;
}

// ---- the tree ----

bool CTreeListCtrl::IsVisible(int item) const
{
    if (!IsItem(item))
        return false;
    // Walks up the parent chain to a root's -1 parent; a missing row or a non-displayable item at
    // any level hides the item.
    for (int i = item; i >= 0; i = m_items[static_cast<std::size_t>(i)].parent) {
        const CTreeListItem& entry = m_items[static_cast<std::size_t>(i)];
        if (entry.row < 0 || !entry.IsDisplayable())
            return false;
    }
    return true;
}

// Whether `item` is `root` or one of its descendants.
bool CTreeListCtrl::IsInSubtree(int item, int root) const
{
    // The walk ends when the chain leaves the items at a root's -1 parent; a negative item is in
    // no subtree.
    for (int i = item; IsItem(i); i = m_items[static_cast<std::size_t>(i)].parent)
        if (i == root)
            return true;
    return false;
}

int CTreeListCtrl::SubtreeEnd(int item) const
{
    const int level = m_items[static_cast<std::size_t>(item)].level;
    // Descendants are the items right after the item that are deeper. Example: levels 0, 1, 2, 1,
    // 0 give SubtreeEnd(0) = 4 and SubtreeEnd(1) = 3.
    int end = item + 1;
    while (end < ItemCount() && m_items[static_cast<std::size_t>(end)].level > level)
        ++end;
    return end;
}

} // namespace display

/*
 * Keeps the module tree lists under one subclassed tab control: Attach stores this object in a
 * window property and swaps in SubclassProc, which routes every tab-control message to OnMessage.
 * ShowModule and Layout hide the previous list and place the current one above the tabs. OnMessage
 * and OnNotify hand keystrokes, cursor queries and list notifications to the tree lists and relay
 * their selection and expand/collapse messages to the command window. The strip owns the lists and
 * the tab image list, and the destructor frees the lists before it undoes the subclass.
 */
#include "display/containers/ModuleTabCtrl.h"

#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/ImageList.h"

namespace display {
namespace {

// Name of the window property that leads SubclassProc from the tab control's handle back to this
// object.
constexpr const char16_t* kStripProperty = u"Routelens.ModuleTabCtrl";
// The child at this handle and its subtree are never reported: item 0 is the host's first root.
constexpr int kUnreportedItem = 0;

} // namespace

CModuleTabCtrl::CModuleTabCtrl()
{
    // Room for one image, growing by one; image 0, the blank tab image, comes from the bitmap
    // loaded next.
    m_tabImages = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
    if (HBITMAP blank = LoadBitmapW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(kTabImageBitmap))) {
        // Red pixels become transparent; the image list keeps its own copy, so the bitmap is
        // deleted at once.
        ImageList_AddMasked(m_tabImages, blank, kTabImageMask);
        DeleteObject(blank);
    }
}

CModuleTabCtrl::~CModuleTabCtrl()
{
    // The lists are the tab control's children: their tree lists go first.
    m_modules.clear();
    if (m_tabs && IsWindow(m_tabs)) {
        // The original procedure and the property are removed so that later messages reach only
        // the tab control.
        SetWindowLongPtrW(m_tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_tabProc));
        RemovePropW(m_tabs, kStripProperty);
    }
    ImageList_Destroy(m_tabImages);
}

bool CModuleTabCtrl::Attach(HWND tabs)
{
    // Attaches once: a second call, or a null or dead handle, returns false and leaves any earlier
    // subclass in place.
    if (m_tabs || !tabs || !IsWindow(tabs))
        return false;
    m_tabs = tabs;
    // The property is set before the procedure is swapped, so the first message SubclassProc sees
    // already finds this object.
    SetPropW(tabs, kStripProperty, this);
    m_tabProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    return true;
}

CTreeListCtrl* CModuleTabCtrl::Module(int module) const
{
    // Checked at both ends; -1, the value before any module is shown, gives null.
    return module >= 0 && module < ModuleCount() ? m_modules[static_cast<std::size_t>(module)].get() : nullptr;
}

int CModuleTabCtrl::ModuleOf(const CTreeListCtrl* list) const
{
    for (int module = 0; module < ModuleCount(); ++module)
        if (m_modules[static_cast<std::size_t>(module)].get() == list)
            return module;
    return -1;
}

void CModuleTabCtrl::AddModule(std::unique_ptr<CTreeListCtrl> module)
{
    m_modules.push_back(std::move(module));
}

void CModuleTabCtrl::ShowModule(int module)
{
    // An out-of-range number, such as -1 from a tab control with no selection, is ignored, and so
    // is the module already current.
    if (module == m_current || !Module(module))
        return;
    m_previous = m_current;
    m_current = module;
    Layout();
}

void CModuleTabCtrl::OnTabChanged()
{
    ShowModule(static_cast<int>(SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0)));
}

void CModuleTabCtrl::Layout()
{
    if (m_previous != m_current)
        if (CTreeListCtrl* previous = Module(m_previous))
            ShowWindow(previous->Window(), SW_HIDE);
    CTreeListCtrl* current = Current();
    if (!current || !m_tabs)
        return;
    RECT client{0, 0, 0, 0};
    RECT firstTab{0, 0, 0, 0};
    GetClientRect(m_tabs, &client);
    // The first tab's top edge bounds the list area from below because the tabs sit along the
    // bottom.
    SendMessageW(m_tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstTab));
    // Example: client 0,0,400,300 and a first tab starting at y 280 give the area 4,4 to 395,275.
    const RECT area{client.left + kListInsetLeft, client.top + kListInsetTop, client.right - kListInsetRight,
                    firstTab.top - kListGapAboveTabs};
    // With no tabs the tab rectangle stays zero, the bottom becomes -5, and the current list is
    // hidden instead of moved.
    if (IsRectEmpty(&area)) {
        ShowWindow(current->Window(), SW_HIDE);
        return;
    }
    MoveWindow(current->Window(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    ShowWindow(current->Window(), SW_SHOW);
    // Keeps the selected tab in step when the module was chosen by code rather than by a click.
    SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(m_current), 0);
}

// ---- the subclassed tab control ----

LRESULT CModuleTabCtrl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* strip = static_cast<CModuleTabCtrl*>(GetPropW(hwnd, kStripProperty));
    // Without the property, messages go to DefWindowProcW, not to the original tab procedure.
    return strip ? strip->OnMessage(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CModuleTabCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Focus changes never reach the tab control's own procedure.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return 1;
    // Typed characters go to the current list and not to the tab control.
    case WM_CHAR:
        if (CTreeListCtrl* current = Current())
            current->OnKey(static_cast<int>(wParam));
        return 0;
    case WM_SETCURSOR: {
        CTreeListCtrl* current = Current();
        // TRUE, meaning the cursor is handled, only while a command window is set and the current
        // list asks for the busy cursor; neither answer calls the original procedure.
        return m_commandWindow && current && current->ShowBusyCursor() ? TRUE : FALSE;
    }
    case WM_NOTIFY:
        if (lParam)
            return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        break;
    // These messages come from the module lists, which are the tab control's children.
    case CTreeListCtrl::kSelChanged:
        PassOnSelection(static_cast<int>(lParam));
        return 0;
    case CTreeListCtrl::kItemExpanded:
    case CTreeListCtrl::kItemCollapsed:
        PassOnChildren(message, static_cast<int>(lParam));
        return 0;
    default:
        break;
    }
    return CallWindowProcW(m_tabProc, m_tabs, message, wParam, lParam);
}

// The notifications of the module lists go to the tree list of the list that sent them.
LRESULT CModuleTabCtrl::OnNotify(NMHDR& header)
{
    if (header.code == TTN_GETDISPINFOW) {
        // For this tooltip notification idFrom carries the tool's window, which leads to the list.
        if (CTreeListCtrl* list = CTreeListCtrl::FromWindow(reinterpret_cast<HWND>(header.idFrom)))
            list->OnToolTip(reinterpret_cast<NMTTDISPINFOW&>(header));
        return 0;
    }
    CTreeListCtrl* list = CTreeListCtrl::FromWindow(header.hwndFrom);
    // Notifications from windows that are not this strip's lists end here; custom draw then asks
    // for default drawing.
    if (ModuleOf(list) < 0)
        return header.code == NM_CUSTOMDRAW ? CDRF_DODEFAULT : 0;
    switch (header.code) {
    case NM_CUSTOMDRAW:
        // A list that leaves custom draw unanswered gets default drawing.
        return list->OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header)).value_or(CDRF_DODEFAULT);
    case NM_CLICK:
    case NM_DBLCLK:
        list->OnClick(reinterpret_cast<const NMITEMACTIVATE&>(header), header.code == NM_CLICK);
        return 0;
    case LVN_ITEMCHANGING:
        // Answered 0, so that the list goes on with the change the user
        // made; the host hears of it once, when it has happened.
        return 0;
    case LVN_ITEMCHANGED:
        return list->OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
    default:
        return 0;
    }
}

void CModuleTabCtrl::PassOnSelection(int item)
{
    const int module = ModuleOf(CTreeListCtrl::Notifying());
    // Nothing is sent before any module has been shown, nor for a list outside the strip.
    if (m_commandWindow && m_current >= 0 && module >= 0)
        SendMessageW(m_commandWindow, CTreeListCtrl::kSelChanged, static_cast<WPARAM>(module), item);
}

void CModuleTabCtrl::PassOnChildren(UINT message, int item)
{
    CTreeListCtrl* list = CTreeListCtrl::Notifying();
    const int module = ModuleOf(list);
    if (m_commandWindow && module >= 0)
        PassOnChildren(message, *list, module, item);
}

void CModuleTabCtrl::PassOnChildren(UINT message, const CTreeListCtrl& list, int module, int item)
{
    const CTreeListItem* parent = list.Item(item);
    if (!parent)
        return;
    // The host may add items while it handles a message, which moves the items.
    const std::vector<int> children = parent->children;
    // Depth first, each child before its own children: item 3 with children 5 and 7, where 5 is
    // expanded with child 9, sends 5, 9, 7.
    for (int child : children) {
        if (child == kUnreportedItem)
            continue;
        SendMessageW(m_commandWindow, message, static_cast<WPARAM>(module), child);
        // Collapsed children are reported, but their subtrees are not.
        if (!list.Item(child)->collapsed)
            PassOnChildren(message, list, module, child);
    }
}

} // namespace display

/*
 * Implements the navigation control: a dialog with one tab strip and one tree list per module,
 * whose module number is its tab index. The host's Initialize hands over the model, whose settings
 * and texts configure each module AddModule creates; SetCmdHandlerWnd names the window that hears
 * of menus, validity changes and the strip's relayed list messages. Image lists go by index: 0 is
 * the standard list made in the constructor, LoadUserImageList appends others, and a module takes
 * one when added. Most item calls run through OnTree, which skips unknown modules and swallows
 * std::exception.
 */
#include "display/containers/NavigationCtrl.h"

#include "display/base/LanguageText.h"
#include "display/base/WideText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/ImageList.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace display {
namespace {

using namespace routelens;

// Tab icons and tree images are 16 by 16; each image list starts with room for 8 images and grows
// by 8.
constexpr int kSmallImageSize = 16;
constexpr int kImageListStart = 8;
constexpr int kImageListGrow = 8;

// Setting names read from the model under each module's id; a value equal to kDisabled switches
// the feature off.
constexpr char16_t kMenuItemsShowKey[] = u"InitialTreeMenuItemsShow";
constexpr char16_t kLabelWidthKey[] = u"InitialTreeColumnLabelWidth";
constexpr char16_t kValueWidthKey[] = u"InitialTreeColumnValueWidth";
constexpr char16_t kUnitWidthKey[] = u"InitialTreeColumnUnitWidth";
constexpr char16_t kExpandLevelsKey[] = u"InitialMenuExpandLevels";
constexpr char16_t kValueUnitColumnsKey[] = u"TreeValueUnitColumnsShow";
constexpr char16_t kDisabled[] = u"Disabled";
// Text keys of the column heads in the order label, value, unit; OnLanguageIDChangeModuleItem
// indexes them by column 0 to 2.
constexpr const char16_t* kColumnHeadKeys[] = {u"naviColumnHeadLabel", u"naviColumnHeadValue", u"naviColumnHeadUnit"};

HWND WindowOf(LONG value)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

LONG NumberOf(HWND window)
{
    // Keeps the low 32 bits of the handle, the form in which the automation interface passes
    // handles.
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

std::u16string TextOf(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

// As the C library reads an int: blanks, a sign, digits up to the first
// other character; no digits give 0. A number beyond 32 bits gives nothing.
std::optional<LONG> SettingNumber(std::u16string_view text)
{
    const std::u16string_view number = Trimmed(text);
    const std::size_t digits = number.find_first_of(u"0123456789");
    // Example: "-12x" reaches the decimal reader, while "x5" has its first digit at 1 after a
    // non-sign and gives 0, as does text with no digit at all.
    const bool signedOrPlain = digits == 0 || (digits == 1 && (number[0] == u'-' || number[0] == u'+'));
    if (digits == std::u16string_view::npos || !signedOrPlain)
        return 0;
    return ReadDecimalInteger(number);
}

void InsertColumn(HWND list, int index, std::u16string head, int format, int width)
{
    // Only the masked fields are read; head is a by-value copy, so pszText points to writable text
    // that lives through the send.
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.fmt = format;
    column.cx = width;
    column.pszText = head.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

} // namespace

CNavigationCtrl::CNavigationCtrl() : CCompositeControl(NavigationTemplate())
{
    // The dialog's tab strip and list are common controls.
    InitCommonControls();
    // List 0, the standard list LoadStdImageList adds to; user lists follow it.
    m_imageLists.push_back(
        ImageList_Create(kSmallImageSize, kSmallImageSize, ILC_MASK | ILC_COLOR32, kImageListStart, kImageListGrow));
}

CNavigationCtrl::~CNavigationCtrl()
{
    if (m_tabFont)
        DeleteObject(m_tabFont);
    // Destroys every image list in m_imageLists, standard and user lists alike.
    for (HIMAGELIST list : m_imageLists)
        if (list)
            ImageList_Destroy(list);
}

plat::CDialogTemplate CNavigationCtrl::NavigationTemplate()
{
    plat::CDialogTemplate dialog;
    dialog.style = WS_CHILD | DS_CONTROL;
    dialog.exStyle = WS_EX_CONTROLPARENT;
    dialog.place = RECT{0, 0, 400, 300};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    // The tab strip fills the whole dialog with its tabs at the bottom; the list view is created
    // disabled and not visible.
    dialog.Add({.className = WC_TABCONTROLW, .id = kTabStripId, .text = u"", .style = WS_VISIBLE | TCS_BOTTOM,
                .place = RECT{0, 0, 400, 300}});
    dialog.Add({.className = WC_LISTVIEWW, .id = kUnusedListId, .text = u"",
                .style = WS_DISABLED | LVS_REPORT | LVS_SINGLESEL, .place = RECT{8, 8, 60, 40}});
    return dialog;
}

const plat::CDispatchTable& CNavigationCtrl::DispatchTable()
{
    return joinery::DispatchTableOf<CNavigationCtrl, INavigationCtrl>();
}

plat::SClassEntry CNavigationCtrl::ClassEntry()
{
    plat::SClassEntry entry;
    entry.clsid = routelens::kNavigationCtrlClsid;
    entry.progId = routelens::kNavigationCtrlProgId;
    entry.versionedProgId = routelens::kNavigationCtrlVersionedProgId;
    entry.description = routelens::kNavigationCtrlName;
    entry.typeLib = routelens::kRoutelensLibId;
    entry.create = &plat::CreateInstanceOf<CNavigationCtrl>;
    entry.control = true;
    entry.toolboxBitmap = kToolboxBitmap;
    entry.miscStatusContent = u"131473";
    entry.version = u"1.0";
    return entry;
}

// ---- the dialog ----

void CNavigationCtrl::OnInitDialog()
{
    // A command window set before this keeps out of the tab strip until it is set again.
    m_initialised = m_tabs.Attach(GetDlgItem(hWnd(), kTabStripId));
}

bool CNavigationCtrl::OnDialogMessage(UINT message, WPARAM, LPARAM lParam, LONG_PTR& result)
{
    switch (message) {
    case WM_SIZE:
        // Before the strip is attached, size changes are ignored; returning false lets default
        // processing also see WM_SIZE.
        if (m_initialised) {
            // LOWORD and HIWORD of lParam are the new client width and height, so the strip keeps
            // filling the dialog.
            MoveWindow(m_tabs.Window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            m_tabs.Layout();
        }
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only a selection change of the strip itself is taken; other notifications go to default
        // handling.
        if (header && header->hwndFrom == m_tabs.Window() && header->code == TCN_SELCHANGE) {
            m_tabs.OnTabChanged();
            result = 0;
            return true;
        }
        return false;
    }
    case kDisplayFocusChange:
    case kHostQuery:
        // Both messages are answered with 1 and have no other effect.
        result = 1;
        return true;
    default:
        return false;
    }
}

// ---- modules ----

HRESULT CNavigationCtrl::AddModule(BSTR strIconPath, BSTR strLabel, LONG nImageListID, BSTR strLanguage,
                                   BSTR strModuleId, LONG* pnModuleID)
{
    // A module needs the model for its settings; without Initialize this fails before any window
    // is made.
    if (!m_model)
        return E_POINTER;
    const std::u16string moduleId = TextOf(strModuleId);
    std::u16string menuItemsShow;
    if (const HRESULT hr = ReadSetting(moduleId, kMenuItemsShowKey, menuItemsShow); FAILED(hr))
        return hr;
    // Control-wide: each AddModule overwrites it, and InsertItem copies the current value into
    // every new item of any module. An empty setting leaves menus shown.
    m_menuItemsShown = menuItemsShow != kDisabled;
    // The new module's number is the count before it is added, so modules are numbered 0, 1, 2 in
    // the order added.
    const int number = m_tabs.ModuleCount();
    if (pnModuleID)
        *pnModuleID = number;
    auto list = std::make_unique<CTreeListCtrl>();
    // The list's control id is kFirstListId plus the number: module 2 gets 103.
    if (!CreateModuleList(number, *list))
        return E_FAIL;
    list->SetLanguage(TextOf(strLanguage));
    list->SetModuleId(moduleId);
    // The compiled default holds unless the setting parses to a number.
    LONG expandLevels = TREE_INITIAL_MENU_EXPAND_LEVELS;
    if (const HRESULT hr = ReadIntegerSetting(moduleId, kExpandLevelsKey, expandLevels); FAILED(hr))
        return hr;
    list->SetInitialExpandLevel(expandLevels);
    HRESULT columns = S_OK;
    AddColumns(*list, moduleId, columns);
    if (FAILED(columns))
        return columns;
    // An id of -1, or one not yet loaded, leaves the list without images, so a user list must be
    // loaded before the module that uses it.
    if (nImageListID >= 0 && nImageListID < static_cast<LONG>(m_imageLists.size()))
        SendMessageW(list->Window(), LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(m_imageLists[static_cast<std::size_t>(nImageListID)]));
    // The strip takes the list before the tab is inserted, so the tab index and the module number
    // agree.
    m_tabs.AddModule(std::move(list));
    AddTab(number, strIconPath, strLabel);
    // For the first module the strip's own selection decides; a selection of -1 shows nothing.
    if (number == 0)
        m_tabs.ShowModule(static_cast<int>(SendMessageW(m_tabs.Window(), TCM_GETCURSEL, 0, 0)));
    ShowWindow(m_tabs.Window(), SW_SHOW);
    SetTabFont();
    return S_OK;
}

bool CNavigationCtrl::CreateModuleList(int number, CTreeListCtrl& list)
{
    // Fails when the strip was never attached.
    return m_tabs.Window()
           && list.Create(m_tabs.Window(), RECT{0, 0, 0, 0}, CModuleTabCtrl::kFirstListId + static_cast<UINT>(number));
}

void CNavigationCtrl::AddColumns(CTreeListCtrl& list, const std::u16string& moduleId, HRESULT& result)
{
    // Defaults per column, each replaced by its setting; a failed read returns before any column
    // exists.
    LONG widths[] = {TREE_COLUMN_LABEL_WIDTH, TREE_COLUMN_VALUE_WIDTH, TREE_COLUMN_UNIT_WIDTH};
    const char16_t* keys[] = {kLabelWidthKey, kValueWidthKey, kUnitWidthKey};
    for (std::size_t column = 0; column < 3; ++column)
        if (result = ReadIntegerSetting(moduleId, keys[column], widths[column]); FAILED(result))
            return;
    // The label column is always inserted; value and unit follow unless that setting is kDisabled.
    InsertColumn(list.Window(), TREE_COLUMN_ID_LABEL, ModelText(kColumnHeadKeys[0]), LVCFMT_LEFT, widths[0]);
    std::u16string valueUnitColumns;
    if (result = ReadSetting(moduleId, kValueUnitColumnsKey, valueUnitColumns); FAILED(result))
        return;
    if (valueUnitColumns == kDisabled)
        return;
    InsertColumn(list.Window(), TREE_COLUMN_ID_VALUE, ModelText(kColumnHeadKeys[1]), LVCFMT_RIGHT, widths[1]);
    InsertColumn(list.Window(), TREE_COLUMN_ID_UNIT, ModelText(kColumnHeadKeys[2]), LVCFMT_LEFT, widths[2]);
}

// An icon file that cannot be loaded gives the blank image 0.
void CNavigationCtrl::AddTab(int number, BSTR iconPath, BSTR label)
{
    int image = 0;
    // An empty path skips loading and keeps image 0.
    if (const std::u16string path = TextOf(iconPath); !path.empty()) {
        auto icon = static_cast<HICON>(
            LoadImageW(nullptr, path.c_str(), IMAGE_ICON, kSmallImageSize, kSmallImageSize, LR_LOADFROMFILE));
        if (icon) {
            // ImageList_AddIcon returns -1 on failure, which max turns into the blank image; the
            // list copies the icon, so it is destroyed at once.
            image = std::max(0, ImageList_AddIcon(m_tabs.TabImages(), icon));
            DestroyIcon(icon);
        }
    }
    // Set on every call; the strip's image list is the same each time.
    SendMessageW(m_tabs.Window(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_tabs.TabImages()));
    std::u16string text = TextOf(label);
    TCITEMW tab;
    tab.mask = TCIF_TEXT | TCIF_IMAGE;
    tab.pszText = text.data();
    tab.iImage = image;
    SendMessageW(m_tabs.Window(), TCM_INSERTITEMW, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(&tab));
}

void CNavigationCtrl::SetTabFont()
{
    // Made once from the system icon-title font and reused for later tabs; if that lookup fails,
    // no font is set.
    if (!m_tabFont) {
        LOGFONTW iconTitle{};
        if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0))
            m_tabFont = CreateFontIndirectW(&iconTitle);
    }
    if (m_tabFont)
        SendMessageW(m_tabs.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(m_tabFont), TRUE);
}

HRESULT CNavigationCtrl::SetActiveModule(LONG nModuleID)
{
    // An unknown number is ignored by the strip, yet the call succeeds.
    m_tabs.ShowModule(nModuleID);
    return S_OK;
}

HRESULT CNavigationCtrl::GetActiveModule(LONG* pnModuleID)
{
    // With no modules the caller's value is left as it was.
    if (pnModuleID && m_tabs.ModuleCount() > 0)
        *pnModuleID = m_tabs.CurrentModule();
    return S_OK;
}

HRESULT CNavigationCtrl::GetControlWindow(LONG* controlWnd)
{
    if (controlWnd) {
        // No current list yields 0; otherwise the handle's low 32 bits.
        const CTreeListCtrl* current = m_tabs.Current();
        *controlWnd = current ? NumberOf(current->Window()) : 0;
    }
    return S_OK;
}

HRESULT CNavigationCtrl::QVSetFocus()
{
    if (const CTreeListCtrl* current = m_tabs.Current())
        SetFocus(current->Window());
    return S_OK;
}

HRESULT CNavigationCtrl::OnLanguageIDChangeModuleItem(LONG nModuleID, BSTR strLabel, BSTR strLang)
{
    // Fails for an unknown module before anything changes.
    CTreeListCtrl* list = m_tabs.Module(nModuleID);
    if (!list)
        return E_FAIL;
    list->SetLanguage(TextOf(strLang));
    std::u16string text = TextOf(strLabel);
    TCITEMW tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = text.data();
    const bool tabSet = SendMessageW(m_tabs.Window(), TCM_SETITEMW, static_cast<WPARAM>(nModuleID),
                                     reinterpret_cast<LPARAM>(&tab)) != 0;
    // Stops at the first head the model cannot give; heads of columns the module never inserted
    // are sent but fail without effect.
    for (int column = 0; column < 3; ++column) {
        HRESULT read = S_OK;
        std::u16string head = ModelText(kColumnHeadKeys[column], &read);
        if (FAILED(read))
            break;
        LVCOLUMNW update;
        update.mask = LVCF_TEXT;
        update.pszText = head.data();
        SendMessageW(list->Window(), LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&update));
    }
    InvalidateRect(m_tabs.Window(), nullptr, TRUE);
    // The result reflects only the tab text; the language and heads may have changed even on
    // E_FAIL.
    return tabSet ? S_OK : E_FAIL;
}

// ---- image lists ----

HRESULT CNavigationCtrl::LoadStdImageList(LONG hResource, LONG nResID, LONG crMask)
{
    // Adds to list 0, which every module using id 0 shares; a zero instance handle fails at once.
    if (hResource == 0 || m_imageLists.empty() || !m_imageLists[0])
        return E_FAIL;
    HBITMAP bitmap = LoadBitmapW(reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(hResource)),
                                 MAKEINTRESOURCEW(static_cast<WORD>(nResID)));
    if (!bitmap)
        return E_FAIL;
    const int first = ImageList_AddMasked(m_imageLists[0], bitmap, static_cast<COLORREF>(crMask));
    DeleteObject(bitmap);
    // ImageList_AddMasked returns the index of the first image added, or -1.
    return first < 0 ? E_FAIL : S_OK;
}

HRESULT CNavigationCtrl::LoadUserImageList(LONG hResource, LONG nResID, LONG crMask, LONG* pnImageListID)
{
    // The out id stays -1 unless a list is added.
    if (pnImageListID)
        *pnImageListID = -1;
    if (hResource == 0)
        return E_FAIL;
    HBITMAP bitmap = LoadBitmapW(reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(hResource)),
                                 MAKEINTRESOURCEW(static_cast<WORD>(nResID)));
    // S_FALSE from AddImageList becomes E_FAIL here, while the file variant below passes S_FALSE
    // through.
    return AddImageList(bitmap, static_cast<COLORREF>(crMask), pnImageListID) == S_OK ? S_OK : E_FAIL;
}

HRESULT CNavigationCtrl::LoadUserImageListFromFile(BSTR strBmpPath, LONG crMask, LONG* pnImageListID)
{
    if (pnImageListID)
        *pnImageListID = -1;
    const std::u16string path = TextOf(strBmpPath);
    auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    return AddImageList(bitmap, static_cast<COLORREF>(crMask), pnImageListID);
}

// A new list of the bitmap's images; S_FALSE, and no list, when there is no bitmap or it adds nothing.
HRESULT CNavigationCtrl::AddImageList(HBITMAP bitmap, COLORREF mask, LONG* id)
{
    if (!bitmap)
        return S_FALSE;
    HIMAGELIST list =
        ImageList_Create(kSmallImageSize, kSmallImageSize, ILC_MASK | ILC_COLOR32, kImageListStart, kImageListGrow);
    // The bitmap is deleted whether or not the add worked, since the list copies it.
    const int first = list ? ImageList_AddMasked(list, bitmap, mask) : -1;
    DeleteObject(bitmap);
    if (first < 0) {
        if (list)
            ImageList_Destroy(list);
        return S_FALSE;
    }
    m_imageLists.push_back(list);
    if (id)
        *id = static_cast<LONG>(m_imageLists.size()) - 1;
    return S_OK;
}

// ---- items ----

HRESULT CNavigationCtrl::OnTree(LONG module, const std::function<void(CTreeListCtrl&)>& change)
{
    CTreeListCtrl* list = m_tabs.Module(module);
    // An unknown module is not an error: S_OK, nothing changed.
    if (!list)
        return S_OK;
    try {
        change(*list);
    } catch (const std::exception&) {
        // The host's call still succeeds: the tree keeps what was done before the failure.
    }
    return S_OK;
}

HRESULT CNavigationCtrl::InsertItem(LONG module, LONG parent, BSTR id, BSTR label, LONG iconCode, LONG type,
                                    LONG* handle)
{
    CTreeListCtrl* list = m_tabs.Module(module);
    // Here an unknown module gives S_FALSE, and so does a negative index from the list; the handle
    // is written only on success.
    if (!list)
        return S_FALSE;
    STreeListItemSpec spec;
    spec.id = TextOf(id);
    spec.label = TextOf(label);
    spec.iconCode = iconCode;
    spec.type = type;
    // The control-wide menu flag set by the last AddModule.
    spec.menuVisible = m_menuItemsShown;
    spec.parent = parent;
    const int item = list->InsertItem(std::move(spec));
    if (item < 0)
        return S_FALSE;
    if (handle)
        *handle = item;
    return S_OK;
}

HRESULT CNavigationCtrl::AddRootMenu(LONG nModuleID, BSTR strID, BSTR strLabel, LONG nIconID, LONG nType,
                                     LONG* pnItemHandle)
{
    // -1 marks a root; InsertTreeItem refuses negative parents, so only this call adds roots.
    return InsertItem(nModuleID, -1, strID, strLabel, nIconID, nType, pnItemHandle);
}

HRESULT CNavigationCtrl::InsertTreeItem(LONG nModuleID, LONG nParentItem, BSTR strID, BSTR strLabel, LONG nIconID,
                                        LONG nType, LONG* pnItemHandle)
{
    if (nParentItem < 0)
        return S_FALSE;
    return InsertItem(nModuleID, nParentItem, strID, strLabel, nIconID, nType, pnItemHandle);
}

HRESULT CNavigationCtrl::UpdateMenu(LONG nModuleID, LONG nItemHandle, VARIANT vari)
{
    // The tree is updated first, then the variant is kept before the message is sent, so the host
    // can call GetLastMenu from its handler.
    OnTree(nModuleID, [&](CTreeListCtrl& list) { list.UpdateMenu(nItemHandle, vari); });
    if (m_commandWindow) {
        m_lastMenu = plat::CVariant(vari);
        SendMessageW(m_commandWindow, routelens::WM_ITEMGOTMENU, static_cast<WPARAM>(nModuleID), nItemHandle);
    }
    return S_OK;
}

HRESULT CNavigationCtrl::GetLastMenu(VARIANT* varMenu)
{
    if (!varMenu)
        return E_POINTER;
    // VariantCopy clears the destination first, so the caller's VARIANT must be initialised.
    return VariantCopy(varMenu, &m_lastMenu);
}

HRESULT CNavigationCtrl::UpdateVariable(LONG nModuleID, LONG nItemHandle, BSTR strValue)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) {
        // Blanks around the value are trimmed before it is shown.
        list.SetColumnText(nItemHandle, CTreeListItem::kValueColumn, std::u16string(Trimmed(plat::BstrView(strValue))));
    });
}

HRESULT CNavigationCtrl::UpdateVariableUnit(LONG nModuleID, LONG nItemHandle, BSTR strUnit)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) {
        // The unit text is reduced to the list's language by SelectLanguageText.
        list.SetColumnText(nItemHandle, CTreeListItem::kUnitColumn,
                           SelectLanguageText(plat::BstrView(strUnit), list.GetLanguage()));
    });
}

HRESULT CNavigationCtrl::UpdateLabel(LONG nModuleID, LONG nTreeItem, BSTR bstrLabel)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) {
        list.SetColumnText(nTreeItem, CTreeListItem::kLabelColumn, TextOf(bstrLabel));
    });
}

HRESULT CNavigationCtrl::OnLanguageIDChangeTreeItem(LONG nModuleID, LONG nTreeItem, BSTR strLabel)
{
    // The same as UpdateLabel.
    return UpdateLabel(nModuleID, nTreeItem, strLabel);
}

HRESULT CNavigationCtrl::UpdateIcon(LONG nModuleID, LONG nTreeItem, LONG iIcon)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.SetIcon(nTreeItem, iIcon); });
}

HRESULT CNavigationCtrl::UpdateValidity(LONG nModuleID, LONG nItemHandle, LONG varValidity)
{
    // Any nonzero LONG counts as valid.
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.SetValidity(nItemHandle, varValidity != 0); });
}

// The host hears of it first, while the tree still shows the old state.
HRESULT CNavigationCtrl::UpdateDisplayValidity(LONG nModuleID, LONG nItemHandle, LONG varDisplayValidity)
{
    if (m_commandWindow)
        SendMessageW(m_commandWindow,
                     varDisplayValidity ? routelens::WM_DISPLAYVALIDITYSET : routelens::WM_DISPLAYVALIDITYRESET,
                     static_cast<WPARAM>(nModuleID), nItemHandle);
    return OnTree(nModuleID,
                  [&](CTreeListCtrl& list) { list.SetDisplayValidity(nItemHandle, varDisplayValidity != 0); });
}

HRESULT CNavigationCtrl::UpdateMenuVisibilty(LONG nModuleID, LONG nTreeItem, LONG bMenuVisible)
{
    // Any nonzero LONG makes the menu visible.
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.SetMenuVisibility(nTreeItem, bMenuVisible != 0); });
}

HRESULT CNavigationCtrl::SetConditionalLabels(LONG nModuleID, LONG nTreeItem, VARIANT varCondLabels)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.SetConditionalLabels(nTreeItem, varCondLabels); });
}

HRESULT CNavigationCtrl::UpdateLabelRef(LONG nModuleID, LONG nTreeItem, VARIANT varLabelRef)
{
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.UpdateLabelRef(nTreeItem, varLabelRef); });
}

// ---- navigation ----

HRESULT CNavigationCtrl::SelectTreeItem(LONG nModuleID, LONG nTreeItem, LONG forward)
{
    // The module is shown first, so the selection lands in the visible list; an unknown module
    // changes nothing.
    if (!m_tabs.Module(nModuleID))
        return S_OK;
    m_tabs.ShowModule(nModuleID);
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.SelectItem(nTreeItem, forward != 0); });
}

HRESULT CNavigationCtrl::ExpandRoot(LONG nModuleID)
{
    // The command window is passed as currently set, null included.
    return OnTree(nModuleID, [&](CTreeListCtrl& list) { list.ExpandRoot(m_commandWindow, nModuleID); });
}

// "<module id>/<item id>/...", optionally followed by "|" and options.
HRESULT CNavigationCtrl::ExpandTreePath(BSTR sTreePath)
{
    const std::u16string_view path = plat::BstrView(sTreePath);
    // Example: "M/A/B|x" names module id "M" and hands "A/B|x" to the list; no slash or a leading
    // slash does nothing.
    const std::size_t slash = path.find(u'/');
    if (slash == std::u16string_view::npos || slash == 0)
        return S_OK;
    const std::u16string_view moduleId = path.substr(0, slash);
    // Only the first module with that id is used; no match returns S_OK.
    for (int module = 0; module < m_tabs.ModuleCount(); ++module) {
        if (m_tabs.Module(module)->GetModuleId() != moduleId)
            continue;
        m_tabs.ShowModule(module);
        return OnTree(module, [&](CTreeListCtrl& list) { list.ExpandPath(path.substr(slash + 1)); });
    }
    return S_OK;
}

// ---- the host ----

HRESULT CNavigationCtrl::SetCmdHandlerWnd(LONG hwndCmdHandler)
{
    // Stored even when the strip is missing, so UpdateMenu and the validity calls still use it;
    // the strip learns it only on a later call once attached.
    m_commandWindow = WindowOf(hwndCmdHandler);
    if (!m_tabs.Window())
        return S_FALSE;
    m_tabs.SetCommandWindow(m_commandWindow);
    return S_OK;
}

HRESULT CNavigationCtrl::Initialize(IUnknown* punkModel, IUnknown* punkManager)
{
    plat::CComPtr<IGuiModel> model;
    plat::CComPtr<ISDKManager> manager;
    if (punkModel) {
        const HRESULT hr = punkModel->QueryInterface(IGuiModel::kIid, model.OutVoid());
        // A missing interface leaves that pointer null; any other failure returns before either
        // member changes.
        if (FAILED(hr) && hr != E_NOINTERFACE)
            return hr;
    }
    if (punkManager) {
        const HRESULT hr = punkManager->QueryInterface(ISDKManager::kIid, manager.OutVoid());
        if (FAILED(hr) && hr != E_NOINTERFACE)
            return hr;
    }
    // A null unknown clears the member, so a second Initialize can drop the model.
    m_model = std::move(model);
    m_manager = std::move(manager);
    return S_OK;
}

HRESULT CNavigationCtrl::ReadSetting(const std::u16string& moduleId, const char16_t* key, std::u16string& value)
{
    // Without a model the caller's value stays as it was and the call succeeds.
    if (!m_model)
        return S_OK;
    const plat::CBstr section(moduleId);
    const plat::CBstr name(key);
    plat::CBstr answer;
    const HRESULT hr = m_model->GetSetting(section.Get(), name.Get(), answer.Out());
    if (SUCCEEDED(hr))
        value = answer.Text();
    return hr;
}

HRESULT CNavigationCtrl::ReadIntegerSetting(const std::u16string& moduleId, const char16_t* key, LONG& value)
{
    // An empty module id or key reads nothing and keeps the default.
    if (!m_model || moduleId.empty() || !*key)
        return S_OK;
    std::u16string text;
    const HRESULT hr = ReadSetting(moduleId, key, text);
    // Empty or over-long text keeps the value, and so does a number beyond 32 bits; the read's
    // result is returned either way.
    if (SUCCEEDED(hr) && !text.empty() && text.size() <= kMaxSettingLength)
        value = SettingNumber(text).value_or(value);
    return hr;
}

std::u16string CNavigationCtrl::ModelText(const char16_t* key, HRESULT* result)
{
    // Without a model the text is empty and *result is left untouched, so callers that start with
    // S_OK see success.
    if (!m_model)
        return {};
    const plat::CBstr name(key);
    plat::CBstr text;
    const HRESULT hr = m_model->GetTextByKey(name.Get(), text.Out());
    if (result)
        *result = hr;
    // A failed lookup gives empty text.
    return SUCCEEDED(hr) ? text.Text() : std::u16string();
}

} // namespace display

/*
 * Builds the "lists" demo scene: a popup window of its own class holding a bottom-tab control, a
 * report list view laid over the tab's page area, a progress bar and a tracking tooltip.
 * BuildListsScene registers the scene class, creates the scene, tabs and bar, then calls BuildList
 * and BuildTip to fill in the rest and returns the scene. The state image list made for the list
 * view is held by the scene: BuildList stores its handle in the scene's GWL_USERDATA, and
 * SceneProc destroys it when the scene gets WM_NCDESTROY. A static registration object adds the
 * builder to the demo scenes under the name "lists". Each text is copied into a local u16string
 * first, because the item structures take a non-const pointer.
 */
#include "platform/ui/commctrl/demo/ListsScene.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/commctrl/ImageList.h"
#include "platform/ui/demo/DemoScenes.h"

#include <array>

namespace plat::demo {

namespace {

// Registered by BuildListsScene and then used as the class of the scene window it creates.
constexpr const char16_t* kSceneClass = u"DemoLists";

LRESULT SceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCDESTROY is the scene's last message, so the state image list BuildList stored in
    // GWL_USERDATA is freed only once the scene and its children are gone.
    if (message == WM_NCDESTROY) {
        ImageList_Destroy(reinterpret_cast<HIMAGELIST>(GetWindowLongPtrW(hwnd, GWL_USERDATA)));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Two 16-pixel state images, a hollow and a filled square, keyed on magenta.
HIMAGELIST MakeStateImages()
{
    // Two 16 x 16 cells side by side: x 0 to 15 is image 0 and x 16 to 31 is image 1. The magenta
    // background is the key colour that becomes transparent.
    CPicture strip(32, 16);
    strip.Fill(0, 0, 32, 16, CPicture::Opaque(RGB(255, 0, 255)));
    // Image 0 is a green square from 3 to 13, overwritten inside from 5 to 11 with white, leaving
    // a 2-pixel green ring: the hollow square.
    strip.Fill(3, 3, 13, 13, CPicture::Opaque(RGB(0, 128, 0)));
    strip.Fill(5, 5, 11, 11, CPicture::Opaque(RGB(255, 255, 255)));
    // Image 1 is a solid green square at 19 to 29, which is 3 to 13 inside its own cell (19 - 16 =
    // 3), the same place as image 0's.
    strip.Fill(19, 3, 29, 13, CPicture::Opaque(RGB(0, 128, 0)));
    // ILC_MASK lets ImageList_AddMasked turn the key colour into a mask. Room is reserved for 2
    // images and the grow count is 0.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 2, 0);
    HBITMAP bitmap = CreateBitmapFromPicture(strip);
    // The 32-pixel-wide bitmap is cut into two 16-pixel images, indexes 0 and 1, which are the
    // state images 1 and 2 that AddRow asks for.
    ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
    return images;
}

void AddTab(HWND tabs, int index, const char16_t* text)
{
    // The copy gives pszText a writable buffer that lives until SendMessageW returns.
    std::u16string caption = text;
    TCITEMW item;
    // Only TCIF_TEXT is set, so pszText is the only member the tab control is told to read.
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void AddColumn(HWND list, int index, const char16_t* text, int width)
{
    std::u16string title = text;
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // The width is in pixels; a width of 0 is used for the last column, which BuildList widens
    // afterwards.
    column.cx = width;
    column.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void AddRow(HWND list, int index, std::array<const char16_t*, 3> texts, bool checked)
{
    std::u16string label = texts[0];
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = index;
    item.pszText = label.data();
    // State images are one-based: 1 is the hollow (unchecked) square and 2 the filled (checked)
    // one. INDEXTOSTATEIMAGEMASK shifts the index into the LVIS_STATEIMAGEMASK bits, and stateMask
    // limits the change to those bits.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    item.stateMask = LVIS_STATEIMAGEMASK;
    // The row's place comes from iItem; wParam is not used by LVM_INSERTITEMW.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Columns 1 and 2 are set as subitems of the row, with the row index in wParam and the column
    // in iSubItem.
    for (int column = 1; column < 3; ++column) {
        std::u16string text = texts[static_cast<std::size_t>(column)];
        LVITEMW sub;
        sub.iSubItem = column;
        sub.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
}

HWND BuildList(HWND scene, HWND tabs)
{
    RECT page;
    // The tab control's client rectangle, shrunk by TCM_ADJUSTRECT (FALSE: window to display area)
    // to the page area without the tab row. The list is a child of the tabs, so these coordinates
    // fit it directly.
    GetClientRect(tabs, &page);
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                page.left, page.top, page.right - page.left, page.bottom - page.top, tabs,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListsSceneList)), nullptr, nullptr);
    const DWORD extended = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
    // wParam is the mask and lParam the values, so exactly these three extended styles are turned
    // on.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    HIMAGELIST states = MakeStateImages();
    // Stored in the scene so that SceneProc can free it at WM_NCDESTROY.
    SetWindowLongPtrW(scene, GWL_USERDATA, reinterpret_cast<LONG_PTR>(states));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
    AddColumn(list, 0, u"Time", 90);
    AddColumn(list, 1, u"Event", 120);
    // The width 0 is only a placeholder. LVSCW_AUTOSIZE_USEHEADER on the last column makes it take
    // the width left after columns 0 and 1 (90 + 120 pixels), as ListViewTest checks.
    AddColumn(list, 2, u"Source", 0);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    // Sized by kListsSceneRows (4), so adding a row here means changing that constant too.
    const std::array<std::array<const char16_t*, 3>, kListsSceneRows> rows{{
        {u"10:00:01", u"Connected", u"Bus"},
        {u"10:00:05", u"Parameter written", u"Device"},
        {u"10:01:12", u"Upload finished", u"Device"},
        {u"10:02:40", u"Disconnected", u"Bus"},
    }};
    // row % 2 == 0 checks the even rows 0 and 2 and leaves rows 1 and 3 unchecked.
    for (int row = 0; row < kListsSceneRows; ++row)
        AddRow(list, row, rows[static_cast<std::size_t>(row)], row % 2 == 0);
    LVITEMW selected;
    selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // kListsSceneSelectedRow is 1, so "Parameter written" is selected and focused.
    // LVM_SETITEMSTATE takes the row in wParam and changes only the bits in stateMask.
    SendMessageW(list, LVM_SETITEMSTATE, kListsSceneSelectedRow, reinterpret_cast<LPARAM>(&selected));
    return list;
}

void BuildTip(HWND scene)
{
    // As a WS_CHILD of the scene, the tip places itself in the scene's client coordinates and
    // shows in the scene's picture. The zero size is not kept, because the tip sizes itself from
    // its text.
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_CHILD, 0, 0, 0, 0, scene,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListsSceneTip)), nullptr, nullptr);
    std::u16string text = u"Half done";
    TTTOOLINFOW tool;
    // The first-version record size, which the tooltip accepts along with the full one.
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    // With TTF_TRACK the tip shows only after TTM_TRACKACTIVATE, at the point given by
    // TTM_TRACKPOSITION, instead of when the cursor rests on it.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = scene;
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // In scene client coordinates this is 20 pixels right of the progress bar's end (10 + 200 =
    // 210) at the bar's top (222). It is turned into screen coordinates, which the tip, as a
    // child, maps back into the scene.
    POINT at{230, 222};
    ClientToScreen(scene, &at);
    // x goes in the low word and y in the high word of lParam.
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// Built during static initialisation, which adds the scene's name, description and builder to the
// demo scenes.
const CDemoSceneRegistration g_lists({"lists",
                                      "a bottom-tab control holding a report list view with grid lines, check boxes "
                                      "and a selected row, a progress bar at half, a tracking tip",
                                      &BuildListsScene});

} // namespace

HWND BuildListsScene()
{
    // Must run before any common control window is created, so that their classes exist.
    InitCommonControls();
    WNDCLASSEXW sceneClass;
    sceneClass.lpfnWndProc = &SceneProc;
    sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    sceneClass.lpszClassName = kSceneClass;
    RegisterClassExW(&sceneClass);
    // The scene is 360 x 260 at the screen's origin. The tabs, bar and tip are laid out in its
    // client area.
    HWND scene = CreateWindowExW(0, kSceneClass, u"Lists", WS_POPUP | WS_VISIBLE, 0, 0, kListsSceneWidth,
                                 kListsSceneHeight, nullptr, nullptr, nullptr, nullptr);
    // The tabs span 10 to 350 across and 10 to 210 down, leaving room for the bar at y 222 below
    // them.
    HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | TCS_BOTTOM, 10, 10, 340, 200, scene,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListsSceneTabs)), nullptr, nullptr);
    AddTab(tabs, 0, u"Logbook");
    AddTab(tabs, 1, u"Details");
    // Called after both tabs are added, so the page area it computes from the tab control accounts
    // for the tab row.
    BuildList(scene, tabs);
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE, 10, 222, 200, 16, scene,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListsSceneBar)), nullptr, nullptr);
    // Range 0 to 100 with the position at 50, so the bar is half full.
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageW(bar, PBM_SETPOS, 50, 0);
    // Made last, so the tip's position can refer to the bar's place on the scene.
    BuildTip(scene);
    return scene;
}

} // namespace plat::demo

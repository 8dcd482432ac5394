#pragma once
// Menus as Win32 code uses them: menu handles holding items (text with an
// "&" access key, separators, drop-downs), a window's menu bar (its own row
// between the caption and the client area), and drop-downs that open from
// the bar (a click on a caption, Alt with a caption's access key) or from
// code (TrackPopupMenu). Nobody sits in front of the screen: the installed
// chooser (a test's modal driver) picks the entry a drop-down ends with;
// without one every drop-down is dismissed. The chosen entry reaches the
// owner window as WM_COMMAND with the entry's id before TrackPopupMenu
// returns.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <memory>
#include <optional>

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr LRESULT HTMENU = 5;
constexpr WPARAM SC_KEYMENU = 0xF100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the drop-downs it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_POPUP: `idOrPopup` is the drop-down's handle, which the menu then owns.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
// Takes the item out; a drop-down it held is not destroyed.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; the previous state, or -1 for no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable);
// MF_CHECKED or MF_UNCHECKED; the previous state, or -1 for no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// The item's MF_ flags, or -1 for no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 for a drop-down or no such position; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Copies the item's text (with its "&"); its length, 0 for no such item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);

// A top-level window's menu bar; null takes it away. Child windows have none.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Redraws the bar after its menu changed.
BOOL DrawMenuBar(HWND hwnd);
// Opens the drop-down at (x, y) on the screen for `owner`. With
// TPM_RETURNCMD answers the chosen id (0 when dismissed) and sends nothing;
// else sends WM_COMMAND to the owner and answers TRUE for a choice.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

namespace plat {

// Picks the id a drop-down ends with; none dismisses it.
using MenuChooser = std::function<std::optional<UINT>(HMENU dropDown)>;
// Installs the chooser (an empty one: every drop-down is dismissed); answers the previous one.
MenuChooser SetMenuChooser(MenuChooser chooser);

// What the menu bar of a window drew, in the bar's coordinates (its top-left is 0, 0); null without a bar.
std::shared_ptr<const CPaintRecord> GetMenuBarRecord(HWND hwnd);
// The bar's item rectangles in the same coordinates, one per item.
std::vector<RECT> MenuBarItemRects(HWND hwnd);

} // namespace plat

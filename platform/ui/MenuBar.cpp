// A top-level window's menu bar: the row between the caption and the client
// area that shows the captions of its menu's items, and opens them.
#include "platform/ui/ControlSupport.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

namespace {

using plat::CNonClientMetrics;
using plat::CWindow;
using plat::detail::CMenuItemData;

// Space left and right of a caption on the bar.
constexpr int kCaptionPadding = 6;

// Captions are measured with this spec and drawn with the same stock font, so the rectangles from
// ItemRects line up with the drawn text.
plat::CFontSpec BarFont()
{
    return plat::FontSpecOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

// The bar spans the window inside its frame.
int BarWidth(const CWindow& window)
{
    const RECT outer = window.Rect();
    const int frame = CNonClientMetrics::FrameWidth(window.style, window.exStyle);
    // Clamped at zero so that a window narrower than its two frame borders gets an empty bar, not
    // a negative width.
    return std::max<int>(0, outer.right - outer.left - 2 * frame);
}

// The bar's top-left corner on the screen.
POINT BarOrigin(const CWindow& window)
{
    const POINT client = window.ClientOriginOnScreen();
    // The bar sits directly above the client area and is kMenuBar tall.
    return POINT{client.x, client.y - CNonClientMetrics::kMenuBar};
}

// Lays captions left to right from x 0 in bar coordinates. Each is as wide as its text without "&"
// markers plus padding on both sides, so captions measuring 30 and 40 give [0, 42) and [42, 94).
// The result is empty without a bar or for an unknown menu handle.
std::vector<RECT> ItemRects(const CWindow& window)
{
    std::vector<RECT> rects;
    const std::vector<CMenuItemData>* items = plat::detail::MenuItems(window.menu);
    if (!window.HasMenuBar() || !items)
        return rects;
    const plat::CFontSpec font = BarFont();
    int left = 0;
    for (const CMenuItemData& item : *items) {
        const int width = plat::CTextMetrics::Current().TextWidth(font, plat::CControlSupport::WithoutPrefixes(item.text)) +
                          2 * kCaptionPadding;
        rects.push_back(RECT{left, 0, left + width, CNonClientMetrics::kMenuBar});
        left += width;
    }
    return rects;
}

void DrawCaption(HDC hdc, const CMenuItemData& item, const RECT& place)
{
    const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    const COLORREF color = GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    SetTextColor(hdc, color);
    RECT text = place;
    DrawTextW(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    std::size_t mnemonicAt = 0;
    const std::u16string shown = plat::CControlSupport::WithoutPrefixes(item.text, &mnemonicAt);
    if (mnemonicAt == std::u16string::npos)
        return;
    const plat::CFontSpec font = BarFont();
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    const int textLeft = place.left + kCaptionPadding;
    // Each caption's rect is exactly one padding wider than its text on each side, so the centred
    // text starts at place.left plus the padding; vertically the text is centred on the font's
    // line height.
    const int textTop = place.top + (place.bottom - place.top - metrics.LineHeight(font)) / 2;
    // The underline starts after the width of the text before the access key and spans that one
    // character; for "&File" mnemonicAt is 0, so it sits under the "F", one pixel below the
    // baseline.
    const int x = textLeft + metrics.TextWidth(font, std::u16string_view(shown).substr(0, mnemonicAt));
    const int width = metrics.TextWidth(font, std::u16string_view(shown).substr(mnemonicAt, 1));
    const int y = textTop + metrics.Ascent(font) + 1;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(hdc, pen);
    MoveToEx(hdc, x, y, nullptr);
    LineTo(hdc, x + width, y);
    SelectObject(hdc, previous);
    DeleteObject(pen);
}

void DrawBar(CWindow& window)
{
    // Each draw starts a fresh record, so the previous bar drawing is discarded even when the
    // window no longer has a bar.
    window.menuBarRecord = std::make_shared<plat::CPaintRecord>();
    if (!window.HasMenuBar())
        return;
    // Drawing goes into the bar's record, whose top-left is 0, 0, not onto the client area.
    HDC hdc = plat::CDeviceContext::Open(window.handle, window.menuBarRecord);
    const RECT bar{0, 0, BarWidth(window), CNonClientMetrics::kMenuBar};
    FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENU));
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    const std::vector<RECT> rects = ItemRects(window);
    const std::vector<CMenuItemData>& items = *plat::detail::MenuItems(window.menu);
    // Bounded by both lists in case their lengths differ.
    for (std::size_t i = 0; i < items.size() && i < rects.size(); ++i)
        DrawCaption(hdc, items[i], rects[i]);
    plat::CDeviceContext::Close(hdc);
}

// Opens the bar's item at `position`: its drop-down under its caption, or its command at once.
void OpenItem(CWindow& window, std::size_t position)
{
    const std::vector<RECT> rects = ItemRects(window);
    const std::vector<CMenuItemData>* items = plat::detail::MenuItems(window.menu);
    if (!items || position >= items->size() || position >= rects.size())
        return;
    // Copied rather than referenced, because TrackPopupMenu and WM_COMMAND run other code that may
    // change the menu's item vector while this item is still in use.
    const CMenuItemData item = (*items)[position];
    // Separators and disabled captions open nothing.
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))
        return;
    const POINT origin = BarOrigin(window);
    // The drop-down opens at its caption's bottom-left corner on the screen.
    if (item.popup)
        TrackPopupMenu(item.popup, TPM_LEFTALIGN, origin.x + rects[position].left, origin.y + rects[position].bottom, 0,
                       window.handle, nullptr);
    else
        SendMessageW(window.handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
}

} // namespace

namespace plat::detail {

LRESULT MenuBarHitTest(const CWindow& window, POINT screen)
{
    if (!window.HasMenuBar())
        return HTNOWHERE;
    const POINT origin = BarOrigin(window);
    const RECT bar{origin.x, origin.y, origin.x + BarWidth(window), origin.y + CNonClientMetrics::kMenuBar};
    // The test covers the bar's full width in screen coordinates, so a point past the last caption
    // still counts as HTMENU.
    return PtInRect(&bar, screen) ? HTMENU : HTNOWHERE;
}

void OpenMenuBarAt(CWindow& window, POINT screen)
{
    const POINT origin = BarOrigin(window);
    // Converts to bar coordinates to match ItemRects; a point on the bar but beyond every caption
    // opens nothing.
    const POINT inBar{screen.x - origin.x, screen.y - origin.y};
    const std::vector<RECT> rects = ItemRects(window);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], inBar)) {
            OpenItem(window, i);
            return;
        }
}

bool OpenMenuBarByLetter(CWindow& window, char16_t letter)
{
    const std::vector<CMenuItemData>* items = MenuItems(window.menu);
    if (!window.HasMenuBar() || !items)
        return false;
    const char16_t wanted = CControlSupport::UpperCase(letter);
    // The first caption whose access key matches wins; the answer is true even when OpenItem then
    // ignores that caption because it is grayed or disabled.
    for (std::size_t i = 0; i < items->size(); ++i)
        if (CControlSupport::Mnemonic((*items)[i].text) == wanted) {
            OpenItem(window, i);
            return true;
        }
    return false;
}

} // namespace plat::detail

namespace plat {

std::shared_ptr<const CPaintRecord> GetMenuBarRecord(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window || !window->HasMenuBar())
        return nullptr;
    return window->menuBarRecord;
}

std::vector<RECT> MenuBarItemRects(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    return window ? ItemRects(*window) : std::vector<RECT>{};
}

} // namespace plat

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    auto window = plat::CWindowManager::Instance().Find(hwnd);
    // A null menu is accepted and removes the bar; a non-null handle must be a live menu.
    if (!window || window->IsChild() || (menu && !IsMenu(menu)))
        return FALSE;
    window->menu = menu;
    DrawBar(*window);
    const RECT client = window->ClientRect();
    // Adding or removing the bar changes the client area, so the window gets WM_SIZE with its new
    // client size before it is repainted.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    plat::detail::Invalidate(*window, nullptr, true, false);
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    auto window = plat::CWindowManager::Instance().Find(hwnd);
    // Child windows answer null even if their menu field is set.
    return window && !window->IsChild() ? window->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    auto window = plat::CWindowManager::Instance().Find(hwnd);
    if (!window || !window->HasMenuBar())
        return FALSE;
    DrawBar(*window);
    return TRUE;
}

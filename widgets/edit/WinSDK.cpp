/*
 * Thin Win32 wrappers for the widgets: style changes, hit tests of the cursor, invalidation,
 * synthetic mouse and key input, and the combo drop-down.
 */
#include "widgets/edit/WinSDK.h"

#include "platform/base/CaseFold.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

namespace {

constexpr std::int32_t kLeftButton = 1;
constexpr std::int32_t kRightButton = 2;
constexpr std::int32_t kMiddleButton = 4;
constexpr std::int32_t kShiftKey = 1;
constexpr std::int32_t kCtrlKey = 2;
constexpr LPARAM kKeyUpFlags = 0xC0000000;

RECT EdgesIncluded(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // Win32 rectangles exclude their right and bottom edges: right 10 and bottom 20 become 11 and
    // 21.
    return RECT{left, top, right + 1, bottom + 1};
}

bool IsComboBox(HWND window)
{
    char16_t name[64] = {};
    // The class name is compared without case; a name longer than 63 characters is cut short.
    return GetClassNameW(window, name, 64) > 0 && plat::EqualNoCase(name, plat::CComboBoxControl::kClassName);
}

// The hit test of the cursor's screen position; the position itself in `cursor`.
LRESULT HitTestAtCursor(HWND window, POINT& cursor)
{
    GetCursorPos(&cursor);
    // WM_NCHITTEST takes screen coordinates, so the cursor position goes in as it is.
    return SendMessageW(window, WM_NCHITTEST, 0, MAKEPOINTLPARAM(cursor.x, cursor.y));
}

} // namespace

void WinSDK_DrawFocusRect(HDC hdc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const RECT area = EdgesIncluded(left, top, right, bottom);
    DrawFocusRect(hdc, &area);
}

void WinSDK_ChangeWindowStyle(HWND window, std::int32_t addBits, std::int32_t removeBits)
{
    if (!window)
        return;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // A bit in both masks ends up removed, since the removal comes last.
    SetWindowLongW(window, GWL_STYLE, (style | addBits) & ~removeBits);
}

void WinSDK_SetSingleBorder(HWND window, bool on)
{
    if (!window)
        return;
    WinSDK_ChangeWindowStyle(window, on ? WS_BORDER : 0, on ? 0 : WS_BORDER);
    // SWP_FRAMECHANGED makes the window recompute its frame so the border change shows; the other
    // flags keep position, size, z-order and activation.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void WinSDK_SetUpperCase(HWND controlWindow, bool on)
{
    // Combo boxes and edits use different upper-case style bits.
    const auto bit = static_cast<std::int32_t>(IsComboBox(controlWindow) ? CBS_UPPERCASE : ES_UPPERCASE);
    WinSDK_ChangeWindowStyle(controlWindow, on ? bit : 0, on ? 0 : bit);
}

bool WinSDK_IsMouseOverClient(HWND window)
{
    POINT cursor{};
    return HitTestAtCursor(window, cursor) == HTCLIENT;
}

bool WinSDK_IsMouseOverRect(HWND window, std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom)
{
    POINT cursor{};
    if (HitTestAtCursor(window, cursor) != HTCLIENT)
        return false;
    RECT place{};
    GetWindowRect(window, &place);
    // Offsets are taken from the window rectangle, which includes the frame, and both ends are
    // inclusive.
    return cursor.x >= place.left + left && cursor.x <= place.left + right && cursor.y >= place.top + top
           && cursor.y <= place.top + bottom;
}

void WinSDK_SendMouseButton(HWND window, bool buttonUp, std::int32_t button, std::int32_t shift, std::int32_t x,
                            std::int32_t y)
{
    WPARAM keys = 0;
    // For example button 3 with shift 2 gives MK_LBUTTON, MK_RBUTTON and MK_CONTROL; Alt (4) has
    // no MK_ flag and is dropped.
    if (button & kLeftButton)
        keys |= MK_LBUTTON;
    if (button & kRightButton)
        keys |= MK_RBUTTON;
    if (button & kMiddleButton)
        keys |= MK_MBUTTON;
    if (shift & kShiftKey)
        keys |= MK_SHIFT;
    if (shift & kCtrlKey)
        keys |= MK_CONTROL;
    SendMessageW(window, buttonUp ? WM_LBUTTONUP : WM_LBUTTONDOWN, keys, MAKEPOINTLPARAM(x, y));
}

bool WinSDK_IsWindowVisible(HWND window)
{
    // Reads only the window's own style bit, not its parents'.
    return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

void WinSDK_InvalidateWindow(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
}

void WinSDK_InvalidateArea(HWND window, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const RECT area = EdgesIncluded(left, top, right, bottom);
    InvalidateRect(window, &area, TRUE);
}

bool WinSDK_IsWindowEnabled(HWND window)
{
    return IsWindowEnabled(window) != FALSE;
}

void WinSDK_PostKey(HWND window, std::int32_t keyCode)
{
    PostMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(keyCode), 0);
    // Posted, not sent, so both are handled after the current message; the key-up lParam sets the
    // previous-state and transition bits.
    PostMessageW(window, WM_KEYUP, static_cast<WPARAM>(keyCode), kKeyUpFlags);
}

void WinSDK_ShowDropDown(HWND window, bool show, bool onlyWithFocus)
{
    if (onlyWithFocus) {
        HWND focus = GetFocus();
        // Accepting a child of the window covers focus inside the combo box's own edit window.
        if (!focus || (focus != window && GetParent(focus) != window))
            return;
    }
    SendMessageW(window, CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0);
}

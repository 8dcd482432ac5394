#pragma once
// Thin window-system routines of the widgets (module WinSDK). Coordinates
// are pixels. A window handle goes to the window system as given, which
// ignores one that is not (or no longer) a window; only
// WinSDK_ChangeWindowStyle and WinSDK_IsWindowVisible look at 0 themselves.
//
// Mouse buttons and shift keys use the masks of the control events: Button
// 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt.
#include "platform/ui/WindowTypes.h"

#include <cstdint>

// The dotted focus rectangle whose right and bottom edges are included.
void WinSDK_DrawFocusRect(HDC hdc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// The style becomes (style OR addBits) AND NOT removeBits; nothing for handle 0.
void WinSDK_ChangeWindowStyle(HWND window, std::int32_t addBits, std::int32_t removeBits);

// Gives the window a single-line border (WS_BORDER) or takes it away, and
// lets the window system lay out its frame anew; nothing for handle 0.
void WinSDK_SetSingleBorder(HWND window, bool on);

// Adds or removes the upper-case style of a control's window: CBS_UPPERCASE
// for a combo box (its window class tells), ES_UPPERCASE for any other.
void WinSDK_SetUpperCase(HWND controlWindow, bool on);

// Whether the cursor is over the window's client area, as its WM_NCHITTEST answers.
bool WinSDK_IsMouseOverClient(HWND window);

// Whether the cursor is over the client area and inside the rectangle given
// relative to the window's top-left screen corner, edges included.
bool WinSDK_IsMouseOverRect(HWND window, std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom);

// Sends WM_LBUTTONUP (buttonUp) or WM_LBUTTONDOWN with the MK_ flags of
// `button` and `shift` and the point (x, y).
void WinSDK_SendMouseButton(HWND window, bool buttonUp, std::int32_t button, std::int32_t shift, std::int32_t x,
                            std::int32_t y);

// False for handle 0; else whether the window's own style holds WS_VISIBLE.
bool WinSDK_IsWindowVisible(HWND window);

// Invalidates the whole client area, or the rectangle with its right and
// bottom edges included, with erase.
void WinSDK_InvalidateWindow(HWND window);
void WinSDK_InvalidateArea(HWND window, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

bool WinSDK_IsWindowEnabled(HWND window);

// Posts the key's WM_KEYDOWN (lParam 0) and WM_KEYUP (lParam 0xC0000000).
void WinSDK_PostKey(HWND window, std::int32_t keyCode);

// Sends CB_SHOWDROPDOWN; with onlyWithFocus only while the focus window is
// the window itself or a child of it.
void WinSDK_ShowDropDown(HWND window, bool show, bool onlyWithFocus);

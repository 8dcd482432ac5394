#pragma once
// clsKVXEDitSubClass: the hook on a parameter row's value control (its
// text box, check box, drop-down list or bit list window) that makes the
// control ask its container for every key, so that keys such as Enter and
// Escape reach the row's key events instead of the container's dialog keys.
// The hooked window's user data (GWLP_USERDATA) holds the address of its
// hook object (not counted), through which KVXEditHook_WindowProc, the
// procedure of every hooked window, finds it.
//
//   m_valueHook.Sethwnd(valueWindow);   // before the value control is replaced or removed:
//   m_valueHook.Sethwnd(nullptr);
#include "platform/ui/WindowTypes.h"

class clsKVXEDitSubClass {
public:
    clsKVXEDitSubClass() = default;
    // Unhooks.
    ~clsKVXEDitSubClass();
    clsKVXEDitSubClass(const clsKVXEDitSubClass&) = delete;
    clsKVXEDitSubClass& operator=(const clsKVXEDitSubClass&) = delete;

    // The window's answer from its previous procedure, with DLGC_WANTALLKEYS
    // added to its answer to WM_GETDLGCODE.
    LRESULT WindowHookFunction(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The hooked window; 0 while none.
    HWND hwnd() const { return m_window; }
    // 0 gives a hooked window its previous procedure back (its user data
    // stays); another window is hooked only while none is: a second
    // window changes nothing.
    void Sethwnd(HWND window);

private:
    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
};

// The procedure of every hooked value window: its hook object's
// WindowHookFunction; 0 when the window's user data holds none.
LRESULT KVXEditHook_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

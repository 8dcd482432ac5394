/*
 * Subclasses one value window: the hook swaps the window's procedure for KVXEditHook_WindowProc,
 * keeps the previous one to call on and to restore, and points the window's user data at itself.
 */
#include "widgets/edit/KVXEditSubClass.h"

#include "platform/ui/Windowing.h"

clsKVXEDitSubClass::~clsKVXEDitSubClass()
{
    Sethwnd(nullptr);
}

LRESULT clsKVXEDitSubClass::WindowHookFunction(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT answer = CallWindowProcW(m_previous, window, message, wParam, lParam);
    // OR-ing keeps whatever dialog codes the previous procedure returned; every other message
    // passes through unchanged.
    return message == WM_GETDLGCODE ? answer | DLGC_WANTALLKEYS : answer;
}

void clsKVXEDitSubClass::Sethwnd(HWND window)
{
    if (!window) {
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        m_window = nullptr;
        m_previous = nullptr;
        return;
    }
    if (m_window)
        return;
    // SetWindowLongPtrW returns the procedure it replaces, which WindowHookFunction calls for
    // every message and Sethwnd(nullptr) puts back.
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KVXEditHook_WindowProc)));
    m_window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT KVXEditHook_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* hook = reinterpret_cast<clsKVXEDitSubClass*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return hook ? hook->WindowHookFunction(window, message, wParam, lParam) : 0;
}

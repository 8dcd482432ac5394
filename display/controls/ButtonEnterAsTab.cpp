/*
 * Subclasses one dialog button so that it asks for all keys, and sends Tab, Enter and Escape (27)
 * to its dialog as WM_CHAR before passing every message on to the previous window procedure. The
 * static WindowProc finds the object through a window property that holds its pointer. The old
 * procedure is restored on WM_NCDESTROY or when the object is destroyed.
 */
#include "display/controls/ButtonEnterAsTab.h"

#include "platform/ui/Windowing.h"

namespace presslens {

namespace {

constexpr const char16_t* kButtonProp = u"Presslens.ButtonEnterAsTab";

} // namespace

CButtonEnterAsTab::~CButtonEnterAsTab()
{
    Unsubclass();
}

bool CButtonEnterAsTab::SubclassDlgItem(HWND dialog, int id)
{
    HWND window = GetDlgItem(dialog, id);
    // Refuses when this object already has a window, or when the target window already carries the
    // property.
    if (m_window || !IsWindow(window) || GetPropW(window, kButtonProp))
        return false;
    // The property is set before the procedure is swapped, so the first message routed to
    // WindowProc finds the object.
    SetPropW(window, kButtonProp, this);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CButtonEnterAsTab::WindowProc)));
    if (!previous) {
        RemovePropW(window, kButtonProp);
        return false;
    }
    m_window = window;
    m_dialog = dialog;
    m_previous = previous;
    return true;
}

void CButtonEnterAsTab::Unsubclass()
{
    if (!m_window)
        return;
    if (IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        RemovePropW(m_window, kButtonProp);
    }
    m_window = nullptr;
}

LRESULT CButtonEnterAsTab::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = static_cast<CButtonEnterAsTab*>(GetPropW(window, kButtonProp));
    if (!button)
        return DefWindowProcW(window, message, wParam, lParam);
    return button->HandleMessage(message, wParam, lParam);
}

LRESULT CButtonEnterAsTab::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied first because on WM_NCDESTROY, Unsubclass clears m_window before the previous
    // procedure has still to get the message.
    const WNDPROC previous = m_previous;
    HWND window = m_window;
    if (message == WM_GETDLGCODE)
        return CallWindowProcW(previous, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    if (message == WM_CHAR && (wParam == u'\t' || wParam == u'\r' || wParam == 27))
        SendMessageW(m_dialog, WM_CHAR, wParam, lParam);
    if (message == WM_NCDESTROY)
        Unsubclass();
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

} // namespace presslens

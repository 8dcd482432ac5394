/*
 * Subclasses one child window by swapping in its own window procedure and storing the object in a
 * window property. The static WindowProc finds the object through that property; HandleMessage
 * sends chosen keys and focus loss to the parent, then passes every message to the previous
 * procedure. Unsubclass restores the procedure on WM_NCDESTROY and in the destructor.
 */
#include "display/base/EnterAsTab.h"

#include "platform/ui/Windowing.h"

namespace display {

namespace {

constexpr const char16_t* kSubclassProp = u"Display.EnterAsTab";
constexpr WPARAM kTab = u'\t';
constexpr WPARAM kEnter = u'\r';
constexpr WPARAM kEscape = 27;

} // namespace

CEnterAsTab::~CEnterAsTab()
{
    Unsubclass();
}

bool CEnterAsTab::SubclassDlgItem(HWND dialog, int id, unsigned forward)
{
    return Subclass(GetDlgItem(dialog, id), dialog, forward);
}

bool CEnterAsTab::Subclass(HWND window, HWND parent, unsigned forward)
{
    // The property test stops a second object from wrapping a wrapped window; m_window stops one
    // object from wrapping two windows.
    if (m_window || !IsWindow(window) || GetPropW(window, kSubclassProp))
        return false;
    // Set before the swap, so the new procedure finds the object from its first message; removed
    // again when the swap returns no previous procedure.
    SetPropW(window, kSubclassProp, this);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEnterAsTab::WindowProc)));
    if (!previous) {
        RemovePropW(window, kSubclassProp);
        return false;
    }
    m_window = window;
    m_parent = parent;
    m_previous = previous;
    m_forward = forward;
    return true;
}

bool CEnterAsTab::IsLetter(WPARAM character)
{
    const WPARAM upper = character & 0xDF;
    return upper >= u'A' && upper <= u'Z';
}

void CEnterAsTab::Unsubclass()
{
    if (!m_window)
        return;
    // A window already destroyed is not touched; only the member is cleared.
    if (IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        RemovePropW(m_window, kSubclassProp);
    }
    m_window = nullptr;
}

LRESULT CEnterAsTab::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* subclass = static_cast<CEnterAsTab*>(GetPropW(window, kSubclassProp));
    // After Unsubclass removed the property, messages go to DefWindowProcW.
    if (!subclass)
        return DefWindowProcW(window, message, wParam, lParam);
    return subclass->HandleMessage(message, wParam, lParam);
}

bool CEnterAsTab::IsForwarded(WPARAM character) const
{
    if (character == kTab || character == kEnter || character == kEscape)
        return true;
    return (m_forward & kForwardLetters) != 0 && IsLetter(character);
}

LRESULT CEnterAsTab::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied first because WM_NCDESTROY runs Unsubclass, which clears m_window before the final
    // call below.
    const WNDPROC previous = m_previous;
    HWND window = m_window;
    // DLGC_WANTALLKEYS makes the dialog manager hand Tab, Enter and Escape to the child instead of
    // moving the focus itself.
    if (message == WM_GETDLGCODE)
        return CallWindowProcW(previous, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    // The parent gets the key first; the child's own procedure still receives it below.
    if (message == WM_CHAR && IsForwarded(wParam))
        SendMessageW(m_parent, WM_CHAR, wParam, lParam);
    if (message == WM_KILLFOCUS && (m_forward & kForwardKillFocus) != 0)
        SendMessageW(m_parent, WM_KILLFOCUS, wParam, lParam);
    if (message == WM_NCDESTROY)
        Unsubclass();
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

} // namespace display

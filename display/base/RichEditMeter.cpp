/*
 * Measures how wide a text is drawn in a given font, using a hidden, zero-sized rich edit child
 * window. The window is created under the parent passed in and kept for later calls while that
 * parent stays the same and the window still exists.
 */
#include "display/base/RichEditMeter.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/richtext/RichEditWindow.h"

#include <string>

namespace display {

CRichEditMeter::~CRichEditMeter()
{
    Release();
}

std::optional<LONG> CRichEditMeter::TextWidth(HWND parent, HFONT font, std::u16string_view text)
{
    if (!IsKept(parent)) {
        Release();
        plat::CRichEditWindow::RegisterClass();
        m_window = CreateWindowExW(0, RICHEDIT_CLASSW, nullptr, WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
        if (!m_window)
            return std::nullopt;
        m_parent = parent;
    }
    // The text is copied because WM_SETTEXT needs a terminated string, which a view need not be.
    const std::u16string copy(text);
    SendMessageW(m_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return LOWORD(static_cast<DWORD_PTR>(SendMessageW(m_window, EM_POSFROMCHAR, copy.size(), 0)));
}

// The window may have gone with its parent.
bool CRichEditMeter::IsKept(HWND parent) const
{
    return m_window && parent == m_parent && IsWindow(m_window) && GetParent(m_window) == parent;
}

void CRichEditMeter::Release()
{
    // Only a window that is still kept is destroyed, so no call acts on a handle that went away
    // with its parent.
    if (IsKept(m_parent))
        DestroyWindow(m_window);
    m_window = nullptr;
    m_parent = nullptr;
}

} // namespace display

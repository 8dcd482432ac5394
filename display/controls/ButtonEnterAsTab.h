#pragma once
// CButtonEnterAsTab: subclasses a dialog's push button so that it asks for
// every key and hands Tab, Enter and Escape to its dialog as WM_CHAR before
// its own handling; the dialog decides what they do.
#include "platform/ui/WindowTypes.h"

namespace presslens {

class CButtonEnterAsTab {
public:
    CButtonEnterAsTab() = default;
    ~CButtonEnterAsTab();
    CButtonEnterAsTab(const CButtonEnterAsTab&) = delete;
    CButtonEnterAsTab& operator=(const CButtonEnterAsTab&) = delete;

    // The dialog's item `id`; false when it is missing or subclassed already.
    bool SubclassDlgItem(HWND dialog, int id);
    HWND GetWindow() const { return m_window; }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    HWND m_window = nullptr;
    HWND m_dialog = nullptr;
    WNDPROC m_previous = nullptr;
};

} // namespace presslens

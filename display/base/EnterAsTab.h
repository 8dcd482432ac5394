#pragma once
// CEnterAsTab: subclasses a child window of a display control so that the
// child asks for every key and hands the keys the row acts on to its
// parent, the control's dialog, as WM_CHAR before its own handling: Tab,
// Enter and Escape always, letters where the row searches its entries by
// them. A check box of a group can also tell the row first that it loses
// the focus, so that the row can tell a move between its boxes from
// leaving the row.
#include "platform/ui/WindowTypes.h"

namespace display {

class CEnterAsTab {
public:
    enum EForward : unsigned {
        kForwardKeys = 0,
        kForwardLetters = 1,
        kForwardKillFocus = 2,
    };

    CEnterAsTab() = default;
    ~CEnterAsTab();
    CEnterAsTab(const CEnterAsTab&) = delete;
    CEnterAsTab& operator=(const CEnterAsTab&) = delete;

    // False when the window is missing or subclassed already. `forward`
    // combines EForward flags.
    bool Subclass(HWND window, HWND parent, unsigned forward = kForwardKeys);
    bool SubclassDlgItem(HWND dialog, int id, unsigned forward = kForwardKeys);
    HWND GetWindow() const { return m_window; }

    // A letter of either case: the character AND 0xDF lies in 'A'..'Z'.
    static bool IsLetter(WPARAM character);

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsForwarded(WPARAM character) const;
    void Unsubclass();

    HWND m_window = nullptr;
    HWND m_parent = nullptr;
    WNDPROC m_previous = nullptr;
    unsigned m_forward = kForwardKeys;
};

} // namespace display

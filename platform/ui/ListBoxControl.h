#pragma once
// The built-in single-selection list, window class "LISTBOX": one row per
// entry in the font's line height from the top entry shown, the selected
// row in the highlight colours. Entries come and go with LB_ messages, each
// with a text and item data. A click on a row or the arrow keys, Home, End,
// Page Up and Page Down choose; with LBS_NOTIFY the parent hears
// LBN_SELCHANGE for such a choice, never when code sets the selection
// (LB_SETCURSEL). LBN_SETFOCUS and LBN_KILLFOCUS always. With WS_VSCROLL
// its scroll bar follows the rows and WM_VSCROLL scrolls them.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CListBoxControl {
public:
    static constexpr const char16_t* kClassName = u"LISTBOX";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

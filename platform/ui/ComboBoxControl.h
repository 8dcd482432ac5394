#pragma once
// The built-in drop-down list, window class "COMBOBOX" (CBS_DROPDOWNLIST):
// a field showing the current entry and a drop button. Its height is the
// font's line height + 8 while closed; dropped down (a click on it, F4,
// Alt+Down, CB_SHOWDROPDOWN) it grows below the field to show the entries,
// and a click on one chooses it. Entries are added, inserted, deleted and
// reset with CB_ messages, each with a text (upper-cased at adding with
// CBS_UPPERCASE) and item data. The parent hears CBN_SELCHANGE when the
// user chooses another entry (click, arrow keys, Home, End, a typed first
// letter), never when code sets it (CB_SETCURSEL); CBN_DROPDOWN,
// CBN_CLOSEUP, CBN_SETFOCUS and CBN_KILLFOCUS. It paints in the classic
// look, the focused field in the highlight colours.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CComboBoxControl {
public:
    static constexpr const char16_t* kClassName = u"COMBOBOX";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

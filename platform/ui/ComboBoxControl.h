#pragma once
// The built-in combo box, window class "COMBOBOX". As a drop-down list
// (CBS_DROPDOWNLIST) it is a field showing the current entry and a drop
// button; as a drop-down combo (CBS_DROPDOWN) the field is an "EDIT" child
// the user types into, beside the button; as a simple combo (CBS_SIMPLE)
// the edit field has the list of entries always shown below it, over the
// rest of the control's height. The window text is the field's text. The
// drop-down styles are the font's line height + 8 high while closed;
// dropped down (a click on the button, F4, Alt+Down, CB_SHOWDROPDOWN) they
// grow below the field to show the entries, and a click on one chooses it.
// Choosing an entry puts its text into the edit field; typing there tells
// the parent CBN_EDITCHANGE; typed or set (WM_SETTEXT), a text that is not
// the chosen entry's leaves no entry chosen. Up, Down, Page Up, Page Down and F4 in the edit field
// work as in the list. Entries are added, inserted, deleted and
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

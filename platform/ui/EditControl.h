#pragma once
// The built-in text box, window class "EDIT": typing inserts at
// the caret (replacing the selection), Backspace and Delete remove, the
// arrow keys, Home and End move the caret. ES_UPPERCASE and ES_LOWERCASE
// change typed characters as the style word says at the moment of typing,
// ES_NUMBER refuses non-digits and ES_READONLY every change, each with a
// beep. The parent hears EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS through
// WM_COMMAND. EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_LIMITTEXT,
// EM_GETLIMITTEXT, EM_SETREADONLY, EM_SETPASSWORDCHAR, EM_GETPASSWORDCHAR,
// WM_SETFONT and WM_GETFONT work as usual. With ES_MULTILINE the text shows
// in lines, broken at its CR LF pairs and, without ES_AUTOHSCROLL, at
// spaces to the box's width; editing stays that of one line.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CEditControl {
public:
    static constexpr const char16_t* kClassName = u"EDIT";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

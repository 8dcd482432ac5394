#pragma once
// The rich-edit window class "RichEdit20W", as measuring code uses it: a
// (usually hidden) window that takes a text (WM_SETTEXT) and a font
// (WM_SETFONT, WM_GETFONT; the default GUI font until one is set) and
// answers EM_POSFROMCHAR in the edit-control form: wParam the character
// index, the result MAKELRESULT(x, y) of that character's top left corner
// in client pixels. The text is one line per CR LF; the position after the
// last character lies at the last line's width, measured through the
// installed text metrics. It paints its text in its font at (0, 0).
#include "platform/ui/WindowTypes.h"

constexpr const char16_t* RICHEDIT_CLASSW = u"RichEdit20W";
constexpr UINT EM_POSFROMCHAR = 0x00D6;

namespace plat {

class CRichEditWindow {
public:
    // Registers the class unless it is there, as loading the rich-edit library does.
    static void RegisterClass();
};

} // namespace plat

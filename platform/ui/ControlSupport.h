#pragma once
// What the built-in controls share: notifying the parent, asking it for
// colours, their font and its line height, letter case, "&" mnemonics.
#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>

namespace plat {

class CControlSupport {
public:
    // WM_COMMAND with the control's id and `code` to its parent.
    static void NotifyParent(HWND control, WORD code);
    // The brush (and, set into `hdc`, the text and background colours) the
    // parent answers to a WM_CTLCOLOR… message; the default ones without a parent.
    static HBRUSH AskColors(HWND control, HDC hdc, UINT ctlColorMessage);
    // The font, or the default GUI font for none.
    static HFONT FontOrDefault(HFONT font);
    static int LineHeight(HFONT font);
    static char16_t UpperCase(char16_t c);
    static char16_t LowerCase(char16_t c);
    // One entry of a list: its text on the highlight colour when selected;
    // the unselected text in the colour set into `hdc` on its background.
    static void DrawListRow(HDC hdc, const RECT& row, const std::u16string& text, bool selected);
    // The letter a text marks with "&" (upper case; "&&" is a plain "&"); 0 for none.
    static char16_t Mnemonic(std::u16string_view text);
    // The text as shown: "&x" shows as "x", "&&" as "&". `mnemonicAt` gets
    // the position of the marked letter in the shown text (npos for none).
    static std::u16string WithoutPrefixes(std::u16string_view text, std::size_t* mnemonicAt = nullptr);
    // The top row a WM_VSCROLL request asks of a list showing `page` of
    // `count` rows from `top` (unclamped; SB_BOTTOM asks `count`); `top` for
    // requests that do not scroll.
    static int ScrolledTop(WPARAM request, int top, int page, int count);
};

} // namespace plat

#pragma once
// The header, window class "SysHeader32": a row of items side by side, each
// with a title (left, right or centred), a width and a value, on the button
// face with a shadow line right of every item and along the bottom. A press
// and release of the left button on the same item tells the parent with
// HDN_ITEMCLICKW. The report list view keeps one over its rows.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CHeaderControl {
public:
    static constexpr const char16_t* kClassName = u"SysHeader32";
    // The header's height for a font: its line height and room above and below.
    static int HeightFor(HFONT font);
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

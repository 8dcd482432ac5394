#pragma once
// What the common controls share: WM_NOTIFY to the parent with the header
// filled in, text widths in the control's font, one-pixel edge lines.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/Windowing.h"

#include <string_view>

namespace plat {

class CControlNotifications {
public:
    // Fills `header` (sender, its id, `code`) and sends WM_NOTIFY to the parent; 0 without one.
    static LRESULT Notify(HWND control, NMHDR& header, UINT code);
    // The width of one line of `text` in `font` (the default GUI font for none).
    static int TextWidth(HFONT font, std::u16string_view text);
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2), in a system colour.
    static void Line(HDC hdc, int x1, int y1, int x2, int y2, int sysColor);
};

} // namespace plat

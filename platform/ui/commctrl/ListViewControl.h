#pragma once
// The list view, window class "SysListView32", in report view: a header
// window ("SysHeader32", LVM_GETHEADER) with the column titles, whose item
// clicks become LVN_COLUMNCLICK, then one row per item, line
// height + 2 high or as high as its images. Column 0 holds, left to right,
// the indent in small-image widths, the state image (a check box with
// LVS_EX_CHECKBOXES and no state image list), the small image and the label;
// the other columns hold the sub-item texts. A shown selection fills the
// label (the whole row with LVS_EX_FULLROWSELECT) in the highlight colours,
// focused or not; LVS_EX_GRIDLINES draws the cell borders in the button
// face colour. A click or the arrow keys select and focus an item, a click
// on a check box toggles it. State changes ask the parent with
// LVN_ITEMCHANGING (non-zero refuses) and tell it with LVN_ITEMCHANGED;
// painting offers NM_CUSTOMDRAW for the whole control and, when asked, for
// each item. The rows scroll with the vertical bar and the wheel, the
// columns with the horizontal bar while they are wider than the client area.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CListViewControl {
public:
    static constexpr const char16_t* kClassName = u"SysListView32";
    // Left and right of a cell's text.
    static constexpr int kTextPadding = 6;
    // The side of the check box drawn without a state image list, and the width kept for it.
    static constexpr int kCheckBoxSize = 13;
    static constexpr int kCheckBoxWidth = 16;
    // The pixels one SB_LINELEFT or SB_LINERIGHT scrolls.
    static constexpr int kHorizontalLine = 16;
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

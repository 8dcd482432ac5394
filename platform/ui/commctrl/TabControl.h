#pragma once
// The tab control, window class "SysTabControl32": one row of tabs at the
// top (at the bottom with TCS_BOTTOM), each with a text and an image from
// its image list, line height + 8 pixels high, and a panel below (above) it
// for the pages, which TCM_ADJUSTRECT reports. A user's click on another tab
// asks the parent with TCN_SELCHANGING (non-zero keeps the old tab) and
// tells it with TCN_SELCHANGE; TCM_SETCURSEL changes it silently. The pages
// are usually the control's children: their WM_NOTIFY and WM_COMMAND go on
// to the control's own parent.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CTabControl {
public:
    static constexpr const char16_t* kClassName = u"SysTabControl32";
    // Between the panel's frame and the display rectangle, and around the tab row.
    static constexpr int kMargin = 2;
    // Left and right of a tab's text, and between its image and text.
    static constexpr int kPadding = 6;
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

#pragma once
// Tooltips, window class "tooltips_class32": tools are windows
// (TTF_IDISHWND, the id is the window) or rectangles of a window, each with
// a text, a string resource or LPSTR_TEXTCALLBACKW, for which the tool's
// window is asked with TTN_GETDISPINFOW each time the tip shows. An
// ordinary tool shows its tip once the cursor has rested 500 ms on it (on
// the loop's clock), 20 pixels below the cursor and inside the desktop, and
// hides once the cursor has left the tool (looked at every 100 ms); the tip
// watches the tools' windows for the mouse itself, and TTM_RELAYEVENT feeds
// it too. A tracking tool (TTF_TRACK) shows only with
// TTM_TRACKACTIVATE, its top left at the TTM_TRACKPOSITION point. The tip
// is its text on the info background inside a frame, lines broken at line
// feeds and, with TTM_SETMAXTIPWIDTH, between words to that width; its size
// comes from the installed text metrics. A tip made as a child window places
// itself in its parent's client coordinates. Tool records may be the first
// version's (TTTOOLINFOW_V1_SIZE) or the full one.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

class CToolTipControl {
public:
    static constexpr const char16_t* kClassName = u"tooltips_class32";
    static constexpr UINT kRestMs = 500;
    // Between the frame and the text, left and right, top and bottom.
    static constexpr int kPaddingX = 4;
    static constexpr int kPaddingY = 2;
    // Below the cursor, where a hover tip shows.
    static constexpr int kBelowCursor = 20;
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The text the tip shows, empty while it is hidden.
    static std::u16string ShownText(HWND tip);
};

} // namespace plat

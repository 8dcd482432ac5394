#pragma once
// The built-in scroll bar, window class "SCROLLBAR" (SBS_HORZ or
// SBS_VERT), always 17 px thick: the scroll functions reach it with SB_CTL. A press on an
// arrow sends SB_LINEUP / SB_LINEDOWN, on the track beside the thumb
// SB_PAGEUP / SB_PAGEDOWN, each followed by SB_ENDSCROLL at the release;
// dragging the thumb sends SB_THUMBTRACK with the position under it (also
// in SIF_TRACKPOS) and, at the release, SB_THUMBPOSITION and SB_ENDSCROLL.
// The messages are WM_VSCROLL or WM_HSCROLL to the parent with the bar as
// lParam; moving the position is the parent's business, as usual. It paints
// in the classic look: arrow buttons, the track in the scroll-bar colour,
// a raised thumb.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CScrollBarControl {
public:
    static constexpr const char16_t* kClassName = u"SCROLLBAR";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

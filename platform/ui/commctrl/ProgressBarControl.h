#pragma once
// The progress bar, window class "msctls_progress32": a position in a range
// (0 to 100 until set), filled smoothly in the highlight colour from the left
// up to the position's share of the client width, the rest in the button
// face colour. PBM_STEPIT past the maximum starts again at the minimum;
// PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT answer the previous position.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CProgressBarControl {
public:
    static constexpr const char16_t* kClassName = u"msctls_progress32";
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat

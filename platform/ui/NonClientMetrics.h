#pragma once
// The sizes of the screen and of the parts of a window around its client
// area (borders, caption, scroll bars) at 96 dpi in the classic look. The
// screen is 1280 × 1024 unless a test sets another size.
#include "platform/ui/WindowTypes.h"

namespace plat {

class CNonClientMetrics {
public:
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 1024;
    static constexpr int kBorder = 1;
    static constexpr int kEdge = 2;
    static constexpr int kDialogFrame = 3;
    static constexpr int kSizingFrame = 4;
    static constexpr int kCaption = 18;
    static constexpr int kScrollBar = 17;
    static constexpr int kCaptionButton = 18;
    static constexpr int kMenuBar = 19;

    static int ScreenWidth();
    static int ScreenHeight();
    // For tests; SetScreenSize(kDefaultScreenWidth, kDefaultScreenHeight) puts the default back.
    static void SetScreenSize(int width, int height);

    // Left, top, right and bottom widths of everything outside the client area
    // (with a menu bar's row when `menuBar`).
    static RECT Insets(DWORD style, DWORD exStyle, bool menuBar = false);
    // The frame alone, without caption and scroll bars.
    static int FrameWidth(DWORD style, DWORD exStyle);
    static bool HasCaption(DWORD style);
    // The value GetSystemMetrics answers; 0 for an index it does not know.
    static int SystemMetric(int index);
};

} // namespace plat

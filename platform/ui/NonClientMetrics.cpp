/*
 * Answers window-frame and system-metric sizes from the fixed constants of CNonClientMetrics. The
 * screen size is the only state that can change; it is kept in two atomics that SetScreenSize
 * writes and that ScreenWidth, ScreenHeight and SystemMetric read. Insets builds on FrameWidth and
 * HasCaption to give the non-client margins of a window style.
 */
#include "platform/ui/NonClientMetrics.h"

#include "platform/ui/Windowing.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<int> g_screenWidth{CNonClientMetrics::kDefaultScreenWidth};
std::atomic<int> g_screenHeight{CNonClientMetrics::kDefaultScreenHeight};

} // namespace

int CNonClientMetrics::ScreenWidth()
{
    return g_screenWidth;
}

int CNonClientMetrics::ScreenHeight()
{
    return g_screenHeight;
}

void CNonClientMetrics::SetScreenSize(int width, int height)
{
    g_screenWidth = width;
    g_screenHeight = height;
}

int CNonClientMetrics::FrameWidth(DWORD style, DWORD exStyle)
{
    int frame = 0;
    // Only the strongest frame counts, in the order sizing frame, dialog frame, plain border; the
    // edge styles add to it. WS_THICKFRAME with WS_EX_CLIENTEDGE gives 4 + 2 = 6.
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += kEdge;
    if (exStyle & WS_EX_STATICEDGE)
        frame += kBorder;
    return frame;
}

bool CNonClientMetrics::HasCaption(DWORD style)
{
    // Every bit of WS_CAPTION must be set; a style with only some of them has no caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

RECT CNonClientMetrics::Insets(DWORD style, DWORD exStyle, bool menuBar)
{
    const int frame = FrameWidth(style, exStyle);
    RECT insets{frame, frame, frame, frame};
    // Caption and menu bar add to the top only. A sizing frame with a caption and a menu bar gives
    // a top of 4 + 18 + 19 = 41 and 4 on the other sides.
    if (HasCaption(style))
        insets.top += kCaption;
    if (menuBar)
        insets.top += kMenuBar;
    if (style & WS_VSCROLL)
        insets.right += kScrollBar;
    if (style & WS_HSCROLL)
        insets.bottom += kScrollBar;
    return insets;
}

int CNonClientMetrics::SystemMetric(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        // The screen size is read on each call, so it follows SetScreenSize.
        return ScreenWidth();
    case SM_CYSCREEN:
        return ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return kScrollBar;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CYMENU:
        return kMenuBar;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return kCaptionButton;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

} // namespace plat

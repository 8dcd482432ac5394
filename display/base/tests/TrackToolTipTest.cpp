// The hover tips of a control, driven by the mouse and virtual time: a tip
// shows on the second still tick of its 250 ms timer, below the cursor and
// inside the desktop, and goes with the timer once the cursor has left its
// tool window; the control passes each message to the tip it concerns.
#include "display/base/TrackToolTip.h"
#include "display/base/BaseDisplayCtrl.h"

#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/ToolTipControl.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using display::CBaseDisplayCtrl;
using display::CTrackToolTip;

// Drives the base display control's label tip and status tip with simulated mouse input and a
// virtual clock. One window class, registered once per process, has a procedure that hands each
// WM_MOUSEMOVE and WM_TIMER to the running test's control through a global. The fixture builds a
// popup with a label child and an icon child, each the tool window of one tip. Tests move the
// mouse and advance time in ticks, then look at each tip's timer, shown state, position and shown
// text. The destructor clears the global before destroying the windows and restores the default
// screen size.
constexpr char16_t kControlClass[] = u"DisplayHoverTestControl";

// The control of the running test, which gets the mouse and timer messages
// of its windows, and the number of timer messages its window got.
CBaseDisplayCtrl* g_control = nullptr;
// Every window of the class runs ControlProc, so this counts timer messages reaching the popup and
// both children alike; each fixture resets it.
int g_timerMessages = 0;

// Each mouse move and timer message is relayed before default processing. Handled starts as TRUE
// and must come back FALSE, so DefWindowProcW still gets the message.
LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_control && (message == WM_MOUSEMOVE || message == WM_TIMER)) {
        g_timerMessages += message == WM_TIMER ? 1 : 0;
        BOOL handled = TRUE;
        g_control->RelayEvent(message, wParam, lParam, handled);
        EXPECT_FALSE(handled) << "the control handles the message too";
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A control window at (100, 100) with its label (120 × 20 at its top left)
// and its status icon (16 × 16 at x 200), each a tip's tool window.
class TrackToolTipTest : public ::testing::Test {
protected:
    // In screen points the label covers (100, 100) to (220, 120) and the icon (300, 100) to (316,
    // 116), so kOnLabel and kOnIcon each fall inside one tool, and kOutside falls inside neither
    // and past the popup's edge.
    static constexpr POINT kOnLabel{150, 110};
    static constexpr POINT kOnIcon{305, 105};
    static constexpr POINT kOutside{400, 400};

    TrackToolTipTest()
    {
        // The function-local static runs the registration only in the first fixture; later
        // fixtures reuse the class and only check the stored result.
        static const bool registered = [] {
            WNDCLASSEXW windowClass;
            windowClass.lpfnWndProc = &ControlProc;
            windowClass.lpszClassName = kControlClass;
            return RegisterClassExW(&windowClass) != 0;
        }();
        EXPECT_TRUE(registered);
        m_window = CreateWindowExW(0, kControlClass, u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 60, nullptr, nullptr,
                                   nullptr, nullptr);
        m_label = CreateWindowExW(0, kControlClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, 120, 20, m_window, nullptr,
                                  nullptr, nullptr);
        m_icon = CreateWindowExW(0, kControlClass, u"", WS_CHILD | WS_VISIBLE, 200, 0, 16, 16, m_window, nullptr,
                                 nullptr, nullptr);
        // Each tip is created with its tool window first and the popup second. Both come before
        // g_control is set, so nothing is relayed to the control while it is being set up.
        EXPECT_TRUE(m_control.GetLabelTip().Create(m_label, m_window));
        EXPECT_TRUE(m_control.GetStatusTip().Create(m_icon, m_window));
        m_control.GetLabelTip().SetToolText(u"Temperature");
        m_control.GetStatusTip().SetToolText(u"Sensor broken");
        g_control = &m_control;
        g_timerMessages = 0;
    }

    ~TrackToolTipTest() override
    {
        // The global is cleared first, so messages sent while the windows are destroyed go
        // straight to DefWindowProcW and not to the control.
        g_control = nullptr;
        DestroyWindow(m_window);
        plat::CNonClientMetrics::SetScreenSize(plat::CNonClientMetrics::kDefaultScreenWidth,
                                               plat::CNonClientMetrics::kDefaultScreenHeight);
    }

    void MoveTo(POINT screen) { m_input.MoveMouse(screen); }

    HWND LabelTipWindow() { return m_control.GetLabelTip().GetTipWindow(); }

    RECT LabelTipRect()
    {
        RECT rect{};
        GetWindowRect(LabelTipWindow(), &rect);
        return rect;
    }

    // Rests on the label until its tip shows (750 ms after the first move).
    void HoverLabel(POINT at)
    {
        MoveTo(at);
        // The first tick records the place, the second is the first still tick, and the third
        // shows the tip.
        m_clock.Advance(3 * CTrackToolTip::kTickMs);
    }

    CTestClock<plat::CLoopVirtualClock> m_clock{1000};
    plat::CInputSimulator m_input;
    CBaseDisplayCtrl m_control;
    HWND m_window = nullptr;
    HWND m_label = nullptr;
    HWND m_icon = nullptr;
};

} // namespace

TEST_F(TrackToolTipTest, TheTipShowsOnTheSecondStillTickBelowTheCursor)
{
    const CTrackToolTip& tip = m_control.GetLabelTip();
    EXPECT_FALSE(IsWindowVisible(LabelTipWindow())) << "created hidden";
    EXPECT_EQ(plat::CToolTipControl::ShownText(LabelTipWindow()), u"") << "nothing shown yet";
    MoveTo(kOnLabel);
    // The timer id is the tool's id constant, and this is what lets the control route WM_TIMER
    // back to the right tip.
    EXPECT_EQ(tip.GetRunningTimer(), CBaseDisplayCtrl::kLabelTipId) << "the move starts the timer, named by the tool";
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(tip.IsShown()) << "the first tick records where the cursor is";
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(tip.IsShown()) << "one still tick shows nothing";
    // Stopping one millisecond short of the third tick shows that the tip appears on that tick and
    // not before it.
    m_clock.Advance(CTrackToolTip::kTickMs - 1);
    EXPECT_FALSE(IsWindowVisible(LabelTipWindow())) << "749 ms at rest";
    m_clock.Advance(1);
    EXPECT_TRUE(tip.IsShown()) << "the second still tick shows the tip";
    EXPECT_TRUE(IsWindowVisible(LabelTipWindow())) << "the tip window";
    EXPECT_EQ(plat::CToolTipControl::ShownText(LabelTipWindow()), u"Temperature") << "the tip's text";
    const RECT shown = LabelTipRect();
    // The tip's top left is the cursor point moved down by kBelowCursor and not moved sideways.
    EXPECT_EQ((POINT{shown.left, shown.top}), (POINT{150, 110 + CTrackToolTip::kBelowCursor})) << "below the cursor";
    EXPECT_FALSE(m_control.GetStatusTip().IsShown()) << "the status tip stays hidden";

    m_control.GetLabelTip().SetToolText(u"Pressure");
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_EQ(plat::CToolTipControl::ShownText(LabelTipWindow()), u"Temperature")
        << "a text set while shown waits for the next showing";
}

TEST_F(TrackToolTipTest, APixelOfMovementIsRestAndTwoStartTheCountAgain)
{
    const CTrackToolTip& tip = m_control.GetLabelTip();
    MoveTo(kOnLabel);
    m_clock.Advance(CTrackToolTip::kTickMs);
    // Measured from the place recorded on the first tick, a move of (+1, +1) still counts as rest,
    // but (+2, 0) counts as movement. The new place is then recorded, and two more still ticks are
    // needed.
    MoveTo(POINT{kOnLabel.x + 1, kOnLabel.y + 1});
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(tip.IsShown()) << "a pixel both ways is a still tick";
    MoveTo(POINT{kOnLabel.x + 2, kOnLabel.y});
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(tip.IsShown()) << "two pixels record the new place and start the count again";
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(tip.IsShown()) << "the first still tick after the move";
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_TRUE(tip.IsShown()) << "the second still tick after the move";
    // The left edge follows the place recorded after the second move, not the first point of the
    // hover.
    EXPECT_EQ(LabelTipRect().left, kOnLabel.x + 2) << "shown at the cursor";
}

TEST_F(TrackToolTipTest, LeavingTheToolHidesTheTipAndStopsTheTimer)
{
    HoverLabel(kOnLabel);
    ASSERT_TRUE(m_control.GetLabelTip().IsShown());
    MoveTo(POINT{kOnLabel.x + 30, kOnLabel.y + 5});
    // A 30-pixel move inside the label counts as movement, yet it does not hide a tip that is
    // already shown during the next four ticks.
    m_clock.Advance(4 * CTrackToolTip::kTickMs);
    EXPECT_TRUE(IsWindowVisible(LabelTipWindow())) << "moving inside the label keeps the tip";

    MoveTo(kOutside);
    EXPECT_TRUE(IsWindowVisible(LabelTipWindow())) << "a move outside both tools reaches no tip";
    // Hiding is left to the running timer, so it needs one tick with the cursor outside the tool
    // window.
    m_clock.Advance(CTrackToolTip::kTickMs);
    EXPECT_FALSE(IsWindowVisible(LabelTipWindow())) << "the next tick finds the cursor outside";
    EXPECT_FALSE(m_control.GetLabelTip().IsShown());
    EXPECT_EQ(m_control.GetLabelTip().GetRunningTimer(), 0u) << "the timer is forgotten";
    // The count is taken after the stop, so ten more ticks' worth of time can show that no timer
    // message arrives.
    const int ticks = g_timerMessages;
    m_clock.Advance(10 * CTrackToolTip::kTickMs);
    EXPECT_EQ(g_timerMessages, ticks) << "and stopped";

    HoverLabel(kOnLabel);
    EXPECT_TRUE(m_control.GetLabelTip().IsShown()) << "coming back shows it again";
}

TEST_F(TrackToolTipTest, TheTipIsMovedBackInsideTheDesktopWithoutResizing)
{
    const std::u16string text = u"A long tip text that wraps at the tip's width of two hundred and seventy pixels and "
                                u"so has a few lines";
    m_control.GetLabelTip().SetToolText(text);
    HoverLabel(kOnLabel);
    // The free size is measured once on the default desktop, so each clamped case below can be
    // checked against it.
    const RECT free = LabelTipRect();
    const int width = free.right - free.left;
    const int height = free.bottom - free.top;
    EXPECT_LE(width, CTrackToolTip::kMaxTipWidth + 12) << "wrapped at the tip's width";
    EXPECT_GT(height, 20) << "in several lines";
    MoveTo(kOutside);
    m_clock.Advance(CTrackToolTip::kTickMs);

    struct SCase {
        const char* what;
        SIZE desktop;
        POINT topLeft;
    };
    // The unmoved top is 135, the cursor's 110 plus kBelowCursor. On a 300-wide desktop the tip
    // starting at 150 would pass the right edge, so its left becomes 300 − width. On a 200-wide
    // desktop, 200 − width is negative, so the left is pinned to 0; the same happens vertically
    // when the desktop is 20 high.
    const SCase cases[] = {
        {"beyond the right edge: moved left", SIZE{300, 1024}, POINT{300 - width, 135}},
        {"beyond the bottom: moved up", SIZE{1280, 150}, POINT{150, 150 - height}},
        {"wider than the desktop: moved left, then right to the left edge", SIZE{200, 1024}, POINT{0, 135}},
        {"taller than the desktop: moved up, then down to the top", SIZE{1280, 20}, POINT{150, 0}},
    };
    for (const SCase& c : cases) {
        plat::CNonClientMetrics::SetScreenSize(c.desktop.cx, c.desktop.cy);
        HoverLabel(kOnLabel);
        const RECT moved = LabelTipRect();
        EXPECT_EQ((POINT{moved.left, moved.top}), c.topLeft) << c.what;
        EXPECT_EQ((SIZE{moved.right - moved.left, moved.bottom - moved.top}), (SIZE{width, height}))
            << c.what << ": the size stays";
        MoveTo(kOutside);
        // Each case ends with the cursor outside and one tick, so the tip is hidden before the
        // next desktop size and then shows afresh.
        m_clock.Advance(CTrackToolTip::kTickMs);
    }
}

TEST_F(TrackToolTipTest, TheControlPassesEachMessageToTheTipItConcerns)
{
    CTrackToolTip& label = m_control.GetLabelTip();
    CTrackToolTip& status = m_control.GetStatusTip();
    MoveTo(kOnIcon);
    // The move is routed by the tool window under the cursor, so only the status tip's timer
    // starts.
    EXPECT_EQ(status.GetRunningTimer(), CBaseDisplayCtrl::kStatusTipId) << "a move over the icon";
    EXPECT_EQ(label.GetRunningTimer(), 0u) << "not the label's";
    m_clock.Advance(3 * CTrackToolTip::kTickMs);
    EXPECT_TRUE(status.IsShown()) << "the status tip's ticks";
    EXPECT_EQ(plat::CToolTipControl::ShownText(status.GetTipWindow()), u"Sensor broken");

    BOOL handled = TRUE;
    // An id of neither tool reaches no tip: the result is 0, handled is left FALSE, and the shown
    // status tip stays.
    EXPECT_EQ(m_control.RelayEvent(WM_TIMER, 4002, 0, handled), 0) << "a timer of neither tip";
    EXPECT_FALSE(handled);
    EXPECT_TRUE(status.IsShown()) << "reaches no tip";
    // SetCursorPos sends no mouse message, and the relayed lParam is 0 both here and over the
    // label, so routing depends on where the cursor really is.
    SetCursorPos(kOutside.x, kOutside.y);
    m_control.RelayEvent(WM_LBUTTONDOWN, 0, 0, handled);
    EXPECT_TRUE(status.IsShown()) << "a message with the cursor outside both tools reaches no tip";
    // The status tip's own timer message, with the cursor now outside its tool, hides the tip just
    // as a real tick would.
    m_control.RelayEvent(WM_TIMER, CBaseDisplayCtrl::kStatusTipId, 0, handled);
    EXPECT_FALSE(status.IsShown()) << "the status tip's own timer id reaches it";

    SetCursorPos(kOnLabel.x, kOnLabel.y);
    m_control.RelayEvent(WM_LBUTTONDOWN, 0, 0, handled);
    EXPECT_EQ(label.GetRunningTimer(), CBaseDisplayCtrl::kLabelTipId) << "any mouse message over the label";
}

TEST(TrackToolTip, WithoutATipWindowRelayedMessagesDoNothing)
{
    CTestClock<plat::CLoopVirtualClock> clock{1000};
    // Create is never called, so the tip has no window; relaying must do nothing and must still
    // clear handled.
    CTrackToolTip tip(4000);
    BOOL handled = TRUE;
    EXPECT_EQ(tip.RelayEvent(WM_MOUSEMOVE, 0, 0, handled), 0);
    EXPECT_FALSE(handled) << "not handled";
    EXPECT_EQ(tip.GetRunningTimer(), 0u) << "no timer";
    EXPECT_FALSE(tip.IsShown());
}

TEST(TrackToolTip, BackslashesAreReadAsEscapes)
{
    struct SCase {
        const char* what;
        std::u16string text;
        std::u16string stored;
    };
    // Only a backslash before n or before another backslash is an escape; before any other letter,
    // or at the end, it stays as written. Read from left to right, three backslashes and n become
    // one backslash and then a line feed.
    const SCase cases[] = {
        {"a line feed", u"a\\nb", u"a\nb"},
        {"an escaped backslash before n", u"a\\\\nb", u"a\\nb"},
        {"another letter", u"a\\tb", u"a\\tb"},
        {"at the end", u"ab\\", u"ab\\"},
        {"three backslashes and n", u"\\\\\\n", u"\\\n"},
        {"plain", u"Temperature", u"Temperature"},
    };
    for (const SCase& c : cases) {
        CTrackToolTip tip(4000);
        tip.SetToolText(c.text);
        EXPECT_EQ(tip.GetToolText(), c.stored) << c.what;
    }
}

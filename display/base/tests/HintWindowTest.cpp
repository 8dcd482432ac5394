// The hint a control shows while it waits for the user: one tracking tool
// below the given point, the text cut to the tool's buffer, a second show
// of the same text kept, another text a new tip, and the tip kept inside
// the desktop.
#include "display/base/HintWindow.h"
#include "display/base/BaseDisplayCtrl.h"

#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/ToolTipControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using display::CBaseDisplayCtrl;
using display::CHintWindow;

// Each test gets a visible popup owner window to act as the hint's tool. The destructor hides the
// hint before that window is destroyed. It then puts the screen size back, so a test that shrinks
// the desktop leaves no trace for the next one.
class HintWindowTest : public ::testing::Test {
protected:
    HintWindowTest()
    {
        m_window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 60, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    ~HintWindowTest() override
    {
        // Hiding destroys the tip window (see the first test), so no tip outlives its owner
        // window.
        m_control.ShowHintWindow(false, nullptr, 0, 0, {});
        DestroyWindow(m_window);
        // TheHintStaysInsideTheDesktop sets a 400x300 desktop, and this restores the default size.
        plat::CNonClientMetrics::SetScreenSize(plat::CNonClientMetrics::kDefaultScreenWidth,
                                               plat::CNonClientMetrics::kDefaultScreenHeight);
    }

    CHintWindow& Hint() { return m_control.GetHintWindow(); }
    RECT TipRect()
    {
        RECT rect{};
        GetWindowRect(Hint().GetTipWindow(), &rect);
        return rect;
    }
    // The tool is keyed by the owner window itself, as TTF_IDISHWND expects, so uId holds the same
    // handle as hwnd. The version-1 size limits the struct to the fields these messages fill.
    TTTOOLINFOW ToolOf(HWND owner)
    {
        TTTOOLINFOW tool;
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        tool.hwnd = owner;
        tool.uId = reinterpret_cast<UINT_PTR>(owner);
        return tool;
    }
    std::u16string ToolText()
    {
        // The buffer holds two characters more than the hint keeps, so a text left uncut would
        // show up as too long. Returning c_str() drops the unused zeros after the text.
        std::u16string text(CHintWindow::kMaxTextLength + 2, u'\0');
        TTTOOLINFOW tool = ToolOf(m_window);
        tool.lpszText = text.data();
        // wParam is the buffer's size in characters, so the tip control cannot write past the
        // string.
        SendMessageW(Hint().GetTipWindow(), TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        return text.c_str();
    }

    CBaseDisplayCtrl m_control;
    HWND m_window = nullptr;
};

} // namespace

TEST_F(HintWindowTest, OneTrackingToolShowsBelowThePoint)
{
    m_control.ShowHintWindow(true, m_window, 200, 120, u"Press Enter to write the value");
    ASSERT_TRUE(Hint().IsShown()) << "shown";
    HWND tip = Hint().GetTipWindow();
    char16_t className[32] = {};
    GetClassNameW(tip, className, 32);
    EXPECT_EQ(std::u16string(className), u"tooltips_class32") << "a tooltip window";
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "one tool";
    TTTOOLINFOW tool = ToolOf(m_window);
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) << "the window is the tool";
    EXPECT_EQ(tool.uFlags, TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE) << "tool flags";
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), CHintWindow::kMaxTipWidth) << "270 wide at most";
    EXPECT_EQ(ToolText(), u"Press Enter to write the value") << "text";
    EXPECT_TRUE(IsWindowVisible(tip)) << "tracking";
    const RECT place = TipRect();
    // The point's y of 120 plus the 5-pixel offset gives a top of 125, and the x stays at 200.
    EXPECT_EQ((POINT{place.left, place.top}), (POINT{200, 125})) << "5 pixels below the point";

    Hint().MoveTo(220, 140);
    // MoveTo keeps the same offset: the point (220, 140) puts the tip at (220, 145).
    EXPECT_EQ((POINT{TipRect().left, TipRect().top}), (POINT{220, 145})) << "moved with the control";
    m_control.ShowHintWindow(false, nullptr, 0, 0, {});
    EXPECT_FALSE(Hint().IsShown()) << "destroyed";
    EXPECT_FALSE(IsWindow(tip)) << "the tip window is gone";
    // MoveTo on a hidden hint must not bring a tip back.
    Hint().MoveTo(10, 10);
    EXPECT_FALSE(Hint().IsShown()) << "no hint to move";
}

TEST_F(HintWindowTest, TheSameTextKeepsTheHintAndAnotherMakesANewOne)
{
    m_control.ShowHintWindow(true, m_window, 200, 120, u"first");
    HWND first = Hint().GetTipWindow();
    // The same text at another point leaves the tip, and its place, as they were.
    m_control.ShowHintWindow(true, m_window, 50, 50, u"first");
    EXPECT_EQ(Hint().GetTipWindow(), first) << "same text: the same tip";
    EXPECT_EQ(TipRect().left, 200) << "same text: not moved";
    // A different text replaces the tip and places the new one at the new point.
    m_control.ShowHintWindow(true, m_window, 50, 50, u"second");
    EXPECT_FALSE(IsWindow(first)) << "another text: the old tip destroyed";
    ASSERT_TRUE(Hint().IsShown()) << "another text: shown";
    EXPECT_EQ(ToolText(), u"second") << "another text";
    EXPECT_EQ(TipRect().left, 50) << "another text: at its point";
}

TEST_F(HintWindowTest, ALongTextIsCutToTheToolsBuffer)
{
    // The text is 100 characters over the limit, so the cut is visible both in the kept text and
    // in the tool's text.
    const std::u16string text(CHintWindow::kMaxTextLength + 100, u'x');
    m_control.ShowHintWindow(true, m_window, 10, 10, text);
    EXPECT_EQ(Hint().GetText().size(), CHintWindow::kMaxTextLength) << "kept text";
    EXPECT_EQ(ToolText().size(), CHintWindow::kMaxTextLength) << "the tool's text";
    // The full text is passed again while the hint holds the cut one. The hint must stay shown, so
    // the comparison takes the cut into account.
    m_control.ShowHintWindow(true, m_window, 10, 10, text);
    EXPECT_TRUE(Hint().IsShown()) << "the same long text again keeps the hint";
}

TEST_F(HintWindowTest, TheHintStaysInsideTheDesktop)
{
    // On a 400x300 desktop the point (390, 290) would put the tip's top at 295 and its right edge
    // past 400. The tip is pushed left and up until its right edge is at 400 and its bottom at
    // 300.
    plat::CNonClientMetrics::SetScreenSize(400, 300);
    m_control.ShowHintWindow(true, m_window, 390, 290, u"Press Enter");
    const RECT place = TipRect();
    EXPECT_EQ(place.right, 400) << "moved left to the desktop's right edge";
    EXPECT_EQ(place.bottom, 300) << "moved up to the desktop's bottom";
    EXPECT_GT(place.right - place.left, 0) << "keeps its width";
}

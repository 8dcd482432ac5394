/*
 * Tests the tooltip control: tracking tips shown at a given point and sized from the text metrics,
 * text updates and reads, paint colours, wrapping at a maximum width, and validation and keying of
 * tool records. It also tests hover tips timed with the fixture's clock, with text asked from the
 * parent, and tips kept on the desktop. Each test gets a fresh popup tip owned by the fixture's
 * parent window. The size helpers rebuild the expected window size from the text width, the line
 * count and the control's padding constants.
 */
#include "CommonControlsTestSupport.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/commctrl/ToolTipControl.h"

#include <string>

namespace {

int TipTextWidth(const std::u16string& text)
{
    return plat::CTextMetrics::Current().TextWidth(plat::FontSpecOf(plat::CControlSupport::FontOrDefault(nullptr)),
                                                   text);
}

int LineHeight()
{
    return plat::CControlSupport::LineHeight(nullptr);
}

SIZE TipSizeFor(int textWidth, int lines)
{
    // Text plus padding and a one-pixel edge on each side; for text 100 wide, the width is 100 + 2
    // * (kPaddingX + 1). Height counts one line height per line.
    return SIZE{textWidth + 2 * (plat::CToolTipControl::kPaddingX + 1),
                lines * LineHeight() + 2 * (plat::CToolTipControl::kPaddingY + 1)};
}

SIZE SizeOf(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

POINT TopLeft(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return POINT{rect.left, rect.top};
}

class ToolTipTest : public CommonControlsTest {
protected:
    ToolTipTest()
    {
        // Created with zero size; the tests expect the control to size itself when shown.
        m_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
    }

    // A tracking tool of the first version's record size.
    TTTOOLINFOW TrackingTool(std::u16string& text)
    {
        TTTOOLINFOW tool;
        // The smallest record size accepted; the record-size test shows that one byte less is
        // refused.
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        // A tracked, absolute tool is shown only by TTM_TRACKACTIVATE, with its top-left at the
        // TTM_TRACKPOSITION point.
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = m_parent;
        // The text points into the caller's string, which is why it is taken by reference and must
        // stay alive in the test.
        tool.lpszText = text.data();
        return tool;
    }

    HWND m_tip = nullptr;
};

} // namespace

TEST_F(ToolTipTest, ATrackingTipShowsAtItsPointSizedByTheTextMetrics)
{
    std::u16string text = u"Intentionally left blank";
    TTTOOLINFOW tool = TrackingTool(text);
    ASSERT_TRUE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "hidden until activated";
    // MAKELPARAM packs x = 300 low and y = 405 high.
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 405));
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_TRUE(IsWindowVisible(m_tip));
    EXPECT_EQ(TopLeft(m_tip), (POINT{300, 405}));
    EXPECT_EQ(SizeOf(m_tip), TipSizeFor(TipTextWidth(text), 1));
    EXPECT_EQ(plat::CToolTipControl::ShownText(m_tip), text);

    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(20, 30));
    EXPECT_EQ(TopLeft(m_tip), (POINT{20, 30})) << "a shown tracking tip follows its point";

    std::u16string longer = u"Another text";
    tool.lpszText = longer.data();
    // Changing the text of a shown tip both replaces the shown text and resizes the window to fit
    // it.
    SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(plat::CToolTipControl::ShownText(m_tip), longer) << "the shown tip takes the new text";
    EXPECT_EQ(SizeOf(m_tip), TipSizeFor(TipTextWidth(longer), 1));
    char16_t buffer[32] = {};
    tool.lpszText = buffer;
    // For TTM_GETTEXTW, wParam is the buffer's length in characters.
    SendMessageW(m_tip, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::u16string(buffer), longer);

    UpdateWindow(m_tip);
    const auto fills = plat::GetPaintRecord(m_tip)->OfKind(plat::EDrawOp::Fill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].sysColor, COLOR_INFOBK);
    const auto texts = plat::GetPaintRecord(m_tip)->OfKind(plat::EDrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, GetSysColor(COLOR_INFOTEXT));

    // Deactivating hides the tip and clears what ShownText reports.
    SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(plat::CToolTipControl::ShownText(m_tip), u"");
}

TEST_F(ToolTipTest, AMaximumWidthWrapsBetweenWordsAndLineFeedsBreakLines)
{
    std::u16string text = u"one two three four\nfive";
    TTTOOLINFOW tool = TrackingTool(text);
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // TTM_SETMAXTIPWIDTH answers the previous maximum, -1 when none was set. A maximum of exactly
    // "one two three" forces "four" onto its own line, and the line feed breaks before "five".
    // That makes three lines, the widest being "one two three".
    EXPECT_EQ(SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, TipTextWidth(u"one two three")), -1) << "no maximum before";
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(plat::CToolTipControl::ShownText(m_tip), u"one two three\nfour\nfive");
    EXPECT_EQ(SizeOf(m_tip), TipSizeFor(TipTextWidth(u"one two three"), 3));
}

TEST_F(ToolTipTest, ToolRecordsMustHoldTheFirstVersionAndToolsAreKeyedByWindowAndId)
{
    std::u16string text = u"x";
    TTTOOLINFOW tool = TrackingTool(text);
    // One byte short of the first version's size is refused.
    tool.cbSize = TTTOOLINFOW_V1_SIZE - 1;
    EXPECT_FALSE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) << "too small a record";
    EXPECT_FALSE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, 0)) << "no record";
    tool.cbSize = sizeof(TTTOOLINFOW);
    EXPECT_TRUE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    // Tools are keyed by window and id: the same pair again is refused, while id 7 makes a new
    // tool.
    EXPECT_FALSE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) << "the same tool twice";
    tool.uId = 7;
    EXPECT_TRUE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessageW(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // Deletes the id-7 tool, leaving the first one.
    SendMessageW(m_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessageW(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(ToolTipTest, AHoverTipAsksForItsTextAfterTheCursorRestsHalfASecond)
{
    HWND toolWindow = Create(PROGRESS_CLASSW, 0, RECT{10, 10, 110, 40}, 5);
    std::u16string answered = u"From the parent";
    UINT_PTR askedId = 0;
    // Records which tool id the parent is asked about and answers with the pointer to the string
    // `answered`, so clearing it later yields an empty answer.
    m_answer = [&](NMHDR& header) -> LRESULT {
        if (header.code == TTN_GETDISPINFOW) {
            askedId = header.idFrom;
            reinterpret_cast<NMTTDISPINFOW&>(header).lpszText = answered.data();
        }
        return 0;
    };
    TTTOOLINFOW tool;
    tool.cbSize = sizeof(TTTOOLINFOW);
    // With TTF_IDISHWND, uId is the tool window's handle, so hovering anywhere over that window
    // counts.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_parent;
    tool.uId = reinterpret_cast<UINT_PTR>(toolWindow);
    // The callback marker makes the tip ask its parent for text through TTN_GETDISPINFOW when it
    // shows.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));

    plat::CInputSimulator input;
    const POINT over = plat::CInputSimulator::OnScreen(toolWindow, 20, 10);
    input.MoveMouse(over);
    // One millisecond short of the rest time: still hidden, and the parent has not yet been asked.
    m_clock.Advance(plat::CToolTipControl::kRestMs - 1);
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "not yet";
    EXPECT_EQ(askedId, 0u);
    m_clock.Advance(1);
    EXPECT_TRUE(IsWindowVisible(m_tip)) << "after 500 ms at rest";
    EXPECT_EQ(askedId, tool.uId) << "the parent was asked with the tool's id";
    EXPECT_EQ(plat::CToolTipControl::ShownText(m_tip), answered);
    // A hover tip's top-left sits kBelowCursor pixels below the cursor point.
    EXPECT_EQ(TopLeft(m_tip), (POINT{over.x, over.y + plat::CToolTipControl::kBelowCursor}));

    input.MoveMouse(plat::CInputSimulator::OnScreen(toolWindow, 30, 12));
    // Moving within the same tool does not hide the tip, even a second later.
    m_clock.Advance(1000);
    EXPECT_TRUE(IsWindowVisible(m_tip)) << "it stays while the cursor is on the tool";
    input.MoveMouse(plat::CInputSimulator::OnScreen(m_parent, 300, 300));
    m_clock.Advance(100);
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "the cursor left the tool for a window the tip does not watch";

    answered.clear();
    input.MoveMouse(over);
    // After a full rest period on the tool again, the empty answer must keep the tip hidden.
    m_clock.Advance(plat::CToolTipControl::kRestMs);
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "an empty answer shows no tip";
}

TEST_F(ToolTipTest, AHoverTipStaysOnTheDesktop)
{
    HWND toolWindow = Create(PROGRESS_CLASSW, 0, RECT{0, 0, 500, 400}, 5);
    // The parent is moved to 1000, 900, and the cursor goes near its lower right. A tip placed
    // below the cursor would then run past the desktop, so it must be shifted until its right and
    // bottom edges meet the desktop's.
    SetWindowPos(m_parent, nullptr, 1000, 900, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    std::u16string text = u"A tip near the corner";
    TTTOOLINFOW tool;
    tool.cbSize = sizeof(TTTOOLINFOW);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_parent;
    tool.uId = reinterpret_cast<UINT_PTR>(toolWindow);
    tool.lpszText = text.data();
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    plat::CInputSimulator input;
    input.MoveMouse(POINT{1270, 1015});
    m_clock.Advance(plat::CToolTipControl::kRestMs);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    RECT tip;
    GetWindowRect(m_tip, &tip);
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(tip.right, desktop.right) << "moved left onto the desktop";
    EXPECT_EQ(tip.bottom, desktop.bottom) << "moved up onto the desktop";
}

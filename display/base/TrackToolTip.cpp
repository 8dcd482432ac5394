/*
 * A tooltip popup with one tracking tool that this class places and shows itself. Create makes the
 * popup, owned by the tool window, and registers the tool with placeholder text. The control
 * forwards its mouse and timer messages to RelayEvent. The first message over the tool starts the
 * timer, and every later WM_TIMER runs Tick. Tick counts still ticks and calls Show, which
 * positions, fills, activates and re-places the tip. Leaving the tool calls Hide and stops the
 * timer. Destroy, which the destructor and Create both call, undoes all of this.
 */
#include "display/base/TrackToolTip.h"

#include "platform/ui/Windowing.h"

#include <cstdlib>

namespace display {

CTrackToolTip::~CTrackToolTip()
{
    Destroy();
}

bool CTrackToolTip::Create(HWND toolWindow, HWND timerWindow)
{
    // Calling Create again first removes the earlier tip and timer, so only one of each exists.
    Destroy();
    m_toolWindow = toolWindow;
    m_timerWindow = timerWindow;
    InitCommonControls();
    m_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, toolWindow, nullptr, nullptr, nullptr);
    if (!m_tip)
        return false;
    // lpszText is not const, so the placeholder is copied into a buffer that can be written.
    std::u16string placeholder(kPlaceholderText);
    TTTOOLINFOW tool = ToolRecord(placeholder.data());
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

void CTrackToolTip::Destroy()
{
    StopTimer();
    if (m_tip) {
        TTTOOLINFOW tool = ToolRecord();
        SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
        DestroyWindow(m_tip);
        m_tip = nullptr;
    }
    m_shown = false;
}

void CTrackToolTip::SetToolText(std::u16string_view text)
{
    m_text = Unescaped(text);
}

std::u16string CTrackToolTip::Unescaped(std::u16string_view text)
{
    std::u16string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the end of the text, next is 0, so a trailing backslash is kept. For example, a\nb
        // becomes a, a line feed, b.
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        if (text[i] == u'\\' && (next == u'n' || next == u'\\')) {
            plain.push_back(next == u'n' ? u'\n' : u'\\');
            ++i;
        } else {
            plain.push_back(text[i]);
        }
    }
    return plain;
}

bool CTrackToolTip::IsOverTool(POINT screen) const
{
    RECT tool;
    return m_toolWindow && GetWindowRect(m_toolWindow, &tool) && PtInRect(&tool, screen);
}

LRESULT CTrackToolTip::RelayEvent(UINT message, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (!m_tip)
        return 0;
    POINT cursor;
    GetCursorPos(&cursor);
    if (!IsOverTool(cursor)) {
        Hide();
        StopTimer();
    } else if (!m_shown) {
        // While the tip is shown, no ticks are counted. The timer keeps running until the cursor
        // leaves the tool window.
        if (!m_timer)
            m_timer = SetTimer(m_timerWindow, m_toolId, kTickMs, nullptr);
        else if (message == WM_TIMER)
            Tick(cursor);
    }
    return 0;
}

void CTrackToolTip::Tick(POINT cursor)
{
    // With m_last at (100,100), a cursor at (101,99) rests, while (103,100) counts as moved and
    // restarts the count.
    if (std::abs(cursor.x - m_last.x) > kRestTolerance || std::abs(cursor.y - m_last.y) > kRestTolerance) {
        m_last = cursor;
        m_stillTicks = 0;
        return;
    }
    // The first still tick only raises the count to 1; the second shows the tip. That means at
    // least two ticks, 500 ms, of rest after a movement.
    if (m_stillTicks++ >= 1)
        Show(cursor);
}

void CTrackToolTip::Show(POINT cursor)
{
    m_shown = true;
    // The position is set before activation, so the tip appears directly in its place.
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKEPOINTLPARAM(cursor.x, cursor.y + kBelowCursor));
    TTTOOLINFOW tool = ToolRecord(m_text.data());
    SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // With a maximum width set, the tip wraps its text and breaks at line feeds.
    SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // The tip is placed only after activation, when its window rectangle has its final size.
    KeepOnDesktop(m_tip);
}

// Moves the tip up and left by what lies beyond the desktop's bottom and
// right, then down and right to its top and left; the size stays.
void CTrackToolTip::KeepOnDesktop(HWND window)
{
    RECT tip;
    RECT desktop;
    if (!GetWindowRect(window, &tip) || !GetClientRect(GetDesktopWindow(), &desktop))
        return;
    POINT place{tip.left, tip.top};
    // For example, with a tip spanning x 1800 to 2000 on a desktop whose right edge is 1920,
    // place.x becomes 1720.
    if (tip.bottom > desktop.bottom)
        place.y -= tip.bottom - desktop.bottom;
    if (tip.right > desktop.right)
        place.x -= tip.right - desktop.right;
    if (place.y < desktop.top)
        place.y = desktop.top;
    if (place.x < desktop.left)
        place.x = desktop.left;
    if (place.x != tip.left || place.y != tip.top)
        SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTrackToolTip::Hide()
{
    if (m_shown) {
        TTTOOLINFOW tool = ToolRecord();
        SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    m_shown = false;
    // The still count restarts, so a new rest has to reach two ticks again.
    m_stillTicks = 0;
}

void CTrackToolTip::StopTimer()
{
    if (!m_timer)
        return;
    KillTimer(m_timerWindow, m_timer);
    m_timer = 0;
}

TTTOOLINFOW CTrackToolTip::ToolRecord(LPWSTR text) const
{
    TTTOOLINFOW tool;
    // The tool window together with uId 0 names the one tool in every message.
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_toolWindow;
    tool.uId = 0;
    tool.lpszText = text;
    return tool;
}

} // namespace display

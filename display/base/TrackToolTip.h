#pragma once
// CTrackToolTip: a hover tip that its control shows and hides itself, from
// the mouse and timer messages it relays, so that the text can be built
// just before the tip shows and the tip stays put while the cursor rests.
//
// While the cursor lies over the tool window a timer ticks every 250 ms on
// the control's window, with the tool id as its id. A tick that finds the
// cursor where the last tick left it (a pixel of movement counts as rest)
// is a still tick; the second still tick in a row shows the tip 25 pixels
// below the cursor, at most 270 pixels wide and moved back inside the
// desktop. The tip stays until a relayed message finds the cursor outside
// the tool window, which hides it and stops the timer.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <string>
#include <string_view>

namespace display {

class CTrackToolTip {
public:
    static constexpr UINT kTickMs = 250;
    static constexpr int kBelowCursor = 25;
    static constexpr int kMaxTipWidth = 270;
    // A cursor that moved no further than this, on both axes, rests.
    static constexpr int kRestTolerance = 1;
    static constexpr std::u16string_view kPlaceholderText = u"Intentionally left blank";

    // `toolId` also names the timer.
    explicit CTrackToolTip(UINT toolId) : m_toolId(toolId) { }
    ~CTrackToolTip();
    CTrackToolTip(const CTrackToolTip&) = delete;
    CTrackToolTip& operator=(const CTrackToolTip&) = delete;

    // A new tip window owned by the tool window (an earlier one is
    // destroyed) with one tracking tool; the tip is hidden. False when the
    // window cannot be made.
    bool Create(HWND toolWindow, HWND timerWindow);
    // Hides and destroys the tip window and stops a running timer.
    void Destroy();

    // The text the tip shows from its next showing on. "\n" stands for a
    // line feed and "\\" for one backslash; any other backslash stays.
    void SetToolText(std::u16string_view text);
    const std::u16string& GetToolText() const { return m_text; }
    static std::u16string Unescaped(std::u16string_view text);

    // The hover logic for a mouse or timer message of the control. Sets
    // `handled` to FALSE and answers 0: the control handles the message too.
    LRESULT RelayEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    UINT GetToolId() const { return m_toolId; }
    HWND GetToolWindow() const { return m_toolWindow; }
    HWND GetTipWindow() const { return m_tip; }
    bool IsShown() const { return m_shown; }
    // The running timer's id; 0 when none runs.
    UINT_PTR GetRunningTimer() const { return m_timer; }
    // Whether the screen point lies in the tool window.
    bool IsOverTool(POINT screen) const;
    // Moves a tip window back inside the desktop's client area; its size
    // stays.
    static void KeepOnDesktop(HWND tip);

private:
    // The one tool's record; its text is given only where a message reads it.
    TTTOOLINFOW ToolRecord(LPWSTR text = nullptr) const;
    void Hide();
    void StopTimer();
    // A tick: counts still ticks and shows the tip at the second.
    void Tick(POINT cursor);
    void Show(POINT cursor);

    HWND m_tip = nullptr;
    bool m_shown = false;
    POINT m_last{0, 0};
    LONG m_stillTicks = 0;
    UINT_PTR m_timer = 0;
    UINT m_toolId;
    HWND m_toolWindow = nullptr;
    HWND m_timerWindow = nullptr;
    std::u16string m_text;
};

} // namespace display

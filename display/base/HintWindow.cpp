/*
 * Builds a new tracking tooltip window for each hint with one tool whose id is the owner window,
 * and places it with TTM_TRACKPOSITION. Destroy deactivates the tool and destroys the window, so
 * Show with a new text rebuilds the tip rather than updating it.
 */
#include "display/base/HintWindow.h"

#include "display/base/TrackToolTip.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"

namespace display {

CHintWindow::~CHintWindow()
{
    Destroy();
}

void CHintWindow::Show(HWND owner, LONG x, LONG y, std::u16string_view text)
{
    // The truncated text is what is compared, so a text longer than kMaxTextLength counts as
    // unchanged when its first 8,191 characters match.
    const std::u16string_view shown = text.substr(0, kMaxTextLength);
    if (m_tip && shown == m_text)
        return;
    Destroy();
    InitCommonControls();
    m_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    if (!m_tip)
        return;
    m_owner = owner;
    m_text = std::u16string(shown);
    // The tool record takes a writable LPWSTR, so it gets a copy of the text rather than m_text's
    // buffer.
    std::u16string buffer = m_text;
    TTTOOLINFOW tool = ToolRecord(buffer.data());
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKEPOINTLPARAM(x, y + kBelowPoint));
    SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    CTrackToolTip::KeepOnDesktop(m_tip);
}

void CHintWindow::MoveTo(LONG x, LONG y)
{
    if (!m_tip)
        return;
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKEPOINTLPARAM(x, y + kBelowPoint));
    CTrackToolTip::KeepOnDesktop(m_tip);
}

void CHintWindow::Destroy()
{
    if (!m_tip)
        return;
    // The record names the tool by hwnd and uId from m_owner, which is why m_owner is cleared only
    // after deactivation.
    TTTOOLINFOW tool = ToolRecord();
    SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    DestroyWindow(m_tip);
    m_tip = nullptr;
    m_owner = nullptr;
    m_text.clear();
}

TTTOOLINFOW CHintWindow::ToolRecord(LPWSTR text) const
{
    TTTOOLINFOW tool;
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_owner;
    tool.uId = reinterpret_cast<UINT_PTR>(m_owner);
    tool.hinst = plat::ThisModuleInstance();
    tool.lpszText = text;
    return tool;
}

} // namespace display

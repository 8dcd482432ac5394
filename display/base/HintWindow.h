#pragma once
// CHintWindow: the one hint a control shows beside itself while it waits
// for the user, such as an edit that Enter commits: a tracking tooltip
// placed 5 pixels below the point it is given (screen coordinates), at
// most 270 pixels wide and moved back inside the desktop. The tip window
// lives only while the hint shows.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <string>
#include <string_view>

namespace display {

class CHintWindow {
public:
    // The tool's text buffer holds 8,192 characters with the terminator.
    static constexpr std::size_t kMaxTextLength = 8191;
    static constexpr int kBelowPoint = 5;
    static constexpr int kMaxTipWidth = 270;

    CHintWindow() = default;
    ~CHintWindow();
    CHintWindow(const CHintWindow&) = delete;
    CHintWindow& operator=(const CHintWindow&) = delete;

    // Shows the text for `owner` below (x, y). A hint with another text goes
    // first; one with the same text stays as it is. A tip that takes no
    // tool stays, without text.
    void Show(HWND owner, LONG x, LONG y, std::u16string_view text);
    void Destroy();
    // Moves a shown hint below (x, y); nothing without one.
    void MoveTo(LONG x, LONG y);

    bool IsShown() const { return m_tip != nullptr; }
    HWND GetTipWindow() const { return m_tip; }
    HWND GetOwner() const { return m_owner; }
    const std::u16string& GetText() const { return m_text; }

private:
    TTTOOLINFOW ToolRecord(LPWSTR text = nullptr) const;

    HWND m_tip = nullptr;
    HWND m_owner = nullptr;
    std::u16string m_text;
};

} // namespace display

#pragma once
// CLinkLabel: puts a link window (CLinkWindow) in place of a static text
// of the control's dialog: the label or unit of a row, which then opens
// the device help. Until EnableLink gets a help program, a command and
// permission, the link is disabled and drawn in the window-text colour, so
// that it looks like the text it replaced.
//
// The size of the text is measured as the dialog shows it: through a
// hidden rich-edit window in the label's font, raised to what the link
// window's own text extent needs; once per change of text or font.
#include "display/base/LinkWindow.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace display {

// The width of a text drawn in `font`, as a hidden rich-edit window (a
// child of `parent`) places the position after its last character; none
// when no rich-edit window can be made.
std::optional<LONG> RichEditTextWidth(HWND parent, HFONT font, std::u16string_view text);

class CLinkLabel {
public:
    // The longest item text read, with its terminating 0.
    static constexpr int kMaxItemText = 512;

    CLinkLabel();
    virtual ~CLinkLabel();
    CLinkLabel(const CLinkLabel&) = delete;
    CLinkLabel& operator=(const CLinkLabel&) = delete;

    // Replaces the dialog item with a disabled link window of its text,
    // rectangle, id, help id and place in the window order; the hand cursor
    // shows over it. Without a dialog window nothing is replaced. Result 0.
    LONG SubclassDlgItem(HWND dialog, HFONT font, int itemId, WORD cursorId);
    // The link's new text, measured again at the next GetTextSize and sized
    // at the link window's next paint. 0 before the link window exists.
    LONG SetText(std::u16string_view text);
    const std::u16string& GetText() const { return m_text; }
    void GetTextSize(LONG& width, LONG& height);
    // The width of any text in the label's font, as GetTextSize measures.
    LONG CalcTextSize(std::u16string_view text) const;
    void SetExtent(LONG width, LONG height);
    void GetExtent(LONG& width, LONG& height) const;
    RECT GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    // Moves the link window (repainted); 0 when moved, 1 when not.
    LONG Move(const RECT& rect);
    void SetFont(HFONT font);
    // The link colour shown now; the enabled link colour stays.
    void SetTextColor(COLORREF color);
    void SetVisitedColor(COLORREF color);
    // Enables the link with the program and command when both are given and
    // the manager's user services allow private dialogs (or it has none);
    // otherwise disables it. `helpKind` is not needed. Result 0.
    LONG EnableLink(std::u16string_view program, std::u16string_view command, LONG helpKind, IUnknown* manager);

    CLinkWindow& GetLinkWindow() { return *m_link; }

private:
    void Measure(std::u16string_view text, LONG& width, LONG& height) const;

    HWND m_dialog = nullptr;
    std::unique_ptr<CLinkWindow> m_link;
    HFONT m_font = nullptr;
    COLORREF m_keptLinkColor = 0;
    RECT m_rect{0, 0, 0, 0};
    LONG m_width = 0;
    LONG m_height = 0;
    std::u16string m_text;
    bool m_sizeDirty = true;
    LONG m_measuredWidth = 0;
    LONG m_measuredHeight = 0;
};

} // namespace display

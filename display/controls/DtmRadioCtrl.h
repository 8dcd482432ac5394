#pragma once
// CDtmRadioCtrl: one entry of the enumeration display's button groups, an
// automatic radio button or check box with a companion static of the same
// text. The button is made with item id 0, so that its notifications reach
// the row as WM_COMMAND of item 0, and hands Tab, Enter and Escape to the
// row; a check box also tells the row first that it loses the focus. A
// read-only group shows its text in the static, beside a greyed mark
// without text. Both windows die with the object.
#include "display/base/EnterAsTab.h"
#include "platform/ui/WindowTypes.h"

#include <string>

namespace picklens {

class CDtmRadioCtrl {
public:
    // Creates the button (with `style`) at `place` in `dialog` and its
    // hidden companion static at `staticPlace`.
    CDtmRadioCtrl(HWND dialog, std::u16string text, DWORD style, const RECT& place, const RECT& staticPlace,
                  HFONT font);
    ~CDtmRadioCtrl();
    CDtmRadioCtrl(const CDtmRadioCtrl&) = delete;
    CDtmRadioCtrl& operator=(const CDtmRadioCtrl&) = delete;

    // The text moves to the shown static; the button is disabled, without
    // text and out of the tab order.
    void SetReadOnlyLook();
    bool HasReadOnlyLook() const { return m_readOnlyLook; }
    // The entry's text, shown by the static in the read-only look and by
    // the button otherwise.
    void SetText(std::u16string text);
    void MoveButton(const RECT& place);
    void MoveStatic(const RECT& place);

    HWND GetButtonWindow() const { return m_button; }
    HWND GetStaticWindow() const { return m_static; }
    const std::u16string& GetText() const { return m_text; }
    const RECT& GetRect() const { return m_rect; }
    bool IsChecked() const;

private:
    HWND m_button = nullptr;
    HWND m_static = nullptr;
    display::CEnterAsTab m_keys;
    std::u16string m_text;
    RECT m_rect{};
    bool m_readOnlyLook = false;
};

} // namespace picklens

#pragma once
// CDtmRadioCtrl: one entry of the enumeration display's button groups, an
// automatic radio button or check box with a companion static of the same
// text. A read-only group disables its buttons; the static then carries the
// readable text beside the greyed mark. Both windows die with the object.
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

    void SetReadOnlyLook();
    bool HasReadOnlyLook() const { return m_readOnlyLook; }
    void SetText(std::u16string text);
    void MoveButton(const RECT& place);
    void MoveStatic(const RECT& place);

    HWND GetButtonWindow() const { return m_button; }
    HWND GetStaticWindow() const { return m_static; }
    const std::u16string& GetText() const { return m_text; }
    const RECT& GetRect() const { return m_rect; }

private:
    HWND m_button = nullptr;
    HWND m_static = nullptr;
    std::u16string m_text;
    RECT m_rect{};
    bool m_readOnlyLook = false;
};

} // namespace picklens

#pragma once
// The text box, kind "VB.TextBox", over an "EDIT" window: Text, the
// selection (SelStart, SelLength, SelText), Locked, MaxLength (0: no
// limit), PasswordChar, Alignment and MultiLine (the text shown in lines,
// broken at CR LF and at spaces to the width); the field shows its BackColor
// and ForeColor. Change comes for every change of the text, typed or set in
// code. A setting set again unchanged leaves the edit window alone.
#include "platform/ui/host/FieldColors.h"
#include "platform/ui/host/UserControl.h"

#include <string>

namespace plat {

// Alignment values.
constexpr LONG vbLeftJustify = 0;
constexpr LONG vbRightJustify = 1;
constexpr LONG vbCenter = 2;

class CTextBox final : public CUserControl<CTextBox> {
public:
    CTextBox() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.TextBox";
    static constexpr DISPID kChangeEvent = 1;

    static const CDispatchTable& DispatchTable();

    std::u16string Text() const;
    void SetText(std::u16string text);
    LONG SelStart() const;
    // 380 for a negative value; past the end it goes to the end.
    HRESULT SetSelStart(LONG start);
    LONG SelLength() const;
    HRESULT SetSelLength(LONG length);
    std::u16string SelText() const;
    void SetSelText(std::u16string text);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    LONG MaxLength() const { return m_maxLength; }
    // 380 outside 0 to 65535.
    HRESULT SetMaxLength(LONG length);
    std::u16string PasswordChar() const { return m_passwordChar ? std::u16string(1, m_passwordChar) : u""; }
    // Empty or one character; 380 otherwise.
    HRESULT SetPasswordChar(std::u16string character);
    LONG Alignment() const { return m_alignment; }
    // 380 outside vbLeftJustify, vbRightJustify and vbCenter.
    HRESULT SetAlignment(LONG alignment);

    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool multiLine);

    HWND EditWindow() const { return m_edit; }

protected:
    // A field on the window colours, whatever its container's colours.
    void OnInitProperties() override;
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Every setting into the new edit window.
    void ApplyStyle();
    // Alignment and MultiLine into the edit window's style, when that changes it.
    void ApplyStyleWord();
    std::pair<LONG, LONG> Selection() const;

    HWND m_edit = nullptr;
    bool m_locked = false;
    LONG m_maxLength = 0;
    char16_t m_passwordChar = 0;
    LONG m_alignment = vbLeftJustify;
    bool m_multiLine = false;
    CFieldColors m_fieldColors;
};

} // namespace plat

#pragma once
// The rich-text box, kind "RichTextLib.RichTextBox": a user control that
// holds a rich-text document, lays it out itself through the installed
// text metrics and paints one text run per laid-out piece in its font and
// colour. Scripts reach Text and TextRTF (RTF that does not start with
// "{\rtf" is taken as plain text), the selection (SelStart, SelLength,
// SelText; a start past the end goes to the end), Locked, and the
// selection's attributes: SelFontName, SelFontSize, SelBold, SelItalic,
// SelUnderline, SelStrikeThru, SelCharOffset (twips), SelColor,
// SelAlignment (0 left, 1 right, 2 centre), SelIndent, SelHangingIndent,
// SelRightIndent (twips) and SelBullet. An attribute reads as its value
// over the selection, Null when that is mixed; a character attribute set
// on an empty selection goes to the insertion point, which text inserted
// there next takes. The insertion point keeps what was set on it while the
// selection stays where it is; a selection that moves takes the format of
// the text at its new place. Paragraph attributes apply to the paragraphs
// the selection touches. Visible, Move and focus are the extender's; keys
// raise KeyDown, KeyPress and KeyUp (after the owner's key preview), and
// typed characters and Backspace edit the text unless Locked.
#include "platform/ui/host/UserControl.h"
#include "platform/ui/richtext/RichTextDocument.h"
#include "platform/ui/richtext/RichTextLayout.h"

#include <string>

namespace plat {

// The selection attributes, in the order of the dispatch ids 10 to 22.
enum class ERichAttribute {
    FontName,
    FontSize,
    Bold,
    Italic,
    Underline,
    StrikeThru,
    CharOffset,
    Color,
    Alignment,
    Indent,
    HangingIndent,
    RightIndent,
    Bullet
};

class CRichTextBox final : public CUserControl<CRichTextBox> {
public:
    static constexpr char16_t kKind[] = u"RichTextLib.RichTextBox";
    static constexpr DISPID kKeyDownEvent = -602;
    static constexpr DISPID kKeyPressEvent = -603;
    static constexpr DISPID kKeyUpEvent = -604;

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    const CRichTextDocument& Document() const { return m_document; }
    std::u16string Text() const { return m_document.Text(); }
    // The whole content in the box's own font; the selection goes to the start.
    void SetText(std::u16string text);
    std::u16string TextRTF() const;
    void SetTextRTF(std::u16string rtf);
    LONG SelStart() const { return m_selStart; }
    // 380 for a negative start; past the end it goes to the end. The selection becomes empty.
    HRESULT SetSelStart(LONG start);
    LONG SelLength() const { return m_selLength; }
    // 380 for a negative length; it ends at the end at most.
    HRESULT SetSelLength(LONG length);
    std::u16string SelText() const;
    // Replaces the selection in the insertion point's format; the selection becomes empty after it.
    void SetSelText(std::u16string text);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }

    CVariant SelAttribute(ERichAttribute which) const;
    // 13 for a value of the wrong type, 94 for Null, 380 for a value out of
    // range: an empty face name, a size not above 0 or above
    // kRichMaxPointSize, an alignment other than 0 to 2, an indent or offset
    // beyond kRichMaxTwips either way.
    HRESULT SetSelAttribute(ERichAttribute which, const VARIANT& value);

    // The format the box's own text takes (its font and the window-text colour).
    const SRichCharFormat& DefaultFormat() const { return m_default; }
    // The content laid out over the client area as the box paints it.
    SRichLayout Layout() const;

protected:
    void OnInitProperties() override;
    HRESULT OnReadProperties(const CPropertyBagFace& bag) override;
    void OnAmbientPropertyChanged(DISPID id) override;
    void OnResize() override;
    void OnPaint() override;
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;
    void OnKeyPress(SHORT& keyAscii) override;
    void OnKeyUp(SHORT& keyCode, SHORT shift) override;

private:
    // The window's background and the box's own text format, from its font.
    void TakeDefaults();
    // Moves the selection; the insertion point takes the format there when it moved.
    void Select(int start, int length);
    SRichCharFormat SelectionFormat() const;
    void RaiseKey(const char16_t* name, DISPID id, const char16_t* parameter, SHORT& key, const SHORT* shift);
    void Changed();

    CRichTextDocument m_document;
    SRichCharFormat m_default;
    SRichCharFormat m_insertion;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_locked = false;
};

} // namespace plat

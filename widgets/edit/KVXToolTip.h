#pragma once
// KVXToolTip ("Fieldwidgets.KVXToolTip"): formatted help text for another
// control, held in one child, the rich-text box "rtfInfo", which always
// covers the whole control and stays hidden until the redraw flag first
// turns on (Redraw True, or the first Show). Its owner builds the text by
// setting the insertion point's attributes (FontName … ParagraphBullet,
// passed to the box's selection unchanged) and appending with AddText, or
// sets it whole through Text or TextRTF, perhaps read from an RTF template
// (GetFileAsString) and filled in (RTFReplace). The control neither sizes
// nor places itself; it raises TTClose when the user presses Escape and
// AppLostFocus when, while the focus is inside it, the application is
// deactivated or its top-level window is closed. No bag.
//
// The box is read-only: a tip shows text, the user does not edit it. The
// box has no border of its own; the control's window draws a single line
// around it, so that a tip stands apart from the rows it lies over.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/richtext/RichTextBox.h"

#include <memory>
#include <string>
#include <string_view>

class clsSubClass;

class CKVXToolTip final : public plat::CUserControl<CKVXToolTip> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXToolTip";
    static constexpr DISPID kAppLostFocusEvent = 1;
    static constexpr DISPID kTTCloseEvent = 2;
    static constexpr char16_t kBoxName[] = u"rtfInfo";
    // An insertion point past any real content: the box puts it at the end.
    static constexpr LONG kAtTheEnd = 10000000;

    CKVXToolTip();
    ~CKVXToolTip() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // Free for the owner; the tip never reads it.
    const plat::CVariant& RelatedControl() const { return m_relatedControl; }
    void SetRelatedControl(const VARIANT& value) { m_relatedControl = plat::CVariant(value); }

    // The box and its extender ("rtfInfo" as code sees it); null before the window exists.
    plat::CRichTextBox* Box() const;
    plat::CExtender* RichTextControl() const { return m_box.Get(); }

    // The box's content; 91 while there is no box.
    std::u16string Text() const;
    void SetText(std::u16string text);
    std::u16string TextRTF() const;
    void SetTextRTF(std::u16string rtf);
    // An attribute of the box's selection, read and written unchanged; a
    // refusal of the box (13, 94, 380) is the answer.
    plat::CVariant Attribute(plat::ERichAttribute which) const;
    HRESULT SetAttribute(plat::ERichAttribute which, const VARIANT& value);
    // Inserts the text at `insertPos` (a number, as 32-bit) or, when it is
    // omitted, at the end, in the insertion point's attributes. 13 or 6 for
    // a position that does not convert, the box's 380 for a negative one.
    void AddText(std::u16string text, const VARIANT& insertPos);

    // The file's bytes as Windows-1252 text; "" when it cannot be opened or
    // read. Never an error: a tip without its template shows no text.
    static std::u16string GetFileAsString(std::u16string_view fileName);
    // Replaces each occurrence of `variable` in `richText` by `value`, both
    // written as RTF writes them ("\" "{" "}" escaped), in one pass from the
    // start: inserted text is not searched again. An empty variable changes nothing.
    static void RTFReplace(std::u16string& richText, std::u16string_view variable, std::u16string_view value);

    // Run time only: 394 (get) and 383 (let) at design time. Switching it
    // on shows the box and lays its content out anew; off hides the box.
    bool Redraw() const;
    void SetRedraw(bool redraw);

    // Whether the application's activation is watched (the focus is inside the tip).
    bool WatchesTheApplication() const { return m_appWatch != nullptr; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    void OnShow() override;
    void OnTerminate() override;
    void OnEnterFocus() override;
    void OnExitFocus() override;
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;

private:
    plat::CRichTextBox& RequireBox() const;
    void SwitchRedraw(bool redraw);
    void EndAppWatch();
    void RaiseNamed(const char16_t* name, DISPID id);

    plat::CVariant m_relatedControl;
    bool m_redraw = false;
    // Counted: closing the tip removes its children, and callers may still hold the tip.
    plat::CComPtr<plat::CExtender> m_box;
    std::shared_ptr<clsSubClass> m_appWatch;
};

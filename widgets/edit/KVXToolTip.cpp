/*
 * Hosts a rich-text box as a child control that fills the client area, and exposes automation
 * members that forward to it: Text, TextRTF and thirteen selection attributes, plus AddText, which
 * inserts at a position. It also offers two helpers that need no box: GetFileAsString reads a
 * file, and RTFReplace substitutes a placeholder inside RTF text. The box exists only after
 * OnWindowCreated has added it; until then, or if adding it fails, the members that need it raise
 * an object-not-set error. Redraw shows or hides the box. While the control holds the focus, a
 * watch on the parent window raises AppLostFocus. Escape raises TTClose.
 */
#include "widgets/edit/KVXToolTip.h"

#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/SubClass.h"
#include "widgets/edit/WinSDK.h"
#include "widgets/edit/WidgetClass.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr CLSID kKVXToolTipClsid = plat::MakeGuid("8DBF0444-EAEF-40A5-96BE-C85B9162A577");
constexpr IID kKVXToolTipIid = plat::MakeGuid("B18690D6-F1E0-488C-B48B-9AF1565A3983");
constexpr char16_t kClassName[] = u"KVXToolTip";
// The thirteen attribute members take dispids 4 through 16, right after Text (2) and TextRTF (3);
// RichTextControl follows at 17.
constexpr DISPID kFirstAttribute = 4;

using plat::CDispArgs;
using plat::CVariant;
using plat::EDispKind;
using plat::ERichAttribute;
using plat::SDispMember;

// The attribute members in the order of plat::ERichAttribute.
constexpr std::array<const char16_t*, 13> kAttributeNames{u"FontName",
                                                          u"FontSize",
                                                          u"FontBold",
                                                          u"FontItalic",
                                                          u"FontUnderline",
                                                          u"FontStrikethru",
                                                          u"FontCharOffset",
                                                          u"FontColor",
                                                          u"ParagraphAlignment",
                                                          u"ParagraphIndent",
                                                          u"ParagraphHangingIndent",
                                                          u"ParagraphRightIndent",
                                                          u"ParagraphBullet"};

template <typename Body>
plat::DispThunk Member(Body body)
{
    return WidgetMember<CKVXToolTip>(kClassName, std::move(body));
}

// Any kind other than PropertyGet counts as a put, PropertyPutRef included: it takes one parameter
// named value and returns nothing. A get takes no parameter and returns the given type.
SDispMember Property(const char16_t* name, DISPID id, EDispKind kind, VARTYPE type,
                     std::function<void(CKVXToolTip&, CDispArgs&, VARIANT*)> body)
{
    const bool put = kind != EDispKind::PropertyGet;
    return {.name = name,
            .dispid = id,
            .kind = kind,
            .params = put ? std::vector<plat::SDispParam>{{u"value", type}} : std::vector<plat::SDispParam>{},
            .resultType = put ? static_cast<VARTYPE>(VT_EMPTY) : type,
            .invoke = Member(std::move(body))};
}

void AddAttributeMembers(std::vector<SDispMember>& members)
{
    // Index i becomes ERichAttribute i and dispid 4 + i, so the name list must keep the enum's
    // order; for example, index 7, FontColor, gets dispid 11.
    for (std::size_t index = 0; index < kAttributeNames.size(); ++index) {
        const auto which = static_cast<ERichAttribute>(index);
        const DISPID id = kFirstAttribute + static_cast<DISPID>(index);
        members.push_back(Property(
            kAttributeNames[index], id, EDispKind::PropertyGet, VT_VARIANT,
            [which](CKVXToolTip& self, CDispArgs&, VARIANT* result) { self.Attribute(which).Detach(result); }));
        // The box's refusal is the answer as it stands, with its own error information.
        members.push_back({.name = kAttributeNames[index],
                           .dispid = id,
                           .kind = EDispKind::PropertyPut,
                           .params = {{u"value", VT_VARIANT}},
                           .invoke = Member([which](CKVXToolTip& self, CDispArgs& args, VARIANT*) {
                               return self.SetAttribute(which, args[0]);
                           })});
    }
}

// "\", "{" and "}" as RTF writes them in text.
std::u16string EscapedForRtf(std::u16string_view text)
{
    std::u16string escaped;
    // Each backslash or brace gets a backslash in front and every other character is copied, so
    // "a{b}" becomes "a\{b\}".
    for (const char16_t ch : text) {
        if (ch == u'\\' || ch == u'{' || ch == u'}')
            escaped += u'\\';
        escaped += ch;
    }
    return escaped;
}

// The 32-bit insertion point a position argument names.
LONG InsertionPoint(const VARIANT& insertPos)
{
    // An omitted optional argument arrives as VT_ERROR carrying DISP_E_PARAMNOTFOUND and means the
    // end of the text.
    if (insertPos.vt == VT_ERROR && insertPos.scode == DISP_E_PARAMNOTFOUND)
        return CKVXToolTip::kAtTheEnd;
    CVariant position(insertPos);
    const HRESULT hr = position.ChangeType(VT_I4);
    // Overflow is tested before the general failure, so a number too large for 32 bits is reported
    // as overflow; any other failed conversion is a type mismatch.
    if (hr == DISP_E_OVERFLOW)
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbOverflow), CVariant(kClassName));
    if (FAILED(hr))
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbTypeMismatch), CVariant(kClassName));
    return position.lVal;
}

} // namespace

CKVXToolTip::CKVXToolTip() = default;

CKVXToolTip::~CKVXToolTip()
{
    // EndAppWatch does nothing when no watch runs, so it can also follow OnTerminate or
    // OnExitFocus.
    EndAppWatch();
}

const plat::CDispatchTable& CKVXToolTip::DispatchTable()
{
    // The table is built once, on the first call, and the same table is returned afterwards.
    static const plat::CDispatchTable table = [] {
        using Self = CKVXToolTip;
        std::vector<SDispMember> members{
            Property(u"RelatedControl", 1, EDispKind::PropertyGet, VT_VARIANT,
                     [](Self& self, CDispArgs&, VARIANT* result) { CVariant(self.RelatedControl()).Detach(result); }),
            Property(u"RelatedControl", 1, EDispKind::PropertyPut, VT_VARIANT,
                     [](Self& self, CDispArgs& args, VARIANT*) { self.SetRelatedControl(args[0]); }),
            Property(u"RelatedControl", 1, EDispKind::PropertyPutRef, VT_VARIANT,
                     [](Self& self, CDispArgs& args, VARIANT*) { self.SetRelatedControl(args[0]); }),
            Property(u"Text", 2, EDispKind::PropertyGet, VT_BSTR,
                     [](Self& self, CDispArgs&, VARIANT* result) {
                         CVariant(std::u16string_view(self.Text())).Detach(result);
                     }),
            Property(u"Text", 2, EDispKind::PropertyPut, VT_BSTR,
                     [](Self& self, CDispArgs& args, VARIANT*) { self.SetText(plat::face::TextOf(args[0])); }),
            Property(u"TextRTF", 3, EDispKind::PropertyGet, VT_BSTR,
                     [](Self& self, CDispArgs&, VARIANT* result) {
                         CVariant(std::u16string_view(self.TextRTF())).Detach(result);
                     }),
            Property(u"TextRTF", 3, EDispKind::PropertyPut, VT_BSTR,
                     [](Self& self, CDispArgs& args, VARIANT*) { self.SetTextRTF(plat::face::TextOf(args[0])); }),
        };
        // The attribute members go in between TextRTF (3) and RichTextControl (17), so the dispids
        // in the list keep rising.
        AddAttributeMembers(members);
        members.push_back(Property(u"RichTextControl", 17, EDispKind::PropertyGet, VT_DISPATCH,
                                   [](Self& self, CDispArgs&, VARIANT* result) {
                                       CVariant(static_cast<IDispatch*>(self.RichTextControl())).Detach(result);
                                   }));
        members.push_back(
            {.name = u"GetFileAsString",
             .dispid = 18,
             .params = {{u"FileName", VT_BSTR}},
             .resultType = VT_BSTR,
             .invoke = Member([](Self&, CDispArgs& args, VARIANT* result) {
                 // GetFileAsString is static, so this member does not use the instance.
                 CVariant(std::u16string_view(GetFileAsString(plat::face::TextOf(args[0])))).Detach(result);
             })});
        members.push_back({.name = u"RTFReplace",
                           .dispid = 19,
                           .params = {{u"aRichText", VT_BSTR, true}, {u"aVariable", VT_BSTR}, {u"aValue", VT_BSTR}},
                           .invoke = Member([](Self&, CDispArgs& args, VARIANT*) {
                               // The first argument comes by reference: the text is read from the
                               // caller's BSTR, replaced, and the old string is freed before the
                               // new one is stored in its place.
                               BSTR* richText = args[0].pbstrVal;
                               std::u16string text(plat::BstrView(*richText));
                               RTFReplace(text, plat::face::TextOf(args[1]), plat::face::TextOf(args[2]));
                               SysFreeString(*richText);
                               *richText = plat::AllocBstr(text);
                           })});
        // InsertPos is optional; when it is omitted, InsertionPoint turns it into kAtTheEnd.
        members.push_back({.name = u"AddText",
                           .dispid = 20,
                           .params = {{u"Str", VT_BSTR}, {u"InsertPos", VT_VARIANT, false, true}},
                           .invoke = Member([](Self& self, CDispArgs& args, VARIANT*) {
                               self.AddText(plat::face::TextOf(args[0]), args[1]);
                           })});
        members.push_back(
            Property(u"Redraw", 21, EDispKind::PropertyGet, VT_BOOL,
                     [](Self& self, CDispArgs&, VARIANT* result) { CVariant(self.Redraw()).Detach(result); }));
        members.push_back(
            Property(u"Redraw", 21, EDispKind::PropertyPut, VT_BOOL,
                     [](Self& self, CDispArgs& args, VARIANT*) { self.SetRedraw(args[0].boolVal != VARIANT_FALSE); }));
        members.push_back(
            Property(u"hwnd", 22, EDispKind::PropertyGet, VT_I4, [](Self& self, CDispArgs&, VARIANT* result) {
                // The window handle goes out as a 32-bit integer through HandleToLong.
                CVariant(static_cast<INT>(HandleToLong(self.hWnd()))).Detach(result);
            }));
        return plat::CDispatchTable(kKVXToolTipIid, kClassName, std::move(members));
    }();
    return table;
}

plat::SClassEntry CKVXToolTip::ClassEntry()
{
    return WidgetClassEntry<CKVXToolTip>(kKVXToolTipClsid, u"Fieldwidgets rich-text tooltip");
}

// --- The content.

plat::CRichTextBox* CKVXToolTip::Box() const
{
    // Null when no child was added, or when its control is not a CRichTextBox.
    return m_box ? dynamic_cast<plat::CRichTextBox*>(m_box->Control()) : nullptr;
}

plat::CRichTextBox& CKVXToolTip::RequireBox() const
{
    plat::CRichTextBox* box = Box();
    // Every member that goes through RequireBox raises this error before the box exists or after
    // adding it failed.
    if (!box)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), CVariant(kClassName));
    return *box;
}

std::u16string CKVXToolTip::Text() const
{
    return RequireBox().Text();
}

void CKVXToolTip::SetText(std::u16string text)
{
    RequireBox().SetText(std::move(text));
}

std::u16string CKVXToolTip::TextRTF() const
{
    return RequireBox().TextRTF();
}

void CKVXToolTip::SetTextRTF(std::u16string rtf)
{
    RequireBox().SetTextRTF(std::move(rtf));
}

CVariant CKVXToolTip::Attribute(ERichAttribute which) const
{
    return RequireBox().SelAttribute(which);
}

HRESULT CKVXToolTip::SetAttribute(ERichAttribute which, const VARIANT& value)
{
    return RequireBox().SetSelAttribute(which, value);
}

void CKVXToolTip::AddText(std::u16string text, const VARIANT& insertPos)
{
    plat::CRichTextBox& box = RequireBox();
    // The insertion point becomes SelStart first, and the text then goes in through SelText at
    // that selection; if SelStart fails, no text is inserted.
    if (const HRESULT hr = box.SetSelStart(InsertionPoint(insertPos)); FAILED(hr)) {
        // The box's own error information stands.
        plat::SErrorDetails details;
        throw plat::EAutomationError(hr, plat::TakeErrorDetails(details) ? details.source : std::u16string(kClassName),
                                     details.description);
    }
    box.SetSelText(std::move(text));
}

std::u16string CKVXToolTip::GetFileAsString(std::u16string_view fileName)
{
    // An empty name, a file that will not open and a read error all give an empty string, the same
    // result as an empty file.
    if (fileName.empty())
        return {};
    const std::string path = plat::NativePath(plat::Utf16ToUtf8(fileName));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string bytes;
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0, which happens both at the end and on an error;
    // ferror then tells the two apart.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    // A failing close loses nothing that was read.
    std::fclose(file);
    // The bytes are decoded as code page 1252; after a read error even the part already read is
    // dropped.
    return failed ? std::u16string() : plat::Cp1252ToUtf16(bytes);
}

void CKVXToolTip::RTFReplace(std::u16string& richText, std::u16string_view variable, std::u16string_view value)
{
    // An empty placeholder would be found at the same position again and again, so the loop below
    // would never end.
    if (variable.empty())
        return;
    // Both sides are escaped so that the search matches the form RTF stores in its text: the
    // variable "{name}" is sought as "\{name\}", and the value "a\b" is written as "a\\b".
    const std::u16string placeholder = EscapedForRtf(variable);
    const std::u16string replacement = EscapedForRtf(value);
    std::u16string result;
    std::size_t from = 0;
    // The search resumes after each match, so matches never overlap and inserted text is never
    // searched again; replacing "xx" with "y" in "xxx" gives "yx".
    for (std::size_t found; (found = richText.find(placeholder, from)) != std::u16string::npos;
         from = found + placeholder.size())
        result.append(richText, from, found - from).append(replacement);
    result.append(richText, from);
    richText = std::move(result);
}

// --- Redraw, life cycle, focus and keys.

bool CKVXToolTip::Redraw() const
{
    // AmbientUserMode is false at design time, where reading Redraw raises kvxErrGetAtDesignTime
    // and setting it raises kvxErrLetAtDesignTime.
    if (!AmbientUserMode())
        KVXErrors_RaiseError(kvxErrGetAtDesignTime, CVariant(kClassName));
    return m_redraw;
}

void CKVXToolTip::SetRedraw(bool redraw)
{
    if (!AmbientUserMode())
        KVXErrors_RaiseError(kvxErrLetAtDesignTime, CVariant(kClassName));
    SwitchRedraw(redraw);
}

void CKVXToolTip::SwitchRedraw(bool redraw)
{
    // The content is refreshed only when redraw goes from off to on; setting it on again while
    // already on does nothing more than keep the box visible.
    const bool switchedOn = redraw && !m_redraw;
    m_redraw = redraw;
    if (m_box)
        m_box->SetVisible(redraw);
    // Written back unchanged, the content is laid out and painted anew.
    if (switchedOn)
        if (plat::CRichTextBox* box = Box())
            box->SetTextRTF(box->TextRTF());
}

void CKVXToolTip::OnWindowCreated()
{
    // The single border is set on the control's own window before the box is added.
    WinSDK_SetSingleBorder(hWnd(), true);
    // The kind is registered before Controls().Add asks for it.
    plat::CRichTextBox::RegisterKind();
    plat::CExtender* box = nullptr;
    // On failure m_box stays null, and every member that needs the box raises object not set.
    if (FAILED(Controls().Add(plat::CRichTextBox::kKind, kBoxName, nullptr, &box)) || !box)
        return;
    m_box = plat::CComPtr<plat::CExtender>(box);
    if (plat::CRichTextBox* control = Box())
        control->SetLocked(true);
    // With key preview, OnKeyDown sees Escape even while the box holds the focus.
    SetKeyPreview(true);
    // Sizes the new box to the client area at once, without waiting for a resize.
    OnResize();
}

void CKVXToolTip::OnResize()
{
    if (m_box)
        m_box->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
}

void CKVXToolTip::OnShow()
{
    // If redraw is still off when the control is shown, it is switched on, which makes the box
    // visible and refreshes its content.
    if (!m_redraw)
        SwitchRedraw(true);
}

void CKVXToolTip::OnTerminate()
{
    EndAppWatch();
}

void CKVXToolTip::OnEnterFocus()
{
    // A second entry of the focus while a watch runs creates no second watch.
    if (m_appWatch)
        return;
    m_appWatch = clsSubClass::Create();
    // The handler captures this; EndAppWatch, called on exit of the focus, on termination and in
    // the destructor, detaches it.
    m_appWatch->OnAppLostFocus([this] { RaiseNamed(u"AppLostFocus", kAppLostFocusEvent); });
    m_appWatch->SethWnd(GetParent(hWnd()));
}

void CKVXToolTip::OnExitFocus()
{
    EndAppWatch();
}

void CKVXToolTip::EndAppWatch()
{
    // The member is cleared before the detach, so a nested call finds no watch and does nothing.
    if (const std::shared_ptr<clsSubClass> watch = std::exchange(m_appWatch, nullptr))
        watch->SethWnd(nullptr);
}

void CKVXToolTip::OnKeyDown(SHORT& keyCode, SHORT shift)
{
    // Only Escape with no Shift, Ctrl or Alt closes the tooltip.
    if (keyCode != VK_ESCAPE || shift != 0)
        return;
    // A key code of 0 consumes the key, so the box does not receive Escape.
    keyCode = 0;
    RaiseNamed(u"TTClose", kTTCloseEvent);
}

void CKVXToolTip::RaiseNamed(const char16_t* name, DISPID id)
{
    // The extra reference keeps the control alive while an event handler runs, even if the handler
    // releases it.
    const plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    plat::CEventInfo event(name, id);
    RaiseEvent(event);
}

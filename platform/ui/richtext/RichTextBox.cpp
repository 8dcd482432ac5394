/*
 * Implements the rich-text box's script surface: a dispatch table of the text, selection and
 * Locked properties, plus a get and put pair for each selection attribute, each routed to
 * CRichTextBox members. The box keeps a CRichTextDocument, the selection as a start and a length,
 * a default format taken from its font, and an insertion format that SetSelText gives to new text.
 * Attribute reads gather the values over the selection and reduce them to one value or Null.
 * Writes convert and range-check the variant before they change the document, or only the
 * insertion format. Content and format changes end in Changed, which invalidates the window so
 * that OnPaint redraws the pieces Layout returns.
 */
#include "platform/ui/richtext/RichTextBox.h"

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/IntrinsicKinds.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/richtext/RtfReader.h"
#include "platform/ui/richtext/RtfWriter.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace plat {

namespace {

constexpr CLSID kRichTextBoxClsid = MakeGuid("3B7E5A10-9C2D-4E8F-A1B3-5D7F9B1C3E50");
constexpr IID kRichTextBoxIid = MakeGuid("3B7E5A11-9C2D-4E8F-A1B3-5D7F9B1C3E50");
// The attributes take ids from 10 upward, one per ERichAttribute in enum order, so kAttributeNames
// must keep that order.
constexpr DISPID kFirstAttributeDispid = 10;
constexpr std::uint32_t kVbTypeMismatch = 13;
constexpr std::uint32_t kVbInvalidUseOfNull = 94;
// An OLE system colour: the high bit marks an index into the system colours, here COLOR_WINDOW.
constexpr OLE_COLOR kWindowBackground = 0x80000000u + COLOR_WINDOW;
constexpr char16_t kBackspace = 8;

HRESULT RaiseRichTextError(std::uint32_t number)
{
    return CRuntimeErrors::Raise(number, CRichTextBox::kKind);
}

bool IsParagraphAttribute(ERichAttribute which)
{
    // Relies on the enum order: every member from Alignment onward is a paragraph attribute.
    return which >= ERichAttribute::Alignment;
}

// One attribute of a character format as a variant.
CVariant CharValue(ERichAttribute which, const SRichCharFormat& format)
{
    switch (which) {
    case ERichAttribute::FontName:
        return CVariant(std::u16string_view(format.font.face));
    case ERichAttribute::FontSize:
        return CVariant(static_cast<FLOAT>(format.font.pointSize));
    case ERichAttribute::Bold:
        return CVariant(format.font.Bold());
    case ERichAttribute::Italic:
        return CVariant(format.font.italic);
    case ERichAttribute::Underline:
        return CVariant(format.font.underline);
    case ERichAttribute::StrikeThru:
        return CVariant(format.font.strikeout);
    case ERichAttribute::CharOffset:
        return CVariant(static_cast<INT>(format.offset));
    default:
        // Only Color gets here from SelAttribute, which sends the paragraph attributes to
        // ParaValue instead.
        return CVariant(static_cast<INT>(format.color));
    }
}

CVariant ParaValue(ERichAttribute which, const SRichParaFormat& format)
{
    switch (which) {
    case ERichAttribute::Alignment:
        return CVariant(static_cast<INT>(format.alignment));
    case ERichAttribute::Indent:
        return CVariant(static_cast<INT>(format.indent));
    case ERichAttribute::HangingIndent:
        return CVariant(static_cast<INT>(format.hanging));
    case ERichAttribute::RightIndent:
        return CVariant(static_cast<INT>(format.rightIndent));
    default:
        return CVariant(format.bullet);
    }
}

// The type a put's value is converted to before the range check; the offset, the colour, the
// alignment and the indents all take VT_I4.
VARTYPE RichAttributeType(ERichAttribute which)
{
    switch (which) {
    case ERichAttribute::FontName:
        return VT_BSTR;
    case ERichAttribute::FontSize:
        return VT_R4;
    case ERichAttribute::Bold:
    case ERichAttribute::Italic:
    case ERichAttribute::Underline:
    case ERichAttribute::StrikeThru:
    case ERichAttribute::Bullet:
        return VT_BOOL;
    default:
        return VT_I4;
    }
}

bool SameRichValue(const CVariant& a, const CVariant& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_BSTR:
        // A null BSTR compares as the empty string.
        return std::u16string_view(a.bstrVal ? a.bstrVal : u"") == std::u16string_view(b.bstrVal ? b.bstrVal : u"");
    case VT_R4:
        return a.fltVal == b.fltVal;
    case VT_BOOL:
        return a.boolVal == b.boolVal;
    default:
        return a.lVal == b.lVal;
    }
}

// The value the attribute's values have in common; Null when they differ.
CVariant CommonRichValue(const std::vector<CVariant>& values)
{
    // Every value is compared with the first. Example: two bold formats and one plain format give
    // Null.
    for (const CVariant& value : values)
        if (!SameRichValue(value, values.front()))
            return CVariant::Null();
    // An empty list also reads as Null.
    return values.empty() ? CVariant::Null() : values.front();
}

// Whether a converted value is one the attribute takes.
bool RichValueInRange(ERichAttribute which, const CVariant& value)
{
    switch (which) {
    case ERichAttribute::FontName:
        // A null or empty face name is refused.
        return value.bstrVal && value.bstrVal[0] != u'\0';
    case ERichAttribute::FontSize:
        // NaN fails both comparisons, so it is refused along with sizes of 0 or less.
        return value.fltVal > 0 && value.fltVal <= kRichMaxPointSize;
    case ERichAttribute::Alignment:
        return value.lVal >= kRichAlignLeft && value.lVal <= kRichAlignCenter;
    case ERichAttribute::CharOffset:
    case ERichAttribute::Indent:
    case ERichAttribute::HangingIndent:
    case ERichAttribute::RightIndent:
        return value.lVal >= -kRichMaxTwips && value.lVal <= kRichMaxTwips;
    default:
        // Booleans and colours have no range check.
        return true;
    }
}

void ApplyChar(ERichAttribute which, const CVariant& value, SRichCharFormat& format)
{
    // This flag only matters for the boolean attributes, whose values were converted to VT_BOOL.
    const bool on = value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
    switch (which) {
    case ERichAttribute::FontName:
        format.font.face = value.bstrVal;
        break;
    case ERichAttribute::FontSize:
        format.font.pointSize = value.fltVal;
        break;
    case ERichAttribute::Bold:
        // Bold is stored as a font weight, 700 when on and 400 when off, and reads back through
        // Bold().
        format.font.weight = on ? 700 : 400;
        break;
    case ERichAttribute::Italic:
        format.font.italic = on;
        break;
    case ERichAttribute::Underline:
        format.font.underline = on;
        break;
    case ERichAttribute::StrikeThru:
        format.font.strikeout = on;
        break;
    case ERichAttribute::CharOffset:
        format.offset = value.lVal;
        break;
    default:
        // The OLE colour is turned into the format's colour through CSystemColors when it is set.
        format.color = CSystemColors::FromOleColor(static_cast<std::uint32_t>(value.lVal));
        break;
    }
}

void ApplyPara(ERichAttribute which, const CVariant& value, SRichParaFormat& format)
{
    switch (which) {
    case ERichAttribute::Alignment:
        format.alignment = value.lVal;
        break;
    case ERichAttribute::Indent:
        format.indent = value.lVal;
        break;
    case ERichAttribute::HangingIndent:
        format.hanging = value.lVal;
        break;
    case ERichAttribute::RightIndent:
        format.rightIndent = value.lVal;
        break;
    default:
        format.bullet = value.boolVal != VARIANT_FALSE;
        break;
    }
}

// Indexed by ERichAttribute: 13 names for the 13 enum members.
constexpr std::array<const char16_t*, 13> kAttributeNames{
    u"SelFontName",      u"SelFontSize",    u"SelBold",  u"SelItalic",    u"SelUnderline",
    u"SelStrikeThru",    u"SelCharOffset",  u"SelColor", u"SelAlignment", u"SelIndent",
    u"SelHangingIndent", u"SelRightIndent", u"SelBullet"};

void AddAttributeMembers(std::vector<SDispMember>& members)
{
    for (std::size_t index = 0; index < kAttributeNames.size(); ++index) {
        const auto which = static_cast<ERichAttribute>(index);
        // Example: SelBold has index 2, so both its get member and its put member have dispid 12.
        const DISPID id = kFirstAttributeDispid + static_cast<DISPID>(index);
        members.push_back({.name = kAttributeNames[index],
                           .dispid = id,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_VARIANT,
                           .invoke = Thunk<CRichTextBox>([which](CRichTextBox& self, CDispArgs&, VARIANT* result) {
                               // The attribute's value, or Null when it is mixed, is handed to the
                               // caller's result.
                               self.SelAttribute(which).Detach(result);
                               return S_OK;
                           })});
        members.push_back({.name = kAttributeNames[index],
                           .dispid = id,
                           .kind = EDispKind::PropertyPut,
                           .params = {{u"value", VT_VARIANT}},
                           .invoke = Thunk<CRichTextBox>([which](CRichTextBox& self, CDispArgs& args, VARIANT*) {
                               return self.SetSelAttribute(which, args[0]);
                           })});
    }
}

} // namespace

const CDispatchTable& CRichTextBox::DispatchTable()
{
    // Built once, on the first call, as a function-local static.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        // The plain properties take ids 0 to 5, and the attributes follow from 10.
        CDispatchProperties<CRichTextBox>(members)
            .Text(u"Text", 0, &CRichTextBox::Text, &CRichTextBox::SetText)
            .Text(u"TextRTF", 1, &CRichTextBox::TextRTF, &CRichTextBox::SetTextRTF)
            .Long(u"SelStart", 2, &CRichTextBox::SelStart, &CRichTextBox::SetSelStart)
            .Long(u"SelLength", 3, &CRichTextBox::SelLength, &CRichTextBox::SetSelLength)
            .Text(u"SelText", 4, &CRichTextBox::SelText, &CRichTextBox::SetSelText)
            .Bool(u"Locked", 5, &CRichTextBox::Locked, &CRichTextBox::SetLocked);
        AddAttributeMembers(members);
        return CDispatchTable(kRichTextBoxIid, u"RichTextBox", std::move(members));
    }();
    return table;
}

void CRichTextBox::RegisterKind()
{
    static std::once_flag once;
    // call_once keeps a second call from registering the kind again.
    std::call_once(once, [] { CIntrinsicKinds::Register<CRichTextBox>(kRichTextBoxClsid, u"Rich-text box"); });
}

void CRichTextBox::OnInitProperties()
{
    TakeDefaults();
}

HRESULT CRichTextBox::OnReadProperties(const CPropertyBagFace&)
{
    // The bag is not read, so a loaded box starts from the same defaults as a new one.
    TakeDefaults();
    return S_OK;
}

void CRichTextBox::TakeDefaults()
{
    SetBackColor(kWindowBackground);
    // The default format is the control's font, offset 0 and the window-text colour, and the
    // insertion point starts from it.
    m_default = SRichCharFormat{Font(), 0, CSystemColors::Get(COLOR_WINDOWTEXT)};
    m_insertion = m_default;
}

void CRichTextBox::OnAmbientPropertyChanged(DISPID)
{
    Changed();
}

void CRichTextBox::OnResize()
{
    Changed();
}

void CRichTextBox::Changed()
{
    // Without a window there is nothing to repaint yet.
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CRichTextBox::SetText(std::u16string text)
{
    // Starting from an empty document drops all earlier formatting, so the whole text takes
    // m_default.
    m_document = CRichTextDocument();
    m_document.Replace(0, 0, text, m_default);
    m_selStart = m_selLength = 0;
    // The selection is reset to the start, so the insertion point takes the format found there.
    m_insertion = m_document.FormatAt(0, m_default);
    Changed();
}

std::u16string CRichTextBox::TextRTF() const
{
    return CRtfWriter::Write(m_document);
}

void CRichTextBox::SetTextRTF(std::u16string rtf)
{
    // Text that is not RTF is handled by SetText.
    if (!CRtfReader::IsRtf(rtf)) {
        SetText(std::move(rtf));
        return;
    }
    // The reader is given m_default as its starting format.
    m_document = CRtfReader::Read(rtf, m_default);
    m_selStart = m_selLength = 0;
    m_insertion = m_document.FormatAt(0, m_default);
    Changed();
}

void CRichTextBox::Select(int start, int length)
{
    // Both ends are kept inside the document, and a negative length counts as 0.
    start = m_document.Clamp(start);
    const int end = m_document.Clamp(start + std::max(length, 0));
    // An unchanged selection returns early, so a format just set on the insertion point is kept.
    if (start == m_selStart && end - start == m_selLength)
        return;
    m_selStart = start;
    m_selLength = end - start;
    m_insertion = SelectionFormat();
}

SRichCharFormat CRichTextBox::SelectionFormat() const
{
    const auto formats = m_document.CharFormatsIn(m_selStart, m_selStart + m_selLength);
    // A non-empty selection takes the format of its first character; an empty one takes the format
    // at its start, falling back to m_default.
    return m_selLength > 0 && !formats.empty() ? formats.front() : m_document.FormatAt(m_selStart, m_default);
}

HRESULT CRichTextBox::SetSelStart(LONG start)
{
    if (start < 0)
        return RaiseRichTextError(kVbInvalidPropertyValue);
    // A start past the end becomes the end, and the length becomes 0.
    Select(static_cast<int>(std::min<LONG>(start, m_document.Length())), 0);
    return S_OK;
}

HRESULT CRichTextBox::SetSelLength(LONG length)
{
    if (length < 0)
        return RaiseRichTextError(kVbInvalidPropertyValue);
    // Example: with 7 characters and a start of 3, a length of 10 becomes 4.
    Select(m_selStart, static_cast<int>(std::min<LONG>(length, m_document.Length() - m_selStart)));
    return S_OK;
}

std::u16string CRichTextBox::SelText() const
{
    // Text() builds the whole text on each call; start and length count UTF-16 units.
    return Text().substr(static_cast<std::size_t>(m_selStart), static_cast<std::size_t>(m_selLength));
}

void CRichTextBox::SetSelText(std::u16string text)
{
    // The selection becomes empty at the position Replace returns, and the insertion format stays
    // as it was.
    m_selStart = m_document.Replace(m_selStart, m_selLength, text, m_insertion);
    m_selLength = 0;
    Changed();
}

CVariant CRichTextBox::SelAttribute(ERichAttribute which) const
{
    std::vector<CVariant> values;
    // Paragraph attributes collect one value per paragraph the selection touches, even when the
    // selection is empty.
    if (IsParagraphAttribute(which)) {
        for (const SRichParaFormat& format : m_document.ParaFormatsIn(m_selStart, m_selStart + m_selLength))
            values.push_back(ParaValue(which, format));
    } else if (m_selLength == 0) {
        // An empty selection reports the insertion point, so a SelBold just set on it reads back.
        values.push_back(CharValue(which, m_insertion));
    } else {
        for (const SRichCharFormat& format : m_document.CharFormatsIn(m_selStart, m_selStart + m_selLength))
            values.push_back(CharValue(which, format));
        // If the range yields no formats, the insertion point is used instead of answering Null.
        if (values.empty())
            values.push_back(CharValue(which, m_insertion));
    }
    return CommonRichValue(values);
}

HRESULT CRichTextBox::SetSelAttribute(ERichAttribute which, const VARIANT& value)
{
    // Null is refused with 94 before any conversion is tried.
    if (value.vt == VT_NULL)
        return RaiseRichTextError(kVbInvalidUseOfNull);
    CVariant converted;
    // The value must convert to the attribute's own type, or 13 is raised.
    if (FAILED(converted.ChangeType(RichAttributeType(which), &value)))
        return RaiseRichTextError(kVbTypeMismatch);
    if (!RichValueInRange(which, converted))
        return RaiseRichTextError(kVbInvalidPropertyValue);
    const int start = m_selStart;
    const int end = m_selStart + m_selLength;
    if (IsParagraphAttribute(which))
        m_document.ChangeParaFormat(start, end, [&](SRichParaFormat& format) { ApplyPara(which, converted, format); });
    else if (m_selLength == 0)
        ApplyChar(which, converted, m_insertion);
    else {
        // A non-empty selection changes every character in it, and the insertion point then takes
        // the new format of the first character.
        m_document.ChangeCharFormat(start, end, [&](SRichCharFormat& format) { ApplyChar(which, converted, format); });
        m_insertion = SelectionFormat();
    }
    Changed();
    return S_OK;
}

SRichLayout CRichTextBox::Layout() const
{
    RECT client{};
    if (hWnd())
        GetClientRect(hWnd(), &client);
    // The layout uses the client width, which is 0 when there is no window.
    return CRichTextLayout::Lay(m_document, client.right, m_default, CTextMetrics::Current());
}

void CRichTextBox::OnPaint()
{
    HDC hdc = Scale().hDC();
    SetBkMode(hdc, TRANSPARENT);
    for (const SRichPiece& piece : Layout().pieces) {
        // A font is created for each piece and deleted only after the previous font is selected
        // back into the DC.
        HFONT font = CreateFontFromSpec(piece.format.font);
        const HGDIOBJ previous = SelectObject(hdc, font);
        SetTextColor(hdc, piece.format.color);
        TextOutW(hdc, piece.box.left, piece.box.top, piece.text.c_str(), static_cast<int>(piece.text.size()));
        SelectObject(hdc, previous);
        DeleteObject(font);
    }
}

void CRichTextBox::RaiseKey(const char16_t* name, DISPID id, const char16_t* parameter, SHORT& key, const SHORT* shift)
{
    CEventInfo event(name, id);
    // The key goes in as parameter 0, so handlers can change it.
    event.Add(parameter, CVariant(key));
    if (shift)
        event.Add(u"Shift", CVariant(*shift));
    // Keeps the control referenced while handlers run.
    CComPtr<IDispatch> keepAlive(AsDispatch());
    RaiseEvent(event);
    CVariant& changed = event.Parameter(0);
    // The handler's value is read back as a short; if it cannot be converted, the key stays as it
    // was.
    if (SUCCEEDED(changed.ChangeType(VT_I2)))
        key = changed.iVal;
}

void CRichTextBox::OnKeyDown(SHORT& keyCode, SHORT shift)
{
    RaiseKey(u"KeyDown", kKeyDownEvent, u"KeyCode", keyCode, &shift);
}

void CRichTextBox::OnKeyUp(SHORT& keyCode, SHORT shift)
{
    RaiseKey(u"KeyUp", kKeyUpEvent, u"KeyCode", keyCode, &shift);
}

void CRichTextBox::OnKeyPress(SHORT& keyAscii)
{
    RaiseKey(u"KeyPress", kKeyPressEvent, u"KeyAscii", keyAscii, nullptr);
    // A handler that sets the key to 0 cancels it. A locked box still raises the event but is not
    // edited.
    if (m_locked || keyAscii == 0)
        return;
    if (keyAscii == kBackspace) {
        // With an empty selection, the character before the caret is selected first; at the very
        // start nothing is selected, so nothing is removed.
        if (m_selLength == 0 && m_selStart > 0) {
            // Before a paragraph's start lies its whole break.
            const int from = m_document.Clamp(m_selStart - 1);
            Select(from, m_selStart - from);
        }
        // Deletes the selection, whether it was there before or was just made.
        SetSelText(u"");
    } else if (keyAscii >= 0x20) {
        // Other control characters are ignored; a printable one replaces the selection and takes
        // the insertion format.
        SetSelText(std::u16string(1, static_cast<char16_t>(keyAscii)));
    }
}

} // namespace plat

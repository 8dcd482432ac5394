/*
 * Adapts a container's IPropertyBag for a control. Read and Write pass plain values and their
 * defaults to ReadProperty and WriteProperty, and the colour and font methods build on them:
 * colours go as INT variants, fonts as the text FontText makes and FontFromText parses back.
 * Pictures bypass the default handling and go to the bag directly as the bytes their IPicture
 * saves. A bad stored font or picture raises run-time error 380 or 481 with the source
 * "PropertyBag".
 */
#include "platform/ui/host/PropertyBagFace.h"

#include "platform/base/CodePage.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Stream.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OlePicture.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace plat {

namespace {

constexpr char16_t kSource[] = u"PropertyBag";

template <typename Number>
bool ParseNumber(std::u16string_view text, Number& value)
{
    // from_chars takes only char text, so the UTF-16 field is narrowed first; the whole field must
    // be consumed, so "12pt" and an empty field both fail.
    const std::string narrow = Utf16ToUtf8(text);
    const char* end = narrow.data() + narrow.size();
    const auto [stop, error] = std::from_chars(narrow.data(), end, value);
    return error == std::errc() && stop == end;
}

} // namespace

HRESULT CPropertyBagFace::Read(const char16_t* name, const VARIANT& defaultValue, VARIANT* value) const
{
    return ReadProperty(m_bag, name, defaultValue, value);
}

HRESULT CPropertyBagFace::Write(const char16_t* name, const VARIANT& value, const VARIANT& defaultValue) const
{
    return WriteProperty(m_bag, name, value, defaultValue);
}

HRESULT CPropertyBagFace::ReadColor(const char16_t* name, OLE_COLOR defaultColor, OLE_COLOR* color) const
{
    if (!color)
        return E_POINTER;
    CVariant value;
    // The colour travels as a signed INT and comes back through lVal; the casts keep all 32 bits,
    // so a system colour such as 0x8000000F survives the round trip.
    const HRESULT hr = Read(name, CVariant(static_cast<INT>(defaultColor)), &value);
    if (SUCCEEDED(hr))
        *color = static_cast<OLE_COLOR>(value.lVal);
    return hr;
}

HRESULT CPropertyBagFace::WriteColor(const char16_t* name, OLE_COLOR color, OLE_COLOR defaultColor) const
{
    return Write(name, CVariant(static_cast<INT>(color)), CVariant(static_cast<INT>(defaultColor)));
}

std::u16string CPropertyBagFace::FontText(const CFontSpec& font)
{
    char size[32];
    // "%g" gives the shortest form with up to six significant digits: 10 points, weight 700,
    // italic only, face Serif is written "10;700;i--;Serif".
    std::snprintf(size, sizeof(size), "%g", static_cast<double>(font.pointSize));
    std::u16string flags{font.italic ? u'i' : u'-', font.underline ? u'u' : u'-', font.strikeout ? u's' : u'-'};
    return Utf8ToUtf16(size) + u";" + Utf8ToUtf16(std::to_string(font.weight)) + u";" + flags + u";" + font.face;
}

std::optional<CFontSpec> CPropertyBagFace::FontFromText(std::u16string_view text)
{
    std::u16string_view fields[3];
    for (auto& field : fields) {
        // Only the first three semicolons split fields; the rest is the face, so "10;400;-u-;A;B"
        // has the face "A;B".
        const std::size_t end = text.find(u';');
        if (end == std::u16string_view::npos)
            return std::nullopt;
        field = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    CFontSpec font;
    // The negated comparison also refuses a NaN size. The flags must be exactly three characters,
    // and the face must not be empty.
    if (!ParseNumber(fields[0], font.pointSize) || !(font.pointSize > 0) || !ParseNumber(fields[1], font.weight)
        || fields[2].size() != 3 || text.empty())
        return std::nullopt;
    font.italic = fields[2][0] == u'i';
    font.underline = fields[2][1] == u'u';
    font.strikeout = fields[2][2] == u's';
    font.face = std::u16string(text);
    return font;
}

HRESULT CPropertyBagFace::ReadFont(const char16_t* name, const CFontSpec& defaultFont, CFontSpec* font) const
{
    if (!font)
        return E_POINTER;
    const std::u16string defaultText = FontText(defaultFont);
    CVariant value;
    // The default goes in as its own text, so a missing entry is parsed the same way as a stored
    // one.
    if (const HRESULT hr = Read(name, CVariant(std::u16string_view(defaultText)), &value); FAILED(hr))
        return hr;
    // A null string is read as empty text, which fails to parse and gives 380.
    const auto parsed = FontFromText(value.bstrVal ? std::u16string_view(value.bstrVal) : std::u16string_view());
    if (!parsed)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    *font = *parsed;
    return S_OK;
}

HRESULT CPropertyBagFace::WriteFont(const char16_t* name, const CFontSpec& font, const CFontSpec& defaultFont) const
{
    // The spec is compared with its default here, so the bag is given an empty default.
    if (font == defaultFont)
        return S_OK;
    const std::u16string text = FontText(font);
    return Write(name, CVariant(std::u16string_view(text)), CVariant());
}

HRESULT CPropertyBagFace::ReadPicture(const char16_t* name, IPictureDisp** picture) const
{
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    CVariant value;
    // The bag is read with no default and no error log; any failure, including a missing entry,
    // yields a copy of the empty picture.
    if (FAILED(m_bag->Read(name, &value, nullptr)))
        return EmptyPicture().CopyTo(picture);
    if (FAILED(PictureFromFileBytes(BytesOfVariant(value), picture))) {
        SErrorDetails ignored;
        // The details of the failed conversion are taken and dropped, so only the 481 raised next
        // remains.
        TakeErrorDetails(ignored);
        return CRuntimeErrors::Raise(kVbInvalidPicture, kSource);
    }
    return S_OK;
}

HRESULT CPropertyBagFace::WritePicture(const char16_t* name, IPictureDisp* picture) const
{
    CComPtr<IPicture> pixels;
    SHORT type = PICTYPE_NONE;
    // No picture, one without IPicture, an unreadable type or PICTYPE_NONE all write nothing and
    // still return S_OK.
    if (!picture || FAILED(CComPtr<IPictureDisp>(picture).QueryInterface(pixels)) || FAILED(pixels->get_Type(&type))
        || type == PICTYPE_NONE)
        return S_OK;
    CComPtr<IStream> stream = CMemoryStream::Create();
    LONG size = 0;
    if (FAILED(pixels->SaveAsFile(stream.Get(), TRUE, &size)))
        return CRuntimeErrors::Raise(kVbInvalidPicture, kSource);
    CVariant value;
    try {
        // The cast holds only because the stream came from CMemoryStream::Create just above.
        value = ByteArrayVariant(static_cast<CMemoryStream*>(stream.Get())->Bytes());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return m_bag->Write(name, &value);
}

} // namespace plat

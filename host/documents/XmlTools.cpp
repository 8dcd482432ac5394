/*
 * Turns automation values into XML text for the host's templates. xmlTools_ToXmlValue picks a text
 * by the value's kind and passes texts through xmlTools_Escape, which writes each character by its
 * Windows-1252 code after first reducing any text that has characters without such a code. The
 * helpers in the anonymous namespace make the number, date and general texts, each giving "" when
 * its conversion fails. The PROFIBUS date functions build a DATE from the day first and then add
 * the time of day as a fraction of a day. The file writer stores a text as Windows-1252 bytes.
 */
#include "host/documents/XmlTools.h"

#include "core/values/DateTimeBytes.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/OleDate.h"
#include "platform/com/VbConvert.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Serves both as the lowest plain code (32) and as the replacement for control codes.
constexpr char16_t kBlank = u' ';
constexpr double kSecondsPerDay = 86400.0;

// Widens each byte to a UTF-16 unit of the same value, so it only suits ASCII texts such as the
// digit texts built here.
std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Str's text without the blank it puts before numbers that are not negative.
std::u16string WithoutLeadingBlank(std::u16string text)
{
    if (!text.empty() && text.front() == kBlank)
        text.erase(0, 1);
    return text;
}

// The cast back to float is exact for a VT_R4 value that was widened to double, so a single is
// printed with Single precision.
std::u16string FloatingText(double value, bool single)
{
    if (!std::isfinite(value))
        return {};
    return WithoutLeadingBlank(single ? plat::VbStrSingle(static_cast<float>(value)) : plat::VbStr(value));
}

// The text of a conversion, "" when it fails.
std::u16string InvariantText(const VARIANT& value)
{
    // The invariant locale keeps the text independent of user settings, for example the decimal
    // separator of currency and decimal values.
    plat::CVariant text;
    if (FAILED(VariantChangeTypeEx(&text, &value, LOCALE_INVARIANT, 0, VT_BSTR)))
        return {};
    return std::u16string(plat::BstrView(text.bstrVal));
}

std::u16string GeneralText(const VARIANT& value)
{
    std::u16string text;
    return SUCCEEDED(plat::VbCStr(value, text)) ? text : std::u16string();
}

std::u16string IsoDate(DATE date)
{
    plat::SDateFields fields;
    if (!plat::DateToFields(date, fields))
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.year, fields.month, fields.day);
    return Ascii(text);
}

// Every character has a Windows-1252 code.
bool IsSingleByteText(std::u16string_view text)
{
    // A character without a code comes back changed from the round trip, so the text passes only
    // if every character survives.
    return plat::Cp1252ToUtf16(plat::Utf16ToCp1252(text)) == text;
}

struct SEntity {
    char16_t character;
    const char16_t* text;
};

// The slash and the equals sign are also written as numeric references.
constexpr SEntity kEntities[] = {
    {u'"', u"&quot;"}, {u'&', u"&amp;"}, {u'\'', u"&apos;"}, {u'/', u"&#47;"},
    {u'<', u"&lt;"},   {u'=', u"&#61;"}, {u'>', u"&gt;"},
};

// DEL (127) counts as plain, but TAB does not.
bool IsPlainTextChar(char16_t c)
{
    return c == u'\n' || c == u'\r' || (c >= kBlank && c < 128);
}

// A text of these only is its own escaped form, as communication
// references and names mostly are.
bool GoesOutAsItIs(char16_t c)
{
    return IsPlainTextChar(c) &&
           std::none_of(std::begin(kEntities), std::end(kEntities),
                        [c](const SEntity& entity) { return entity.character == c; });
}

// The entity table is checked first because its characters are plain as well. Control codes other
// than CR and LF, TAB included, become a blank. Codes of 128 and above become a numeric reference
// of the UTF-16 unit, so 'é' (U+00E9) gives "&#233;".
void AppendEscaped(std::u16string& out, char16_t c)
{
    for (const SEntity& entity : kEntities) {
        if (entity.character == c) {
            out += entity.text;
            return;
        }
    }
    if (IsPlainTextChar(c))
        out += c;
    else if (c < kBlank)
        out += kBlank;
    else
        out.append(u"&#").append(Ascii(std::to_string(static_cast<unsigned>(c)))).append(u";");
}

} // namespace

std::u16string xmlTools_ToSingleByteText(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        // Only the low byte is kept, so U+0141 becomes 0x41, 'A'. CR and LF become blanks here,
        // unlike in xmlTools_Escape.
        const auto code = static_cast<unsigned char>(unit & 0xFF);
        bytes += static_cast<char>(code < kBlank ? kBlank : code);
    }
    return plat::Cp1252ToUtf16(bytes);
}

std::u16string xmlTools_Escape(std::u16string_view text)
{
    if (std::all_of(text.begin(), text.end(), GoesOutAsItIs))
        return std::u16string(text);
    // The text cannot be empty here, so a reduced text is never empty and an empty one means the
    // original text is used.
    const std::u16string reduced = IsSingleByteText(text) ? std::u16string() : xmlTools_ToSingleByteText(text);
    const std::u16string_view singleByte = reduced.empty() ? text : std::u16string_view(reduced);
    // Each character of a single-byte text is its Windows-1252 code's
    // character, so its UTF-16 unit is the code point written for it.
    std::u16string out;
    // A quarter of extra room allows for the growth that entities cause.
    out.reserve(singleByte.size() + singleByte.size() / 4);
    for (const char16_t c : singleByte)
        AppendEscaped(out, c);
    return out;
}

std::u16string xmlTools_ToXmlValue(const VARIANT& value)
{
    plat::CVariant plain;
    // VariantCopyInd follows VT_BYREF, so a reference is written like the value it refers to.
    if (FAILED(VariantCopyInd(&plain, &value)))
        return {};
    switch (plain.vt) {
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        // These texts hold only digits and a minus sign, so they need no escaping.
        return InvariantText(plain);
    case VT_R4:
        return FloatingText(plain.fltVal, true);
    case VT_R8:
        return FloatingText(plain.dblVal, false);
    case VT_CY:
    case VT_DECIMAL:
        return xmlTools_Escape(InvariantText(plain));
    case VT_DATE:
        return IsoDate(plain.date);
    case VT_BSTR:
        return xmlTools_Escape(plat::BstrView(plain.bstrVal));
    case VT_BOOL:
        return plain.boolVal != VARIANT_FALSE ? u"True" : u"False";
    case VT_UI1:
        // VbStr's leading blank is kept here, unlike in FloatingText, so 7 gives " 7".
        return xmlTools_Escape(plat::VbStr(static_cast<LONGLONG>(plain.bVal)));
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
        return xmlTools_Escape(GeneralText(plain));
    default:
        return {};
    }
}

std::u16string xmlTools_UnsignedToText(std::int32_t value)
{
    return Ascii(std::to_string(static_cast<std::uint32_t>(value)));
}

DATE xmlTools_DecodeProfibusDate(double packed)
{
    const CDateTimeBytes::SDateAndTime fields = CDateTimeBytes(EDateTimeKind::DateAndTime, packed).DateAndTime();
    // Example: hour 1, minute 2 and 2500 ms give 3600 + 120 + 2 = 3722 seconds, because 2.5 rounds
    // to 2; 3500 ms would round to 4.
    const double seconds = fields.hour * 3600.0 + fields.minute * 60.0 +
                           plat::RoundHalfEven(fields.milliseconds / 1000.0);
    // The seconds become a fraction of a day, so 86400 seconds or more move the result into later
    // days.
    return xmlTools_ProfibusDay(fields.year, fields.month, fields.day) + seconds / kSecondsPerDay;
}

DATE xmlTools_ProfibusDay(int year, int month, int day)
{
    month = month == 0 ? 1 : month;
    day = day == 0 ? 1 : day;
    // The month field reaches 63: the months beyond December carry into the years.
    plat::SDateFields firstOfMonth;
    // Example: month 13 becomes January of year + 1, and month 24 becomes December of year + 1.
    firstOfMonth.year = year + (month - 1) / 12;
    firstOfMonth.month = (month - 1) % 12 + 1;
    firstOfMonth.day = 1;
    DATE date = 0;
    plat::FieldsToDate(firstOfMonth, date);
    // The days are added to the first of the month, so day 31 in February runs on into March.
    return date + (day - 1);
}

void xmlTools_WriteTextFile(std::u16string_view text, std::u16string_view path)
{
    const std::string file = plat::NativePath(plat::Utf16ToUtf8(path));
    // The unique_ptr closes the file with fclose on every return. Binary mode keeps the bytes free
    // of newline translation.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!stream)
        return;
    const std::string bytes = plat::Utf16ToCp1252(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
}

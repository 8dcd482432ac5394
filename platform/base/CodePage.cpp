/*
 * Converts between Windows-1252, Windows-1251, UTF-16 and UTF-8 by decoding the source into code
 * points and appending each one in the target encoding. Windows-1252 differs from Latin-1 only in
 * 0x80..0x9F, so one 32-entry table serves both directions: an index from a byte, and a linear
 * search back from a code point. The UTF decoders feed a sink callback, and the conversions from
 * UTF-16 copy the leading ASCII run before decoding the rest. No conversion fails: malformed UTF
 * yields U+FFFD, and code points without a Windows-1252 byte yield the caller's fallback.
 */
#include "platform/base/CodePage.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points of the Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are the
// Cyrillic capitals and small letters U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kCyrillicHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
// The letters follow in a straight line: byte 0xC5 gives 0x0410 + 5, which is U+0415.
constexpr unsigned char kFirstCyrillicLetterByte = 0xC0;
constexpr char16_t kFirstCyrillicLetter = 0x0410;

// Emitted once per malformed sequence or lone surrogate. It has no Windows-1252 byte, so the
// Cp1252 conversions turn it into their fallback.
constexpr char32_t kReplacement = 0xFFFD;

constexpr char16_t ByteToUnit(unsigned char byte)
{
    // For example, 0x80 gives U+20AC and the undefined 0x81 gives U+0081. Every other byte is its
    // own code point.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// Every byte's unit, for converting whole texts without a test per byte.
constexpr std::array<char16_t, 256> kUnitOfByte = [] {
    std::array<char16_t, 256> units {};
    for (std::size_t byte = 0; byte < units.size(); ++byte)
        units[byte] = ByteToUnit(static_cast<unsigned char>(byte));
    return units;
}();

bool UnitToByte(char32_t cp, char& out)
{
    // ASCII and 0xA0..0xFF are their own byte. Code points 0x80..0x9F come back only through the
    // table, which holds just the undefined ones, so U+0081 gives 0x81 but U+0080 has no byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out = static_cast<char>(cp);
        return true;
    }
    // Linear search over 32 entries: U+20AC is entry 0, so it gives byte 0x80.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Names, paths and numbers are ASCII as a rule: the leading ASCII run of a
// text is copied a unit to a byte, which the compiler does many at a time,
// and only the rest is decoded character by character.
std::size_t AsciiPrefixLength(std::u16string_view text)
{
    std::size_t length = 0;
    while (length < text.size() && text[length] < 0x80)
        ++length;
    return length;
}

// The text's first `ascii` units as bytes, with room for the whole text.
std::string NarrowedAscii(std::u16string_view text, std::size_t ascii)
{
    std::string out;
    out.reserve(text.size());
    // Sized only to the ASCII run so the decoder's sink appends the rest after it. The reserve
    // spares reallocations while that happens.
    out.resize(ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(text[i]);
    return out;
}

// Calls sink(code point) for each character of UTF-16 text.
template <typename Sink>
void DecodeUtf16(std::u16string_view text, Sink sink)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            sink(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            sink(kReplacement);
        } else {
            sink(unit);
        }
    }
}

// Calls sink(code point) for each character of UTF-8 text.
template <typename Sink>
void DecodeUtf8(std::string_view text, Sink sink)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // The lead byte sets the count of continuation bytes, the payload bits and the smallest
        // legal result. Leads 0xC0, 0xC1, 0xF5..0xFF and stray continuation bytes take the last
        // branch.
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            sink(kReplacement);
            ++i;
            continue;
        }
        // j counts bytes taken, lead included. The loop stops early at the end of the text or at a
        // byte that is not 10xxxxxx, which leaves j at or below extra.
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= text.size())
                break;
            const auto cont = static_cast<unsigned char>(text[i + j]);
            if ((cont & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Truncated, overlong (E0 80 80 decodes to 0, below 0x800), above U+10FFFF, or a
        // surrogate: one U+FFFD. Skipping j bytes leaves a breaking byte unconsumed, so it is
        // decoded afresh as a lead.
        if (j <= static_cast<std::size_t>(extra) || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            sink(kReplacement);
            i += j;
            continue;
        }
        sink(cp);
        i += j;
    }
}

// Every caller passes at most U+10FFFF. For example, U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The reverse of the pairing in DecodeUtf16: U+1F600 gives D83D DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

std::u16string Cp1252ToUtf16(std::string_view text)
{
    std::u16string out;
    Cp1252ToUtf16(text, out);
    return out;
}

void Cp1252ToUtf16(std::string_view text, std::u16string& out)
{
    // One unit per byte, so the size is exact. Earlier contents of out are overwritten, and its
    // capacity is kept.
    out.resize(text.size());
    char16_t* unit = out.data();
    for (const char byte : text)
        *unit++ = kUnitOfByte[static_cast<unsigned char>(byte)];
}

std::string Utf16ToCp1252(std::u16string_view text, char fallback)
{
    const std::size_t ascii = AsciiPrefixLength(text);
    std::string out = NarrowedAscii(text, ascii);
    // Each remaining code point becomes one byte or the fallback, so a surrogate pair takes one
    // byte and a lone surrogate becomes the fallback.
    DecodeUtf16(text.substr(ascii), [&](char32_t cp) {
        char byte;
        out += UnitToByte(cp, byte) ? byte : fallback;
    });
    return out;
}

char16_t Cp1251ToUtf16(char byte)
{
    const auto unit = static_cast<unsigned char>(byte);
    if (unit < 0x80)
        return unit;
    // 0x80..0xBF come from the table: 0xA8 is index 0x28, which gives U+0401.
    if (unit < kFirstCyrillicLetterByte)
        return kCyrillicHigh[unit - 0x80];
    return static_cast<char16_t>(kFirstCyrillicLetter + (unit - kFirstCyrillicLetterByte));
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += Cp1251ToUtf16(c);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    const std::size_t ascii = AsciiPrefixLength(text);
    std::string out = NarrowedAscii(text, ascii);
    DecodeUtf16(text.substr(ascii), [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // No code point needs more UTF-16 units than it had UTF-8 bytes, and a bad sequence gives one
    // unit, so this reserve covers the result.
    DecodeUtf8(text, [&](char32_t cp) { AppendUtf16(out, cp); });
    return out;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Byte by byte through ByteToUnit, without the ASCII run copy the UTF-16 conversions use.
    for (char c : text)
        AppendUtf8(out, ByteToUnit(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char fallback)
{
    std::string out;
    out.reserve(text.size());
    // Malformed input becomes U+FFFD first, which then becomes the fallback like any other code
    // point outside Windows-1252.
    DecodeUtf8(text, [&](char32_t cp) {
        char byte;
        out += UnitToByte(cp, byte) ? byte : fallback;
    });
    return out;
}

} // namespace plat

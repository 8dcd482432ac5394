/*
 * Tests conversions among Windows-1252, Windows-1251, UTF-8 and UTF-16: round trips of every
 * non-zero byte, single byte mappings, a fallback for what the target cannot hold, replacement
 * characters for malformed input, and an ASCII run followed by other text at every offset.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(CodePage, Cp1252RoundTripsEveryByteThroughUtf16AndUtf8)
{
    // Bytes 1..255; zero is left out of the text.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // Both paths must give back every byte, including 0x81, which maps to U+0081 rather than to
    // nothing.
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(CodePage, HighBytesMapToTheirWindowsCharacters)
{
    const struct {
        unsigned char byte;
        char16_t unit;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                 {0xE4, 0x00E4}, {0xFF, 0x00FF}, {0x41, 0x0041}};
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf16(byte), std::u16string(1, c.unit)) << int(c.byte);
    }
}

TEST(CodePage, Cp1252IntoAStringReplacesWhatItHeld)
{
    std::u16string out = u"a longer text held before";
    // The overload writing into an existing string must replace its whole content, not append or
    // leave the longer old tail.
    Cp1252ToUtf16("\x80x", out);
    EXPECT_EQ(out, u"\u20ACx") << "shorter text";
    Cp1252ToUtf16("", out);
    EXPECT_EQ(out, u"") << "empty text";
}

TEST(CodePage, Cp1251BytesMapToCyrillic)
{
    const struct {
        unsigned char byte;
        char16_t unit;
    } cases[] = {{0x41, 0x0041}, {0x80, 0x0402}, {0x88, 0x20AC}, {0x98, 0x0098}, {0xA8, 0x0401},
                 {0xB9, 0x2116}, {0xBF, 0x0457}, {0xC0, 0x0410}, {0xDF, 0x042F}, {0xE0, 0x0430}, {0xFF, 0x044F}};
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf16(static_cast<char>(c.byte)), c.unit) << "byte " << int(c.byte);
    EXPECT_EQ(Cp1251ToUtf16("\xCC\xE8\xF0 1"), u"\u041C\u0438\u0440 1") << "a text";
}

TEST(CodePage, UnmappableCharactersBecomeTheFallback)
{
    // The default fallback is '?'.
    EXPECT_EQ(Utf16ToCp1252(u"a\u0100b"), "a?b");
    // A character outside the BMP, a surrogate pair in UTF-16, becomes a single fallback
    // character.
    EXPECT_EQ(Utf16ToCp1252(u"\U0001F600", '#'), "#");
    // UTF-8 goes to Windows-1252 by code point: E2 82 AC is U+20AC, which the table above pairs
    // with byte 0x80.
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80");
}

TEST(CodePage, Utf8AndUtf16AgreeOnAllPlanes)
{
    const std::u16string text = u"A\u00E4\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(text), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
}

// A leading ASCII run is copied whole: what follows it converts as ever,
// wherever the first other character stands.
TEST(CodePage, AsciiRunsAndWhatFollowsThemConvert)
{
    const std::u16string ascii = u"SOFTWARE\\Kavex\\PB\\DTMs 0123456789";
    const std::string narrow = "SOFTWARE\\Kavex\\PB\\DTMs 0123456789";
    // at runs from 0 to the full length, so the first non-ASCII character is tried at every
    // offset, and once with no ASCII before it.
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        const std::u16string head = ascii.substr(0, at);
        const std::string narrowHead = narrow.substr(0, at);
        EXPECT_EQ(Utf16ToUtf8(head), narrowHead) << at;
        EXPECT_EQ(Utf16ToUtf8(head + u"\u00E4\U0001F600x"), narrowHead + "\xC3\xA4\xF0\x9F\x98\x80x") << at;
        // A lone low surrogate becomes EF BF BD, the UTF-8 form of U+FFFD.
        EXPECT_EQ(Utf16ToUtf8(head + char16_t(0xDC00)), narrowHead + "\xEF\xBF\xBD") << "a lone surrogate at " << at;
        EXPECT_EQ(Utf16ToCp1252(head + u"\u20AC\u0100\u00E4"), narrowHead + "\x80?\xE4") << at;
        EXPECT_EQ(Cp1252ToUtf16(narrowHead + "\x80\xE4"), head + u"\u20AC\u00E4") << at;
    }
    // A leading NUL is copied as an ASCII character and does not end the text.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\0') + u"a"), std::string("\0a", 2)) << "NUL is ASCII";
}

TEST(CodePage, MalformedInputBecomesReplacementCharacters)
{
    const struct {
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"\xC3", u"\uFFFD"},                 // truncated sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong form
        {"\xED\xA0\x80", u"\uFFFD"},            // encoded surrogate
        {"a\xFFz", u"a\uFFFDz"},
    };
    // The overlong form yields one U+FFFD per byte, while the truncated sequence and the encoded
    // surrogate each yield one for the whole.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
    // A lone high surrogate also becomes the UTF-8 of U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

/*
 * Tests that formatting bytes as frame text and reading the text back agree, through a narrow
 * reading that throws and a wide reading that returns nothing. FormatFrameText writes two
 * upper-case digits per byte with one blank between. ParseFrameText reads narrow text: blanks of
 * any kind split runs, a lone digit is one byte, and longer runs split into pairs.
 * DecodePlainFrameText reads UTF-16 text into a buffer sized by MaxFrameTextBytes and returns the
 * byte count. Each wide case is checked against what the narrow reading gives or refuses.
 */
#include "core/processing/FrameText.h"

#include "core/values/CommonException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Converts the formatted text to std::string so that EXPECT_EQ compares its characters with the
// string literals.
std::string Format(const Bytes& bytes)
{
    return std::string(FormatFrameText(bytes));
}

// The wide reading of an ASCII text; nothing where it refuses the text.
std::optional<Bytes> DecodeWide(const std::u16string& text)
{
    // The 0xEE filler marks bytes the decoder leaves unwritten.
    Bytes bytes(MaxFrameTextBytes(text), 0xEE);
    const std::optional<std::size_t> count = DecodePlainFrameText(text, bytes.data());
    if (!count)
        return std::nullopt;
    // Cuts the buffer to the decoded count so leftover filler never enters a comparison.
    bytes.resize(*count);
    return bytes;
}

std::u16string Wide(const char* text)
{
    // Widens each char to one char16_t, which keeps only ASCII text unchanged.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

TEST(FrameTextTest, FormatsTwoUpperCaseDigitsPerByteSeparatedByOneBlank)
{
    EXPECT_EQ(Format({}), "");
    EXPECT_EQ(Format({0x0A}), "0A");
    EXPECT_EQ(Format({0x0A, 0xFF, 0x00}), "0A FF 00");
}

TEST(FrameTextTest, EveryByteValueRoundTrips)
{
    Bytes all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<std::uint8_t>(value));
    const CStrPP text = FormatFrameText(all);
    // 256 bytes take 2 digits each and 255 blanks between them: 512 + 255 = 767, which is 256 * 3
    // - 1.
    EXPECT_EQ(text.Len(), 256 * 3 - 1);
    EXPECT_EQ(ParseFrameText(text), all);
}

// Bytes are written four at a time with the rest one by one: every length
// around the groups' edges gets each byte's digits and one blank between.
TEST(FrameTextTest, EveryLengthAroundTheGroupsFormats)
{
    for (std::size_t length = 1; length <= 13; ++length) {
        Bytes bytes;
        std::string expected;
        for (std::size_t at = 0; at < length; ++at) {
            // Wraps modulo 256 to give a spread of byte values, for example 0xF1 at 0 and 0xD4 at
            // 1.
            const auto byte = static_cast<std::uint8_t>(0xF1 - 0x1D * at);
            bytes.push_back(byte);
            char digits[4];
            // digits holds the two upper-case digits and the terminator.
            std::snprintf(digits, sizeof digits, "%02X", byte);
            // A blank goes before every byte except the first.
            expected += (at ? " " : "") + std::string(digits);
        }
        EXPECT_EQ(Format(bytes), expected) << "length " << length;
    }
}

TEST(FrameTextTest, ParsesTheTextsPeersSend)
{
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"0A FF 00", {0x0A, 0xFF, 0x00}},
        {"0a ff 1F", {0x0A, 0xFF, 0x1F}},
        {"  0A\tFF\r\n00  ", {0x0A, 0xFF, 0x00}},
        {"0AFF00", {0x0A, 0xFF, 0x00}},
        {"A 1", {0x0A, 0x01}},
        {"0A  FF", {0x0A, 0xFF}},
        {"0A\n1", {0x0A, 0x01}},
        {"1 0AFF 2", {0x01, 0x0A, 0xFF, 0x02}},
    };
    // Each case is read both narrowly and wide, and the two readings must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFrameText(c.text), c.bytes) << '"' << c.text << '"';
        EXPECT_EQ(DecodeWide(Wide(c.text)), c.bytes) << "wide \"" << c.text << '"';
    }
    // A null pointer reads as no bytes rather than failing.
    EXPECT_EQ(ParseFrameText(nullptr), Bytes{});
}

// Room for the most bytes a text can hold: lone digits between blanks.
TEST(FrameTextTest, TheWideReadingStaysWithinItsRoom)
{
    for (const char* text : {"1", "1 2", "1 2 3", "A B C D", "0A0B", "1 23 4"}) {
        const std::u16string wide = Wide(text);
        // One slot beyond the room keeps its 0xEE filler only if the decoder never writes past
        // MaxFrameTextBytes.
        Bytes bytes(MaxFrameTextBytes(wide) + 1, 0xEE);
        const std::optional<std::size_t> count = DecodePlainFrameText(wide, bytes.data());
        ASSERT_TRUE(count) << text;
        EXPECT_LE(*count, MaxFrameTextBytes(wide)) << text;
        EXPECT_EQ(bytes.back(), 0xEE) << text << ": nothing written past the room";
        bytes.resize(*count);
        EXPECT_EQ(bytes, ParseFrameText(text)) << text;
    }
}

TEST(FrameTextTest, RefusesTextThatIsNotHexBytes)
{
    const struct {
        const char* text;
        const char* description;
    } cases[] = {
        {"0G", "Bad Frame Text: unexpected character 0x47 at position 1"},
        {"0A,FF", "Bad Frame Text: unexpected character 0x2C at position 2"},
        {"0A FF-", "Bad Frame Text: unexpected character 0x2D at position 5"},
        {"\x01", "Bad Frame Text: unexpected character 0x01 at position 0"},
        {"ABC", "Bad Frame Text: odd number of digits ending with 0x43 at position 2"},
        {"0A 123", "Bad Frame Text: odd number of digits ending with 0x33 at position 5"},
        {"1G", "Bad Frame Text: unexpected character 0x47 at position 1"},
        {"0AB-", "Bad Frame Text: unexpected character 0x2D at position 3"},
    };
    for (const auto& c : cases) {
        // Every text the narrow reading throws on must make the wide reading return nothing.
        EXPECT_FALSE(DecodeWide(Wide(c.text))) << "wide \"" << c.text << "\" left to the narrow reading";
        try {
            ParseFrameText(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << '"';
        } catch (const ECommonException& error) {
            // Positions are zero-based. For "ABC", the odd run is reported at its last digit,
            // position 2.
            EXPECT_EQ(error.getErrorNumber(), 1u);
            EXPECT_STREQ(error.getErrorSource(), "Tessary.DLL");
            EXPECT_STREQ(error.getErrorDescription(), c.description) << '"' << c.text << '"';
        }
    }
    // Letters and digits outside ASCII are refused even where they resemble hex digits.
    EXPECT_FALSE(DecodeWide(u"0A \u00C4F")) << "a character beyond ASCII";
    EXPECT_FALSE(DecodeWide(u"0A \uFF10")) << "a full-width digit";
}

// A record's reply is one long run of digits, decoded many digits at a time:
// wherever a run ends, breaks or holds something else, the wide reading
// gives what the narrow one does, or refuses what it refuses.
TEST(FrameTextTest, LongRunsReadAsTheNarrowReadingDoes)
{
    // 50 characters mixing both cases. Every odd prefix longer than one digit is an odd run the
    // narrow reading refuses.
    const std::string run = "00112233445566778899aAbBcCdDeEfF0123456789ABCDEF0f";
    const auto narrow = [](const std::string& text) -> std::optional<Bytes> {
        try {
            // Turns the narrow reading's exception into nothing so both readings compare as
            // optionals.
            return ParseFrameText(text.c_str());
        } catch (const ECommonException&) {
            return std::nullopt;
        }
    };
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= run.size(); ++length)
        texts.push_back(run.substr(0, length));
    for (std::size_t at = 0; at < run.size(); ++at) {
        // Blanks, non-hex letters, the characters just outside '0'-'9', 'A'-'F' and 'a'-'f', DEL
        // and a control byte, each put at every position.
        for (const char other : {' ', '\n', 'G', 'g', '@', '`', '/', ':', '\x7F', '\x01'}) {
            std::string text = run;
            text[at] = other;
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts)
        EXPECT_EQ(DecodeWide(Wide(text.c_str())), narrow(text)) << '"' << text << '"';
    // Index 20 sits inside the run, so the non-ASCII character breaks it mid-run.
    EXPECT_FALSE(DecodeWide(Wide(run.c_str()).replace(20, 1, u"\u0130"))) << "a character beyond ASCII in a run";
    EXPECT_FALSE(DecodeWide(Wide(run.c_str()).replace(20, 1, u"\u0141"))) << "one that looks like a letter digit";
}

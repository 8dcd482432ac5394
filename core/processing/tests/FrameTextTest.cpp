#include "core/processing/FrameText.h"

#include "core/values/CommonException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Format(const Bytes& bytes)
{
    return std::string(FormatFrameText(bytes));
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
    EXPECT_EQ(text.Len(), 256 * 3 - 1);
    EXPECT_EQ(ParseFrameText(text), all);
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFrameText(c.text), c.bytes) << '"' << c.text << '"';
    EXPECT_EQ(ParseFrameText(nullptr), Bytes{});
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
    };
    for (const auto& c : cases) {
        try {
            ParseFrameText(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << '"';
        } catch (const ECommonException& error) {
            EXPECT_EQ(error.getErrorNumber(), 1u);
            EXPECT_STREQ(error.getErrorSource(), "Tessary.DLL");
            EXPECT_STREQ(error.getErrorDescription(), c.description) << '"' << c.text << '"';
        }
    }
}

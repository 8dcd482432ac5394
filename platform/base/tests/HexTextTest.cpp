// Hexadecimal texts of bytes: every byte's two upper-case digits, written
// alone or in their place inside a larger text, and read back.
#include "platform/base/HexText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Returns 0..255 in order, so the digit pair at index 2*b belongs to byte b.
std::vector<std::uint8_t> EveryByte()
{
    std::vector<std::uint8_t> bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<std::uint8_t>(byte));
    return bytes;
}

} // namespace

TEST(HexText, EveryByteGivesItsTwoUpperCaseDigitsAndReadsBack)
{
    const std::vector<std::uint8_t> bytes = EveryByte();
    // The default result type is std::u16string; the narrow text is asked for with a template
    // argument.
    const std::u16string wide = plat::HexOfBytes(bytes);
    const std::string narrow = plat::HexOfBytes<std::string>(bytes);
    // Two digits per byte: 256 bytes give 512 characters.
    ASSERT_EQ(wide.size(), 512u);
    ASSERT_EQ(narrow.size(), 512u);
    const char* digits = "0123456789ABCDEF";
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        // byte >> 4 picks the high digit and byte & 0xF the low one; 0x5C gives '5' then 'C'.
        EXPECT_EQ(wide[2 * byte], digits[byte >> 4]) << "high digit of " << byte;
        EXPECT_EQ(wide[2 * byte + 1], digits[byte & 0xF]) << "low digit of " << byte;
        EXPECT_EQ(narrow.substr(2 * byte, 2), std::string({digits[byte >> 4], digits[byte & 0xF]})) << byte;
    }
    EXPECT_EQ(plat::BytesOfHex(wide), bytes) << "read back";
    EXPECT_EQ(plat::HexOfBytes(std::vector<std::uint8_t> {}), u"") << "no bytes, no digits";
}

TEST(HexText, DigitsWrittenInPlaceLeaveTheTextAroundThem)
{
    std::u16string text = u"<[........]>";
    const std::vector<std::uint8_t> bytes {0x0A, 0xFF, 0x00, 0x5C};
    // Two characters per byte are written from the given pointer with no terminator, and one past
    // the last is returned: four bytes from offset 2 end at offset 10.
    char16_t* end = plat::WriteHexOfBytes(bytes, text.data() + 2);
    EXPECT_EQ(text, u"<[0AFF005C]>");
    EXPECT_EQ(end, text.data() + 10) << "the end of what was written";
}

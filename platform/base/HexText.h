#pragma once
// Hexadecimal texts of bytes and numbers in any character type: upper-case
// digits are written, digits of either case are read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit; -1 for any other character.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a' + 10);
    return -1;
}

// Two digits per byte, no separators, written from `digit` on, which has
// room for them; answers the end of what it wrote. A caller that builds a
// larger text writes the digits in their place, without a text of their own.
template <class Char>
Char* WriteHexOfBytes(std::span<const std::uint8_t> bytes, Char* digit)
{
    // Both digits of a byte from one table entry: a record's bytes cost a
    // load and a store each rather than two look-ups of four bits.
    static constexpr auto kPairs = [] {
        std::array<std::array<Char, 2>, 256> pairs {};
        for (std::size_t byte = 0; byte < pairs.size(); ++byte)
            pairs[byte] = {static_cast<Char>(kUpperHexDigits[byte >> 4]), static_cast<Char>(kUpperHexDigits[byte & 0xF])};
        return pairs;
    }();
    for (const std::uint8_t byte : bytes) {
        std::memcpy(digit, kPairs[byte].data(), sizeof(kPairs[byte]));
        digit += 2;
    }
    return digit;
}

// Two digits per byte, no separators.
template <class Text = std::u16string>
Text HexOfBytes(std::span<const std::uint8_t> bytes)
{
    // Sized first and written in place: a record's text has no length
    // check per digit.
    Text text(bytes.size() * 2, typename Text::value_type());
    WriteHexOfBytes(bytes, text.data());
    return text;
}

// The digits of a number without leading zeros; "0" for zero.
template <class Text = std::u16string>
Text HexOfNumber(std::uint32_t value)
{
    Text text;
    do {
        text.insert(text.begin(), static_cast<typename Text::value_type>(kUpperHexDigits[value & 0xF]));
        value >>= 4;
    } while (value != 0);
    return text;
}

namespace hex_text {

template <class Char>
std::optional<std::vector<std::uint8_t>> BytesOf(std::basic_string_view<Char> text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const int high = HexDigitValue(static_cast<char32_t>(text[at]));
        const int low = HexDigitValue(static_cast<char32_t>(text[at + 1]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

} // namespace hex_text

// The bytes of an even run of digits, two per byte; nothing for any other text.
inline std::optional<std::vector<std::uint8_t>> BytesOfHex(std::u16string_view text)
{
    return hex_text::BytesOf(text);
}
inline std::optional<std::vector<std::uint8_t>> BytesOfHex(std::string_view text)
{
    return hex_text::BytesOf(text);
}

} // namespace plat

/*
 * Encodes and decodes the bytes of a registry value: strings as little-endian UTF-16 followed by
 * two zero bytes, dwords as four little-endian bytes.
 */
#include "platform/registry/RegistryValue.h"

namespace plat {

CRegistryValue CRegistryValue::FromString(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    // The reserve counts the terminator, so u"A" fills exactly 4 bytes: 41 00 00 00.
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return CRegistryValue(ERegistryType::String, std::move(bytes));
}

CRegistryValue CRegistryValue::FromDWord(std::uint32_t value)
{
    // Low byte first, so 0x12345678 is stored as 78 56 34 12.
    return CRegistryValue(ERegistryType::DWord,
                          {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                           static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

CRegistryValue CRegistryValue::FromBinary(std::vector<std::uint8_t> bytes)
{
    return CRegistryValue(ERegistryType::Binary, std::move(bytes));
}

std::u16string CRegistryValue::Text() const
{
    // Sized once: class paths and settings are read for every instance made.
    std::size_t length = 0;
    // Counts whole byte pairs up to the first zero pair. A trailing odd byte is ignored, and bytes
    // with no terminator are read to their end.
    while (2 * length + 1 < m_bytes.size() && (m_bytes[2 * length] | m_bytes[2 * length + 1]) != 0)
        ++length;
    std::u16string text(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(m_bytes[2 * i] | (m_bytes[2 * i + 1] << 8));
    return text;
}

std::optional<std::uint32_t> CRegistryValue::DWord() const
{
    // Accepts any value of exactly 4 bytes, whatever its type.
    if (m_bytes.size() != 4)
        return std::nullopt;
    return static_cast<std::uint32_t>(m_bytes[0]) | (static_cast<std::uint32_t>(m_bytes[1]) << 8) |
           (static_cast<std::uint32_t>(m_bytes[2]) << 16) | (static_cast<std::uint32_t>(m_bytes[3]) << 24);
}

} // namespace plat

#include "platform/registry/RegistryValue.h"

namespace plat {

CRegistryValue CRegistryValue::FromString(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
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
    std::u16string text;
    for (std::size_t i = 0; i + 1 < m_bytes.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(m_bytes[i] | (m_bytes[i + 1] << 8));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

std::optional<std::uint32_t> CRegistryValue::DWord() const
{
    if (m_bytes.size() != 4)
        return std::nullopt;
    return static_cast<std::uint32_t>(m_bytes[0]) | (static_cast<std::uint32_t>(m_bytes[1]) << 8) |
           (static_cast<std::uint32_t>(m_bytes[2]) << 16) | (static_cast<std::uint32_t>(m_bytes[3]) << 24);
}

} // namespace plat

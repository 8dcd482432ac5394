#pragma once
// One registry value: its type and its bytes exactly as Windows keeps them
// (strings as UTF-16LE with their terminating zero, numbers little-endian),
// so that a reader that looks only at the size or the raw bytes sees what it
// would see on Windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class ERegistryType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

class CRegistryValue {
public:
    CRegistryValue() = default;
    CRegistryValue(ERegistryType type, std::vector<std::uint8_t> bytes)
        : m_type(type), m_bytes(std::move(bytes)) {}

    static CRegistryValue FromString(std::u16string_view text);
    static CRegistryValue FromDWord(std::uint32_t value);
    static CRegistryValue FromBinary(std::vector<std::uint8_t> bytes);

    ERegistryType Type() const { return m_type; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

    // The bytes read as UTF-16 text up to the first zero, whatever the type.
    std::u16string Text() const;
    // The first four bytes as a little-endian number when there are exactly
    // four, whatever the type; callers that accept other sizes read Bytes().
    std::optional<std::uint32_t> DWord() const;

    bool operator==(const CRegistryValue&) const = default;

private:
    ERegistryType m_type = ERegistryType::None;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace plat

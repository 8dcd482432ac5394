#pragma once
// Little-endian fields of a binary file held in memory. Every read is
// checked against the bytes: a field that does not lie wholly inside reads
// as 0, so a reader first asks Contains for what it needs and can never
// read outside the file however the file lies about its offsets.
#include <cstddef>
#include <cstdint>
#include <span>

namespace plat {

class CByteView {
public:
    explicit CByteView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    bool Contains(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    // The `count` bytes from `offset`; empty when they are not all there.
    std::span<const std::uint8_t> Slice(std::uint64_t offset, std::uint64_t count) const
    {
        return Contains(offset, count) ? m_bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count))
                                       : std::span<const std::uint8_t>();
    }
    // The bytes from `offset` to the end; empty beyond it.
    std::span<const std::uint8_t> From(std::uint64_t offset) const
    {
        return offset <= m_bytes.size() ? m_bytes.subspan(static_cast<std::size_t>(offset)) : std::span<const std::uint8_t>();
    }

    std::uint8_t U8(std::uint64_t offset) const { return Contains(offset, 1) ? m_bytes[offset] : 0; }
    std::uint16_t U16(std::uint64_t offset) const
    {
        return Contains(offset, 2) ? static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8)) : 0;
    }
    std::uint32_t U32(std::uint64_t offset) const
    {
        return Contains(offset, 4) ? static_cast<std::uint32_t>(U16(offset)) | (static_cast<std::uint32_t>(U16(offset + 2)) << 16)
                                   : 0;
    }
    std::int32_t S32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    // Big-endian, as PNG writes its fields.
    std::uint32_t U32BigEndian(std::uint64_t offset) const
    {
        if (!Contains(offset, 4))
            return 0;
        return (std::uint32_t{m_bytes[offset]} << 24) | (std::uint32_t{m_bytes[offset + 1]} << 16) |
               (std::uint32_t{m_bytes[offset + 2]} << 8) | m_bytes[offset + 3];
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace plat

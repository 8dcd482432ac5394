/*
 * Implements the packed flag set. The storage is a byte vector sized from the flag count, and
 * every flag access is bounded by the storage rather than by the array size.
 */
#include "core/model/DDBitArray.h"

#include "core/values/BinaryIO.h"

#include <algorithm>
#include <ostream>
#include <string>

CDDBitArray::CDDBitArray()
{
    SetArraySize(kDefaultSize);
}

bool CDDBitArray::operator==(const CDDBitArray& other) const
{
    // Sizes are compared first, so each GetAt below stays inside both storages.
    if (m_arraySize != other.m_arraySize || m_storage.size() != other.m_storage.size())
        return false;
    for (std::int32_t i = 0; i < m_arraySize; ++i) {
        if (GetAt(i) != other.GetAt(i))
            return false;
    }
    return true;
}

std::size_t CDDBitArray::ByteCountFor(std::int32_t size)
{
    // Rounds up: size 10 gives 1 + 1 = 2 bytes, size 16 gives 2, and 0 or a negative size gives
    // none.
    return size > 0 ? static_cast<std::size_t>(size) / 8 + (size % 8 != 0) : 0;
}

void CDDBitArray::SetArraySize(std::int32_t size)
{
    m_arraySize = std::max(size, 0);
    m_storage.assign(ByteCountFor(m_arraySize), 0);
}

void CDDBitArray::SetAt(std::int32_t index, bool on)
{
    if (!IsInStorage(index))
        return;
    // Index 10 gives mask 0x04 in byte 1.
    const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
    if (on)
        m_storage[index / 8] |= bit;
    else
        m_storage[index / 8] &= static_cast<std::uint8_t>(~bit);
}

CStrPP CDDBitArray::GetStringMask() const
{
    std::string mask;
    for (std::int32_t i = 0; i < m_arraySize; ++i) {
        if (i > 0 && i % 8 == 0)
            mask += ' ';
        mask += GetAt(i) ? '1' : '0';
    }
    return CStrPP(mask.c_str());
}

void CDDBitArray::SetStringMask(const char* mask)
{
    std::fill(m_storage.begin(), m_storage.end(), 0);
    if (!mask)
        return;
    std::int32_t index = 0;
    // The storage, not the size, bounds the loop, so digits past the size still set spare bits:
    // with size 3, a mask "11111111" sets all eight bits of the single byte.
    for (const char* c = mask; *c && IsInStorage(index); ++c) {
        if (*c == '1')
            SetAt(index, true);
        if (*c == '0' || *c == '1')
            ++index;
    }
}

CStrPP CDDBitArray::ToString(int) const
{
    return "BITARRAY{Mask:" + GetStringMask() + "}";
}

void CDDBitArray::FromString(const CStrPP&) {}

void CDDBitArray::ToXML(std::ostream& stream) const
{
    stream << GetStringMask();
}

void CDDBitArray::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_arraySize);
    binio::WriteBytes(stream, m_storage.data(), m_storage.size());
}

void CDDBitArray::Read(std::istream& stream)
{
    const std::int32_t size = std::max(binio::ReadInt32(stream), 0);
    // Read whole before the size and storage change, so a read that throws leaves the array as it
    // was.
    const std::string bytes = binio::ReadBytes(stream, ByteCountFor(size));
    m_arraySize = size;
    m_storage.assign(bytes.begin(), bytes.end());
}

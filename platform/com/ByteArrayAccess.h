#pragma once
// CByteArrayAccess: the bytes of a one-dimensional byte array, locked while
// the access lives; and the byte-array variants made and read through it.
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace plat {

class CByteArrayAccess {
public:
    // No bytes when the array is null or cannot be locked.
    explicit CByteArrayAccess(SAFEARRAY* array);
    ~CByteArrayAccess();
    CByteArrayAccess(const CByteArrayAccess&) = delete;
    CByteArrayAccess& operator=(const CByteArrayAccess&) = delete;

    std::span<std::uint8_t> Bytes() const { return m_bytes; }

private:
    SAFEARRAY* m_array;
    std::span<std::uint8_t> m_bytes;
};

// A VT_ARRAY|VT_UI1 variant holding a copy of the bytes, lower bound 0.
// Throws std::bad_alloc when the array cannot be made.
CVariant ByteArrayVariant(std::span<const std::uint8_t> bytes);
inline CVariant ByteArrayVariant(std::initializer_list<std::uint8_t> bytes)
{
    return ByteArrayVariant(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// The one-dimensional array of one-byte elements a variant holds, by value
// or by reference; null for any other value.
SAFEARRAY* ByteVectorOf(const VARIANT& value);

// The bytes of that array; none for any other value.
std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value);

} // namespace plat

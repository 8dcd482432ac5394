/*
 * Locks a SAFEARRAY's data for the life of a CByteArrayAccess and exposes its first dimension's
 * element count as bytes. The variant helpers build a byte vector and copy into it, or find one in
 * a variant and copy out, through that access.
 */
#include "platform/com/ByteArrayAccess.h"

#include <cstring>
#include <new>

namespace plat {

CByteArrayAccess::CByteArrayAccess(SAFEARRAY* array) : m_array(array)
{
    void* data = nullptr;
    // Nulling the array on failure tells the destructor there is no lock to release.
    if (array && SUCCEEDED(SafeArrayAccessData(array, &data)))
        m_bytes = {static_cast<std::uint8_t*>(data), array->rgsabound[0].cElements};
    else
        m_array = nullptr;
}

CByteArrayAccess::~CByteArrayAccess()
{
    if (m_array)
        SafeArrayUnaccessData(m_array);
}

CVariant ByteArrayVariant(std::span<const std::uint8_t> bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        throw std::bad_alloc();
    CVariant value = CVariant::Array(VT_UI1, array);
    if (!bytes.empty())
        std::memcpy(CByteArrayAccess(array).Bytes().data(), bytes.data(), bytes.size());
    return value;
}

SAFEARRAY* ByteVectorOf(const VARIANT& value)
{
    constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
    SAFEARRAY* array = nullptr;
    if (value.vt == kByteArray)
        array = value.parray;
    else if (value.vt == (kByteArray | VT_BYREF) && value.pparray)
        array = *value.pparray;
    // Element size 1 is checked so that the access's element count equals the byte count.
    return array && SafeArrayGetDim(array) == 1 && SafeArrayGetElemsize(array) == 1 ? array : nullptr;
}

std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value)
{
    const CByteArrayAccess access(ByteVectorOf(value));
    return {access.Bytes().begin(), access.Bytes().end()};
}

} // namespace plat

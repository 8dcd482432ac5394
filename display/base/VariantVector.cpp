/*
 * Reads a one-dimensional VARIANT array at its own indexes, and Make builds one from a list of
 * values.
 */
#include "display/base/VariantVector.h"

#include "platform/com/SafeArray.h"

#include <cstdint>

namespace display {

CVariantVector::CVariantVector(const VARIANT& data)
{
    LONG upperBound = 0;
    if (!IsVector(data) || FAILED(SafeArrayGetLBound(data.parray, 1, &m_lowerBound))
        || FAILED(SafeArrayGetUBound(data.parray, 1, &upperBound)) || upperBound < m_lowerBound)
        return;
    m_array = data.parray;
    m_count = static_cast<ULONG>(std::int64_t{upperBound} - m_lowerBound + 1);
}

bool CVariantVector::IsVector(const VARIANT& data)
{
    return data.vt == (VT_ARRAY | VT_VARIANT) && data.parray && SafeArrayGetDim(data.parray) == 1;
}

plat::CVariant CVariantVector::Make(const std::vector<plat::CVariant>& elements, LONG lowerBound)
{
    // SafeArrayPutElement stores a copy of each element; the const_cast only satisfies its
    // non-const parameter.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // For example, lowerBound 1 with three elements uses indexes 1, 2 and 3.
        const LONG index = lowerBound + static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, const_cast<plat::CVariant*>(&elements[i]));
    }
    return plat::CVariant::Array(VT_VARIANT, array);
}

bool CVariantVector::Element(LONG index, plat::CVariant& element) const
{
    element.Clear();
    // An index outside the bounds makes SafeArrayGetElement fail.
    return m_array && SUCCEEDED(SafeArrayGetElement(m_array, &index, &element));
}

} // namespace display

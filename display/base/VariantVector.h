#pragma once
// CVariantVector: reads a one-dimensional VT_ARRAY | VT_VARIANT (an
// observed status or ranges attribute) element by element. Any other
// VARIANT reads as a vector without elements. The vector reads the
// caller's VARIANT, which must outlive it.
#include "platform/com/Variant.h"

#include <vector>

namespace display {

class CVariantVector {
public:
    explicit CVariantVector(const VARIANT& data);

    static bool IsVector(const VARIANT& data);
    // A vector of copies of the elements, counted from `lowerBound`.
    static plat::CVariant Make(const std::vector<plat::CVariant>& elements, LONG lowerBound = 0);

    ULONG Count() const { return m_count; }
    LONG LowerBound() const { return m_lowerBound; }

    // The element at the array's own index; false for an index outside the
    // array (`element` is then left empty).
    bool Element(LONG index, plat::CVariant& element) const;

private:
    SAFEARRAY* m_array = nullptr;
    ULONG m_count = 0;
    LONG m_lowerBound = 0;
};

} // namespace display

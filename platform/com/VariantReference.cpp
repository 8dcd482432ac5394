/*
 * Reads and replaces what a by-reference VARIANT points at by copying raw bytes between that
 * storage and a VARIANT's union, sized by the referenced type. Replacing first reads the old value
 * through ReferencedValue and frees it with VariantClear.
 */
#include "platform/com/VariantReference.h"

#include <cstring>

namespace plat {

namespace {

// The size of what a typed reference VT_BYREF | `vt` points at.
std::size_t ReferencedSize(VARTYPE vt)
{
    if (vt & VT_ARRAY)
        return sizeof(SAFEARRAY*);
    if (vt == VT_DECIMAL)
        return sizeof(DECIMAL);
    static constexpr std::size_t kSizes[] = {
        0, 0, 2, 4, 4, 8, 8, 8, sizeof(BSTR), sizeof(void*), 4, 2, 0, sizeof(void*), 0, 0, 1, 1, 2, 4, 8, 8, 4, 4};
    return kSizes[vt];
}

} // namespace

VARIANT ReferencedValue(const VARIANT& reference)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = reference.vt & ~VT_BYREF;
    std::memcpy(&value.llVal, reference.byref, ReferencedSize(value.vt));
    return value;
}

void PutThroughReference(const VARIANT& reference, CVariant value)
{
    if (reference.vt == (VT_BYREF | VT_VARIANT)) {
        value.Detach(reference.pvarVal);
        return;
    }
    VARIANT replaced = ReferencedValue(reference);
    VariantClear(&replaced);
    std::memcpy(reference.byref, &value.llVal, ReferencedSize(value.vt));
    // The bytes now belong to the referenced storage, so `value` is emptied and will not free them
    // a second time.
    VariantInit(&value);
}

} // namespace plat

#pragma once
// The storage a by-reference VARIANT (VT_BYREF | a type) points at: its
// value read, and replaced by another. Both take a reference of a valid
// type that is not null.
#include "platform/com/Variant.h"

namespace plat {

// What a typed reference (not VT_BYREF | VT_VARIANT) points at, as a
// VARIANT that does not own it.
VARIANT ReferencedValue(const VARIANT& reference);

// Puts `value` where the reference points (the storage of its type, or the
// VARIANT of VT_BYREF | VT_VARIANT), freeing what was there. `value` is of
// the reference's type (any value for a VARIANT).
void PutThroughReference(const VARIANT& reference, CVariant value);

} // namespace plat

/*
 * Reports a variable's range limits. ASCII and packed ASCII types give a two-element array whose
 * second element is the size. Arithmetic types give min/max pairs of scaled limits. Every update
 * dispatches.
 */
#include "sdk/attributes/SDKObserverRanges.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverRanges::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverRanges::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    const plat::CComPtr<ICDDType> type = variable ? TypeOf(*variable) : nullptr;
    const i_enumDDVariableType kind = TypeKindOf(type.Get());
    // ASCII kinds are handled before the arithmetic span check, because they carry a size instead
    // of limits.
    if (kind == i_ddvTASCII || kind == i_ddvTPackedASCII) {
        LONG size = 0;
        type->get_Size(&size);
        // Element 0 is left VT_EMPTY and element 1 holds the size. For example, a size of 32 gives
        // [empty, 32].
        payload = VariantVector(2, [size](LONG index) { return index == 0 ? plat::CVariant() : plat::CVariant(size); });
        return true;
    }
    // Only kinds from i_ddvTFloat through i_ddvTUnsigned, in enum order, go on. Any other kind
    // builds nothing.
    if (kind < i_ddvTFloat || kind > i_ddvTUnsigned)
        return false;
    LONG ranges = 0;
    type->get_MaxRangeNo(&ranges);
    // A negative MaxRangeNo gives a VT_EMPTY payload that is still dispatched, not a refusal.
    if (ranges < 0) {
        payload.Clear();
        return true;
    }
    const double factor = ScalingFactorOf(type.Get());
    // Even indexes take a minimum and odd indexes a maximum, both of range index / 2. For example,
    // MaxRangeNo 1 gives four elements: min 0, max 0, min 1, max 1, and index 3 reads max 1.
    payload = VariantVector(2 * ranges + 2, [&type, factor](LONG index) {
        plat::CComPtr<ICDDCommonVariant> limit;
        if (index % 2 == 0)
            type->get_MinValues(index / 2, limit.Out());
        else
            type->get_MaxValues(index / 2, limit.Out());
        // A limit that cannot be read leaves its element VT_EMPTY. Integers are converted back
        // only when the factor is whole.
        return limit ? Scaled(ValueOf(limit.Get()), factor, EIntegerScaling::WholeFactorOnly) : plat::CVariant();
    });
    return true;
}

bool CSDKObserverRanges::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

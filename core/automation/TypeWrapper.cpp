// CTypeWrapper: ICDDType over the type of a variable: its kind, size,
// formats, ranges, initial and default values and value lists.
#include "core/automation/WrapperMembers.h"

namespace {

// Scalars (size, range count, scaling factor, kind) come back by value and the display format as a
// BSTR; value sets, values and the array object are wrapped on each read with this wrapper's
// Binding().
class CTypeWrapper final : public CPlainWrapper<CTypeWrapper, ICDDType> {
public:
    explicit CTypeWrapper(CDDType* type) : CPlainWrapper(type) {}

    HRESULT CompareToCDDType(ICDDType* other, VARIANT_BOOL* result) override
    {
        // Equality is CDDType's operator== on the two wrapped types.
        return dtm::CompareWrapped(other, result, [&](const CDDType& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Size(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getSize(); });
    }

    // -1 for a type without ranges.
    HRESULT get_MaxRangeNo(LONG* result) override
    {
        // With MaxRangeNo 2 there are three ranges, numbers 0, 1 and 2, each read through
        // get_MinValues and get_MaxValues; -1 leaves none to read.
        return dtm::GetScalar(result, [&] { return Wrapped()->getMaxRangeNo(); });
    }

    HRESULT get_ScalingFactor(DOUBLE* result) override
    {
        // The scaling factor is a DOUBLE, read as is.
        return dtm::GetScalar(result, [&] { return Wrapped()->getScalingFactor(); });
    }

    HRESULT get_DisplayFormat(BSTR* result) override
    {
        // The display format comes back as a BSTR through dtm::GetText.
        return dtm::GetText(result, [&] { return Wrapped()->getDisplayFormat(); });
    }

    HRESULT get_Kind(i_enumDDVariableType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }

    HRESULT get_BitEnumeratorSet(ICDDBitEnumeratorSet** result) override
    {
        // Bit enumerators, enumerators and string options are three separate sets, each read
        // through its own getter.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getBitEnumeratorSet(); });
    }

    HRESULT get_EnumeratorSet(ICDDEnumeratorSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getEnumeratorSet(); });
    }

    HRESULT get_StringOptionSet(ICDDStringOptionSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getStringOptionSet(); });
    }

    HRESULT get_InitialValue(ICDDCommonVariant** result) override
    {
        // The initial value is wrapped as an ICDDCommonVariant, like the default value and the
        // range bounds.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getInitialValue(); });
    }

    HRESULT get_DedicatedValues(ICDDDedicatedValueSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDedicatedValues(); });
    }

    // The type's own default, not the computed default of a variable.
    HRESULT get_DefaultValue(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefaultValue(); });
    }

    // Ranges count from 0 to MaxRangeNo; a bound never set, and a range
    // number outside the table, give null.
    HRESULT get_MinValues(LONG rangeNumber, ICDDCommonVariant** result) override
    {
        // The range number is passed on unchanged; with MaxRangeNo 1, numbers 0 and 1 may give
        // bounds, and 2 gives null.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMinValues(rangeNumber); });
    }

    HRESULT get_MaxValues(LONG rangeNumber, ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMaxValues(rangeNumber); });
    }

    HRESULT get_ArrayObject(ICDDItemArray** result) override
    {
        // The type's array object, wrapped as an ICDDItemArray.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getArrayObject(); });
    }
};

} // namespace

ICDDType* WrapCDDType(CDDType* object, const SWrapBinding& binding)
{
    return MakeWrapper<CTypeWrapper>(object, binding);
}

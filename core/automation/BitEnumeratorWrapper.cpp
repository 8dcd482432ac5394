// CBitEnumeratorWrapper: ICDDBitEnumerator over one bit of a bit
// enumeration, with the method, status class and variable class tied to it.
#include "core/automation/DescribedMembers.h"

namespace {

// The getters hand the wrapped bit enumerator's fields to the dtm helpers: scalars through
// GetScalar, and the related definition and classes through GetWrapped with this wrapper's
// binding, so every wrapper it returns shares that binding.
class CBitEnumeratorWrapper final
    : public CDescribedMembers<CPlainWrapper<CBitEnumeratorWrapper, ICDDBitEnumerator>> {
public:
    explicit CBitEnumeratorWrapper(CDDBitEnumerator* enumerator) : CDescribedMembers(enumerator) {}

    HRESULT CompareToCDDBitEnumerator(ICDDBitEnumerator* other, VARIANT_BOOL* result) override
    {
        // Equality is decided by CDDBitEnumerator's operator== on the two wrapped objects, not by
        // the identity of the interfaces.
        return dtm::CompareWrapped(other, result, [&](const CDDBitEnumerator& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Value(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getValue(); });
    }

    // Gives the definition of the method tied to this bit, wrapped like every other definition.
    HRESULT get_Method(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMethod(); });
    }

    HRESULT get_StatusClass(ICDDStatusClass** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getStatusClass(); });
    }

    HRESULT get_VariableClass(ICDDVariableClass** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariableClass(); });
    }
};

} // namespace

ICDDBitEnumerator* WrapCDDBitEnumerator(CDDBitEnumerator* object, const SWrapBinding& binding)
{
    return MakeWrapper<CBitEnumeratorWrapper>(object, binding);
}

// CObjectVariableWrapper: ICDDObjectVariable over the part that a variable
// or an array has of CDDObjectVariable. The plain shape: it leads back to
// the object's other interfaces through its casts.
#include "core/automation/ObjectVariableMembers.h"

namespace {

class CObjectVariableWrapper final
    : public CObjectVariableMembers<CPlainWrapper<CObjectVariableWrapper, ICDDObjectVariable>> {
public:
    explicit CObjectVariableWrapper(CDDObjectVariable* object) : CObjectVariableMembers(object) {}

    HRESULT CompareToCDDObjectVariable(ICDDObjectVariable* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDObjectVariable& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_VariableUnit(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getVariableUnit(); });
    }

    // The expiry rule of the shared part only: a variable's handling is not
    // asked here.
    HRESULT get_Available(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->CDDObjectVariable::getAvailable(); });
    }

    HRESULT put_Available(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Wrapped()->putAvailable(value != 0); });
    }

    HRESULT get_CastToObject(ICDDObject** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->CastToObject(); });
    }

    HRESULT get_CastToArray(ICDDArray** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->CastToArray(); });
    }

    HRESULT get_CastToVariable(ICDDVariable** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->CastToVariable(); });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }
};

} // namespace

ICDDObjectVariable* WrapCDDObjectVariable(CDDObjectVariable* object, const SWrapBinding& binding)
{
    return MakeWrapper<CObjectVariableWrapper>(object, binding);
}

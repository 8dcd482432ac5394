// CArrayWrapper: ICDDArray over a CDDArray, with the members of ICDDObject
// and those that variables and arrays share; its elements are the live
// values of the array.
#include "core/automation/ObjectMembers.h"
#include "core/automation/ObjectVariableMembers.h"

namespace {

class CArrayWrapper final : public CObjectVariableMembers<CObjectMembers<CArrayWrapper, ICDDArray>> {
public:
    explicit CArrayWrapper(CDDArray* array) : CObjectVariableMembers(array) {}

    HRESULT CompareToCDDArray(ICDDArray* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDArray& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_NumberOfElements(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getNumberOfElements(); });
    }

    // Through the ANSI code page like every other text (unlike the byte-
    // preserving unit of ICDDVariable).
    HRESULT get_VariableUnit(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getVariableUnit(); });
    }

    HRESULT get_Available(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getAvailable(); });
    }
    HRESULT put_Available(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Wrapped()->putAvailable(value != 0); });
    }

    // 0-based; null outside the array. The wrapper holds the element's node,
    // so that it stays readable after a new count replaces the values.
    HRESULT get_Item(LONG index, ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, ElementBinding(Binding(), Wrapped()->getItemNode(index)),
                               [&] { return Wrapped()->getItem(index); });
    }

    HRESULT get_Type(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getType(); });
    }

    HRESULT get_TypeVariable(ICDDVariable** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getTypeVariable(); });
    }
};

} // namespace

ICDDArray* WrapCDDArray(CDDArray* object, const SWrapBinding& binding)
{
    return MakeWrapper<CArrayWrapper>(object, binding);
}

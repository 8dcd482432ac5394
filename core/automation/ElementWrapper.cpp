// CElementWrapper: ICDDElement over one element of an item array: its index
// value, texts and the definition of the item it stands for.
#include "core/automation/DescribedMembers.h"

namespace {

class CElementWrapper final : public CDescribedMembers<CPlainWrapper<CElementWrapper, ICDDElement>> {
public:
    explicit CElementWrapper(CDDElement* element) : CDescribedMembers(element) {}

    HRESULT CompareToCDDElement(ICDDElement* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDElement& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Value(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getValue(); });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }
};

} // namespace

ICDDElement* WrapCDDElement(CDDElement* object, const SWrapBinding& binding)
{
    return MakeWrapper<CElementWrapper>(object, binding);
}

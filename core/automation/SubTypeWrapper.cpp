// CSubTypeWrapper: ICDDSubType over the sub-type of a collection: an
// object kind with an optional nested sub-type.
#include "core/automation/WrapperMembers.h"

namespace {

class CSubTypeWrapper final : public CPlainWrapper<CSubTypeWrapper, ICDDSubType> {
public:
    explicit CSubTypeWrapper(CDDSubType* subType) : CPlainWrapper(subType) {}

    HRESULT CompareToCDDSubType(ICDDSubType* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDSubType& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Kind(i_enumDDObjectKind* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }

    // Null at the end of the chain.
    HRESULT get_SubType(ICDDSubType** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getSubType(); });
    }
};

} // namespace

ICDDSubType* WrapCDDSubType(CDDSubType* object, const SWrapBinding& binding)
{
    return MakeWrapper<CSubTypeWrapper>(object, binding);
}

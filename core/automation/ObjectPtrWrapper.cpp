// CObjectPtrWrapper: ICDDObjectPtr over the owning handle of one top object
// (CDDObjectPtr).
#include "core/automation/WrapperMembers.h"

namespace {

class CObjectPtrWrapper final : public CPlainWrapper<CObjectPtrWrapper, ICDDObjectPtr> {
public:
    explicit CObjectPtrWrapper(CDDObjectPtr* pointer) : CPlainWrapper(pointer) {}

    // The very same object (or both empty), as the handle compares.
    HRESULT CompareToCDDObjectPtr(ICDDObjectPtr* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDObjectPtr& theirs) { return *Wrapped() == theirs; });
    }

    // ICDDObject whatever the object's class; null for an empty handle.
    HRESULT get_Ptr(ICDDObject** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPtr(); });
    }
};

} // namespace

ICDDObjectPtr* WrapCDDObjectPtr(CDDObjectPtr* object, const SWrapBinding& binding)
{
    return MakeWrapper<CObjectPtrWrapper>(object, binding);
}

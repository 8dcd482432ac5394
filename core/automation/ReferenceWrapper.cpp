// CReferenceWrapper: ICDDReference over the reference of a data item: the
// referenced definition and the first step of its path.
#include "core/automation/WrapperMembers.h"

namespace {

class CReferenceWrapper final : public CPlainWrapper<CReferenceWrapper, ICDDReference> {
public:
    explicit CReferenceWrapper(CDDReference* reference) : CPlainWrapper(reference) {}

    HRESULT CompareToCDDReference(ICDDReference* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDReference& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    // Null for a plain reference.
    HRESULT get_ReferencePath(ICDDReferencePath** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReferencePath(); });
    }
};

} // namespace

ICDDReference* WrapCDDReference(CDDReference* object, const SWrapBinding& binding)
{
    return MakeWrapper<CReferenceWrapper>(object, binding);
}

// CReferencePathWrapper: ICDDReferencePath over one step of a reference
// path; the steps form a chain that ends in null.
#include "core/automation/WrapperMembers.h"

namespace {

// Each wrapper stands for one step; a client walks the chain by calling get_ReferencePath on each
// step in turn until it gets null.
class CReferencePathWrapper final : public CPlainWrapper<CReferencePathWrapper, ICDDReferencePath> {
public:
    explicit CReferencePathWrapper(CDDReferencePath* path) : CPlainWrapper(path) {}

    HRESULT CompareToCDDReferencePath(ICDDReferencePath* other, VARIANT_BOOL* result) override
    {
        // Equality is decided by CDDReferencePath's operator== on the two wrapped steps.
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDReferencePath& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_ArrayItemIndex(LONG* result) override
    {
        // The step's array item index, read as is and handed back as a LONG through
        // dtm::GetScalar.
        return dtm::GetScalar(result, [&] { return Wrapped()->getArrayItemIndex(); });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        // Definition, ArrayItemDefinition and the next step are all wrapped with this step's
        // Binding(), so every wrapper along the chain carries the same binding.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    // The next step; null at the last.
    HRESULT get_ReferencePath(ICDDReferencePath** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReferencePath(); });
    }

    HRESULT get_ArrayItemDefinition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getArrayItemDefinition(); });
    }
};

} // namespace

ICDDReferencePath* WrapCDDReferencePath(CDDReferencePath* object, const SWrapBinding& binding)
{
    return MakeWrapper<CReferencePathWrapper>(object, binding);
}

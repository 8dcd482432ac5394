// CEnumeratorWrapper: ICDDEnumerator over one entry of an enumeration.
#include "core/automation/DescribedMembers.h"

namespace {

// Description and Help come from CDescribedMembers; this class adds only the comparison and the
// numeric value.
class CEnumeratorWrapper final : public CDescribedMembers<CPlainWrapper<CEnumeratorWrapper, ICDDEnumerator>> {
public:
    explicit CEnumeratorWrapper(CDDEnumerator* enumerator) : CDescribedMembers(enumerator) {}

    // Compared by CDDEnumerator's operator==, so equality does not depend on which wrapper was
    // used.
    HRESULT CompareToCDDEnumerator(ICDDEnumerator* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDEnumerator& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Value(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getValue(); });
    }
};

} // namespace

ICDDEnumerator* WrapCDDEnumerator(CDDEnumerator* object, const SWrapBinding& binding)
{
    return MakeWrapper<CEnumeratorWrapper>(object, binding);
}

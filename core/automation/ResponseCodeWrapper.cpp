// CResponseCodeWrapper: ICDDResponseCode over one response code: its value,
// texts and kind.
#include "core/automation/DescribedMembers.h"

namespace {

// The bases nest: CDescribedMembers wraps CPlainWrapper, and this class adds only comparison,
// Value and Kind.
class CResponseCodeWrapper final
    : public CDescribedMembers<CPlainWrapper<CResponseCodeWrapper, ICDDResponseCode>> {
public:
    // The code goes to CDescribedMembers, the outermost base, not straight to CPlainWrapper.
    explicit CResponseCodeWrapper(CDDResponseCode* code) : CDescribedMembers(code) {}

    HRESULT CompareToCDDResponseCode(ICDDResponseCode* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDResponseCode& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Value(LONG* result) override
    {
        // The code's numeric value, returned as the LONG the interface declares.
        return dtm::GetScalar(result, [&] { return Wrapped()->getValue(); });
    }

    HRESULT get_Kind(i_enumDDResponseCodeType* result) override
    {
        // The code's kind, in the interface's i_enumDDResponseCodeType.
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }
};

} // namespace

ICDDResponseCode* WrapCDDResponseCode(CDDResponseCode* object, const SWrapBinding& binding)
{
    return MakeWrapper<CResponseCodeWrapper>(object, binding);
}

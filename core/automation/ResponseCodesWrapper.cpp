// CResponseCodesWrapper: ICDDResponseCodes over a top-level response-codes
// object: its set and its codes by value.
#include "core/automation/WrapperMembers.h"

namespace {

class CResponseCodesWrapper final : public CPlainWrapper<CResponseCodesWrapper, ICDDResponseCodes> {
public:
    explicit CResponseCodesWrapper(CDDResponseCodes* codes) : CPlainWrapper(codes) {}

    HRESULT CompareToCDDResponseCodes(ICDDResponseCodes* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDResponseCodes& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Count(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCount(); });
    }

    HRESULT get_ResponseCodeSet(ICDDResponseCodeSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodeSet(); });
    }

    // By the code's value, not a position: null when no code has it.
    HRESULT get_ResponseCode(LONG value, ICDDResponseCode** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCode(value); });
    }
};

} // namespace

ICDDResponseCodes* WrapCDDResponseCodes(CDDResponseCodes* object, const SWrapBinding& binding)
{
    return MakeWrapper<CResponseCodesWrapper>(object, binding);
}

// CDomainWrapper: ICDDDomain over a domain: its handling bits and response
// codes.
#include "core/automation/ObjectMembers.h"

namespace {

class CDomainWrapper final : public CObjectMembers<CDomainWrapper, ICDDDomain> {
public:
    explicit CDomainWrapper(CDDDomain* domain) : CObjectMembers(domain) {}

    HRESULT CompareToCDDDomain(ICDDDomain* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDDomain& theirs) { return *Wrapped() == theirs; });
    }

    // A kind other than write and read has no handling bit: false.
    HRESULT get_Handling(i_enumDDVariableHandlingType kind, VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] {
            return dtm::EnumeratedBit(kind, i_ddvhTMax, [&] {
                return Wrapped()->getHandling(static_cast<enumDDVariableHandlingType>(kind));
            });
        });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }
};

} // namespace

ICDDDomain* WrapCDDDomain(CDDDomain* object, const SWrapBinding& binding)
{
    return MakeWrapper<CDomainWrapper>(object, binding);
}

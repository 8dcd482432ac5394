// CRefreshWrapper: ICDDRefresh over a refresh relation (CDDRefresh). The
// plain shape, although the relation is a top object: the interface does
// not extend ICDDObject.
#include "core/automation/WrapperMembers.h"

namespace {

class CRefreshWrapper final : public CPlainWrapper<CRefreshWrapper, ICDDRefresh> {
public:
    explicit CRefreshWrapper(CDDRefresh* refresh) : CPlainWrapper(refresh) {}

    HRESULT CompareToCDDRefresh(ICDDRefresh* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDRefresh& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Reread(ICDDVariableDefinitionSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReread(); });
    }

    HRESULT get_Changed(ICDDVariableDefinitionSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getChanged(); });
    }
};

} // namespace

ICDDRefresh* WrapCDDRefresh(CDDRefresh* object, const SWrapBinding& binding)
{
    return MakeWrapper<CRefreshWrapper>(object, binding);
}

// CIndexWrapper: ICDDIndex over the index a command is addressed to, given
// by a number or through a variable.
#include "core/automation/WrapperMembers.h"

namespace {

class CIndexWrapper final : public CPlainWrapper<CIndexWrapper, ICDDIndex> {
public:
    explicit CIndexWrapper(CDDIndex* index) : CPlainWrapper(index) {}

    HRESULT CompareToCDDIndex(ICDDIndex* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDIndex& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Number(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getNumber(); });
    }

    // Null for an index given by number.
    HRESULT get_Variable(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariable(); });
    }
};

} // namespace

ICDDIndex* WrapCDDIndex(CDDIndex* object, const SWrapBinding& binding)
{
    return MakeWrapper<CIndexWrapper>(object, binding);
}

// CParameterWrapper: ICDDParameter over one parameter of a block: its name,
// texts and the definition it names.
#include "core/automation/DescribedMembers.h"

namespace {

// CDDescribedMembers supplies the members this shares with the member and menu-item wrappers; the
// parameter adds its name and the definition it names.
class CParameterWrapper final : public CDescribedMembers<CPlainWrapper<CParameterWrapper, ICDDParameter>> {
public:
    explicit CParameterWrapper(CDDParameter* parameter) : CDescribedMembers(parameter) {}

    HRESULT CompareToCDDParameter(ICDDParameter* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDParameter& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Name(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getName(); });
    }

    // The named definition comes back as an ICDDDefinition under this wrapper's Binding(), so it
    // counts the same owner.
    HRESULT get_Item(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getItem(); });
    }
};

} // namespace

// The binding names the registry and owner the parameter wrapper counts.
ICDDParameter* WrapCDDParameter(CDDParameter* object, const SWrapBinding& binding)
{
    return MakeWrapper<CParameterWrapper>(object, binding);
}

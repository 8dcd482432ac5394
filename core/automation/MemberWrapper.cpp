// CMemberWrapper: ICDDMember over one member of a record, collection or
// variable list: its name, texts, the definition it stands for and its
// variable.
#include "core/automation/DescribedMembers.h"

namespace {

class CMemberWrapper final : public CDescribedMembers<CPlainWrapper<CMemberWrapper, ICDDMember>> {
public:
    explicit CMemberWrapper(CDDMember* member) : CDescribedMembers(member) {}

    HRESULT CompareToCDDMember(ICDDMember* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDMember& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Ident(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getIdent(); });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    HRESULT get_Variable(ICDDVariable** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariable(); });
    }
};

} // namespace

ICDDMember* WrapCDDMember(CDDMember* object, const SWrapBinding& binding)
{
    return MakeWrapper<CMemberWrapper>(object, binding);
}

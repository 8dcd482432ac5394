// CStringOptionWrapper: ICDDStringOption over one option of a string
// type: its texts and its ident value.
#include "core/automation/DescribedMembers.h"

namespace {

// CDescribedMembers wraps CPlainWrapper, as for response codes; this class adds only comparison
// and Ident.
class CStringOptionWrapper final
    : public CDescribedMembers<CPlainWrapper<CStringOptionWrapper, ICDDStringOption>> {
public:
    explicit CStringOptionWrapper(CDDStringOption* option) : CDescribedMembers(option) {}

    HRESULT CompareToCDDStringOption(ICDDStringOption* other, VARIANT_BOOL* result) override
    {
        // Equality is CDDStringOption's operator== on the two wrapped options.
        return dtm::CompareWrapped(other, result, [&](const CDDStringOption& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Ident(ICDDCommonVariant** result) override
    {
        // The ident is a value, not text: it is handed out as an ICDDCommonVariant wrapped with
        // this wrapper's Binding().
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getIdent(); });
    }
};

} // namespace

ICDDStringOption* WrapCDDStringOption(CDDStringOption* object, const SWrapBinding& binding)
{
    return MakeWrapper<CStringOptionWrapper>(object, binding);
}

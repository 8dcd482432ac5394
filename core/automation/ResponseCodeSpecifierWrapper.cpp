// CResponseCodeSpecifierWrapper: ICDDResponseCodeSpecifier over the
// response codes of an object: an embedded set, or the definition of a
// response-codes object.
#include "core/automation/WrapperMembers.h"

namespace {

// get_Kind reports the specifier's kind, while get_Definition and get_ResponseCodeSet each hand
// out one of the two forms the wrapped object may carry.
class CResponseCodeSpecifierWrapper final
    : public CPlainWrapper<CResponseCodeSpecifierWrapper, ICDDResponseCodeSpecifier> {
public:
    explicit CResponseCodeSpecifierWrapper(CDDResponseCodeSpecifier* specifier) : CPlainWrapper(specifier) {}

    HRESULT CompareToCDDResponseCodeSpecifier(ICDDResponseCodeSpecifier* other, VARIANT_BOOL* result) override
    {
        // Equality is CDDResponseCodeSpecifier's operator== on the two wrapped specifiers.
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDResponseCodeSpecifier& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Kind(i_enumDDResponseCodeSpecifierType* result) override
    {
        // The wrapped kind comes back in the interface's i_enumDDResponseCodeSpecifierType.
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        // Both object getters wrap their result with this wrapper's Binding(), so the definition
        // or the set is made under the same registry and owner.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    HRESULT get_ResponseCodeSet(ICDDResponseCodeSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodeSet(); });
    }
};

} // namespace

ICDDResponseCodeSpecifier* WrapCDDResponseCodeSpecifier(CDDResponseCodeSpecifier* object, const SWrapBinding& binding)
{
    return MakeWrapper<CResponseCodeSpecifierWrapper>(object, binding);
}

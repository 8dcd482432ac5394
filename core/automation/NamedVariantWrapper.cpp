// CNamedVariantWrapper: ICDDNamedVariant over a value with a name
// (CDDNamedVariant). Its Value is the same object seen as a value, so a
// change through it keeps the name.
#include "core/automation/WrapperMembers.h"

namespace {

class CNamedVariantWrapper final : public CPlainWrapper<CNamedVariantWrapper, ICDDNamedVariant> {
public:
    explicit CNamedVariantWrapper(CDDNamedVariant* variant) : CPlainWrapper(variant) {}

    HRESULT CompareToCDDNamedVariant(ICDDNamedVariant* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDNamedVariant& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Name(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getName(); });
    }

    HRESULT put_Name(BSTR value) override
    {
        return dtm::Put([&] { Wrapped()->putName(BSTRToText(value)); });
    }

    HRESULT get_Value(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return static_cast<CDDCommonVariant*>(Wrapped()); });
    }
};

} // namespace

ICDDNamedVariant* WrapCDDNamedVariant(CDDNamedVariant* object, const SWrapBinding& binding)
{
    return MakeWrapper<CNamedVariantWrapper>(object, binding);
}

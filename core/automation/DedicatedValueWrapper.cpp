// CDedicatedValueWrapper: ICDDDedicatedValue over one dedicated value of a
// type: its texts and its value, which a client may replace.
#include "core/automation/AutomationConversions.h"
#include "core/automation/DescribedMembers.h"

namespace {

class CDedicatedValueWrapper final
    : public CDescribedMembers<CPlainWrapper<CDedicatedValueWrapper, ICDDDedicatedValue>> {
public:
    explicit CDedicatedValueWrapper(CDDDedicatedValue* value) : CDescribedMembers(value) {}

    HRESULT CompareToCDDDedicatedValue(ICDDDedicatedValue* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDDedicatedValue& theirs) { return *Wrapped() == theirs; });
    }

    // The value keeps its kind. A set holding the dedicated value keeps it
    // under the key of its old value.
    HRESULT put_ValueAsVariant(VARIANT value) override
    {
        return dtm::Put([&] {
            const auto kind = static_cast<i_enumVariantType>(Wrapped()->getValue()->getVariantType());
            Wrapped()->putValue(VariantToCommonVariant(value, kind));
        });
    }

    HRESULT get_Value(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getValue(); });
    }
};

} // namespace

ICDDDedicatedValue* WrapCDDDedicatedValue(CDDDedicatedValue* object, const SWrapBinding& binding)
{
    return MakeWrapper<CDedicatedValueWrapper>(object, binding);
}

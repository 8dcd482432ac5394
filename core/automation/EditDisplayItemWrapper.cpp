// CEditDisplayItemWrapper: ICDDEditDisplayItem over one item of an edit
// display: its texts, definition and the object it holds.
#include "core/automation/DescribedMembers.h"

namespace {

class CEditDisplayItemWrapper final
    : public CDescribedMembers<CPlainWrapper<CEditDisplayItemWrapper, ICDDEditDisplayItem>> {
public:
    explicit CEditDisplayItemWrapper(CDDEditDisplayItem* item) : CDescribedMembers(item) {}

    HRESULT CompareToCDDEditDisplayItem(ICDDEditDisplayItem* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDEditDisplayItem& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    HRESULT get_Object(ICDDObject** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getObject(); });
    }

    // A copy of the object, which the item refuses (unchanged) when its
    // definition names another object.
    HRESULT put_Object(ICDDObject* value) override
    {
        return dtm::WithUnwrapped(value, [&](const CDDObject& object) {
            Wrapped()->putObject(object);
            return S_OK;
        });
    }
};

} // namespace

ICDDEditDisplayItem* WrapCDDEditDisplayItem(CDDEditDisplayItem* object, const SWrapBinding& binding)
{
    return MakeWrapper<CEditDisplayItemWrapper>(object, binding);
}

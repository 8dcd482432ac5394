// CVariableItemWrapper: ICDDVariableItem over one item of a write-as-one
// group: a definition and the variable that goes with it.
#include "core/automation/WrapperMembers.h"

namespace {

class CVariableItemWrapper final : public CPlainWrapper<CVariableItemWrapper, ICDDVariableItem> {
public:
    explicit CVariableItemWrapper(CDDVariableItem* item) : CPlainWrapper(item) {}

    HRESULT CompareToCDDVariableItem(ICDDVariableItem* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDVariableItem& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefinition(); });
    }

    HRESULT get_Variable(ICDDVariable** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariable(); });
    }

    // The item's variable takes the argument's content: assigned into the
    // variable it holds (so that its wrappers show the new content), or a
    // new copy. Later changes of the argument do not reach the item.
    HRESULT put_Variable(ICDDVariable* value) override
    {
        return dtm::WithUnwrapped(value, [&](const CDDVariable& variable) {
            Wrapped()->putVariable(variable);
            return S_OK;
        });
    }
};

} // namespace

ICDDVariableItem* WrapCDDVariableItem(CDDVariableItem* object, const SWrapBinding& binding)
{
    return MakeWrapper<CVariableItemWrapper>(object, binding);
}

// CEditDisplayWrapper: ICDDEditDisplay over an edit display: its label, the
// items it shows and edits, and its edit actions.
#include "core/automation/ObjectMembers.h"

namespace {

// Every list getter here passes Binding(), so the lists and the items reached through them share
// this wrapper's registry and owner.
class CEditDisplayWrapper final : public CObjectMembers<CEditDisplayWrapper, ICDDEditDisplay> {
public:
    explicit CEditDisplayWrapper(CDDEditDisplay* display) : CObjectMembers(display) {}

    HRESULT CompareToCDDEditDisplay(ICDDEditDisplay* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDEditDisplay& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    // DisplayItems and EditItems come from two different getters of the display, though both
    // answer an ICDDEditDisplayItemList.
    HRESULT get_DisplayItems(ICDDEditDisplayItemList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDisplayItems(); });
    }

    HRESULT get_EditItems(ICDDEditDisplayItemList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getEditItems(); });
    }

    // The pre-edit and post-edit actions are definition lists, so each action comes back as an
    // ICDDDefinition reached by its position.
    HRESULT get_PreEditActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPreEditActions(); });
    }

    HRESULT get_PostEditActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPostEditActions(); });
    }
};

} // namespace

// Wraps the display with the given binding, which then flows into each list it returns.
ICDDEditDisplay* WrapCDDEditDisplay(CDDEditDisplay* object, const SWrapBinding& binding)
{
    return MakeWrapper<CEditDisplayWrapper>(object, binding);
}

// CMenuWrapper: ICDDMenu over a menu page: its texts, flags, items and the
// six action lists.
#include "core/automation/ObjectMembers.h"

namespace {

// The ICDDObject members (comparison with any object, copy, casts, definition) come from
// CObjectMembers; the menu-typed comparison and the menu's own members are added here.
class CMenuWrapper final : public CObjectMembers<CMenuWrapper, ICDDMenu> {
public:
    // The constructor takes only the menu; the binding reaches the wrapper through MakeWrapper in
    // WrapCDDMenu.
    explicit CMenuWrapper(CDDMenu* menu) : CObjectMembers(menu) {}

    // Equality is CDDMenu's own operator== against the menu that dtm::CompareWrapped unwraps from
    // the other wrapper.
    HRESULT CompareToCDDMenu(ICDDMenu* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDMenu& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_Review(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getReview(); });
    }

    // The core value is handed to GetScalar for the interface's enumeration; no range check is
    // made in this lambda, nor for Style.
    HRESULT get_Access(i_enumDDAccessType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getAccess(); });
    }

    HRESULT get_Style(i_enumDDMenuStyleType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getStyle(); });
    }

    HRESULT get_Validity(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getValidity(); });
    }

    // The item list is wrapped under this wrapper's Binding(), so while the list wrapper lives it
    // counts the same owner in the registry as the menu wrapper.
    HRESULT get_MenuItems(ICDDMenuItemList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMenuItems(); });
    }

    // Each of the six action lists has its own getter on the menu, read, write and edit, pre and
    // post, and each comes back as an ICDDDefinitionList under the same binding.
    HRESULT get_PreReadActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPreReadActions(); });
    }
    HRESULT get_PostReadActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPostReadActions(); });
    }
    HRESULT get_PreWriteActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPreWriteActions(); });
    }
    HRESULT get_PostWriteActions(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getPostWriteActions(); });
    }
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

// The binding carries the registry and the owner that the new wrapper counts while it lives.
ICDDMenu* WrapCDDMenu(CDDMenu* object, const SWrapBinding& binding)
{
    return MakeWrapper<CMenuWrapper>(object, binding);
}

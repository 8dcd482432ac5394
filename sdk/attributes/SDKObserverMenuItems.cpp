/*
 * Reports the names of a menu's items that are not hidden, as a one-dimensional VT_ARRAY. Every
 * update dispatches.
 */
#include "sdk/attributes/SDKObserverMenuItems.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverMenuItems::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKMenuDef;
}

bool CSDKObserverMenuItems::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const std::vector<plat::CComPtr<ICDDMenuItem>> items = MenuItemsOf(object);
    std::vector<plat::CVariant> names;
    for (const plat::CComPtr<ICDDMenuItem>& item : items) {
        // Null items and items qualified as hidden are skipped, so the positions in the array
        // follow the visible items only.
        if (item && !Qualified(*item, i_ddmiqTHidden))
            names.push_back(DefinitionName(DefinitionOf(*item).Get()));
    }
    // The array length equals the number of names kept. A menu whose items are all hidden gives a
    // zero-length array.
    payload = VariantVector(static_cast<LONG>(names.size()), [&names](LONG index) {
        return std::move(names[static_cast<std::size_t>(index)]);
    });
    return true;
}

bool CSDKObserverMenuItems::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

/*
 * Reports every item of a menu as a three-column row: name, qualification bits and item class.
 * BuildPayload reads the items once and fills one row per item. ItemClass maps the definition's
 * object kind to a small code. IsNews makes every update a dispatch.
 */
#include "sdk/attributes/SDKObserverMenuItemsExt.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverMenuItemsExt::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKMenuDef;
}

bool CSDKObserverMenuItemsExt::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const std::vector<plat::CComPtr<ICDDMenuItem>> items = MenuItemsOf(object);
    // The row count is the full item count, with hidden items included, unlike the visible-only
    // list that the menu items observer builds.
    payload = VariantTable(static_cast<LONG>(items.size()), 3, [&items](LONG row) {
        std::vector<plat::CVariant> cells;
        const plat::CComPtr<ICDDMenuItem>& item = items[static_cast<std::size_t>(row)];
        // A null item gives an empty row, so the rows still line up with the item positions.
        if (!item)
            return cells;
        const plat::CComPtr<ICDDDefinition> definition = DefinitionOf(*item);
        // Each qualification adds its own bit. For example, an item that is read-only and hidden
        // gives 1 + 4 = 5, and one that is only for review gives 2.
        const auto bits = static_cast<SHORT>((Qualified(*item, i_ddmiqTReadOnly) ? 1 : 0)
                                             + (Qualified(*item, i_ddmiqTReview) ? 2 : 0)
                                             + (Qualified(*item, i_ddmiqTHidden) ? 4 : 0));
        cells.push_back(DefinitionName(definition.Get()));
        cells.push_back(plat::CVariant(bits));
        cells.push_back(plat::CVariant(ItemClass(definition.Get())));
        return cells;
    });
    return true;
}

// Every built payload is dispatched; nothing is compared.
bool CSDKObserverMenuItemsExt::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

// A null definition, or one whose kind cannot be read, keeps i_ddoKUndefined and so falls through
// to -1.
SHORT CSDKObserverMenuItemsExt::ItemClass(ICDDDefinition* definition)
{
    i_enumDDObjectKind kind = i_ddoKUndefined;
    if (definition)
        definition->get_Kind(&kind);
    switch (kind) {
    case i_ddoKVariableDef:
        return 0;
    case i_ddoKMethodDef:
        return 1;
    case i_ddoKMenuDef:
        return 2;
    default:
        return -1;
    }
}

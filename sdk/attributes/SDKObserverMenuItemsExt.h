#pragma once
// CSDKObserverMenuItemsExt (kind 12): every item of the menu, hidden ones
// included, as rows of a VT_ARRAY of VT_VARIANT with three columns: the
// definition's name (VT_BSTR, empty without a definition), the
// qualification bits (VT_I2: 1 read-only, 2 review, 4 hidden) and the item
// class (VT_I2: 0 variable, 1 method, 2 menu, -1 anything else).
// Dispatched at every update.
#include "sdk/SDKObserver.h"

class CSDKObserverMenuItemsExt final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;

private:
    static SHORT ItemClass(ICDDDefinition* definition);
};

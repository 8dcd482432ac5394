#pragma once
// CSDKObserverMenuItems (kind 2): the names of the menu's visible items, in
// item order, as a VT_ARRAY of VT_VARIANT (VT_BSTR); an item without a
// definition gives an empty name. Dispatched at every update.
#include "sdk/SDKObserver.h"

class CSDKObserverMenuItems final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
};

#pragma once
// CSDKObserverArray (kind 16): the array's element values in index order,
// a VT_ARRAY of VT_VARIANT (VT_EMPTY for a missing element). Dispatched at
// every update.
#include "sdk/SDKObserver.h"

class CSDKObserverArray final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
};

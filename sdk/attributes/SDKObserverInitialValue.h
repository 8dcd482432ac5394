#pragma once
// CSDKObserverInitialValue (kind 21): the type's initial value, scaled as
// the value except that integers always go back to their type where they
// fit it.
#include "sdk/SDKObserver.h"

class CSDKObserverInitialValue final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
};

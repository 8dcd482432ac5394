#pragma once
// CSDKObserverValidity (kind 5): the validity of a variable, menu or method
// as read (-1 or 0), VT_I2.
#include "sdk/SDKObserver.h"

class CSDKObserverValidity final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
};

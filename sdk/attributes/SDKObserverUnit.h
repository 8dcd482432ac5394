#pragma once
// CSDKObserverUnit (kind 3): the variable's unit (its variable unit, else
// its constant unit) in English, VT_BSTR.
#include "sdk/SDKObserver.h"

class CSDKObserverUnit final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
};

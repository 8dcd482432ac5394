#pragma once
// CSDKObserverUnitXLang (kind 15): the variable's unit (its variable unit,
// else its constant unit) with all its languages, VT_BSTR.
#include "sdk/SDKObserver.h"

class CSDKObserverUnitXLang final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
};

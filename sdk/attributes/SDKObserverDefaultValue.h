#pragma once
// CSDKObserverDefaultValue (kind 20): the variable's default value, scaled
// as the value (ObserverPayloads.h) but in the type it was read in.
#include "sdk/SDKObserver.h"

class CSDKObserverDefaultValue final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
};

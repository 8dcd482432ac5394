#pragma once
// CSDKObserverHandling (kind 6): the variable's handling, VT_I4: 1 when it
// can be read plus 2 when it can be written.
#include "sdk/SDKObserver.h"

class CSDKObserverHandling final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
};

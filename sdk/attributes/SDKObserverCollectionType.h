#pragma once
// CSDKObserverCollectionType (kind 18): the object kind of the collection's
// first member's definition, VT_I4, 0 to 9, else -1. Without a member set,
// a first member or its definition nothing is dispatched.
#include "sdk/SDKObserver.h"

class CSDKObserverCollectionType final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
};

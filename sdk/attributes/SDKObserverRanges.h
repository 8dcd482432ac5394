#pragma once
// CSDKObserverRanges (kind 7): the range limits. Arithmetic types: m + 1
// pairs (m = MaxRangeNo), minimum then maximum, each scaled, VT_EMPTY for a
// missing limit, in a VT_ARRAY of VT_VARIANT; VT_EMPTY for m below 0. ASCII
// and packed ASCII: VT_EMPTY then VT_I4 of the size. Other types dispatch
// nothing. Dispatched at every update.
#include "sdk/SDKObserver.h"

class CSDKObserverRanges final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
};

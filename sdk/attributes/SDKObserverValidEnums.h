#pragma once
// CSDKObserverValidEnums (kind 8): the values of an enumerated variable's
// enumerators in the set's order, VT_ARRAY of VT_I4 (VT_EMPTY for an empty
// set). Dispatched when the set changed or nothing was sent; other type
// kinds and a missing set dispatch nothing; nothing is pushed while the
// stored payload is VT_EMPTY.
#include "sdk/SDKObserver.h"

class CSDKObserverValidEnums final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    plat::CComPtr<ICDDEnumeratorSet> m_set;
};

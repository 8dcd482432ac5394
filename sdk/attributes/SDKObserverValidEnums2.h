#pragma once
// CSDKObserverValidEnums2 (kind 9): an enumerated variable's enumerators
// in the set's order as "<value>:<English description>", VT_ARRAY of
// VT_BSTR (VT_EMPTY for an empty set); an enumerator that cannot be read
// leaves a null string. Dispatched when the set changed or nothing was
// sent; nothing is pushed while the stored payload is VT_EMPTY.
#include "sdk/SDKObserver.h"

class CSDKObserverValidEnums2 final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    plat::CComPtr<ICDDEnumeratorSet> m_set;
};

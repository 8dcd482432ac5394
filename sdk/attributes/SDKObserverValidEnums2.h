#pragma once
// CSDKObserverValidEnums2 (kind 9): an enumerated variable's enumerators
// as "<value>:<English description>", VT_ARRAY of VT_BSTR (a null string
// for an enumerator that cannot be read).
#include "sdk/attributes/SDKObserverEnumerators.h"

class CSDKObserverValidEnums2 final : public CSDKObserverEnumerators {
protected:
    VARTYPE ElementType() const override;
    void PutElement(SAFEARRAY& array, LONG index, ICDDEnumerator& enumerator) const override;
};

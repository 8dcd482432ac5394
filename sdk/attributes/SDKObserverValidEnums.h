#pragma once
// CSDKObserverValidEnums (kind 8): the values of an enumerated variable's
// enumerators, VT_ARRAY of VT_I4 (0 for an enumerator that cannot be read).
#include "sdk/attributes/SDKObserverEnumerators.h"

class CSDKObserverValidEnums final : public CSDKObserverEnumerators {
protected:
    VARTYPE ElementType() const override;
    void PutElement(SAFEARRAY& array, LONG index, ICDDEnumerator& enumerator) const override;
};

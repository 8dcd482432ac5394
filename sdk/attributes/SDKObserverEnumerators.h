#pragma once
// CSDKObserverEnumerators: what the observers of an enumerated variable's
// enumerators share. The payload is a VT_ARRAY with one element for each
// enumerator in the set's order (VT_EMPTY for an empty set); an enumerator
// that cannot be read leaves its element empty. Dispatched when the set
// changed or nothing was sent; other type kinds and a missing set dispatch
// nothing; nothing is pushed while the stored payload is VT_EMPTY.
#include "sdk/SDKObserver.h"

class CSDKObserverEnumerators : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const final;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) final;
    bool IsNews(const VARIANT& payload) final;
    bool PushForm(plat::CVariant& form) const final;

    virtual VARTYPE ElementType() const = 0;
    virtual void PutElement(SAFEARRAY& array, LONG index, ICDDEnumerator& enumerator) const = 0;

private:
    plat::CComPtr<ICDDEnumeratorSet> m_set;
};

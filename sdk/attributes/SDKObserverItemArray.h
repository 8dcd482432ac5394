#pragma once
// CSDKObserverItemArray (kind 17): the item array's elements in the order
// of its element set, rows of a VT_ARRAY of VT_VARIANT with two columns:
// the element's value (VT_I4) and its definition's name (VT_BSTR); an
// element without a definition leaves its row VT_EMPTY. Dispatched at every
// update.
#include "sdk/SDKObserver.h"

#include <vector>

class CSDKObserverItemArray final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;

private:
    static std::vector<plat::CVariant> ElementRow(IDispatch* item);
};

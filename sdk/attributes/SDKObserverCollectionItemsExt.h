#pragma once
// CSDKObserverCollectionItemsExt (kind 19): the collection's members in
// the order of its member set, rows of a VT_ARRAY of VT_VARIANT with four
// VT_BSTR columns: ident, definition's name, description and help, all
// unfiltered; a member without a definition leaves its row VT_EMPTY;
// VT_EMPTY without a member set. Members do not change: it is dispatched
// once per watch, when nothing was sent since the first sink was enabled.
#include "sdk/SDKObserver.h"

#include <vector>

class CSDKObserverCollectionItemsExt final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;

private:
    static std::vector<plat::CVariant> MemberRow(IDispatch* item);
};

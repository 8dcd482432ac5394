#pragma once
// SDKDDObjectID: the identity of one description object in one store of a
// device instance, as modules and display controls name it to the SDK
// manager (its observers and its description processing). The access type
// names the store (0 the online store, any other value the offline one);
// the id is the id of the object's definition. The manager fills both in
// once; the identity lives as long as its holders keep it. Not registered:
// only the manager makes identities (CreateSDKDDObjectID).
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SDKDDObjectID.h"

class SDKDDObjectID final : public plat::CDispatchObject<SDKDDObjectID, plat::CPlainRefCount, ISDKDDObjectID> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT put_AccessType(LONG accessType) override;
    HRESULT get_AccessType(LONG* accessType) override;
    HRESULT put_ID(LONG id) override;
    HRESULT get_ID(LONG* id) override;

private:
    LONG m_accessType = 0;
    LONG m_id = 0;
};

// The store an identity's access type names: 0 for 0, the online store,
// and 1, the offline store, for any other value a module passes as its
// offline flag (an automation True, -1, among them). Everything that takes
// an identity into the stores decides by this.
constexpr LONG StoreAccess(LONG accessType)
{
    return accessType != 0 ? 1 : 0;
}

// A new identity with its one reference; null when memory runs out.
plat::CComPtr<ISDKDDObjectID> CreateSDKDDObjectID(LONG accessType, LONG id);
